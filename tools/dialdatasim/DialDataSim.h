#pragma once
// A stand-in for the Dial Data service on a local TCP port, speaking the whole
// telnet dialogue the program relies on: the gateway logon, the account line,
// current prices (with declared-distribution flags), daily and weekly histories,
// "V" and "F" distributions, and the transfer from "C" to "&&&". Its modes
// misbehave on purpose so that the client's time-outs and failure paths run
// against a real socket: stall after the logon, drop the line mid-transfer,
// answer "END", answer "ERR" once, or send garbage.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

namespace orv::sim {

enum class Mode { Normal, StallLogon, DropTransfer, EndAnswer, ErrOnce, Garbage };

struct SimDistribution {
    QString symbol;
    QDate exDate;
    char kind = 'V';      // 'V' or 'F'
    double total = 0;
    double reinvest = 0;  // "F" only
};

struct SimConfig {
    QString userId = QStringLiteral("USER");
    QString password = QStringLiteral("SECRET");
    Mode mode = Mode::Normal;
    QStringList knownSymbols;   // empty: every symbol is known
    QStringList declared;       // current-price records flagged with a distribution
    QList<SimDistribution> distributions;
    QDate today = QDate::currentDate();
};

// The closing price the simulator serves for a symbol and day.
double simPrice(const QString& symbol, const QDate& day);

Mode parseMode(const QString& text, bool* ok);

class DialDataSim : public QObject {
    Q_OBJECT
public:
    explicit DialDataSim(SimConfig config, QObject* parent = nullptr);
    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    // Every line the clients sent, in order, without the line end.
    const QStringList& received() const { return lines_; }
    SimConfig& config() { return cfg_; }

private:
    struct Client;
    void onConnection();
    void onLine(Client& c, const QByteArray& line);
    QByteArray transfer(Client& c);

    SimConfig cfg_;
    QTcpServer server_;
    QStringList lines_;
    int errsSent_ = 0;
};

}  // namespace orv::sim
