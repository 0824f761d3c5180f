// The preferences window on the offscreen platform: the window as created
// and as opened, the Close button's checks and save, the key filters, the
// help line, a window built again after its close box, the store's loader
// setting its controls, skins, button style and transparency, and the user
// login accounts.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/ui/app_state.h"
#include "app/ui/bundle_pictures.h"
#include "floater/ui/floater_window.h"
#include "framework/ui/application.h"
#include "framework/ui/picture.h"
#include "lock/ui/master_password_dialog.h"
#include "prefs/ui/preferences_dialog.h"
#include "prefs/ui/prefs_links.h"
#include "servicelist/list_fixture.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/ui/confirm_delete_dialog.h"
#include "themes/ui/button_style.h"
#include "transfer/transfer_state.h"

namespace {

using prefs::PreferencesDialog;
using prefs::preferencesDialogInstance;

const QString kAutoLockMessage = QStringLiteral(
    "The minimum auto-lock time is 20 seconds, and the maximum is 1800 seconds (30 minutes). Enter '0' to disable "
    "the auto-lock.");

// A test name made of a case's label.
std::string caseName(const char* label)
{
    return QString::fromLatin1(label).replace(QRegularExpression("[^A-Za-z0-9]+"), "_").toStdString();
}

void pressReturn(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(w, &press);
}

QByteArray pngBytes(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const fw::FolderItem& file, const QByteArray& bytes)
{
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class PrefsTest : public listtest::ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        app::resetState();
        themes::resetState();
        transfer::resetState();
        store::links().preferences = prefs::windowForStore();
        app::ShellState& shell = app::state();
        shell.HelpTextColor = QColor(0, 0, 0);
        shell.HelpTextAlertColor = QColor(170, 0, 0);

        store::StoreState& s = store::state();
        s.PrefsFile = data().child(QStringLiteral("Prefs.txt"));
        s.MasterPassword = QStringLiteral("pw");
        s.ServiceDataChanged = true;
        s.AutoLockTime = 300000;
        s.PasswordSize = 12;
        s.TimedPasteTime = 3;
        s.PasswordGeneratorType = QStringLiteral("Alphanumeric");
        s.ButtonStyle = QStringLiteral("WinXP");
        s.SkinName = QStringLiteral("White Marble");
        window().PrefFolderFolderItem = data();
    }
    void TearDown() override
    {
        ListTest::TearDown();
        fw::Application::resetQuittingForTesting();
        app::resetState();
        themes::resetState();
        transfer::resetState();
    }

    fw::FolderItem data() const { return fw::FolderItem(dir_.path()); }
    PreferencesDialog& prefs() { return preferencesDialogInstance(); }

    // The window as the start-up leaves it: filled from the settings, the
    // unoffered controls hidden.
    PreferencesDialog& startedPrefs()
    {
        PreferencesDialog& w = prefs();
        w.setOtherPrefControls();
        w.refillFromSettings();
        w.hideUnofferedControls();
        return w;
    }

    // Types the three number fields and presses Close inside the modal
    // showing of the window.
    void closeWith(const QString& autoLock, const QString& size, const QString& delay = QStringLiteral("3"))
    {
        testenv::fakeModalHook().on<PreferencesDialog>([&](PreferencesDialog& w) {
            w.AutoLockTimeField().setText(autoLock);
            w.PasswordSizeField().setText(size);
            w.TimedPasteField().setText(delay);
            w.PrefCloseButton().push();
            if (w.isVisible()) {
                stayedOpen_ = true;
                w.hide();
            }
        });
        stayedOpen_ = false;
        window().EditPreferences_Action();
    }

    QString savedText() const { return QString::fromUtf8(store::readDataFile(store::state().PrefsFile)); }

    bool stayedOpen_ = false;
    QTemporaryDir dir_;
};

// --- The window as created and opened ---

