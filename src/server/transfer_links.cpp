/*
 * Adapts the server client to the job engine's transfer::ServerLink; the adapter holds no data and
 * passes each call on.
 */
#include "server/transfer_links.h"

#include "server/links.h"
#include "server/request_channel.h"
#include "server/server_state.h"

namespace server {

namespace {

class ClientForTransfer : public transfer::ServerLink {
public:
    // The address is read at each call, so a changed setting applies to the next command.
    bool sendCommand(int32_t code, bool fast) override { return doQNSCommand(code, state().QNServerIPAddress, fast); }
    bool isRequestInFlight() const override { return state().isRequestInFlight; }
    void requestTimedOut() override { qnServerChannel().ImportTimeoutTimer_Action(); }
    void writeTrafficLine(const QString& text) override { links().trafficMonitor->writeTrafficLine(text); }
};

} // namespace

std::shared_ptr<transfer::ServerLink> clientForTransfer()
{
    return std::make_shared<ClientForTransfer>();
}

} // namespace server
