#pragma once
// TfrmGraphs ("Graphs"): the chart of the current issue between two calendar
// years, with its moving averages, a comparison issue or the relative strength
// to a benchmark, buy and sell tics of the active portfolio, two date lines
// moved by mouse and keys, and the values panel under the chart. Every figure
// comes from core/graphs; the chart is drawn by orvchart.

#include "chart/GraphChart.h"
#include "core/graphs/GraphModel.h"
#include "core/graphs/GraphPrint.h"
#include "core/graphs/GraphValues.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QCustomPlot;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QToolBar;

namespace orv {

class ReportPrint;
class TfrmGraphPrint;
class TfrmGrViewTx;

class TfrmGraphs : public QDialog {
    Q_OBJECT
public:
    // Opens the graph of entry mlID. When the issue has no prices the window is
    // empty: isEmptyGraph() is true and the caller shows emptyMessage() instead.
    explicit TfrmGraphs(int mlID, QWidget* parent = nullptr);
    ~TfrmGraphs() override;

    bool isEmptyGraph() const { return empty_; }
    Message emptyMessage() const { return emptyMessage_; }

    QCustomPlot* chartORV = nullptr;
    QToolBar* speedBar = nullptr;
    QStackedWidget* pnlValues = nullptr;
    // Page 1: chart values.
    QLabel* lblDateLeft = nullptr;
    QLabel* lblDateRight = nullptr;
    std::array<QLabel*, 4> lblName{}, lblLeft{}, lblCaption{}, lblRight{};
    QLabel *lbl1RtTenK = nullptr, *lbl1Ratio = nullptr, *lbl3RtTenK = nullptr, *lbl3Ratio = nullptr;
    QLabel *imgLtDL = nullptr, *imgRtDL = nullptr;
    // Page 2: investment status.
    QLabel *lblPortfolio = nullptr, *lblShares = nullptr, *lblAsOf = nullptr, *lblValue = nullptr,
           *lblNetAdditions = nullptr, *lblGain = nullptr, *lblNoTx = nullptr;
    std::array<QLabel*, 4> lblInvCaptions{};
    QPushButton* btnViewTx = nullptr;
    // Read-outs under the pointer.
    QLabel *pnlLcrosshValue = nullptr, *pnlLcrosshDate = nullptr, *pnlRcrosshValue = nullptr,
           *pnlRcrosshDate = nullptr;

    QAction *mmSaveAsBitmap = nullptr, *mmSaveAsMetafile = nullptr, *mmPrinterSetup = nullptr,
            *mmPrintPreview = nullptr, *mmPrint = nullptr, *mmExit = nullptr;
    QAction *mmMovingAverageLengths = nullptr, *mmChooseComparisonFund = nullptr, *mmChooseBenchmark = nullptr,
            *mmEditPortfolioDirectory = nullptr, *mmSetUserDefinedDates1 = nullptr,
            *mmSetUserDefinedDates2 = nullptr, *mmDateFormat = nullptr;
    QAction *mmZoom = nullptr, *mmZoomReset = nullptr, *mmDailyWeeklyToggle = nullptr, *mmYearsDisplayed = nullptr,
            *mm2ndMovingAverage = nullptr, *mmComparisonDisplay = nullptr, *mmRelStrToBenchmark = nullptr,
            *mmRelStrAsComparisonFund = nullptr, *mmInvestmentStatusToggle = nullptr,
            *mmToggleTxTicDisplay = nullptr, *mmOptions = nullptr;
    QAction *mmPerformancesBetweenDates = nullptr, *mmMPPForMostRecentDate = nullptr,
            *mmMPPForRightDateLine = nullptr, *mmVolatilityBetweenDates = nullptr,
            *mmMovAveForMostRecentDate = nullptr, *mmMovAveForRightDateLine = nullptr;
    // The speed buttons of the four view choices, and the investment toggle.
    QAction *sbtn2ndMovAve = nullptr, *sbtnComparison = nullptr, *sbtnRelStrBenchmark = nullptr,
            *sbtnRelStrComparison = nullptr, *sbtnInvestment = nullptr;

    const graphs::GraphModel& model() const { return m_; }
    chart::GraphChart& chart() const { return *chart_; }
    const graphs::InvestmentStatus& investment() const { return inv_; }
    TfrmGrViewTx* viewTxWindow() const { return viewTx_.get(); }

    // The actions behind keys and clicks (also for tests).
    void moveActiveLine(bool forward, bool large);
    void switchActiveLine();
    void clickChart(const QPointF& pos, graphs::MouseButton button);
    void setView(graphs::View v, bool fromChooser = false);
    void chooseComparison(bool fromViewCommand = false);
    void chooseBenchmark();
    // The chart values as the panel shows them.
    const graphs::ValuesPanel& values() const { return panel_; }

    // Test hooks: the issue chooser (nothing = left without a choice) and the
    // file chooser of the Save As commands (empty = cancelled).
    std::function<std::optional<int>(bool benchmark)> chooseIssue;
    std::function<QString(const QString& title, const QString& start, const QString& filter)> chooseFile;
    // Opens the Portfolio Directory (the main window's).
    std::function<void()> openPortfolioDirectory;
    // Test hook: runs an indicator report window instead of showing it modally.
    std::function<void(QDialog*)> openIndicatorReport;
    // The indicator reports of the Reports menu.
    void openMovAveIndicator(bool rightDateLine);
    void openVolatility();

    // The printed page's shape on screen: (chart height + values panel height)
    // / chart width.
    double heightPerWidth() const;
    // The temporary file of the laid-out page.
    QString graphReportPath() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void buildMenus();
    void buildPanel();
    void showGraph();  // the showing steps: range, lines, series, remembered view
    void rebuild();    // the chart redrawn from the model, then lines and values
    void redrawLines();
    void refreshValues();
    void refreshReadouts(const QPointF& pos);
    void syncViewButtons();
    void setInvestmentPage(bool on);
    void computeInvestment();
    void saveState();
    void saveAs(bool bitmap);
    void toggleDailyWeekly();
    void zoom(bool on);
    void editMovingAverages();
    void editDateYears();
    void editUserDates(int which);
    void editOptions();
    // The Multiple Periods Performances report (at the last price or at the right
    // date line) or the Performances Between Dates report.
    void openPerformanceReport(bool multiplePeriods, bool atRightLine);
    void printGraph();
    void printPreviewGraph();
    void printerSetupGraph();
    // Lays the page out for the dialog's choices (ReportPrint's layout).
    std::unique_ptr<report::LayoutEvents> graphPage();
    // The chart as printed: plain date lines, no crosshair, in black and white
    // when asked, without date lines under "No Bottom Labels"; the window's
    // chart is restored afterwards. PNG bytes of the given shape.
    QByteArray printedPicture(const graphs::GraphPrintChoice& c, double heightPerWidth);
    std::optional<int> pickIssue(bool benchmark);
    graphs::IssueData issueForView(int mlID) const;

    graphs::GraphModel m_;
    graphs::ValuesPanel panel_;
    graphs::InvestmentStatus inv_;
    std::unique_ptr<chart::GraphChart> chart_;
    std::unique_ptr<TfrmGrViewTx> viewTx_;
    std::unique_ptr<ReportPrint> print_;
    TfrmGraphPrint* printDialog_ = nullptr;  // the dialog a page is laid out for
    QActionGroup* viewGroup_ = nullptr;
    QMenuBar* menuBarWidget_ = nullptr;
    bool empty_ = false;
    Message emptyMessage_;
    bool ticsShown_ = false;
    QPointF pressPos_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    bool shown_ = false;
};

}  // namespace orv