TEST_F(PrefsTest, TheAccessorBuildsTheWindowHiddenWithItsDesignedControls)
{
    // Built during the start-up, the window fills nothing itself.
    store::state().StartupComplete = false;
    PreferencesDialog& w = prefs();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.title(), "Preferences");
    EXPECT_EQ(QSize(w.width(), w.height()), QSize(541, 407));
    EXPECT_EQ(w.defaultButton(), &w.PrefCloseButton());
    EXPECT_EQ(listtest::rowsOf(w.SkinMenu()), (QStringList { "Brushed Platinum", "White Marble" }));
    EXPECT_EQ(listtest::rowsOf(w.ButtonStyleMenu()), (QStringList { "Aqua", "Sketch", "WinXP" }));
    EXPECT_EQ(w.AutoLockTimeField().text(), "1200");
    EXPECT_EQ(w.TransparencyTitleText().text(), "Transparency: 0%");
    EXPECT_EQ(w.TransparencySlider().maximum(), 6);
    // Window coordinates, also for the controls inside the group boxes.
    EXPECT_EQ(w.TimedPasteField().mapTo(w.content(), QPoint(0, 0)), QPoint(430, 190));
    EXPECT_EQ(w.UserAccountPopupMenu().mapTo(w.content(), QPoint(0, 0)), QPoint(38, 263));
    EXPECT_EQ(w.PasswordSizeField().limitText(), 3);
    EXPECT_EQ(w.UserAccountField().limitText(), 20);
    // The radio buttons are two independent choices.
    w.HexadecimalRadioButton().setValue(true);
    w.DragAndDropRadioButton().setValue(true);
    EXPECT_TRUE(w.HexadecimalRadioButton().value());
    EXPECT_EQ(store::state().PasswordGeneratorType, "Hexadecimal");
    EXPECT_EQ(store::state().UsernamePasswordTransferType, "DragAndDrop");
}

TEST_F(PrefsTest, ThePreferencesCommandOpensItNextToTheMainWindowAndReturnPressesClose)
{
    window().setLeft(200);
    window().setTop(150);
    int left = 0, top = 0;
    bool suspended = false, modal = false;
    testenv::fakeModalHook().on<PreferencesDialog>([&](PreferencesDialog& w) {
        left = w.left();
        top = w.top();
        suspended = app::state().AutoLockSuspended;
        modal = transfer::state().isModalDialogOpen;
        w.AutoLockTimeField().setText("60");
        pressReturn(&w.AutoLockTimeField());
    });
    window().EditPreferences_Action();
    EXPECT_EQ(left, 220);
    EXPECT_EQ(top, 170);
    EXPECT_TRUE(suspended);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(prefs().isVisible());
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_EQ(store::state().AutoLockTime, 60000);
}

// --- Close: checks, what is stored, the save ---

struct CloseCase {
    const char* label;
    const char* autoLock;
    const char* size;
    const char* message; // nullptr: accepted
    double autoLockMs;   // when accepted
};

// clang-format off
const CloseCase kCloseCases[] = {
    { "zero switches the idle lock off", "0", "16", nullptr, 0 },
    { "empty reads as zero", "", "16", nullptr, 0 },
    { "twenty seconds", "20", "16", nullptr, 20000 },
    { "thirty minutes", "1800", "1000", nullptr, 1800000 },
    { "letters read as zero", "abc", "1", nullptr, 0 },
    { "nineteen seconds", "19", "16", "auto-lock", 0 },
    { "one second over", "1801", "16", "auto-lock", 0 },
    { "nine thousand", "9999", "16", "auto-lock", 0 },
    { "size zero", "60", "0", "size", 0 },
    { "size empty", "60", "", "size", 0 },
    { "size over a thousand", "60", "1001", "size", 0 },
};
// clang-format on

