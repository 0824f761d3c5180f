#pragma once

#include <QString>

#include <memory>

namespace fw {

// What the program asks about the system, the user and the machine.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The operating-system text the program branches on. Always "Linux"
    // here, never a kernel version ("5.10.7" would pass for a 10.x system).
    virtual QString osVersionString() const = 0;
    // The login name.
    virtual QString shortUsername() const = 0;
    // The full name (the account's GECOS field up to its first comma), or
    // the login name when that is empty.
    virtual QString userName() const = 0;
    virtual QString computerName() const = 0;
    // An environment variable's value; empty when it is unset.
    virtual QString environmentValue(const QString& name) const = 0;
    // The machine's serial number: the DMI product serial when readable
    // (usually only root can), else the machine id.
    virtual QString serialNumber() const = 0;
    // The machine id (32 hex digits), or the host name where there is none;
    // never empty.
    virtual QString machineID() const = 0;
};

// osText is what osVersionString() gives.
std::shared_ptr<SystemInfo> makeProductionSystemInfo(const QString& osText = QStringLiteral("Linux"));

} // namespace fw
