#pragma once
// The printed graph without its windows: the Print Graph dialog's choices and
// the settings it keeps (unit and margins), its printer line and size labels,
// the black-and-white look of the chart picture, and the one page that holds
// the picture with the values panel printed as lines of text under it.

#include "core/config/ConfigRecord.h"
#include "core/graphs/GraphSettings.h"
#include "core/graphs/GraphValues.h"
#include "core/reports/PageLayout.h"

#include <QByteArray>
#include <QString>

namespace orv::graphs {

// The work files in the Temp folder and the print job's title.
QString graphReportFileName();   // "GraphReport.TMP", the laid-out page
QString graphPictureFileName();  // "Graph.EMF", the chart picture while the page is laid out
QString printGraphJobTitle();    // "Print Graph"

// ---- The dialog -----------------------------------------------------------------------

enum class PageOrientation { Portrait = 0, Landscape = 1, Default = 2 };

// "%s on %s,  %s": printer, port, and the orientation's word.
QString graphPrinterLine(const QString& printer, const QString& port, PageOrientation o);

// The units of the margins, in the order of the unit list.
const QStringList& marginUnitCaptions();  // "Inches", "Centimeters"
// Inches in one unit.
double inchesPerUnit(int unit);

struct GraphPrintChoice {
    int unit = 0;  // 0 inches, 1 centimetres
    Margins margins{0.75, 0.75, 0.75, 0.75};  // top, left, bottom, right in the unit
    int copies = 1;
    bool blackWhite = false;
    bool noLabels = false;
};

// What the dialog shows when it opens: the stored unit, and the stored margins
// or, when none were stored yet (a negative bottom margin), the default margins
// for the page (in the stored unit) and the chart's shape on screen.
GraphPrintChoice openingChoice(const ConfigRecord& cfg, PageOrientation o, const PageSize& page,
                               double heightPerWidth);
// The unit list changed: the margins follow into the new unit, which is stored at once.
void changeUnit(GraphPrintChoice& c, int unit, ConfigRecord& cfg);
// Closing the dialog with any outcome stores the unit and the margins as they stand.
void storeChoice(const GraphPrintChoice& c, ConfigRecord& cfg);

struct PrintSizeLabels {
    QString paperSize;    // "8.5 x 11.0"
    QString graphWidth;   // page width less the side margins
    QString graphHeight;  // page height less top and bottom
};
PrintSizeLabels printSizeLabels(const PageSize& page, const Margins& m);

// ---- The chart picture ------------------------------------------------------------------

// The options of a black-and-white picture: white backgrounds, black lines and
// texts, no gradient; the buy and sell tics keep their colours.
GraphOptionsRecord blackWhiteOptions(GraphOptionsRecord o);

// ---- The page ---------------------------------------------------------------------------

// What the page prints under the picture: the values panel page shown in the
// window (chart values or investment status) with its texts as they stand.
struct GraphPageTexts {
    bool investmentPage = false;
    ValuesPanel values;
    InvestmentStatus investment;
};

// The page in inches: the sheet, with the choice's top and bottom margins.
report::PageSetup graphPageSetup(const GraphPrintChoice& c, const PageSize& page);

// The printed text of a missing investment.
QString noTransactionsPrintText();

// Lays out the one page of the graph: the picture stretched from the margins,
// raised to leave room for the values panel unless noLabels; the panel's lines
// under it in Arial 9 points bold. Page sizes are in the choice's unit;
// `sampleWidth` is the printed width, in inches, of the text "XXX XXX_XX_XXXX"
// in that font (measured by the painter, which knows the font).
class GraphPageLayout : public report::LayoutEvents {
public:
    GraphPageLayout(const GraphPrintChoice& choice, const PageSize& page, GraphPageTexts texts, QByteArray picture,
                    double sampleWidth);

    // The page in inches, its top margin the choice's.
    report::PageSetup pageSetup() const;
    // The picture's rectangle in inches from the sheet's corner: x, y, width, height.
    struct Rect {
        double x = 0, y = 0, width = 0, height = 0;
    };
    Rect pictureRect() const;

    static QString sampleText() { return QStringLiteral("XXX XXX_XX_XXXX"); }
    static report::FontSlot textFont() { return {QStringLiteral("Arial"), 9}; }

    int rowLines(report::PageBuilder&) override { return 0; }
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder&) override { return false; }

private:
    void printValues(report::PageBuilder& b, double m, double w);
    void printInvestment(report::PageBuilder& b, double m, double w);

    GraphPrintChoice c_;
    PageSize page_;
    GraphPageTexts t_;
    QByteArray picture_;
    double w_;
};

}  // namespace orv::graphs
