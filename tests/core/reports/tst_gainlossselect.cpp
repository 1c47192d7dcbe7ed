// Guards the gain/loss setup rules: a period's dates off by a month, a quarter
// or a year (leap years, year ends), a weekend date left in place, date fields
// left out of order, and OK going ahead (or blaming the wrong field) without
// securities, dates or portfolios.
#include "core/reports/GainLossSelect.h"

#include <QtTest>

using namespace orv;
using namespace orv::report;

// Registering SetupField as a metatype lets it serve as a QTest column and a QFETCH target in
// okChecks_data.
Q_DECLARE_METATYPE(orv::report::SetupField)

namespace {
// D turns a calendar date into a Day, so every row states its dates as year, month and day.
Day D(int y, int m, int d) { return dayFromDate(QDate(y, m, d)); }
// Comparing ISO strings instead of Day values makes a failing QCOMPARE print readable dates.
QString iso(Day d) { return dateFromDay(d).toString(Qt::ISODate); }
}  // namespace

class TestGainLossSelect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodDates_data()
    {
        QTest::addColumn<Day>("today");
        // The period travels as an int and is cast back to TimePeriod in periodDates.
        QTest::addColumn<int>("period");
        QTest::addColumn<Day>("begin");
        QTest::addColumn<Day>("end");
        // Sunday 15 March 2026 is today for most rows. Periods that end today end on Friday 13
        // March, the weekday before it.
        const Day sun = D(2026, 3, 15), fri = D(2026, 3, 13);
        using P = TimePeriod;
        // With the end moved back to Friday, the begin is Thursday 12 March, the business day
        // before that end.
        QTest::newRow("last business day, on a Sunday") << sun << int(P::FromLastBusinessDay) << D(2026, 3, 12) << fri;
        QTest::newRow("year to date") << sun << int(P::YearToDate) << D(2025, 12, 31) << fri;
        // February 2026 ends on Saturday the 28th, so the begin moves back to Friday 27 February.
        QTest::newRow("month to date, month ends on a Saturday") << sun << int(P::MonthToDate) << D(2026, 2, 27) << fri;
        QTest::newRow("quarter to date") << sun << int(P::QuarterToDate) << D(2025, 12, 31) << fri;
        QTest::newRow("last year") << sun << int(P::LastYear) << D(2024, 12, 31) << D(2025, 12, 31);
        // Both ends fall on a month's last weekday: Friday 30 January (the 31st is a Saturday) and
        // Friday 27 February.
        QTest::newRow("last month") << sun << int(P::LastMonth) << D(2026, 1, 30) << D(2026, 2, 27);
        QTest::newRow("last quarter, across the year") << sun << int(P::LastQuarter) << D(2025, 9, 30) << D(2025, 12, 31);
        // The twelve months end at February's last weekday in 2026, and they begin at February's
        // last weekday in 2025, Friday the 28th.
        QTest::newRow("last 12 months on 15 March") << sun << int(P::Last12Months) << D(2025, 2, 28) << D(2026, 2, 27);
        const Day mon = D(2026, 1, 5);
        // A Monday today is itself the end, and the begin is the Friday before it.
        QTest::newRow("last business day, on a Monday") << mon << int(P::FromLastBusinessDay) << D(2026, 1, 2) << mon;
        // December 2025 ends on a Wednesday and stays the end. November's 29th and 30th fall on a
        // weekend, so the begin moves back to Friday 28th.
        QTest::newRow("last month in January") << mon << int(P::LastMonth) << D(2025, 11, 28) << D(2025, 12, 31);
        QTest::newRow("last quarter in January") << mon << int(P::LastQuarter) << D(2025, 9, 30) << D(2025, 12, 31);
        QTest::newRow("last 12 months in January") << mon << int(P::Last12Months) << D(2024, 12, 31) << D(2025, 12, 31);
        const Day leap = D(2024, 3, 31);  // a Sunday
        // The end lands on Thursday 29 February 2024. The begin is the end of February a year
        // earlier, the 28th.
        QTest::newRow("last 12 months to a leap February") << leap << int(P::Last12Months) << D(2023, 2, 28) << D(2024, 2, 29);
        // The first quarter of 2024 ends on Sunday 31 March, so the begin moves back to Friday 29
        // March. The Wednesday today is the end itself.
        QTest::newRow("quarter to date in the second quarter") << D(2024, 5, 15) << int(P::QuarterToDate) << D(2024, 3, 29) << D(2024, 5, 15);
        // The Custom row takes the Sunday begin and end given in periodDates and expects each to
        // move back to its Friday.
        QTest::newRow("custom dates on weekends") << sun << int(P::Custom) << D(2025, 11, 28) << D(2026, 1, 2);
    }
    void periodDates()
    {
        QFETCH(Day, today);
        QFETCH(int, period);
        QFETCH(Day, begin);
        QFETCH(Day, end);
        // The custom case starts from a Sunday and a Sunday.
        const auto got = report::periodDates(TimePeriod(period), today, D(2025, 11, 30), D(2026, 1, 4));
        QCOMPARE(iso(got.first), iso(begin));
        QCOMPARE(iso(got.second), iso(end));
        QCOMPARE(timePeriodNames().size(), 9);
    }

    void leavingDateFields_data()
    {
        QTest::addColumn<bool>("leaveBegin");
        QTest::addColumn<Day>("begin");
        QTest::addColumn<Day>("end");
        QTest::addColumn<Day>("wantBegin");
        QTest::addColumn<Day>("wantEnd");
        const Day fri = D(2024, 3, 8), sun = D(2024, 3, 10), mon = D(2024, 3, 11);
        // Sunday 10 March 2024 moves back to Friday 8 March. The end is a Monday and already after
        // it, so it is left alone.
        QTest::newRow("begin on a Sunday becomes the Friday") << true << sun << mon << fri << mon;
        // After leaving the begin, an end that lies earlier is moved up to equal the begin.
        QTest::newRow("begin after the end pulls the end") << true << D(2024, 3, 12) << mon << D(2024, 3, 12) << D(2024, 3, 12);
        QTest::newRow("end on a Saturday becomes the Friday") << false << D(2024, 3, 1) << D(2024, 3, 9) << D(2024, 3, 1) << fri;
        // Sunday 10 March moves back to Friday 8. The Monday begin now lies after it, so the begin
        // is pulled back to that Friday too.
        QTest::newRow("end before the begin pulls the begin") << false << mon << sun << fri << fri;
        // kNoDay in the other field is neither moved nor compared, so it stays empty.
        QTest::newRow("an empty other field stays empty") << true << sun << kNoDay << fri << kNoDay;
    }
    void leavingDateFields()
    {
        QFETCH(bool, leaveBegin);
        QFETCH(Day, begin);
        QFETCH(Day, end);
        QFETCH(Day, wantBegin);
        QFETCH(Day, wantEnd);
        // leaveBegin picks which field the user just left. The other field is the one that may get
        // pulled to keep the pair in order.
        const DatePair got = leaveBegin ? leaveBeginField({begin, end}) : leaveEndField({begin, end});
        QCOMPARE(got.begin, wantBegin);
        QCOMPARE(got.end, wantEnd);
    }

    void okChecks_data()
    {
        QTest::addColumn<int>("securities");
        QTest::addColumn<bool>("beginEmpty");
        QTest::addColumn<bool>("endEmpty");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("portfolios");
        QTest::addColumn<QString>("text");
        QTest::addColumn<SetupField>("field");
        // Every check fails in this row, yet only the securities message comes back, which shows
        // the checks' order.
        QTest::newRow("no securities comes first") << 0 << true << true << true << 0 << kNoSecuritiesSelected << SetupField::SelectIssues;
        QTest::newRow("no begin date") << 2 << true << false << false << 0 << kNoDatesSelected << SetupField::BeginDate;
        // A missing end date still points at the BeginDate field.
        QTest::newRow("no end date") << 2 << false << true << false << 0 << kNoDatesSelected << SetupField::BeginDate;
        QTest::newRow("several portfolios, none listed") << 2 << false << false << true << 0 << kNoPortfoliosSelected << SetupField::SelectPortfolios;
        // A single portfolio (multiple false) needs no portfolios listed.
        QTest::newRow("one portfolio") << 1 << false << false << false << 0 << QString() << SetupField::None;
        QTest::newRow("several portfolios listed") << 1 << false << false << true << 3 << QString() << SetupField::None;
    }
    void okChecks()
    {
        QFETCH(int, securities);
        QFETCH(bool, beginEmpty);
        QFETCH(bool, endEmpty);
        QFETCH(bool, multiple);
        QFETCH(int, portfolios);
        QFETCH(QString, text);
        QFETCH(SetupField, field);
        const auto r = checkSetup({securities, beginEmpty, endEmpty, multiple, portfolios});
        // An empty expected text means checkSetup must return no problem at all.
        QCOMPARE(r.has_value(), !text.isEmpty());
        if (r) {
            QCOMPARE(r->message.text, text);
            QCOMPARE(r->field, field);
            QCOMPARE(r->message.type, MsgType::Warning);
            QVERIFY(r->message.beep);
        }
        // The securities' "Select..." asks for portfolios first in the same case.
        QCOMPARE(checkSelectIssues(multiple, portfolios).has_value(), multiple && portfolios == 0);
    }
};

QTEST_APPLESS_MAIN(TestGainLossSelect)
#include "tst_gainlossselect.moc"
