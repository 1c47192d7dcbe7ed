/*
 * Shows one issue's price graph in a modal window: the constructor opens the issue through the
 * data module, or keeps the failure message in emptyMessage_ and builds nothing, and otherwise
 * builds the menus, the toolbar, the QCustomPlot chart, the values panel and the crosshair
 * readouts. The model m_ holds the issue, the view, the date lines and the zoom; commands change
 * it through graphs:: functions and then call rebuild for a full redraw or redrawLines for the
 * date lines and the panel only. A run state shared through graphs::runState() carries the view,
 * the zoom and the panel page; saveState writes them back before each full reshow and when the
 * window closes. Printing asks TfrmGraphPrint for the choices and hands the page to ReportPrint,
 * which calls graphPage back while printDialog_ points at that dialog.
 */
#include "gui/graphs/Graphs.h"
#include "gui/graphs/RptMovAveIndicator.h"
#include "gui/graphs/RptVolatility.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/graphs/GraphDialogs.h"
#include "gui/graphs/GraphPrint.h"
#include "gui/reports/ReportPrint.h"
#include "print/PagePainter.h"
#include "gui/select/SelectFunds.h"

#include <qcustomplot.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

using graphs::View;

namespace {

// Every store access goes through this; it can return null, so each caller checks before
// dereferencing.
ORVDataModule* dataModule() { return session::dataModule(); }

// The configured date pattern with surrounding blanks trimmed; the panel, the readouts, the chart
// labels and the report windows all use it.
QString graphDateFormat() { return appState().Config.GraphDateFormat.trimmed(); }

// Plain text, so names read from the data are never taken as markup; whatever alignment is asked
// for, the label is also centred vertically.
QLabel* panelLabel(QWidget* parent, const QString& name, Qt::Alignment align)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// The values panel's height with 3 and with 4 rows.
constexpr int kPanelHeight3 = 68;
constexpr int kPanelHeight4 = 84;

// A crosshair readout: a sunken, centred label at least 110 pixels wide whatever its text.
QLabel* readout(QWidget* parent, const QString& name)
{
    QLabel* l = panelLabel(parent, name, Qt::AlignCenter);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(110);
    return l;
}

}  // namespace

// When there is no data module or openIssue fails, empty_ is set and no widget is built; done()
// checks empty_ so nothing that needs the chart or the labels runs for such a window.
TfrmGraphs::TfrmGraphs(int mlID, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraphs"));
    setWindowTitle(QStringLiteral("Graphs"));
    setModal(true);
    setSizeGripEnabled(true);

    ORVDataModule* dm = dataModule();
    // With no data module the failure carries the no-data message for an empty name.
    auto opened = dm ? graphs::openIssue(*dm, mlID) : Result<graphs::IssueData>(graphs::noDataMessage(QString()));
    if (!opened) {
        empty_ = true;
        emptyMessage_ = opened.message();
        return;
    }
    m_.issue = std::move(opened.value());
    graphs::GraphRunState& run = graphs::runState();
    // The shared run state is started from this issue only if it is not yet open; otherwise its
    // saved view, zoom and page are reused.
    if (!run.opened)
        graphs::startRunState(run, m_.issue);

    buildMenus();
    chartORV = new QCustomPlot(this);
    chartORV->setObjectName(QStringLiteral("chartORV"));
    chartORV->setMinimumSize(600, 300);
    chartORV->setFocusPolicy(Qt::StrongFocus);
    chartORV->setMouseTracking(true);
    // GraphChart does the drawing on the QCustomPlot; this window only asks it to replot.
    chart_ = std::make_unique<chart::GraphChart>(chartORV);
    buildPanel();

    // The chart alone takes spare height (stretch 1); under it sit the values panel and a row with
    // the left readouts at the left edge and the right ones at the right.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    lay->setMenuBar(menuBarWidget_);
    lay->addWidget(speedBar);
    lay->addWidget(chartORV, 1);
    lay->addWidget(pnlValues);
    auto* readouts = new QHBoxLayout;
    readouts->addWidget(pnlLcrosshValue);
    readouts->addWidget(pnlLcrosshDate);
    readouts->addStretch(1);
    readouts->addWidget(pnlRcrosshValue);
    readouts->addWidget(pnlRcrosshDate);
    lay->addLayout(readouts);

    // The press position and button are kept so the release handler can tell a click from a drag.
    connect(chartORV, &QCustomPlot::mousePress, this, [this](QMouseEvent* e) {
        pressPos_ = e->position();
        pressButton_ = e->button();
    });
    // A release is a click only with the same button as the press, within graphs::isClick's
    // distance of the press point, and inside the plot; any button other than right or middle
    // counts as Left.
    connect(chartORV, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* e) {
        const QPointF p = e->position();
        if (pressButton_ != e->button() ||
            !graphs::isClick(pressPos_.x(), pressPos_.y(), p.x(), p.y()) || !chart_->insidePlot(p))
            return;
        clickChart(p, e->button() == Qt::RightButton    ? graphs::MouseButton::Right
                      : e->button() == Qt::MiddleButton ? graphs::MouseButton::Middle
                                                        : graphs::MouseButton::Left);
    });
    // Each pointer move redraws the crosshair and the readouts.
    connect(chartORV, &QCustomPlot::mouseMove, this, [this](QMouseEvent* e) { refreshReadouts(e->position()); });
    // The filter watches the whole application so Space and the arrows reach eventFilter before
    // any child control; the destructor removes it.
    qApp->installEventFilter(this);

    viewTx_ = std::make_unique<TfrmGrViewTx>(this);
    // The page goes through the report-output layer: its temporary file, the
    // preview and the printer (or PDF file) of the Print dialog.
    ReportPrint::Options po;
    po.tempFileName = graphs::graphReportFileName();
    po.jobTitle = graphs::printGraphJobTitle();
    // ReportPrint calls the lambda whenever it needs the page; graphPage returns null unless a
    // print dialog is current, and the empty page setup here is replaced before every print.
    print_ = std::make_unique<ReportPrint>(this, po, report::PageSetup{}, [this](bool) { return graphPage(); });
    const graphs::GraphRunState& r = graphs::runState();
    // Run-state page 2 is the investment page: it turns the tics on, selects the second panel page
    // and checks the toggle before showGraph draws anything.
    ticsShown_ = r.page == 2;
    pnlValues->setCurrentIndex(r.page == 2 ? 1 : 0);
    mmInvestmentStatusToggle->setChecked(r.page == 2);
    resize(1000, 700);
    // The 1000 by 700 size is the starting size that RestoreWindowPlacement may replace.
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    // Drawn once here before the window has its final size; showEvent sets the scale again on
    // first show.
    showGraph();
}

TfrmGraphs::~TfrmGraphs()
{
    // The filter is removed only while the application object still exists.
    if (qApp)
        qApp->removeEventFilter(this);
}

