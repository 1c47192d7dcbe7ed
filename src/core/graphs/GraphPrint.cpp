/*
 * Lays out the printed graph page: the graph picture inside the margins and, unless labels are
 * off, the values panel or the investment status beneath it. Margins stay in the user's unit
 * (inches or centimetres) in the print choice and the configuration. inchesPerUnit turns them into
 * inches only for the page setup and positions. GraphPageLayout holds the choice, page size,
 * texts, picture and sample width. printRow draws the picture, moves down to the first line below
 * it, and writes the panel in columns measured in sample widths around the centre of the printable
 * width.
 */
#include "core/graphs/GraphPrint.h"

#include "core/base/Format.h"

#include <algorithm>
#include <cmath>

namespace orv::graphs {

using report::Justify;
using report::PageBuilder;

QString graphReportFileName() { return QStringLiteral("GraphReport.TMP"); }
QString graphPictureFileName() { return QStringLiteral("Graph.EMF"); }
QString printGraphJobTitle() { return QStringLiteral("Print Graph"); }

QString graphPrinterLine(const QString& printer, const QString& port, PageOrientation o)
{
    // Indexed by the orientation's integer value, so the words must follow the enum's order.
    static const char* const words[] = {"Portrait", "Landscape", "Default"};
    return QStringLiteral("%1 on %2,  %3").arg(printer, port, QString::fromLatin1(words[int(o)]));
}

const QStringList& marginUnitCaptions()
{
    static const QStringList c{QStringLiteral("Inches"), QStringLiteral("Centimeters")};
    return c;
}

// Unit 1 is centimetres (2.54 to the inch), and any other value counts as inches.
double inchesPerUnit(int unit) { return unit == 1 ? 1.0 / 2.54 : 1.0; }

GraphPrintChoice openingChoice(const ConfigRecord& cfg, PageOrientation o, const PageSize& page,
                               double heightPerWidth)
{
    GraphPrintChoice c;
    c.unit = cfg.GraphPrintUnits == 1 ? 1 : 0;
    const auto& stored = cfg.GraphPrintMargins;
    // A bottom margin (index 2) at or above zero marks stored margins. Otherwise, defaults for the
    // unit, orientation and page are used.
    if (stored[2] >= 0)
        c.margins = {stored[0], stored[1], stored[2], stored[3]};
    else
        c.margins = defaultMargins(c.unit, o == PageOrientation::Landscape, page, heightPerWidth);
    return c;
}

void changeUnit(GraphPrintChoice& c, int unit, ConfigRecord& cfg)
{
    unit = unit == 1 ? 1 : 0;
    if (unit == c.unit)
        return;
    // The margins are converted before the unit changes, and the new unit is written to the
    // configuration at once.
    c.margins = convertMargins(c.margins, c.unit, unit);
    c.unit = unit;
    cfg.GraphPrintUnits = unit;
}

void storeChoice(const GraphPrintChoice& c, ConfigRecord& cfg)
{
    cfg.GraphPrintUnits = c.unit;
    for (std::size_t i = 0; i < 4; ++i)
        cfg.GraphPrintMargins[i] = c.margins[i];
}

PrintSizeLabels printSizeLabels(const PageSize& page, const Margins& m)
{
    // The page size is shown to one decimal. The graph's width is the page less the left (1) and
    // right (3) margins, and its height is the page less the top (0) and bottom (2) margins.
    const QString size = QStringLiteral("#0.0"), graph = QStringLiteral("#0.#0");
    return {fmtNumber(page.width, size) + QStringLiteral(" x ") + fmtNumber(page.height, size),
            fmtNumber(page.width - m[1] - m[3], graph), fmtNumber(page.height - m[0] - m[2], graph)};
}

GraphOptionsRecord blackWhiteOptions(GraphOptionsRecord o)
{
    o.BackWallColor = wincolor::White;
    o.PanelColor = wincolor::White;
    o.AxisColor = wincolor::Black;
    o.LegendColor = wincolor::White;
    o.LegendTextColor = wincolor::Black;
    o.DateLinesColor = wincolor::Black;
    o.FundColor = wincolor::Black;
    o.MovAve1Color = wincolor::Black;
    o.MovAve2Color = wincolor::Black;
    o.ComparisonColor = wincolor::Black;
    o.TitleFontColor = wincolor::Black;
    o.GridColor = wincolor::Black;
    o.GradientVisible = false;
    return o;
}

QString noTransactionsPrintText() { return QStringLiteral("No Transactions Entered."); }

namespace {

// Each text keeps a few hundredths of an inch free on both sides of its
// column, as the report columns do, so that a right-aligned figure and the
// caption that follows it do not touch.
constexpr double kCellMargin = 0.05;

void cell(PageBuilder& b, double x, double width, Justify j, const QString& text)
{
    // The box shrinks by kCellMargin on each side and never below zero width. For example, x 2 and
    // width 1 print within 2.05 to 2.95.
    b.printAt(x + kCellMargin, std::max(0.0, width - 2 * kCellMargin), j, text);
}

}  // namespace

GraphPageLayout::GraphPageLayout(const GraphPrintChoice& choice, const PageSize& page, GraphPageTexts texts,
                                 QByteArray picture, double sampleWidth)
    : c_(choice), page_(page), t_(std::move(texts)), picture_(std::move(picture)), w_(sampleWidth)
{
}

report::PageSetup graphPageSetup(const GraphPrintChoice& c, const PageSize& page)
{
    const double k = inchesPerUnit(c.unit);
    // The page and margins are converted to inches, and only the top and bottom margins are
    // passed.
    return report::PageSetup{page.width * k, page.height * k, c.margins[0] * k, c.margins[2] * k};
}

report::PageSetup GraphPageLayout::pageSetup() const { return graphPageSetup(c_, page_); }

GraphPageLayout::Rect GraphPageLayout::pictureRect() const
{
    const double k = inchesPerUnit(c_.unit);
    const Margins& m = c_.margins;
    // Positions are worked out in the choice's unit and multiplied by k at the end.
    double bottom = page_.height - m[2];
    // Room for the panel's lines: a line of dates and one per row, each 1/6 of
    // the unit (also when the unit is the centimetre).
    if (!c_.noLabels)
        bottom -= t_.values.rows == 4 ? 5.0 / 6.0 : 2.0 / 3.0;
    return {m[1] * k, m[0] * k, (page_.width - m[3] - m[1]) * k, (bottom - m[0]) * k};
}

void GraphPageLayout::printRow(PageBuilder& b)
{
    const Rect r = pictureRect();
    if (r.width > 0 && r.height > 0 && !picture_.isEmpty())
        b.printPicture(r.x, r.width, r.height, picture_);
    if (c_.noLabels)
        return;
    // The text starts on the line whose top is the picture's bottom (or the
    // first line below it).
    const report::PageSetup s = pageSetup();
    // Takes the ceiling of the picture bottom's line count below the top margin. Subtracting 1e-6
    // first keeps a bottom lying exactly on a line boundary from being pushed one line further by
    // rounding.
    const int first = std::max(0, int(std::ceil((r.y + r.height - s.topMargin) * report::kLinesPerInch - 1e-6)));
    b.feedLines(first - b.line());
    b.setFontSlot(1, textFont());
    b.selectFont(1, true);
    const double k = inchesPerUnit(c_.unit);
    // m is the centre of the printable width in inches, and the panel columns are placed at
    // multiples of w_ from it.
    const double m = (c_.margins[1] + page_.width - c_.margins[3]) / 2 * k;
    // Line 1: the dates of the two lines.
    cell(b, m - 1.5 * w_, w_, Justify::Right, t_.values.dateLeft);
    cell(b, m + 0.5 * w_, w_, Justify::Left, t_.values.dateRight);
    b.lineFeed();
    if (t_.investmentPage)
        printInvestment(b, m, w_);
    else
        printValues(b, m, w_);
}

void GraphPageLayout::printValues(PageBuilder& b, double m, double w)
{
    const ValuesPanel& p = t_.values;
    auto columns = [&](const QString& name, const PanelRow& row, const QString& tenK, const QString& ratio) {
        cell(b, m - 3.5 * w, 2 * w, Justify::Right, name);
        cell(b, m - 1.5 * w, w, Justify::Right, row.left);
        cell(b, m - 0.5 * w, w, Justify::Center, row.caption);
        cell(b, m + 0.5 * w, w, Justify::Left, row.right);
        // The two small columns are 0.6 of a width each and end 2.7 widths right of the centre.
        cell(b, m + 1.5 * w, 0.6 * w, Justify::Right, tenK);
        cell(b, m + 2.1 * w, 0.6 * w, Justify::Right, ratio);
        b.lineFeed();
    };
    // Row 1 falls back to tenKCaption when it has no name, and rows 2 and 4 print only their
    // values.
    columns(p.row1Name.isEmpty() ? p.tenKCaption : p.row1Name, p.row[0], p.tenK1, p.ratio1);
    columns(QString(), p.row[1], QString(), QString());
    columns(p.row3Name, p.row[2], p.tenK3, p.ratio3);
    if (p.rows == 4)
        columns(QString(), p.row[3], QString(), QString());
}

void GraphPageLayout::printInvestment(PageBuilder& b, double m, double w)
{
    const InvestmentStatus& s = t_.investment;
    const double unit = inchesPerUnit(c_.unit);
    // cX is two widths right of bX, and dX is one unit right of cX, so the figure column shifts
    // with the unit. eX follows one width later.
    const double aX = m - 2.5 * w, bX = m - 1.5 * w, cX = bX + 2 * w, dX = cX + unit, eX = dX + w;
    // The captions start at their columns; their boxes reach at least a
    // figure's width so that a centimetre's column does not cut them short.
    const double capW = std::max(unit, w);
    cell(b, aX, 2 * w, Justify::Left, s.portfolio);
    // Without transactions, only the portfolio name and, two lines down, the notice are printed.
    if (!s.hasTransactions) {
        b.lineFeed(2);
        cell(b, bX, 2 * w, Justify::Right, noTransactionsPrintText());
        b.lineFeed();
        return;
    }
    cell(b, dX, w, Justify::Right, s.shares);
    cell(b, eX, capW, Justify::Left, QStringLiteral("Shares"));
    b.lineFeed();
    cell(b, bX, 2 * w, Justify::Right, s.asOf);
    cell(b, dX, w, Justify::Right, s.value);
    cell(b, eX, capW, Justify::Left, QStringLiteral("Value"));
    b.lineFeed();
    cell(b, bX, 2 * w, Justify::Right, s.netAdditions);
    cell(b, cX, capW, Justify::Left, QStringLiteral("Net Additions"));
    cell(b, dX, w, Justify::Right, s.gain);
    cell(b, eX, capW, Justify::Left, QStringLiteral("Gain"));
    b.lineFeed();
}

}  // namespace orv::graphs
