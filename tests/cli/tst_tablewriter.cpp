// Guards the table printer of orvane-cli's listings against: a padded layout that
// differs from the one the listings have always printed (column widths, right
// alignment of numbers, the trim of each line at both ends, widths counted in
// UTF-16 units, rows with fewer or more cells than headers), tab-separated output
// that is not the cells joined by tabs, and rows lost, reordered or cut when a long
// listing is kept in a temporary file rather than in memory.
#include <QtTest>

// The printer lives in the orvane-cli sources; the test builds it in.
#include "cli/Cli.cpp"

using orv::cli::Context;
using orv::cli::TableWriter;

namespace {

using Rows = QList<QStringList>;

QString print(bool tsv, const QStringList& headers, const QList<bool>& right, const Rows& rows,
              qsizetype spoolLimit = 4 << 20)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    Context ctx{QString(), QString(), QString(), tsv, {}, o, e};
    TableWriter table(ctx, headers, right, spoolLimit);
    for (const QStringList& r : rows)
        table.row(r);
    if (!table.finish())
        qWarning("%s", qPrintable(err));
    return out;
}

}  // namespace

class TestTableWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<bool>>("right");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("tsv");

        QTest::newRow("names left, numbers right, widest cell or header")
            << QStringList{"Name", "Shares"} << QList<bool>{false, true}
            << Rows{{"A", "1"}, {"Longer", "12.5"}}
            << QString("Name    Shares\n"
                       "A            1\n"
                       "Longer    12.5\n")
            << QString("Name\tShares\nA\t1\nLonger\t12.5\n");
        // A right-aligned first column loses its leading blanks, and empty last
        // cells their padding and separators.
        QTest::newRow("each line trimmed at both ends")
            << QStringList{"ID", "Name", "Note"} << QList<bool>{true, false, false}
            << Rows{{"7", "x", ""}, {"123", "long name", ""}, {"45", " blank", "n"}}
            << QString("ID  Name       Note\n"
                       "7  x\n"
                       "123  long name\n"
                       "45   blank     n\n")
            << QString("ID\tName\tNote\n7\tx\t\n123\tlong name\t\n45\t blank\tn\n");
        QTest::newRow("widths in UTF-16 units")
            << QStringList{"A", "B"} << QList<bool>{false, true}
            << Rows{{QString::fromUtf8("\xc3\xa9"), "x"}, {QString::fromUtf8("\xf0\x9f\x98\x80"), "yy"}}
            << QString::fromUtf8("A    B\n"
                                 "\xc3\xa9    x\n"
                                 "\xf0\x9f\x98\x80  yy\n")
            << QString::fromUtf8("A\tB\n\xc3\xa9\tx\n\xf0\x9f\x98\x80\tyy\n");
        QTest::newRow("rows shorter and longer than the headers")
            << QStringList{"A", "B"} << QList<bool>{}
            << Rows{{"x"}, {"p", "q", "extra"}}
            << QString("A  B\n"
                       "x\n"
                       "p  q  extra\n")
            << QString("A\tB\nx\np\tq\textra\n");
        QTest::newRow("no rows") << QStringList{"Date", "Price"} << QList<bool>{false, true} << Rows{}
                                 << QString("Date  Price\n") << QString("Date\tPrice\n");
    }
    void layout()
    {
        QFETCH(QStringList, headers);
        QFETCH(QList<bool>, right);
        QFETCH(Rows, rows);
        QFETCH(QString, padded);
        QFETCH(QString, tsv);
        QCOMPARE(print(false, headers, right, rows), padded);
        QCOMPARE(print(true, headers, right, rows), tsv);
        // The same rows kept in a temporary file (a spool of a few rows) print the same.
        QCOMPARE(print(false, headers, right, rows, 64), padded);
    }

    // A long listing: kept in memory, or spilled to a temporary file and read back
    // in pieces that end inside rows, it prints every row once, in order, the same.
    void longListingThroughTemporaryFile()
    {
        QRandomGenerator rng(3);
        Rows rows;
        for (int i = 0; i < 3000; ++i) {
            QString name = QStringLiteral("Fund %1").arg(i);
            if (i % 7 == 0)
                name += QString::fromUtf8(" \xc3\xa9\xf0\x9f\x98\x80");
            rows << QStringList{QString::number(i), name, QString::number(rng.generateDouble() * 1e6, 'g', 15),
                                i % 11 ? QString() : QStringLiteral("note")};
        }
        const QStringList headers{"Seq", "Name", "Value", "Note"};
        const QList<bool> right{true, false, true, false};
        const QString inMemory = print(false, headers, right, rows);
        for (qsizetype limit : {qsizetype(64), qsizetype(1000), qsizetype(4096)})
            QCOMPARE(print(false, headers, right, rows, limit), inMemory);
        const QStringList lines = inMemory.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), rows.size() + 1);
        for (int i : {0, 1, 7, 1500, 2999})
            QVERIFY2(lines[i + 1].startsWith(QString::number(i) + QLatin1Char(' ')), qPrintable(lines[i + 1]));
    }
};

QTEST_GUILESS_MAIN(TestTableWriter)
#include "tst_tablewriter.moc"
