// orv-dialdata-sim: the data service stand-in on a local port, for demos and
// manual tests. Prints the port it listens on.
//   orv-dialdata-sim [--port N] [--user U] [--password P] [--mode normal|stall|drop|end|err-once|garbage]
//                    [--declare SYM ...] [--dsb SYM:YYYY-MM-DD:V:TOTAL] [--dsb SYM:YYYY-MM-DD:F:TOTAL:REINVEST]
#include "DialDataSim.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    orv::sim::SimConfig cfg;
    quint16 port = 0;
    QTextStream err(stderr);
    const QStringList a = app.arguments();
    // Options are read in order. An option that lacks its value falls through to the usage
    // message, as does any unknown word, and every argument error exits with 2.
    for (int i = 1; i < a.size(); ++i) {
        const bool more = i + 1 < a.size();
        if (a[i] == QLatin1String("--port") && more) {
            // A non-numeric port reads as 0, which makes listen take a free port.
            port = quint16(a[++i].toUInt());
        } else if (a[i] == QLatin1String("--user") && more) {
            cfg.userId = a[++i];
        } else if (a[i] == QLatin1String("--password") && more) {
            cfg.password = a[++i];
        } else if (a[i] == QLatin1String("--mode") && more) {
            bool ok = false;
            cfg.mode = orv::sim::parseMode(a[++i], &ok);
            if (!ok) {
                err << "unknown mode " << a[i] << "\n";
                return 2;
            }
        } else if (a[i] == QLatin1String("--declare") && more) {
            cfg.declared << a[++i];
        } else if (a[i] == QLatin1String("--dsb") && more) {
            // The spec needs at least four colon-separated parts; with fewer, exDate stays invalid
            // and the option is rejected. Any kind other than F counts as V, and non-numeric
            // amounts read as 0.
            const QStringList p = a[++i].split(QLatin1Char(':'));
            orv::sim::SimDistribution d;
            if (p.size() >= 4) {
                d.symbol = p[0];
                d.exDate = QDate::fromString(p[1], Qt::ISODate);
                d.kind = p[2] == QLatin1String("F") ? 'F' : 'V';
                d.total = p[3].toDouble();
                d.reinvest = p.size() > 4 ? p[4].toDouble() : 0;
            }
            if (!d.exDate.isValid()) {
                err << "bad --dsb " << a[i] << "\n";
                return 2;
            }
            cfg.distributions << d;
        } else {
            err << "usage: orv-dialdata-sim [--port N] [--user U] [--password P] [--mode M] [--declare SYM] "
                   "[--dsb SYM:DATE:V|F:TOTAL[:REINVEST]]\n";
            return 2;
        }
    }
    orv::sim::DialDataSim sim(cfg);
    if (!sim.listen(port)) {
        err << "cannot listen on port " << port << "\n";
        return 1;
    }
    // Only the bound port goes to stdout, so a script can read it; with port 0 it is the port the
    // system chose.
    QTextStream(stdout) << sim.port() << Qt::endl;
    return app.exec();
}
