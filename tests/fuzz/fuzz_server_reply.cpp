// Fuzz target: a central-server reply page as it arrives: the "<Data>"
// part opened with the command envelope (AES under the command key, Base64),
// then the fields every reply handler reads from the opened tagged text.
// Any input must give a result, never a crash, in time and memory
// proportional to its size; an opened reply, sealed again with the
// program's envelope, opens to the same text. (fuzz_server_commands takes
// the replies on into each command's handler.)
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "server/command_envelope.h"
#include "server/reply_handling.h"
#include "server/tagged_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    QString reply;
    const bool opened = server::openReplyPage(page, &reply);
    if (opened) {
        QString again;
        const QByteArray sealed = "<Data>" + server::encryptQNSCommand(reply).toLatin1() + "</Data>";
        fuzzcheck::require(server::openReplyPage(sealed, &again) && again == reply,
                           "an opened reply sealed again opens the same");
    }
    // Fuzzed bytes rarely open, so the page is also read as opened text.
    const QString text = opened ? reply : QString::fromUtf8(page);
    qsizetype seen = 0;
    for (const char* tag : { "QNSCmdReply", "QNSStatus", "QNSOrganization", "QNSIPAddress", "QNSComputerName",
                             "QNSComputerSignature", "QNSSyncPeriod", "QNSData", "QNSNews" })
        seen += server::getXMLValue(text, QString::fromLatin1(tag)).size();
    fuzzcheck::require(seen <= qsizetype(9) * text.size(), "no field longer than the text it came from");
    return 0;
}
