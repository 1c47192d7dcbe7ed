// Reading the service's captured answer. Guards against: a two-digit year read in
// the wrong century; an impossible date or a number in another notation read as
// something (a comma decimal, an exponent, "nan"); a locale with a decimal comma
// changing what "12.5" means; records taken after the end mark or after an "ERR"
// line; a short or damaged line taken as a record; the header line "C" taken as
// data; a capture left by an earlier session surviving into the next one.
#include "core/download/Capture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace orv;
using namespace orv::download;

// Each slot is one Qt Test case; a slot ending in _data supplies rows that the slot of the same
// name without the suffix reads with QFETCH, so the column names and types must match on both
// sides.
class TestCapture : public QObject {
    Q_OBJECT

private slots:
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");  // invalid: refused
        // Two-digit years 00 to 49 land in the 2000s and 50 to 99 in the 1900s: "491231" gives
        // 2049-12-31 and "500101" gives 1950-01-01.
        QTest::newRow("49 is 2049") << QStringLiteral("491231") << QDate(2049, 12, 31);
        QTest::newRow("50 is 1950") << QStringLiteral("500101") << QDate(1950, 1, 1);
        QTest::newRow("99 is 1999") << QStringLiteral("991231") << QDate(1999, 12, 31);
        QTest::newRow("00 is 2000, leap day") << QStringLiteral("000229") << QDate(2000, 2, 29);
        // 2000 is a leap year and 2001 is not, so "010229" must be refused rather than moved on to
        // 1 March.
        QTest::newRow("no leap day in 2001") << QStringLiteral("010229") << QDate();
        QTest::newRow("month 13") << QStringLiteral("261301") << QDate();
        // Only exactly six plain digits are read; a letter O in place of a zero, or a leading
        // sign, is refused too.
        QTest::newRow("five digits") << QStringLiteral("26010") << QDate();
        QTest::newRow("seven digits") << QStringLiteral("2601051") << QDate();
        QTest::newRow("letter") << QStringLiteral("26O105") << QDate();
        QTest::newRow("sign") << QStringLiteral("+60105") << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const auto d = parseYYMMDD(text);
        // An invalid expected date stands for refusal, so checking presence against validity
        // covers both kinds of row.
        QCOMPARE(d.has_value(), expected.isValid());
        if (d)
            QCOMPARE(dateFromDay(*d), expected);
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("point") << QStringLiteral("12.5") << true << 12.5;
        QTest::newRow("leading point") << QStringLiteral(".25") << true << 0.25;
        QTest::newRow("negative") << QStringLiteral("-0.5") << true << -0.5;
        QTest::newRow("whole") << QStringLiteral("7") << true << 7.0;
        QTest::newRow("comma decimal") << QStringLiteral("12,5") << false << 0.0;
        // Exponent, "nan" and "inf" are refused although the standard C conversion functions would
        // accept them.
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << 0.0;
        QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("two points") << QStringLiteral("1.2.3") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("point only") << QStringLiteral(".") << false << 0.0;
        // Four hundred nines lie far above the largest double, about 1.8e308, so the reading must
        // fail rather than give infinity.
        QTest::newRow("huge") << QString(400, QLatin1Char('9')) << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        // A decimal comma locale must not change the reading.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto v = parseDecimal(text);
        // The default locale is restored before any QCOMPARE, because a failed comparison returns
        // from the slot and would leave German in place for later rows.
        QLocale::setDefault(saved);
        QCOMPARE(v.has_value(), ok);
        if (v)
            QCOMPARE(*v, expected);
    }

    void records_data()
    {
        QTest::addColumn<QByteArray>("capture");
        QTest::addColumn<QStringList>("symbols");
        // The first line "C" is skipped and "&&&" ends the records, so LATE after the mark is not
        // returned.
        QTest::newRow("header skipped, end mark")
            << QByteArray("C\r\nABC,260105,,,,12.5,,0,\r\nXYZ,260105,,,,3,,V,\r\n&&&\r\nLATE,260105,,,,1,,0,\r\n")
            << QStringList{QStringLiteral("ABC"), QStringLiteral("XYZ")};
        // The first line is skipped even when it has the shape of a record.
        QTest::newRow("header that looks like a record")
            << QByteArray("HDR,260105,,,,1,,0,\r\nABC,260105,,,,12.5,,0,\r\n")
            << QStringList{QStringLiteral("ABC")};
        QTest::newRow("ERR line ends") << QByteArray("C\r\nABC,260105,,,,1,,0,\r\nERR\r\nXYZ,260105,,,,1,,0,\r\n")
                                       << QStringList{QStringLiteral("ABC")};
        QTest::newRow("ERR inside a line does not") << QByteArray("C\r\nERRX,260105,,,,1,,0,\r\n")
                                                    << QStringList{QStringLiteral("ERRX")};
        // The cut-off "XYZ,2601" at the end has too few fields and is dropped.
        QTest::newRow("no end mark: up to the end") << QByteArray("C\r\nABC,260105,,,,1,,0,\r\nXYZ,2601")
                                                    << QStringList{QStringLiteral("ABC")};
        // The ABC line lacks the trailing comma that the other rows have, and it is refused for
        // that.
        QTest::newRow("seven fields skipped") << QByteArray("C\r\nABC,260105,,,,1,,0\r\nXYZ,260105,,,,1,,0,\r\n")
                                              << QStringList{QStringLiteral("XYZ")};
        QTest::newRow("blanks trimmed, LF only") << QByteArray("C\n  ABC , 260105 ,,,, 1 ,, 0 ,\n")
                                                 << QStringList{QStringLiteral("ABC")};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        // The explicit length 21 keeps the embedded zero bytes in the array; the two-byte last
        // line is too short and is dropped.
        QTest::newRow("binary") << QByteArray("C\r\n\x00\xff,\x00,,,,,,,,\r\n\xff\xfe\r\n", 21) << QStringList{QStringLiteral("\u0000\u00ff")};
    }
    void records()
    {
        QFETCH(QByteArray, capture);
        QFETCH(QStringList, symbols);
        QStringList got;
        for (const CaptureRecord& r : ParseCapture(capture))
            got << r.symbol();
        QCOMPARE(got, symbols);
    }

    void fieldsOfRecordKinds()
    {
        // Each row carries its kind code, 0, V or F, in the eighth field; the value sits in the
        // sixth field for 0, the third for V, and the third and fifth for F.
        const auto recs = ParseCapture("C\r\nABC,260105,,,,12.5,,0,\r\nABC,260105,0.31,,,,,V,\r\n"
                                       "ABC,260106,11.9,,0.42,,,F,\r\n");
        QCOMPARE(int(recs.size()), 3);
        QCOMPARE(recs[0].field[5], QStringLiteral("12.5"));
        QCOMPARE(recs[0].kind(), QStringLiteral("0"));
        QCOMPARE(recs[1].field[2], QStringLiteral("0.31"));
        QCOMPARE(recs[1].kind(), QStringLiteral("V"));
        QCOMPARE(recs[2].field[2], QStringLiteral("11.9"));
        QCOMPARE(recs[2].field[4], QStringLiteral("0.42"));
        QCOMPARE(recs[2].kind(), QStringLiteral("F"));
    }

    void fileRoundTripAndRemoval()
    {
        QTemporaryDir dir;
        const QString path = captureFilePath(dir.path());
        QVERIFY(path.endsWith(QStringLiteral("CommCaptureAutoDownloadDD.txt")));
        QVERIFY(RemoveCapture(path).ok());  // nothing there: fine
        // The written capture ends at "&&&" with no line end after it, and the one record before
        // the mark is still read.
        QVERIFY(WriteCapture(path, "C\r\nABC,260105,,,,12.5,,0,\r\n&&&").ok());
        const auto read = ReadCapture(path);
        QVERIFY(read.ok());
        QCOMPARE(int(read->size()), 1);
        QVERIFY(RemoveCapture(path).ok());
        QVERIFY(!QFile::exists(path));
        // Once the file is removed, reading fails, so a capture from an earlier session cannot be
        // taken for a new one.
        QVERIFY(!ReadCapture(path).ok());
    }
};

// The test runs without a GUI, and the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestCapture)
#include "tst_capture.moc"
