// Hostile input for the exchange-file readers: empty fields, embedded NULs,
// 100,000-character lines, every kind of number garbage and CR-only line ends.
// Nothing crashes, every such line is skipped with a reason, and only the valid
// lines among them reach the tables. The same checks run in the fuzz targets.
#include "../../../fuzz/FuzzChecks.h"
#include "../store/StoreFixture.h"
#include "core/base/Progress.h"
#include "core/prices/PriceHistory.h"

#include <QtTest>

using namespace orv;
using namespace orv::exchange;
using namespace orvtest;

namespace {

QStringList hostileLines()
{
    const QString nul(QChar(0));
    QStringList out{
        ",,",
        ",,,,,,",
        ",,,,,,,,,,,,,,,,,,",
        "AAA" + nul + ",05-Jan-24,1",
        "AAA,0" + nul + "-Jan-24,1",
        "AAA,05-Jan-24,1" + nul,
        "AAA," + QString(100000, 'x') + ",1",
        "AAA,05-Jan-24," + QString(100000, '9'),
        QString(100000, ','),
        "AAA,05-Jan-24,1e3",
        "AAA,05-Jan-24,0x10",
        "AAA,05-Jan-24,--1",
        "AAA,05-Jan-24,1..2",
        "AAA,05-Jan-24,NaN",
        "AAA,05-Jan-24,inf",
        "AAA,05-Jan-24,-inf",
        "AAA,05-Jan-24,1 000",
        "AAA,05-Jan-24,\u0661\u0662",  // digits of another script
        "AAA,05-Jan-24,\uFF11",        // a full-width digit
        "AAA,05-Jan-24,.",
        "AAA,05-Jan-24,+",
        "AAA,05-Jan-24,-0.0001",
        "AAA,99-Jan-24,1",
        "AAA,05-Xyz-24,1",
        "AAA,\u00e9\u00e9-Jan-24,1",
        "AAA,05-Jan-24,1,0.5,0.5,1e308,1e308",
        "AAA,05-Jan-24,1,0.5,0.5,20," + QString(400, '9'),
        "AAA,05-Jan-24,1,0.5,0.5,0",
    };
    return out;
}

}  // namespace

class TestHostileInput : public QObject {
    Q_OBJECT
private slots:
    void readersTakeAnything()
    {
        for (const QString& l : hostileLines()) {
            fuzz::checkLines(l);
            fuzz::checkDate(l);
            fuzz::checkTransactionLine(l);
            QString tx = l;
            tx.replace(QLatin1Char(','), QChar(127));
            fuzz::checkTransactionLine(tx);
        }
        // The seed corpus of the fuzz targets.
        const QDir corpus(QStringLiteral(ORV_TEST_DATA "/../fuzz/corpus"));
        int files = 0;
        for (const QString& sub : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QFileInfo& f : QDir(corpus.filePath(sub)).entryInfoList(QDir::Files)) {
                const auto lines = readTextLines(f.filePath());
                QVERIFY(lines);
                ++files;
                for (const QString& l : *lines) {
                    fuzz::checkLines(l);
                    fuzz::checkDate(l);
                    fuzz::checkTransactionLine(l);
                }
            }
        QVERIFY(files > 0);
    }

    // A file of hostile lines with CR-only line ends around two valid ones: the
    // two are stored, every other line is listed, the tables hold nothing else.
    void importsOnlyValidLines()
    {
        OpenStore s;
        MasterListRec a = mlEntry("Fund A", 1, 1);
        a.Ticker = "AAA";
        QVERIFY(orv::testing::insertEntryRow(s.dm, a));
        const QStringList hostile = hostileLines();
        QStringList lines = hostile;
        lines.insert(3, "AAA,02-Jan-24,10");
        lines << "AAA,05-Jan-24,11";
        QTemporaryDir dir;
        const QString path = dir.filePath("hostile.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(lines.join('\r').toUtf8());
        }
        const auto read = readTextLines(path);
        QVERIFY(read);
        QCOMPARE(read->size(), lines.size());
        NullProgress bar;
        const auto r = importPrices(s.dm, *read, {}, bar);
        QVERIFY(r);
        QCOMPARE(r->imported, 2);
        QCOMPARE(int(r->skipped.size()), int(hostile.size()));
        for (const SkippedLine& l : r->skipped)
            QVERIFY(!l.reason.isEmpty());
        const auto p = store::pricesOf(s.dm, int(1));
        QCOMPARE(int(p.size()), 4);  // two prices and the two weekdays between
        QCOMPARE(p.front().Price.value_or(0), 10.0);
        QCOMPARE(p.back().Price.value_or(0), 11.0);

        const auto d = importDistributions(s.dm, *read, {}, bar);
        QVERIFY(d);
        QCOMPARE(d->imported, 0);
        QVERIFY(store::distributionsOf(s.dm, 1).empty());

        // Imported straight from the file's bytes (as the dialog and the command
        // line do), the same lines are taken and skipped, by the same numbers
        // and texts, and the same prices stored.
        OpenStore direct;
        QVERIFY(orv::testing::insertEntryRow(direct.dm, a));
        const auto file = readTextFile(path);
        QVERIFY(file);
        QCOMPARE(file->lineCount(), read->size());
        const auto f = importPrices(direct.dm, *file, {}, bar);
        QVERIFY(f);
        QCOMPARE(f->imported, r->imported);
        QCOMPARE(f->skipped.size(), r->skipped.size());
        for (size_t i = 0; i < f->skipped.size(); ++i) {
            QCOMPARE(f->skipped[i].lineNo, r->skipped[i].lineNo);
            QCOMPARE(f->skipped[i].line, r->skipped[i].line);
            QCOMPARE(f->skipped[i].reason, r->skipped[i].reason);
        }
        QCOMPARE(store::pricesOf(direct.dm, 1).size(), p.size());
    }

