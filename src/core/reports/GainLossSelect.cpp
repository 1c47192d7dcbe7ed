/*
 * Holds the setup dialog's rules as plain functions. periodDates turns a period choice and today's
 * date into a begin and end pair, and the two leave-field functions keep that pair in order after
 * an edit. checkSetup and checkSelectIssues refuse OK with a warning and the field to focus, and
 * gainLossNames looks up the names the printout uses. None of them keeps state, and only
 * gainLossNames reads the data module.
 */
#include "core/reports/GainLossSelect.h"

#include "core/base/IssueType.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QDate>

#include <unordered_map>
#include <unordered_set>

namespace orv::report {

namespace {

Day dayOf(const QDate& d) { return dayFromDate(d); }

// The last day of the month before (year, month).
Day lastDayBefore(int year, int month) { return dayOf(QDate(year, month, 1).addDays(-1)); }

}  // namespace

QStringList timePeriodNames()
{
    return {QStringLiteral("Custom Date"),   QStringLiteral("From Last Business Day"),
            QStringLiteral("Year To Date"),  QStringLiteral("Month To Date"),
            QStringLiteral("Quarter To Date"), QStringLiteral("Last Year"),
            QStringLiteral("Last Month"),    QStringLiteral("Last Quarter"),
            QStringLiteral("Last 12 Months")};
}

Day weekendAdjusted(Day day) { return day == kNoDay ? day : WeekendToFriday(day); }

std::pair<Day, Day> periodDates(TimePeriod period, Day today, Day begin, Day end)
{
    // Today's date is moved off the weekend first, so a period chosen on a Sunday is worked out
    // from the Friday before.
    const Day now = WeekendToFriday(today);
    const QDate d = dateFromDay(now);
    const int y = d.year(), m = d.month();
    // For example, m = 8 gives (7 / 3) * 3 + 1 = 7, which is July.
    const int quarterStart = (m - 1) / 3 * 3 + 1;  // first month of the current quarter
    switch (period) {
    case TimePeriod::Custom:
        break;
    case TimePeriod::FromLastBusinessDay:
        // On a Monday, now - 1 is a Sunday, and the weekend adjustment at the end moves it back to
        // the Friday.
        begin = now - 1;
        end = now;
        break;
    case TimePeriod::YearToDate:
        begin = lastDayBefore(y, 1);
        end = now;
        break;
    case TimePeriod::MonthToDate:
        begin = lastDayBefore(y, m);
        end = now;
        break;
    case TimePeriod::QuarterToDate:
        begin = lastDayBefore(y, quarterStart);
        end = now;
        break;
    case TimePeriod::LastYear:
        begin = lastDayBefore(y - 1, 1);
        end = lastDayBefore(y, 1);
        break;
    case TimePeriod::LastMonth: {
        const QDate first = QDate(y, m, 1).addMonths(-1);
        begin = lastDayBefore(first.year(), first.month());
        end = lastDayBefore(y, m);
        break;
    }
    case TimePeriod::LastQuarter: {
        // For example, m = 2 gives quarterStart 1, so first is October of the year before. begin
        // is the last day of September and end is the last day of December.
        const QDate first = QDate(y, quarterStart, 1).addMonths(-3);
        begin = lastDayBefore(first.year(), first.month());
        end = lastDayBefore(y, quarterStart);
        break;
    }
    case TimePeriod::Last12Months:
        // end is the last day of the previous month, and begin is the same day one year earlier.
        begin = lastDayBefore(y - 1, m);
        end = lastDayBefore(y, m);
        break;
    }
    return {weekendAdjusted(begin), weekendAdjusted(end)};
}

DatePair leaveBeginField(DatePair dates)
{
    dates.begin = weekendAdjusted(dates.begin);
    // An empty date never moves the other date; only two dates that are both set and out of order
    // make one follow the other.
    if (dates.begin != kNoDay && dates.end != kNoDay && dates.begin > dates.end)
        dates.end = dates.begin;
    return dates;
}

DatePair leaveEndField(DatePair dates)
{
    dates.end = weekendAdjusted(dates.end);
    if (dates.begin != kNoDay && dates.end != kNoDay && dates.begin > dates.end)
        dates.begin = dates.end;
    return dates;
}

namespace {
SetupRefusal refusal(const QString& text, SetupField field)
{
    return SetupRefusal{Message{MsgType::Warning, text, Btn::OK, true, 0}, field};
}
}  // namespace

std::optional<SetupRefusal> checkSelectIssues(bool multiplePortfolios, int portfolios)
{
    if (multiplePortfolios && portfolios <= 0)
        return refusal(kNoPortfoliosSelected, SetupField::SelectPortfolios);
    return std::nullopt;
}

std::optional<SetupRefusal> checkSetup(const SetupChoice& c)
{
    // The checks run in this order: securities, then dates, then portfolios; only the first
    // failure is reported.
    if (c.securities <= 0)
        return refusal(kNoSecuritiesSelected, SetupField::SelectIssues);
    if (c.beginEmpty || c.endEmpty)
        return refusal(kNoDatesSelected, SetupField::BeginDate);
    return checkSelectIssues(c.multiplePortfolios, c.portfolios);
}

GainLossNames gainLossNames(ORVDataModule& dm, const std::vector<int>& pfIDs, const std::vector<int>& mlIDs)
{
    GainLossNames n;
    const std::unordered_set<int> pfs(pfIDs.begin(), pfIDs.end());
    // Walking the table rather than pfIDs gives table order, skips unknown ids and lists a
    // repeated id only once; the title is set only when exactly one id was asked for.
    for (const PortfolioRec& p : store::portfolios(dm)) {
        if (!pfs.count(p.PfID))
            continue;
        n.portfolios << p.ShortName;
        if (pfIDs.size() == 1)
            n.portfolioTitle = p.LongName.trimmed().isEmpty() ? p.ShortName : p.LongName;
    }
    const std::unordered_set<int> mls(mlIDs.begin(), mlIDs.end());
    // Linear-type entries are left out here as well, to match the securities the report computes.
    for (const MasterListRec& m : store::masterList(dm))
        if (mls.count(m.MLID) && issueTypeOf(m.Type) != IssueType::Linear)
            n.securities << m.ShortName;
    return n;
}

}  // namespace orv::report
