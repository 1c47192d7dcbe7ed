/*
 * Builds the Master List Summary and its printout. loadMLSummary reads the Master List in sheet
 * order or name order, adding a group line before each sheet column in the structure view. For
 * each entry it fills the first and last price dates and the last distribution ex-date with three
 * single-row queries; the sorted view is then reordered by sortMLSummary. MLSummary turns a line
 * into eight cells and the status texts. MLSummaryLayout prints its own copy of the summary one
 * line per printRow, with row_ as the cursor, and puts keyText at the foot of each page.
 */
#include "core/reports/MasterListSummary.h"

#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/masterlist/Grid.h"
#include "core/store/DataModule.h"

#include <algorithm>

namespace orv {

using report::Justify;
using report::PageBuilder;

Message noEntriesMessage() { return {MsgType::Warning, QStringLiteral("No entries in table."), Btn::OK, true, 0}; }

QStringList MLSummary::headings()
{
    return {QStringLiteral("\nSecurity"),   QStringLiteral("\nTicker"),     QStringLiteral("\nCUSIP"),
            QStringLiteral("\nICDI #"),     QStringLiteral("Mov Ave\n(Day Wk)"), QStringLiteral("\nBegin Date"),
            QStringLiteral("\nEnd Date"),   QStringLiteral("\nLast Dsb")};
}

QString MLSummary::keyText()
{
    return QStringLiteral(" ($) Money Market Fund          (-) Linear type          (~) Variable Annuity");
}

namespace {
QString dateOrNoData(Day d) { return d == kNoDay ? QStringLiteral("No data") : fmtDate(d); }

// A CUSIP as a number, when it reads as one.
std::optional<double> cusipValue(const QString& cusip)
{
    bool ok = false;
    // Surrounding blanks are ignored; any other non-numeric text makes the CUSIP not a number.
    const double v = cusip.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Numbers first by value; a CUSIP that is not a number after them, by its text.
bool cusipLess(const QString& a, const QString& b)
{
    // "0099" sorts before "100" because their values are compared, and "100" sorts before "ABC"
    // because only the first is a number; two texts compare as strings.
    const auto va = cusipValue(a), vb = cusipValue(b);
    if (va && vb)
        return *va < *vb;
    if (va || vb)
        return bool(va);
    return a < b;
}
}  // namespace

QStringList MLSummary::cells(int row) const
{
    const MLSummaryLine& l = lines[size_t(row)];
    if (l.isGroup)
        return {l.name, {}, {}, {}, {}, {}, {}, {}};
    // One pattern serves both lengths, so the daily and weekly lengths sit side by side under "Mov
    // Ave (Day Wk)".
    const QString len = QStringLiteral("###  ");
    return {l.name,
            sort == MLSort::MLID && !structure ? QString::number(l.key) : l.ticker,
            l.cusip,
            l.icdi,
            fmtNumber(l.daily, len) + fmtNumber(l.weekly, len),
            dateOrNoData(l.begin),
            dateOrNoData(l.end),
            dateOrNoData(l.lastDsb)};
}

QString MLSummary::viewText() const
{
    if (structure)
        return QStringLiteral("Master List Table Structure");
    // The array is indexed by MLSort's value, from Security = 0 to LastDsb = 7; MLID lies past the
    // end and is handled below.
    static const char* const texts[] = {"Sorted By Security",   "Sorted By Ticker",   "Sorted By CUSIP",
                                        "Sorted By ICDI #",     "Sorted By Mov Ave",  "Sorted By Begin Date",
                                        "Sorted By End Date",   "Sorted By Last Dsb Date"};
    if (sort != MLSort::MLID)
        return QString::fromLatin1(texts[int(sort)]);
    // Once the lines are sorted by MLID, a duplicated MLID sits next to its twin: keys 4, 7, 7
    // give "Sorted By MLID - Bad 7".
    for (size_t i = 1; i < lines.size(); ++i)
        if (lines[i].key == lines[i - 1].key)
            return QStringLiteral("Sorted By MLID - Bad ") + QString::number(lines[i].key);
    return QStringLiteral("Sorted By MLID - Good");
}

void sortMLSummary(std::vector<MLSummaryLine>& lines, MLSort sort)
{
    using L = MLSummaryLine;
    // The sort is stable, so lines with equal keys keep the load's ShortName order.
    const auto by = [&](auto less) { std::stable_sort(lines.begin(), lines.end(), less); };
    switch (sort) {
    case MLSort::Security:
        return;  // the load's IndxShortName order
    case MLSort::Ticker:
        return by([](const L& a, const L& b) { return a.ticker.toLatin1() < b.ticker.toLatin1(); });
    case MLSort::Cusip:
        return by([](const L& a, const L& b) { return cusipLess(a.cusip, b.cusip); });
    case MLSort::Icdi:
        return by([](const L& a, const L& b) { return a.icdi.toLatin1() < b.icdi.toLatin1(); });
    case MLSort::MovAve:
        // The daily length decides first, and the weekly length breaks ties.
        return by([](const L& a, const L& b) { return std::pair(a.daily, a.weekly) < std::pair(b.daily, b.weekly); });
    case MLSort::BeginDate:
        return by([](const L& a, const L& b) { return a.begin < b.begin; });
    case MLSort::EndDate:
        return by([](const L& a, const L& b) { return a.end < b.end; });
    case MLSort::LastDsb:
        return by([](const L& a, const L& b) { return a.lastDsb < b.lastDsb; });
    case MLSort::MLID:
        return by([](const L& a, const L& b) { return a.key < b.key; });
    }
}

Result<MLSummary> loadMLSummary(ORVDataModule& dm, bool structure, MLSort sort, Progress& progress)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    using store::TableId;
    const auto q = [](TableId t) { return ORVDataModule::qualified(t); };
    // The count only sets the progress range; a failed count gives 0.
    Query counter = dm.query(QStringLiteral("SELECT count(*) FROM %1").arg(q(TableId::MasterList)));
    const int count = counter.next() ? int(counter.int64(0)) : 0;
    Query entries = dm.query(QStringLiteral("SELECT MLID, ShortName, Ticker, CUSIP, ICDINumber, MovAveDaily1, "
                                            "MovAveWeekly1, ColNum FROM %1 ORDER BY %2")
                                 .arg(q(TableId::MasterList),
                                      structure ? QStringLiteral("ColNum, RowNum") : QStringLiteral("ShortName")));
    // Two records of the price history (its ends) and one distribution an entry.
    Query first = dm.query(
        QStringLiteral("SELECT Date FROM %1 WHERE MLID = ? ORDER BY MLID, Date LIMIT 1").arg(q(TableId::Prices)));
    Query last = dm.query(QStringLiteral("SELECT Date FROM %1 WHERE MLID = ? ORDER BY MLID DESC, Date DESC LIMIT 1")
                              .arg(q(TableId::Prices)));
    Query dsb = dm.query(QStringLiteral("SELECT ExDate FROM %1 WHERE MLID = ? ORDER BY MLID DESC, ExDate DESC LIMIT 1")
                             .arg(q(TableId::Distributions)));
    // Rebinds a shared statement for each entry. No row, or a null date, gives kNoDay, which cells
    // shows as "No data".
    const auto day = [](Query& query, int mlID) {
        query.reset().bind(1, mlID);
        return query.next() && !query.isNull(0) ? Day(query.real(0)) : kNoDay;
    };

