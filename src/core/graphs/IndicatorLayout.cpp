/*
 * Drives the printout through the page builder's layout events. reportBefore registers three fonts
 * and two column sets and restarts at row 0. pageHeader opens each page and resets the per-page
 * row count. printRow and rowAfter then step through the rows, and pageFooter writes the footer.
 */
#include "core/graphs/IndicatorLayout.h"

namespace orv::indicators {

using report::PageBuilder;

report::PageSetup IndicatorLayout::pageSetup() { return report::PageSetup{8.5, 11.0, 1.0, 1.5}; }

void IndicatorLayout::reportBefore(PageBuilder& b)
{
    b.setFontSlot(1, {QStringLiteral("Arial"), 18});
    b.setFontSlot(2, {QStringLiteral("Arial"), 12});
    b.setFontSlot(3, {QStringLiteral("Arial"), 10});
    b.setColumnSet(1, columns());
    b.setColumnSet(2, footerColumns());
    row_ = 0;
}

void IndicatorLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(title());
    b.lineFeed();
    b.selectFont(2);
    b.printCenter(subtitle());
    b.lineFeed(2);
    b.selectFont(3, true);
    b.selectColumnSet(1);
    b.printHeadings(headings());
    b.selectFont(3);
    b.printColumns(cells(-1));
    b.lineFeed(2);
    pageRow_ = 0;
}

// This answers 2 exactly when printRow will add an empty line first, so the page break can allow
// room for it; the sixth row of a page needs 2.
int IndicatorLayout::rowLines(PageBuilder&) { return pageRow_ > 0 && pageRow_ % 5 == 0 ? 2 : 1; }

void IndicatorLayout::printRow(PageBuilder& b)
{
    if (pageRow_ > 0 && pageRow_ % 5 == 0)
        b.lineFeed();
    b.selectColumnSet(1);
    b.selectFont(3);
    b.printColumns(cells(row_));
    b.lineFeed();
    ++pageRow_;
}

// The increment happens before the test, so this returns false once the row just printed was the
// last.
bool IndicatorLayout::rowAfter(PageBuilder&) { return ++row_ < rowCount(); }

void IndicatorLayout::pageFooter(PageBuilder& b)
{
    // The footer stands in the bottom margin, under the last line of rows.
    b.feedLines(b.setup().linesPerPage() - b.line() + 1);
    b.selectFont(3);
    b.selectColumnSet(2);
    footer(b);
}

}  // namespace orv::indicators
