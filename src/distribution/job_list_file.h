#pragma once

#include <QString>

// The job list's settings file "ImportExportPrefs.txt", in the layout of
// version 2.0: three lines ended by CR, "xVersionx 2.0", "xCountx " and the
// number of jobs, and "xIECoreVaultx " with the inner text enciphered as a
// core block under the master password; the whole text enciphered once more
// (crypto/job_list_cipher.h). The inner text holds six lines per job k,
// counted from 1: "xName<k>x", "xType<k>x", "xEvery<k>x", "xPassword<k>x",
// "xFilePathURL<k>x" and "xCategories<k>x", each with a blank, the value and
// a CR.
namespace distribution {

// The plain (outer) text of the list as it stands.
QString importExportPrefsText();

// Writes the whole list to ImportExportPrefsFile, replacing the file as a
// whole (the old file stays when the write fails). Does nothing while the
// file is unset. Returns "" on success, else why the file was not written.
QString saveImportExportPrefs();

} // namespace distribution
