#pragma once
// The line under the manual terminal: a TCP connection to the data service, or a
// serial port with a Hayes modem dialling a number. Either way the window opens
// it, hears connected/failed/received/disconnected, sends the keys typed and
// closes it. The network and serial headers stay inside the implementation.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace orv::download {

class TerminalLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the connection; connected() or failed() follows (failed() may come
    // before open() returns when the line cannot be had at all).
    virtual void open() = 0;
    virtual void send(const QByteArray& bytes) = 0;
    // Ends the call and closes the line; returns when it is closed. Nothing is
    // signalled after it.
    virtual void close() = 0;
    // The length of one tick of the link's timers (tests shorten it).
    virtual void setTickMs(int ms) = 0;

signals:
    void connected();
    void failed(const QString& why);
    void received(const QByteArray& bytes);
    void disconnected();
};

// A telnet connection to host:port.
std::unique_ptr<TerminalLink> makeTcpLink(const QString& host, quint16 port);
// A Hayes modem on the serial device (a name such as "ttyS0" or a path) dialling `number`.
std::unique_ptr<TerminalLink> makeModemLink(const QString& device, const QString& number);
// The serial devices of this machine, by name, with their description when they have one.
QStringList modemDeviceNames();
// The device part of an entry of modemDeviceNames() ("ttyS0 - description" gives "ttyS0").
QString modemDeviceOf(const QString& entry);

}  // namespace orv::download
