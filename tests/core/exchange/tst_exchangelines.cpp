// The text of the exchange files without any table: dates read by position in
// the ten formats, price and distribution lines with their import rules, and
// the transaction file's fields.
#include "core/exchange/FileDates.h"
#include "core/exchange/PriceFiles.h"
#include "core/exchange/TransactionFiles.h"

#include <QtTest>

using namespace orv;
using namespace orv::exchange;

Q_DECLARE_METATYPE(orv::exchange::FileDateFormat)

namespace {
// Tests compare against the Day this returns, stored in int columns; a refused read is compared as
// 0 through value_or(0).
Day ymd(int y, int m, int d) { return dayFromDate(QDate(y, m, d)); }
// A fixed English/US locale keeps month names such as "Jan" and the "/" separator the same
// whatever the test machine's locale is.
const QLocale kUS(QLocale::English, QLocale::UnitedStates);
}  // namespace

class TestExchangeLines : public QObject {
    Q_OBJECT
private slots:
    // The pivot rows pin the two-digit year window: "51" reads as 1951 and "50" as 2050.
    void readDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // 0: refused
        QTest::newRow("month name any case") << "DD-Mmm-YY" << "05-jAN-99" << ymd(1999, 1, 5);
        QTest::newRow("pivot 51 is 1951") << "DD-Mmm-YY" << "05-Jan-51" << ymd(1951, 1, 5);
        QTest::newRow("pivot 50 is 2050") << "DD-Mmm-YY" << "05-Jan-50" << ymd(2050, 1, 5);
        // A blank where a digit belongs is accepted, so " 5" reads as day 5.
        QTest::newRow("blank in a digit position") << "DD-Mmm-YYYY" << " 5-Feb-2024" << ymd(2024, 2, 5);
        QTest::newRow("unknown month") << "DD-Mmm-YY" << "05-Jam-99" << 0;
        // Only digit and month positions are read, so "." in the separator slots of "DD/MM/YY"
        // still gives 5 January 2024.
        QTest::newRow("separator not checked") << "DD/MM/YY" << "05.01.24" << ymd(2024, 1, 5);
        QTest::newRow("day first") << "DD/MM/YYYY" << "02/01/2024" << ymd(2024, 1, 2);
        QTest::newRow("month first") << "MM-DD-YYYY" << "01-02-2024" << ymd(2024, 1, 2);
        // Reading goes by fixed positions, so the six characters of "1/5/24" cannot fill the eight
        // of "MM/DD/YY" and the date is refused.
        QTest::newRow("no leading zero: length differs") << "MM/DD/YY" << "1/5/24" << 0;
        QTest::newRow("too long") << "YYMMDD" << "2401050" << 0;
        QTest::newRow("compact") << "YYYYMMDD" << "20240105" << ymd(2024, 1, 5);
        QTest::newRow("compact two-digit year") << "YYMMDD" << "991231" << ymd(1999, 12, 31);
        // The day must exist in the month and year: 31 April and 29 February 2023 are refused,
        // while 29 February 2024 is accepted.
        QTest::newRow("31 April") << "MM/DD/YYYY" << "04/31/2024" << 0;
        QTest::newRow("29 February of a leap year") << "MM/DD/YYYY" << "02/29/2024" << ymd(2024, 2, 29);
        QTest::newRow("29 February otherwise") << "MM/DD/YYYY" << "02/29/2023" << 0;
        QTest::newRow("letter among digits") << "YYYYMMDD" << "2024O105" << 0;
        QTest::newRow("sign among digits") << "MM/DD/YY" << "-1/05/24" << 0;
        QTest::newRow("all blanks") << "YYMMDD" << "      " << 0;
        QTest::newRow("month zero") << "YYYYMMDD" << "20240005" << 0;
        QTest::newRow("empty") << "YYYYMMDD" << "" << 0;
    }
    // The caption must name a known format; its import pattern is then read by positions with the
    // US locale. No weekday rule applies here.
    void readDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto f = dateFormatByCaption(format);
        QVERIFY(f);
        const auto d = readDateByPositions(text, importDatePattern(*f), kUS);
        // value_or(0) turns a refusal into the 0 that the data rows use for "refused".
        QCOMPARE(d.value_or(0), expected);
    }

    // Every format reads back what it writes, also in a locale whose date
    // separator is not "/" and whose month abbreviations are not three letters
    // ("März"); a Saturday or Sunday is refused by the line rule.
    void writeThenRead_data()
    {
        // There is one row per format, with indexes 0 to kFileDateFormatCount-1, each named by its
        // caption.
        QTest::addColumn<FileDateFormat>("format");
        for (int i = 0; i < kFileDateFormatCount; ++i)
            QTest::newRow(qPrintable(dateFormatCaption(FileDateFormat(i)))) << FileDateFormat(i);
    }
    void writeThenRead()
    {
        QFETCH(FileDateFormat, format);
        const QLocale german(QLocale::German, QLocale::Germany);
        for (const QLocale& loc : {kUS, german}) {
            // The dates sit at both ends of the two-digit year window, plus a century leap day.
            // Each one must be a weekday, because readFileDate refuses weekends.
            for (Day d : {ymd(1951, 3, 1), ymd(2000, 2, 29), ymd(2024, 12, 31), ymd(2050, 6, 30)}) {
                const QString text = writeFileDate(d, format, loc);
                QCOMPARE(readFileDate(text, format, loc).value_or(0), d);
            }
            const Day saturday = ymd(2024, 1, 6);
            // The positional reader takes the Saturday and readFileDate refuses it, so the weekend
            // rule belongs to readFileDate alone.
            QVERIFY(readDateByPositions(writeFileDate(saturday, format, loc), importDatePattern(format), loc));
            QVERIFY(!readFileDate(writeFileDate(saturday, format, loc), format, loc));
        }
        // With the German locale the separator written is ".", which shows that the writer takes
        // it from the locale.
        QCOMPARE(writeFileDate(ymd(2024, 1, 5), FileDateFormat::DDsMMsYY, german), QStringLiteral("05.01.24"));
    }

    // Only a plain decimal with an optional leading minus is accepted, with surrounding blanks
    // trimmed (" 12.500 " gives 12.5). Grouping, exponents, "inf", a second point, trailing text
    // and NULs are all refused.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << " 12.500 " << true << 12.5;
        QTest::newRow("negative") << "-2" << true << -2.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("grouping") << "1,000.5" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("trailing text") << "12abc" << false << 0.0;
        QTest::newRow("embedded NUL") << QString("12") + QChar(0) + "5" << false << 0.0;
        // Four hundred nines lie beyond the range of a double, so they are refused and never read
        // as an infinity.
        QTest::newRow("huge") << QString(400, '9') << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = readFileNumber(text);
        QCOMPARE(bool(v), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void priceLine_data()
    {
        // The layout index picks the field order, as the row names show: 0 is id,date,price; 1 is
        // id,price,date; 2 is date,id,price; 3 is date,price,id.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("valid");
        const int fri = ymd(2024, 1, 5);
        QTest::newRow("id date price") << 0 << "ABC,05-Jan-24,12.5" << "ABC" << fri << 12.5 << true;
        QTest::newRow("id price date") << 1 << "ABC, 12.5 ,05-Jan-24" << "ABC" << fri << 12.5 << true;
        QTest::newRow("date id price") << 2 << "05-Jan-24,ABC,12.5" << "ABC" << fri << 12.5 << true;
        QTest::newRow("date price id") << 3 << "05-Jan-24,12.5,ABC" << "ABC" << fri << 12.5 << true;
        // Each quote becomes a blank, and the blanks are then trimmed like the ones around " 12.5
        // ".
        QTest::newRow("quotes become blanks") << 0 << "\"ABC\",\"05-Jan-24\",\"12.5\"" << "ABC" << fri << 12.5 << true;
        // Any text after the third comma stays in the last field, so "12.5,7" fails as a number
        // and the whole line is refused.
        QTest::newRow("third comma joins the price") << 0 << "ABC,05-Jan-24,12.5,7" << "ABC" << 0 << 0.0 << false;
        QTest::newRow("one comma") << 0 << "ABC,05-Jan-24" << "" << 0 << 0.0 << false;
        // A real date that falls on a Saturday is still refused for a price line.
        QTest::newRow("saturday") << 0 << "ABC,06-Jan-24,12.5" << "ABC" << 0 << 0.0 << false;
        QTest::newRow("empty fields") << 0 << ",," << "" << 0 << 0.0 << false;
    }
    void priceLine()
    {
        QFETCH(int, layout);
        QFETCH(QString, line);
        QFETCH(QString, id);
        QFETCH(int, day);
        QFETCH(double, price);
        QFETCH(bool, valid);
        const PriceLine p = readPriceLine(line, layout, FileDateFormat::DD_Mmm_YY, kUS);
        // A line counts as valid exactly when no reason was set.
        QCOMPARE(p.reason.isEmpty(), valid);
        if (valid) {
            QCOMPARE(p.id, id);
            QCOMPARE(p.day, day);
            QCOMPARE(p.price, price);
        }
    }

    // The fields are id, date, total, income, capital gain and reinvest price, with an optional
    // seventh split field. A negative income stands for a split: "0,-2,0,25" gives split 2, total
    // 25 taken from the reinvest price, and zero income and capital gain.
    void dsbLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("capGain");
        QTest::addColumn<double>("split");
        QTest::newRow("cash, six fields") << "ABC,05-Jan-24,1.5,1.0,0.5,20" << true << 1.5 << 1.0 << 0.5 << 0.0;
        QTest::newRow("cash, seven fields") << "ABC,05-Jan-24,1.5,1.0,0.5,20,0" << true << 1.5 << 1.0 << 0.5 << 0.0;
        QTest::newRow("negative income is a split")
            << "ABC,05-Jan-24,0,-2,0,25" << true << 25.0 << 0.0 << 0.0 << 2.0;
        QTest::newRow("split from income drops the capital gain")
            << "ABC,05-Jan-24,0,-2,3,25" << true << 25.0 << 0.0 << 0.0 << 2.0;
        // This is the exported form of that split, with the reinvest price as the total and the
        // factor in the seventh field; it must read back the same.
        QTest::newRow("split as exported reads back as the split")
            << "ABC,05-Jan-24,25.000,0.000,0.000,25.000,2.000" << true << 25.0 << 0.0 << 0.0 << 2.0;
        // The income of 0.005 is stored as 0, while the total and capital gain are kept.
        QTest::newRow("small income dropped") << "ABC,05-Jan-24,1,0.005,0.9,20" << true << 1.0 << 0.0 << 0.9 << 0.0;
        // A line needs a nonzero total or a split; a zero reinvest price, a fifth comma with no
        // sixth field, an unreadable number or an eighth field each refuse it.
        QTest::newRow("no total, no split") << "ABC,05-Jan-24,0,0.5,0,20" << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("no reinvest price") << "ABC,05-Jan-24,1,0.5,0.5,0" << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("four commas") << "ABC,05-Jan-24,1,0.5,0.5" << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("total garbage") << "ABC,05-Jan-24,x,0.5,0.5,20" << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("split garbage") << "ABC,05-Jan-24,1,0.5,0.5,20,2,3" << false << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("sunday") << "ABC,07-Jan-24,1,0.5,0.5,20" << false << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void dsbLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        const DsbLine d = readDsbLine(line, FileDateFormat::DD_Mmm_YY, kUS);
        // QVERIFY2 prints the reason when the outcome is not the one expected.
        QVERIFY2(d.reason.isEmpty() == valid, qPrintable(d.reason));
        if (!valid)
            return;
        QFETCH(double, total);
        QFETCH(double, income);
        QFETCH(double, capGain);
        QFETCH(double, split);
        QCOMPARE(d.id, QStringLiteral("ABC"));
        QCOMPARE(d.rec.ExDate, ymd(2024, 1, 5));
        // The line holds a single date, which fills both the ex-date and the record date.
        QCOMPARE(d.rec.RecDate, d.rec.ExDate);
        QCOMPARE(d.rec.Total, total);
        QCOMPARE(d.rec.Income, income);
        QCOMPARE(d.rec.CapGain, capGain);
        QCOMPARE(d.rec.SplitFactor, split);
    }

    // Ticker and CUSIP matching ignore case, and on a duplicate ticker the first entry wins. "123"
    // and "99900123" both find the ICDI "00123" while "1230" does not, so ICDI matching is not
    // plain text equality.
    void identifiers()
    {
        MasterListRec a, b, c;
        a.MLID = 1;
        a.Ticker = "ABC";
        a.ICDINumber = "00123";
        a.CUSIP = "12345X";
        b.MLID = 2;
        b.Ticker = "abc";  // a second entry with the same ticker: the first wins
        c.MLID = 3;
        const SecurityMatcher byTicker({a, b, c}, IdField::Ticker);
        QCOMPARE(byTicker.find(u"abc")->MLID, 1);
        QVERIFY(!byTicker.find(u""));
        const SecurityMatcher byIcdi({a, b, c}, IdField::ICDI);
        QCOMPARE(byIcdi.find(u"123")->MLID, 1);
        QCOMPARE(byIcdi.find(u"99900123")->MLID, 1);
        QVERIFY(!byIcdi.find(u"1230"));
        const SecurityMatcher byCusip({a, b, c}, IdField::CUSIP);
        QCOMPARE(byCusip.find(u"12345x")->MLID, 1);
        // An entry with no ticker is exported as "-----".
        QCOMPARE(exportIdentifier(c, IdField::Ticker), QStringLiteral("-----"));
    }

    // Names are trimmed, and ".TXT" or ".PRN" is added when the file name part has no extension. A
    // final point takes the extension without doubling it, a point in a folder name does not
    // count, and a blank name gives an empty result.
    void exportNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("prn");
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << " /tmp/out " << false << "/tmp/out.TXT";
        QTest::newRow("final point") << "/tmp/out." << true << "/tmp/out.PRN";
        QTest::newRow("own extension kept") << "/tmp/out.csv" << false << "/tmp/out.csv";
        QTest::newRow("point in a folder name") << "/tmp/a.b/out" << false << "/tmp/a.b/out.TXT";
        QTest::newRow("empty") << "  " << false << "";
    }
    void exportNames()
    {
        QFETCH(QString, typed);
        QFETCH(bool, prn);
        QFETCH(QString, name);
        QCOMPARE(completeExportName(typed, prn), name);
    }

    // The US locale writes the amount as "$1234.50" right-aligned in 14 characters, the date as
    // MM/DD/YYYY, and the portfolio name padded to 12 characters. A comment that holds character
    // 127 reads back unchanged.
    void transactionLineRoundTrip()
    {
        TransactionRec r;
        r.Date = ymd(2024, 3, 4);
        r.BuySell = "Buy";
        r.Shares = 12.3456;
        r.Amount = 1234.5;
        r.SharePrice = 100.125;
        r.Commission = 1.5;
        r.Fee1 = 0.25;
        r.Fee2 = 0;
        r.Type = "Income";
        r.Comment = "with \x7f inside";
        const QString line = transactionLine("PF1", "FUND", r, kUS);
        const QStringList f = line.split(kFieldSeparator);
        QCOMPARE(f[5], QStringLiteral("      $1234.50"));
        QCOMPARE(f[2], QStringLiteral("03/04/2024"));
        QCOMPARE(f[0].size(), 12);
        const TxFileLine t = readTransactionLine(line);
        QVERIFY(t.reason.isEmpty());
        QCOMPARE(t.pfName, QStringLiteral("PF1"));
        // The date comes back as text in dateText and is parsed on its own by readTransactionDate.
        QCOMPARE(readTransactionDate(t.dateText).value_or(0), r.Date);
        QCOMPARE(t.rec.Amount, 1234.5);
        QCOMPARE(t.rec.Shares, 12.3456);
        QCOMPARE(t.rec.SharePrice.value_or(0), 100.125);
        QCOMPARE(t.rec.Comment, r.Comment);
        // A comma as the decimal mark, as written in such a locale.
        const TxFileLine g = readTransactionLine(transactionLine("PF1", "FUND", r, QLocale(QLocale::German)));
        QCOMPARE(g.rec.Amount, 1234.5);
        // No share price: an empty field, read back as none.
        r.SharePrice.reset();
        QVERIFY(!readTransactionLine(transactionLine("PF1", "FUND", r, kUS)).rec.SharePrice);
        // Number garbage skips the line instead of storing part of it.
        QString bad = line;
        bad.replace("12.3456", "12x3456");
        QVERIFY(!readTransactionLine(bad).reason.isEmpty());
    }

    // A portfolio is written as 17 fields; reading with false fills only the short name.
    void portfolioLineRoundTrip()
    {
        PortfolioRec p;
        p.ShortName = "IRA";
        p.LongName = "Retirement";
        p.City = "Springfield";
        p.AccountNumber = "A-1";
        p.TaxID = "123-45";
        const QString line = portfolioLine(p);
        QCOMPARE(line.count(kFieldSeparator), 16);
        const PortfolioRec all = readPortfolioLine(line, true);
        QCOMPARE(all.ShortName, p.ShortName);
        QCOMPARE(all.City, p.City);
        QCOMPARE(all.AccountNumber, p.AccountNumber);
        QCOMPARE(all.TaxID, p.TaxID);
        const PortfolioRec nameOnly = readPortfolioLine(line, false);
        QCOMPARE(nameOnly.ShortName, p.ShortName);
        QVERIFY(nameOnly.LongName.isEmpty());
        // A trailing slash on the folder gives the same path as none.
        QCOMPARE(fileInFolder("/tmp/x", "ORVPf.TXT"), fileInFolder("/tmp/x/", "ORVPf.TXT"));
    }
};

// No GUI application is needed, since locales, files and the test runner only need the core
// application.
QTEST_GUILESS_MAIN(TestExchangeLines)
#include "tst_exchangelines.moc"
