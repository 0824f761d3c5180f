// The chosen service's fields under the service pop-up: user name, masked
// password, field titles, notes and the handover buttons that fit the
// service; the unmask button with its 15-second timer; and the choice of a
// service in the pop-up.
#include "framework/loop/yield.h"
#include "framework/text/text.h"
#include "framework/ui/repaint.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/guard.h"
#include "mainwindow/ui/links.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/timed_paste.h"
#include "store/category_helpers.h"
#include "store/data_text_writer.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace mainwindow {

namespace t = fw::text;

namespace {

// For display only: "a&b" becomes "a&&b", because Qt labels can read a single ampersand as a
// shortcut marker. Comparisons and pastes work on the undoubled record.
QString doubledAmpersands(const QString& s)
{
    return t::replaceAllExact(s, u"&", u"&&");
}

} // namespace

// Reads the selection afresh on each call, so a caller sets the pop-up's row first and calls this
// afterwards.
void MainWindow::changeServiceLabels()
{
    guardedBody("6", [this] {
        FloaterWindowLink& floater = *links().floater;
        // Both windows' buttons are switched together here; calling setVisible on one alone would
        // let the main window and the floater disagree.
        auto show = [&](CanvasButtonClass& button, FloaterButton twin, bool visible) {
            button.setVisible(visible);
            floater.setButtonVisible(twin, visible);
        };

        // A negative index means no service is chosen, and it must be caught before the table is
        // indexed with it.
        const int32_t i = store::findSelectedServiceIndex();
        if (i < 0) {
            UsernameText().setText(QString());
            PasswordText().setText(QString());
            UsernameTitleText().setText(QStringLiteral("Username:"));
            PasswordTitleText().setText(QStringLiteral("Password:"));
            NotesField().setText(QString());
            fw::repaintNow(&NotesField());
            show(WebButton(), FloaterButton::Web, false);
            show(UsernameClipBButton(), FloaterButton::Username, false);
            show(PasswordClipBButton(), FloaterButton::Password, false);
            show(TextclipButton(), FloaterButton::Textclip, false);
            return;
        }

        const store::StoreState& s = store::state();
        const store::ServiceRecordClass& r = s.Services.at(i);
        const QString& username = r.ServiceUsername;
        const QString& password = r.ServicePassword;
        const QString& type = r.ServiceType;
        const QString& web = r.ServiceWebAddress;
        UsernameText().setText(doubledAmpersands(username));
        PasswordText().setText(doubledAmpersands(setPasswordText(password, s.MaskPasswords)));
        // The type holds both titles around a slash: "Account/PIN" gives "Account:" and "PIN:".
        UsernameTitleText().setText(t::nthField(type, u"/", 1) + u':');
        PasswordTitleText().setText(t::nthField(type, u"/", 2) + u':');
        // Each TAB in the stored notes reaches the field as a carriage return; the record itself
        // keeps its TABs.
        NotesField().setText(t::replaceAllExact(r.ServiceNotes, u"\t", u"\r"));
        fw::repaintNow(&NotesField());
        // A user name or password counts as absent when it equals its placeholder constant, while
        // a web address counts as absent when it is empty.
        show(UsernameClipBButton(), FloaterButton::Username, !t::eq(username, QStringView(store::kNoUsername)));
        show(PasswordClipBButton(), FloaterButton::Password, !t::eq(password, QStringView(store::kNoPassword)));
        show(WebButton(), FloaterButton::Web, !web.isEmpty());
        show(TextclipButton(), FloaterButton::Textclip, store::isTextclipOnlyService(i));
    });
}

QString MainWindow::setPasswordText(const QString& password, bool masked)
{
    QString shown;
    // One bullet per character, so "abc" shows three and the length stays visible. If the body
    // fails before the assignment, the caller gets an empty string.
    guardedBody("14", [&] { shown = masked ? QString(qsizetype(t::len(password)), QChar(0x2022)) : password; });
    return shown;
}

// Returns the display to what MaskPasswords asks for, so with that setting off the password stays
// readable.
void MainWindow::displayPWTimerAction()
{
    const int32_t i = store::findSelectedServiceIndex();
    if (i < 0)
        return;
    const store::StoreState& s = store::state();
    PasswordText().setText(doubledAmpersands(setPasswordText(s.Services.at(i).ServicePassword, s.MaskPasswords)));
}

void MainWindow::DisplayPasswordTimer_Action(fw::Timer&)
{
    displayPWTimerAction();
}

void MainWindow::UnmaskButton_Action(CanvasButtonClass&)
{
    // The timer's mode doubles as the record that the password is on show; no separate flag is
    // kept.
    if (DisplayPasswordTimer().mode() == fw::Timer::Single) {
        // A second press while the password shows masks it again at once.
        displayPWTimerAction();
        DisplayPasswordTimer().setMode(fw::Timer::Off);
        return;
    }
    const int32_t i = store::findSelectedServiceIndex();
    if (i < 0)
        return;
    // Passing false shows the password whatever MaskPasswords says, without changing the setting.
    PasswordText().setText(doubledAmpersands(setPasswordText(store::state().Services.at(i).ServicePassword, false)));
    DisplayPasswordTimer().setMode(fw::Timer::Single);
}

bool MainWindow::ServiceMenu_MouseDown(fw::PopupMenu&, int32_t, int32_t)
{
    // Arms ServiceMenu_Change for one change; without it that handler takes the change for the
    // program's own and ignores it.
    isClickOnServiceMenu = true;
    return false;
}

bool MainWindow::ServiceMenu_KeyDown(fw::PopupMenu&, const QString&)
{
    // Typing on the pop-up would jump to a service by its first letter;
    // the choice is the mouse's alone.
    return true;
}

void MainWindow::ServiceMenu_Change(fw::PopupMenu&)
{
    if (!isClickOnServiceMenu)
        return;
    // Cleared before the rebuilding test, so even a change made during a rebuild uses the flag up.
    // sortServicesForPopup saves and restores it for that reason.
    isClickOnServiceMenu = false;
    if (listState().ServiceMenuRebuilding)
        return;
    // A pending paste was prepared from the previously chosen service and must not be typed after
    // the choice has moved on.
    cancelTimedPaste();
    if (store::state().StartupComplete) {
        if (isVisible()) {
            store::PopupRows& twin = store::links().floater->serviceMenu();
            const int row = ServiceMenu().listIndex();
            // The same row number is used in the floater's pop-up, so a row beyond the end of its
            // list is skipped.
            if (row < twin.listCount())
                twin.setListIndex(row);
        }
        changeServiceLabels();
        store::saveWindowPositions();
    }
    // Reached before startup is complete as well, but not by changes that were ignored above.
    links().shell->resetAutoLockTimer();
}

} // namespace mainwindow
