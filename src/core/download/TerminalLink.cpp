/*
 * Provides the two kinds of TerminalLink: a TCP socket with a deadline counted in ticks, and a
 * serial port whose HayesDialer does the dialling. Both run a QTimer of kTickMs ticks. TcpLink
 * counts kConnectTicks down while connecting, and ModemLink hands every tick and every received
 * chunk to the dialer, then calls step(), which writes the dialer's output and turns its state
 * changes into signals. Closing either link cuts off its signals; the modem link first runs a
 * local event loop until the dialer has finished hanging up. The free functions build the links
 * and translate serial devices to and from "name - description" entries.
 */
#include "core/download/TerminalLink.h"

#include "core/download/HayesDialer.h"
#include "core/download/Session.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QTimer>

namespace orv::download {

namespace {

// 540 ticks of 55 ms is about 29.7 s. The count is taken in timer firings, so setTickMs shortens
// the deadline in proportion.
constexpr int kConnectTicks = 540;  // about 30 s for the service to answer

class TcpLink : public TerminalLink {
public:
    TcpLink(const QString& host, quint16 port) : host_(host), port_(port)
    {
        timer_.setInterval(kTickMs);
        // The connected handler stops this timer first, so a connection made in time never reaches
        // zero. Abort ends the half-open attempt before failed() is emitted.
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (--ticksLeft_ <= 0) {
                timer_.stop();
                socket_.abort();
                emit failed(tr("The connection was not made in time."));
            }
        });
        connect(&socket_, &QTcpSocket::connected, this, [this] {
            // The stopped timer also tells the error handler that later socket errors are no
            // longer failures of the connection attempt.
            timer_.stop();
            up_ = true;
            emit connected();
        });
        connect(&socket_, &QTcpSocket::readyRead, this, [this] { emit received(socket_.readAll()); });
        connect(&socket_, &QTcpSocket::disconnected, this, [this] {
            // up_ lets disconnected() follow only a connected(). A refused connection therefore
            // gives failed() alone.
            if (up_) {
                up_ = false;
                emit disconnected();
            }
        });
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            // Only an error during the attempt becomes failed(). After a time-out the timer is
            // already stopped, so the error caused by abort() is not reported a second time.
            if (!up_ && timer_.isActive()) {
                timer_.stop();
                emit failed(socket_.errorString());
            }
        });
    }
    // Closing first disconnects the socket from this object, so none of the handlers above runs
    // while the members are being destroyed.
    ~TcpLink() override { TcpLink::close(); }
    void open() override
    {
        ticksLeft_ = kConnectTicks;
        timer_.start();
        socket_.connectToHost(host_, port_);
    }
    void send(const QByteArray& bytes) override
    {
        // Bytes given before the connection or after it has ended are dropped without notice.
        if (socket_.state() == QAbstractSocket::ConnectedState)
            socket_.write(bytes);
    }
    void close() override
    {
        timer_.stop();
        // Removing every connection from the socket to this object is what keeps close() from
        // being followed by any signal.
        socket_.disconnect(this);
        up_ = false;
        if (socket_.state() == QAbstractSocket::ConnectedState)
            socket_.flush();
        socket_.abort();
    }
    void setTickMs(int ms) override { timer_.setInterval(ms); }

private:
    QString host_;
    quint16 port_;
    QTcpSocket socket_;
    QTimer timer_;
    int ticksLeft_ = 0;
    bool up_ = false;
};

