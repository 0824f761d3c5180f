#include "store/data_text_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "crypto/core_block.h"
#include "crypto/framed_cipher.h"
#include "framework/exceptions.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "store/data_file.h"
#include "store/data_size.h"
#include "store/error_reporter.h"
#include "store/indexed_key.h"
#include "store/links.h"
#include "store/recovery_clue.h"
#include "store/service_table.h"
#include "store/text_helpers.h"

namespace store {

namespace {

constexpr QChar kCR = QChar(13);
constexpr QChar kLF = QChar(10);
constexpr QChar kTAB = QChar(9);

bool hasLineBreak(const QString& v)
{
    // Most values are short: one look at each character costs less than
    // two searches; a long one (notes) is searched.
    if (v.size() <= 32) {
        for (const QChar c : v)
            if (c == kCR || c == kLF)
                return true;
        return false;
    }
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

// The UTF-8 bytes of a text as toUtf8() makes them: a lone surrogate becomes
// one "?".
qsizetype utf8Size(QStringView v)
{
    qsizetype n = v.size();
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t c = v[i].unicode();
        if (c < 0x80)
            continue;
        if (c < 0x800) {
            n += 1;
        } else if (QChar::isHighSurrogate(c) && i + 1 < v.size() && QChar::isLowSurrogate(v[i + 1].unicode())) {
            n += 2; // four bytes for the two units
            ++i;
        } else if (!QChar::isSurrogate(c)) {
            n += 2;
        }
    }
    return n;
}

// utf8Size(oneLine(v, with)) for a one-byte `with`, without the copy: a CR
// LF pair becomes one byte, a lone CR or LF stays one.
qsizetype oneLineUtf8Size(QStringView v)
{
    qsizetype pairs = 0;
    const QChar* d = v.data();
    for (qsizetype i = 0; i + 1 < v.size(); ++i)
        if (d[i] == kCR && d[i + 1] == kLF) {
            ++pairs;
            ++i;
        }
    return utf8Size(v) - pairs;
}

// The same lines as LineWriter, only counted: the bytes they take in UTF-8.
class LineCounter {
public:
    void text(QStringView key, const QString& value) { raw(key, oneLine(value, u' ')); }
    void notes(QStringView key, const QString& value) { raw(key, oneLine(value, kTAB)); }
    void number(QStringView key, double value) { raw(key, store::number(value)); }
    void raw(QStringView key, const QString& value) { bytes_ += utf8Size(key) + utf8Size(value) + 2; }
    QStringView indexed(QStringView prefix, long n) { return key_.make(prefix, n); }

    qsizetype bytes() const { return bytes_; }

private:
    qsizetype bytes_ = 0;
    detail::IndexedKey key_;
};

// At least as many bytes as LineCounter counts for a record's values, from
// the texts' lengths alone: a UTF-16 unit takes at most three bytes in UTF-8
// (a pair of units four) and a line break is written as one character or
// drops a unit. Keys are left to serviceRecordSizeBound, which counts them
// once. A few additions a line, against a pass over every text.
class ValueBound {
public:
    void text(QStringView, const QString& value)
    {
        bytes_ += 3 * value.size();
        ++lines_;
    }
    void notes(QStringView key, const QString& value) { text(key, value); }
    void raw(QStringView key, const QString& value) { text(key, value); }
    void number(QStringView, double value)
    {
        // "#" writes an integral value's digits and sign; others are counted.
        const bool small = std::isfinite(value) && std::abs(value) < 1e15 && value == std::trunc(value);
        bytes_ += small ? 17 : utf8Size(store::number(value));
        ++lines_;
    }
    QStringView indexed(QStringView, long) { return {}; }

    qsizetype bytes() const { return bytes_; }
    int lines() const { return lines_; }

private:
    qsizetype bytes_ = 0;
    int lines_ = 0;
};

// The core text's lines before the records: the master data (under another
// password only that password) and the online-sync login, then the count.
template <class Lines>
void coreHeadLines(Lines& core, const StoreState& s, bool ownPassword, const QString& password, long count)
{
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
    core.number(u"xServiceCountx", double(count));
}

// A live service's use count and last-use time change with every use, with
// no edit: the room kept for them is what they take at their widest. A use
// count is a 32-bit number, ten digits when it is no less than 0 (a use
// stops it at the largest, recordUse); a use writes the time in whole
// seconds, ten digits from 1935 to 2220 (more where the clock is set past
// that).
class RoomForUses {
public:
    RoomForUses()
        : widestTime_(std::max<qsizetype>(10, number(fw::now().totalSeconds()).size()))
    {
    }

