#include "store/data_loader.h"

#include <QRect>

#include "framework/platform.h"
#include "framework/system/screen_info.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "store/account_defaults.h"
#include "store/category_helpers.h"
#include "store/links.h"
#include "store/recovery_clue.h"
#include "store/service_records.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"

namespace store {

namespace t = fw::text;

namespace {

// One call of the loader: the working text that sequential reading eats.
class Loader {
public:
    explicit Loader(const QString& workingText)
        : text_(workingText)
        , loadStart_(fw::now())
        , s_(state())
        , w_(links())
    {
    }

    void run();

private:
    QString value(const QString& key) { return getPrefValue(key, text_); }
    QString value(const char16_t* key) { return value(QString::fromUtf16(key)); }
    static QString indexedKey(QStringView name, long n) { return u'x' + name.toString() + QString::number(n) + u'x'; }
    static bool isTrue(const QString& v) { return t::eq(v, u"true"); }
    static bool isFalse(const QString& v) { return t::eq(v, u"false"); }

    void loadVersion2();
    void loadVersion1();
    void readVersion1Record();
    void placeWindow(PlacedWindow& win, const char16_t* leftKey, int32_t leftDefault, int32_t& leftTarget,
                     const char16_t* topKey, int32_t topDefault, int32_t& topTarget);
    void placeUnlockWindow();
    void applyPreferences();

    QRect screen() const
    {
        const auto& info = fw::platform().screenInfo;
        return info ? info->availableGeometry() : QRect();
    }

