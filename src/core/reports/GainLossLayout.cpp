/*
 * Turns a computed gain/loss report into printed pages by answering the page builder's layout
 * events. The constructor fixes the mode and the panel texts and queues the list lines.
 * reportBefore sets the fonts and column sets and resets the counters, and then, for each row, the
 * builder asks rowLines, printRow and rowAfter, with pageHeader and pageFooter around each page. A
 * single counter, row_, runs first over the data rows and then over the list lines. Once the last
 * data row is done, footerDone_ switches the layout from pages of rows with a footer to pages
 * holding only the lists.
 */
#include "core/reports/GainLossLayout.h"

#include "core/base/Format.h"

#include <algorithm>
#include <cmath>

namespace orv::report {

namespace {

constexpr double kInner = 0.02;  // every column's inner margin
// Lines of the lists stop this far above the paper's bottom edge.
constexpr double kListBottom = 0.5;
// A page break the layout must take (more lines than any page holds).
constexpr int kBreak = 100000;

// The band above the footer: one black pixel, stretched over its box.
QByteArray blackPixel()
{
    static const char png[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01"
                              "\x00\x00\x00\x01\x08\x00\x00\x00\x00\x3a\x7e\x9b\x55\x00\x00\x00\x0a\x49\x44\x41"
                              "\x54\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01\x48\xaf\xa4\x71\x00\x00\x00\x00\x49"
                              "\x45\x4e\x44\xae\x42\x60\x82";
    // sizeof counts the literal's terminating zero byte, so one is taken off to pass only the
    // table's own bytes.
    return QByteArray(png, sizeof(png) - 1);
}

// trimmed drops any leading or trailing white space from fmtMoney's text, so the panel and the
// cells get the bare figure.
QString money(double v) { return fmtMoney(v).trimmed(); }

// Every column of this layout has the same inner margin; only the width and the justification
// differ.
Column col(double width, Justify j) { return Column{width, j, kInner}; }

}  // namespace

// Several portfolios win over the issueSummaries flag, so a run over several portfolios always
// lays out as MultiplePortfolios.
GainLossMode gainLossMode(const GainLossReport& report)
{
    if (report.severalPortfolios)
        return GainLossMode::MultiplePortfolios;
    return report.issueSummaries ? GainLossMode::IssueSummaries : GainLossMode::Transactions;
}

bool gainLossLandscape(GainLossMode mode) { return mode != GainLossMode::IssueSummaries; }

// showShares is true only when report.issues holds exactly one entry; the other figures are the
// report's totals, trimmed.
GainLossPanel gainLossPanel(const GainLossReport& r, float irr)
{
    GainLossPanel p;
    p.dateBegin = fmtDate(r.begin);
    p.dateEnd = fmtDate(r.end);
    p.showShares = r.issues.size() == 1;
    p.sharesBegin = fmtPrice4(r.totals.sharesBegin);
    p.sharesEnd = fmtPrice4(r.totals.sharesEnd);
    p.valueBegin = money(r.totals.valueBegin);
    p.valueEnd = money(r.totals.valueEnd);
    p.netAdditions = money(r.totals.netAdditions);
    p.gainLoss = money(r.totals.gainLoss());
    p.irr = irrText(irr);
    p.income = money(r.totals.income);
    p.capGain = money(r.totals.capGain);
    p.commission = money(r.totals.commission);
    p.fee1 = money(r.totals.fee1);
    p.fee2 = money(r.totals.fee2);
    return p;
}

// Each date heading carries two more lines after "\n", so it lines up with the two-line value
// cells of summaryCells.
QStringList summaryHeadings(const GainLossReport& r)
{
    return {QStringLiteral("Security"), fmtDate(r.begin) + QStringLiteral("\nValue\nNet Additions"),
            fmtDate(r.end) + QStringLiteral("\nValue\nGain/Loss"), QStringLiteral("IRR")};
}

GainLossLayout::GainLossLayout(const GainLossReport& report, GainLossLayoutOptions options)
    : report_(report), options_(std::move(options)), mode_(gainLossMode(report))
{
    // A rate set in options.irr replaces the report's own totals.irr in the panel and in the
    // footer.
    panel_ = gainLossPanel(report_, options_.irr.value_or(report_.totals.irr));
    // The lists after the rows: the portfolios with several portfolios, the
    // securities with several portfolios or in the transactions mode.
    const auto addList = [this](const QString& title, const QStringList& names, int perLine) {
        // A list is one title line followed by lines of at most perLine names. For example, 23
        // securities at 9 per line give four ListLines: the title, then 9, 9 and 5 names. Every
        // line carries the "(continued)" title, which pageHeader uses when a list runs onto a new
        // page.
        lists_.push_back({title, title + QStringLiteral(" (continued)"), {}});
        for (qsizetype i = 0; i < names.size(); i += perLine)
            lists_.push_back({QString(), title + QStringLiteral(" (continued)"), names.mid(i, perLine)});
    };
    // The portfolio list appears only with several portfolios. The securities list appears in
    // every mode except IssueSummaries, at 10 names per line with several portfolios and 9
    // otherwise.
    if (mode_ == GainLossMode::MultiplePortfolios)
        addList(QStringLiteral("Selected Portfolios"), options_.names.portfolios, 10);
    if (mode_ != GainLossMode::IssueSummaries)
        addList(QStringLiteral("Selected Securities"), options_.names.securities,
                mode_ == GainLossMode::MultiplePortfolios ? 10 : 9);
}

PageSetup GainLossLayout::pageSetup(bool landscape)
{
    return landscape ? PageSetup{11.0, 8.5, 0.5, 1.7} : PageSetup{8.5, 11.0, 0.5, 1.7};
}

double GainLossLayout::tableWidth() const
{
    // These totals must match the widths reportBefore gives the columns. The summaries are
    // 2.0+1.5+1.5+1.0 = 6.0. The transactions are 1.1+0.75+0.5+1.0+1.0+0.75+0.8+0.7+2.0 = 8.6,
    // plus 1.0 for the portfolio column and 0.5 for each fee shown.
    if (mode_ == GainLossMode::IssueSummaries)
        return 6.0;
    double w = 8.6;
    if (mode_ == GainLossMode::MultiplePortfolios)
        w += 1.0;
    if (!options_.hideFee1)
        w += 0.5;
    if (!options_.hideFee2)
        w += 0.5;
    return w;
}

int GainLossLayout::dataRows() const
{
    // With summaryOnly there are no data rows, so only the footer and the list lines are laid out.
    if (options_.summaryOnly)
        return 0;
    return int(mode_ == GainLossMode::IssueSummaries ? report_.issues.size() : report_.transactions.size());
}

void GainLossLayout::reportBefore(PageBuilder& b)
{
    b.setFontSlot(1, {QStringLiteral("Arial"), 18});
    b.setFontSlot(2, {QStringLiteral("Arial"), 12});
    b.setFontSlot(3, {QStringLiteral("Arial"), 8});
    const double w = tableWidth();
    // left_ centres the table on the paper: a portrait page 8.5 wide with the 6.0 summary table
    // gives left_ = 1.25.
    left_ = (b.setup().pageWidth - w) / 2;
    ColumnSet rows;
    if (mode_ == GainLossMode::IssueSummaries) {
        rows = {col(2.0, Justify::Right), col(1.5, Justify::Right), col(1.5, Justify::Right), col(1.0, Justify::Right)};
    } else {
        if (mode_ == GainLossMode::MultiplePortfolios)
            rows.push_back(col(1.0, Justify::Right));
        for (double width : {1.1, 0.75, 0.5, 1.0, 1.0, 0.75, 0.8})
            rows.push_back(col(width, Justify::Right));
        if (!options_.hideFee1)
            rows.push_back(col(0.5, Justify::Right));
        if (!options_.hideFee2)
            rows.push_back(col(0.5, Justify::Right));
        rows.push_back(col(0.7, Justify::Right));
        rows.push_back(col(2.0, Justify::Right));
    }
    b.setColumnSet(1, rows, left_);
    // The footer's left block (value, caption) is 2.0 wide and starts 5.6 from the table's right
    // edge, so it ends exactly where column set 3, the right block's two value/caption pairs,
    // begins at 3.6.
    b.setColumnSet(2, {col(1.0, Justify::Right), col(1.0, Justify::Left)}, left_ + w - 5.6);
    b.setColumnSet(3, {col(1.0, Justify::Right), col(1.0, Justify::Left), col(1.0, Justify::Right),
                       col(0.75, Justify::Left)},
                   left_ + w - 3.6);
    // These counters are reset here so that every layout pass starts at the first data row, with
    // the footer's page count at zero.
    row_ = 0;
    pageCount_ = 0;
    footerDone_ = false;
}

void GainLossLayout::pageHeader(PageBuilder& b)
{
    // pageRow_ restarts on each page, so the blank line after every five transaction rows is
    // counted from the page's top.
    pageRow_ = 0;
    if (footerDone_) {
        // A page of the lists only: no titles, the list's title continued
        // unless the page opens with a list's own title.
        const int i = listIndex();
        // Only a page that opens on a line of names repeats the list's title as "(continued)"; a
        // page that opens on a title line gets that title from printRow.
        if (i >= 0 && i < int(lists_.size()) && lists_[size_t(i)].title.isEmpty()) {
            b.selectFont(3, true);
            b.printAt(left_, 4.0, Justify::Left, lists_[size_t(i)].continued);
            b.lineFeed();
            b.selectFont(3);
        }
        return;
    }
    b.selectFont(1, true);
    b.printCenter(QStringLiteral("Portfolio Gain/Loss"));
    b.lineFeed(2);
    b.selectFont(2);
    b.printCenter(mode_ == GainLossMode::MultiplePortfolios ? QStringLiteral("Multiple Portfolios")
                                                            : options_.names.portfolioTitle);
    b.lineFeed(2);
    b.selectFont(3, true);
    b.printCenter(panel_.dateBegin + QStringLiteral("  to  ") + panel_.dateEnd);
    b.lineFeed(3);
    if (!options_.summaryOnly) {
        b.selectColumnSet(1);
        if (mode_ == GainLossMode::IssueSummaries) {
            b.printColumns({QStringLiteral("Security"), panel_.dateBegin, panel_.dateEnd, QStringLiteral("IRR")});
            b.lineFeed();
            b.printColumns({QString(), QStringLiteral("Value"), QStringLiteral("Value"), QString()});
            b.lineFeed();
            b.printColumns({QString(), QStringLiteral("Net Additions"), QStringLiteral("Gain/Loss"), QString()});
        } else {
            QStringList h = GainLossReport::transactionHeadings(mode_ == GainLossMode::MultiplePortfolios,
                                                                options_.fee1Heading, options_.fee2Heading);
            // The "Buy/Sell" heading is shortened to fit the 0.5-inch column.
            h[h.indexOf(QStringLiteral("Buy/Sell"))] = QStringLiteral("B/S");
            // Fee1 is the eighth cell, or the ninth when the portfolio column leads. Fee2 is
            // removed first, because removing fee1 first would shift fee2 down to fee1's index.
            const int fee1 = mode_ == GainLossMode::MultiplePortfolios ? 8 : 7;
            if (options_.hideFee2)
                h.removeAt(fee1 + 1);
            if (options_.hideFee1)
                h.removeAt(fee1);
            b.printColumns(h);
        }
        b.lineFeed(2);
    }
    b.selectFont(3);
}

// There are rows to lay out when any data row or any list line is queued.
bool GainLossLayout::hasRows() { return dataRows() > 0 || !lists_.empty(); }

int GainLossLayout::listLimit(const PageBuilder& b) const
{
    // Above the footer on the page that has one, else half an inch above the paper's edge.
    if (!footerDone_ || footerPage_ == b.pageNumber())
        return b.setup().linesPerPage();
    const PageSetup& s = b.setup();
    // The 1e-6 keeps an exact product from being floored one line short by floating-point
    // rounding.
    return int(std::floor((s.pageHeight - kListBottom - s.topMargin) * kLinesPerInch + 1e-6));
}

int GainLossLayout::rowLines(PageBuilder& b)
{
    if (row_ < dataRows()) {
        if (mode_ == GainLossMode::IssueSummaries)
            return 2;
        // Every fifth transaction row after the first on a page takes one more line, for the blank
        // line printRow puts before it; for example, rows 5 and 10 of a page take 2 lines.
        return (pageRow_ > 0 && pageRow_ % 5 == 0) ? 2 : 1;
    }
    // A list's title comes after two empty lines, and one line of names at least.
    const ListLine& l = lists_[size_t(listIndex())];
    // A line of names needs 1 line. A title needs 2 at the top of a page (title and one line of
    // names), and 4 elsewhere (two empty lines, the title and one line of names).
    const int lines = l.title.isEmpty() ? 1 : (b.line() == 0 ? 2 : 4);
    // The result is 0 when the lines fit under listLimit; otherwise it is kBreak, which is more
    // than any page holds, so the builder starts a new page.
    return b.line() + lines <= listLimit(b) ? 0 : kBreak;
}

QStringList GainLossLayout::rowCells(int row) const
{
    // The same hidden fee cells are dropped as in the headings, and in the same order, so the
    // cells stay under their headings.
    QStringList c = report_.transactionCells(row);
    const int fee1 = mode_ == GainLossMode::MultiplePortfolios ? 8 : 7;
    if (options_.hideFee2)
        c.removeAt(fee1 + 1);
    if (options_.hideFee1)
        c.removeAt(fee1);
    return c;
}

void GainLossLayout::printRow(PageBuilder& b)
{
    b.selectFont(3);
    if (row_ < dataRows()) {
        b.selectColumnSet(1);
        if (mode_ == GainLossMode::IssueSummaries) {
            const GainLossIssue& e = report_.issues[size_t(row_)];
            b.printColumns({e.name, money(e.valueBegin), money(e.valueEnd), irrText(e.irr)});
            b.lineFeed();
            b.printColumns({QString(), money(e.netAdditions), money(e.gainLoss()), QString()});
            b.lineFeed(2);
        } else {
            if (pageRow_ > 0 && pageRow_ % 5 == 0)
                b.lineFeed();
            b.printColumns(rowCells(row_));
            b.lineFeed();
        }
        ++pageRow_;
        return;
    }
    // The rows are finished: the page that holds the last of them gets its footer now.
    if (!footerDone_) {
        printFooter(b);
        footerDone_ = true;
        footerPage_ = b.pageNumber();
    }
    const ListLine& l = lists_[size_t(listIndex())];
    if (!l.title.isEmpty()) {
        // Away from the top of a page, a list's title is set off by two empty lines, which is why
        // rowLines counts 4 lines for it there.
        if (b.line() > 0)
            b.lineFeed(2);
        b.selectFont(3, true);
        b.printAt(left_, 4.0, Justify::Left, l.title);
        b.lineFeed();
        b.selectFont(3);
        return;
    }
    for (qsizetype i = 0; i < l.names.size(); ++i)
        b.printAt(left_ + double(i), 1.0, Justify::Left, l.names[i]);
    b.lineFeed();
}

bool GainLossLayout::rowAfter(PageBuilder&)
{
    ++row_;
    // For example, 12 transactions and 4 list lines run row_ from 0 to 15, then stop.
    return row_ < dataRows() + int(lists_.size());
}

void GainLossLayout::pageFooter(PageBuilder& b)
{
    // Once the rows are finished their last page has its footer, and the pages
    // of the lists have none.
    if (footerDone_)
        return;
    printFooter(b);
    // When the last data row ends a page, this footer is that last footer, and it is marked here
    // so that printRow does not print a second one on the next page.
    if (row_ >= dataRows()) {
        footerDone_ = true;
        footerPage_ = b.pageNumber();
    }
}

void GainLossLayout::printFooter(PageBuilder& b)
{
    // pageCount_ counts the footers printed, so list-only pages, which have no footer, take no
    // page number.
    ++pageCount_;
    const int back = b.line();
    // The footer's room is the bottom margin, below the last line of rows.
    b.feedLines(b.setup().linesPerPage() - back);
    b.selectFont(3);
    b.printPicture(left_, tableWidth(), 0.08, blackPixel());
    b.lineFeed();
    const int top = b.line();

    b.selectColumnSet(2);
    int left = 0;
    const auto leftLine = [&](const QString& value, const QString& caption) {
        b.printColumns({value, caption});
        b.lineFeed();
        ++left;
    };
    if (!options_.hideFee1)
        leftLine(panel_.fee1, options_.fee1Heading);
    if (!options_.hideFee2)
        leftLine(panel_.fee2, options_.fee2Heading);
    // With both fees hidden, an empty line stands in, so the left block never has fewer than four
    // lines.
    if (options_.hideFee1 && options_.hideFee2)
        leftLine(QString(), QString());
    leftLine(panel_.commission, QStringLiteral("Commission"));
    leftLine(panel_.income, QStringLiteral("Income"));
    leftLine(panel_.capGain, QStringLiteral("CapGain"));

    // This goes back up to the footer's first line, so the right block prints beside the left one.
    b.feedLines(top - b.line());
    b.selectColumnSet(3);
    int right = 0;
    const auto rightLine = [&](const QStringList& texts) {
        b.printColumns(texts);
        b.lineFeed();
        ++right;
    };
    b.setBold(true);
    rightLine({panel_.dateBegin, QString(), panel_.dateEnd, QString()});
    b.setBold(false);
    if (panel_.showShares)
        rightLine({panel_.sharesBegin, QStringLiteral("Shares"), panel_.sharesEnd, QStringLiteral("Shares")});
    rightLine({panel_.valueBegin, QStringLiteral("Value"), panel_.valueEnd, QStringLiteral("Value")});
    rightLine({panel_.netAdditions, QStringLiteral("Net additions"), panel_.gainLoss, QStringLiteral("Gain/Loss")});
    rightLine({QString(), QString(), panel_.irr, QStringLiteral("IRR")});

    // The footer continues below the taller block: for example, 5 lines on the left and 4 on the
    // right continue at top + 5.
    b.feedLines(top + std::max(left, right) - b.line());
    if (!options_.summaryOnly) {
        b.lineFeed();
        // The page number ends at the table's right edge, less its inner margin.
        b.printAt(left_, tableWidth() - kInner, Justify::Right, QStringLiteral("Page ") + QString::number(pageCount_));
    }
    // This returns to the line where the rows stopped, so the lists that follow on the footer's
    // page print from there.
    b.feedLines(back - b.line());
}

std::unique_ptr<LayoutEvents> layoutGainLoss(const GainLossReport& report, const GainLossLayoutOptions& options)
{
    // The layout keeps its own copy of the options, since the constructor takes them by value; the
    // report is held by reference.
    return std::make_unique<GainLossLayout>(report, options);
}

}  // namespace orv::report
