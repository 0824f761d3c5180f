#include "app/ui/program_entry.h"

#include <QCoreApplication>

#include <exception>
#include <optional>

#include "app/ui/app.h"
#include "app/ui/app_state.h"
#include "app/ui/menu_bar.h"
#include "app/ui/wiring.h"
#include "framework/exceptions.h"
#include "framework/loop/dispatch.h"
#include "framework/platform.h"
#include "info/ui/edit_menu_bar.h"
#include "mainwindow/document_file_types.h"
#include "mainwindow/ui/main_window.h"
#include "server/request_channel.h"
#include "transfer/job_socket.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace app {

namespace {

std::optional<QCursor>& storedCursor()
{
    static std::optional<QCursor> cursor;
    return cursor;
}

// The application object of this run.
std::unique_ptr<App>& theApp()
{
    static std::unique_ptr<App> app;
    return app;
}

void reportUnhandled(const QString& typeName, const QString& what)
{
    if (auto& policy = fw::platform().exceptionPolicy)
        policy->unhandled(QStringLiteral("App.startUpRoutine"), typeName, what);
}

// Lets go of what the modules hold, the cursor first, while the application
// object and its plug-ins still exist: the central-server channel's network
// access and TLS state would otherwise be torn down after the network
// plug-in is gone.
void releaseModules()
{
    storedCursor().reset();
    server::destroyQNServerChannel();
    transfer::destroyJobChannel();
    transfer::destroyQuarterMinuteTimer();
    if (fw::BinaryStream* log = transfer::state().DistributionLogStream.get())
        log->close();
    transfer::state().DistributionLogStream.reset();
    theApp().reset();
    releaseMenuInstance();
    info::releaseEditMenuBarGlobal();
    resetState();
}

} // namespace

const QCursor& linkCursor()
{
    std::optional<QCursor>& cursor = storedCursor();
    if (!cursor)
        cursor.emplace(Qt::PointingHandCursor);
    return *cursor;
}

void createApplicationObject()
{
    auto app = std::make_unique<App>();
    menuInstance();
    theApp() = std::move(app);
}

void prepareApplication()
{
    wireProgram();
    mainwindow::defineFileTypes();
    createApplicationObject();
}

void openMainWindowAtStart()
{
    mainwindow::mainWindowInstance();
}

int startUpRoutine(const QStringList& arguments)
{
    try {
        prepareApplication();
        openMainWindowAtStart();
        return theApp()->run(arguments);
    } catch (const fw::RuntimeException& e) {
        reportUnhandled(QString::fromLatin1(e.typeName()), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        reportUnhandled(QStringLiteral("std::exception"), QString::fromUtf8(e.what()));
    } catch (...) {
        reportUnhandled(QStringLiteral("unknown"), QString());
    }
    return 1;
}

int programEntry(const QStringList& arguments)
{
    const int exitCode = startUpRoutine(arguments);
    releaseModules();
    return exitCode;
}

} // namespace app