class CloseChecks : public PrefsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseChecks, StoreAndSaveOnlyAcceptedValues)
{
    const CloseCase& c = GetParam();
    closeWith(QString::fromLatin1(c.autoLock), QString::fromLatin1(c.size), QStringLiteral("7"));
    const store::StoreState& s = store::state();
    const QStringList messages = testenv::fakeMessageBox().texts();
    if (c.message) {
        ASSERT_EQ(messages.size(), 1);
        if (QLatin1String(c.message) == QLatin1String("auto-lock"))
            EXPECT_EQ(messages[0], kAutoLockMessage);
        else
            EXPECT_TRUE(messages[0].contains("1 to 1000")) << messages[0].toStdString();
        EXPECT_TRUE(stayedOpen_);
        // Nothing is taken over and nothing saved.
        EXPECT_EQ(s.AutoLockTime, 300000);
        EXPECT_EQ(s.PasswordSize, 12);
        EXPECT_EQ(s.TimedPasteTime, 3);
        EXPECT_FALSE(s.PrefsFile.exists());
        EXPECT_TRUE(transfer::state().isModalDialogOpen);
    } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_FALSE(stayedOpen_);
        EXPECT_EQ(s.AutoLockTime, c.autoLockMs);
        EXPECT_EQ(s.PasswordSize, QString::fromLatin1(c.size).toInt());
        EXPECT_EQ(s.TimedPasteTime, 7);
        const QString saved = savedText();
        EXPECT_TRUE(saved.contains(QStringLiteral("xAutoLockTimex ") + QString::number(c.autoLockMs, 'f', 0) + "\r"))
            << saved.left(400).toStdString();
        EXPECT_TRUE(saved.contains(QStringLiteral("xTimedPasteTimex 7\r")));
        EXPECT_FALSE(transfer::state().isModalDialogOpen);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, CloseChecks, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return caseName(info.param.label); });

TEST_F(PrefsTest, CloseTakesTheButtonStyleAndEmptiesTheAccountField)
{
    testenv::fakeModalHook().on<PreferencesDialog>([](PreferencesDialog& w) {
        w.UserAccountField().setText("Bob");
        // The user's pick applies the style at once; Close stores the menu's text.
        w.ButtonStyleMenu().setListIndex(1);
        w.PasswordSizeField().setText("20");
        w.PrefCloseButton().push();
    });
    window().EditPreferences_Action();
    EXPECT_EQ(store::state().ButtonStyle, "Sketch");
    EXPECT_EQ(window().LockButton().downPicture()->pixel(0, 0), app::uplockbigsketchPicture()->pixel(0, 0));
    EXPECT_EQ(prefs().UserAccountField().text(), "");
    EXPECT_TRUE(savedText().contains("xButtonStylex Sketch\r"));
}

TEST_F(PrefsTest, TheCloseBoxStoresNoNumberWhileBoxesAndButtonsAlreadyActed)
{
    testenv::fakeModalHook().on<PreferencesDialog>([](PreferencesDialog& w) {
        w.AutoLockTimeField().setText("20");
        w.PasswordSizeField().setText("99");
        w.TimedPasteField().setText("9");
        w.NumericRadioButton().setValue(true);
        w.CopyToClipboardRadioButton().setValue(true);
        w.AutoEnterKeyPressCheckBox().setValue(true);
        w.AutoEnterKeyPressCheckBox().setValue(false);
        w.close();
    });
    window().EditPreferences_Action();
    const store::StoreState& s = store::state();
    EXPECT_EQ(s.AutoLockTime, 300000);
    EXPECT_EQ(s.PasswordSize, 12);
    EXPECT_EQ(s.TimedPasteTime, 3);
    EXPECT_EQ(s.PasswordGeneratorType, "Numeric");
    EXPECT_EQ(s.UsernamePasswordTransferType, "CopyToClipboard");
    EXPECT_FALSE(s.AutoEnterKeyPress);
    EXPECT_FALSE(transfer::state().isModalDialogOpen);
    EXPECT_FALSE(s.PrefsFile.exists());
}

