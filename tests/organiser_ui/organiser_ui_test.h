#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "fw_ui/ui_helpers.h"
#include "organiser/service_rows.h"
#include "organiser/ui/organize_services_dialog.h"

// The organiser window on the offscreen platform over a small table: the
// services written as "name|category|subcategory|update time" (the others
// the usual "user"/"pass"), the data file in a temporary folder, the main
// window's organiser link the program's own.
namespace organiserui {

using organisertest::now;
using organisertest::rows;
// The rows, and every category they use listed.
void setRows(const QStringList& rows);
QStringList rowsOf(const fw::ListBox& list);
// The rows whose cell is in italics.
QStringList italicRowsOf(const fw::ListBox& list);
// The open editor of one of the list's cells, if any.
QLineEdit* editorOf(fw::ListBox& list);

class OrganiserWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window as the main window opens it: "Bookmark" chosen, shown.
    organiser::OrganizeServicesDialog& open();
    organiser::OrganizeServicesDialog& window() { return organiser::organizeServicesDialogInstance(); }

    QTemporaryDir dir_;
};

} // namespace organiserui
