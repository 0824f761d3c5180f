#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "framework/files/folder_item.h"

// The distribution import: a distribution text (from a ".qnd" file, a web
// page or a central-server reply) checked, decrypted and merged into the
// service table.
//
// A distribution text is "qndd", CR, a 12-digit stamp (the writer's
// seconds since 1904), CR, and the outer layer: the Base64 text of the
// inner layer (the data text enciphered as the data file is, without
// Base64) enciphered under a distribution password.
namespace transfer {

// Reads the text from the file when one is given (else takes `text`),
// checks, decrypts and merges it, and reports in the job's name. The answer
// is an import status word ("" for a failure caught inside).
QString autoImportFolderItem(const fw::FolderItem* file, const QString& text, const QString& jobName);

// 0 for a status word that means the import went through or had nothing to
// do, 100 for a failure.
int32_t autoImportErrorCode(const QString& word);

// What the import reads of the running job and the account.
struct DistributionImportContext {
    // CurrentJobName: the two synchronisation download jobs bypass the
    // memory of stamps; it also chooses the monitor lines' prefix.
    QString currentJobName;
    // DistributionPassword: opens the data's core block, which must hold it
    // as the master password; also tried on the outer layer when the
    // built-in password does not open it (a file or web road keyed by the
    // job's password).
    QString distributionPassword;
    // The built-in distribution password of the central-server road.
    QString builtInPassword;
    QString userAccountName;
};

// The same with the context given rather than read from the program.
QString autoImportFolderItem(const fw::FolderItem* file, const QString& text, const QString& jobName,
                             const DistributionImportContext& context);

// The context of the import of a text a request brought: that request's
// job and password, with the account's name and the built-in password.
DistributionImportContext importContextOf(const QString& requestJobName, const QString& password);

// The reader of the text itself, before any memory or merge. Linear in the
// text, touches no state.
struct DistributionHeader {
    // "" when the marker and the stamp are right; else "ErrorPrefStrEmpty",
    // "Error404", "ErrorFileFormat" or "ErrorTimeStampInvalid".
    QString status;
    QByteArray stamp;
    // Everything after the stamp's line.
    QByteArray outerLayer;
};
DistributionHeader readDistributionHeader(const QByteArray& text);

// The data text of an outer layer under one of the passwords, tried in
// order; "" status when one opened it through both layers, else
// "ErrorDecryptForDistribution" or "ErrorDecryptPreferences" for the last
// password tried.
struct DistributionLayers {
    QString status;
    QByteArray dataText;
};
DistributionLayers openDistributionLayers(const QByteArray& outerLayer, const QStringList& passwords);

// ImportedStampList: true when the job already took in a text of this
// stamp; otherwise records the pair (replacing the job's earlier stamp)
// and answers false.
bool setNameValueEntry(const QString& name, const QString& value);
// Only the test of setNameValueEntry, recording nothing.
bool hasNameValueEntry(const QString& name, const QString& value);

} // namespace transfer
