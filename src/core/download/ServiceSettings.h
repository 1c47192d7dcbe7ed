#pragma once
// Where the Dial Data service is reached and with which account. The user ID
// and password live in ORV.cfg (each at most 40 characters); the host and port
// are the installation's choice and live in "ORVService.ini" in the user folder
// (ORV.ini is no place for them: it is deleted when window placement is off).
// Until a host is set a download says so instead of trying.

#include "core/base/Message.h"

#include <QString>

namespace orv {

struct ConfigRecord;

namespace download {

constexpr int kDefaultPort = 23;  // telnet

struct ServiceSettings {
    QString userId, password;
    QString host;
    int port = kDefaultPort;
};

QString serviceIniFileName();  // "ORVService.ini"

// Host and port from the ini file in userPath; account from the record.
ServiceSettings ReadServiceSettings(const QString& userPath, const ConfigRecord& cfg);
// Stores the account into the record (each cut to 40 characters) and the host
// and port into the ini file. The caller writes ORV.cfg.
Status StoreServiceSettings(const QString& userPath, ConfigRecord& cfg, const ServiceSettings& s);

// The password as shown: one "*" per character.
QString maskedPassword(const QString& password);
Message noHostMessage();  // the refusal of a download before a host is set

}  // namespace download
}  // namespace orv