    static constexpr qsizetype kWidestCount = 10;

    qsizetype growth(const ServiceRecordClass& r) const
    {
        if (!isLiveService(r))
            return 0;
        return std::max<qsizetype>(kWidestCount - countWidth(r.ServiceUseCount), 0)
               + std::max<qsizetype>(widestTime_ - oneLineUtf8Size(r.ServiceLastUseTime), 0);
    }

    // The values at their widest, for a measure of what the save could
    // come to: each narrower one gets pseudo-random digits, different for
    // every record, which compress no better than the counts and times that
    // uses write (those share their leading digits).
    QString count(const ServiceRecordClass& r, long n) const
    {
        const QString now = number(r.ServiceUseCount);
        return !isLiveService(r) || utf8Size(now) >= kWidestCount ? now : digits(kWidestCount, n, 0);
    }
    QString lastUse(const ServiceRecordClass& r, long n) const
    {
        const QString now = oneLine(r.ServiceLastUseTime, u' ');
        return !isLiveService(r) || utf8Size(now) >= widestTime_ ? now : digits(widestTime_, n, 1);
    }

private:
    // The characters number() writes for a count: its digits and sign.
    static qsizetype countWidth(int32_t count)
    {
        qsizetype width = count < 0 ? 2 : 1;
        for (int64_t rest = std::abs(int64_t(count)); rest >= 10; rest /= 10)
            ++width;
        return width;
    }

    static QString digits(qsizetype count, long n, uint64_t salt)
    {
        // splitmix64 of the record's number: the same table measures the same.
        uint64_t x = (uint64_t(n) << 1 | salt) * 0x9E3779B97F4A7C15ull;
        QString out(count, u'0');
        for (qsizetype i = 0; i < count; ++i) {
            x ^= x >> 30;
            x *= 0xBF58476D1CE4E5B9ull;
            x ^= x >> 27;
            x *= 0x94D049BB133111EBull;
            x ^= x >> 31;
            out[i] = QChar(u'0' + char16_t(x % (i == 0 ? 9 : 10) + (i == 0 ? 1 : 0)));
        }
        return out;
    }

    qsizetype widestTime_;
};

// The eleven lines of record n; with `room`, its use count and last-use time
// at their widest.
template <class Lines>
void recordLines(Lines& core, const ServiceRecordClass& r, long n, const RoomForUses* room = nullptr)
{
    core.text(core.indexed(u"xServiceName", n), r.ServiceName);
    core.text(core.indexed(u"xServiceTypeArray", n), r.ServiceType);
    core.text(core.indexed(u"xServiceUsername", n), r.ServiceUsername);
    core.text(core.indexed(u"xServicePassword", n), r.ServicePassword);
    core.notes(core.indexed(u"xServiceNotes", n), r.ServiceNotes);
    core.text(core.indexed(u"xServiceCategoryArray", n), r.ServiceCategory);
    core.text(core.indexed(u"xServiceSubCategory", n), r.ServiceSubCategory);
    core.text(core.indexed(u"xServiceWebAddressArray", n), r.ServiceWebAddress);
    core.text(core.indexed(u"xServiceUpdateTimeArray", n), r.ServiceUpdateTime);
    if (room) {
        core.raw(core.indexed(u"xServiceUseCount", n), room->count(r, n));
        core.raw(core.indexed(u"xServiceLastUseTime", n), room->lastUse(r, n));
        return;
    }
    core.number(core.indexed(u"xServiceUseCount", n), r.ServiceUseCount);
    core.text(core.indexed(u"xServiceLastUseTime", n), r.ServiceLastUseTime);
}

// The data text's lines before the core block: the window places, the
// recovery questions (under another password none) and `clue` as the
// recovery clue's value.
QString headText(const StoreState& s, bool ownPassword, const QString& clue)
{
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
    head.raw(u"xBinarySettingsx", clue);
    return std::move(head.result());
}

// The data text's lines after the core block.
QString tailText(const StoreState& s)
{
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
    return std::move(tail.result());
}

constexpr QStringView kVaultKey = u"xCoreVaultx ";

// The UTF-8 bytes of a data text made of these lines around a block of
// `blockLength` Base64 characters.
qsizetype dataTextSize(const QString& head, qsizetype blockLength, const QString& tail)
{
    return utf8Size(head) + kVaultKey.size() + blockLength + 1 + utf8Size(tail);
}

// The core text of `services` (each passing the filter) as UTF-8: the
// master data, then the records numbered from 1. Counts them in
// ExportedServiceCount when asked to.
QByteArray coreText(const StoreState& s, bool ownPassword, const QString& password,
                    const std::vector<const ServiceRecordClass*>& services, int32_t* exported,
                    const RoomForUses* room = nullptr)
{
    // The block is written into one buffer of the right size (a 10,000-
    // service table makes some megabytes; growing or over-reserving them
    // costs more than this pass).
    qsizetype size = 4096;
    for (const ServiceRecordClass* r : services)
        size += 11 * 40 + r->ServiceName.size() + r->ServiceType.size() + r->ServiceUsername.size()
                + r->ServicePassword.size() + r->ServiceNotes.size() + r->ServiceCategory.size()
                + r->ServiceSubCategory.size() + r->ServiceWebAddress.size() + r->ServiceUpdateTime.size()
                + r->ServiceLastUseTime.size();
    LineWriter core(size);
    coreHeadLines(core, s, ownPassword, password, long(services.size()));
    long n = 0;
    for (const ServiceRecordClass* r : services)
        recordLines(core, *r, ++n, room);
    if (exported)
        *exported = int32_t(n);
    return core.result().toUtf8();
}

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

