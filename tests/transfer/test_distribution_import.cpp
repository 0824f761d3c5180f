// The distribution import: texts made by the program's own writer and read
// back through real files, the status word of every damaged or foreign
// text with its reports, the memory of stamps per job, and the status
// codes. No failure changes the service table.
#include "transfer_test.h"

#include <QFile>

#include <stdexcept>

#include "framework/text/encoding.h"
#include "server/command_envelope.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "support/fakes_core.h"
#include "transfer/distribution_import.h"
#include "transfer/transfer_state.h"

using namespace transfertest;
using transfer::DistributionImportContext;

namespace {

// Feeds distribution texts to autoImportFolderItem, as a file or as a string, and compares the
// returned status word with what the table, the status line, the monitor and the activity log
// show. The texts come from the program's own writer, which works on the global store, so textOf
// borrows the table and puts it back. A text has two layers with separate passwords: the outer one
// opens with the built-in or the job's password, the data inside only with the job's. A merged
// text leaves its stamp in a memory kept per job, so imports within one test depend on those
// before them.
class DistributionImport : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // Both start at 1000. Against usualText, Bank at 2000 is an update, Mail is not mentioned
        // and stays, and Shop is an addition.
        store::state().Services.append(service("Bank", "1000"));
        store::state().Services.append(service("Mail", "1000"));
        context_.builtInPassword = server::builtInDistributionPassword();
        context_.distributionPassword = "JobPw";
        context_.userAccountName = "Default";
    }

    // A distribution text of `services` as another installation writes it:
    // its data under `dataPassword`, the outer layer under `outerPassword`.
    QByteArray textOf(const std::vector<store::ServiceRecordClass>& services, const QString& dataPassword,
                      const QString& outerPassword)
    {
        store::StoreState& s = store::state();
        // Held until the text is made; without the restore below, the import would merge into the
        // very services it brings.
        const store::ServiceTable held = s.Services;
        const QString distribution = s.DistributionPassword;
        s.Services.clear();
        for (const store::ServiceRecordClass& r : services)
            s.Services.append(r);
        // The save call takes no password for the outer layer but reads it from this state, so it
        // must be set before saving.
        s.DistributionPassword = outerPassword;
        // The inner password goes in as an argument and the outer one through the state, which
        // lets a test make either of them wrong by itself.
        const QByteArray text =
            store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(store::buildServiceDataText({}, dataPassword)),
                                         true, store::SaveGuard::Always);
        s.Services = held;
        s.DistributionPassword = distribution;
        return text;
    }
    QByteArray usualText() { return textOf({ service("Bank", "2000"), service("Shop", "1500") }, "JobPw", builtIn()); }
    QString builtIn() const { return context_.builtInPassword; }

    fw::FolderItem fileWith(const QByteArray& bytes)
    {
        // The counter gives every call its own file, import1.qnd, import2.qnd and so on, so one
        // test can hold several.
        const fw::FolderItem f = item(QStringLiteral("import%1.qnd").arg(++files_));
        QFile out(f.absolutePath());
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return f;
    }

    QString importFile(const fw::FolderItem& f, const QString& job = "Nightly")
    {
        // The pointer picks the road: with a file the text argument is ignored, with nullptr the
        // text is what gets imported.
        return transfer::autoImportFolderItem(&f, QString(), job, context_);
    }
    QString importText(const QByteArray& text, const QString& job = "Nightly")
    {
        return transfer::autoImportFolderItem(nullptr, fw::markUtf8(text), job, context_);
    }

    // Only the lines that were shown; entries passed to the monitor unshown are kept in another
    // list and do not appear here.
    QStringList monitor() const { return testenv::fakeTransferShell()->shownLines; }
    static testenv::FakeJobWindows& jobWindows()
    {
        // A cast to a reference throws when the link holds some other implementation, so a wrong
        // set-up fails at once instead of reading a null pointer.
        return dynamic_cast<testenv::FakeJobWindows&>(*transfer::links().windows);
    }
    QStringList statusLines() const { return jobWindows().autoDistributionStatus; }
    int importIndicators() const { return int(jobWindows().indicators.count(QStringLiteral("import"))); }

    // Tests change this between imports to play another job or password; each test starts with a
    // fresh copy.
    DistributionImportContext context_;
    int files_ = 0;
};