    QString text_;
    const fw::Date loadStart_;
    StoreState& s_;
    Links& w_;
};

void Loader::run()
{
    s_.PrefKeyMissing = false;
    s_.DataFormatVersion = value(u"xVersionx");
    if (s_.DataFormatVersion.isEmpty()) {
        s_.DataFormatVersion = QStringLiteral("2.0");
        setDefaultPreferences(QStringLiteral("Default"));
        return;
    }
    if (t::eq(s_.DataFormatVersion, u"1.0"))
        loadVersion1();
    else
        loadVersion2();

    placeWindow(*w_.mainWindow, u"xMainWindowHorix", 60, s_.MainWindowLeft, u"xMainWindowVertx", 80, s_.MainWindowTop);
    placeWindow(*w_.serviceEditor, u"xAddWindowHorix", 80, s_.AddWindowLeft, u"xAddWindowVertx", 100, s_.AddWindowTop);
    placeUnlockWindow();
    w_.floater->setLeft(s_.MainWindowLeft);
    w_.floater->setTop(s_.MainWindowTop);

    s_.MainWindowExpanded = true;
    if (isTrue(value(u"xMainWindowSmallx")))
        s_.MainWindowExpanded = false;

    SplashControls& splash = *w_.splash;
    splash.setProgressValue(splash.progressMaximum());

    s_.SkinName = value(u"xSkinNamex");
    s_.LastSelectedCategory = value(u"xLastSelectedCategoryx");
    if (s_.LastSelectedCategory.isEmpty())
        s_.LastSelectedCategory = QString::fromUtf16(kCategoryUnsorted);
    s_.LastSelectedService = value(u"xLastSelectedServicex");

    // A key missing so far means a damaged or foreign file: its settings
    // are not trusted, and the current ones stay.
    if (s_.PrefKeyMissing)
        return;
    applyPreferences();
    s_.PrefKeyMissing = false;
}

void Loader::loadVersion2()
{
    if (w_.splash->isVisible())
        w_.splash->setStatusText(QStringLiteral("Loading preferences..."));
    store::clearRecoveryQuestionArrays();
    s_.Services.clear();
    s_.StoredRecoveryClue = value(u"xBinarySettingsx");
    const long questions = countTheTextCanHold(fw::valInt32(value(u"xMasterQuestionCountx")), text_);
    for (long n = 1; n <= questions; ++n)
        s_.MasterQuestionArray.append(value(indexedKey(u"MasterQuestion", n)));
    s_.StoredCoreBlock = value(u"xCoreVaultx");
}

void Loader::loadVersion1()
{
    s_.StoredCoreBlock.clear();
    s_.ServiceDataChanged = true;
    s_.MasterPassword = value(u"xMasterPasswordx");
    s_.MasterPasswordLast = value(u"xMasterPasswordLastx");
    s_.OnlineSyncUsername = value(u"xOnlineSyncUsernamex");
    w_.onlineSync->setUsernameField(s_.OnlineSyncUsername);
    s_.OnlineSyncPassword = value(u"xOnlineSyncPasswordx");
    w_.onlineSync->setPasswordField(s_.OnlineSyncPassword);
    s_.OnlineEncryptSyncPassword = value(u"xOnlineEncryptSyncPasswordx");
    w_.onlineSync->setEncryptPasswordField(s_.OnlineEncryptSyncPassword);

    store::clearRecoveryQuestionArrays();
    const bool sequential = s_.SequentialPrefReading;
    const long questions = countTheTextCanHold(fw::valInt32(value(u"xMasterQuestionCountx")), text_);
    for (long n = 1; n <= questions; ++n) {
        QString question;
        QString answer;
        if (sequential) {
            question = readTaggedLine(QStringLiteral("xMasterQuestionx"), text_);
            answer = readTaggedLine(QStringLiteral("xMasterAnswerx"), text_);
        } else {
            question = value(indexedKey(u"MasterQuestion", n));
            answer = value(indexedKey(u"MasterAnswer", n));
        }
        s_.MasterQuestionArray.append(question);
        s_.MasterAnswerArray.append(answer);
    }
    w_.recoveryEditor->setQuestionAnswerList(s_.MasterQuestionArray, s_.MasterAnswerArray);

    const long count = countTheTextCanHold(fw::valInt32(value(u"xServiceCountx")), text_);
    SplashControls& splash = *w_.splash;
    if (splash.isVisible())
        splash.setStatusText(QStringLiteral("Loading services..."));
    s_.Services.clear();
    detail::ServiceRecordReader keyed(loadStart_.totalSeconds(), count);
    int32_t nextRedraw = 0;
    for (long i = 1; i <= count; ++i) {
        if (splash.isVisible() && fw::ticks() > nextRedraw) {
            nextRedraw = fw::ticks() + 6;
            splash.setProgressValue(fw::toInt32(double(i) * 100.0 / double(count)));
        }
        if (sequential)
            readVersion1Record();
        else
            keyed.read(i);
    }
}

void Loader::readVersion1Record()
{
    ServiceRecordClass r;
    r.ServiceName = readTaggedLine(QStringLiteral("xServiceNamex"), text_);
    r.ServiceType = readTaggedLine(QStringLiteral("xServiceTypeArrayx"), text_);
    r.ServiceUsername = readTaggedLine(QStringLiteral("xServiceUsernamex"), text_);
    r.ServicePassword = readTaggedLine(QStringLiteral("xServicePasswordx"), text_);
    QString& notes = r.ServiceNotes;
    notes = readTaggedBlock(QStringLiteral("xServiceNotesx"), text_);
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\t"));
    notes.replace(QChar(10), QChar(9));
    notes.replace(QChar(13), QChar(9));
    notes.remove(u'<');
    notes.remove(u'>');
    r.ServiceCategory = QString::fromUtf16(kCategoryUnsorted);
    r.ServiceUpdateTime = fw::format(loadStart_.totalSeconds(), u"#");
    r.ServiceLastUseTime = r.ServiceUpdateTime;
    s_.Services.append(std::move(r));
}

void Loader::placeWindow(PlacedWindow& win, const char16_t* leftKey, int32_t leftDefault, int32_t& leftTarget,
                         const char16_t* topKey, int32_t topDefault, int32_t& topTarget)
{
    const QRect area = screen();
    win.setLeft(fw::valInt32(value(leftKey)));
    if (win.left() <= 20 || win.left() > area.width() - 40)
        win.setLeft(leftDefault);
    leftTarget = win.left();
    win.setTop(fw::valInt32(value(topKey)));
    if (win.top() <= 40 || win.top() > area.height() - 40)
        win.setTop(topDefault);
    topTarget = win.top();
}

void Loader::placeUnlockWindow()
{
    const QRect area = screen();
    s_.MasterWindowLeft = fw::valInt32(value(u"xMasterWindowHorix"));
    if (s_.MasterWindowLeft <= 20 || s_.MasterWindowLeft > area.width() - 40)
        s_.MasterWindowLeft = 80;
    s_.MasterWindowTop = fw::valInt32(value(u"xMasterWindowVertx"));
    if (s_.MasterWindowTop <= 40 || s_.MasterWindowTop > area.height() - 40)
        s_.MasterWindowTop = 100;

    UnlockWindowControls& unlock = *w_.unlockWindow;
    if (unlock.isVisible() && unlock.movedByUser()) {
        s_.MasterWindowLeft = unlock.left();
        s_.MasterWindowTop = unlock.top();
    } else if (unlock.isVisible()) {
        UnlockWindowSlide slide;
        slide.startLeft = unlock.left();
        slide.targetLeft = s_.MasterWindowLeft;
        slide.stepLeft = fw::toInt32(double(slide.targetLeft - slide.startLeft) / 4.0);
        slide.startTop = unlock.top();
        slide.targetTop = s_.MasterWindowTop;
        slide.stepTop = fw::toInt32(double(slide.targetTop - slide.startTop) / 4.0);
        slide.stepCount = 0;
        unlock.startSlide(slide);
    } else {
        unlock.setLeft(s_.MasterWindowLeft);
        unlock.setTop(s_.MasterWindowTop);
    }
}

void Loader::applyPreferences()
{
    PreferencesControls& prefs = *w_.preferences;

    const double autoLock = fw::val(value(u"xAutoLockTimex"));
    s_.AutoLockTime = (autoLock < 20000 || autoLock > 1800000) ? 0 : autoLock;

    s_.AutoSyncToDesktop = isTrue(value(u"xAutoSyncToDesktopx"));
    s_.MaskPasswords = !isFalse(value(u"xMaskPasswordsx"));

    const QString generator = value(u"xPasswordGeneratorTypex");
    if (t::eq(generator, u"Hexadecimal") || t::eq(generator, u"Numeric"))
        s_.PasswordGeneratorType = generator;
    else
        s_.PasswordGeneratorType = QStringLiteral("Alphanumeric");
    prefs.selectGeneratorRadioButton(s_.PasswordGeneratorType);

    s_.PasswordSize = fw::valInt32(value(u"xPasswordSizex"));
    if (s_.PasswordSize <= 0 || s_.PasswordSize > 1000)
        s_.PasswordSize = 12;
    prefs.setPasswordSizeField(fw::format(s_.PasswordSize, u"#"));

    s_.InstallationID = value(u"xInstallationIDx");
    if (s_.InstallationID.isEmpty())
        s_.InstallationID = w_.shell->getInstallationID();

    const QString transfer = value(u"xUsernamePasswordTransferTypex");
    if (t::eq(transfer, u"TimedPaste") || t::eq(transfer, u"DragAndDrop"))
        s_.UsernamePasswordTransferType = transfer;
    else
        s_.UsernamePasswordTransferType = QStringLiteral("CopyToClipboard");
    prefs.selectTransferRadioButton(s_.UsernamePasswordTransferType);

    s_.TimedPasteTime = fw::valInt32(value(u"xTimedPasteTimex"));
    if (s_.TimedPasteTime < 0 || s_.TimedPasteTime > 9)
        s_.TimedPasteTime = 2;
    prefs.setTimedPasteField(fw::format(s_.TimedPasteTime, u"#"));

    s_.AutoEnterKeyPress = isTrue(value(u"xAutoEnterKeyPressx"));
    prefs.setAutoEnterKeyPressCheckBox(s_.AutoEnterKeyPress);

    s_.EnableAutoDistribution = isTrue(value(u"xEnableAutoDistributionx"));
    w_.autoDistribution->setEnableAutoDistributionCheckBox(s_.EnableAutoDistribution);

    s_.GetNewsOnLaunch = !isFalse(value(u"xGetNewsOnLaunchx"));
    w_.quickStart->setGetNewsOnLaunchCheckBox(s_.GetNewsOnLaunch);

    s_.ButtonStyle = value(u"xButtonStylex");
    prefs.selectButtonStyle(s_.ButtonStyle);

    w_.unlockWindow->setRecoveryButtonVisible(!s_.MasterQuestionArray.isEmpty());

    s_.WindowTransparency = fw::valInt32(value(u"xWindowTransparencyx"));
    if (!w_.shell->isMacOSX())
        s_.WindowTransparency = 0;
    else
        prefs.setTransparencySlider(s_.WindowTransparency);

    s_.OnlineSyncEveryDay = isTrue(value(u"xOnlineSyncEveryDayx"));
    w_.onlineSync->setSyncEveryDayCheckBox(s_.OnlineSyncEveryDay);

    s_.OnlineSyncTime = value(u"xOnlineSyncTimex");
    w_.onlineSync->selectSyncTime(s_.OnlineSyncTime);

    s_.UserNameAccount = value(u"xUserNameAccountx");
    if (s_.UserNameAccount.isEmpty())
        s_.UserNameAccount = QStringLiteral("Default");
}

} // namespace

void loadServiceData(const QString& workingText)
{
    Loader(workingText).run();
}

} // namespace store