    const QString clue = ownPassword ? store::recoveryClue(s.MasterPassword, s.MasterAnswerArray) : QString();
    QString out = headText(s, ownPassword, clue);

    std::vector<const ServiceRecordClass*> written;
    written.reserve(size_t(s.Services.count()));
    for (const ServiceRecordClass& r : s.Services)
        if (passes(categoryFilter, r.ServiceCategory))
            written.push_back(&r);
    const QByteArray core = coreText(s, ownPassword, password, written, &s.ExportedServiceCount);
    // A text past the frame's length field is told in words the user can
    // act on (the data text around the block is measured by its writer).
    if (core.size() > kFramedTextLimit)
        throw DataTooLarge(core.size());
    const QString cipher = crypto::encryptCoreBlock(core, password);
    if (cipher.isEmpty())
        throw fw::RuntimeException("the core block could not be enciphered");
    if (fullSave) {
        s.StoredRecoveryClue = clue;
        s.StoredCoreBlock = cipher;
    }
    const QString tail = tailText(s);

    out.reserve(out.size() + cipher.size() + tail.size() + 16);
    out += kVaultKey;
    out += cipher;
    out += kCR;
    out += tail;
    return out;
}

qsizetype dataTextFrameSize()
{
    const StoreState& s = state();
    return dataTextSize(headText(s, true, store::recoveryClue(s.MasterPassword, s.MasterAnswerArray)), 0, tailText(s));
}

qsizetype dataTextGrowthWithoutEdits(const ServiceTable& services)
{
    const StoreState& s = state();
    // Each value from what it takes now to the most it can take.
    qsizetype growth = 0;
    const auto upTo = [&growth](qsizetype widest, QStringView now) {
        growth += std::max<qsizetype>(widest - utf8Size(now), 0);
    };
    // A place is a 32-bit number: eleven characters with its sign.
    for (const int32_t place :
         { s.MainWindowLeft, s.MainWindowTop, s.AddWindowLeft, s.AddWindowTop, s.MasterWindowLeft, s.MasterWindowTop })
        upTo(11, store::number(double(place)));
    // The settings the user switches or sets without an edit of a service,
    // and the time the last sync ran, which a sync writes by itself. An
    // int32 setting takes eleven characters at most; the lock time and the
    // sync time are whole numbers within 64 bits, twenty with a sign.
    for (const int32_t setting : { s.PasswordSize, s.TimedPasteTime, s.WindowTransparency })
        upTo(11, store::number(double(setting)));
    for (const double setting : { s.AutoLockTime, s.LastOnlineSyncTimeStamp })
        upTo(20, store::number(setting));
    const qsizetype widestBoolean = std::max(utf8Size(booleanText(true)), utf8Size(booleanText(false)));
    for (const bool flag : { !s.MainWindowExpanded, s.AutoSyncToDesktop, s.MaskPasswords, s.AutoEnterKeyPress,
                             s.EnableAutoDistribution, s.GetNewsOnLaunch, s.OnlineSyncEveryDay })
        upTo(widestBoolean, booleanText(flag));
    // The names chosen from lists.
    for (const QString* chosen :
         { &s.PasswordGeneratorType, &s.UsernamePasswordTransferType, &s.SkinName, &s.ButtonStyle })
        upTo(kChosenNameBytes, oneLine(*chosen, u' '));
    // The chosen category is one of the list; the chosen service is the
    // service list's row of one, which doubles each "&" (or the blank row
    // of an empty list).
    qsizetype category = 0;
    for (const QString& name : s.CategoryNameArray)
        category = std::max(category, utf8Size(name));
    upTo(category, oneLine(s.LastSelectedCategory, u' '));
    qsizetype service = 1;
    for (const ServiceRecordClass& r : services)
        service = std::max(service, utf8Size(r.ServiceName) + r.ServiceName.count(u'&'));
    upTo(service, oneLine(s.LastSelectedService, u' '));
    return growth;
}

qsizetype coreTextGrowthWithoutEdits(const ServiceTable& services)
{
    const RoomForUses room;
    qsizetype growth = 0;
    for (const ServiceRecordClass& r : services)
        growth += room.growth(r);
    return growth;
}

SaveSize builtSaveSize(const ServiceTable& services, bool withRoomForUses)
{
    const StoreState& s = state();
    std::vector<const ServiceRecordClass*> all;
    all.reserve(size_t(services.count()));
    for (const ServiceRecordClass& r : services)
        all.push_back(&r);
    SaveSize size;
    size.exact = true;
    const RoomForUses room;
    const QByteArray core = coreText(s, true, s.MasterPassword, all, nullptr, withRoomForUses ? &room : nullptr);
    size.coreBytes = core.size();
    if (size.coreBytes > kFramedTextLimit) {
        // No block can be made of it: the data text is given its bound.
        size.dataBytes = dataTextFrameSize() + crypto::coreBlockLengthBound(size.coreBytes);
        return size;
    }
    const QString head = headText(s, true, store::recoveryClue(s.MasterPassword, s.MasterAnswerArray));
    size.dataBytes = dataTextSize(head, crypto::encryptCoreBlock(core, s.MasterPassword).size(), tailText(s));
    return size;
}

qsizetype coreTextHeadSize(long serviceCount)
{
    const StoreState& s = state();
    LineCounter counter;
    coreHeadLines(counter, s, true, s.MasterPassword, serviceCount);
    return counter.bytes();
}

qsizetype serviceRecordSize(const ServiceRecordClass& record, long n)
{
    LineCounter counter;
    recordLines(counter, record, n);
    return counter.bytes();
}

qsizetype serviceRecordSizeBound(const ServiceRecordClass& record, long n)
{
    // The keys and separators of a record whose index has one digit (and
    // the one digit of an empty record's use count).
    static const qsizetype keys = serviceRecordSize(ServiceRecordClass(), 1);
    ValueBound values;
    recordLines(values, record, n);
    qsizetype digits = 0;
    for (long rest = n; rest >= 10; rest /= 10)
        ++digits;
    return keys + values.lines() * digits + values.bytes();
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

bool saveDataFile(SaveFailure* failure)
{
    *failure = SaveFailure();
    const StoreState& s = state();
    const auto tooLarge = [&](qsizetype bytes) {
        // Edits can grow the services past what a frame can state; every
        // later save would fail the same way, so the user is told what to
        // do rather than what failed.
        failure->headline = dataFileFullMessage(bytes);
        failure->detail.clear();
        failure->tooLargeBytes = bytes;
        failure->cause = SaveCause::PastTheLimit;
        return false;
    };
    QString text;
    try {
        text = buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
    } catch (const DataTooLarge& tooLargeText) {
        return tooLarge(tooLargeText.bytes());
    } catch (const crypto::CipherFailure& cipherFailure) {
        failure->headline = QStringLiteral("The data could not be enciphered, so nothing was saved.");
        failure->detail = QString::fromUtf8(cipherFailure.what());
        return false;
    }
    store::saveEncryptedDataFile(s.PrefsFile, text.toUtf8(), false, store::SaveGuard::DataFile, failure);
    if (!failure->failed())
        return true;
    if (failure->tooLargeBytes > 0)
        return tooLarge(failure->tooLargeBytes);
    return false;
}

bool saveDataFile(QString* failure)
{
    SaveFailure why;
    if (saveDataFile(&why))
        return true;
    if (why.reported)
        return false;
    if (failure)
        *failure = why.forMessage();
    else
        reportError(why.forMessage());
    return false;
}

} // namespace store
