#include <QApplication>
#include <QStringList>

#include "app/ui/program_entry.h"
#include "config/build_settings.h"
#include "framework/net/http_socket.h"
#include "framework/platform.h"
#include "framework/ui/production_ui.h"
#include "server/request_channel.h"
#include "transfer/job_socket.h"

int main(int argc, char** argv)
{
    // Timed paste posts key strokes through X11, so the program runs on the
    // xcb platform unless the environment chose one (the tests choose
    // offscreen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendrel"));
    fw::installProductionPlatform();
    fw::setHttpBodyLimit(config::setting("http.body.limit").toLongLong());
    const int requestTimeoutMs = config::setting("request.timeout.ms").toInt();
    server::setLongTimeoutMs(requestTimeoutMs);
    transfer::setJobRequestTimeoutMs(requestTimeoutMs);
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return app::programEntry(arguments);
}
