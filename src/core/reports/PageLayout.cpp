/*
 * Builds pages from a report's events. layoutReport drives a PageBuilder through the LayoutEvents.
 * The builder records each text and picture at its current line, with the font and column state in
 * force at that moment. takePage then passes each finished page to the sink. Heights count whole
 * lines of 1/6 inch, and a page breaks when the next row needs more lines than linesLeft.
 */
#include "core/reports/PageLayout.h"

#include <algorithm>
#include <cmath>

namespace orv::report {

// The count is clamped to 1, so tiny or inverted margins never give a page of zero or negative
// lines.
int PageSetup::linesPerPage() const
{
    // A small tolerance keeps 7.0 inches at 42 lines despite rounding.
    return std::max(1, int(std::floor((pageHeight - topMargin - bottomMargin) * kLinesPerInch + 1e-6)));
}

PageBuilder::PageBuilder(PageSetup setup) : setup_(setup) {}

void PageBuilder::setFontSlot(int slot, const FontSlot& font)
{
    if (slot >= 1 && slot <= 4)
        slots_[slot] = font;
}

const FontSlot& PageBuilder::fontSlot(int slot) const { return slots_[(slot >= 1 && slot <= 4) ? slot : 1]; }

void PageBuilder::selectFont(int slot, bool bold, bool italic)
{
    slot_ = (slot >= 1 && slot <= 4) ? slot : 1;
    bold_ = bold;
    italic_ = italic;
}

int PageBuilder::fontLines() const
{
    // A line of a font is 1.2 times its size; 10 points make one line of 1/6 inch.
    const double inches = slots_[slot_].pointSize * 1.2 / 72.0;
    // Example: 10 points give 10 × 1.2 / 72 × 6 = 1.0 line, and the tolerance keeps the ceiling at
    // 1; 16 points give 1.6, so 2 lines.
    return std::max(1, int(std::ceil(inches * kLinesPerInch - 1e-6)));
}

void PageBuilder::setColumnSet(int set, ColumnSet columns, double leftMargin)
{
    if (set < 1)
        return;
    if (int(sets_.size()) < set) {
        sets_.resize(set);
        lefts_.resize(set, -1);
    }
    sets_[set - 1] = std::move(columns);
    lefts_[set - 1] = leftMargin;
}

void PageBuilder::selectColumnSet(int set) { set_ = set; }

double PageBuilder::tableWidth(int set) const
{
    if (set < 1 || set > int(sets_.size()))
        return 0;
    double w = 0;
    for (const Column& c : sets_[set - 1])
        w += c.width;
    return w;
}

double PageBuilder::leftMargin(int set) const
{
    if (set < 1 || set > int(sets_.size()))
        return 0;
    if (lefts_[set - 1] >= 0)
        return lefts_[set - 1];
    // Example: widths summing to 10.0 on an 11-inch page leave a left margin of 0.5.
    return (setup_.pageWidth - tableWidth(set)) / 2;
}

void PageBuilder::printAt(double x, double width, Justify justify, const QString& text)
{
    if (text.isEmpty())
        return;
    // The slot's font is copied into the item, so changing that slot later does not alter text
    // already written.
    page_.texts.push_back({line_, x, width, justify, text, slot_, slots_[slot_], bold_, italic_});
}

void PageBuilder::printCenter(const QString& text) { printAt(0, setup_.pageWidth, Justify::Center, text); }

void PageBuilder::printColumns(const QStringList& texts)
{
    if (set_ < 1 || set_ > int(sets_.size()))
        return;
    const ColumnSet& cols = sets_[set_ - 1];
    double x = leftMargin(set_);
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        // The inner margin is taken off both sides and the width is clamped at 0. Texts beyond the
        // column count are ignored, and x still advances past columns that have no text.
        if (int(i) < texts.size())
            printAt(x + c.margin, std::max(0.0, c.width - 2 * c.margin), c.justify, texts[int(i)]);
        x += c.width;
    }
}

void PageBuilder::printHeadings(const QStringList& texts)
{
    // With any two-line heading, one-line headings stand on the second row,
    // next to the rule below.
    bool twoLines = false;
    for (const QString& t : texts)
        twoLines = twoLines || t.contains(QLatin1Char('\n'));
    QStringList first, second;
    for (const QString& t : texts) {
        const qsizetype nl = t.indexOf(QLatin1Char('\n'));
        // Example: "Mov Ave\n(20 days)" and "Date" give a first row of "Mov Ave" and "", and a
        // second row of "(20 days)" and "Date".
        first << (nl >= 0 ? t.left(nl) : twoLines ? QString() : t);
        second << (nl >= 0 ? t.mid(nl + 1) : t);
    }
    const bool wasBold = bold_;
    bold_ = true;
    printColumns(first);
    if (twoLines) {
        lineFeed();
        printColumns(second);
    }
    bold_ = wasBold;
    lineFeed();
}

void PageBuilder::printRule(const std::vector<int>& blank)
{
    if (set_ < 1 || set_ > int(sets_.size()))
        return;
    QStringList texts;
    for (int i = 0; i < int(sets_[set_ - 1].size()); ++i)
        texts << (std::find(blank.begin(), blank.end(), i) == blank.end() ? ruleText() : QString());
    printColumns(texts);
}

void PageBuilder::printPicture(double x, double width, double height, const QByteArray& image)
{
    page_.pictures.push_back({line_, x, width, height, image});
}

void PageBuilder::lineFeed(int n) { line_ += n * fontLines(); }

void PageBuilder::feedLines(int n) { line_ += n; }

Page PageBuilder::takePage()
{
    Page done = std::move(page_);
    page_ = Page{};
    // Page numbers keep counting, and fonts, column sets and bold state carry over to the next
    // page; only the line returns to 0.
    page_.number = done.number + 1;
    line_ = 0;
    return done;
}

bool layoutReport(LayoutEvents& events, const PageSetup& setup, const PageSink& sink)
{
    PageBuilder b(setup);
    auto header = [&] {
        events.pageHeader(b);
        // Records where the body begins, so fits can tell a page that holds only its header.
        b.bodyStart_ = b.line();
    };
    auto newPage = [&] {
        events.pageFooter(b);
        if (!sink(b.takePage()))
            return false;
        header();
        return true;
    };
    // A page breaks only once something follows its header, so a row taller
    // than a page cannot break pages forever.
    auto fits = [&](int lines) { return lines <= 0 || b.line() == b.bodyStart_ || lines <= b.linesLeft(); };

    events.reportBefore(b);
    header();
    for (;;) {
        for (bool more = events.hasRows(); more;) {
            if (!fits(events.rowLines(b)) && !newPage())
                return false;
            events.printRow(b);
            more = events.rowAfter(b);
        }
        // The group's closing lines get the same check as a row, so they move to a new page rather
        // than run past the bottom.
        if (!fits(events.groupLines(b)) && !newPage())
            return false;
        if (!events.groupAfter(b))
            break;
        // A further group always starts on a new page, after groupAfter has printed the previous
        // group's closing lines.
        if (!newPage())
            return false;
    }
    events.reportAfter(b);
    events.pageFooter(b);
    return sink(b.takePage());
}

std::vector<Page> layoutAll(LayoutEvents& events, const PageSetup& setup)
{
    std::vector<Page> pages;
    // This sink never stops the layout, so the result is ignored and every page is copied into the
    // vector.
    layoutReport(events, setup, [&](const Page& p) {
        pages.push_back(p);
        return true;
    });
    return pages;
}

}  // namespace orv::report
