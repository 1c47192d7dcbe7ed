#pragma once
// The gain/loss display's texts and its printed layout: the bottom panel's
// figures (also the printed footer), the summary grid's headings, and the
// pages: titles on every page, the transactions or the per-security summaries,
// a footer with the period's totals and the page number on every page of rows,
// and after the rows the lists of the selected portfolios and securities,
// continued on further pages.

#include "core/reports/GainLoss.h"
#include "core/reports/GainLossSelect.h"
#include "core/reports/PageLayout.h"

#include <memory>
#include <optional>

namespace orv::report {

// The three ways the report is shown, fixed by the setup's options.
enum class GainLossMode { Transactions, IssueSummaries, MultiplePortfolios };
GainLossMode gainLossMode(const GainLossReport& report);
// Transactions and several portfolios print landscape.
bool gainLossLandscape(GainLossMode mode);

// The texts of the bottom panel, also printed in the footer.
struct GainLossPanel {
    QString dateBegin, dateEnd;
    bool showShares = false;  // exactly one security selected
    QString sharesBegin, sharesEnd;
    QString valueBegin, valueEnd, netAdditions, gainLoss, irr;
    QString income, capGain, commission, fee1, fee2;
};
// `irr` is the portfolio IRR shown (the report's own, or one "Try Another IRR" found).
GainLossPanel gainLossPanel(const GainLossReport& report, float irr);
inline GainLossPanel gainLossPanel(const GainLossReport& report) { return gainLossPanel(report, report.totals.irr); }

// "Security", begin date "\nValue\nNet Additions", end date "\nValue\nGain/Loss", "IRR".
QStringList summaryHeadings(const GainLossReport& report);

struct GainLossLayoutOptions {
    QString fee1Heading = QStringLiteral("Fee1"), fee2Heading = QStringLiteral("Fee2");
    bool hideFee1 = false, hideFee2 = false;
    bool summaryOnly = false;  // "Print summary values only": no headings, rows or page numbers
    GainLossNames names;       // the page subtitle and the lists after the rows
    std::optional<float> irr;  // the portfolio IRR shown, when not the report's own
};

// The printed layout. It reads the report, which must outlive it.
class GainLossLayout : public LayoutEvents {
public:
    GainLossLayout(const GainLossReport& report, GainLossLayoutOptions options);

    static constexpr const char* jobTitle = "Portfolio Value Between Dates Report";
    static constexpr const char* tempFileName = "PfValBetwDatesRpt.TMP";
    // US Letter, landscape or portrait; top margin 0.5, bottom 1.7 (the footer's room).
    static PageSetup pageSetup(bool landscape);
    static PageSetup pageSetup(const GainLossReport& report) { return pageSetup(gainLossLandscape(gainLossMode(report))); }

    // The table's width in inches: what is centred on the page.
    double tableWidth() const;

    void reportBefore(PageBuilder& b) override;
    void pageHeader(PageBuilder& b) override;
    bool hasRows() override;
    int rowLines(PageBuilder& b) override;
    void printRow(PageBuilder& b) override;
    bool rowAfter(PageBuilder& b) override;
    void pageFooter(PageBuilder& b) override;

private:
    // A line of the lists printed after the rows: a list's title, or up to ten names.
    struct ListLine {
        QString title;       // "Selected Portfolios", ... (empty on a line of names)
        QString continued;   // the title of a page that continues this list
        QStringList names;
    };
    int dataRows() const;
    int listIndex() const { return row_ - dataRows(); }
    int listLimit(const PageBuilder& b) const;
    QStringList rowCells(int row) const;
    void printFooter(PageBuilder& b);

    const GainLossReport& report_;
    GainLossLayoutOptions options_;
    GainLossMode mode_;
    GainLossPanel panel_;
    std::vector<ListLine> lists_;
    double left_ = 0;
    int row_ = 0;       // data rows first, then the lines of the lists
    int pageRow_ = 0;   // data rows of the page
    int pageCount_ = 0;
    bool footerDone_ = false;  // the rows are finished and the last footer is printed
    int footerPage_ = 0;       // the page that footer is on
};

// The layout the command line and the windows print: GainLossLayout as events.
std::unique_ptr<LayoutEvents> layoutGainLoss(const GainLossReport& report, const GainLossLayoutOptions& options);

}  // namespace orv::report
