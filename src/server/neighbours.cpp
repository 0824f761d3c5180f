#include "server/neighbours.h"

#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "framework/time/locale_texts.h"
#include "server/request_channel.h"
#include "store/window_controls.h"

namespace server {

namespace {

std::shared_ptr<Neighbours>& installed()
{
    static std::shared_ptr<Neighbours> n = std::make_shared<Neighbours>();
    return n;
}

} // namespace

void Neighbours::writeMonitorMessage(const QString& text)
{
    if (auto& shell = store::windows().shell)
        shell->writeMonitorMessage(true, text);
}

QString Neighbours::distributionJobLogPrefix(const QString& jobName) const
{
    if (fw::text::startsWith(jobName, u"XXXQNServerSync"))
        return QStringLiteral("QNServerSync - ");
    if (fw::text::startsWith(jobName, u"XXXOnlineSync"))
        return QStringLiteral("OnlineSync - ");
    return QStringLiteral("Auto-Distribution - ");
}

QString Neighbours::timeDateStamp() const
{
    const fw::LocaleTexts texts;
    const fw::Date now = fw::now();
    QString time;
    for (const QChar c : texts.longTime(now).toLower())
        if (!c.isSpace())
            time += c;
    return time + u' ' + texts.abbreviatedDate(now);
}

void Neighbours::startImportTimeout()
{
    qnServerChannel().ImportTimeoutTimer().setMode(1);
}

void Neighbours::stopImportTimeout()
{
    qnServerChannel().ImportTimeoutTimer().setMode(0);
}

Neighbours& neighbours()
{
    return *installed();
}

void setNeighbours(std::shared_ptr<Neighbours> n)
{
    installed() = n ? std::move(n) : std::make_shared<Neighbours>();
}

} // namespace server
