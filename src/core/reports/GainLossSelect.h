#pragma once
// The rules of the gain/loss setup dialog, without windows: the time periods
// and their dates, the weekend adjustment, what leaving a date field does, and
// the checks of OK with their messages and the field at fault.

#include "core/base/Dates.h"
#include "core/base/Message.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace orv {

class ORVDataModule;

namespace report {

// The items of the time-period list, in list order.
enum class TimePeriod {
    Custom = 0,
    FromLastBusinessDay,
    YearToDate,
    MonthToDate,
    QuarterToDate,
    LastYear,
    LastMonth,
    LastQuarter,
    Last12Months,
};
// "Custom Date", "From Last Business Day", ... in list order.
QStringList timePeriodNames();

// A Saturday moves back one day, a Sunday two; other days are kept.
Day weekendAdjusted(Day day);

// The begin and end dates of a period chosen on `today`, weekend-adjusted.
// "Custom Date" keeps the dates it is given (adjusted too).
std::pair<Day, Day> periodDates(TimePeriod period, Day today, Day begin, Day end);

// Leaving a date field: the field's date is weekend-adjusted, and the other
// date follows it when the two would be out of order.
struct DatePair {
    Day begin = kNoDay, end = kNoDay;
    bool operator==(const DatePair&) const = default;
};
DatePair leaveBeginField(DatePair dates);
DatePair leaveEndField(DatePair dates);

// What OK checks before anything is computed.
struct SetupChoice {
    int securities = 0;          // securities listed
    bool beginEmpty = false, endEmpty = false;
    bool multiplePortfolios = false;
    int portfolios = 0;          // portfolios listed (several-portfolio option)
};
// The field a refusal puts the focus on.
enum class SetupField { None, SelectIssues, BeginDate, SelectPortfolios };
struct SetupRefusal {
    Message message;
    SetupField field = SetupField::None;
};
std::optional<SetupRefusal> checkSetup(const SetupChoice& choice);

// The refusal of the securities' "Select..." while several portfolios are
// chosen but none is listed.
std::optional<SetupRefusal> checkSelectIssues(bool multiplePortfolios, int portfolios);

// Texts of the setup refusals.
inline const QString kNoSecuritiesSelected = QStringLiteral("No securities selected!");
inline const QString kNoDatesSelected = QStringLiteral("No dates selected!");
inline const QString kNoPortfoliosSelected = QStringLiteral("No portfolios selected!");

// The names the printout lists and heads its pages with.
struct GainLossNames {
    QString portfolioTitle;          // LongName, or ShortName when blank (one portfolio)
    QStringList portfolios;          // short names, in the portfolio table's order
    QStringList securities;          // short names, in Master List order, no "Linear type"
};
// The names of the portfolios and securities of a run; unknown ids are skipped.
GainLossNames gainLossNames(ORVDataModule& dm, const std::vector<int>& pfIDs, const std::vector<int>& mlIDs);

}  // namespace report
}  // namespace orv