TEST_F(PrefsTest, TheRadioButtonsStoreTheirWordsAndTheMaskBoxActsOnTheMainWindowAtOnce)
{
    listtest::setServices({ { .ServiceName = "Mail", .ServicePassword = "abc" } });
    showCategory("All");
    const QString masked = QString(3, QChar(0x2022));
    ASSERT_EQ(window().PasswordText().text(), masked);

    PreferencesDialog& w = startedPrefs();
    ASSERT_TRUE(w.MaskPasswordsCheckBox().value());
    w.MaskPasswordsCheckBox().setValue(false);
    EXPECT_FALSE(store::state().MaskPasswords);
    EXPECT_EQ(window().PasswordText().text(), "abc");
    w.MaskPasswordsCheckBox().setValue(true);
    EXPECT_EQ(window().PasswordText().text(), masked);

    // clang-format off
    const std::pair<fw::RadioButton*, const char*> words[] = {
        { &w.HexadecimalRadioButton(), "Hexadecimal" },       { &w.NumericRadioButton(), "Numeric" },
        { &w.AlphanumericRadioButton(), "AlphaNumeric" },     { &w.DragAndDropRadioButton(), "DragAndDrop" },
        { &w.TimedPasteRadioButton(), "TimedPaste" },         { &w.CopyToClipboardRadioButton(), "CopyToClipboard" },
    };
    // clang-format on
    for (const auto& [button, word] : words) {
        button->setValue(true);
        const store::StoreState& s = store::state();
        EXPECT_TRUE(s.PasswordGeneratorType == word || s.UsernamePasswordTransferType == word) << word;
    }
}

// --- Key filters ---

struct KeyCase {
    const char* key;
    bool autoLock, size, delay, account; // accepted by each field
};

// clang-format off
const KeyCase kKeyCases[] = {
    { "7", true, true, true, true },
    { "a", false, false, false, true },
    { "Q", false, false, false, true },
    { " ", false, false, false, true },
    { ".", false, false, false, false },
    { "-", false, false, false, false },
    { "_", false, false, false, false },
    { "/", false, false, false, false },
    { "\x08", true, false, false, true }, // Backspace
    { "\x7f", true, false, false, true }, // Delete
    { "\x1c", true, false, false, true }, // left
    { "\x1d", true, false, false, true }, // right
    { "\x1e", false, false, false, false }, // up
    // Keys that type nothing go on: Tab to the next field, Return and
    // Enter to the Close button.
    { "\t", true, true, true, true },
    { "\r", true, true, true, true },
    { "\x03", true, true, true, true },
};
// clang-format on

TEST_F(PrefsTest, KeyFiltersLetThroughOnlyTheirCharacters)
{
    PreferencesDialog& w = prefs();
    for (const KeyCase& c : kKeyCases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(int(key[0].unicode()));
        // The filters return true to refuse a key.
        EXPECT_EQ(!w.AutoLockTimeField_KeyDown(w.AutoLockTimeField(), key), c.autoLock);
        EXPECT_EQ(!w.PasswordSizeField_KeyDown(w.PasswordSizeField(), key), c.size);
        EXPECT_EQ(!w.TimedPasteField_KeyDown(w.TimedPasteField(), key), c.delay);
        EXPECT_EQ(!w.UserAccountField_KeyDown(w.UserAccountField(), key), c.account);
    }
    // Through the field: a refused key never reaches the text.
    w.PasswordSizeField().setText("12");
    uitest::sendKey(&w.PasswordSizeField(), Qt::Key_Minus, "-");
    uitest::sendKey(&w.PasswordSizeField(), Qt::Key_Backspace);
    EXPECT_EQ(w.PasswordSizeField().text(), "12");
}

// --- Help line ---

TEST_F(PrefsTest, TheHelpLineExplainsTheControlUnderThePointerInItsColour)
{
    PreferencesDialog& w = prefs();
    uitest::hover(&w.AutoLockTimeField());
    EXPECT_EQ(w.HelpText().text(), PreferencesDialog::helpSentence("AutoLockTimeField"));
    EXPECT_TRUE(w.HelpText().text().startsWith("The time from the last activity"));
    EXPECT_EQ(w.HelpText().textColor(), QColor(0, 0, 0));
    uitest::unhover(&w.AutoLockTimeField());
    EXPECT_EQ(w.HelpText().text(), "");

    w.UserAccountGroupBox().setEnabled(false);
    uitest::hover(&w.DeleteUserAccountButton());
    EXPECT_EQ(w.HelpText().text(), "Delete the user selected in the popup menu (enabled for 'Default' user only).");
    EXPECT_EQ(w.HelpText().textColor(), QColor(170, 0, 0));

    // Every control with help has its sentence; labels have none.
    for (const char* name : { "UserAccountPopupMenu", "SkinMenu", "PrefCloseButton", "TimedPasteField",
                              "ButtonStyleMenu", "TransparencySlider", "GetNewsOnLaunchCheckBox" })
        EXPECT_FALSE(PreferencesDialog::helpSentence(name).isEmpty()) << name;
    EXPECT_TRUE(PreferencesDialog::helpSentence("StaticText2").isEmpty());
}

