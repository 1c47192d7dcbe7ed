// orvane-cli service and download against the data service stand-in (a separate
// process on a local port). Guards against: the password shown in clear or an
// impossible port stored; a failed download (line dropped, "END", stall, no host)
// that exits 0 or changes a byte of any table file; a good download whose prices
// or declared distributions do not come out.
#include "CliRunner.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every table file under the folder and the hash of its bytes.
QMap<QString, QByteArray> tableBytes(const QString& folder)
{
    // Keys are full paths, so a table file added or removed also changes the map. Files that
    // cannot be opened are left out.
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, {QStringLiteral("*.FF2")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Files under a Backup folder are skipped, so copies made there do not count as a change
        // to the tables.
        if (p.contains(QLatin1String("/Backup/")))
            continue;
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            out[p] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

// The stand-in, started with its mode; port() once it listens.
struct Sim {
    QProcess p;
    quint16 port = 0;
    explicit Sim(const QStringList& args)
    {
        p.start(QStringLiteral(ORV_BIN_DIR "/orv-dialdata-sim"), args);
        if (p.waitForReadyRead(10000))
            port = quint16(p.readLine().trimmed().toUInt());
    }
    ~Sim()
    {
        p.kill();
        p.waitForFinished();
    }
};

}  // namespace

class TestDownloadCli : public QObject {
    Q_OBJECT
private:
    QTemporaryDir* tmp_ = nullptr;
    QString user() const { return tmp_->filePath(QStringLiteral("user")); }

private slots:
    void init()
    {
        // A fresh folder per test. It is not prepared here; the first info run creates the user
        // folder with its example data.
        tmp_ = new QTemporaryDir;
        // The first run sets up the example data (entries with tickers).
        QCOMPARE(runCli(user(), {QStringLiteral("info")}).rc, 0);
        // Every test starts with credentials stored, so the masking test has a password that must
        // never appear in clear.
        QCOMPARE(runCli(user(), {QStringLiteral("service"), QStringLiteral("set"), QStringLiteral("--user-id"),
                                 QStringLiteral("USER"), QStringLiteral("--password"), QStringLiteral("SECRET")})
                     .rc,
                 0);
    }
    void cleanup()
    {
        delete tmp_;
        tmp_ = nullptr;
    }

    void serviceShowsPasswordMasked()
    {
        // 70000 does not fit a 16-bit port. The run must fail, and the listing below shows the
        // port still at 23.
        const CliRun bad = runCli(user(), {QStringLiteral("service"), QStringLiteral("set"), QStringLiteral("--port"),
                                           QStringLiteral("70000")});
        QVERIFY(bad.rc != 0);
        const CliRun show = runCli(user(), {QStringLiteral("service"), QStringLiteral("--tsv")});
        QCOMPARE(show.rc, 0);
        QVERIFY(show.out.contains(QStringLiteral("Password\t******")));
        QVERIFY(!show.out.contains(QStringLiteral("SECRET")));
        QVERIFY(show.out.contains(QStringLiteral("Port\t23")));
        // ORV.cfg holds the password, so neither group nor others may read it.
        QCOMPARE(QFile::permissions(QDir(user()).filePath(QStringLiteral("ORV.cfg"))) &
                     (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    void currentPrices()
    {
        Sim sim({QStringLiteral("--declare"), QStringLiteral("DMAGX")});
        QVERIFY(sim.port);
        QCOMPARE(runCli(user(), {QStringLiteral("service"), QStringLiteral("set"), QStringLiteral("--host"),
                                 QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(sim.port)})
                     .rc,
                 0);
        const CliRun r = runCli(user(), {QStringLiteral("download"), QStringLiteral("current"),
                                         QStringLiteral("--securities"),
                                         QStringLiteral("Sample Growth,Demo Aggressive")});
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("2 prices written.")));
        QVERIFY(r.out.contains(QStringLiteral("Demo Aggressive => DMAGX")));
    }

    void failuresChangeNoByte_data()
    {
        QTest::addColumn<QString>("mode");  // empty: no host set
        QTest::addColumn<QString>("message");
        QTest::newRow("line dropped") << "drop" << "closed the connection";
        QTest::newRow("END") << "end" << "No data available.";
        QTest::newRow("stall after logon") << "stall" << "cancelled";
        QTest::newRow("no host") << "" << "host is not set";
    }
    void failuresChangeNoByte()
    {
        QFETCH(QString, mode);
        QFETCH(QString, message);
        std::unique_ptr<Sim> sim;
        if (!mode.isEmpty()) {
            sim = std::make_unique<Sim>(QStringList{QStringLiteral("--mode"), mode});
            QVERIFY(sim->port);
            QCOMPARE(runCli(user(), {QStringLiteral("service"), QStringLiteral("set"), QStringLiteral("--host"),
                                     QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                     QString::number(sim->port)})
                         .rc,
                     0);
        }
        // The snapshot is taken after the service settings are stored. It must be non-empty, or
        // the equality check at the end would prove nothing.
        const auto before = tableBytes(user());
        QVERIFY(!before.isEmpty());
        const CliRun r = runCli(user(), {QStringLiteral("download"), QStringLiteral("current"),
                                         QStringLiteral("--securities"),
                                         QStringLiteral("Sample Growth,Demo Aggressive")});
        QVERIFY(r.rc != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Equal maps mean the same table files with the same SHA-1 of their bytes.
        QCOMPARE(tableBytes(user()), before);
    }
};

QTEST_GUILESS_MAIN(TestDownloadCli)
#include "tst_downloadcli.moc"
