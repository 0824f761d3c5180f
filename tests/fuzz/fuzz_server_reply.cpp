// Fuzz target: a central-server reply page as it arrives: the "<Data>"
// part opened with the command envelope (AES under the command key, Base64),
// then the fields every reply handler reads from the opened tagged text.
// Any input must give a result, never a crash, in time and memory
// proportional to its size.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "server/reply_handling.h"
#include "server/tagged_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    QString reply;
    // Fuzzed bytes rarely open, so the page is also read as opened text.
    const QString opened = server::openReplyPage(page, &reply) ? reply : QString::fromUtf8(page);
    qsizetype seen = 0;
    for (const char* tag : { "QNSCmdReply", "QNSStatus", "QNSOrganization", "QNSIPAddress", "QNSComputerName",
                             "QNSComputerSignature", "QNSSyncPeriod", "QNSData", "QNSNews" })
        seen += server::getXMLValue(opened, QString::fromLatin1(tag)).size();
    // No field is longer than the text it came from.
    return seen <= qsizetype(9) * opened.size() ? 0 : 1;
}