void TfrmGraphs::buildMenus()
{
    menuBarWidget_ = new QMenuBar(this);
    // Each item is also added to the dialog itself, so its shortcut works while its menu is
    // closed; shortcut text is read as Latin-1.
    auto add = [this](QMenu* menu, const QString& name, const QString& caption, const char* shortcut) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        if (shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        addAction(a);
        return a;
    };
    QMenu* file = menuBarWidget_->addMenu(QStringLiteral("&File"));
    mmSaveAsBitmap = add(file, QStringLiteral("mmSaveAsBitmap"), QStringLiteral("Save As &Bitmap..."), nullptr);
    mmSaveAsMetafile = add(file, QStringLiteral("mmSaveAsMetafile"), QStringLiteral("Save As &Metafile..."), nullptr);
    file->addSeparator();
    mmPrinterSetup = add(file, QStringLiteral("mmPrinterSetup"), QStringLiteral("Printer Set&up..."), nullptr);
    mmPrintPreview = add(file, QStringLiteral("mmPrintPreview"), QStringLiteral("Print Pre&view"), nullptr);
    mmPrint = add(file, QStringLiteral("mmPrint"), QStringLiteral("&Print..."), "Ctrl+P");
    file->addSeparator();
    mmExit = add(file, QStringLiteral("mmExit"), QStringLiteral("&Close"), "Esc");

    QMenu* edit = menuBarWidget_->addMenu(QStringLiteral("&Edit"));
    mmMovingAverageLengths =
        add(edit, QStringLiteral("mmMovingAverageLengths"), QStringLiteral("&Moving Average Lengths"), nullptr);
    mmChooseComparisonFund =
        add(edit, QStringLiteral("mmChooseComparisonFund"), QStringLiteral("&Comparison Fund"), "Ctrl+C");
    mmChooseBenchmark = add(edit, QStringLiteral("mmChooseBenchmark"), QStringLiteral("&Benchmark Fund"), "Ctrl+B");
    mmEditPortfolioDirectory =
        add(edit, QStringLiteral("mmEditPortfolioDirectory"), QStringLiteral("&Portfolio Directory"), "Ctrl+Shift+P");
    edit->addSeparator();
    mmSetUserDefinedDates1 = add(edit, QStringLiteral("mmSetUserDefinedDates1"),
                                 QStringLiteral("User Defined Date Interval #&1..."), nullptr);
    mmSetUserDefinedDates2 = add(edit, QStringLiteral("mmSetUserDefinedDates2"),
                                 QStringLiteral("User Defined Date Interval #&2..."), nullptr);
    mmDateFormat = add(edit, QStringLiteral("mmDateFormat"), QStringLiteral("Date Format"), nullptr);

    QMenu* view = menuBarWidget_->addMenu(QStringLiteral("&View"));
    mmZoom = add(view, QStringLiteral("mmZoom"), QStringLiteral("&Zoom"), "Ctrl+Z");
    mmZoomReset = add(view, QStringLiteral("mmZoomReset"), QStringLiteral("Zoom Rese&t"), "Ctrl+Shift+Z");
    mmDailyWeeklyToggle = add(view, QStringLiteral("mmDailyWeeklyToggle"), QStringLiteral("Daily/Weekly Toggle"), "Ctrl+D");
    mmYearsDisplayed = add(view, QStringLiteral("mmYearsDisplayed"), QStringLiteral("Years Displayed"), "Ctrl+Y");
    view->addSeparator();
    mm2ndMovingAverage = add(view, QStringLiteral("mm2ndMovingAverage"), QStringLiteral("&2nd Moving Average"), "Ctrl+2");
    mmComparisonDisplay =
        add(view, QStringLiteral("mmComparisonDisplay"), QStringLiteral("&Comparison Fund Display"), nullptr);
    mmRelStrToBenchmark =
        add(view, QStringLiteral("mmRelStrToBenchmark"), QStringLiteral("&Relative Strength To Benchmark"), "Ctrl+R");
    mmRelStrAsComparisonFund = add(view, QStringLiteral("mmRelStrAsComparisonFund"),
                                   QStringLiteral("Relative Strength As Comparison &Fund"), "Ctrl+Shift+R");
    // These four items are checkable; syncViewButtons keeps at most one checked, matching m_.view.
    for (QAction* a : {mm2ndMovingAverage, mmComparisonDisplay, mmRelStrToBenchmark, mmRelStrAsComparisonFund})
        a->setCheckable(true);
    view->addSeparator();
    mmInvestmentStatusToggle = add(view, QStringLiteral("mmInvestmentStatusToggle"),
                                   QStringLiteral("Investment Status Toggle with Tics"), "Ctrl+I");
    mmInvestmentStatusToggle->setCheckable(true);
    mmToggleTxTicDisplay =
        add(view, QStringLiteral("mmToggleTxTicDisplay"), QStringLiteral("Toggle Transaction Tic Display"), "Ctrl+Shift+I");
    view->addSeparator();
    mmOptions = add(view, QStringLiteral("mmOptions"), QStringLiteral("&Options..."), "Ctrl+O");

    QMenu* reports = menuBarWidget_->addMenu(QStringLiteral("&Reports"));
    mmPerformancesBetweenDates = add(reports, QStringLiteral("mmPerformancesBetweenDates"),
                                     QStringLiteral("&Performances Between Dates"), "Ctrl+PgDown");
    QMenu* mpp = reports->addMenu(QStringLiteral("Multiple Periods Performances"));
    mmMPPForMostRecentDate =
        add(mpp, QStringLiteral("mmMPPForMostRecentDate"), QStringLiteral("For Most Recent Date"), "Ctrl+PgUp");
    mmMPPForRightDateLine =
        add(mpp, QStringLiteral("mmMPPForRightDateLine"), QStringLiteral("For Right Date Line"), "Ctrl+Shift+PgUp");
    mmVolatilityBetweenDates =
        add(reports, QStringLiteral("mmVolatilityBetweenDates"), QStringLiteral("&Volatility Between Dates"), "Ctrl+V");
    QMenu* mai = reports->addMenu(QStringLiteral("&Moving Average Indicator"));
    mmMovAveForMostRecentDate =
        add(mai, QStringLiteral("mmMovAveForMostRecentDate"), QStringLiteral("For Most Recent Date"), "Ctrl+M");
    mmMovAveForRightDateLine =
        add(mai, QStringLiteral("mmMovAveForRightDateLine"), QStringLiteral("For Right Date Line"), "Ctrl+Shift+M");
    // The two flags pick the multiple-periods report and, for it, the right date line instead of
    // the most recent date.
    connect(mmPerformancesBetweenDates, &QAction::triggered, this, [this] { openPerformanceReport(false, false); });
    connect(mmMPPForMostRecentDate, &QAction::triggered, this, [this] { openPerformanceReport(true, false); });
    connect(mmMPPForRightDateLine, &QAction::triggered, this, [this] { openPerformanceReport(true, true); });

    // Close rejects the dialog; done() then saves the state and removes the work files.
    connect(mmExit, &QAction::triggered, this, &QDialog::reject);
    connect(mmSaveAsBitmap, &QAction::triggered, this, [this] { saveAs(true); });
    connect(mmSaveAsMetafile, &QAction::triggered, this, [this] { saveAs(false); });
    connect(mmPrinterSetup, &QAction::triggered, this, &TfrmGraphs::printerSetupGraph);
    connect(mmPrintPreview, &QAction::triggered, this, &TfrmGraphs::printPreviewGraph);
    connect(mmPrint, &QAction::triggered, this, &TfrmGraphs::printGraph);
    connect(mmMovingAverageLengths, &QAction::triggered, this, &TfrmGraphs::editMovingAverages);
    connect(mmChooseComparisonFund, &QAction::triggered, this, [this] { chooseComparison(false); });
    connect(mmChooseBenchmark, &QAction::triggered, this, &TfrmGraphs::chooseBenchmark);
    connect(mmSetUserDefinedDates1, &QAction::triggered, this, [this] { editUserDates(1); });
    connect(mmSetUserDefinedDates2, &QAction::triggered, this, [this] { editUserDates(2); });
    connect(mmDateFormat, &QAction::triggered, this, &TfrmGraphs::editDateYears);
    connect(mmYearsDisplayed, &QAction::triggered, this, &TfrmGraphs::editDateYears);
    connect(mmZoom, &QAction::triggered, this, [this] { zoom(true); });
    connect(mmZoomReset, &QAction::triggered, this, [this] { zoom(false); });
    connect(mmDailyWeeklyToggle, &QAction::triggered, this, &TfrmGraphs::toggleDailyWeekly);
    connect(mm2ndMovingAverage, &QAction::triggered, this, [this] { setView(View::MovAve2); });
    connect(mmComparisonDisplay, &QAction::triggered, this, [this] { setView(View::Comparison); });
    connect(mmRelStrToBenchmark, &QAction::triggered, this, [this] { setView(View::RelStrBenchmark); });
    connect(mmRelStrAsComparisonFund, &QAction::triggered, this, [this] { setView(View::RelStrComparison); });
    connect(mmInvestmentStatusToggle, &QAction::triggered, this, [this](bool on) { setInvestmentPage(on); });
    // Only the visibility of the tics changes; the investment figures are not recomputed and no
    // rebuild follows.
    connect(mmToggleTxTicDisplay, &QAction::triggered, this, [this] {
        ticsShown_ = !ticsShown_;
        chart_->setTicsVisible(ticsShown_);
        chartORV->replot();
    });
    connect(mmOptions, &QAction::triggered, this, &TfrmGraphs::editOptions);
    connect(mmMovAveForMostRecentDate, &QAction::triggered, this, [this] { openMovAveIndicator(false); });
    connect(mmMovAveForRightDateLine, &QAction::triggered, this, [this] { openMovAveIndicator(true); });
    connect(mmVolatilityBetweenDates, &QAction::triggered, this, &TfrmGraphs::openVolatility);
    connect(mmEditPortfolioDirectory, &QAction::triggered, this, [this] {
        // Without a portfolio-directory callback the command does nothing.
        if (!openPortfolioDirectory)
            return;
        openPortfolioDirectory();
        // The active portfolio may have changed: the investment page follows it.
        if (pnlValues->currentIndex() == 1) {
            computeInvestment();
            chart_->setTics(&inv_, ticsShown_);
            chartORV->replot();
        }
    });

    speedBar = new QToolBar(this);
    speedBar->setObjectName(QStringLiteral("speedBar"));
    speedBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A toolbar twin of a menu command: triggering it triggers the menu item, and its enabled
    // state follows the item through the changed signal.
    auto button = [this](QAction* a, const QString& text, const QString& hint, bool checkable = false) {
        auto* b = new QAction(text, this);
        b->setToolTip(hint);
        b->setCheckable(checkable);
        b->setEnabled(a->isEnabled());
        // The command's own trigger: a checkable menu item toggles its check first.
        connect(b, &QAction::triggered, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        speedBar->addAction(b);
        return b;
    };
    button(mmPrint, QStringLiteral("Print"), QStringLiteral("Print"));
    speedBar->addSeparator();
    button(mmZoom, QStringLiteral("Zoom"), QStringLiteral("Zoom Between Date Lines"));
    button(mmZoomReset, QStringLiteral("Reset"), QStringLiteral("Zoom Reset"));
    button(mmOptions, QStringLiteral("Options"), QStringLiteral("Edit Chart Options"));
    button(mmDailyWeeklyToggle, QStringLiteral("D/W"), QStringLiteral("Daily/Weekly Toggle"));
    button(mmChooseComparisonFund, QStringLiteral("Choose"), QStringLiteral("Choose Comparison Fund"));
    speedBar->addSeparator();
    sbtn2ndMovAve = button(mm2ndMovingAverage, QStringLiteral("2nd MA"), QStringLiteral("Toggle 2nd Moving Average"), true);
    sbtnComparison =
        button(mmComparisonDisplay, QStringLiteral("Compare"), QStringLiteral("Toggle Comparison Fund Display"), true);
    sbtnRelStrBenchmark = button(mmRelStrToBenchmark, QStringLiteral("Rel Str"),
                                 QStringLiteral("Toggle Relative Strength To Benchmark"), true);
    sbtnRelStrComparison = button(mmRelStrAsComparisonFund, QStringLiteral("RS Comp"),
                                  QStringLiteral("Toggle Relative Strength As Comparison Fund"), true);
    // ExclusiveOptional lets at most one view button be checked while also allowing none, which is
    // the Default view.
    viewGroup_ = new QActionGroup(this);
    viewGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* b : {sbtn2ndMovAve, sbtnComparison, sbtnRelStrBenchmark, sbtnRelStrComparison})
        viewGroup_->addAction(b);
    speedBar->addSeparator();
    // Not checkable: the check for the investment page lives on the menu item only.
    sbtnInvestment = button(mmInvestmentStatusToggle, QStringLiteral("Invest"),
                            QStringLiteral("Toggle Investment Status with Tics"), false);
    button(mmEditPortfolioDirectory, QStringLiteral("Portfolios"), QStringLiteral("Portfolio Directory"));
    speedBar->addSeparator();
    button(mmPerformancesBetweenDates, QStringLiteral("Perf"), QStringLiteral("Performances Between Dates Report"));
    button(mmMPPForMostRecentDate, QStringLiteral("MPP"), QStringLiteral("Multiple Periods Performances Report"));
    button(mmVolatilityBetweenDates, QStringLiteral("Vol"), QStringLiteral("Volatility Between Dates Report"));
    button(mmMovAveForMostRecentDate, QStringLiteral("MA Ind"), QStringLiteral("Moving Average Indicator Report"));
}

