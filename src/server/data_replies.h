#pragma once

#include <QString>

// The answers to the two data commands: a read brings the user's data
// (restored as the data file on a new installation, merged otherwise), a
// write completes a synchronisation.
namespace server {

// Called by the reply handling for a reply naming "QNReadData", with the
// opened reply text and its status word. Not built yet: until it is, a read
// reply changes nothing (the final steps of the reply handling still run).
void handleQNSReadReply(const QString& reply, const QString& status);

// The same for "QNWriteData".
void handleQNSWriteReply(const QString& reply, const QString& status);

} // namespace server