TEST_F(DistributionImport, OwnFileMergesAndReports)
{
    const QString answer = importFile(fileWith(usualText()));

    EXPECT_EQ(answer, "Success");
    // An updated service keeps its place in the table, a new one goes to the end.
    EXPECT_EQ(tableRows(), (QStringList { "Bank 2000", "Mail 1000", "Shop 1500" }));
    EXPECT_EQ(statusLines(), QStringList { "Success: 1 services added, 1 services updated" });
    EXPECT_EQ(monitor(),
              (QStringList { "Auto-Distribution - Successfully decrypted import file for user: Default",
                             "Auto-Distribution - Syncing 2 services for user: Default",
                             "Auto-Distribution - Sync resulted in 1 services added, 1 services updated for user: "
                             "Default" }));
    const QStringList log = logLines();
    // One empty line, the heading and two change lines, which follow the order of the services in
    // the text.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log[0], "");
    EXPECT_TRUE(log[1].startsWith("Auto-import 'Nightly' completed at "));
    EXPECT_TRUE(log[1].endsWith(" (1 added, 1 updated)"));
    EXPECT_TRUE(log[2].startsWith("Service updated: Unsorted / Bank ("));
    EXPECT_TRUE(log[3].startsWith("Service added: Unsorted / Shop ("));
    EXPECT_EQ(importIndicators(), 1);
    // The distribution import shows no report window.
    EXPECT_TRUE(testenv::fakeImportWindows()->reports.isEmpty());
}

TEST_F(DistributionImport, FileRoadKeyedByTheJobPasswordOpensToo)
{
    // Here the built-in password does not open the outer layer, so Success shows that the job's
    // own password is tried for it as well.
    EXPECT_EQ(importText(textOf({ service("Shop", "5") }, "JobPw", "JobPw")), "Success");
    EXPECT_EQ(tableRows().last(), "Shop 5");
}

struct DamagedCase {
    const char* what;
    // May hold placeholders in angle brackets. A good text needs the fixture's store, which does
    // not exist yet when the parameter table is built, so the test body fills them in.
    QByteArray text;
    const char* status;
    const char* logLine;    // the activity log's message, "" for none
    const char* statusLine; // "" for none
    const char* monitorLine;
};

class DamagedText : public DistributionImport, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedText, AnswersItsWordReportsAndChangesNothing)
{
    const DamagedCase& c = GetParam();
    QByteArray text = c.text;
    const QByteArray good = usualText();
    text.replace("<GOOD>", good);
    // Skips the header: 4 letters and a line end, then 12 digits and a line end, make 5 + 13 = 18
    // characters. What remains is the encrypted layer, which the cases put behind a header of
    // their own.
    text.replace("<LAYER>", good.mid(18));
    // The header survives in the first half, so the format checks pass and the failure comes from
    // the cut layer.
    text.replace("<HALF>", good.left(good.size() / 2));
    const QStringList before = tableRows();

    EXPECT_EQ(importText(text), QString::fromUtf8(c.status));

