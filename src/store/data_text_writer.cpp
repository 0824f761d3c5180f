#include "store/data_text_writer.h"

#include <vector>

#include "crypto/core_block.h"
#include "framework/exceptions.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/data_file.h"
#include "store/indexed_key.h"
#include "store/links.h"
#include "store/recovery_clue.h"
#include "store/text_helpers.h"

namespace store {

namespace {

constexpr QChar kCR = QChar(13);
constexpr QChar kLF = QChar(10);
constexpr QChar kTAB = QChar(9);

bool hasLineBreak(const QString& v)
{
    return v.contains(kCR) || v.contains(kLF);
}

// A value on one line: CR LF, then CR, then LF become `with`.
QString oneLine(const QString& v, QChar with)
{
    if (!hasLineBreak(v))
        return v;
    QString out = v;
    out.replace(QStringLiteral("\r\n"), QString(with));
    out.replace(kCR, with);
    out.replace(kLF, with);
    return out;
}

QString number(double v)
{
    return fw::format(v, u"#");
}

class LineWriter {
public:
    explicit LineWriter(qsizetype reserve = 0) { out_.reserve(reserve); }

    void text(QStringView key, const QString& value) { raw(key, oneLine(value, u' ')); }
    void notes(QStringView key, const QString& value) { raw(key, oneLine(value, kTAB)); }
    void number(QStringView key, double value) { raw(key, store::number(value)); }
    void boolean(QStringView key, bool value) { raw(key, booleanText(value)); }
    void raw(QStringView key, const QString& value)
    {
        out_ += key;
        out_ += u' ';
        out_ += value;
        out_ += kCR;
    }

    // The key of entry n of a list (valid until the next call).
    QStringView indexed(QStringView prefix, long n) { return key_.make(prefix, n); }

