// Guards orvane-cli graph: bad arguments that write a file anyway or pass
// silently, a picture of another size than asked, a chart that ignores the
// weekly mode or the end year, and an unknown issue that exits with success.
#include "CliRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

class TestGraphCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        // The first run copies the example data in.
        QCOMPARE(runCli(tmp.path(), {"masterlist"}).rc, 0);
    }
    void refusals_data();
    void refusals();
    void png();
    void svg_data();
    void svg();

private:
    QString file(const QString& name) const { return tmp.filePath(name); }
    QTemporaryDir tmp;
};

void TestGraphCli::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // The first two rows give neither --png nor --svg and then both; both are refused with the
    // same usage line.
    QTest::newRow("no output") << QStringList{"graph", "Sample Growth"} << "usage: graph NAME";
    QTest::newRow("both outputs") << QStringList{"graph", "Sample Growth", "--png", "a.png", "--svg", "a.svg"}
                                  << "usage: graph NAME";
    QTest::newRow("daily years") << QStringList{"graph", "Sample Growth", "--png", "a.png", "--years", "5"}
                                 << "--years must be 2, 3 or 4 for a daily chart";
    QTest::newRow("weekly years") << QStringList{"graph", "Sample Growth", "--png", "a.png", "--weekly", "--years", "3"}
                                  << "--years must be 5, 10, 15 or 20 for a weekly chart";
    QTest::newRow("bad size") << QStringList{"graph", "Sample Growth", "--png", "a.png", "--size", "800by600"}
                              << "--size must be WIDTHxHEIGHT";
    // February has no 30th day. Only the option name is matched, so any message that names --end
    // passes.
    QTest::newRow("bad end") << QStringList{"graph", "Sample Growth", "--png", "a.png", "--end", "2020-02-30"} << "--end";
    QTest::newRow("unknown issue") << QStringList{"graph", "No Such Fund", "--png", "a.png"}
                                   << "No Master List entry is named \"No Such Fund\".";
}

void TestGraphCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Rows name their outputs as bare "a.png" or "a.svg". Each is turned into a path inside the
    // folder, so the closing existence check looks where the program would have written.
    for (QString& a : args)
        if (a.startsWith(QLatin1String("a.")))
            a = file(a);
    const CliRun r = runCli(tmp.path(), args);
    QVERIFY(r.rc != 0);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(file("a.png")) && !QFile::exists(file("a.svg")));
}

void TestGraphCli::png()
{
    const CliRun r = runCli(tmp.path(), {"graph", "Sample Growth", "--png", file("g.png"), "--size", "640x400"});
    QCOMPARE(r.rc, 0);
    QFile f(file("g.png"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A PNG file starts with byte 0x89 followed by "PNG", and then the IHDR chunk. That chunk
    // holds the width at byte 16 and the height at byte 20 as big-endian 32-bit values, which is
    // why the first 24 bytes are read.
    const QByteArray head = f.read(24);
    QVERIFY(head.startsWith("\x89PNG"));
    // Width and height from the image header.
    QCOMPARE(qFromBigEndian<quint32>(head.constData() + 16), 640u);
    QCOMPARE(qFromBigEndian<quint32>(head.constData() + 20), 400u);
}

void TestGraphCli::svg_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("daily") << QStringList{} << QStringList{">Sample Growth</text>", ">200 Day MovAve</text>"}
                           << QStringList{"Wk MovAve"};
    QTest::newRow("weekly") << QStringList{"--weekly"} << QStringList{">39 Wk MovAve</text>"}
                            << QStringList{"Day MovAve"};
    // Year labels are matched with their closing '<', so only text nodes count and not the same
    // digits elsewhere in the markup. 2019 and 2020 must appear while 2018 and 2022 must not, so
    // the span ends at the 2020 end date.
    QTest::newRow("end year") << QStringList{"--end", "2020-03-02"} << QStringList{"2019<", "2020<"}
                              << QStringList{"2022<", "2018<"};
}

void TestGraphCli::svg()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // Each row writes its own file named from the data tag, for example "gweekly.svg", so one
    // row's output can never satisfy another row's checks.
    const QString out = file(QStringLiteral("g%1.svg").arg(QTest::currentDataTag()));
    const CliRun r = runCli(tmp.path(), QStringList{"graph", "Sample Growth", "--svg", out} + args);
    QCOMPARE(r.rc, 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.contains(QStringLiteral("<svg")));
    for (const QString& p : present)
        QVERIFY2(text.contains(p), qPrintable(p));
    for (const QString& a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a));
}

QTEST_GUILESS_MAIN(TestGraphCli)
#include "tst_graphcli.moc"
