// The real client and socket against the data service stand-in. Guards against:
// a download that changes the tables although the service dropped the line,
// stalled after the logon, answered "END", sent garbage or refused the account;
// a capture left by an earlier session processed as if it were the new answer;
// an "ERR" answer not asked for again; request lines the service cannot read;
// a download tried without a host.
#include "../store/StoreFixture.h"
#include "DialDataSim.h"
#include "core/base/Progress.h"
#include "core/download/Download.h"
#include "core/prices/PriceHistory.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orv;
using namespace orv::download;
using namespace orvtest;

namespace {

const Day kMon = dayFromDate(QDate(2026, 11, 2));
const Day kFri = kMon + 4;

// Renders every row of every store table as its cells joined by '|', in rowid order, so two dumps
// compare equal only if no row was added, removed or changed. Cells are read up to the field count
// of each table's definition.
QStringList dumpAll(ORVDataModule& dm)
{
    QStringList out;
    for (int t = 0; t < store::kTableCount; ++t) {
        Query q = dm.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(ORVDataModule::qualified(store::TableId(t))));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < int(store::tableDef(store::TableId(t)).fields.size()); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Each test builds its own store holding two selected issues with tickers, plus its own temporary
// folder, so neither tables nor captures carry over from one test to the next.
struct Fixture {
    OpenStore store;
    QTemporaryDir temp;
    // Store ids of the two issues, filled in by the constructor from the insert results.
    int abc = 0, xyz = 0;
    Fixture()
    {
        // The row number decides which of the two ids receives the id returned by the insert.
        for (auto [name, ticker, row] : {std::tuple{"Abc Fund", "ABC", 1}, std::tuple{"Xyz Fund", "XYZ", 2}}) {
            MasterListRec r = mlEntry(QString::fromLatin1(name), row, 0);
            r.Ticker = QString::fromLatin1(ticker);
            r.Selected = true;
            const auto id = testing::insertEntryRow(store.dm, r);
            // qFatal stops the whole test program, since no test can run without both issues.
            if (!id)
                qFatal("insert failed");
            (row == 1 ? abc : xyz) = int(id.value());
        }
        // A price before the downloaded days, so the issue has a history to extend.
        NullProgress bar;
        if (!prices::StorePricesAndUpdate(store.dm, abc, {{kMon - 7, 10.0}}, bar).ok())
            qFatal("cannot store a price");
    }
    // Aims the job at the loopback address on the given port. A current download asks only for
    // kFri, while every other kind asks for kMon through kFri. The selection is read from the
    // store at the moment of the call.
    DownloadJob job(DataType type, quint16 port)
    {
        DownloadJob j;
        j.type = type;
        j.begin = type == DataType::CurrentDaily ? kFri : kMon;
        j.end = kFri;
        j.lastBusinessDay = kFri;
        j.selection = SelectedWithTicker(store.dm);
        j.service.userId = QStringLiteral("USER");
        j.service.password = QStringLiteral("SECRET");
        j.service.host = QStringLiteral("127.0.0.1");
        j.service.port = port;
        // Captures are written to the fixture's own folder, which the failure tests inspect
        // afterwards.
        j.tempPath = temp.path();
        j.tickMs = 2;
        return j;
    }
};

}  // namespace

class TestPortSession : public QObject {
    Q_OBJECT

private slots:
    // The service declares XYZ. The report must list that issue by name and ticker, and the status
    // callback must see the requesting text for it.
    void currentPricesWithDeclared()
    {
        Fixture f;
        sim::SimConfig cfg;
        cfg.declared << QStringLiteral("XYZ");
        sim::DialDataSim server(cfg);
        QVERIFY(server.listen());
        NullProgress bar;
        QStringList statuses;
        const auto rep = RunDownload(f.store.dm, f.job(DataType::CurrentDaily, server.port()), bar, {},
                                     [&](const QString& s) { statuses << s; });
        QVERIFY2(rep.ok(), rep.ok() ? "" : qPrintable(rep.message().text));
        // Two prices, one on kFri for each of the two selected issues, because a current request
        // covers that single day.
        QCOMPARE(rep->pricesWritten, 2);
        QCOMPARE(rep->declared, QStringList{QStringLiteral("Xyz Fund => XYZ")});
        const auto p = store::pricesOf(f.store.dm, f.abc);
        QCOMPARE(p.back().Date, kFri);
        // The stored price is the simulated service's price for ABC on kFri, rounded to four
        // decimal places.
        QCOMPARE(*p.back().Price, std::round(sim::simPrice(QStringLiteral("ABC"), dateFromDay(kFri)) * 1e4) / 1e4);
        // Ten entries are the business days from kMon - 7 through kFri: the price stored by the
        // fixture plus nine more.
        QCOMPARE(p.size(), size_t(10));  // the holes since the known price were filled
        // The current request carries kFri as the service's date text.
        QVERIFY(server.received().contains(QStringLiteral("11/06/26")));
        QVERIFY(statuses.contains(requestingText(QStringLiteral("Xyz Fund"))));
        // After a success the capture stays in the temporary folder. The failure cases require it
        // to be gone.
        QVERIFY(QFile::exists(captureFilePath(f.temp.path())));
    }

