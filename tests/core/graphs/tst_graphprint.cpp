// Guards the printed graph: a dialog that opens with margins other than the
// stored ones or defaults that lose the chart's shape, a unit change that is not
// stored at once, a Cancel that forgets what the dialog showed, size labels in
// the wrong unit, a black-and-white picture that keeps a colour (or loses the
// tic colours), and a page whose picture or panel lines stand in the wrong
// place, overlap (a figure touching its caption), or show the wrong texts.
#include "core/graphs/GraphPrint.h"

#include <QtTest>
#include <cmath>

using namespace orv;
using namespace orv::graphs;
using report::Justify;

namespace {

// Arbitrary bytes stand for the chart image; pictureRect checks that the laid-out picture carries
// them unchanged.
const QByteArray kPicture("picture bytes");

// A chart-values panel of the default view (3 rows) or of the comparison view (4 rows).
GraphPageTexts valuesTexts(int rows)
{
    // Both panels share row 1, the price pair and the first ten-thousand and ratio figures. The
    // 3-row panel adds the $10,000 caption and a Mov Ave third row, with an empty fourth PanelRow.
    // The 4-row panel names both issues and adds the second issue's prices and its figures.
    GraphPageTexts t;
    ValuesPanel& p = t.values;
    p.rows = rows;
    p.dateLeft = QStringLiteral("Mon 01/04/2021");
    p.dateRight = QStringLiteral("06/30/2021 Wed");
    p.tenKCaption = rows == 3 ? QStringLiteral("$10,000") : QString();
    p.row1Name = rows == 4 ? QStringLiteral("FUND") : QString();
    p.row3Name = rows == 4 ? QStringLiteral("OTHER") : QString();
    p.row = {PanelRow{QStringLiteral(" Price "), QStringLiteral("10.000"), QStringLiteral("11.000")},
             PanelRow{QStringLiteral("Adj Pri"), QStringLiteral("10.100"), QStringLiteral("11.100")},
             PanelRow{rows == 4 ? QStringLiteral(" Price ") : QStringLiteral("Mov Ave"), QStringLiteral("9.000"),
                      QStringLiteral("9.500")},
             rows == 4 ? PanelRow{QStringLiteral("Adj Pri"), QStringLiteral("9.100"), QStringLiteral("9.600")}
                       : PanelRow{}};
    p.tenK1 = QStringLiteral("$11,000");
    p.ratio1 = QStringLiteral("10.00%");
    if (rows == 4) {
        p.tenK3 = QStringLiteral("$10,500");
        p.ratio3 = QStringLiteral("5.00%");
    }
    return t;
}

// Margins of 1 inch at top and bottom, 0.5 left and 1.5 right, in the unit.
GraphPrintChoice letterChoice(int unit)
{
    // The margins array is ordered top, left, bottom, right. k turns the inch figures into
    // centimetres, so both units describe the same physical margins.
    const double k = unit == 1 ? 2.54 : 1.0;
    GraphPrintChoice c;
    c.unit = unit;
    c.margins = {1.0 * k, 0.5 * k, 1.0 * k, 1.5 * k};
    return c;
}

// layoutAll gets a mutable copy while pageSetup is read from the const original. Anything other
// than exactly one page returns an empty Page, so the caller's checks on pictures or texts fail.
report::Page layOut(const GraphPageLayout& layout)
{
    GraphPageLayout copy = layout;
    const std::vector<report::Page> pages = report::layoutAll(copy, layout.pageSetup());
    return pages.size() == 1 ? pages.front() : report::Page{};
}

// Returns the first item whose text matches exactly, or null, so a string that appears twice can
// only be checked at its first place.
const report::TextItem* find(const report::Page& page, const QString& text)
{
    for (const report::TextItem& t : page.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

}  // namespace

// Positions on laid-out pages are checked in inches with a 1e-9 tolerance, because the expected
// values come from floating-point sums of margins and column widths.
class TestGraphPrint : public QObject {
    Q_OBJECT
private slots:
    void openingChoice_data();
    void openingChoice();
    void unitChangeStoredAtOnce();
    void sizeLabels();
    void printerLine();
    void blackWhite();
    void pictureRect_data();
    void pictureRect();
    void valuesLines_data();
    void valuesLines();
    void investmentLines_data();
    void investmentLines();
    void noBottomLabels();
};

// storedBottom is the only stored margin that varies. Top 0.5 and left 0.6 come back in the stored
// rows, while the default rows ignore them.
void TestGraphPrint::openingChoice_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("storedBottom");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("bottom");
    // Nothing stored: 0.75 inch all round but the bottom, which keeps the
    // chart's shape (7 inches wide at 0.6 high per wide: 4.2 high).
    QTest::newRow("portrait defaults") << 0 << -0.75 << 0 << 0.75 << 0.75 << 11.0 - 0.75 - 4.2;
    QTest::newRow("landscape defaults") << 0 << -0.75 << 1 << 0.75 << 0.75 << 0.75;
    // In centimetres the default margin is 2.0, and the page numbers are used as given. The chart
    // is 8.5 − 4.0 = 4.5 wide and 4.5 × 0.6 = 2.7 high, which leaves a bottom of 11 − 2 − 2.7 =
    // 6.3.
    QTest::newRow("centimetre defaults") << 1 << -0.75 << 2 << 2.0 << 2.0 << 11.0 - 2.0 - (8.5 - 4.0) * 0.6;
    // Stored margins are taken as they are, whatever the orientation.
    QTest::newRow("stored") << 0 << 1.25 << 1 << 0.5 << 0.6 << 1.25;
    // A stored bottom margin of nought is a stored margin too.
    QTest::newRow("stored zero bottom") << 0 << 0.0 << 0 << 0.5 << 0.6 << 0.0;
}

void TestGraphPrint::openingChoice()
{
    QFETCH(int, unit);
    QFETCH(double, storedBottom);
    QFETCH(int, orientation);
    QFETCH(double, top);
    QFETCH(double, left);
    QFETCH(double, bottom);
    ConfigRecord cfg;
    cfg.GraphPrintUnits = unit;
    // A negative bottom is what marks the margins as never stored; the zero-bottom row shows that
    // 0.0 does not.
    cfg.GraphPrintMargins = {0.5, 0.6, storedBottom, 0.7};
    const GraphPrintChoice c = graphs::openingChoice(cfg, PageOrientation(orientation), PageSize{8.5, 11.0}, 0.6);
    QCOMPARE(c.unit, unit);
    // A tolerance is used because the expected bottom comes from floating-point arithmetic such as
    // 7 × 0.6.
    QVERIFY(std::abs(c.margins[0] - top) < 1e-9);
    QVERIFY(std::abs(c.margins[1] - left) < 1e-9);
    QVERIFY(std::abs(c.margins[2] - bottom) < 1e-9);
    // The dialog always opens in colour, with labels and one copy; none of these come from the
    // configuration.
    QVERIFY(!c.blackWhite && !c.noLabels && c.copies == 1);
}

void TestGraphPrint::unitChangeStoredAtOnce()
{
    ConfigRecord cfg;
    // A default ConfigRecord has no stored margins, so the landscape defaults of 0.75 inch apply.
    GraphPrintChoice c = graphs::openingChoice(cfg, PageOrientation::Landscape, PageSize{11, 8.5}, 0.5);
    changeUnit(c, 1, cfg);
    // The unit is stored at once; the margins only when the dialog closes.
    QCOMPARE(cfg.GraphPrintUnits, 1);
    QCOMPARE(cfg.GraphPrintMargins[2], -0.75);
    // The conversion to centimetres gives 0.75 × 2.54 = 1.905, while the stored bottom still holds
    // the −0.75 marker.
    QVERIFY(std::abs(c.margins[0] - 1.905) < 1e-9);
    // Choosing the unit in force changes nothing.
    changeUnit(c, 1, cfg);
    QVERIFY(std::abs(c.margins[0] - 1.905) < 1e-9);
    // Going back to inches divides by 2.54 and restores 0.75. The unit is again written to cfg
    // immediately.
    changeUnit(c, 0, cfg);
    QCOMPARE(cfg.GraphPrintUnits, 0);
    QVERIFY(std::abs(c.margins[0] - 0.75) < 1e-9);
    // Closing (Cancel too) stores what the dialog shows.
    c.margins[3] = 1.1;
    // storeChoice writes all four margins, so the bottom 0.75 replaces the negative marker along
    // with the changed right margin.
    storeChoice(c, cfg);
    QCOMPARE(cfg.GraphPrintMargins[3], 1.1);
    QVERIFY(std::abs(cfg.GraphPrintMargins[2] - 0.75) < 1e-9);
}

void TestGraphPrint::sizeLabels()
{
    // Margins here are top 0.75, left 0.75, bottom 2.5, right 0.5. Width is 8.5 − 0.75 − 0.5 =
    // 7.25 and height 11 − 0.75 − 2.5 = 7.75; the paper size has one decimal and the graph sizes
    // two.
    const PrintSizeLabels l = printSizeLabels(PageSize{8.5, 11.0}, Margins{0.75, 0.75, 2.5, 0.5});
    QCOMPARE(l.paperSize, QStringLiteral("8.5 x 11.0"));
    QCOMPARE(l.graphWidth, QStringLiteral("7.25"));
    QCOMPARE(l.graphHeight, QStringLiteral("7.75"));
    // The A-size-in-centimetres case rounds 21.59 and 27.94 to one decimal, and the width 21.59 −
    // 2 − 2 keeps two: 17.59.
    const PrintSizeLabels cm = printSizeLabels(PageSize{21.59, 27.94}, Margins{2, 2, 2, 2});
    QCOMPARE(cm.paperSize, QStringLiteral("21.6 x 27.9"));
    QCOMPARE(cm.graphWidth, QStringLiteral("17.59"));
}

void TestGraphPrint::printerLine()
{
    // The format is name, " on ", port, a comma with two spaces, then the orientation's name.
    QCOMPARE(graphPrinterLine(QStringLiteral("Laser"), QStringLiteral("LPT1:"), PageOrientation::Landscape),
             QStringLiteral("Laser on LPT1:,  Landscape"));
    QCOMPARE(graphPrinterLine(QStringLiteral("Laser"), QStringLiteral("usb"), PageOrientation::Default),
             QStringLiteral("Laser on usb,  Default"));
}

void TestGraphPrint::blackWhite()
{
    GraphOptionsRecord o;
    o.GradientVisible = true;
    // The tic and crosshair colours are set to distinct values first, so the last checks prove
    // they pass through unchanged rather than being reset.
    o.BuyTicColor = 0x00FF00;
    o.SellTicColor = 0x0000FF;
    o.CrosshairsColor = 0x123456;
    const GraphOptionsRecord bw = blackWhiteOptions(o);
    for (WinColor c : {bw.BackWallColor, bw.PanelColor, bw.LegendColor})
        QCOMPARE(c, wincolor::White);
    for (WinColor c : {bw.AxisColor, bw.LegendTextColor, bw.DateLinesColor, bw.FundColor, bw.MovAve1Color,
                       bw.MovAve2Color, bw.ComparisonColor, bw.TitleFontColor, bw.GridColor})
        QCOMPARE(c, wincolor::Black);
    QVERIFY(!bw.GradientVisible);
    QCOMPARE(bw.BuyTicColor, WinColor(0x00FF00));
    QCOMPARE(bw.SellTicColor, WinColor(0x0000FF));
    QCOMPARE(bw.CrosshairsColor, WinColor(0x123456));
}

void TestGraphPrint::pictureRect_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("noLabels");
    QTest::addColumn<double>("height");  // inches
    // 11 - 1 - 1 = 9 inches within the margins.
    QTest::newRow("3 rows") << 0 << 3 << false << 9.0 - 2.0 / 3.0;
    QTest::newRow("4 rows") << 0 << 4 << false << 9.0 - 5.0 / 6.0;
    QTest::newRow("no labels") << 0 << 4 << true << 9.0;
    // In centimetres the room is 5/6 of a centimetre.
    QTest::newRow("4 rows cm") << 1 << 4 << false << 9.0 - 5.0 / 6.0 / 2.54;
}