// --- A window built again after the close box ---

TEST_F(PrefsTest, AWindowBuiltAfterTheCloseBoxShowsTheSettingsAndStoresThemBack)
{
    store::StoreState& s = store::state();
    s.StartupComplete = true;
    s.PasswordSize = 24;
    s.TimedPasteTime = 5;
    s.PasswordGeneratorType = QStringLiteral("Numeric");
    s.UsernamePasswordTransferType = QStringLiteral("DragAndDrop");
    s.AutoEnterKeyPress = true;
    s.ButtonStyle = QStringLiteral("Sketch");
    startedPrefs().close();

    PreferencesDialog& again = prefs();
    EXPECT_EQ(again.PasswordSizeField().text(), "24");
    EXPECT_EQ(again.TimedPasteField().text(), "5");
    EXPECT_EQ(again.AutoLockTimeField().text(), "300");
    EXPECT_TRUE(again.NumericRadioButton().value());
    EXPECT_TRUE(again.DragAndDropRadioButton().value());
    EXPECT_TRUE(again.AutoEnterKeyPressCheckBox().value());
    EXPECT_EQ(again.ButtonStyleMenu().text(), "Sketch");
    EXPECT_EQ(again.SkinMenu().listIndex(), 1);
    EXPECT_TRUE(again.UserAccountGroupBox().isHidden());
    EXPECT_TRUE(again.AutoSyncCheckBox().isHidden());
    EXPECT_TRUE(again.GetNewsOnLaunchCheckBox().isHidden());
    EXPECT_TRUE(again.TransparencySlider().isHidden());
    // Filling it changed no setting.
    EXPECT_EQ(s.PasswordGeneratorType, "Numeric");
    EXPECT_FALSE(themes::state().isButtonStyleChangeSuppressed);

    testenv::fakeModalHook().on<PreferencesDialog>([](PreferencesDialog& w) { w.PrefCloseButton().push(); });
    window().EditPreferences_Action();
    EXPECT_EQ(s.PasswordSize, 24);
    EXPECT_EQ(s.TimedPasteTime, 5);
    EXPECT_EQ(s.ButtonStyle, "Sketch");
    EXPECT_EQ(s.AutoLockTime, 300000);
}

TEST_F(PrefsTest, AWindowAskedForDuringTheQuitBuildsNoOtherWindow)
{
    store::state().StartupComplete = true;
    startedPrefs();
    floater::floaterWindowInstance();
    fw::Application::quit();
    ASSERT_EQ(fw::findWindow<mainwindow::MainWindow>(), nullptr);

    preferencesDialogInstance().ButtonStyleMenu().text();
    EXPECT_EQ(fw::findWindow<mainwindow::MainWindow>(), nullptr);
    EXPECT_EQ(fw::findWindow<floater::FloaterWindow>(), nullptr);
}

// --- The loader puts the settings into the controls ---