    // The lines of a file however its lines end: the list read and the lines an
    // import walks from the bytes are the same, counted alike.
    void fileLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("LF, no end on the last") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("CR only, empty lines") << QByteArray("a\r\rb\r") << QStringList{"a", "", "b"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("UTF-8 between ASCII lines")
            << QByteArray("x\n\xc3\xa9t\xc3\xa9\nlong ASCII line after\n")
            << QStringList{"x", QString::fromUtf8("\xc3\xa9t\xc3\xa9"), "long ASCII line after"};
        QTest::newRow("broken UTF-8 then ASCII")
            << QByteArray("\xc3\nab") << QStringList{QString::fromUtf8("\xc3"), "ab"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void fileLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("lines.txt");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QCOMPARE(*readTextLines(path), lines);
        const auto file = readTextFile(path);
        QVERIFY(file);
        QCOMPARE(file->lineCount(), lines.size());
        // Every non-blank line is skipped (no entry matches), so the summary
        // lists each line the import saw, with its number.
        OpenStore s;
        NullProgress bar;
        const auto r = importPrices(s.dm, *file, {}, bar);
        QVERIFY(r);
        QStringList seen;
        for (const SkippedLine& l : r->skipped) {
            QCOMPARE(l.line, lines[l.lineNo - 1]);
            seen << l.line;
        }
        QStringList nonBlank;
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty())
                nonBlank << l;
        QCOMPARE(seen, nonBlank);
    }

    void transactionFilesOnlyValidLines()
    {
        OpenStore s;
        QVERIFY(orv::testing::insertEntryRow(s.dm, mlEntry("Fund A", 1, 1)));
        NullProgress bar;
        QVERIFY(prices::StorePricesAndUpdate(s.dm, 1, {{dayFromDate(QDate(2024, 1, 2)), 10}}, bar));
        const QChar del(127);
        QTemporaryDir dir;
        auto write = [&](const QString& name, const QString& text) {
            QFile f(fileInFolder(dir.path(), name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        const QString nul(QChar(0));
        write(portfolioFileName(), "PF\r" + QString(100000, del) + "\r" + QString(2, del) + "\r");
        auto tx = [&](const QString& shares, const QString& amount) {
            return QStringList{"PF", "Fund A", "01/02/2024", "Buy", shares, amount, "", "0", "0", "0", "", ""}.join(del);
        };
        const QStringList lines{tx("1", "$10.00"),         tx("1e3", "$1"),         tx("1" + nul, "$1"),
                                tx(QString(100000, '9'), "$1"), tx("1", "$$"),      tx("", ""),
                                QString(100000, del),      QString(3, del),         tx("2", "$20.00")};
        write(transactionFileName(), lines.join('\r'));
        const auto r = importTransactions(s.dm, dir.path(), false, bar);
        QVERIFY(r);
        QVERIFY(!r->stop);
        // An empty number field (also a lone "$" amount) reads as 0: those lines
        // are written too.
        QCOMPARE(r->imported, 4);
        const auto pf = store::portfolios(s.dm);
        QCOMPARE(int(pf.size()), 1);
        QCOMPARE(int(store::transactionsOf(s.dm, pf.front().PfID, 1).size()), 4);
        QCOMPARE(int(r->skipped.size()), 5 + 2);  // two portfolio lines without a name
    }
};

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