class ModemLink : public TerminalLink {
public:
    ModemLink(const QString& device, const QString& number) : number_(number)
    {
        port_.setPortName(device);
        timer_.setInterval(kTickMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            dialer_.tick();
            step();
        });
        connect(&port_, &QSerialPort::readyRead, this, [this] {
            // The dialer takes the raw port bytes and returns only the part to show; when that
            // part is empty, nothing is emitted.
            const QByteArray shown = dialer_.received(port_.readAll());
            if (!shown.isEmpty())
                emit received(shown);
            step();
        });
        connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
            // The device went away (unplugged, the far side of the line closed).
            if (e != QSerialPort::ResourceError || !port_.isOpen() || shutting_)
                return;
            // The state is taken before shut(). A call that was connected then ends with
            // disconnected(), a dial still running ends with failed(), and any other state ends
            // without a signal.
            const HayesDialer::State s = dialer_.state();
            shut(false);  // the device cannot take a DTR change any more
            if (s == HayesDialer::State::Connected)
                emit disconnected();
            else if (s == HayesDialer::State::Dialing)
                emit failed(port_.errorString());
        });
    }
    ~ModemLink() override { shut(); }

    void open() override
    {
        // A missing device name or an open failure is reported before open() returns, as the
        // interface allows.
        if (port_.portName().isEmpty() || !port_.open(QIODevice::ReadWrite)) {
            emit failed(port_.errorString());
            return;
        }
        port_.setBaudRate(QSerialPort::Baud9600);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        port_.setDataTerminalReady(true);  // not every device has the line; a modem needs it
        dialer_.dial(number_);
        // The state right after dialling counts as already reported, so step() emits only later
        // changes. The first step() sends the dialer's first output without waiting for a tick.
        reported_ = dialer_.state();
        timer_.start();
        step();
    }
    void send(const QByteArray& bytes) override
    {
        if (dialer_.state() == HayesDialer::State::Connected)
            port_.write(bytes);
    }
    void close() override
    {
        if (!port_.isOpen())
            return;
        dialer_.hangUp();
        // While the dialer stays in HangingUp, the nested loop keeps the tick timer running so the
        // dialer can advance; it is polled every 5 ms and given at most three guard times plus ten
        // ticks.
        if (dialer_.state() == HayesDialer::State::HangingUp) {
            // The guard times around "+++" need the ticks to run; the window waits.
            QEventLoop wait;
            QTimer done;
            connect(&done, &QTimer::timeout, &wait, [&] {
                if (dialer_.state() != HayesDialer::State::HangingUp)
                    wait.quit();
            });
            done.start(5);
            QTimer::singleShot(timer_.interval() * (3 * HayesDialer::kGuardTicks + 10), &wait, &QEventLoop::quit);
            wait.exec();
        }
        // The dialer's last output is written and given up to 500 ms to leave before the port is
        // closed.
        write();
        port_.waitForBytesWritten(500);
        shut();
    }
    void setTickMs(int ms) override { timer_.setInterval(ms); }

private:
    void write()
    {
        const QByteArray out = dialer_.takeOutput();
        if (!out.isEmpty() && port_.isOpen())
            port_.write(out);
    }
    void step()
    {
        // Output is written on every call, even when the state has not changed.
        write();
        const HayesDialer::State s = dialer_.state();
        if (s == reported_)
            return;
        reported_ = s;
        switch (s) {
        case HayesDialer::State::Connected:
            emit connected();
            break;
        case HayesDialer::State::Failed:
            // The port is closed before the signal, so a listener already finds the line shut.
            shut();
            emit failed(dialer_.failure());
            break;
        case HayesDialer::State::Dropped:
            shut();
            emit disconnected();
            break;
        default:
            break;
        }
    }
    void shut(bool lowerDtr = true)
    {
        // The timer stops even when the port is already closed. shutting_ makes the error handler
        // ignore errors raised while this runs.
        timer_.stop();
        if (!port_.isOpen() || shutting_)
            return;
        // Lowering DTR may itself raise an error on a failing device; that error
        // must not come back here.
        shutting_ = true;
        if (lowerDtr)
            port_.setDataTerminalReady(false);  // a modem set to it hangs up on this alone
        port_.close();
        shutting_ = false;
    }

    QString number_;
    QSerialPort port_;
    QTimer timer_;
    HayesDialer dialer_;
    HayesDialer::State reported_ = HayesDialer::State::Idle;
    bool shutting_ = false;
};

}  // namespace

std::unique_ptr<TerminalLink> makeTcpLink(const QString& host, quint16 port)
{
    return std::make_unique<TcpLink>(host, port);
}

std::unique_ptr<TerminalLink> makeModemLink(const QString& device, const QString& number)
{
    // A bare device name or a whole modemDeviceNames() entry both work, since only the part before
    // " - " is kept.
    return std::make_unique<ModemLink>(modemDeviceOf(device), number);
}

QStringList modemDeviceNames()
{
    QStringList out;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        out << (p.description().isEmpty() ? p.portName() : p.portName() + QStringLiteral(" - ") + p.description());
    return out;
}

QString modemDeviceOf(const QString& entry)
{
    // The cut is made at the first " - ", and the result is trimmed. For example, "ttyS0 - USB
    // modem" gives "ttyS0", and an entry without the separator comes back whole.
    const qsizetype at = entry.indexOf(QStringLiteral(" - "));
    return (at < 0 ? entry : entry.left(at)).trimmed();
}

}  // namespace orv::download