    QString& result() { return out_; }

private:
    QString out_;
    detail::IndexedKey key_;
};

bool passes(const TextArray& filter, const QString& category)
{
    if (filter.isEmpty())
        return true;
    for (const QString& name : filter)
        if (fw::text::eq(name, category))
            return true;
    return false;
}

} // namespace

QString buildServiceDataText(const TextArray& categoryFilter, const QString& password)
{
    StoreState& s = state();
    // The master password is compared exactly: a case variant is another
    // password and opens nothing.
    const bool ownPassword = password == s.MasterPassword;
    const bool fullSave = ownPassword && categoryFilter.isEmpty();

    LineWriter head(4096);
    head.raw(u"xVersionx", QStringLiteral("2.0"));
    head.number(u"xMainWindowHorix", s.MainWindowLeft);
    head.number(u"xMainWindowVertx", s.MainWindowTop);
    head.number(u"xAddWindowHorix", s.AddWindowLeft);
    head.number(u"xAddWindowVertx", s.AddWindowTop);
    head.number(u"xMasterWindowHorix", s.MasterWindowLeft);
    head.number(u"xMasterWindowVertx", s.MasterWindowTop);
    head.boolean(u"xMainWindowSmallx", !s.MainWindowExpanded);
    if (ownPassword) {
        head.number(u"xMasterQuestionCountx", double(s.MasterQuestionArray.count()));
        for (long n = 1; n <= s.MasterQuestionArray.count(); ++n)
            head.text(head.indexed(u"xMasterQuestion", n), s.MasterQuestionArray.at(n - 1));
    } else {
        head.raw(u"xMasterQuestionCountx", QStringLiteral("0"));
    }
    QString clue;
    if (ownPassword) {
        clue = crypto::recoveryClue(s.MasterPassword, s.MasterAnswerArray);
        if (fullSave)
            s.StoredRecoveryClue = clue;
    }
    head.raw(u"xBinarySettingsx", clue);

    // Which services pass, and the size of their lines: the block is
    // written into one buffer of the right size (a 10,000-service table
    // makes some megabytes; growing or over-reserving them costs more than
    // this pass).
    std::vector<const ServiceRecordClass*> written;
    written.reserve(size_t(s.Services.count()));
    qsizetype size = 4096;
    for (const ServiceRecordClass& r : s.Services) {
        if (!passes(categoryFilter, r.ServiceCategory))
            continue;
        written.push_back(&r);
        size += 11 * 40 + r.ServiceName.size() + r.ServiceType.size() + r.ServiceUsername.size()
                + r.ServicePassword.size() + r.ServiceNotes.size() + r.ServiceCategory.size()
                + r.ServiceSubCategory.size() + r.ServiceWebAddress.size() + r.ServiceUpdateTime.size()
                + r.ServiceLastUseTime.size();
    }

    LineWriter core(size);
    if (ownPassword) {
        core.text(u"xMasterPasswordx", s.MasterPassword);
        core.text(u"xMasterPasswordLastx", s.MasterPasswordLast);
        for (long n = 1; n <= s.MasterAnswerArray.count(); ++n)
            core.text(core.indexed(u"xMasterAnswer", n), s.MasterAnswerArray.at(n - 1));
    } else {
        core.text(u"xMasterPasswordx", password);
    }
    core.text(u"xOnlineSyncUsernamex", s.OnlineSyncUsername);
    core.text(u"xOnlineSyncPasswordx", s.OnlineSyncPassword);
    core.text(u"xOnlineEncryptSyncPasswordx", s.OnlineEncryptSyncPassword);

    s.ExportedServiceCount = 0;
    core.number(u"xServiceCountx", double(written.size()));
    for (const ServiceRecordClass* r : written) {
        const long n = ++s.ExportedServiceCount;
        core.text(core.indexed(u"xServiceName", n), r->ServiceName);
        core.text(core.indexed(u"xServiceTypeArray", n), r->ServiceType);
        core.text(core.indexed(u"xServiceUsername", n), r->ServiceUsername);
        core.text(core.indexed(u"xServicePassword", n), r->ServicePassword);
        core.notes(core.indexed(u"xServiceNotes", n), r->ServiceNotes);
        core.text(core.indexed(u"xServiceCategoryArray", n), r->ServiceCategory);
        core.text(core.indexed(u"xServiceSubCategory", n), r->ServiceSubCategory);
        core.text(core.indexed(u"xServiceWebAddressArray", n), r->ServiceWebAddress);
        core.text(core.indexed(u"xServiceUpdateTimeArray", n), r->ServiceUpdateTime);
        core.number(core.indexed(u"xServiceUseCount", n), r->ServiceUseCount);
        core.text(core.indexed(u"xServiceLastUseTime", n), r->ServiceLastUseTime);
    }

    const QString cipher = crypto::encryptCoreBlock(core.result().toUtf8(), password);
    if (cipher.isEmpty())
        throw fw::RuntimeException("the core block could not be enciphered");
    if (fullSave)
        s.StoredCoreBlock = cipher;

    LineWriter tail(4096);
    tail.text(u"xSkinNamex", s.SkinName);
    tail.text(u"xLastSelectedCategoryx", s.LastSelectedCategory);
    tail.text(u"xLastSelectedServicex", s.LastSelectedService);
    tail.number(u"xAutoLockTimex", s.AutoLockTime);
    tail.boolean(u"xAutoSyncToDesktopx", s.AutoSyncToDesktop);
    tail.boolean(u"xMaskPasswordsx", s.MaskPasswords);
    tail.text(u"xPasswordGeneratorTypex", s.PasswordGeneratorType);
    tail.number(u"xPasswordSizex", s.PasswordSize);
    tail.text(u"xInstallationIDx", s.InstallationID);
    tail.text(u"xUsernamePasswordTransferTypex", s.UsernamePasswordTransferType);
    tail.number(u"xTimedPasteTimex", s.TimedPasteTime);
    tail.boolean(u"xAutoEnterKeyPressx", s.AutoEnterKeyPress);
    tail.boolean(u"xEnableAutoDistributionx", s.EnableAutoDistribution);
    tail.boolean(u"xGetNewsOnLaunchx", s.GetNewsOnLaunch);
    tail.text(u"xButtonStylex", s.ButtonStyle);
    tail.number(u"xWindowTransparencyx", s.WindowTransparency);
    tail.boolean(u"xOnlineSyncEveryDayx", s.OnlineSyncEveryDay);
    tail.text(u"xOnlineSyncTimex", s.OnlineSyncTime);
    tail.number(u"xLastOnlineSyncTimeStampx", s.LastOnlineSyncTimeStamp);
    tail.text(u"xUserNameAccountx", s.UserNameAccount);

    QString& out = head.result();
    out.reserve(out.size() + cipher.size() + tail.result().size() + 16);
    out += QStringLiteral("xCoreVaultx ");
    out += cipher;
    out += kCR;
    out += tail.result();
    return out;
}

void saveWindowPositions()
{
    StoreState& s = state();
    if (!s.StartupComplete)
        return;
    Links& w = links();
    s.MainWindowLeft = w.mainWindow->left();
    s.MainWindowTop = w.mainWindow->top();
    s.AddWindowLeft = w.serviceEditor->left();
    s.AddWindowTop = w.serviceEditor->top();
    s.MasterWindowLeft = w.unlockWindow->left();
    s.MasterWindowTop = w.unlockWindow->top();
    s.LastSelectedCategory = w.mainWindow->categoryPopupMenu().text();
    s.LastSelectedService = w.mainWindow->serviceMenu().text();
    s.WindowStateChanged = true;
}

void saveDataFile()
{
    const StoreState& s = state();
    const QString text = buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
    crypto::saveEncryptedDataFile(s.PrefsFile, text.toUtf8(), false, crypto::SaveGuard::DataFile);
}

} // namespace store