TEST_F(PrefsTest, TheLoaderSetsTheControlsAndKeepsItsOwnWords)
{
    // A whole data text as the writer makes it, with these settings in it.
    // clang-format off
    const QHash<QString, QString> stored = {
        { "xSkinNamex", "Brushed Platinum" }, { "xAutoLockTimex", "20000" },
        { "xMaskPasswordsx", "false" },       { "xPasswordGeneratorTypex", "Hex" },
        { "xPasswordSizex", "1000" },         { "xUsernamePasswordTransferTypex", "" },
        { "xTimedPasteTimex", "0" },          { "xAutoEnterKeyPressx", "yes" },
        { "xButtonStylex", "aqua" },          { "xWindowTransparencyx", "3" },
    };
    // clang-format on
    QStringList lines = store::buildServiceDataText(store::TextArray(), store::state().MasterPassword).split(u'\r');
    int replaced = 0;
    for (QString& line : lines) {
        const QString key = line.section(u' ', 0, 0);
        if (stored.contains(key)) {
            line = key + u' ' + stored.value(key);
            ++replaced;
        }
    }
    ASSERT_EQ(replaced, stored.size());
    const QString text = lines.join(u'\r');
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    PreferencesDialog& w = prefs();
    w.buildSkinsMenu();
    w.setOtherPrefControls();
    const store::StoreState& s = store::state();
    EXPECT_EQ(s.PasswordGeneratorType, "Alphanumeric");
    EXPECT_TRUE(w.AlphanumericRadioButton().value());
    EXPECT_EQ(w.PasswordSizeField().text(), "1000");
    EXPECT_EQ(s.UsernamePasswordTransferType, "CopyToClipboard");
    EXPECT_TRUE(w.CopyToClipboardRadioButton().value());
    EXPECT_EQ(w.TimedPasteField().text(), "0");
    EXPECT_FALSE(w.AutoEnterKeyPressCheckBox().value());
    EXPECT_EQ(w.ButtonStyleMenu().text(), "Aqua");
    EXPECT_EQ(s.ButtonStyle, "Aqua");
    EXPECT_EQ(w.AutoLockTimeField().text(), "20");
    EXPECT_FALSE(w.MaskPasswordsCheckBox().value());
    // Off macOS the transparency is 0 and the slider is left alone.
    EXPECT_EQ(s.WindowTransparency, 0);
    EXPECT_EQ(w.TransparencySlider().value(), 0);
    EXPECT_EQ(w.SkinMenu().listIndex(), 0);
    EXPECT_EQ(window().backdrop(), app::brushedPlatinumPicture());
}

// --- Skins ---

