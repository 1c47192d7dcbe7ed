/*
 * Serves the simulated service over local TCP. Each accepted socket gets a Client that buffers
 * bytes, cuts them into lines at carriage returns and passes each line to onLine. onLine walks the
 * logon stages and then collects request lines. A "C" line makes transfer build the whole reply
 * from those requests and the shared SimConfig, with the mode choosing how it misbehaves. The
 * ERR-once counter belongs to the server, so the first transfer on any connection spends it.
 */
#include "DialDataSim.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <cmath>

namespace orv::sim {

namespace {

QByteArray yymmdd(const QDate& d) { return d.toString(QStringLiteral("yyMMdd")).toLatin1(); }

// Returns an invalid date unless the text has exactly three slash-separated parts that form a real
// date; onLine relies on that to tell a date line from a symbol. A two-digit year of 49 gives
// 2049, and 50 gives 1950.
QDate serviceDay(const QString& text)
{
    // "mm/dd/yy", years 50-99 in the 1900s.
    const QStringList p = text.split(QLatin1Char('/'));
    if (p.size() != 3)
        return {};
    const int yy = p[2].toInt();
    return QDate(yy >= 50 ? 1900 + yy : 2000 + yy, p[0].toInt(), p[1].toInt());
}

QByteArray num(double v) { return QByteArray::number(v, 'f', 4); }

// The fields are the symbol, the yyMMdd date, three empty fields, the price to four decimals, one
// empty field and the flag, followed by a trailing comma and CR LF.
QByteArray priceRecord(const QString& symbol, const QDate& d, double price, const QByteArray& flag)
{
    return symbol.toLatin1() + "," + yymmdd(d) + ",,,," + num(price) + ",," + flag + ",\r\n";
}

}  // namespace

// A wrapping multiply-by-31 hash of the symbol's UTF-16 units picks a base from 10 to 49, and the
// Julian day mod 50 adds 0.00 to 0.49. So one symbol's price repeats every 50 days, and remainders
// of 7 and 12 give 17.12.
double simPrice(const QString& symbol, const QDate& day)
{
    uint h = 0;
    for (QChar c : symbol)
        h = h * 31 + c.unicode();
    return 10.0 + double(h % 40) + double(day.toJulianDay() % 50) * 0.01;
}

// An unknown text gives Normal with *ok set to false; ok must not be null.
Mode parseMode(const QString& text, bool* ok)
{
    static const QMap<QString, Mode> modes{{QStringLiteral("normal"), Mode::Normal},
                                           {QStringLiteral("stall"), Mode::StallLogon},
                                           {QStringLiteral("drop"), Mode::DropTransfer},
                                           {QStringLiteral("end"), Mode::EndAnswer},
                                           {QStringLiteral("err-once"), Mode::ErrOnce},
                                           {QStringLiteral("garbage"), Mode::Garbage}};
    *ok = modes.contains(text);
    return modes.value(text, Mode::Normal);
}

struct DialDataSim::Client {
    QTcpSocket* sock = nullptr;
    QByteArray buf;
    int stage = 0;  // 0 banner, 1 user name, 2 password, 3 usercode, 4 requests
    enum class Kind { None, Current, Hist, Dsb } kind = Kind::None;
    QDate currentDay;
    QStringList requests;  // tickers or "(symbol)from to"
};

DialDataSim::DialDataSim(SimConfig config, QObject* parent) : QObject(parent), cfg_(std::move(config))
{
    connect(&server_, &QTcpServer::newConnection, this, &DialDataSim::onConnection);
}

bool DialDataSim::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

void DialDataSim::onConnection()
{
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto* c = new Client;
        c->sock = s;
        s->write("Dial Data gateway\r\n");
        connect(s, &QTcpSocket::readyRead, this, [this, c] {
            c->buf += c->sock->readAll();
            qsizetype at;
            // A CR ends a line, and one LF right after it is dropped. A partial line waits in buf
            // until more bytes arrive.
            while ((at = c->buf.indexOf('\r')) >= 0) {
                QByteArray line = c->buf.left(at);
                c->buf.remove(0, at + 1);
                if (c->buf.startsWith('\n'))
                    c->buf.remove(0, 1);
                onLine(*c, line);
                // Stops handling lines that are still buffered once onLine has closed the
                // connection.
                if (!c->sock || c->sock->state() != QAbstractSocket::ConnectedState)
                    return;
            }
        });
        connect(s, &QTcpSocket::disconnected, this, [c] {
            c->sock->deleteLater();
            c->sock = nullptr;
            delete c;
        });
    }
}

