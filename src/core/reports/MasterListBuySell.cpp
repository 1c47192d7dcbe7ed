/*
 * Builds the Master List Buy/Sell report data and lays it out for printing. loadBuySell reads the
 * Master List entries, adds a group line for each grid column in the structure view, and reads
 * each entry's newest price records. It turns those records into a signal with buySellSignal.
 * applyPortfolio then fills in the current values and the total, and sortBuySell reorders the
 * lines, so callers run these three in that order. MasterListBuySell turns the shared lines into
 * cells and status texts, and BuySellLayout walks the same lines, printing one per printRow with
 * row_ as its cursor.
 */
#include "core/reports/MasterListBuySell.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/graphs/IndicatorFrame.h"
#include "core/masterlist/Grid.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace orv {

using report::Justify;
using report::PageBuilder;

using indicators::kAverageZero;

// The average is the price plus the L - 1 earlier adjusted values, divided by L. With L = 3, price
// 10 and earlier values 8 and 6: the sum is 24, the average 8, the trigger (24 - 6) / 2 = 9, and
// the indicator (10 - 8) * 100 / 8 = 25.
BuySellSignal buySellSignal(double price, const std::vector<double>& earlierAdj, int length)
{
    BuySellSignal s;
    // A length below 2 has no trigger (it averages L - 1 values).
    if (length < 2 || int(earlierAdj.size()) < length - 1)
        return s;
    double sum = price;
    for (int i = 0; i < length - 1; ++i)
        sum += earlierAdj[size_t(i)];
    const double average = sum / length;
    // earlierAdj[L - 2] is the oldest value the average used, so the trigger averages the price
    // and the L - 2 newer values.
    s.trigger = (sum - earlierAdj[size_t(length - 2)]) / (length - 1);
    // An average of zero gives no percentage (rather than an infinite one).
    if (std::abs(average) < kAverageZero) {
        s.trigger.reset();
        return s;
    }
    const double ind = (price - average) * 100 / average;
    s.sign = indicators::signText(ind);
    s.indicator = indicators::capPercent(ind);
    return s;
}

QStringList MasterListBuySell::headings()
{
    return {QStringLiteral("Security"), QStringLiteral("As of"), QStringLiteral("Moving Average\nIndicator"),
            QStringLiteral("Price"), QStringLiteral("Buy/Sell\nSignal"), QStringLiteral("Current Value")};
}

QStringList MasterListBuySell::printHeadings()
{
    QStringList h = headings();
    h[5] = QStringLiteral("Current\nValue");
    return h;
}

QStringList MasterListBuySell::cells(int line) const
{
    const BuySellLine& l = lines[size_t(line)];
    if (l.group)
        return {l.name, {}, {}, {}, {}, {}};
    const QString na = QStringLiteral("N/A");
    // A missing figure reads N/A, but a missing current value stays blank, because entries without
    // a holding have none.
    return {l.name,
            l.asOf >= 0 ? fmtDate(l.asOf) : QStringLiteral("No data"),
            l.indicator ? indicators::signedPercentOf(*l.indicator, l.length) : na,
            l.price ? fmtPrice(*l.price) : na,
            l.trigger ? fmtPrice(*l.trigger) : na,
            l.currentValue ? fmtMoney(*l.currentValue).trimmed() : QString()};
}

QString MasterListBuySell::viewText() const
{
    switch (sort) {
    case BuySellSort::Indicator:
        return QStringLiteral("Sorted By Moving Average Indicator");
    case BuySellSort::CurrentValue:
        return QStringLiteral("Sorted By Current Value");
    case BuySellSort::None:
        break;
    }
    return alphabetical ? QStringLiteral("Sorted By Security") : QStringLiteral("Master List Table Structure");
}

QString MasterListBuySell::frequencyText() const
{
    return weekly ? QStringLiteral("Weekly statistics") : QStringLiteral("Daily statistics");
}

QString MasterListBuySell::totalLine() const { return QStringLiteral("Total    ") + fmtMoney(total).trimmed(); }

Message MasterListBuySell::noEntriesMessage() { return Message::warning(QStringLiteral("No entries in table.")); }

