/*
 * Drives a Session over a TCP socket: socket events and a periodic timer call into the session.
 * After each of them, pump() passes on what the session produced (output bytes, beeps, status
 * changes, messages, its time-out question and its close request) to the socket, the signals and
 * the ask callback. A connect countdown in ticks turns a connection that never opens into a
 * disconnect with a reason. RunSession wraps all this in a local event loop, running one session
 * to its end and gathering the result.
 */
#include "core/download/PortSession.h"

#include <QEventLoop>

namespace orv::download {

PortSession::PortSession(SessionRequest request, QObject* parent) : QObject(parent), session_(std::move(request))
{
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &PortSession::onTick);
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        // Once connected, the countdown stops so that no connect time-out fires later.
        connectLeft_ = 0;
        session_.connected();
        pump();
    });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = socket_.readAll();
        emit received(bytes);
        session_.received(bytes);
        pump();
    });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        session_.disconnected();
        pump();
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Only errors that occur before the connection opens, while the countdown runs, are
        // reported; zeroing the countdown keeps the timer from reporting the same failure a second
        // time.
        if (socket_.state() != QAbstractSocket::ConnectedState && connectLeft_ > 0) {
            // Never connected: host unknown, refused, unreachable.
            connectLeft_ = 0;
            connectError_ = socket_.errorString();
            session_.disconnected();
            pump();
        }
    });
}

PortSession::~PortSession()
{
    // Signals are cut first so that abort() cannot call back into a session that is being
    // destroyed.
    socket_.disconnect(this);
    socket_.abort();
}

void PortSession::start(const QString& host, quint16 port)
{
    connectLeft_ = kConnectTicks;
    timer_.start();
    socket_.connectToHost(host, port);
}

void PortSession::cancel()
{
    session_.cancel();
    pump();
}

void PortSession::sendRaw(const QByteArray& bytes)
{
    if (socket_.state() == QAbstractSocket::ConnectedState)
        socket_.write(bytes);
}

void PortSession::onTick()
{
    // With connectLeft_ at 540, the connection gets 540 ticks; the tick that brings it to zero
    // records the time-out and reports a disconnect.
    if (connectLeft_ > 0 && --connectLeft_ == 0) {
        connectError_ = tr("The connection was not made in time.");
        session_.disconnected();
    }
    session_.tick();
    pump();
}

void PortSession::pump()
{
    if (finished_)
        return;
    const QByteArray out = session_.takeOutput();
    if (!out.isEmpty() && socket_.state() == QAbstractSocket::ConnectedState)
        socket_.write(out);
    for (int b = session_.takeBeeps(); b > 0; --b)
        emit beep();
    const QString status = session_.status0() + QLatin1Char('\n') + session_.status1();
    if (status != lastStatus_) {
        lastStatus_ = status;
        emit statusChanged();
    }
    if (auto m = session_.takeMessage())
        emit messageShown(*m);
    if (session_.asking() && !asking_) {
        // The box may run its own event loop: ticks and data keep coming meanwhile.
        asking_ = true;
        // Without an ask callback the answer is no, so the session cancels instead of waiting.
        const bool wait = ask_ ? ask_(continueWaitQuestion()) : false;
        asking_ = false;
        session_.answerContinue(wait);
        // This pumps again to pass on what the answer produced, such as the close request after a
        // refusal.
        pump();
        return;
    }
    if (session_.wantsClose())
        close();
}

void PortSession::close()
{
    if (closing_)
        return;
    closing_ = true;
    timer_.stop();
    socket_.disconnect(this);
    // Output still pending, such as a last command, is flushed before the abort drops the
    // connection.
    if (socket_.state() == QAbstractSocket::ConnectedState)
        socket_.flush();
    socket_.abort();
    finished_ = true;
    emit finished();
}

SessionRun RunSession(const SessionRequest& request, const QString& host, quint16 port,
                      const std::function<bool(const Message&)>& ask,
                      const std::function<void(const QString&)>& status, int tickMs)
{
    PortSession ps(request);
    ps.setAsk(ask);
    ps.setTickMs(tickMs);
    SessionRun run;
    QEventLoop loop;
    QObject::connect(&ps, &PortSession::finished, &loop, &QEventLoop::quit);
    QObject::connect(&ps, &PortSession::messageShown, &loop, [&](const Message& m) { run.message = m; });
    if (status)
        QObject::connect(&ps, &PortSession::statusChanged, &loop, [&] {
            const Session& s = ps.session();
            // The status shown is status1, or status0 when status1 is empty.
            status(s.status1().isEmpty() ? s.status0() : s.status1());
        });
    ps.start(host, port);
    if (!ps.isFinished())
        loop.exec();
    run.outcome = ps.session().outcome();
    run.packet = ps.session().packet();
    run.connectError = ps.connectError();
    return run;
}

}  // namespace orv::download
