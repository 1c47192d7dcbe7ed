#pragma once
// The page-layout model every report prints through. A report describes its
// pages by layout events (report before, page header, row print and row after,
// group after, page footer, report after); the events write lines into a
// PageBuilder with font slots, column sets, centred titles and line feeds. The
// builder places everything on a grid of lines of 1/6 inch, so that the painted
// page and the text file (10 characters and 6 lines per inch) hold the same
// lines at the same places and break pages at the same rows.
//
// All lengths are in inches. Core only describes pages; the renderers paint
// them (QPainter in the windows, characters in TextRender).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orv::report {

enum class Justify { Left, Right, Center };

// One font slot (1 to 4): family and size in points.
struct FontSlot {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
};

// One column of a column set: its width (tab stop to tab stop), the
// justification of its text and the inner margin kept free on each side.
struct Column {
    double width = 1.0;
    Justify justify = Justify::Left;
    double margin = 0.05;
};
using ColumnSet = std::vector<Column>;

constexpr int kLinesPerInch = 6;
constexpr int kCharsPerInch = 10;

// A piece of text on a page: drawn in the box [x, x + width) of its line,
// justified inside it and cut off at the box's edges.
struct TextItem {
    int line = 0;  // line of the page, 0 at the top margin
    double x = 0, width = 0;
    Justify justify = Justify::Left;
    QString text;
    int slot = 1;
    FontSlot font;  // the slot's font when the text was written
    bool bold = false, italic = false;
};

// A picture (PNG, JPEG, ... bytes) drawn in a box of whole lines from `line`.
struct PictureItem {
    int line = 0;
    double x = 0, width = 0, height = 0;
    QByteArray image;
};

struct PageSetup {
    double pageWidth = 11.0, pageHeight = 8.5;  // landscape US Letter
    double topMargin = 0.5, bottomMargin = 1.0;
    // Whole lines that fit between the margins.
    int linesPerPage() const;
};

struct Page {
    int number = 1;
    std::vector<TextItem> texts;
    std::vector<PictureItem> pictures;
};

// Receives each page as soon as it is complete; returning false stops the
// layout (a preview that has what it shows, a cancelled job).
using PageSink = std::function<bool(const Page&)>;

class PageBuilder;

// The layout events of a report, called by layoutReport in this order:
// reportBefore once; pageHeader at the top of each page; for each row printRow
// then rowAfter (which says whether another row follows); groupAfter when the
// rows of a group are done (true: another group follows on a new page, and the
// rows start again); pageFooter at the bottom of each page; reportAfter once.
class LayoutEvents {
public:
    virtual ~LayoutEvents() = default;
    virtual void reportBefore(PageBuilder&) {}
    virtual void pageHeader(PageBuilder&) {}
    // Lines the next row takes (including any blank line printRow puts before it).
    virtual int rowLines(PageBuilder&) { return 1; }
    virtual void printRow(PageBuilder&) = 0;
    virtual bool rowAfter(PageBuilder&) = 0;
    // Whether the current group has any row (asked before its first printRow).
    virtual bool hasRows() { return true; }
    // Lines the group's closing lines take; the page breaks first when they do not fit.
    virtual int groupLines(PageBuilder&) { return 0; }
    virtual bool groupAfter(PageBuilder&) { return false; }
    virtual void pageFooter(PageBuilder&) {}
    virtual void reportAfter(PageBuilder&) {}
};

class PageBuilder {
public:
    explicit PageBuilder(PageSetup setup);

    const PageSetup& setup() const { return setup_; }
    int pageNumber() const { return page_.number; }
    int line() const { return line_; }
    int linesLeft() const { return setup_.linesPerPage() - line_; }

    // Fonts: the slots, and the one the next text is written in.
    void setFontSlot(int slot, const FontSlot& font);
    const FontSlot& fontSlot(int slot) const;
    void selectFont(int slot, bool bold = false, bool italic = false);
    void setBold(bool bold) { bold_ = bold; }
    // Lines of 1/6 inch one line of the current font takes (at least 1).
    int fontLines() const;

    // Column sets, numbered from 1; the left margin centres the table (the sum
    // of the set's widths) on the page unless given.
    void setColumnSet(int set, ColumnSet columns, double leftMargin = -1);
    void selectColumnSet(int set);
    double tableWidth(int set) const;
    double leftMargin(int set) const;

    // Text of the current line, in the current font.
    void printCenter(const QString& text);  // centred on the page width
    void printAt(double x, double width, Justify justify, const QString& text);
    // One text per column of the current set (missing texts print nothing).
    void printColumns(const QStringList& texts);
    // Headings in bold: each text split at its first "\n" into two rows (a
    // one-line heading then stands on the second); feeds past them.
    void printHeadings(const QStringList& texts);
    // The rule row: 40 "=" in every column of the current set (cut to the
    // column's width by the renderers). Columns listed in `blank` stay empty.
    void printRule(const std::vector<int>& blank = {});
    void printPicture(double x, double width, double height, const QByteArray& image);

    // Moves down n lines of the current font.
    void lineFeed(int n = 1);
    // Moves down n lines of 1/6 inch.
    void feedLines(int n);

    static QString ruleText() { return QString(40, QLatin1Char('=')); }

private:
    friend bool layoutReport(LayoutEvents&, const PageSetup&, const PageSink&);
    Page takePage();
    int bodyStart_ = 0;  // first line after the page header

    PageSetup setup_;
    Page page_;
    int line_ = 0;
    FontSlot slots_[5];
    int slot_ = 1;
    bool bold_ = false, italic_ = false;
    std::vector<ColumnSet> sets_;
    std::vector<double> lefts_;
    int set_ = 1;
};

// Runs the events into pages handed to `sink`, breaking a page before a row
// that does not fit. Returns false when the sink stopped the layout.
bool layoutReport(LayoutEvents& events, const PageSetup& setup, const PageSink& sink);

// All the pages at once.
std::vector<Page> layoutAll(LayoutEvents& events, const PageSetup& setup);

}  // namespace orv::report