    // A weekly request sends the symbol padded to nine characters with W last, followed by both
    // range dates. The range kMon to kFri holds one Friday, so each issue gets one price.
    void weeklyHistory()
    {
        Fixture f;
        sim::DialDataSim server(sim::SimConfig{});
        QVERIFY(server.listen());
        NullProgress bar;
        const auto rep = RunDownload(f.store.dm, f.job(DataType::HistoricalWeekly, server.port()), bar);
        QVERIFY2(rep.ok(), rep.ok() ? "" : qPrintable(rep.message().text));
        QVERIFY(server.received().contains(QStringLiteral("(ABC     W)11/02/26 11/06/26")));
        QCOMPARE(rep->pricesWritten, 2);  // one Friday each
    }

    void distributionsBothKinds()
    {
        Fixture f;
        NullProgress bar;
        QVERIFY(prices::StorePricesAndUpdate(f.store.dm, f.xyz, {{kMon, 5.0}, {kFri, 5.0}}, bar).ok());
        QVERIFY(prices::StorePricesAndUpdate(f.store.dm, f.abc, {{kFri, 5.0}}, bar).ok());
        sim::SimConfig cfg;
        // Two distributions of different kinds, 'V' for ABC and 'F' for XYZ. The last field of the
        // XYZ record reaches the stored ReinvestPri.
        cfg.distributions << sim::SimDistribution{QStringLiteral("ABC"), dateFromDay(kMon + 1), 'V', 0.5, 0}
                          << sim::SimDistribution{QStringLiteral("XYZ"), dateFromDay(kMon + 2), 'F', 0.25, 4.5};
        sim::DialDataSim server(cfg);
        QVERIFY(server.listen());
        const auto rep = RunDownload(f.store.dm, f.job(DataType::Distributions, server.port()), bar);
        QVERIFY2(rep.ok(), rep.ok() ? "" : qPrintable(rep.message().text));
        QCOMPARE(rep->distributions.downloaded.size(), 2);
        // A distributions request sends "$VI" and unpadded symbols in parentheses, followed by the
        // range.
        QVERIFY(server.received().contains(QStringLiteral("$VI")));
        QVERIFY(server.received().contains(QStringLiteral("(ABC)11/02/26 11/06/26")));
        QCOMPARE(store::distributionsOf(f.store.dm, f.xyz).at(0).ReinvestPri, 4.5);
    }

    // The service answers the first request for the data with ERR. The client must send C once
    // more and still write both prices.
    void errOnceIsAskedAgain()
    {
        Fixture f;
        sim::SimConfig cfg;
        cfg.mode = sim::Mode::ErrOnce;
        sim::DialDataSim server(cfg);
        QVERIFY(server.listen());
        NullProgress bar;
        const auto rep = RunDownload(f.store.dm, f.job(DataType::CurrentDaily, server.port()), bar);
        QVERIFY2(rep.ok(), rep.ok() ? "" : qPrintable(rep.message().text));
        // Exactly two C lines reach the service: the first one and the one repeated after ERR.
        QCOMPARE(server.received().count(QStringLiteral("C")), 2);
        QCOMPARE(rep->pricesWritten, 2);
    }

