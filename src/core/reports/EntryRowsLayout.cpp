/*
 * Implements the page events shared by history printouts, driven by a Style, the entry's name, the
 * headings, a row count and a callback that supplies the cells. reportBefore installs the four
 * fonts and one right-justified column set, pageHeader repeats the caption, name and headings on
 * each page, and printRow with rowAfter step a cursor through the callback.
 */
#include "core/reports/EntryRowsLayout.h"

namespace orv {

using report::PageBuilder;

QString entryTitle(const MasterListRec& entry)
{
    return entry.LongName.trimmed().isEmpty() ? entry.ShortName : entry.LongName;
}

EntryRowsLayout::EntryRowsLayout(Style style, QString name, QStringList headings, int rows, Cells cells)
    : style_(std::move(style)), name_(std::move(name)), headings_(std::move(headings)), rows_(rows),
      cells_(std::move(cells))
{
}

void EntryRowsLayout::reportBefore(PageBuilder& b)
{
    // Slot numbers 1 to 4 map to array indexes 0 to 3.
    for (int slot = 1; slot <= 4; ++slot)
        b.setFontSlot(slot, style_.fonts[size_t(slot - 1)]);
    report::ColumnSet columns;
    for (double w : style_.widths)
        columns.push_back({w, report::Justify::Right, 0.05});
    b.setColumnSet(1, std::move(columns));
    // Resetting the cursor lets the layout print again from row 0.
    row_ = 0;
}

void EntryRowsLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(style_.caption);
    b.lineFeed(2);
    b.selectFont(2, true);
    b.printCenter(name_);
    b.lineFeed(2);
    b.selectFont(style_.headingSlot, false, true);
    b.selectColumnSet(1);
    b.printHeadings(headings_);
    b.printRule();
    b.lineFeed();
    b.selectFont(style_.rowSlot);
}

void EntryRowsLayout::printRow(PageBuilder& b)
{
    b.selectColumnSet(1);
    // The callback is called with 0 to rows_-1 only, because rowAfter stops the printing at rows_.
    b.printColumns(cells_(row_));
    b.lineFeed();
}

// With 4 rows, this returns false after the fourth row is printed.
bool EntryRowsLayout::rowAfter(PageBuilder&) { return ++row_ < rows_; }

}  // namespace orv