void DialDataSim::onLine(Client& c, const QByteArray& raw)
{
    const QString line = QString::fromLatin1(raw);
    // Each line is recorded before any check, wrong logons included, so tests see everything the
    // client sent.
    lines_ << line;
    QTcpSocket* s = c.sock;
    switch (c.stage) {
    case 0:
        s->write("\r\nusername: ");
        c.stage = 1;
        return;
    case 1:
        // A wrong user name and a wrong password both return to stage 1, so the logon restarts at
        // the user name.
        if (line != QLatin1String("QLM.PTV.382")) {
            s->write("\r\nLogin incorrect\r\nusername: ");
            return;
        }
        s->write("\r\nPassword: ");
        c.stage = 2;
        return;
    case 2:
        if (line != QLatin1String("TULPAX")) {
            s->write("\r\nLogin incorrect\r\nusername: ");
            c.stage = 1;
            return;
        }
        s->write("\r\nWelcome to Dial Data.\r\nEnter Usercode please: ");
        c.stage = 3;
        return;
    case 3: {
        // The account line must be exactly "QZ", the user id, a space, the password and " RL"; any
        // other text drops the connection.
        if (line != QStringLiteral("QZ%1 %2 RL").arg(cfg_.userId, cfg_.password)) {
            s->write("\r\nINVALID USERCODE\r\n");
            s->disconnectFromHost();
            return;
        }
        // Because the stage stays at 3, a later line is checked again as an account line.
        if (cfg_.mode == Mode::StallLogon)
            return;  // says nothing more
        s->write("\r\nENTER DATE FOR CURRENT PRICES, HIST FOR HISTORY, $VI OR $MD\r\n> ");
        c.stage = 4;
        return;
    }
    default:
        break;
    }
    // BYE only prompts; the reply goes out on the next C and covers every request collected so
    // far.
    if (line == QLatin1String("BYE")) {
        s->write("\r\nTYPE C TO CONTINUE\r\n");
        return;
    }
    if (line == QLatin1String("C")) {
        s->write(transfer(c));
        if (cfg_.mode == Mode::DropTransfer || cfg_.mode == Mode::EndAnswer || cfg_.mode == Mode::Garbage)
            s->disconnectFromHost();
        return;
    }
    if (line == QLatin1String("HIST")) {
        c.kind = Client::Kind::Hist;
        s->write("\r\nENTER (SYMBOL)FROM TO, OR BYE\r\n> ");
        return;
    }
    // Whichever of HIST, $VI or $MD came last decides how all the collected requests are read.
    if (line == QLatin1String("$VI") || line == QLatin1String("$MD")) {
        c.kind = Client::Kind::Dsb;
        s->write("\r\nENTER (SYMBOL)FROM TO, OR BYE\r\n> ");
        return;
    }
    // A date counts as the current-price day only before any kind has been chosen; after that it
    // is stored as a request.
    if (c.kind == Client::Kind::None && serviceDay(line).isValid()) {
        c.kind = Client::Kind::Current;
        c.currentDay = serviceDay(line);
        s->write("\r\nENTER SYMBOL, OR DOWNLOAD WITH BYE\r\n> ");
        return;
    }
    c.requests << line;
    if (c.kind == Client::Kind::Current)
        s->write("\r\nENTER SYMBOL, OR DOWNLOAD WITH BYE\r\n> ");
    else
        s->write("\r\nENTER (SYMBOL)FROM TO, OR BYE\r\n> ");
}

// EndAnswer and Garbage send a fixed body without the closing &&&. ErrOnce sends ERR on the
// server's first transfer and serves normally afterwards.
QByteArray DialDataSim::transfer(Client& c)
{
    QByteArray out = "C\r\n";
    if (cfg_.mode == Mode::EndAnswer)
        return out + "END\r\n";
    if (cfg_.mode == Mode::ErrOnce && errsSent_ == 0) {
        ++errsSent_;
        return out + "ERR\r\n";
    }
    if (cfg_.mode == Mode::Garbage)
        return out + "\x01\xff,,garbage\r\n,,,,,,,,,,\r\nERR\r\n&&";
    auto known = [&](const QString& sym) { return cfg_.knownSymbols.isEmpty() || cfg_.knownSymbols.contains(sym); };
    static const QRegularExpression req(QStringLiteral("^\\((.*)\\)(\\S+) (\\S+)$"));
    for (const QString& r : std::as_const(c.requests)) {
        // In DropTransfer only the first request's records are sent, and no &&& follows.
        if (cfg_.mode == Mode::DropTransfer && &r != &c.requests.first())
            return out;  // the line goes down after the first symbol's data
        if (c.kind == Client::Kind::Current) {
            if (!known(r))
                continue;
            const QByteArray flag = cfg_.declared.contains(r) ? "V" : "0";
            out += priceRecord(r, c.currentDay, simPrice(r, c.currentDay), flag);
            continue;
        }
        const auto m = req.match(r);
        if (!m.hasMatch())
            continue;
        QString sym = m.captured(1);
        // A nine-character history symbol ending in W asks for Fridays only, so "ABC     W"
        // becomes ABC. Daily history symbols are trimmed too; distribution symbols are not.
        const bool weekly = c.kind == Client::Kind::Hist && sym.size() == 9 && sym.endsWith(QLatin1Char('W'));
        if (c.kind == Client::Kind::Hist)
            sym = (weekly ? sym.left(8) : sym).trimmed();
        const QDate from = serviceDay(m.captured(2)), to = serviceDay(m.captured(3));
        if (!known(sym) || !from.isValid() || !to.isValid())
            continue;
        if (c.kind == Client::Kind::Hist) {
            for (QDate d = from; d <= to && d <= cfg_.today; d = d.addDays(1)) {
                if (d.dayOfWeek() > 5 || (weekly && d.dayOfWeek() != 5))
                    continue;
                out += priceRecord(sym, d, simPrice(sym, d), "0");
            }
        } else {
            // Distributions come from the config, matched by symbol and an ex-date within from..to
            // inclusive. A V record carries the total and is followed by that day's price record.
            // An F record carries the reinvest amount, then the total, and no price.
            for (const SimDistribution& dsb : std::as_const(cfg_.distributions)) {
                if (dsb.symbol != sym || dsb.exDate < from || dsb.exDate > to)
                    continue;
                if (dsb.kind == 'V') {
                    out += sym.toLatin1() + "," + yymmdd(dsb.exDate) + "," + num(dsb.total) + ",,,,,V,\r\n";
                    out += priceRecord(sym, dsb.exDate, simPrice(sym, dsb.exDate), "0");
                } else {
                    out += sym.toLatin1() + "," + yymmdd(dsb.exDate) + "," + num(dsb.reinvest) + ",," +
                           num(dsb.total) + ",,,F,\r\n";
                }
            }
        }
    }
    return out + "&&&\r\n";
}

}  // namespace orv::sim