TEST_F(PrefsTest, TheSkinListTakesSmallPctFilesWithShortNames)
{
    const fw::FolderItem skins = data().child("Skins");
    ASSERT_TRUE(skins.createAsFolder());
    const QByteArray png = pngBytes(Qt::red);
    writeFile(skins.child("Small.pct"), png);
    writeFile(skins.child("Large.pct"), png + QByteArray(800000 - png.size(), '\0'));
    writeFile(skins.child("Capital.PCT"), png);
    writeFile(skins.child(".pct"), png);
    writeFile(skins.child("notes.txt"), png);
    writeFile(skins.child(QString(45, 'n') + ".pct"), png); // 49 characters
    writeFile(skins.child(QString(46, 'x') + ".pct"), png); // 50 characters
    ASSERT_TRUE(skins.child("Button_Sets").createAsFolder());
    ASSERT_EQ(skins.child("Large.pct").length(), 800000);
    app::state().SkinsFolder = skins;

    store::state().SkinName = QStringLiteral("small");
    PreferencesDialog& w = prefs();
    w.buildSkinsMenu();
    EXPECT_EQ(listtest::rowsOf(w.SkinMenu()),
              (QStringList { "Brushed Platinum", "White Marble", "Capital", QString(45, 'n'), "Small" }));
    // The stored custom skin, found ignoring case, is the backdrop of both windows.
    EXPECT_EQ(w.SkinMenu().text(), "Small");
    ASSERT_TRUE(window().backdrop());
    EXPECT_EQ(window().backdrop()->pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(floater::floaterWindowInstance().backdrop(), window().backdrop());
    EXPECT_EQ(store::state().SkinName, "Small");

    // Built a second time: each skin once.
    w.buildSkinsMenu();
    EXPECT_EQ(w.SkinMenu().listCount(), 5);

    // A custom row whose file went away: no backdrop, the name stays.
    ASSERT_TRUE(skins.child("Capital.PCT").remove());
    w.SkinMenu().setListIndex(2);
    EXPECT_FALSE(window().backdrop());
    EXPECT_FALSE(floater::floaterWindowInstance().backdrop());
    EXPECT_EQ(store::state().SkinName, "Small");
}

TEST_F(PrefsTest, BuiltInSkinsAndTheFallBackOfAMissingOne)
{
    PreferencesDialog& w = prefs();
    store::state().SkinName = QStringLiteral("White Marble");
    w.buildSkinsMenu();
    EXPECT_EQ(w.SkinMenu().listIndex(), 1);
    EXPECT_EQ(window().backdrop(), app::whiteMarblePicture());
    EXPECT_EQ(floater::floaterWindowInstance().backdrop(), app::whiteMarbleFW3Picture());

    store::state().SkinName = QStringLiteral("Gone");
    w.buildSkinsMenu();
    EXPECT_EQ(w.SkinMenu().listIndex(), 0);
    EXPECT_EQ(store::state().SkinName, "Brushed Platinum");
    EXPECT_EQ(window().backdrop(), app::brushedPlatinumPicture());
    EXPECT_EQ(floater::floaterWindowInstance().backdrop(), app::brushedPlatinumPicture());

    // Row 0 chosen again, as the defaults of a new account do: applied again.
    window().setBackdrop(nullptr);
    store::links().preferences->selectSkinRow(0);
    EXPECT_EQ(window().backdrop(), app::brushedPlatinumPicture());
}

// --- Button style and transparency ---

TEST_F(PrefsTest, AStyleSelectedByTheStyleRoutineIsNotAppliedTwice)
{
    PreferencesDialog& w = prefs();
    w.ButtonStyleMenu().setListIndex(0);
    store::state().ButtonStyle = QStringLiteral("Missing Set");
    themes::applyButtonStyle();
    EXPECT_EQ(w.ButtonStyleMenu().text(), "WinXP");
    EXPECT_EQ(store::state().ButtonStyle, "WinXP");
    EXPECT_FALSE(themes::state().isButtonStyleChangeSuppressed);
    w.ButtonStyleMenu().setListIndex(1);
    EXPECT_EQ(store::state().ButtonStyle, "Sketch");
}

TEST_F(PrefsTest, TheSliderSetsTheTransparencyAndItsLabel)
{
    PreferencesDialog& w = prefs();
    const std::tuple<int, const char*, double> steps[] = { { 3, "Transparency: 30%", 0.7 },
                                                           { 6, "Transparency: 60%", 0.4 },
                                                           { 0, "Transparency: 0%", 1.0 } };
    for (const auto& [step, label, opacity] : steps) {
        w.TransparencySlider().setValue(step);
        EXPECT_EQ(store::state().WindowTransparency, step);
        EXPECT_EQ(w.TransparencyTitleText().text(), label);
        EXPECT_NEAR(floater::floaterWindowInstance().windowOpacity(), opacity, 0.01);
        EXPECT_NEAR(lock::masterPasswordDialogInstance().windowOpacity(), opacity, 0.01);
    }
}

// --- User login accounts ---

struct AddCase {
    const char* label;
    QString name;
    const char* message; // a part of it; nullptr: added
};

// clang-format off
const AddCase kAddCases[] = {
    { "default in small letters", "default", "cannot overwrite the 'Default'" },
    { "none in capitals", "NONE", "cannot overwrite the 'Default'" },
    { "empty", "", "Please enter a name" },
    { "blanks only", "   ", "Please enter a name" },
    { "a pasted path", "../evil", "only letters, digits and blanks" },
    { "a pasted slash", "a/b", "only letters, digits and blanks" },
    { "an existing account in another case", "BOB", "already exists" },
    { "letters, digits and a blank", "Amy 2", nullptr },
};
// clang-format on

class AddAccount : public PrefsTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddAccount, ChecksTheNameAndCreatesAnEmptyDataFile)
{
    const AddCase& c = GetParam();
    writeFile(data().child("Prefs-bob.txt"), "");
    const QStringList before = QDir(data().path()).entryList(QDir::Files);
    PreferencesDialog& w = prefs();
    fw::PopupMenu& unlockAccounts = lock::masterPasswordDialogInstance().UserAccountPopupMenu();
    const int unlockRows = unlockAccounts.listCount();
    w.UserAccountField().setText(c.name);
    w.AddUserAccountButton_Action(w.AddUserAccountButton());
    const QStringList messages = testenv::fakeMessageBox().texts();
    if (c.message) {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.message))) << messages[0].toStdString();
        EXPECT_EQ(QDir(data().path()).entryList(QDir::Files), before);
        EXPECT_EQ(w.UserAccountPopupMenu().listCount(), 0);
        EXPECT_EQ(unlockAccounts.listCount(), unlockRows);
        EXPECT_EQ(w.UserAccountField().text(), c.name);
        EXPECT_FALSE(QFile::exists(dir_.path() + "/evil.txt"));
    } else {
        EXPECT_TRUE(messages.isEmpty());
        const fw::FolderItem file = data().child("Prefs-" + c.name + ".txt");
        EXPECT_TRUE(file.exists());
        EXPECT_EQ(file.length(), 0);
        EXPECT_EQ(w.UserAccountPopupMenu().text(), c.name);
        EXPECT_EQ(unlockAccounts.list(unlockAccounts.listCount() - 1), c.name);
        EXPECT_EQ(w.UserAccountField().text(), "");
        EXPECT_EQ(w.HelpText().text(), "Select the user whose account you wish to delete.");
    }
}

