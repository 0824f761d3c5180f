#pragma once

#include <QByteArray>
#include <QString>

#include "framework/net/http_socket.h"

// The central server's answers: the page of the channel's socket, its
// sealed reply between "<Data>" and "</Data>", and what each command's
// reply does.
namespace server {

// The socket's PageReceived event (MainWindow.QNServerSocket_PageReceived).
void QNServerSocket_PageReceived(fw::HttpSocket& sender, const QString& url, int httpStatus,
                                 const fw::HttpHeaders& headers, const QByteArray& content);

// The opened reply of a page: the text between the first "<Data>" and the
// first "</Data>", opened with decryptQNSCommand. False (and nothing opened)
// when a marker is missing or "</Data>" begins before "<Data>" ends.
bool openReplyPage(const QByteArray& content, QString* reply);

// A sync period as the server gives it: decimal hours ("2", "1.5"). An
// absent, empty or other text is not one, and a reply carrying it leaves the
// stored period alone.
bool isSyncPeriodText(const QString& period);

// A period a reply brought: stored, saved with the settings and given to the
// sync jobs when it is a sync period and differs from the stored one.
void takeSyncPeriod(const QString& period);

// The open request was answered with a status word other than its
// command's success: told as its end, in the words of whoever asked
// (QNServerChannel::tellUnanswered).
void tellAnsweredWithoutSuccess(const QString& status);

// The server address without its port (the text before the first ":").
QString addressHost(const QString& address);

} // namespace server
