#pragma once

#include <QString>

// The answers to the two data commands: a read brings the user's data
// (merged through the job engine's distribution import, and the upload
// queued), a write completes a synchronisation.
namespace server {

struct QNSRequestContext;

// Called by the reply handling for a reply naming "QNReadData", with the
// request it answers, the opened reply text and its status word. A read in
// restore mode (the first start of an installation the server knows) stores
// the server's copy as the data file "Prefs.txt" instead of merging it; a
// merge takes the copy in under the request's own job and password. A
// status other than "ReadSuccess" is told as the request's end.
void handleQNSReadReply(const QNSRequestContext& request, const QString& reply, const QString& status);

// The same for "QNWriteData" ("WriteSuccess").
void handleQNSWriteReply(const QNSRequestContext& request, const QString& reply, const QString& status);

} // namespace server
