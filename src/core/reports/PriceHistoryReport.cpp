#include "core/reports/PriceHistoryReport.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/prices/AdjPrices.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <cmath>

namespace orv {

namespace {

// The window of rows: begin and end days, and whether anything lies in it.
struct Span {
    Day begin = kNoDay, end = kNoDay;
};

// The first day a row of the year may fall on: a weekend begin moves to the
// Monday (daily) and any begin to the Friday on or after it (weekly).
Day firstRowDay(Day begin, bool weekly)
{
    const int wd = weekday(begin);
    if (weekly)
        return begin + (wd == Wd::Saturday ? 6 : 6 - wd);
    if (wd == Wd::Sunday)
        return begin + 1;
    if (wd == Wd::Saturday)
        return begin + 2;
    return begin;
}

QString priceText(double v, bool sixDecimals)
{
    return sixDecimals ? fmtNumber(v, formats().FmtPrice + QStringLiteral("##0")) : fmtPrice(v);
}

}  // namespace

bool isWeeklyPriceDay(Day day) { return weekday(day) == Wd::Friday; }

bool PriceHistoryReport::variableAnnuity() const { return issueTypeOf(type) == IssueType::VariableAnnuity; }

QStringList PriceHistoryReport::headings() const
{
    const QString unit = weekly ? QStringLiteral(" weeks)") : QStringLiteral(" days)");
    return {weekly ? QStringLiteral("Friday Date") : QStringLiteral("Date"), QStringLiteral("Price"),
            QStringLiteral("Adj Price"), QStringLiteral("Mov Ave\n(") + QString::number(length) + unit,
            QStringLiteral("% Adj Pri\nChange")};
}

QStringList PriceHistoryReport::cells(int row) const
{
    const PriceHistoryRow& r = rows[size_t(row)];
    const bool six = variableAnnuity();
    QString date = fmtDate(r.date);
    if (!weekly && weekday(r.date) == Wd::Friday)
        date.prepend(QStringLiteral("Fri "));
    return {date, r.price ? priceText(*r.price, six) : QString(), priceText(r.adjPrice, six),
            r.movAve ? priceText(*r.movAve, six) : QString(),
            r.change ? fmtNumber(*r.change, QStringLiteral("##0.0")) : QString()};
}

std::optional<Message> PriceHistoryReport::emptyMessage() const
{
    if (hasPrices)
        return std::nullopt;
    return Message{MsgType::Custom, QStringLiteral("No data entered for entry!"), Btn::OK, true};
}

Result<PriceHistoryReport> computePriceHistory(ORVDataModule& dm, int mlID, bool weekly, std::optional<int> year,
                                               Progress* progress)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    const auto entry = store::masterListEntry(dm, mlID);
    if (!entry)
        return Message::error(QStringLiteral("The Master List entry no longer exists."));
    PriceHistoryReport r;
    r.MLID = mlID;
    r.title = entryTitle(*entry);
    r.type = entry->Type;
    r.weekly = weekly;
    r.year = year;
    r.length = weekly ? entry->MovAveWeekly1 : entry->MovAveDaily1;
    const PriceDateRange range = GetPriceDateRange(dm, mlID);
    r.hasPrices = range.hasPrices;
    r.firstDate = range.first;
    r.lastDate = range.last;
    if (!r.hasPrices)
        return r;

    // The ring of the moving average: the newest L adjusted prices. A length
    // below 1 gives no average (and no division by it).
    const int L = r.length;
    std::vector<double> ring;
    if (L >= 1)
        ring.reserve(size_t(L));
    size_t ringAt = 0;
    const auto push = [&](double adj) {
        if (L < 1)
            return;
        if (int(ring.size()) < L) {
            ring.push_back(adj);
            return;
        }
        ring[ringAt] = adj;
        ringAt = (ringAt + 1) % size_t(L);
    };
    const auto average = [&]() -> std::optional<double> {
        if (L < 1 || int(ring.size()) < L)
            return std::nullopt;
        double sum = 0;
        for (double v : ring)
            sum += v;
        return sum / L;
    };

    Span span{r.firstDate, r.lastDate};
    if (year) {
        const Day begin = dayFromDate(QDate(*year, 1, 1));
        const Day end = dayFromDate(QDate(*year, 12, 31));
        if (begin == kNoDay || end < r.firstDate || begin > r.lastDate)
            return r;
        span = {firstRowDay(begin, weekly), end};
        // The ring starts with the L - 1 records (of the view) before the year,
        // oldest first, read backwards from the year's first row.
        if (L > 1) {
            std::vector<double> before;
            Query back = dm.query(QStringLiteral("SELECT Date, AdjPrice FROM %1 WHERE MLID = ? AND Date < ? ORDER BY "
                                                 "MLID DESC, Date DESC, rowid DESC")
                                      .arg(ORVDataModule::qualified(store::TableId::Prices)));
            back.bind(1, mlID).bind(2, double(span.begin));
            while (int(before.size()) < L - 1 && back.next())
                if (!weekly || isWeeklyPriceDay(Day(back.real(0))))
                    before.push_back(back.real(1));
            if (back.failed())
                return Message::error(back.error());
            for (auto it = before.rbegin(); it != before.rend(); ++it)
                push(*it);
        }
    } else if (weekly) {
        span.begin = firstRowDay(span.begin, true);
    }

    std::vector<PriceRec> records;
    const Status read = store::forEachPrice(dm, mlID, span.begin, span.end, [&](const PriceRec& p) {
        if (!weekly || isWeeklyPriceDay(p.Date))
            records.push_back(p);
    });
    if (!read)
        return read.message();
    if (progress)
        progress->setRange(int(records.size()));
    const bool linear = issueTypeOf(r.type) == IssueType::Linear;
    r.rows.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const PriceRec& p = records[i];
        PriceHistoryRow row;
        row.date = p.Date;
        row.price = p.Price;
        row.adjPrice = p.AdjPrice;
        push(p.AdjPrice);
        row.movAve = average();
        // A previous adjusted price of zero gives no percent change rather than
        // an infinite one.
        if (i > 0 && !linear && std::abs(records[i - 1].AdjPrice) > 0.0000009)
            row.change = (p.AdjPrice / records[i - 1].AdjPrice - 1) * 100;
        r.rows.push_back(row);
        if (progress) {
            progress->step();
            if (progress->cancelled())
                break;
        }
    }
    return r;
}

// ---- Printed layout ---------------------------------------------------------

report::PageSetup PriceHistoryLayout::pageSetup() { return report::PageSetup{8.5, 11.0, 0.5, 0.75}; }

// The date column is a quarter inch wider than the others so that "Fri " and a
// four-digit-year date keep every character in the text file too.
PriceHistoryLayout::PriceHistoryLayout(const PriceHistoryReport& report)
    : EntryRowsLayout({QStringLiteral("Price History"),
                       {{{QStringLiteral("Arial"), 16},
                         {QStringLiteral("Arial"), 14},
                         {QStringLiteral("Times New Roman"), 10},
                         {QStringLiteral("Arial"), 9}}},
                       3,
                       3,
                       {1.5, 1.25, 1.25, 1.25, 1.0}},
                      report.title, report.headings(), int(report.rows.size()),
                      [&report](int row) { return report.cells(row); })
{
}

}  // namespace orv