// Page 0 holds the date-line figures in up to four rows, page 1 the investment status; the four
// readouts are parented to the dialog and placed by the constructor.
void TfrmGraphs::buildPanel()
{
    pnlValues = new QStackedWidget(this);
    pnlValues->setObjectName(QStringLiteral("pnlValues"));
    QFont bold = font();
    bold.setBold(true);

    auto* page1 = new QWidget(pnlValues);
    auto* g = new QGridLayout(page1);
    g->setContentsMargins(4, 0, 4, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(0);
    lblDateLeft = panelLabel(page1, QStringLiteral("lblDateLeft"), Qt::AlignRight);
    lblDateRight = panelLabel(page1, QStringLiteral("lblDateRight"), Qt::AlignLeft);
    lblDateLeft->setFont(bold);
    lblDateRight->setFont(bold);
    g->addWidget(lblDateLeft, 0, 1);
    g->addWidget(lblDateRight, 0, 3);
    // Grid rows 1 to 4 each hold name, left-line value, caption and right-line value in columns 0
    // to 3; row 0 holds the two dates.
    for (int r = 0; r < 4; ++r) {
        const QString n = QString::number(r + 1);
        lblName[std::size_t(r)] = panelLabel(page1, QStringLiteral("lblName") + n, Qt::AlignRight);
        lblLeft[std::size_t(r)] = panelLabel(page1, QStringLiteral("lblLeft") + n, Qt::AlignRight);
        lblCaption[std::size_t(r)] = panelLabel(page1, QStringLiteral("lblCaption") + n, Qt::AlignHCenter);
        lblRight[std::size_t(r)] = panelLabel(page1, QStringLiteral("lblRight") + n, Qt::AlignLeft);
        g->addWidget(lblName[std::size_t(r)], r + 1, 0);
        g->addWidget(lblLeft[std::size_t(r)], r + 1, 1);
        g->addWidget(lblCaption[std::size_t(r)], r + 1, 2);
        g->addWidget(lblRight[std::size_t(r)], r + 1, 3);
    }
    lbl1RtTenK = panelLabel(page1, QStringLiteral("lbl1RtTenK"), Qt::AlignRight);
    lbl1Ratio = panelLabel(page1, QStringLiteral("lbl1Ratio"), Qt::AlignRight);
    lbl3RtTenK = panelLabel(page1, QStringLiteral("lbl3RtTenK"), Qt::AlignRight);
    lbl3Ratio = panelLabel(page1, QStringLiteral("lbl3Ratio"), Qt::AlignRight);
    // These figures stand beside the first and third rows, in columns 4 and 5.
    g->addWidget(lbl1RtTenK, 1, 4);
    g->addWidget(lbl1Ratio, 1, 5);
    g->addWidget(lbl3RtTenK, 3, 4);
    g->addWidget(lbl3Ratio, 3, 5);
    imgLtDL = panelLabel(page1, QStringLiteral("imgLtDL"), Qt::AlignRight);
    imgRtDL = panelLabel(page1, QStringLiteral("imgRtDL"), Qt::AlignLeft);
    // An up triangle under each date column; refreshValues shows only the one under the active
    // line.
    imgLtDL->setText(QStringLiteral("\u25B2"));
    imgRtDL->setText(QStringLiteral("\u25B2"));
    g->addWidget(imgLtDL, 5, 1);
    g->addWidget(imgRtDL, 5, 3);
    // The figures sit together in the middle, the names to their left.
    g->setColumnStretch(0, 1);
    g->setColumnStretch(6, 1);
    g->setColumnMinimumWidth(0, 160);
    g->setColumnMinimumWidth(1, 130);
    g->setColumnMinimumWidth(3, 130);
    g->setColumnMinimumWidth(4, 90);
    g->setColumnMinimumWidth(5, 80);
    pnlValues->addWidget(page1);

    auto* page2 = new QWidget(pnlValues);
    auto* g2 = new QGridLayout(page2);
    g2->setContentsMargins(4, 0, 4, 0);
    lblPortfolio = panelLabel(page2, QStringLiteral("lblPortfolio"), Qt::AlignLeft);
    lblPortfolio->setFont(bold);
    lblShares = panelLabel(page2, QStringLiteral("lblShares"), Qt::AlignRight);
    lblAsOf = panelLabel(page2, QStringLiteral("lblAsOf"), Qt::AlignRight);
    lblValue = panelLabel(page2, QStringLiteral("lblValue"), Qt::AlignRight);
    lblNetAdditions = panelLabel(page2, QStringLiteral("lblNetAdditions"), Qt::AlignRight);
    lblGain = panelLabel(page2, QStringLiteral("lblGain"), Qt::AlignRight);
    lblNoTx = panelLabel(page2, QStringLiteral("lblNoTx"), Qt::AlignLeft);
    const QStringList caps{QStringLiteral("Shares"), QStringLiteral("Value"), QStringLiteral("Net Additions"),
                           QStringLiteral("Gain")};
    for (int i = 0; i < 4; ++i)
        lblInvCaptions[std::size_t(i)] = panelLabel(page2, QStringLiteral("lblInvCaption%1").arg(i + 1), Qt::AlignLeft);
    for (int i = 0; i < 4; ++i)
        lblInvCaptions[std::size_t(i)]->setText(caps[i]);
    // The portfolio name spans the first two columns; shares, value, net additions and gain sit
    // with their captions in a three-row block.
    g2->addWidget(lblPortfolio, 0, 0, 1, 2);
    g2->addWidget(lblShares, 0, 3);
    g2->addWidget(lblInvCaptions[0], 0, 4);
    g2->addWidget(lblAsOf, 1, 1);
    g2->addWidget(lblValue, 1, 3);
    g2->addWidget(lblInvCaptions[1], 1, 4);
    g2->addWidget(lblNetAdditions, 2, 1);
    g2->addWidget(lblInvCaptions[2], 2, 2);
    g2->addWidget(lblGain, 2, 3);
    g2->addWidget(lblInvCaptions[3], 2, 4);
    // lblNoTx spans the figure columns and is shown instead of the figures when there are no
    // transactions.
    g2->addWidget(lblNoTx, 2, 0, 1, 4);
    btnViewTx = new QPushButton(QStringLiteral("View &Transactions"), page2);
    btnViewTx->setObjectName(QStringLiteral("btnViewTx"));
    btnViewTx->setMaximumWidth(180);
    g2->addWidget(btnViewTx, 0, 5, 3, 1, Qt::AlignVCenter);
    g2->setColumnStretch(0, 1);
    g2->setColumnStretch(5, 1);
    // Focus goes back to the chart afterwards so the keys move the date lines again.
    connect(btnViewTx, &QPushButton::clicked, this, [this] {
        viewTx_->showFor(m_.issue.shortName, inv_);
        chartORV->setFocus();
    });
    pnlValues->addWidget(page2);

    pnlLcrosshValue = readout(this, QStringLiteral("pnlLcrosshValue"));
    pnlLcrosshDate = readout(this, QStringLiteral("pnlLcrosshDate"));
    pnlRcrosshValue = readout(this, QStringLiteral("pnlRcrosshValue"));
    pnlRcrosshDate = readout(this, QStringLiteral("pnlRcrosshDate"));
}

// ---- Showing and drawing ----------------------------------------------------------

void TfrmGraphs::showGraph()
{
    // graphs::show rebuilds the model from the configuration and the run state under a wait
    // cursor; the four view items are cleared, and the cursor comes back before setView, which may
    // open a chooser.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ConfigRecord& cfg = appState().Config;
    graphs::GraphRunState& run = graphs::runState();
    graphs::show(m_, graphs::settingsFrom(cfg, run));
    for (QAction* a : {mm2ndMovingAverage, mmComparisonDisplay, mmRelStrToBenchmark, mmRelStrAsComparisonFund})
        a->setChecked(false);
    QApplication::restoreOverrideCursor();
    // A saved non-default view goes through setView, which rebuilds itself; otherwise the plain
    // rebuild runs.
    if (run.view != View::Default)
        setView(run.view);
    else
        rebuild();
    pnlLcrosshValue->clear();
    pnlLcrosshDate->clear();
}

// The investment status is recomputed only when its panel page is shown or tics are drawn, since
// those are its only users.
void TfrmGraphs::rebuild()
{
    if (pnlValues->currentIndex() == 1 || ticsShown_)
        computeInvestment();
    chart_->build(m_, appState().Config.GraphOptions, graphDateFormat(), &inv_, ticsShown_);
    chart_->setCrosshair(QPointF(-1, -1), false);  // drawn again at the next pointer move
    // applyScale follows a first replot, so the scale is set against the chart as just built; a
    // second replot shows it.
    chartORV->replot();
    chart_->applyScale(m_);
    chartORV->replot();
    redrawLines();
}

// Only the overlay layer is replotted for the date lines, then the panel is refilled.
void TfrmGraphs::redrawLines()
{
    chart_->setDateLines(m_.lines);
    chart_->replotOverlay();
    refreshValues();
    graphs::GraphRunState& run = graphs::runState();
    // Once the window is shown and the warning is armed, both lines landing on the same rounded
    // pixel warns once and disarms; for example pixels 312.4 and 311.6 both round to 312.
    if (shown_ && run.warningArmed &&
        std::lround(chart_->dayToPixel(m_.lines.left)) == std::lround(chart_->dayToPixel(m_.lines.right))) {
        run.warningArmed = false;
        MessageDlgCtr(graphs::dateLinesHiddenMessage());
    }
}

void TfrmGraphs::refreshValues()
{
    // panel_ is kept: refreshReadouts and graphPage read it later.
    panel_ = graphs::valuesPanel(m_, graphDateFormat());
    lblDateLeft->setText(panel_.dateLeft);
    lblDateRight->setText(panel_.dateRight);
    for (int r = 0; r < 4; ++r) {
        const auto& row = panel_.row[std::size_t(r)];
        // Rows past panel_.rows are blanked and hidden, so a view with three rows leaves row 4
        // empty.
        const bool on = r < panel_.rows;
        lblLeft[std::size_t(r)]->setText(on ? row.left : QString());
        lblCaption[std::size_t(r)]->setText(on ? row.caption : QString());
        lblRight[std::size_t(r)]->setText(on ? row.right : QString());
        lblName[std::size_t(r)]->clear();
        // A row the view does not use takes no room in the panel.
        for (QLabel* l : {lblName[std::size_t(r)], lblLeft[std::size_t(r)], lblCaption[std::size_t(r)],
                          lblRight[std::size_t(r)]})
            l->setVisible(on);
    }
    // Four rows give 84 pixels; any other count, two or three, gives 68.
    pnlValues->setFixedHeight(panel_.rows == 4 ? kPanelHeight4 : kPanelHeight3);
    // Only rows 1 and 3 carry names; row 1 falls back to the panel's tenKCaption when it has no
    // name of its own.
    lblName[0]->setText(panel_.row1Name.isEmpty() ? panel_.tenKCaption : panel_.row1Name);
    lblName[2]->setText(panel_.row3Name);
    lbl1RtTenK->setText(panel_.tenK1);
    lbl1Ratio->setText(panel_.ratio1);
    lbl3RtTenK->setText(panel_.tenK3);
    lbl3Ratio->setText(panel_.ratio3);
    // The triangle marks the active line: left when rightActive is false.
    imgLtDL->setVisible(!m_.lines.rightActive);
    imgRtDL->setVisible(m_.lines.rightActive);
    // The right readouts appear only when the panel says the view has a right-axis value.
    pnlRcrosshValue->setVisible(panel_.rightReadouts);
    pnlRcrosshDate->setVisible(panel_.rightReadouts);
}

void TfrmGraphs::refreshReadouts(const QPointF& pos)
{
    // The crosshair follows the pointer every time, drawn only when the options ask for it;
    // outside the plot the readouts are cleared.
    const bool inside = chart_->insidePlot(pos);
    chart_->setCrosshair(pos, appState().Config.GraphOptions.CrosshairsVisible);
    chart_->replotOverlay();
    if (!inside) {
        for (QLabel* l : {pnlLcrosshValue, pnlLcrosshDate, pnlRcrosshValue, pnlRcrosshDate})
            l->clear();
        return;
    }
    // The pixel is turned into a day and rounded to the nearest one, so 45012.6 reads as day
    // 45013.
    const QString date = fmtDatePattern(Day(std::lround(chart_->pixelToDay(pos.x()))), graphDateFormat());
    pnlLcrosshValue->setText(fmtNumber(chart_->valueAt(pos.y(), false), QStringLiteral("###,##0.#0")));
    pnlLcrosshDate->setText(date);
    // The right readouts take the value from the right axis at the same height and share the left
    // date.
    if (panel_.rightReadouts) {
        pnlRcrosshValue->setText(fmtNumber(chart_->valueAt(pos.y(), true), QStringLiteral("###,##0.#0")));
        pnlRcrosshDate->setText(date);
    }
}

void TfrmGraphs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placement is initialised on every show; the first-show work below runs once.
    InitWindowPlacement(this, objectName());
    if (!shown_) {
        shown_ = true;
        // The laid-out size spaces the date labels.
        chart_->applyScale(m_);
        chartORV->replot();
        redrawLines();
        chartORV->setFocus();
    }
}

