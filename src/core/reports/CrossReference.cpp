/*
 * Builds the cross-reference data for one security and lays it out for printing.
 * computeCrossReference reads the security's holders, keeps those that match the view, sorts them
 * by short name and looks up the latest price. The CrossReference methods turn that data into the
 * texts for the window and the printout. CrossReferenceLayout is driven by the page builder's
 * events: reportBefore sets up fonts, columns and the row cursor, pageHeader repeats the titles on
 * each page, printRow and rowAfter walk row_ through every row, and groupAfter prints the totals
 * once.
 */
#include "core/reports/CrossReference.h"

#include "core/base/Format.h"
#include "core/base/Tolerances.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <algorithm>
#include <cmath>

namespace orv {

using report::Justify;
using report::PageBuilder;

QString CrossReference::viewLine() const
{
    // Indexed by the enum's value (Open 0, Closed 1, All 2), so these phrases must stay in
    // CrossRefView's order.
    static const char* const words[] = {"Open Accounts - as of ", "Closed Accounts - as of ",
                                        "Open and Closed Accounts - as of "};
    // When no price row was found, priceDate stays kNoDay and the line ends at "as of " with no
    // date.
    return QString::fromLatin1(words[int(view)]) + (priceDate == kNoDay ? QString() : fmtDate(priceDate));
}

QStringList CrossReference::headings()
{
    // The leading line break gives the one-line headings an empty first line, so every heading has
    // two lines, like every row.
    return {QStringLiteral("\nPortfolio"), QStringLiteral("\nTax ID"), QStringLiteral("Account #\nPhone"),
            QStringLiteral("Shares\nValue")};
}

QStringList CrossReference::firstLine(int row) const
{
    const CrossRefRow& r = rows[size_t(row)];
    // Shares are printed with four decimals; their value goes on the second line, under them.
    return {r.shortName, r.taxID, r.accountNumber, fmtPrice4(r.shares)};
}

QStringList CrossReference::secondLine(int row) const
{
    const CrossRefRow& r = rows[size_t(row)];
    // Each row's value is the report's single latest price times that row's shares; the Tax ID
    // column has nothing on the second line.
    return {r.longName, QString(), r.phone, fmtMoney(price * r.shares).trimmed()};
}

QString CrossReference::totalSharesText() const { return fmtPrice4(totalShares); }
QString CrossReference::totalValueText() const { return fmtMoney(totalValue()).trimmed(); }
QString CrossReference::countText() const { return QStringLiteral(" Portfolios: ") + QString::number(rows.size()); }

Message CrossReference::blankEntryMessage()
{
    return Message::warning(QStringLiteral("No report for blank entry."));
}

std::optional<Message> CrossReference::emptyMessage() const
{
    if (!rows.empty())
        return std::nullopt;
    // A message is returned only when no rows are kept; the view line tells the user which view
    // and price date came up empty.
    return Message{MsgType::Warning, QStringLiteral("No portfolios contain security!\n") + viewLine(), Btn::OK, true, 0};
}

Result<CrossReference> computeCrossReference(ORVDataModule& dm, int mlID, CrossRefView view)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    CrossReference c;
    c.view = view;
    // A missing Master List entry leaves security empty instead of failing, so the holders are
    // still listed.
    if (const auto e = store::masterListEntry(dm, mlID))
        c.security = e->LongName.trimmed().isEmpty() ? e->ShortName : e->LongName;
    for (const TransxSummaryRec& h : store::holdersOf(dm, mlID)) {
        // Both tests compare the magnitude with kSharesZero, so -3 shares counts as open and 0 as
        // closed; under All neither test is applied and every holder is kept.
        const bool open = std::abs(h.Shares) > kSharesZero;
        const bool closed = std::abs(h.Shares) < kSharesZero;
        if ((view == CrossRefView::Open && !open) || (view == CrossRefView::Closed && !closed))
            continue;
        CrossRefRow r;
        r.PfID = h.PfID;
        // With no portfolio record, the names and the tax ID stay empty; otherwise they are cut to
        // the widths their columns allow.
        if (const auto pf = store::portfolio(dm, h.PfID)) {
            r.shortName = pf->ShortName.left(12);
            r.longName = pf->LongName.left(40);
            r.taxID = pf->TaxID.left(20);
        }
        r.shares = h.Shares;
        r.accountNumber = h.AccountNumber;
        r.phone = h.Phone;
        // Only kept rows are summed, so under Closed the total is near zero.
        c.totalShares += h.Shares;
        c.rows.push_back(std::move(r));
    }
    // Because the sort is stable, holders with the same short name keep the order in which
    // holdersOf returned them.
    std::stable_sort(c.rows.begin(), c.rows.end(), [](const CrossRefRow& a, const CrossRefRow& b) {
        return a.shortName.compare(b.shortName, Qt::CaseInsensitive) < 0;
    });
    // Only the newest price row is read: the latest Date, and rowid breaks a tie between rows on
    // the same date in favour of the row inserted last.
    Query latest = dm.query(QStringLiteral("SELECT Price, Date FROM %1 WHERE MLID = ? ORDER BY MLID DESC, Date DESC, "
                                           "rowid DESC LIMIT 1")
                                .arg(ORVDataModule::qualified(store::TableId::Prices)));
    latest.bind(1, mlID);
    if (latest.next()) {
        // A null price counts as 0, but the date is still taken, so the view line shows a date
        // while every value is zero.
        c.price = latest.isNull(0) ? 0.0 : latest.real(0);
        c.priceDate = Day(latest.real(1));
    }
    // Storage faults from any of the reads above are checked once, here, so a report built from a
    // failed read is not returned.
    if (!dm.storageFault().ok())
        return dm.storageFault().message();
    return c;
}

