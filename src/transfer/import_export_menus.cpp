/*
 * Answers the fixed questions an import or export screen asks about a format: which formats are
 * offered, which columns it has, what help to show and whether a separator applies. Each answer
 * follows from the format and, where it matters, the exportMode flag, where false means import.
 * Nothing here reads or changes outside state. The functions repeat the same set of formats in
 * separate switches and lists, so a new format has to be entered in each one that concerns it;
 * until then it gets an empty list, an empty text or false.
 */
#include "transfer/import_export_menus.h"

namespace transfer {

namespace {

// Variables at this level are initialised from top to bottom within a file, so CR must stay above
// CR2, which is built from it.
const QString CR = QString(QChar(13));
const QString CR2 = CR + CR;

// The custom lists before their "Blank" rows.
const QStringList kCustomHead { QStringLiteral("Name"),         QStringLiteral("Username"), QStringLiteral("Password"),
                                QStringLiteral("Web Address"),  QStringLiteral("Category"), QStringLiteral("Type"),
                                QStringLiteral("Last Modified") };

// A count of zero or less gives an empty list, which adds nothing when joined to another.
QStringList repeated(const QString& text, int times)
{
    QStringList rows;
    for (int i = 0; i < times; ++i)
        rows << text;
    return rows;
}

// Ends with an empty line, so the mode's own sentence can be added directly and starts a new
// paragraph.
QString customHelpHead()
{
    return QStringLiteral("Items can be re-ordered by dragging them around.") + CR2
           + QStringLiteral("Check an item's checkbox to include it.") + CR2;
}

} // namespace

// Both lists are built once, on the first call in either mode, and live until the program ends.
// The returned reference therefore stays valid and the caller does not own it.
const QList<FormatMenuRow>& formatMenuRows(bool exportMode)
{
    static const QList<FormatMenuRow> importRows {
        { TransferFormat::QNEncrypted, QStringLiteral("Quendrel (QN data)") },
        { TransferFormat::QNTab, QStringLiteral("Quendrel (tab-text)") },
        { TransferFormat::PasswordWallet, QStringLiteral("PasswordWallet (tab-text)") },
        { TransferFormat::PasswordDepot, QStringLiteral("Password Depot (csv-text)") },
        { TransferFormat::Custom, QStringLiteral("Custom (tab, csv-text)") },
        { TransferFormat::WebBookmark, QStringLiteral("Web Bookmark File") },
        { TransferFormat::WebConfidential, QStringLiteral("Web Confidential (tab-text)") },
        { TransferFormat::URLManagerPro, QStringLiteral("URL Manager Pro (tab-text)") },
        { TransferFormat::TitledCustom, QStringLiteral("Titled Custom (csv-text)") },
    };
    // Only the export offers Printable, and only the import offers the bookmark, titled and
    // Password Depot formats. Custom is in both, but its title names csv for the import alone.
    static const QList<FormatMenuRow> exportRows {
        { TransferFormat::QNEncrypted, QStringLiteral("Quendrel (QN data)") },
        { TransferFormat::QNTab, QStringLiteral("Quendrel (tab-text)") },
        { TransferFormat::PasswordWallet, QStringLiteral("PasswordWallet (tab-text)") },
        { TransferFormat::Printable, QStringLiteral("Printable (text file)") },
        { TransferFormat::Custom, QStringLiteral("Custom (tab-text)") },
    };
    return exportMode ? exportRows : importRows;
}

// The formats that answer true are exactly those for which fieldListRows returns rows; change the
// two together, or a list would be announced without rows or have rows that are not announced.
bool hasFieldList(TransferFormat format)
{
    switch (format) {
    case TransferFormat::Printable:
    case TransferFormat::QNTab:
    case TransferFormat::PasswordWallet:
    case TransferFormat::PasswordDepot:
    case TransferFormat::Custom: return true;
    default: return false;
    }
}

// Custom is the one format whose help text speaks of dragging and checking rows; the other field
// lists have a fixed order.
bool isCustomFieldList(TransferFormat format)
{
    return format == TransferFormat::Custom;
}

// The order of the rows is the order of the columns. Texts such as "Blank" occur several times in
// one list, so a row is identified by its position and not by its text.
QStringList fieldListRows(TransferFormat format, bool exportMode)
{
    switch (format) {
    case TransferFormat::Printable:
        return { QStringLiteral("Name"), QStringLiteral("Username"), QStringLiteral("Password"),
                 QStringLiteral("Web Address"), QStringLiteral("Notes") };
    case TransferFormat::QNTab:
        return { QStringLiteral("Category"),      QStringLiteral("Name"),         QStringLiteral("Username"),
                 QStringLiteral("Password"),      QStringLiteral("Type"),         QStringLiteral("Web Address"),
                 QStringLiteral("Last Modified"), QStringLiteral("Notes"),        QStringLiteral("Sub Category"),
                 QStringLiteral("Use Count"),     QStringLiteral("Last Use Time") };
    case TransferFormat::PasswordWallet:
        return { QStringLiteral("Name"),     QStringLiteral("Web Address"), QStringLiteral("Username"),
                 QStringLiteral("Password"), QStringLiteral("Notes"),       QStringLiteral("Category") };
    case TransferFormat::PasswordDepot:
        // Columns 2, 4 and 5 of the nine are "Blank" and hold the places between the named ones;
        // without them Username would move from column 6 to column 3.
        return { QStringLiteral("Name"),        QStringLiteral("Blank"), QStringLiteral("Password"),
                 QStringLiteral("Blank"),       QStringLiteral("Blank"), QStringLiteral("Username"),
                 QStringLiteral("Web Address"), QStringLiteral("Notes"), QStringLiteral("Category") };
    case TransferFormat::Custom:
        // The export writes the notes as one field; the import appends up
        // to six columns to the notes instead.
        if (exportMode)
            return kCustomHead + QStringList { QStringLiteral("Notes") } + repeated(QStringLiteral("Blank"), 6);
        // Seven head rows, six for notes and six blanks make 19 rows for the import, against 7 + 1
        // + 6 = 14 for the export.
        return kCustomHead + repeated(QStringLiteral("Add To Notes"), 6) + repeated(QStringLiteral("Blank"), 6);
    default: return {};
    }
}

QString formatHelpText(TransferFormat format, bool exportMode)
{
    switch (format) {
    case TransferFormat::QNEncrypted:
        // The import has no help for this format and gives the same empty text as a format without
        // a case.
        if (!exportMode)
            return QString();
        return QStringLiteral("Select the categories and master password you want included in the exported file.") + CR2
               + QStringLiteral("If the master password you include is different to your normal master password, "
                                "master password recovery clues will be excluded.")
               + CR2
               + QStringLiteral("This allows you to create a secure password collection containing selected "
                                "categories for distribution or backup.");
    case TransferFormat::Custom:
        if (exportMode)
            return customHelpHead()
                   + QStringLiteral("The service name, username and password items are required fields (these "
                                    "items cannot be deselected).")
                   + CR2;
        return customHelpHead()
               + QStringLiteral("Service name, username and password items are required fields (ie. cannot be "
                                "deselected).")
               + CR2
               + QStringLiteral("Usually csv files use ';' separator. Please refer to the user manual for detailed "
                                "information about importing.");
    // This case and the three after it do not look at exportMode, because their formats appear in
    // the import menu only.
    case TransferFormat::WebBookmark:
        return QStringLiteral("Select a web bookmark file exported from Firefox, Internet Explorer, or other web "
                              "browser.")
               + CR2
               + QStringLiteral("If a web bookmark has a link (URL) that already exists in Quendrel, that bookmark "
                                "will be ignored. Otherwise, it will be added to the 'Bookmark' category.");
    case TransferFormat::WebConfidential:
        return QStringLiteral("Select a 'Web Confidential' tab-text file.") + CR2
               + QStringLiteral("Field order is: Blank, Name, Web Address, Username, Password, Notes.");
    case TransferFormat::URLManagerPro: return QStringLiteral("Select a 'URL Manager Pro' file.") + CR2;
    case TransferFormat::TitledCustom:
        // Double CRs set paragraphs apart, while single CRs keep the column titles on consecutive
        // lines.
        return QStringLiteral("Select a .csv file with titled columns (a row containing titles can be added "
                              "manually by editing the .csv file with a text editor). Valid column titles are:")
               + CR2 + QStringLiteral("'Name' - Name of the service") + CR
               + QStringLiteral("'Username' - Username (for a login)") + CR
               + QStringLiteral("'Password' - Password (for a login)") + CR
               + QStringLiteral("'WebAddress' - URL linked to the service") + CR
               + QStringLiteral("'Ignore' - Ignore this column") + CR
               + QStringLiteral("'AddToNotes' - Appends column to notes") + CR
               + QStringLiteral("'Category' - Category or group") + CR;
    default: return QString();
    }
}

bool showsSeparator(TransferFormat format, bool exportMode)
{
    // Decided before the format, since Custom is offered in both modes and its export is tab-text.
    // The three formats below are those whose import menu rows mention csv.
    if (exportMode)
        return false;
    return format == TransferFormat::Custom || format == TransferFormat::TitledCustom
           || format == TransferFormat::PasswordDepot;
}

} // namespace transfer
