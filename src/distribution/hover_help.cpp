/*
 * Finds the help line of a control in a fixed table that pairs control names with functions that
 * build the text. A lookup walks kRows from the top, takes the first row with an equal name and
 * calls its function with the caller's exportMode; a name in no row gives an empty string. Nothing
 * here changes any state. Several texts describe rules that job_editor.cpp applies, so the wording
 * and those rules have to be kept in agreement.
 */
#include "distribution/hover_help.h"

namespace distribution {

namespace {

// The row functions read this when they are called, not while kRows is being set up, so the table
// does not depend on it being initialized first.
const QString kParagraph = QStringLiteral("\r\r");

// Shared by webAddressText and the ImportURLField row, so both show the same example addresses. It
// ends without a blank; each caller adds one before its next sentence.
QString exampleSentence()
{
    return QStringLiteral("The URL can be on a LAN (eg. 192.168.1.20/shared/Team.qnd) or on the Internet (eg. "
                          "www.example.com/passwords/Team.qnd).");
}

// Serves two rows, SrcDstURLRadioButton and SrcDstQNServerRadioButton, so an edit changes the help
// of both. The asterisk in the body points to the footnote in the last paragraph, and the two must
// stay together.
QString webAddressText()
{
    return QStringLiteral("The .qnd file located at this URL will be downloaded as a web page (ie. using HTTP) and "
                          "imported. ")
           + exampleSentence() + QLatin1Char(' ')
           + QStringLiteral("You can easily set up a web server on a central computer by installing Tarnwick* and "
                            "use it to serve password files.")
           + kParagraph
           + QStringLiteral("*Tarnwick(R) is a free Brindlecote product containing a simple integrated Web server.");
}

// One control and the function that makes its text. A plain function pointer is enough because the
// lambdas in the table capture nothing; one that captured a variable, or returned something other
// than QString, would not convert to it.
struct HelpRow {
    // Compared exactly, letter case included, so it has to be spelled just as the caller passes
    // it.
    const char16_t* control;
    // Only the rows for the file path field, its select button and the file radio button look at
    // exportMode; the others leave the parameter unnamed and give one text for both modes.
    QString (*text)(bool exportMode);
};

// The order of the rows does not affect the result as long as the names are distinct; of two rows
// with the same name, the later one would never be reached. Help for another control needs no more
// than another row.
const HelpRow kRows[] = {
    { u"ImportExportButton",
      [](bool) {
          return QStringLiteral("Import or export the .qnd file for the selected Importer/Exporter immediately. ")
                 + kParagraph
                 + QStringLiteral("If an importer or exporter is missing required information, this button will be "
                                  "disabled.");
      } },
    { u"MyCancelButton",
      [](bool) {
          return QStringLiteral("Close this window without saving any changes to the Importer/Exporter data (only "
                                "the 'Enable Auto-Distribution' checkbox setting is stored).");
      } },
    { u"CategoryListBox",
      [](bool) {
          return QStringLiteral("Select the categories you want to export by checking their checkboxes. All "
                                "categories can be set by pressing the 'Set All' button, and cleared by pressing the "
                                "'Clear All' button.");
      } },
    { u"MasterPasswordField",
      [](bool) {
          return QStringLiteral("The password used to encrypt the exported file (adding a layer of AES 128-bit "
                                "encryption on top of the normal 896-bit encryption), and decrypt the imported file.")
                 + kParagraph
                 + QStringLiteral("Note: Files exported by the auto-distribution system do not include data for "
                                  "master password recovery (ie. lose the password, lose the data). It is better to "
                                  "backup data by manually exporting it.");
      } },
    { u"SetAllButton",
      [](bool) {
          // The category is spelled out here, not taken from kReservedCategory in job_editor.h, so
          // a change of that constant needs the same change in this text. defaultExportCategories
          // leaves the same category out of a new exporter's list.
          return QStringLiteral("Set all categories, except the special 'DAVoruziredive' category - you must "
                                "manually check this category if you wish to include it.")
                 + kParagraph
                 + QStringLiteral("It is recommended that you exclude this category from exporters, to prevent "
                                  "these special passwords being automatically distributed to users (you should "
                                  "selectively distribute these passwords via other means).");
      } },
    { u"ClearAllButton", [](bool) { return QStringLiteral("Clear all categories."); } },
    { u"UnmaskButton",
      [](bool) {
          // The 15 seconds are plain text tied to no constant, so a changed timeout has to be
          // edited here as well.
          return QStringLiteral("Display the 'Master Password To Use' for 15 seconds. Pressing the button again "
                                "before this timeout masks it immediately.");
      } },
    { u"ImporterExporterListBox",
      [](bool) {
          // The tag is the " - incomplete" that jobRowText appends when isCompleteJob finds the
          // password or location empty, or an exporter without categories.
          return QStringLiteral("Shows all the importers and exporters set for auto-distribution of passwords.")
                 + kParagraph
                 + QStringLiteral("If an importer or exporter is missing required information, 'incomplete' will be "
                                  "tagged onto it's description. Only complete importers/exporters can be active.");
      } },
    { u"EveryChangeRadioButton",
      [](bool) {
          // Describes the timing stored as "OnEveryChange", which newExporterJob gives to a new
          // exporter.
          return QStringLiteral("Automatically export the .qnd file after any change is made to any service in the "
                                "selected categories.")
                 + kParagraph
                 + QStringLiteral("If you set this option and export to a location inside a Tarnwick* Web-enabled "
                                  "folder, the latest .qnd file will always be immediately available to Quendrel "
                                  "users on your LAN.")
                 + kParagraph
                 + QStringLiteral("*Tarnwick(TM) is a Brindlecote product containing a simple integrated Web server.");
      } },
    { u"ManuallyRadioButton",
      [](bool) {
          // Describes the timing stored as "Manually", which jobRowText shows under the same word.
          return QStringLiteral("Manually import or export a .qnd file. The import or export can be triggered by "
                                "selecting the importer/exporter and pressing the 'Import Now' or 'Export Now' "
                                "button.")
                 + kParagraph
                 + QStringLiteral("You can set an importer/exporter to 'Manual' to exclude it from being queued when "
                                  "auto-distribution is enabled. This can be useful for testing, or temporarily "
                                  "disabling an importer/exporter.");
      } },
    { u"EveryMinutesRadioButton",
      [](bool) { return QStringLiteral("Automatically import or export a .qnd file at the set interval."); } },
    { u"ImportExportPeriodField",
      [](bool) {
          // The minimum matches periodTiming, which turns a field value of 5 into "Every 10" and
          // keeps a value of 10 or more as typed. A new limit has to be set in both places.
          return QStringLiteral("The interval, in minutes, between an automatic import or export. The minimum "
                                "interval is 10 minutes.");
      } },
    { u"NameField", [](bool) { return QStringLiteral("The name of the Importer/Exporter."); } },
    { u"AddExporterButton",
      [](bool) { return QStringLiteral("Add a new exporter to the Importers/Exporters listbox."); } },
    { u"RemoveButton",
      [](bool) {
          return QStringLiteral("Remove the selected importer or exporter from the Importers/Exporters listbox.");
      } },
    { u"SaveButton",
      [](bool) { return QStringLiteral("Save all the Importer/Exporter data to disk and close this window."); } },
    { u"AddImporterButton",
      [](bool) { return QStringLiteral("Add a new importer to the Importers/Exporters listbox."); } },
    { u"SrcDstURLRadioButton", [](bool) { return webAddressText(); } },
    { u"ImportURLField",
      [](bool) {
          // Differs from webAddressText in its last sentence, which carries no asterisk, so no
          // footnote paragraph follows.
          return QStringLiteral("The .qnd file located at this URL will be downloaded as a web page (ie. using HTTP) "
                                "and imported. ")
                 + exampleSentence() + QLatin1Char(' ')
                 + QStringLiteral("You can use a web server on a central computer and use it to serve password "
                                  "files.");
      } },
    { u"ImportExportFilePathField",
      [](bool exportMode) {
          // The importer's text returns first; what follows is for an exporter alone, since only
          // an export writes the file and can overwrite one.
          if (!exportMode)
              return QStringLiteral("The path of the .qnd file to be imported. The file can be located on a local "
                                    "hard drive, or any accessible shared network drive.");
          return QStringLiteral("The path of the exported .qnd file. If a file with this name already exists at this "
                                "location, it is automatically overwritten during an export.")
                 + kParagraph
                 + QStringLiteral("If you export to a location inside a Tarnwick* Web-enabled folder, the latest .qnd "
                                  "file will always be immediately available to Quendrel users on your LAN.")
                 + kParagraph
                 + QStringLiteral("*Tarnwick(R) is a free Brindlecote product containing a simple integrated Web "
                                  "server.");
      } },
    { u"ExportPathSelectButton",
      [](bool exportMode) {
          // The same split as in the file path row: an importer is told that the file must already
          // exist, an exporter that an existing file is replaced. The exporter paragraphs are
          // separate copies with slightly different wording, so an edit to one row does not reach
          // the other.
          if (!exportMode)
              return QStringLiteral("Select the file to be imported. The file must already exist at the designated "
                                    "location to be selected (this verifies that it is accessible for import).");
          return QStringLiteral("Set the location to save the exported file. If a file with this name already exists "
                                "at this location, it is automatically overwritten during an export.")
                 + kParagraph
                 + QStringLiteral("If you export to a location inside a Tarnwick* Web-enabled folder, the latest .qnd "
                                  "file will always be immediately available (via it's URL) to Quendrel users on your "
                                  "LAN.")
                 + kParagraph
                 + QStringLiteral("*Tarnwick(TM) is a Brindlecote product containing a simple integrated Web "
                                  "server.");
      } },
    { u"SrcDstFilePathRadioButton",
      [](bool exportMode) {
          // Both branches are QString, so the lambda's return type still fits HelpRow::text.
          return exportMode ? QStringLiteral("Set a file as the export destination by pressing the '...' button.")
                            : QStringLiteral("Set a file as the import source by pressing the '...' button.");
      } },
    { u"SrcDstQNServerRadioButton", [](bool) { return webAddressText(); } },
    { u"EnableAutoDistributionCheckBox",
      [](bool) {
          return QStringLiteral("Enable the automatic password distribution system, based on the list of importers "
                                "and exporters shown below.");
      } },
    { u"TestQNServerConnectionButton",
      [](bool) {
          return QStringLiteral("Test network connectivity to the Quendrel server.") + kParagraph
                 + QStringLiteral("Also refreshes the category list for exports and imports (if your Quendrel server "
                                  "administrator has recently made changes).");
      } },
    { u"QNServerURLField",
      [](bool) {
          // The default port is written out here and again in the QNServerPortField row, so both
          // texts have to change together.
          return QStringLiteral("If you have set up a Quendrel server, enter its URL and port here (the default port "
                                "is 11400). ")
                 + QStringLiteral("You can test network connectivity to the server by pressing the 'Test' button. "
                                  "Please ensure that any firewalls in your network setup have this port open, or "
                                  "else the connectivity test will fail.")
                 + kParagraph
                 + QStringLiteral("Your Quendrel server administrator can set your user account with export "
                                  "privileges (write access) or import privileges (read access) for specific "
                                  "Quendrel categories.");
      } },
    { u"QNServerPortField",
      [](bool) { return QStringLiteral("The Quendrel server port (the default port is 11400)."); } },
};

} // namespace

// Passes exportMode on unchanged; for a control whose row ignores it, either value gives the same
// text.
QString autoDistributionHelpText(QStringView control, bool exportMode)
{
    // The view made from the row's name is measured up to the literal's terminating zero, and
    // views compare by content, not by address. The text function runs only after a match, so no
    // other row's text is built.
    for (const HelpRow& row : kRows)
        if (control == QStringView(row.control))
            return row.text(exportMode);
    // A default-made QString, for which isEmpty() is true, so a caller can test for a control
    // without help that way.
    return {};
}

} // namespace distribution
