/*
 * Shared helpers for text tests, date texts, the idle-lock deadline, messages, pop-up selection,
 * window order and backup files. They keep no data here but work on the shell state and the store
 * state, such as the backup folder and the account name. Some run their body inside guarded(),
 * which turns an exception into a report and a default result; others, like the backup routines,
 * let exceptions reach the caller. File names link two of them: autoBackupDataFile() places the
 * account name where clearAutoBackupFiles() looks for it.
 */
#include "app/ui/utilities.h"

#include <QChar>
#include <QFile>
#include <QWidget>

#include <cmath>
#include <exception>

#include "app/ui/app_state.h"
#include "framework/exceptions.h"
#include "framework/platform.h"
#include "framework/system/message_box.h"
#include "framework/system/system_info.h"
#include "framework/text/numbers.h"
#include "framework/text/random.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "framework/ui/front_window.h"
#include "framework/ui/popup_menu.h"
#include "framework/ui/window.h"
#include "mainwindow/ui/timed_paste.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/store_state.h"

namespace app {

namespace t = fw::text;

namespace {

// Accepts ASCII digits only; QChar::isDigit() would also accept the decimal digits of other
// scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Runs a guarded routine body: on any exception the report goes out and
// the routine's default result comes back.
template <class R, class F, class Report>
R guarded(const QString& name, R fallback, F&& body, Report&& report)
{
    // The report runs inside the handler, so an exception thrown by it would leave before the
    // fallback is returned. msgboxException() catches its own failures, so with it the fallback
    // does come back.
    try {
        return body();
    } catch (...) {
        report(name);
        return fallback;
    }
}

// isSpace() also covers no-break spaces, which locale time texts can hold, so "9:05 AM" becomes
// "9:05am" whichever blank separates the parts.
QString lowerWithoutBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            out.append(c.toLower());
    return out;
}

// Pads short years with zeros, so 987 gives "0987"; a year of more than four digits is not cut.
QString yearText(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

} // namespace

// --- Text tests and trimming ---

bool isNumeric(const QString& text)
{
    // The loop below would accept an empty text, so it is refused first. Signs and decimal points
    // are not digits: "-5" and "1.5" fail.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

QString stripNumber(const QString& text)
{
    return guarded<QString>(
        QStringLiteral("Module1.stripNumber"), QString(),
        [&] {
            // For "42abc" the count stops at 2. The bound is tested before the character, so a
            // text of digits alone ends the loop without reading past its end.
            int n = 0;
            while (n < text.size() && isDigit(text[n]))
                ++n;
            return text.left(n);
        },
        store::reportError);
}

QString removeLeadingCRLF(const QString& text)
{
    return guarded<QString>(
        QStringLiteral("Module1.removeLeadingCRLF"), QString(),
        [&] {
            // CR and LF count in any mixture: LF, CR, LF, "ab" gives 3 and leaves "ab". A blank
            // ends the run, so line breaks after it stay.
            int n = 0;
            while (n < text.size() && (text[n] == QChar(13) || text[n] == QChar(10)))
                ++n;
            return text.mid(n);
        },
        store::reportError);
}

QString setToUTF8(const QByteArray& bytes)
{
    return guarded<QString>(
        QStringLiteral("Module1.setToUTF8"), QString(), [&] { return QString::fromUtf8(bytes); }, msgboxException);
}

bool itsAControlKey(const QString& key)
{
    return guarded<bool>(
        QStringLiteral("Module1.itsAControlKey"), false,
        [&] {
            // This test has to come first, because key[0] may not be read on an empty text. Longer
            // texts are never control keys.
            if (key.size() != 1)
                return false;
            const ushort c = key[0].unicode();
            return c == 8 || c == 127 || c == 28 || c == 29;
        },
        msgboxException);
}

bool pressesTheDefaultButton(const QString& key)
{
    // The whole text is compared, so a return followed by anything else does not count.
    return key == QStringView(u"\r") || key == QString(QChar(3));
}

// --- Date and time texts ---

QString formatCompactDate(const std::optional<fw::Date>& date)
{
    if (!date)
        return QString();
    return QString::number(date->day()) + fw::englishMonthAbbrev(date->month()) + yearText(date->year());
}

QString formatLongDate(const std::optional<fw::Date>& date)
{
    if (!date)
        return QString();
    return QString::number(date->day()) + QLatin1Char(' ') + fw::englishMonthName(date->month()) + QLatin1Char(' ')
           + yearText(date->year());
}

QString formatShortTime(const std::optional<fw::Date>& date)
{
    if (!date)
        return QString();
    return lowerWithoutBlanks(fw::LocaleTexts().shortTime(*date));
}

QString formatTimeLower(const std::optional<fw::Date>& date)
{
    if (!date)
        return QString();
    return lowerWithoutBlanks(fw::LocaleTexts().longTime(*date));
}

// --- Idle lock, timed paste, start-up helpers ---

void resetAutoLockTimer()
{
    ShellState& s = state();
    // AutoLockTime is in milliseconds and the deadline in seconds: 300000 puts the deadline 300
    // seconds ahead. Dividing by 1000.0 keeps fractions, so 1500 adds 1.5.
    s.AutoLockDeadline = fw::now().totalSeconds() + store::state().AutoLockTime / 1000.0;
    s.AutoLockSuspended = false;
}

QString getInstallationID()
{
    return guarded<QString>(
        QStringLiteral("Module1.getInstallationID"), QString(),
        [] {
            // With seconds at 3800000000 and a random fraction of 0.25, the result is
            // "3800000000-250000".
            const double seconds = fw::now().totalSeconds();
            const double random = fw::rng().fraction() * 1000000.0;
            return fw::format(seconds, u"#") + QLatin1Char('-') + fw::format(random, u"#");
        },
        store::reportError);
}

void cancelTimedPaste()
{
    // The paste's timers and queue belong to the main window's handover
    // code, which brings them to rest.
    mainwindow::cancelTimedPaste();
}

void waitForSplashTime()
{
    // The target counts from the moment the splash appeared, so start-up work already done
    // shortens the wait: after 100 ticks, 80 remain.
    fw::busyWaitUntilTicks(state().SplashShownTicks + 180);
}

void writeDataLogLine(const QString& text)
{
    fw::BinaryStream* stream = state().DataLogStream.get();
    if (!stream || !stream->isOpen())
        return;
    // Each line ends in a single CR, and the flush after it hands the line on at once instead of
    // leaving it in the stream's buffer.
    stream->write((text + QChar(13)).toUtf8());
    stream->flush();
}

// --- Messages and controls ---

void msgboxException(const QString& text)
{
    // Nothing may escape from here, because this routine is itself called from exception handlers,
    // in guarded() and in bringQNProcessToFront().
    try {
        fw::beepAndShow(text);
    } catch (...) {
        // One fallback box; when that fails too there is nothing left to
        // tell the user with.
        try {
            fw::beepAndShow(QStringLiteral("Module1.msgboxException"));
        } catch (...) {
        }
    }
}

void selectPopupItemByText(QWidget* control, const QString& text)
{
    // The cast gives null for a null control as well as for another kind of widget, so both end at
    // the test below.
    auto* popup = dynamic_cast<fw::PopupMenu*>(control);
    if (!popup)
        return;
    for (int row = 0; row < popup->listCount(); ++row) {
        if (t::eq(popup->list(row), text)) {
            popup->setListIndex(row);
            return;
        }
    }
}

void selectPopupItemByText(store::PopupRows& rows, const QString& text)
{
    for (long row = 0; row < rows.listCount(); ++row) {
        if (t::eq(rows.list(row), text)) {
            rows.setListIndex(row);
            return;
        }
    }
}

// --- System and process ---

bool isMacOSX()
{
    // Without system information the text is empty and the answer is false. Otherwise only the
    // first eight characters count, so a version number after them does not matter.
    const auto& info = fw::platform().systemInfo;
    const QString os = info ? info->osVersionString() : QString();
    return t::eq(t::left(os, 8), u"Mac OS X");
}

void bringQNProcessToFront()
{
    try {
        // Every visible window of ours comes forward, the front-most last so
        // that it ends on top.
        const QList<fw::Window*> windows = fw::WindowRegistry::windows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if ((*it)->isVisible())
                (*it)->raise();
        // The list starts with the front-most window. Hidden ones are skipped and the first
        // visible one is brought forward, after which the loop stops so that no other window
        // covers it.
        for (fw::Window* w : windows) {
            if (w->isVisible()) {
                fw::bringOwnWindowToFront(w);
                break;
            }
        }
    } catch (...) {
        msgboxException(QStringLiteral("Module1.bringQNProcessToFront"));
    }
}

// --- Backup copies and folder clean-up ---

void backupDataFile(const fw::FolderItem& file, const QString& prefix)
{
    const fw::FolderItem& folder = state().BackupFolder;
    // The folder is tested before the file, so a nil file throws only when there is a folder to
    // copy into.
    if (folder.isNil() || !folder.exists())
        return;
    if (file.isNil())
        throw fw::NilObjectException("backupDataFile: no file");
    // The clock is read once, so hour, minute and date belong to the same moment. The prefix
    // "Data" at 9:05 on 5 March 2024 gives "Data 0905 5Mar2024.txt"; a second copy in that minute
    // with the same prefix gets the same name.
    const fw::Date now = fw::now();
    const QString name = prefix + QLatin1Char(' ') + fw::format(now.hour(), u"00") + fw::format(now.minute(), u"00")
                         + QLatin1Char(' ') + formatCompactDate(now) + QStringLiteral(".txt");
    file.copyFileTo(folder.child(name));
}

void clearAutoBackupFiles(const QString& scope)
{
    const fw::FolderItem& folder = state().BackupFolder;
    if (folder.isNil() || !folder.exists() || !t::eq(scope, u"CurrentUser"))
        return;
    const QString account = store::state().UserNameAccount;
    // Last to first, so a deletion shifts no entry not yet visited.
    for (long i = folder.trueCount(); i >= 1; --i) {
        // Entries are numbered from 1. For "PrefsDOW-anna-3800000000.txt" the second field is
        // "anna", so the file goes only when that account is open.
        const fw::FolderItem entry = folder.trueItem(i);
        const QString name = entry.name();
        // The second field; a name without "-" has none.
        if (name.contains(QLatin1Char('-')) && t::eq(t::nthField(name, u"-", 2), account))
            entry.remove();
    }
}

bool deleteFolderTree(const fw::FolderItem& item)
{
    if (item.isNil())
        return false;
    bool ok = true;
    // A symbolic link to a folder is not descended into; only the link is removed, and what it
    // points to keeps its contents.
    if (item.isDirectory() && !item.isSymLink()) {
        // The recursive call stands before "&& ok" on purpose: the other way round, one failure
        // would short-circuit and leave the remaining entries untried.
        for (long i = item.trueCount(); i >= 1; --i)
            ok = deleteFolderTree(item.trueItem(i)) && ok;
    }
    // Owner rights are added to the existing permissions, so a locked item can be removed while
    // group and other rights stay as they were.
    if (item.locked()) {
        QFile::setPermissions(item.path(),
                              QFile::permissions(item.path()) | QFile::WriteOwner | QFile::ReadOwner | QFile::ExeOwner);
    }
    // The removal is tried even after a failure further down, and that earlier failure still makes
    // the result false.
    return item.remove() && ok;
}

void autoBackupDataFile()
{
    const fw::FolderItem& folder = state().BackupFolder;
    const fw::FolderItem& data = store::state().PrefsFile;
    if (folder.isNil() || !folder.exists() || data.isNil() || !data.exists())
        return;
    // The account has to stay the second hyphen-separated field, since clearAutoBackupFiles()
    // selects files by it.
    const QString name = QStringLiteral("PrefsDOW-") + store::state().UserNameAccount + QLatin1Char('-')
                         + fw::format(fw::now().totalSeconds(), u"#") + QStringLiteral(".txt");
    data.copyFileTo(folder.child(name));
}

} // namespace app