void TestGraphPrint::pictureRect()
{
    QFETCH(int, unit);
    QFETCH(int, rows);
    QFETCH(bool, noLabels);
    QFETCH(double, height);
    const double k = unit == 1 ? 2.54 : 1.0;
    GraphPrintChoice c = letterChoice(unit);
    c.noLabels = noLabels;
    // The page size is scaled by k so that it is letter size in either unit; 1.2 is the column
    // width, which does not affect the picture.
    const GraphPageLayout layout(c, PageSize{8.5 * k, 11.0 * k}, valuesTexts(rows), kPicture, 1.2);
    const report::Page page = layOut(layout);
    QCOMPARE(page.pictures.size(), std::size_t(1));
    const report::PictureItem& pic = page.pictures.front();
    QCOMPARE(pic.line, 0);
    QCOMPARE(layout.pageSetup().topMargin, 1.0);
    // Checks are in inches for both units, so a centimetre choice is converted back. Left is 0.5
    // and width 8.5 − 0.5 − 1.5 = 6.5.
    QVERIFY(std::abs(pic.x - 0.5) < 1e-9);
    QVERIFY(std::abs(pic.width - 6.5) < 1e-9);
    QVERIFY(std::abs(pic.height - height) < 1e-9);
    QCOMPARE(pic.image, kPicture);
}

