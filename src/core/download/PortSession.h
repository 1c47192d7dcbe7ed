#pragma once
// The session on a real connection: a QTcpSocket and a timer of one tick feed the
// state machine of Session.h and carry out what it asks for. Questions go to the
// `ask` callback (a window shows a box; a command line declines), and the
// received text is passed on for a terminal to show.

#include "core/download/Session.h"
#include "core/download/SessionRun.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

namespace orv::download {

class PortSession : public QObject {
    Q_OBJECT
public:
    explicit PortSession(SessionRequest request, QObject* parent = nullptr);
    ~PortSession() override;

    // Opens the connection; finished() follows in every case.
    void start(const QString& host, quint16 port);
    // "Cancel Call".
    void cancel();
    // Answers continueWaitQuestion(): true waits longer. Without one the session
    // does not wait.
    void setAsk(std::function<bool(const Message&)> ask) { ask_ = std::move(ask); }
    // Bytes the user typed into a terminal.
    void sendRaw(const QByteArray& bytes);
    // The length of one tick; shorter in tests so that time-outs come quickly.
    void setTickMs(int ms) { timer_.setInterval(ms); }

    const Session& session() const { return session_; }
    bool isFinished() const { return finished_; }
    // The connection could not be made: why (empty otherwise).
    QString connectError() const { return connectError_; }

    // How long the connection may take to open, in ticks.
    static constexpr int kConnectTicks = 540;

signals:
    void received(const QByteArray& bytes);
    void statusChanged();
    void messageShown(const orv::Message& m);
    void beep();
    void finished();

private:
    void pump();
    void onTick();
    void close();

    Session session_;
    QTcpSocket socket_;
    QTimer timer_;
    std::function<bool(const Message&)> ask_;
    bool asking_ = false;
    bool finished_ = false;
    bool closing_ = false;
    int connectLeft_ = 0;
    QString connectError_;
    QString lastStatus_;
};

}  // namespace orv::download