    EXPECT_EQ(tableRows(), before);
    const QStringList log = logLines();
    // Looks at the first character: an empty string means the log must hold nothing at all, not
    // even an empty line.
    if (*c.logLine) {
        ASSERT_EQ(log.size(), 2);
        EXPECT_EQ(log[0], "");
        // The error line writes "Auto-Import" with a capital I, the success line "Auto-import";
        // the tests pin both spellings.
        EXPECT_TRUE(log[1].startsWith("Auto-Import 'Nightly' error at ")) << log[1].toStdString();
        EXPECT_TRUE(log[1].endsWith(QStringLiteral(": ") + c.logLine)) << log[1].toStdString();
    } else {
        EXPECT_TRUE(log.isEmpty());
    }
    EXPECT_EQ(statusLines(), *c.statusLine ? QStringList { c.statusLine } : QStringList());
    EXPECT_EQ(monitor(), *c.monitorLine ? QStringList { c.monitorLine } : QStringList());
    // The import indicator belongs to a finished merge; no failing text may set it.
    EXPECT_EQ(importIndicators(), 0);
    // A remembered stamp would make the next run pass over a text that was never merged.
    EXPECT_TRUE(transfer::state().ImportedStampList.isEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Words, DamagedText, ::testing::Values(
    DamagedCase{"empty", "", "ErrorPrefStrEmpty", "", "", ""},
    DamagedCase{"foreign", "Name\tPassword\r", "ErrorFileFormat", "Import file format error",
                "Error: QND file format error",
                "Auto-Distribution - Error: File to import is not in the correct format (1), under 'Nightly'"},
    DamagedCase{"web_not_found", "<html><title>404 Not Found</title></html>", "Error404",
                "File not found on Web server", "Error: QND file not found on Web server",
                "Auto-Distribution - Error: File to import not found on Web server, under 'Nightly'"},
    DamagedCase{"cr_lf_line_ends", "qndd\r\n380000000000\r\n<LAYER>", "ErrorTimeStampInvalid",
                "Import file format error", "Error: QND file format error",
                "Auto-Distribution - Error: File to import is not in the correct format (2), under 'Nightly'"},
    DamagedCase{"eleven_digits", "qndd\r38000000000\r<LAYER>", "ErrorTimeStampInvalid", "Import file format error",
                "Error: QND file format error",
                "Auto-Distribution - Error: File to import is not in the correct format (2), under 'Nightly'"},
    DamagedCase{"nothing_after_the_stamp", "QNDD\r380000000000", "ErrorDecryptForDistribution", "", "",
                "Auto-Distribution - Error occurred whilst decrypting import file (1)."},
    DamagedCase{"truncated", "<HALF>", "ErrorDecryptPreferences", "", "",
                "Auto-Distribution - Error occurred whilst decrypting import file. Password incorrect."},
    DamagedCase{"foreign_layer", "qndd\r380000000000\rAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r",
                "ErrorDecryptPreferences", "", "",
                "Auto-Distribution - Error occurred whilst decrypting import file. Password incorrect."}),
    [](const auto& info) { return std::string(info.param.what); });
// clang-format on

TEST_F(DistributionImport, WrongPasswordsChangeNothing)
{
    const QStringList before = tableRows();
    // The outer layer under a password neither side knows.
    EXPECT_EQ(importText(textOf({ service("Shop", "5") }, "JobPw", "Stranger")), "ErrorDecryptPreferences");
    // The data under another password than the job's: its core block stays
    // shut, so no master password matches.
    EXPECT_EQ(importText(textOf({ service("Shop", "5") }, "Other", builtIn())), "ErrorMasterPasswordMismatch");
    // A case variant of the job's password is another password.
    EXPECT_EQ(importText(textOf({ service("Shop", "5") }, "jobpw", builtIn())), "ErrorMasterPasswordMismatch");
    EXPECT_EQ(tableRows(), before);
    // Three imports but two lines: a text whose outer layer stays shut answers its word without a
    // status line, and only the two password mismatches inside are reported here.
    EXPECT_EQ(statusLines(),
              (QStringList { "Error: QND file master password mismatch", "Error: QND file master password mismatch" }));
    EXPECT_EQ(monitor().last(), "Auto-Distribution - 'Master Password' is not correct for this import file.");
    EXPECT_TRUE(logLines().last().endsWith(": Master password mismatch error"));
}

TEST_F(DistributionImport, FileThatCannotBeRead)
{
    const fw::FolderItem missing = item("missing.qnd");
    EXPECT_EQ(importFile(missing), "ErrorFileNotReadable");
    // A folder exists but cannot be read as a file, and gets the same word as a missing one.
    EXPECT_EQ(importFile(fw::FolderItem(dir_.path())), "ErrorFileNotReadable");
    // With a file the text argument is ignored: an empty file is empty.
    const fw::FolderItem empty = fileWith(QByteArray());
    // The text passed along is a good one that would answer Success, so the word for an empty text
    // proves that the file alone was read.
    EXPECT_EQ(transfer::autoImportFolderItem(&empty, fw::markUtf8(usualText()), "Nightly", context_),
              "ErrorPrefStrEmpty");
    EXPECT_TRUE(monitor().isEmpty());
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(DistributionImport, StampMemoryPerJob)
{
    const QByteArray text = usualText();
    ASSERT_EQ(importText(text), "Success");
    // Set back by hand, so that a second merge would be visible as 2000.
    store::state().Services.at(0).ServiceUpdateTime = "1000";

    // The same text again for the same job (in any letter case): passed over.
    EXPECT_EQ(importText(text, "NIGHTLY"), "Success");
    EXPECT_EQ(store::state().Services.at(0).ServiceUpdateTime, "1000");
    // The status word is Success in both cases; only this line and the monitor tell a text passed
    // over from one merged.
    EXPECT_EQ(statusLines().last(), "Success: QND file loaded, but no fresh data");
    EXPECT_EQ(monitor().last(), "Auto-Distribution - File has already been imported (determined by its timestamp) - "
                                "bypassing import under 'NIGHTLY'");

    // Another job takes it in; a rewritten file (another stamp) is new.
    EXPECT_EQ(importText(text, "Weekly"), "Success");
    EXPECT_EQ(store::state().Services.at(0).ServiceUpdateTime, "2000");
    store::state().Services.at(0).ServiceUpdateTime = "1000";
    // The text is built anew below and takes its stamp from the clock. Without the step forward it
    // could carry the stamp already remembered and be passed over.
    testenv::fakeTime().advance(5000);
    EXPECT_EQ(importText(usualText()), "Success");
    EXPECT_EQ(store::state().Services.at(0).ServiceUpdateTime, "2000");
    // One entry each for Nightly and Weekly: the newer stamp replaced Nightly's, and the import
    // under NIGHTLY added none.
    EXPECT_EQ(transfer::state().ImportedStampList.count(), 2);
}

TEST_F(DistributionImport, AMergeThatFailsChangesNothingTakesNoStampAndIsReported)
{
    // The category menus fail to fill once the services are in.
    auto& editor = dynamic_cast<testenv::FakeServiceEditorControls&>(*store::links().serviceEditor);
    editor.combo_.addRow("Unsorted");
    editor.combo_.setListIndex(0);
    // Installed last, so that adding and selecting the row above cannot set it off before the
    // import runs.
    editor.combo_.onChange = [] { throw std::runtime_error("the menu could not be filled"); };
    const QString before = tableRows().join('|');
    // The same text serves both runs and so carries the same stamp; the second run can only merge
    // it if the failed one was not remembered.
    const QByteArray text = usualText();

    // The exception does not leave the import but comes back as a status word, and the table is
    // put back to its earlier rows.
    EXPECT_EQ(importText(text), "ErrorGeneral");
    EXPECT_EQ(tableRows().join('|'), before);
    EXPECT_TRUE(transfer::state().ImportedStampList.isEmpty());
    // Change lines left behind here would describe services that are no longer in the table.
    EXPECT_TRUE(transfer::state().ServiceChangeArray.isEmpty());
    EXPECT_EQ(testenv::fakeMessageBox().texts(), QStringList { "AutoDistributionDialog.AIEDupdateServiceArrays" });
    EXPECT_EQ(statusLines(), QStringList { "Error: QND file could not be merged" });
    EXPECT_FALSE(logLines().join('|').contains("completed"));
    EXPECT_EQ(importIndicators(), 0);

    // The same text at the next run, once the menus work, is taken in.
    editor.combo_.onChange = nullptr;
    EXPECT_EQ(importText(text), "Success");
    EXPECT_EQ(tableRows(), (QStringList { "Bank 2000", "Mail 1000", "Shop 1500" }));
}

TEST_F(DistributionImport, StampMemoryExceptions)
{
    const QByteArray text = usualText();
    // A text that failed does not count as taken in: the next run, with
    // the right password, merges it.
    context_.distributionPassword = "Wrong";
    EXPECT_EQ(importText(text), "ErrorMasterPasswordMismatch");
    context_.distributionPassword = "JobPw";
    EXPECT_EQ(importText(text), "Success");

    // The two synchronisation downloads neither read nor write the memory.
    for (const char* job : { "XXXQNServerSyncDownloadXXX", "XXXOnlineSyncDownloadXXX" }) {
        // The Nightly import above left an entry, which would spoil the check for an empty memory
        // at the end of the round.
        transfer::state().ImportedStampList.clear();
        // This name in the context decides the exception, not the job argument, which is the same
        // for both rounds.
        context_.currentJobName = job;
        store::state().Services.at(0).ServiceUpdateTime = "1000";
        EXPECT_EQ(importText(text, "QNServer"), "Success");
        // Merged against its own result: nothing is newer any more, and the answer is still
        // Success.
        EXPECT_EQ(importText(text, "QNServer"), "Success");
        EXPECT_EQ(store::state().Services.at(0).ServiceUpdateTime, "2000");
        EXPECT_TRUE(transfer::state().ImportedStampList.isEmpty());
    }
    // No additions, because Shop already came in with the Nightly import; only Bank, set back to
    // 1000, is updated. The line opens with OnlineSync in place of Auto-Distribution.
    EXPECT_TRUE(
        monitor().contains("OnlineSync - Sync resulted in 0 services added, 1 services updated for user: Default"));

    // A job name holding ":" never finds its own entry.
    context_.currentJobName.clear();
    // The answer tells whether the job already holds this very stamp. Asking also records it, so
    // for an ordinary name a second identical call would answer true.
    EXPECT_FALSE(transfer::setNameValueEntry("a:b", "1"));
    EXPECT_FALSE(transfer::setNameValueEntry("a:b", "1"));
    // The memory was empty after the loop, so each of the two calls added an entry of its own.
    EXPECT_EQ(transfer::state().ImportedStampList.count(), 2);
    // A new stamp replaces the job's entry.
    EXPECT_FALSE(transfer::setNameValueEntry("Nightly", "7"));
    EXPECT_FALSE(transfer::setNameValueEntry("Nightly", "8"));
    // Finds the entry written as Nightly, since job names are compared without regard to letter
    // case.
    EXPECT_TRUE(transfer::setNameValueEntry("nightly", "8"));
    // The two entries for "a:b" and a single one for Nightly, whose 8 took the place of 7.
    EXPECT_EQ(transfer::state().ImportedStampList.count(), 3);
}

TEST(DistributionImportCodes, ZeroForListedWordsHundredOtherwise)
{
    // Zero does not mean that the import succeeded: most error words give it too. A caller that
    // needs to know has to look at the word itself.
    for (const char* word : { "Success", "success", "ErrorGeneral", "ErrorStreamNotReadable", "ErrorFileNotReadable",
                              "ErrorPrefStrEmpty", "ErrorFileFormat", "ErrorTimeStampInvalid",
                              "ErrorDecryptForDistribution", "ErrorDecryptPreferences", "ErrorMasterPasswordMismatch" })
        EXPECT_EQ(transfer::autoImportErrorCode(word), 0) << word;
    // Letter case is ignored but spaces are not: "success" gives 0, while "Success " with its
    // trailing space is an unknown word and gives 100.
    for (const char* word : { "Error404", "error404", "", "Failure", "Success " })
        EXPECT_EQ(transfer::autoImportErrorCode(word), 100) << word;
}

} // namespace