void TestGraphPrint::valuesLines_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("default view") << 3;
    QTest::newRow("comparison view") << 4;
}

void TestGraphPrint::valuesLines()
{
    QFETCH(int, rows);
    const GraphPrintChoice c = letterChoice(0);  // middle between the side margins: 3.75
    const double w = 1.0;
    const GraphPageTexts t = valuesTexts(rows);
    const report::Page page = layOut(GraphPageLayout(c, PageSize{8.5, 11.0}, t, kPicture, w));
    // The first line starts where the picture ends: its top at or below the
    // picture's bottom, less than a line below it.
    const report::PictureItem& pic = page.pictures.front();
    const report::TextItem* dates = find(page, t.values.dateLeft);
    QVERIFY(dates);
    // Line numbers convert to inches at six lines per inch, counted from the top margin, where the
    // picture starts.
    const double picBottom = pic.line / 6.0 + pic.height, textTop = dates->line / 6.0;
    QVERIFY(textTop >= picBottom - 1e-9 && textTop < picBottom + 1.0 / 6.0);
    QVERIFY(dates->bold);
    QCOMPARE(dates->font.family, QStringLiteral("Arial"));
    QCOMPARE(dates->font.pointSize, 9.0);
    const int l1 = dates->line;

    struct Expect {
        QString text;
        int line;
        double x, width;
        Justify justify;
    };
    // m is 0.5 + 6.5 / 2. Columns are multiples of w from it: the centre column holds the row
    // names, the dates sit one column to each side, the issue name or caption spans two columns to
    // the left, and the dollar and ratio figures get 0.6 w each.
    const double m = 3.75;
    std::vector<Expect> expect{
        {t.values.dateLeft, l1, m - 1.5 * w, w, Justify::Right},
        {t.values.dateRight, l1, m + 0.5 * w, w, Justify::Left},
        {rows == 4 ? QStringLiteral("FUND") : QStringLiteral("$10,000"), l1 + 1, m - 3.5 * w, 2 * w, Justify::Right},
        {QStringLiteral("10.000"), l1 + 1, m - 1.5 * w, w, Justify::Right},
        {QStringLiteral("11.000"), l1 + 1, m + 0.5 * w, w, Justify::Left},
        {QStringLiteral("$11,000"), l1 + 1, m + 1.5 * w, 0.6 * w, Justify::Right},
        {QStringLiteral("10.00%"), l1 + 1, m + 2.1 * w, 0.6 * w, Justify::Right},
        {QStringLiteral("Adj Pri"), l1 + 2, m - 0.5 * w, w, Justify::Center},
        {QStringLiteral("9.500"), l1 + 3, m + 0.5 * w, w, Justify::Left},
    };
    if (rows == 4) {
        // On the 4-row panel the second issue's name and ten-thousand figure go on the third row,
        // alongside its price.
        expect.push_back({QStringLiteral("OTHER"), l1 + 3, m - 3.5 * w, 2 * w, Justify::Right});
        expect.push_back({QStringLiteral("$10,500"), l1 + 3, m + 1.5 * w, 0.6 * w, Justify::Right});
        expect.push_back({QStringLiteral("9.600"), l1 + 4, m + 0.5 * w, w, Justify::Left});
    }
    for (const Expect& e : expect) {
        const report::TextItem* item = find(page, e.text);
        QVERIFY2(item, qPrintable(e.text));
        QCOMPARE(item->line, e.line);
        // Each text keeps 0.05 inch free on both sides of its column.
        QVERIFY2(std::abs(item->x - (e.x + 0.05)) < 1e-9, qPrintable(e.text));
        QVERIFY2(std::abs(item->width - (e.width - 0.1)) < 1e-9, qPrintable(e.text));
        QVERIFY(item->justify == e.justify);
    }
    // Nothing past the panel's last row.
    int last = 0;
    for (const report::TextItem& i : page.texts)
        last = std::max(last, i.line);
    // The dates line comes first and each panel row takes one line after it, so the last line is
    // l1 + rows.
    QCOMPARE(last, l1 + rows);
}