// ---- Printed layout ---------------------------------------------------------

CrossReferenceLayout::CrossReferenceLayout(CrossReference ref) : r_(std::move(ref)) {}

report::PageSetup CrossReferenceLayout::pageSetup() { return report::PageSetup{8.5, 11.0, 0.5, 0.5}; }

void CrossReferenceLayout::reportBefore(PageBuilder& b)
{
    // Slot 1 is the title, slot 2 the security, slot 3 the view line, headings and totals caption,
    // and slot 4 the rows and totals.
    b.setFontSlot(1, {QStringLiteral("Arial"), 16});
    b.setFontSlot(2, {QStringLiteral("Arial"), 12});
    b.setFontSlot(3, {QStringLiteral("Arial"), 10});
    b.setFontSlot(4, {QStringLiteral("Arial"), 9});
    const double m = 0.03;
    // Set 1 holds the four cells of a row. Set 2 is used only for the rule above the totals: its
    // 4.5-inch blank cell equals the first two columns, so the 3-inch rule lies under the last
    // two.
    b.setColumnSet(1, {{3.0, Justify::Left, m}, {1.5, Justify::Left, m}, {1.5, Justify::Right, m},
                       {1.5, Justify::Right, m}});
    b.setColumnSet(2, {{4.5, Justify::Left, m}, {3.0, Justify::Right, m}});
    // Resetting the cursor lets the layout be run again from the first row.
    row_ = 0;
}

void CrossReferenceLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QStringLiteral("Portfolio Cross Reference Report"));
    b.lineFeed(2);
    b.selectFont(2, true);
    b.printCenter(r_.security);
    b.lineFeed(2);
    b.selectFont(3, false, true);
    b.printCenter(r_.viewLine());
    b.lineFeed(3);
    b.selectColumnSet(1);
    b.selectFont(3, true);
    // The headings take two lines of four cells, matching the two lines that each row prints.
    b.printColumns({QString(), QString(), QStringLiteral("Account Number"), QStringLiteral("Shares")});
    b.lineFeed();
    b.printColumns({QStringLiteral("Portfolio"), QStringLiteral("Tax ID"), QStringLiteral("Phone"),
                    QStringLiteral("Value")});
    b.setBold(false);
    b.lineFeed();
    b.printRule();
    b.lineFeed(2);
    // Slot 4 is left selected, so rowLines measures and printRow prints in the row font.
    b.selectFont(4);
}

// Three lines in the current font: the row's two printed lines and the blank line that printRow
// feeds after them.
int CrossReferenceLayout::rowLines(PageBuilder& b) { return 3 * b.fontLines(); }

void CrossReferenceLayout::printRow(PageBuilder& b)
{
    b.selectColumnSet(1);
    b.printColumns(r_.firstLine(row_));
    b.lineFeed();
    b.printColumns(r_.secondLine(row_));
    b.lineFeed(2);
}

// Advances the cursor and tells whether a row remains: with 3 rows it returns true after rows 0
// and 1 and false after row 2.
bool CrossReferenceLayout::rowAfter(PageBuilder&) { return ++row_ < int(r_.rows.size()); }

// The totals block needs the rule line, the line with the count and total shares, and the value
// line.
int CrossReferenceLayout::groupLines(PageBuilder& b) { return 3 * b.fontLines(); }

bool CrossReferenceLayout::groupAfter(PageBuilder& b)
{
    b.selectFont(3, false, true);
    b.selectColumnSet(2);
    b.printColumns({QStringLiteral(" "), PageBuilder::ruleText()});
    b.lineFeed();
    b.selectColumnSet(1);
    // No line feed follows this, so the count shares its line with the shares total printed next.
    b.printColumns({QStringLiteral("Portfolios: ") + QString::number(r_.rows.size())});
    b.selectFont(4);
    b.printColumns({QString(), QString(), QStringLiteral("Total"), r_.totalSharesText()});
    b.lineFeed();
    b.printColumns({QString(), QString(), QString(), r_.totalValueText()});
    b.lineFeed();
    // Returning false ends the report after this single totals block.
    return false;
}

}  // namespace orv
