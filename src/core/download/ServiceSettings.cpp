/*
 * Reads and stores the Dial Data connection settings. The account comes from and goes to the
 * config record, while host and port are kept under one section of a separate ini file in the user
 * folder.
 */
#include "core/download/ServiceSettings.h"

#include "core/config/ConfigRecord.h"
#include "core/config/IniFile.h"

#include <QDir>

namespace orv::download {

namespace {
const QString kSection = QStringLiteral("Dial Data");
QString iniPath(const QString& userPath) { return QDir(userPath).filePath(serviceIniFileName()); }
}  // namespace

QString serviceIniFileName() { return QStringLiteral("ORVService.ini"); }

ServiceSettings ReadServiceSettings(const QString& userPath, const ConfigRecord& cfg)
{
    ServiceSettings s;
    s.userId = cfg.DialDataUserID;
    s.password = cfg.DialDataPassword;
    IniFile ini(iniPath(userPath));
    ini.load();
    s.host = ini.readString(kSection, QStringLiteral("Host")).trimmed();
    const int port = ini.readInteger(kSection, QStringLiteral("Port"), kDefaultPort);
    // A missing or out-of-range port falls back to the default; for example, 0 or 70000 becomes
    // 23.
    s.port = port > 0 && port < 65536 ? port : kDefaultPort;
    return s;
}

Status StoreServiceSettings(const QString& userPath, ConfigRecord& cfg, const ServiceSettings& s)
{
    // A bad port is rejected rather than corrected, and in that case nothing is written.
    if (s.port <= 0 || s.port > 65535)
        return Message::error(QStringLiteral("The port must be a number from 1 to 65535."));
    // Each part of the account is cut to DialDataMax characters to fit the record.
    cfg.DialDataUserID = s.userId.left(ConfigRecord::DialDataMax);
    cfg.DialDataPassword = s.password.left(ConfigRecord::DialDataMax);
    IniFile ini(iniPath(userPath));
    ini.load();
    ini.writeString(kSection, QStringLiteral("Host"), s.host.trimmed());
    ini.writeInteger(kSection, QStringLiteral("Port"), s.port);
    const QString reason = ini.save();
    if (!reason.isEmpty())
        return Message::error(QStringLiteral("%1 could not be written: %2").arg(serviceIniFileName(), reason));
    return Status::success();
}

// For example, a five-character password shows as five asterisks.
QString maskedPassword(const QString& password) { return QString(password.size(), QLatin1Char('*')); }

Message noHostMessage()
{
    return Message::error(QStringLiteral("The data service's host is not set.\r\rEnter it in Services Setup."));
}

}  // namespace orv::download
