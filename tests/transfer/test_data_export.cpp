// The encrypted data export and its import through real files: what an
// export under another password holds and leaves out, the merge of an
// import with its log block and report, and every file that does not open
// under the typed password (wrong password, damaged, foreign) refused with
// the table unchanged.
#include "transfer_test.h"

#include <QFile>

#include "framework/text/encoding.h"
#include "server/command_envelope.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "support/fakes_core.h"
#include "support/file_size_limit.h"
#include "transfer/data_export.h"
#include "transfer/transfer_state.h"

using namespace transfertest;

namespace {

// Exports a three-service table to real files and imports them again, checking the table, the
// message boxes, the log and the report windows after each step. The table and the fakes are
// shared global state, so order matters: an export writes what the table holds at that moment, and
// only then may holdOlderCopies swap in the table the import merges into. A file that does not
// open ends in the one message held here, whatever the cause. Successful, refused, cancelled and
// failed runs are told apart by what they leave behind.
const QString kMismatch =
    "Master passwords don't match." + CR + CR
    + "The master password you entered does not match the master password in the file selected for import.";

class DataExport : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        store::StoreState& s = store::state();
        // One field holds a tab, so a round trip that split or trimmed fields at tabs would show
        // up when the whole record is compared.
        s.Services.append(testenv::serviceRecord("Bank", "Username/Password", "alice", "pw1", "a\tb", "Finance",
                                                 "Online/Home", "https://bank.example", "3800000000", 5, "3800000100"));
        // A deletion travels as a negative stamp whose size is its time. It must win over the
        // older copy's 5, although -3800000200 is the smaller number in a signed comparison.
        s.Services.append(service("Old Mail", "-3800000200", "Deleted"));
        s.Services.append(service("Shop", "3800000000", "Shopping"));
    }

    // The table another installation holds before the import.
    void holdOlderCopies()
    {
        store::ServiceTable& t = store::state().Services;
        t.clear();
        // Both stamps, 1000 and 5, are older than the exported ones, so an import of the two
        // services counts as 0 added and 2 updated.
        t.append(service("Bank", "1000", "Finance"));
        t.append(service("Old Mail", "5"));
    }

    static QByteArray bytesOf(const fw::FolderItem& f) { return f.readAll(); }
    // The ASSERT leaves only this helper, not the calling test. The bytes are complete on disk
    // once the QFile goes out of scope at the end.
    static void write(const fw::FolderItem& f, const QByteArray& bytes)
    {
        QFile out(f.absolutePath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // The list grows over a whole test until `shown` is cleared, so expected counts include
    // earlier messages.
    static QStringList messages() { return testenv::fakeMessageBox().texts(); }
};

TEST_F(DataExport, AnotherPasswordLeavesQuestionsOutAndDeletionsTravel)
{
    const fw::FolderItem file = item("QN data.qne");
    store::state().ServiceDataChanged = false; // exports always write
    // Shopping is not among the categories, so Shop must be missing from the two rows after the
    // import.
    ASSERT_TRUE(transfer::writeServicesExport(file, { "Finance", "Deleted" }, "FilePw"));

    const QString text = fw::markUtf8(store::readDataFile(file));
    // The line ends on both sides pin the whole line: a count of 01 or an unfinished line would
    // not match.
    EXPECT_TRUE(text.contains(CR + "xMasterQuestionCountx 0" + CR));
    EXPECT_TRUE(text.contains(CR + "xBinarySettingsx " + CR));
    EXPECT_FALSE(text.contains("Rex"));

    holdOlderCopies();
    transfer::importServicesFromExport(file, "FilePw");

    EXPECT_EQ(tableRows(), (QStringList { "Bank 3800000000", "Old Mail -3800000200" }));
    EXPECT_EQ(store::state().Services.at(0),
              testenv::serviceRecord("Bank", "Username/Password", "alice", "pw1", "a\tb", "Finance", "Online/Home",
                                     "https://bank.example", "3800000000", 5, "3800000100"));
    EXPECT_EQ(store::state().Services.at(1).ServiceCategory, "Deleted");
    // The report and the log block of two updates.
    const testenv::FakeImportWindows& windows = *testenv::fakeImportWindows();
    // The import window is hidden once, and only on success; the refused files below leave this
    // count at 0.
    EXPECT_EQ(windows.importExportHidden, 1);
    ASSERT_EQ(windows.reports.size(), 1);
    // The second stamp is 200 seconds after the first, which moves the shown time from 11:33 to
    // 11:36. The deletion's time is taken from its stamp without the sign.
    EXPECT_EQ(windows.reports[0], (QStringList { "Service updated: Finance / Bank (11:33am 5/31/24)",
                                                 "Service updated: Deleted / Old Mail (11:36am 5/31/24)" }));
    EXPECT_EQ(transfer::state().MessageWindowTitle, "Import Complete");
    EXPECT_EQ(transfer::state().MessageWindowText, "The following changes have been made:" + CR + CR
                                                       + "Services added: 0" + CR + "Services updated: 2" + CR);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_EQ(testenv::fakeTransferShell()->autoLockResets, 1);
    const QStringList log = logLines();
    // One empty line, the heading and one line for each of the two changes.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[1].startsWith("'Quendrel (QN data)' import completed at "));
    EXPECT_TRUE(log[1].endsWith(" (0 added, 2 updated)"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DataExport, MasterPasswordKeepsTheQuestions)
{
    const fw::FolderItem file = item("mine.qne");
    // The questions belong to the settings, not to the chosen services, so a single category is
    // enough to see them kept.
    ASSERT_TRUE(transfer::writeServicesExport(file, { "Deleted" }, "Secret1"));
    const QString text = fw::markUtf8(store::readDataFile(file));
    EXPECT_TRUE(text.contains(CR + "xMasterQuestionCountx 1" + CR));
    EXPECT_TRUE(text.contains("xMasterQuestion1x First pet?" + CR));
}

TEST_F(DataExport, AllOlderChangesNothingAndSaysSo)
{
    const fw::FolderItem file = item("same.qne");
    ASSERT_TRUE(transfer::writeServicesExport(file, { "Finance", "Shopping", "Deleted" }, "FilePw"));
    const QStringList before = tableRows();
    // The table is still the exported one, so every stamp meets its equal. An equal stamp is not
    // newer and leaves the record alone.
    transfer::importServicesFromExport(file, "FilePw");
    EXPECT_EQ(tableRows(), before);
    // The deletion counts as a checked record too: Bank, Old Mail and Shop make 3.
    EXPECT_EQ(messages(), QStringList { "No services have been added or updated - data already synchronized." + CR + CR
                                        + "3 records checked." });
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(testenv::fakeImportWindows()->reports.isEmpty());
}

TEST_F(DataExport, FilesThatDoNotOpenUnderThePasswordChangeNothing)
{
    const fw::FolderItem good = item("good.qne");
    ASSERT_TRUE(transfer::writeServicesExport(good, { "Finance", "Deleted" }, "FilePw"));
    const QByteArray bytes = bytesOf(good);
    QByteArray lf = bytes;
    lf.replace('\r', "\r\n");
    // The same encrypted bytes written as hexadecimal digits: nothing is lost, yet the form is not
    // the one an export has.
    QByteArray reencoded = QByteArray::fromBase64(bytes).toHex();
    // The outer layer of the distribution form is keyed from this state, so it has to be set
    // before the text below is made.
    store::state().DistributionPassword = server::builtInDistributionPassword();
    // The data inside is under the very password typed later, so this case is refused for its
    // distribution form and not for its password.
    const QByteArray distribution =
        store::saveEncryptedDataFile(fw::FolderItem(), fw::utf8Bytes(store::buildServiceDataText({}, "FilePw")), true,
                                     store::SaveGuard::Always);

    struct Case {
        const char* what;
        QByteArray bytes;
        QString password;
    } cases[] = {
        { "wrong password", bytes, "filepw" },
        { "truncated", bytes.left(bytes.size() / 2), "FilePw" },
        { "re-encoded", reencoded, "FilePw" },
        { "distribution text", distribution, "FilePw" },
        { "foreign", "Name\tUser\tPassword\rBank\talice\tpw\r", "FilePw" },
        { "empty", QByteArray(), "FilePw" },
    };
    // Has to come after the files are made, since they are written from the table. With older
    // stamps held, a file that did open would change the rows.
    holdOlderCopies();
    const QStringList before = tableRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fw::FolderItem f = item("damaged.qne");
        write(f, c.bytes);
        // Cleared for each case, so that exactly one message is expected each time.
        testenv::fakeMessageBox().shown.clear();
        transfer::importServicesFromExport(f, c.password);
        EXPECT_EQ(tableRows(), before);
        EXPECT_EQ(messages(), QStringList { kMismatch });
    }
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(testenv::fakeImportWindows()->reports.isEmpty());
    EXPECT_EQ(testenv::fakeImportWindows()->importExportHidden, 0);
}

TEST_F(DataExport, ChoosersProposeTheNameAndCancelDoesNothing)
{
    testenv::FakeFileChooser& chooser = testenv::fakeFileChooser();
    const fw::FolderItem file = item("chosen.qne");
    write(file, "old content");
    chooser.answer(file.absolutePath());
    transfer::exportServicesToFile({ "Finance", "Deleted" }, "FilePw");
    ASSERT_EQ(chooser.requests.size(), 1u);
    // Month and day stand in the name without leading zeros.
    EXPECT_EQ(chooser.requests[0].proposedName, "QN data 3-15-24.qne");
    EXPECT_EQ(chooser.requests[0].startFolder, testenv::fakeSpecialFolders()->documents().path());
    // The old file is replaced whole.
    EXPECT_FALSE(store::readDataFile(file).isEmpty());

    holdOlderCopies();
    chooser.cancel();
    transfer::importServicesFromFile("FilePw");
    // The older stamps are still there: a cancelled chooser ends the import before the merge.
    EXPECT_EQ(tableRows(), (QStringList { "Bank 1000", "Old Mail 5" }));
    chooser.answer(file.absolutePath());
    transfer::importServicesFromFile("FilePw");
    EXPECT_EQ(chooser.requests.back().filter, "Quendrel data export (*.qne);;All files (*)");
    EXPECT_EQ(tableRows(), (QStringList { "Bank 3800000000", "Old Mail -3800000200" }));

    chooser.cancel();
    transfer::exportServicesToFile({ "Finance" }, "FilePw");
    EXPECT_FALSE(item("QN data 3-15-24.qne").exists());
}

TEST_F(DataExport, FailedWriteIsReportedAndKeepsTheOldFile)
{
    const fw::FolderItem nowhere = item("no such folder/x.qne");
    // The export does not create a missing folder; it answers false and shows one message.
    EXPECT_FALSE(transfer::writeServicesExport(nowhere, { "Finance" }, "FilePw"));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_FALSE(nowhere.exists());

    // A full disk: the earlier export stays whole and still imports.
    const fw::FolderItem file = item("kept.qne");
    ASSERT_TRUE(transfer::writeServicesExport(file, { "Finance", "Deleted" }, "FilePw"));
    const QByteArray before = bytesOf(file);
    {
        // The block ends the limit before the file is read back. Another password and one more
        // category make the new text differ from the old, so even a partial overwrite would show
        // in the comparison.
        testenv::FileSizeLimit limit(64);
        EXPECT_FALSE(transfer::writeServicesExport(file, { "Finance", "Shopping", "Deleted" }, "Other"));
    }
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(bytesOf(file), before);
}

} // namespace