void TfrmGraphs::done(int r)
{
    // An empty window built nothing, so there is no state, transactions window or placement to
    // save.
    if (!empty_) {
        saveState();
        // The transactions window is destroyed before the dialog closes.
        viewTx_.reset();
        // The print work files live only as long as the window.
        for (const char* name : {"GraphReport.TMP", "Graph.EMF"}) {
            const QString f = appState().TempPath + QString::fromLatin1(name);
            // The files are removed only when a temp path is configured and they exist.
            if (!appState().TempPath.isEmpty() && QFile::exists(f))
                QFile::remove(f);
        }
        SaveWindowPlacement(this, objectName());
    }
    QDialog::done(r);
}

void TfrmGraphs::saveState()
{
    // Offsets go into the configuration, the view and zoom into the run state; commands call this
    // before showGraph so the reshow starts where the user left off.
    graphs::saveOffsets(m_, appState().Config);
    graphs::GraphRunState& run = graphs::runState();
    run.view = m_.view;
    run.zoom = m_.zoom;
}

// ---- Date lines ------------------------------------------------------------------

bool TfrmGraphs::eventFilter(QObject* watched, QEvent* event)
{
    // The window takes Space and the arrow keys before its controls.
    if (event->type() == QEvent::KeyPress && isActiveWindow()) {
        // Only keys aimed at this dialog or its children, and only while it is the active modal
        // widget, so a dialog opened from here keeps its own keys.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)) && QApplication::activeModalWidget() == this) {
            auto* k = static_cast<QKeyEvent*>(event);
            const bool ctrl = k->modifiers() & Qt::ControlModifier;
            // Space without Ctrl swaps the active line; returning true stops the key reaching the
            // focused control.
            if (k->key() == Qt::Key_Space && !ctrl) {
                switchActiveLine();
                return true;
            }
            // Left and Right without Shift or Alt move the active line, a larger step with Ctrl.
            if ((k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) &&
                !(k->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
                moveActiveLine(k->key() == Qt::Key_Right, ctrl);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Only the active flag changes, so the panel refresh that moves the triangle is all that is
// redrawn.
void TfrmGraphs::switchActiveLine()
{
    m_.lines.rightActive = !m_.lines.rightActive;
    refreshValues();
}

void TfrmGraphs::moveActiveLine(bool forward, bool large)
{
    // keyMove keeps the line inside m_.range and steps by the daily or weekly spacing.
    graphs::keyMove(m_.lines, forward, large, m_.range, m_.daily);
    redrawLines();
}

// clickMovesRight decides which line to move from the click and the two lines' pixel positions,
// then clickMove puts that line on the clicked day.
void TfrmGraphs::clickChart(const QPointF& pos, graphs::MouseButton button)
{
    const QCPRange x = chartORV->xAxis->range();
    const QRect plot = chartORV->axisRect()->rect();
    // A line outside the plot counts as lying just outside it.
    auto px = [&](Day d) {
        // A left line before the visible range is placed at plot.left() - 1, one that is past it
        // at plot.right() + 1.
        if (d < x.lower)
            return double(plot.left() - 1);
        if (d > x.upper)
            return double(plot.right() + 1);
        return chart_->dayToPixel(d);
    };
    const bool right = graphs::clickMovesRight(pos.x(), px(m_.lines.left), px(m_.lines.right), button);
    graphs::clickMove(m_.lines, right, chart_->pixelToDay(pos.x()), m_.range, m_.daily);
    redrawLines();
}

// ---- Commands ----------------------------------------------------------------------

void TfrmGraphs::zoom(bool on)
{
    // Zooming fits the range to the date lines; reset returns to the full range.
    if (on)
        graphs::zoomToLines(m_);
    else
        graphs::zoomReset(m_);
    // The run state's zoom is updated at once, and the investment tics are recomputed for the new
    // range.
    graphs::runState().zoom = m_.zoom;
    if (pnlValues->currentIndex() == 1 || ticsShown_) {
        computeInvestment();
        chart_->setTics(&inv_, ticsShown_);
    }
    chart_->applyScale(m_);
    chartORV->replot();
    redrawLines();
}

void TfrmGraphs::toggleDailyWeekly()
{
    // State is saved before the flag flips; the zoom is reset and the graph shown afresh at the
    // other spacing.
    saveState();
    ConfigRecord& cfg = appState().Config;
    cfg.GraphDaily = !cfg.GraphDaily;
    graphs::runState().zoom = graphs::Zoom{};
    showGraph();
}

graphs::IssueData TfrmGraphs::issueForView(int mlID) const
{
    // A negative id or no data module gives an empty IssueData.
    if (mlID < 0 || !dataModule())
        return {};
    return graphs::readIssue(*dataModule(), mlID);
}

// Choosing the view already shown turns it off and returns to Default.
void TfrmGraphs::setView(View v, bool fromChooser)
{
    Q_UNUSED(fromChooser);
    ConfigRecord& cfg = appState().Config;
    Status st;
    if (v == m_.view) {
        st = graphs::setView(m_, View::Default, {}, {});
    } else {
        // Comparison with no comparison issue chosen, or relative strength on a non-linear issue
        // with no benchmark, opens the chooser first.
        if (v == View::Comparison && cfg.GraphComparisonMLID < 0) {
            const auto id = pickIssue(false);
            if (id)
                cfg.GraphComparisonMLID = *id;
        }
        if ((v == View::RelStrBenchmark || v == View::RelStrComparison) && !m_.issue.linear &&
            cfg.GraphBenchmarkMLID < 0) {
            const auto id = pickIssue(true);
            if (id)
                cfg.GraphBenchmarkMLID = *id;
        }
        // Still true when the chooser was cancelled or gave no valid issue; then no view change is
        // tried and st keeps its default value.
        const bool chooserLeft = (v == View::Comparison && cfg.GraphComparisonMLID < 0) ||
                                 ((v == View::RelStrBenchmark || v == View::RelStrComparison) && !m_.issue.linear &&
                                  cfg.GraphBenchmarkMLID < 0);
        if (!chooserLeft) {
            const graphs::IssueData comp = v == View::Comparison ? issueForView(cfg.GraphComparisonMLID) : graphs::IssueData{};
            const graphs::IssueData bench =
                v == View::RelStrBenchmark || v == View::RelStrComparison ? issueForView(cfg.GraphBenchmarkMLID)
                                                                          : graphs::IssueData{};
            st = graphs::setView(m_, v, comp, bench);
        }
    }
    if (!st.ok())
        MessageDlgCtr(st.message());
    // The run state, the buttons and the chart follow m_.view whether or not the change succeeded.
    graphs::runState().view = m_.view;
    syncViewButtons();
    rebuild();
}

// Menu checks come from m_.view and the toolbar copies them, so a refused view change leaves both
// showing the view actually drawn.
void TfrmGraphs::syncViewButtons()
{
    mm2ndMovingAverage->setChecked(m_.view == View::MovAve2);
    mmComparisonDisplay->setChecked(m_.view == View::Comparison);
    mmRelStrToBenchmark->setChecked(m_.view == View::RelStrBenchmark);
    mmRelStrAsComparisonFund->setChecked(m_.view == View::RelStrComparison);
    sbtn2ndMovAve->setChecked(mm2ndMovingAverage->isChecked());
    sbtnComparison->setChecked(mmComparisonDisplay->isChecked());
    sbtnRelStrBenchmark->setChecked(mmRelStrToBenchmark->isChecked());
    sbtnRelStrComparison->setChecked(mmRelStrAsComparisonFund->isChecked());
}

// Returns the chosen issue's id, or nullopt when cancelled or invalid; the chooseIssue callback,
// when set, replaces the selection window.
std::optional<int> TfrmGraphs::pickIssue(bool benchmark)
{
    std::optional<int> id;
    if (chooseIssue) {
        id = chooseIssue(benchmark);
    } else {
        TfrmSelectFunds w(this);
        w.setSingleSelect(true);
        w.hideAccountButtons();
        // One issue is chosen: no buttons that mark many.
        w.bbtnSelectAll->hide();
        w.bbtnClearAll->hide();
        w.setWindowTitle(benchmark ? QStringLiteral("Select Benchmark") : QStringLiteral("Select Fund for Comparison"));
        const int current = benchmark ? appState().Config.GraphBenchmarkMLID : appState().Config.GraphComparisonMLID;
        QString prompt = benchmark ? QStringLiteral("Current Benchmark Choice:  ")
                                   : QStringLiteral("Current Comparison Choice:  ");
        // The prompt names the current choice when its master-list entry can be read.
        if (current >= 0 && dataModule())
            if (const auto e = store::masterListEntry(*dataModule(), current))
                prompt += e->ShortName;
        w.setStatusPrompt(prompt);
        // Cancel returns without a message.
        if (w.exec() != QDialog::Accepted)
            return std::nullopt;
        id = w.selectedMLID();
        // Accepting with nothing selected becomes -1, which fails the lookup below and shows the
        // error.
        if (!id)
            id = -1;
    }
    if (!id)
        return std::nullopt;
    // A benchmark may be any type but a linear one.
    std::optional<MasterListRec> e;
    if (*id >= 0 && dataModule())
        e = store::masterListEntry(*dataModule(), *id);
    // An id with no master-list entry, or a linear issue offered as benchmark, shows the error and
    // returns nullopt.
    if (!e || (benchmark && issueTypeOf(e->Type) == IssueType::Linear)) {
        MessageDlgCtr(Message::error(QStringLiteral("No valid issue selected!")));
        return std::nullopt;
    }
    return e->MLID;
}

// The new id is stored even when the comparison view is off, so it is used the next time that view
// is chosen.
void TfrmGraphs::chooseComparison(bool)
{
    const auto id = pickIssue(false);
    if (id) {
        ConfigRecord& cfg = appState().Config;
        const int previous = cfg.GraphComparisonMLID;
        cfg.GraphComparisonMLID = *id;
        if (m_.view == View::Comparison) {
            // The view again with the new issue; one without prices leaves the
            // previous comparison on display.
            const graphs::IssueData comp = issueForView(*id);
            // An issue without prices shows the message and the previous id is restored, leaving
            // the current comparison drawn.
            if (!comp.hasPrices) {
                MessageDlgCtr(graphs::comparisonNoDataMessage());
                cfg.GraphComparisonMLID = previous;
            } else {
                // The view is set to Default first, so setView moves into Comparison with the new
                // issue.
                m_.view = View::Default;
                const Status st = graphs::setView(m_, View::Comparison, comp, {});
                if (!st.ok())
                    MessageDlgCtr(st.message());
            }
        }
    }
    syncViewButtons();
    rebuild();
}

void TfrmGraphs::openMovAveIndicator(bool rightDateLine)
{
    // The report gets the right date line, the date pattern and the daily flag; the window lives
    // on the stack, so openIndicatorReport must be done with it before returning.
    TfrmMovAveIndicator w({rightDateLine, m_.lines.right, graphDateFormat(), m_.daily}, this);
    if (openIndicatorReport)
        openIndicatorReport(&w);
    else
        w.exec();
}

void TfrmGraphs::openVolatility()
{
    // The report gets both date lines and the spacing; the same stack lifetime holds for the
    // callback.
    TfrmGrRptVol w({m_.lines.left, m_.lines.right, graphDateFormat(), m_.daily}, this);
    if (openIndicatorReport)
        openIndicatorReport(&w);
    else
        w.exec();
}

// The id is stored at once; in a relative-strength view the change is tried on a copy of the
// model, and m_ is replaced only when setView succeeds.
void TfrmGraphs::chooseBenchmark()
{
    const auto id = pickIssue(true);
    if (id) {
        ConfigRecord& cfg = appState().Config;
        cfg.GraphBenchmarkMLID = *id;
        if (m_.view == View::RelStrBenchmark || m_.view == View::RelStrComparison) {
            const View v = m_.view;
            const graphs::IssueData bench = issueForView(*id);
            graphs::GraphModel trial = m_;
            trial.view = View::Default;
            const Status st = graphs::setView(trial, v, {}, bench);
            if (st.ok())
                m_ = std::move(trial);
            else
                MessageDlgCtr(st.message());
        }
    }
    syncViewButtons();
    rebuild();
}

void TfrmGraphs::computeInvestment()
{
    // Cleared first, so with no data module the page shows an empty status.
    inv_ = graphs::InvestmentStatus{};
    if (dataModule())
        inv_ = graphs::investmentStatus(*dataModule(), appState().ActivePfID, appState().ActivePfShortName, m_,
                                        graphDateFormat());
    lblPortfolio->setText(inv_.portfolio);
    // Figures and their captions are shown only when there are transactions; otherwise lblNoTx
    // stands in their place.
    const bool has = inv_.hasTransactions;
    lblShares->setText(inv_.shares);
    lblAsOf->setText(inv_.asOf);
    lblValue->setText(inv_.value);
    lblNetAdditions->setText(inv_.netAdditions);
    lblGain->setText(inv_.gain);
    for (QLabel* l : lblInvCaptions)
        l->setVisible(has);
    for (QLabel* l : {lblShares, lblAsOf, lblValue, lblNetAdditions, lblGain})
        l->setVisible(has);
    lblNoTx->setVisible(!has);
    lblNoTx->setText(inv_.noTransactions);
}

void TfrmGraphs::setInvestmentPage(bool on)
{
    mmInvestmentStatusToggle->setChecked(on);
    graphs::runState().page = on ? 2 : 1;
    if (on) {
        computeInvestment();
        ticsShown_ = true;
        chart_->setTics(&inv_, true);
        pnlValues->setCurrentIndex(1);
        sbtnInvestment->setToolTip(QStringLiteral("Toggle Investment Status"));
    } else {
        pnlValues->setCurrentIndex(0);
        sbtnInvestment->setToolTip(QStringLiteral("Toggle Investment Status with Tics"));
    }
    chartORV->replot();
}

// The chooseFile callback, when set, replaces the save dialog; the starting name is the issue's
// short name in the documents folder.
void TfrmGraphs::saveAs(bool bitmap)
{
    const QString title = bitmap ? QStringLiteral("Save As Bitmap") : QStringLiteral("Save As Metafile");
    // The picture is written as a Windows bitmap, or as SVG in place of a metafile.
    const QString filter = bitmap ? QStringLiteral("Bitmap files (*.BMP);;All files (*.*)")
                                  : QStringLiteral("Metafile files (*.SVG);;All files (*.*)");
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    start = QDir(start).filePath(m_.issue.shortName);
    QString file = chooseFile ? chooseFile(title, start, filter) : QFileDialog::getSaveFileName(this, title, start, filter);
    if (file.isEmpty())
        return;
    // A name without a suffix gets one, so "FUND" becomes "FUND.BMP"; a name that has one keeps
    // it.
    if (QFileInfo(file).suffix().isEmpty())
        file += bitmap ? QStringLiteral(".BMP") : QStringLiteral(".SVG");
    // The picture is written at the chart's current pixel size.
    const int w = chartORV->width(), h = chartORV->height();
    const bool ok = bitmap ? chartORV->saveBmp(file, w, h) : chart::saveSvg(chartORV, file, w, h);
    if (!ok)
        MessageDlgCtr(Message::error(QStringLiteral("Cannot write %1.").arg(file)));
}

void TfrmGraphs::editMovingAverages()
{
    // With new lengths accepted the issue is read again so they take effect, and the graph is
    // shown afresh with the zoom reset.
    if (!dataModule())
        return;
    TfrmGrEditMovAveLengths d(m_.issue, this);
    if (d.exec() != QDialog::Accepted)
        return;
    saveState();
    graphs::runState().zoom = graphs::Zoom{};
    m_.issue = graphs::readIssue(*dataModule(), m_.issue.mlID);
    showGraph();
}

void TfrmGraphs::editDateYears()
{
    // State is saved before apply changes the settings, then the graph is shown with them.
    TfrmGraphDateYears d(this);
    if (d.exec() != QDialog::Accepted)
        return;
    saveState();
    d.apply();
    showGraph();
}

void TfrmGraphs::editUserDates(int which)
{
    // The result is not read and no redraw follows here.
    TfrmGrEditUserDates d(which, m_.daily, m_.lines, this);
    d.exec();
}

void TfrmGraphs::editOptions()
{
    TfrmGraphOptions d(this);
    // Each apply while the dialog is open rebuilds the chart.
    connect(&d, &TfrmGraphOptions::applied, this, [this] { rebuild(); });
    d.exec();
}

// ---- Printing ---------------------------------------------------------------------

double TfrmGraphs::heightPerWidth() const
{
    // The chart plus the values panel over the chart width; 0 when the chart has no width; for
    // example 400 plus 84 over 800 gives 0.605.
    if (chartORV->width() <= 0)
        return 0;
    return double(chartORV->height() + pnlValues->height()) / chartORV->width();
}

// The path of the temporary report file that ReportPrint writes.
QString TfrmGraphs::graphReportPath() const { return print_->tempPath(); }

QByteArray TfrmGraphs::printedPicture(const graphs::GraphPrintChoice& c, double heightPerWidth)
{
    // The configured options are kept so the window's chart can be restored after the printed one
    // is drawn.
    const GraphOptionsRecord saved = appState().Config.GraphOptions;
    chart_->setCrosshair(QPointF(-1, -1), false);
    chart_->setLineStyle(chart::LineStyle::Plain);
    chart_->applyOptions(m_, c.blackWhite ? graphs::blackWhiteOptions(saved) : saved);
    chart_->setDateLines(m_.lines, !c.noLabels);
    // The chart as wide as on screen, in the shape of its place on the page, at
    // twice the screen's resolution.
    const int w = std::max(1, chartORV->width());
    // The height follows the page shape: a width of 800 with a ratio of 0.5 gives 400; a ratio of
    // 0 or less keeps the screen height.
    const int h = heightPerWidth > 0 ? std::max(1, int(std::lround(w * heightPerWidth))) : chartORV->height();
    // Rendered at scale 2 and stored as PNG bytes in memory.
    const QPixmap pm = chartORV->toPixmap(w, h, 2.0);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    pm.save(&buf, "PNG");
    // The window's chart as it was.
    chart_->setLineStyle(chart::LineStyle::OverBackWall);
    chart_->applyOptions(m_, saved);
    chart_->setDateLines(m_.lines);
    chartORV->replot();
    return png;
}

std::unique_ptr<report::LayoutEvents> TfrmGraphs::graphPage()
{
    // Null unless a print dialog is current, so nothing is laid out outside printGraph and
    // printPreviewGraph.
    if (!printDialog_)
        return nullptr;
    const graphs::GraphPrintChoice c = printDialog_->choice();
    const graphs::PageSize page = printDialog_->pageSize();
    graphs::GraphPageTexts texts{pnlValues->currentIndex() == 1, panel_, inv_};
    using Layout = graphs::GraphPageLayout;
    // A first layout without a picture gives only the picture's place on the page; its height over
    // width is the shape to draw, for example 4.5 by 7.5 gives 0.6.
    const Layout::Rect r = Layout(c, page, texts, {}, 0).pictureRect();
    QByteArray picture = printedPicture(c, r.width > 0 ? r.height / r.width : 0);
    // The width of the sample text in inches lets the final layout fit its text columns.
    const double sample = print::textWidthInches(Layout::textFont(), true, Layout::sampleText());
    return std::make_unique<Layout>(c, page, std::move(texts), std::move(picture), sample);
}

void TfrmGraphs::printGraph()
{
    TfrmGraphPrint d(heightPerWidth(), this);
    d.exec();
    // The choices are read after the dialog closes; graphPage reads them through printDialog_
    // while the print calls below run.
    printDialog_ = &d;
    print_->setPageSetup(graphs::graphPageSetup(d.choice(), d.pageSize()));
    switch (d.outcome()) {
    case TfrmGraphPrint::Outcome::Preview:
        // invalidate makes ReportPrint ask graphPage for a fresh page instead of reusing an
        // earlier one.
        print_->invalidate();
        print_->printPreview();
        break;
    case TfrmGraphPrint::Outcome::Print:
        print_->invalidate();
        print_->printCopies(d.choice().copies);
        break;
    case TfrmGraphPrint::Outcome::None:
        break;
    }
    // The pointer is cleared before the stack dialog goes away, and the replot redraws the chart
    // after printedPicture.
    printDialog_ = nullptr;
    chartORV->replot();
}

void TfrmGraphs::printPreviewGraph()
{
    TfrmGraphPrint d(heightPerWidth(), this);
    // prepare fills the dialog's defaults without showing it, so the preview uses the saved unit,
    // margins and printer.
    d.prepare();
    printDialog_ = &d;
    print_->setPageSetup(graphs::graphPageSetup(d.choice(), d.pageSize()));
    print_->invalidate();
    print_->printPreview();
    printDialog_ = nullptr;
    chartORV->replot();
}

void TfrmGraphs::printerSetupGraph()
{
    TfrmGraphPrint d(heightPerWidth(), this);
    d.prepare();
    // The printer or its sheet may have changed, so the page is invalidated and laid out anew when
    // next printed.
    d.btnPrinterSetupClick();
    print_->invalidate();
    chartORV->replot();
}

}  // namespace orv