Result<MasterListBuySell> loadBuySell(ORVDataModule& dm, bool alphabetical, bool weekly, Progress* progress)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    MasterListBuySell r;
    r.alphabetical = alphabetical;
    r.weekly = weekly;
    std::vector<MasterListRec> entries = store::masterList(dm);  // IndxColRow order
    // store::masterList reports a read failure through the module's storage fault rather than
    // through its result, so the fault is checked straight away.
    if (!dm.storageFault().ok())
        return dm.storageFault().message();
    if (alphabetical)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const MasterListRec& a, const MasterListRec& b) { return a.ShortName < b.ShortName; });
    const QStringList headings = alphabetical ? QStringList() : grid::loadHeadings(dm);
    if (progress)
        progress->setRange(int(entries.size()));

    // The last record and, newest first, as many before it as the average needs.
    Query newest = dm.query(QStringLiteral("SELECT Date, Price, AdjPrice FROM %1 WHERE MLID = ? ORDER BY MLID DESC, "
                                           "Date DESC, rowid DESC LIMIT ?")
                                .arg(ORVDataModule::qualified(store::TableId::Prices)));
    const int step = weekly ? 5 : 1;
    int column = -1;
    std::vector<double> earlier;
    for (const MasterListRec& e : entries) {
        // Entries arrive in IndxColRow order, so a change of ColNum marks the first entry of a
        // column, and one group line goes before it.
        if (!alphabetical && e.ColNum != column) {
            column = e.ColNum;
            BuySellLine g;
            g.key = -e.ColNum;
            g.group = true;
            g.name = headings.value(e.ColNum);
            r.lines.push_back(g);
        }
        BuySellLine l;
        l.key = e.MLID;
        l.name = (alphabetical ? QString() : QStringLiteral("  ")) + e.ShortName.left(16);
        l.length = weekly ? e.MovAveWeekly1 : e.MovAveDaily1;
        const bool linear = issueTypeOf(e.Type) == IssueType::Linear;
        // The number of records to read is the newest plus L - 1 steps back. Weekly with L = 3
        // gives 1 + 2 * 5 = 11 records, of which k = 5 and k = 10 become the two earlier values.
        // Linear entries and L < 2 read only the newest record.
        const int wanted = linear || l.length < 2 ? 1 : 1 + (l.length - 1) * step;
        newest.reset().bind(1, e.MLID).bind(2, wanted);
        earlier.clear();
        for (int k = 0; newest.next(); ++k) {
            if (k == 0) {
                // The newest record supplies the date and the unadjusted price. A null price
                // leaves price empty, so the line gets no signal.
                l.asOf = Day(newest.real(0));
                if (!newest.isNull(1))
                    l.price = newest.real(1);
            } else if (k % step == 0) {
                earlier.push_back(newest.real(2));
            }
        }
        if (newest.failed())
            return Message::error(newest.error());
        // Linear entries and entries without a price keep an empty indicator and trigger, which
        // cells shows as N/A.
        if (l.price && !linear) {
            const BuySellSignal s = buySellSignal(*l.price, earlier, l.length);
            l.indicator = s.indicator;
            l.trigger = s.trigger;
            l.sign = s.sign;
        }
        r.lines.push_back(std::move(l));
        if (progress) {
            progress->step();
            // A cancel keeps the lines loaded so far and returns them with cancelled set.
            if (progress->cancelled()) {
                r.cancelled = true;
                break;
            }
        }
    }
    return r;
}

Status applyPortfolio(ORVDataModule& dm, MasterListBuySell& report, int pfID)
{
    // The total and every current value are reset, so applying another portfolio does not add to
    // the previous figures.
    report.total = 0;
    std::unordered_map<int, double> shares;
    // A negative pfID means no portfolio: the map stays empty, every line ends with no value, and
    // the total is zero.
    if (pfID >= 0) {
        for (const TransxSummaryRec& h : store::holdingsOf(dm, pfID))
            shares[h.MLID] = h.Shares;
        if (!dm.storageFault().ok())
            return dm.storageFault();
    }
    for (BuySellLine& l : report.lines) {
        l.currentValue.reset();
        if (l.group || !l.price)
            continue;
        const auto it = shares.find(l.key);
        if (it == shares.end())
            continue;
        l.currentValue = it->second * *l.price;
        report.total += *l.currentValue;
    }
    return Status::success();
}