INSTANTIATE_TEST_SUITE_P(Names, AddAccount, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return caseName(info.param.label); });

TEST_F(PrefsTest, DeletingAnAccountAsksAndRemovesOnlyItsDataFileAndRows)
{
    PreferencesDialog& w = prefs();
    w.DeleteUserAccountButton_Action(w.DeleteUserAccountButton());
    EXPECT_EQ(testenv::fakeMessageBox().texts(), QStringList { "No user login account is selectable for deletion." });

    writeFile(data().child("Prefs-v1.0 Backup 0930 1Mar2020.txt"), "old");
    for (const char* name : { "Amy", "Bob", "Cy" }) {
        w.UserAccountField().setText(name);
        w.AddUserAccountButton_Action(w.AddUserAccountButton());
    }
    fw::PopupMenu& unlockAccounts = lock::masterPasswordDialogInstance().UserAccountPopupMenu();
    w.UserAccountPopupMenu().setListIndex(1);

    // "No": nothing goes.
    testenv::fakeModalHook().on<store::ConfirmDeleteDialog>([](store::ConfirmDeleteDialog& d) { d.NoButton_Action(); });
    w.DeleteUserAccountButton_Action(w.DeleteUserAccountButton());
    EXPECT_TRUE(data().child("Prefs-Bob.txt").exists());
    EXPECT_EQ(w.UserAccountPopupMenu().listCount(), 3);

    const int beeps = testenv::fakeMessageBox().beeps;
    testenv::fakeModalHook().on<store::ConfirmDeleteDialog>(
        [](store::ConfirmDeleteDialog& d) { d.YesButton_Action(); });
    w.DeleteUserAccountButton_Action(w.DeleteUserAccountButton());
    EXPECT_EQ(testenv::fakeMessageBox().beeps, beeps + 1);
    EXPECT_FALSE(data().child("Prefs-Bob.txt").exists());
    EXPECT_TRUE(data().child("Prefs-Amy.txt").exists());
    EXPECT_TRUE(data().child("Prefs-v1.0 Backup 0930 1Mar2020.txt").exists());
    EXPECT_EQ(listtest::rowsOf(w.UserAccountPopupMenu()), (QStringList { "Amy", "Cy" }));
    EXPECT_EQ(w.UserAccountPopupMenu().text(), "Cy");
    EXPECT_FALSE(listtest::rowsOf(unlockAccounts).contains("Bob"));
    EXPECT_TRUE(listtest::rowsOf(unlockAccounts).contains("Amy"));
    EXPECT_FALSE(store::state().UserDeletionConfirmed);
}

TEST(AccountNames, AccountFilesAreToldFromOtherFilesOfTheDataFolder)
{
    EXPECT_EQ(prefs::accountNameOfFile("Prefs-Amy.txt"), "Amy");
    EXPECT_EQ(prefs::accountNameOfFile("prefs-amy.TXT"), "amy");
    EXPECT_EQ(prefs::accountNameOfFile("Prefs-v1.0 Backup 0930 1Mar2020.txt"), "");
    EXPECT_EQ(prefs::accountNameOfFile("Prefs.txt"), "");
    EXPECT_EQ(prefs::accountNameOfFile("Prefs-Amy.qne"), "");
    EXPECT_EQ(prefs::accountNameOfFile("QNServer.txt"), "");
}

} // namespace