void TestGraphPrint::investmentLines_data()
{
    QTest::addColumn<bool>("hasTransactions");
    QTest::addColumn<int>("unit");
    QTest::newRow("holding") << true << 0;
    QTest::newRow("holding in cm") << true << 1;
    QTest::newRow("no transactions") << false << 0;
}

void TestGraphPrint::investmentLines()
{
    QFETCH(bool, hasTransactions);
    QFETCH(int, unit);
    const double k = unit == 1 ? 2.54 : 1.0;
    const GraphPrintChoice c = letterChoice(unit);
    GraphPageTexts t = valuesTexts(3);
    t.investmentPage = true;
    InvestmentStatus& s = t.investment;
    s.portfolio = QStringLiteral("Portfolio:  IRA");
    s.hasTransactions = hasTransactions;
    s.noTransactions = QStringLiteral("No Transactions Entered.  Press Ctrl-I for chart values.");
    if (hasTransactions) {
        s.shares = QStringLiteral("100.0000");
        s.asOf = QStringLiteral("As Of:  06/30/2021");
        s.value = QStringLiteral("$1,100.00   ");
        s.netAdditions = QStringLiteral("Net Additions:  $1,000.00");
        s.gain = QStringLiteral("$100.00");
    }
    // unitIn is one unit expressed in inches. The gap between the caption column cX and the
    // figures at dX is one unit, so it is narrower in centimetres.
    const double w = 1.0, m = 3.75, unitIn = unit == 1 ? 1 / 2.54 : 1.0;
    const report::Page page = layOut(GraphPageLayout(c, PageSize{8.5 * k, 11.0 * k}, t, kPicture, w));
    const report::TextItem* dates = find(page, t.values.dateLeft);
    QVERIFY(dates);
    const int l1 = dates->line;
    // The chart values are not printed on the investment page.
    QVERIFY(!find(page, QStringLiteral("Adj Pri")));
    const report::TextItem* pf = find(page, s.portfolio);
    QVERIFY(pf);
    // The portfolio line takes the first panel row, left-justified from m − 2.5 w.
    QCOMPARE(pf->line, l1 + 1);
    QVERIFY(std::abs(pf->x - (m - 2.5 * w + 0.05)) < 1e-9 && pf->justify == Justify::Left);
    if (!hasTransactions) {
        // Only the first sentence of s.noTransactions is looked up, so the layout must print it as
        // a text item of its own on line l1 + 3.
        const report::TextItem* none = find(page, QStringLiteral("No Transactions Entered."));
        QVERIFY(none);
        QCOMPARE(none->line, l1 + 3);
        QVERIFY(std::abs(none->x - (m - 1.5 * w + 0.05)) < 1e-9 && none->justify == Justify::Right);
        for (const char* caption : {"Shares", "Value", "Net Additions", "Gain"})
            QVERIFY(!find(page, QString::fromLatin1(caption)));
        return;
    }
    // Shares, Value and Gain figures end at dX with their captions after them at eX. Net Additions
    // puts its caption at cX, between its own amount and the Gain figure.
    const double cX = m + 0.5 * w, dX = cX + unitIn, eX = dX + w;
    const struct {
        QString text;
        int line;
        double x;
        Justify justify;
    } expect[] = {
        {s.shares, l1 + 1, dX, Justify::Right},
        {QStringLiteral("Shares"), l1 + 1, eX, Justify::Left},
        {s.asOf, l1 + 2, m - 1.5 * w, Justify::Right},
        {s.value, l1 + 2, dX, Justify::Right},
        {QStringLiteral("Value"), l1 + 2, eX, Justify::Left},
        {s.netAdditions, l1 + 3, m - 1.5 * w, Justify::Right},
        {QStringLiteral("Net Additions"), l1 + 3, cX, Justify::Left},
        {s.gain, l1 + 3, dX, Justify::Right},
        {QStringLiteral("Gain"), l1 + 3, eX, Justify::Left},
    };
    for (const auto& e : expect) {
        const report::TextItem* item = find(page, e.text);
        QVERIFY2(item, qPrintable(e.text));
        QCOMPARE(item->line, e.line);
        QVERIFY2(std::abs(item->x - (e.x + 0.05)) < 1e-9, qPrintable(e.text));
        QVERIFY(item->justify == e.justify);
    }
    // A caption is never cut shorter than a figure's width.
    QVERIFY(find(page, QStringLiteral("Net Additions"))->width >= w - 0.1 - 1e-9);
}

void TestGraphPrint::noBottomLabels()
{
    GraphPrintChoice c;
    c.noLabels = true;
    c.margins = {0.75, 0.75, 0.75, 0.75};
    GraphPageTexts t = valuesTexts(4);
    // The page is 11 × 8.5 with 0.75 margins, so the picture gets 8.5 − 1.5 = 7 high and 11 − 1.5
    // = 9.5 wide, and no text at all is printed.
    const report::Page page = layOut(GraphPageLayout(c, PageSize{11, 8.5}, t, kPicture, 1.0));
    QVERIFY(page.texts.empty());
    QCOMPARE(page.pictures.size(), std::size_t(1));
    QVERIFY(std::abs(page.pictures.front().height - 7.0) < 1e-9);
    QVERIFY(std::abs(page.pictures.front().width - 9.5) < 1e-9);
    // Margins that leave no room print no picture rather than a negative one.
    c.margins = {5, 6, 5, 6};
    const report::Page empty = layOut(GraphPageLayout(c, PageSize{11, 8.5}, t, kPicture, 1.0));
    QVERIFY(empty.pictures.empty());
}

QTEST_GUILESS_MAIN(TestGraphPrint)
#include "tst_graphprint.moc"