    // Every failing ending leaves the tables byte for byte as they were, even with
    // an earlier session's capture lying in the temporary folder.
    void failuresChangeNothing_data()
    {
        // Each row pairs a service mode with the password the job sends, whether the first
        // question about a stalled logon is answered Yes, and the start of the expected message.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("waitOnce");
        QTest::addColumn<QString>("message");
        QTest::newRow("drop mid-transfer") << int(sim::Mode::DropTransfer) << "SECRET" << false
                                           << "The data service closed the connection";
        QTest::newRow("stall after logon, No") << int(sim::Mode::StallLogon) << "SECRET" << false
                                               << "The download was cancelled";
        // A Yes to the first question makes the client wait once more. The second question is
        // answered No.
        QTest::newRow("stall after logon, Yes then No") << int(sim::Mode::StallLogon) << "SECRET" << true
                                                        << "The download was cancelled";
        QTest::newRow("END") << int(sim::Mode::EndAnswer) << "SECRET" << false << "No data available.";
        QTest::newRow("garbage") << int(sim::Mode::Garbage) << "SECRET" << false
                                 << "The data service closed the connection";
        // The service runs normally but expects another password, so it closes the line.
        QTest::newRow("wrong account") << int(sim::Mode::Normal) << "WRONG" << false
                                       << "The data service closed the connection";
    }
    void failuresChangeNothing()
    {
        QFETCH(int, mode);
        QFETCH(QString, password);
        QFETCH(bool, waitOnce);
        QFETCH(QString, message);
        Fixture f;
        sim::SimConfig cfg;
        cfg.mode = sim::Mode(mode);
        // The job always sends the fixture's password. Only the WRONG row makes the service expect
        // a different one.
        cfg.password = password == QLatin1String("WRONG") ? QStringLiteral("OTHER") : QStringLiteral("SECRET");
        sim::DialDataSim server(cfg);
        QVERIFY(server.listen());
        const DownloadJob job = f.job(DataType::CurrentDaily, server.port());
        // A capture holding a price of 99 for ABC is left behind by an earlier session. If it were
        // processed as this session's answer, the tables would change and the dump comparison
        // would fail.
        QVERIFY(WriteCapture(captureFilePath(job.tempPath), "C\r\nABC,261106,,,,99,,V,\r\n&&&").ok());
        const QStringList before = dumpAll(f.store.dm);
        int asked = 0;
        NullProgress bar;
        // Counts how often the user is asked. It answers Yes only to the first question and only
        // when waitOnce is set.
        const auto rep = RunDownload(f.store.dm, job, bar, [&](const Message& m) {
            Q_UNUSED(m);
            return ++asked == 1 && waitOnce;
        });
        QVERIFY(!rep.ok());
        QVERIFY2(rep.message().text.startsWith(message), qPrintable(rep.message().text));
        QCOMPARE(dumpAll(f.store.dm), before);
        // Only a stall asks: once when the answer is No, twice when a first Yes leads to a second
        // wait.
        QCOMPARE(asked, mode == int(sim::Mode::StallLogon) ? (waitOnce ? 2 : 1) : 0);
        // The stale capture must be removed, not merely left unprocessed.
        QVERIFY(!QFile::exists(captureFilePath(job.tempPath)));
    }

    void unreachable_data()
    {
        QTest::addColumn<bool>("haveHost");
        QTest::newRow("no host set") << false;
        QTest::newRow("nothing listening") << true;
    }
    void unreachable()
    {
        QFETCH(bool, haveHost);
        Fixture f;
        quint16 port = 0;
        {
            // Leaving the block closes the probe, so the port is known but nothing listens on it.
            QTcpServer probe;  // a port that was free a moment ago
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        DownloadJob job = f.job(DataType::CurrentDaily, port);
        if (!haveHost)
            job.service.host.clear();
        const QStringList before = dumpAll(f.store.dm);
        NullProgress bar;
        const auto rep = RunDownload(f.store.dm, job, bar);
        QVERIFY(!rep.ok());
        // The no-host message appears exactly when the host was cleared. A refused connection
        // fails with some other text.
        QCOMPARE(rep.message().text.startsWith(noHostMessage().text), !haveHost);
        QCOMPARE(dumpAll(f.store.dm), before);
    }
};

QTEST_GUILESS_MAIN(TestPortSession)
#include "tst_portsession.moc"
