#pragma once
// A whole session run on a real connection (PortSession.cpp), declared without
// the network headers so that its callers need none.
#include "core/download/Session.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace orv::download {

struct SessionRun {
    Outcome outcome = Outcome::Running;
    QByteArray packet;
    QString connectError;
    std::optional<Message> message;
};

// Runs a whole session in a local event loop and returns it finished: for the
// command line and the tests. `status` hears each change of the status texts.
SessionRun RunSession(const SessionRequest& request, const QString& host, quint16 port,
                      const std::function<bool(const Message&)>& ask = {},
                      const std::function<void(const QString& status)>& status = {}, int tickMs = kTickMs);

}  // namespace orv::download
