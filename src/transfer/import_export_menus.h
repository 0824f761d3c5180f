#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the import/export window offers per direction: the rows of its
// format pop-up, the field list of each format, its help text and whether
// the separator pop-up shows. The window lays itself out from these tables.
namespace transfer {

enum class TransferFormat {
    QNEncrypted,
    QNTab,
    PasswordWallet,
    Printable,
    Custom,
    PasswordDepot,
    WebBookmark,
    WebConfidential,
    URLManagerPro,
    TitledCustom,
};

struct FormatMenuRow {
    TransferFormat format;
    QString text;
};

// The format pop-up of a direction, top to bottom; row 0 is the encrypted
// data file in both.
const QList<FormatMenuRow>& formatMenuRows(bool exportMode);

// The formats whose window shows a field list.
bool hasFieldList(TransferFormat format);
// The field list of a format, top to bottom; empty for a format without
// one. In the custom lists every row but "Name", "Username" and "Password"
// gets a check box.
QStringList fieldListRows(TransferFormat format, bool exportMode);
// The custom lists: reorderable by dragging, with check boxes.
bool isCustomFieldList(TransferFormat format);

// The help text beside the list (CR line ends); empty for a format that
// hides it.
QString formatHelpText(TransferFormat format, bool exportMode);

// The separator pop-up shows for the readers that take it: the custom and
// titled text imports, and the Password Depot import, which reads it too.
bool showsSeparator(TransferFormat format, bool exportMode);

} // namespace transfer
