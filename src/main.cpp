#include <QApplication>
#include <QStringList>

#include "app/ui/program_entry.h"
#include "app/ui/quit_guard.h"
#include "config/build_settings.h"
#include "framework/net/http_socket.h"
#include "framework/platform.h"
#include "framework/system/quit_signals.h"
#include "framework/ui/production_ui.h"
#include "server/request_channel.h"
#include "transfer/job_socket.h"

int main(int argc, char** argv)
{
    // A write past the file-size limit fails and is reported like a full
    // disk; it never kills the program in the middle of a save.
    fw::ignoreFileSizeSignal();
    // Timed paste posts key strokes through X11, so the program runs on the
    // xcb platform unless the environment chose one (the tests choose
    // offscreen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    fw::installProductionPlatform();
    // A logout without a session manager, a closed terminal, `kill` or
    // Ctrl+C ask the program to quit as File > Quit does: the data is saved,
    // and the user is asked when it cannot be.
    fw::takeQuitSignals([](int) { app::quitOnSignal(); });
    fw::setHttpBodyLimit(config::setting("http.body.limit").toLongLong());
    const int requestTimeoutMs = config::setting("request.timeout.ms").toInt();
    server::setLongTimeoutMs(requestTimeoutMs);
    transfer::setJobRequestTimeoutMs(requestTimeoutMs);
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return app::programEntry(arguments);
}
