// Every label of every window holds its text: no line is wider than the
// label, and a word-wrapped text's lines fit the label's height. Checked on
// each window rendered offscreen, with the texts it shows when it opens and
// with the help sentence of each control the pointer enters. Only the main
// window shows the menu bar.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QSet>

#include <functional>
#include <vector>

#include "app/ui/about_dialog.h"
#include "app/ui/monitor_dialog.h"
#include "app/ui/remove_confirm_dialog.h"
#include "app_fixture.h"
#include "editor/ui/add_service_dialog.h"
#include "floater/ui/floater_window.h"
#include "framework/ui/label.h"
#include "info/ui/message_windows.h"
#include "lock/ui/add_update_clue_dialog.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "lock/ui/master_recovery_user_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/links.h"
#include "server/server_state.h"
#include "server/ui/monitor_dialog.h"
#include "server/ui/settings_dialog.h"
#include "store/ui/confirm_delete_dialog.h"
#include "store/ui/restore_service_data_dialog.h"
#include "store/ui/splash_dialog.h"

namespace apptest {
namespace {

// What of the label's text does not fit, or empty when all of it does.
QString overflowOf(const QLabel& label)
{
    const QString text = label.text();
    if (text.isEmpty() || !label.pixmap().isNull())
        return {};
    const QRect room =
        label.contentsRect().marginsRemoved(QMargins(label.margin(), label.margin(), label.margin(), label.margin()));
    const auto* own = dynamic_cast<const fw::Label*>(&label);
    const QFontMetrics metrics(own ? own->drawnFont() : label.font());
    if (label.wordWrap()) {
        const QRect needed = metrics.boundingRect(room, int(label.alignment()) | Qt::TextWordWrap, text);
        if (needed.width() > room.width() || needed.height() > room.height())
            return QStringLiteral("needs %1 x %2 for \"%3\"").arg(needed.width()).arg(needed.height()).arg(text);
        return {};
    }
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const int width = metrics.horizontalAdvance(line);
        if (width > room.width())
            return QStringLiteral("needs %1 px for \"%2\"").arg(width).arg(line);
    }
    return {};
}

// The labels whose text does not fit, each with its text once: the first
// time it was seen.
class Clipped {
public:
    explicit Clipped(const fw::Window& window)
        : window_(window)
    {
    }

    void check(const QString& when)
    {
        for (const QLabel* label : window_.findChildren<QLabel*>()) {
            const QString overflow = overflowOf(*label);
            if (overflow.isEmpty() || seen_.contains({ label, label->text() }))
                continue;
            seen_.insert({ label, label->text() });
            const QPoint at = label->mapTo(window_.content(), QPoint());
            const QString name = label->objectName().isEmpty()
                                     ? QStringLiteral("label at %1, %2").arg(at.x()).arg(at.y())
                                     : label->objectName();
            failures_ << QStringLiteral("%1 %2 (%3 x %4)%5: %6")
                             .arg(window_.className(), name)
                             .arg(label->width())
                             .arg(label->height())
                             .arg(when, overflow);
        }
    }
    QString report() const { return failures_.join(QLatin1Char('\n')); }

private:
    const fw::Window& window_;
    QSet<QPair<const QLabel*, QString>> seen_;
    QStringList failures_;
};

// The window as the user sees it: rendered, then every control entered and
// left by the pointer in turn, so each help sentence shows in its line.
QString clippedLabels(fw::Window& window)
{
    window.show();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    window.grab();
    Clipped clipped(window);
    clipped.check(QString());
    for (QWidget* control : window.content()->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control) || !control->isVisible())
            continue;
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(control, &enter);
        const QPoint at = control->mapTo(window.content(), QPoint());
        clipped.check(QStringLiteral(" over the control at %1, %2").arg(at.x()).arg(at.y()));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(control, &leave);
    }
    return clipped.report();
}

struct WindowCase {
    const char* name;
    std::function<fw::Window&()> open;
};

template <class W>
WindowCase windowCase(const char* name, W& (*accessor)())
{
    return { name, [accessor]() -> fw::Window& { return accessor(); } };
}

// The settings window with what a central server reports about itself: the
// signature is always 32 hexadecimal digits.
fw::Window& settingsWindowWithServerDetails()
{
    server::ServerState& s = server::state();
    s.QNSConnectOrganization = QStringLiteral("Quendrel Test Organisation");
    s.QNSConnectIPAddress = QStringLiteral("192.168.100.200");
    s.QNSConnectComputerName = QStringLiteral("qns-loopback");
    s.QNSConnectComputerSignature = QStringLiteral("5d41402abc4b2a76b9719d911017c592");
    server::links().settingsWindow->showServerDetails(s);
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.setStatusLabel(QStringLiteral("Registering user details with QN Server..."));
    return w;
}

// Every window of the program.
std::vector<WindowCase> everyWindow()
{
    return {
        windowCase("main window", mainwindow::mainWindowInstance),
        windowCase("floater", floater::floaterWindowInstance),
        windowCase("service editor", editor::addServiceDialogInstance),
        windowCase("preferences", prefs::preferencesDialogInstance),
        windowCase("master password", lock::masterPasswordDialogInstance),
        windowCase("recovery editor", lock::masterRecoveryEntryDialogInstance),
        windowCase("recovery", lock::masterRecoveryUserDialogInstance),
        windowCase("clue editor", lock::addUpdateClueDialogInstance),
        windowCase("server settings", server::qnServerDialogInstance),
        { "server settings after Connect", settingsWindowWithServerDetails },
        windowCase("server monitor", server::qnServerMonitorDialogInstance),
        windowCase("monitor", app::monitorDialogInstance),
        windowCase("about", app::aboutDialogInstance),
        windowCase("remove confirmation", app::removeConfirmDialogInstance),
        windowCase("account deletion", store::confirmDeleteDialogInstance),
        windowCase("restore", store::restoreServiceDataDialogInstance),
        windowCase("splash", store::splashDialogInstance),
        windowCase("news", info::newsDialogInstance),
        windowCase("quick start", info::quickStartDialogInstance),
        windowCase("message", info::generalMessageDialogInstance),
    };
}

class LabelsFitTest : public AppTest {};

TEST_F(LabelsFitTest, EveryLabelHoldsItsText)
{
    for (const WindowCase& c : everyWindow()) {
        SCOPED_TRACE(c.name);
        fw::Window& window = c.open();
        EXPECT_EQ(clippedLabels(window).toStdString(), "");
        window.close();
    }
}

TEST_F(LabelsFitTest, OnlyTheMainWindowShowsTheMenuBar)
{
    for (const WindowCase& c : everyWindow()) {
        SCOPED_TRACE(c.name);
        fw::Window& window = c.open();
        const bool main = dynamic_cast<mainwindow::MainWindow*>(&window) != nullptr;
        EXPECT_EQ(window.menuBarView() != nullptr, main);
        window.close();
    }
}

} // namespace
} // namespace apptest
