#include "framework/system/system_info.h"

#include <QFile>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace fw {
namespace {

class ProductionSystemInfo final : public SystemInfo {
public:
    explicit ProductionSystemInfo(QString osText)
        : osText_(std::move(osText))
    {
    }

    QString osVersionString() const override { return osText_; }

    QString shortUsername() const override
    {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return qEnvironmentVariable("USER");
    }

    QString userName() const override
    {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_gecos) {
            const QString full = QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
            if (!full.isEmpty())
                return full;
        }
        return shortUsername();
    }

    QString computerName() const override { return QSysInfo::machineHostName(); }

    QString environmentValue(const QString& name) const override
    {
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    }

    QString serialNumber() const override
    {
        QFile file(QStringLiteral("/sys/class/dmi/id/product_serial"));
        if (file.open(QIODevice::ReadOnly)) {
            const QString serial = QString::fromLatin1(file.readAll()).trimmed();
            if (!serial.isEmpty())
                return serial;
        }
        return machineID();
    }

    QString machineID() const override
    {
        const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
        if (!id.isEmpty())
            return id;
        const QString host = QSysInfo::machineHostName();
        return host.isEmpty() ? QStringLiteral("localhost") : host;
    }

private:
    QString osText_;
};

} // namespace

std::shared_ptr<SystemInfo> makeProductionSystemInfo(const QString& osText)
{
    return std::make_shared<ProductionSystemInfo>(osText);
}

} // namespace fw
