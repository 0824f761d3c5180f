// The Encryption PIN's pad, Generate PIN and Clear PIN, and the account
// printout through the print dialog.
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "online_window_test.h"

#include "framework/platform.h"
#include "framework/ui/printing.h"
#include "support/fakes_core.h"
#include "sync/online_pin.h"
#include "transfer/online_sync_jobs.h"

namespace {

using synctest::OnlineWindowTest;

// Presses the buttons of the online-sync window's PIN pad and its Print Details button, then
// compares the PIN field or the recorded page with the expected text. The fixture swaps the
// platform's print dialog for a recording one, so a print leaves a page that the test can inspect.
// The last test needs no window: it draws through the real printer surface into a PDF in a
// temporary folder and reads the file back.
class PinPadTest : public OnlineWindowTest {
protected:
    void SetUp() override
    {
        OnlineWindowTest::SetUp();
        printer_ = std::make_shared<synctest::RecordingPrintDialog>();
        // The platform object outlives the test, so the dialog found here is kept and put back in
        // TearDown; otherwise later tests would print into this recorder.
        saved_ = fw::platform().printDialog;
        fw::platform().printDialog = printer_;
    }
    void TearDown() override
    {
        fw::platform().printDialog = saved_;
        OnlineWindowTest::TearDown();
    }
    static QString pin() { return window().EncryptPasswordField().text(); }

    std::shared_ptr<synctest::RecordingPrintDialog> printer_;
    std::shared_ptr<fw::PrintDialog> saved_;
};

TEST_F(PinPadTest, TheKeysWriteTheFieldThatTypingCannot)
{
    onlinesync::OnlineSyncDialog& w = window();
    for (fw::BevelButton* key : { &w.PINPadButton1(), &w.PINPadButton2(), &w.PINPadButtonComma(), &w.PINPadButton3() })
        key->action.raise();
    // The comma key writes a comma and a space, so four presses give five characters.
    EXPECT_EQ(pin(), QStringLiteral("12, 3"));
    // Back takes the comma and its space together: "12, " becomes "12" in one press. The last
    // press finds the field empty and leaves it so.
    for (const char* left : { "12, ", "12", "1", "", "" }) {
        w.PINPadButtonBack().action.raise();
        EXPECT_EQ(pin(), QString::fromLatin1(left));
    }
    // Every key, in the pad's order, writes its caption.
    for (fw::BevelButton* key : { &w.PINPadButton4(), &w.PINPadButton5(), &w.PINPadButton6(), &w.PINPadButton7(),
                                  &w.PINPadButton8(), &w.PINPadButton9(), &w.PINPadButton0() })
        key->action.raise();
    EXPECT_EQ(pin(), QStringLiteral("4567890"));

    // The random source is scripted with eight values, ending in 65535, the top of a PIN number's
    // range.
    testenv::fakeRandom()->pushBelow({ 1, 2, 3, 4, 5, 6, 7, 65535 });
    w.GeneratePINButton().push();
    EXPECT_EQ(pin(), QStringLiteral("1, 2, 3, 4, 5, 6, 7, 65535"));
    EXPECT_TRUE(transfer::isValidEncryptionPIN(pin()));
    // The pad refuses nothing: a digit after a generated PIN lengthens its
    // last number past the range.
    w.PINPadButton9().action.raise();
    // The appended 9 turns 65535 into 655359.
    EXPECT_FALSE(transfer::isValidEncryptionPIN(pin()));

    w.ClearPINButton().push();
    EXPECT_EQ(pin(), QString());
    w.ClearPINButton().push();
    EXPECT_EQ(pin(), QString());
}

TEST_F(PinPadTest, PrintDetailsPrintsTheFieldsInTheClearOnOnePage)
{
    fillAccount(QStringLiteral("annsmith"), QStringLiteral("secret1"), QStringLiteral("1, 2, 3"));
    testenv::fakeTime().setLocalDate(fw::Date(2026, 12, 17, 9, 5, 0));
    window().enableControls(false); // it prints during a sync too
    window().PrintDetailsButton().push();

    // Asserted, not just expected, because the next line dereferences the page.
    ASSERT_TRUE(printer_->page);
    const synctest::PrintedPage& page = *printer_->page;
    EXPECT_EQ(page.font, QStringLiteral("Arial"));
    EXPECT_EQ(page.size, 14);
    EXPECT_EQ(page.draws, 1);
    EXPECT_EQ(QPoint(page.x, page.y), QPoint(30, 30));
    const fw::Date moment(2026, 12, 17, 9, 5, 0);
    // The expected text comes from the program's own formatter, so this checks which values reach
    // it. The literal password line below checks the wording itself.
    EXPECT_EQ(page.text, onlinesync::onlineSyncPrintout(QStringLiteral("Desktop"), onlinesync::printoutTime(moment),
                                                        onlinesync::printoutDate(moment), QStringLiteral("annsmith"),
                                                        QStringLiteral("secret1"), QStringLiteral("1, 2, 3")));
    EXPECT_TRUE(page.text.contains(QStringLiteral("\rPassword: secret1\r")));

    printer_->cancel = true;
    // The first page is dropped so that it cannot be mistaken for output of the cancelled print;
    // the count of 2 shows that the dialog did open again.
    printer_->page.reset();
    window().PrintDetailsButton().push();
    EXPECT_EQ(printer_->opened, 2);
    EXPECT_FALSE(printer_->page);
}

// The printer's own surface: the page reaches its output when the surface
// is released.
TEST(PrinterSurface, ThePageIsWrittenWhenTheSurfaceIsReleased)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("details.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    {
        // The surface takes over the printer, so the end of this block releases both and completes
        // the file.
        std::unique_ptr<fw::PrintSurface> page = fw::makePrinterSurface(std::move(printer));
        page->setTextFont(QStringLiteral("Arial"));
        page->setTextSize(14);
        page->drawText(QStringLiteral("first\r\rthird"), 30, 30);
        // An empty file may already exist here; only written content would be too early.
        EXPECT_FALSE(QFile::exists(path) && QFileInfo(path).size() > 0);
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The lookahead skips "/Type /Pages", the PDF's page tree node, which would otherwise be
    // counted as a page.
    EXPECT_EQ(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 1)
        << "one page";
}

} // namespace