void sortBuySell(MasterListBuySell& report, BuySellSort sort)
{
    report.sort = sort;
    if (sort == BuySellSort::None)
        return;
    // Lines are sorted largest first by the chosen value. A missing value, including every group
    // line's, maps to a key below any capped indicator, so those lines sink to the end; the stable
    // sort keeps equal keys in load order.
    const auto key = [sort](const BuySellLine& l) -> double {
        const std::optional<double>& v = sort == BuySellSort::Indicator ? l.indicator : l.currentValue;
        return v ? *v : -999999999.999;
    };
    std::stable_sort(report.lines.begin(), report.lines.end(),
                     [&](const BuySellLine& a, const BuySellLine& b) { return key(a) > key(b); });
}

// ---- Printed layout ---------------------------------------------------------

report::PageSetup BuySellLayout::pageSetup() { return report::PageSetup{8.5, 11.0, 0.5, 0.75}; }

void BuySellLayout::reportBefore(PageBuilder& b)
{
    // Slot 1 holds the report title, slot 2 the portfolio title, slot 3 the tax ID and headings,
    // and slot 4 the body rows and closing lines.
    b.setFontSlot(1, {QStringLiteral("Arial"), 16});
    b.setFontSlot(2, {QStringLiteral("Arial"), 12});
    b.setFontSlot(3, {QStringLiteral("Times New Roman"), 10});
    b.setFontSlot(4, {QStringLiteral("Arial"), 9});
    const double m = 0.05;
    // Widths that keep every text whole in the text file too (10 characters an
    // inch): an indented 16-character name, a long date ("27 Nov 2026"), a
    // price of 10,000 or more, a value up to $999,999.99; the table stays 8
    // inches wide.
    b.setColumnSet(1, {{1.9, Justify::Left, m},
                       {1.2, Justify::Right, m},
                       {1.5, Justify::Right, m},
                       {1.1, Justify::Right, m},
                       {1.1, Justify::Right, m},
                       {1.2, Justify::Right, m}});
    b.setColumnSet(2, {{5.5, Justify::Left, m}, {2.5, Justify::Right, m}});
    // row_ is reset here so that laying out the same layout again starts at the first line.
    row_ = 0;
}

void BuySellLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QStringLiteral("Master List Buy/Sell Report"));
    b.lineFeed(2);
    b.selectFont(2, true);
    b.printCenter(title_);
    b.lineFeed();
    b.selectFont(3, false, true);
    b.printCenter(QStringLiteral("Tax ID:  ") + taxID_);
    b.lineFeed(3);
    b.selectFont(3, false, true);
    b.selectColumnSet(1);
    b.printHeadings(MasterListBuySell::printHeadings());
    b.printRule();
    b.lineFeed();
    b.selectFont(4);
}

void BuySellLayout::printRow(PageBuilder& b)
{
    const BuySellLine& l = report_.lines[size_t(row_)];
    b.selectColumnSet(1);
    b.selectFont(4, l.group);
    b.printColumns(report_.cells(row_));
    b.lineFeed();
    b.selectFont(4);
}

// Advances to the next line and reports whether one remains. hasRows keeps an empty report from
// printing, so row_ 0 is valid at the first printRow.
bool BuySellLayout::rowAfter(PageBuilder&) { return ++row_ < int(report_.lines.size()); }

void BuySellLayout::reportAfter(PageBuilder& b)
{
    b.selectFont(4);
    b.selectColumnSet(2);
    b.lineFeed();
    b.printColumns({report_.viewText() + QStringLiteral(", ") + report_.frequencyText(), PageBuilder::ruleText()});
    b.lineFeed();
    b.selectColumnSet(1);
    // "Total" sits in the trigger column and the sum in the Current Value column, under the values
    // it adds up.
    b.printColumns({{}, {}, {}, {}, QStringLiteral("Total"), fmtMoney(report_.total).trimmed()});
    b.lineFeed();
}

}  // namespace orv