    MLSummary s;
    s.structure = structure;
    // The structure view has no sort of its own, so its sort is recorded as Security.
    s.sort = structure ? MLSort::Security : sort;
    const QStringList headings = structure ? grid::loadHeadings(dm) : QStringList();
    progress.setRange(count);
    int column = -1;
    while (entries.next()) {
        MLSummaryLine l;
        l.key = int(entries.int64(0));
        l.name = entries.text(1).left(18);
        l.ticker = entries.text(2).left(8);
        l.cusip = entries.text(3).left(12);
        l.icdi = entries.text(4).left(5);
        l.daily = int(entries.int64(5));
        l.weekly = int(entries.int64(6));
        if (structure) {
            const int col = int(entries.int64(7));
            // Rows come in ColNum order, so a new ColNum starts a column, and a group line keyed
            // by minus the column goes before its first entry.
            if (col != column) {
                column = col;
                MLSummaryLine g;
                g.isGroup = true;
                g.key = -col;
                g.name = headings.value(col);
                s.lines.push_back(g);
            }
            l.name = QStringLiteral("  ") + l.name;
        }
        l.begin = day(first, l.key);
        l.end = day(last, l.key);
        l.lastDsb = day(dsb, l.key);
        s.lines.push_back(std::move(l));
        progress.step();
        // A cancel returns at once with the lines read so far: they are left unsorted, and the
        // error checks below are not reached.
        if (progress.cancelled()) {
            s.cancelled = true;
            return s;
        }
    }
    // A statement error is reported first, then any storage fault the module recorded.
    if (entries.failed())
        return Message::error(entries.error());
    if (!dm.storageFault().ok())
        return dm.storageFault().message();
    // Only the sorted view is sorted, because sorting the structure view would separate entries
    // from their group lines.
    if (!structure)
        sortMLSummary(s.lines, sort);
    return s;
}

// ---- Printed layout ---------------------------------------------------------

MLSummaryLayout::MLSummaryLayout(MLSummary summary) : s_(std::move(summary)) {}

// The fields are width, height, top margin and bottom margin, in inches; these are the same fields
// savePages stores.
report::PageSetup MLSummaryLayout::pageSetup() { return report::PageSetup{8.5, 11.0, 0.5, 1.0}; }

void MLSummaryLayout::reportBefore(PageBuilder& b)
{
    b.setFontSlot(1, {QStringLiteral("Arial"), 14});
    b.setFontSlot(2, {QStringLiteral("Times New Roman"), 10});
    b.setFontSlot(3, {QStringLiteral("Arial"), 9});
    b.setFontSlot(4, {QStringLiteral("Arial"), 8});
    const double m = 0.03;
    // Four identifier columns plus four columns of 1 inch make 7.5 inches in all.
    report::ColumnSet cols{{1.25, Justify::Left, m}, {0.75, Justify::Right, m}, {0.85, Justify::Right, m},
                           {0.65, Justify::Right, m}};
    for (int i = 0; i < 4; ++i)
        cols.push_back({1.0, Justify::Right, m});
    b.setColumnSet(1, cols);
    // Reset so that another layout pass starts from the first line.
    row_ = 0;
}

void MLSummaryLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QStringLiteral("Master List Summary"));
    b.lineFeed(3);
    b.selectColumnSet(1);
    b.selectFont(2, false, true);
    QStringList one, two;
    // Each heading is split at its newline into the two heading rows; section(…, 1) takes
    // everything after the newline.
    for (const QString& h : MLSummary::headings()) {
        one << h.section(QLatin1Char('\n'), 0, 0);
        two << h.section(QLatin1Char('\n'), 1);
    }
    b.printColumns(one);
    b.lineFeed();
    b.printColumns(two);
    b.lineFeed();
    b.printRule();
    b.lineFeed();
    b.selectFont(3);
}

void MLSummaryLayout::printRow(PageBuilder& b)
{
    const MLSummaryLine& l = s_.lines[size_t(row_)];
    // Group lines print bold, and the plain body font returns afterwards.
    b.selectFont(3, l.isGroup);
    b.printColumns(s_.cells(row_));
    b.lineFeed();
    b.selectFont(3);
}

// hasRows guards the empty case, so the first printRow runs with row_ 0. This advances to the next
// line and says whether one remains.
bool MLSummaryLayout::rowAfter(PageBuilder&) { return ++row_ < int(s_.lines.size()); }

void MLSummaryLayout::pageFooter(PageBuilder& b)
{
    // Below the body, ending about 0.75 inch above the bottom of the page.
    b.selectFont(4);
    b.feedLines(b.linesLeft());
    b.printCenter(MLSummary::keyText());
    b.lineFeed();
}

}  // namespace orv
