#pragma once
// The window the indicator reports of the graph window share: a fixed width,
// the tool bar (print, sort ascending and descending, print preview) with the
// Master List column choice, a two-row header grid (the headings, then the
// benchmark row), the list grid, the average labels under it, the status bar
// panels, the File, Edit and Sort menus, Change Benchmark through the Select
// Funds dialog, the report status window whose Cancel closes the report, and
// the printout, preview and text file through the shared report output.
//
// A report derives from it, gives its headings and widths in Setup, and
// implements the hooks: relisting for a column, computing (with progress),
// the benchmark row, sorting by a column, the cells, and its page layout.

#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/reports/PageLayout.h"
#include "gui/reports/ReportWindow.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;

namespace orv {

class ORVDataModule;
class ReportCellsModel;
class ReportPrint;

class IndicatorReportWindow : public ReportDialog {
    Q_OBJECT
public:
    struct Setup {
        QString objectName;      // "frmMovAveIndicator": also its ORV.ini section
        QString caption;         // "Moving Average Indicator"
        int width = 605;         // fixed; the height can change
        int height = 560;
        QStringList headings;    // the grid columns
        std::vector<int> columnWidths;
        int leftColumns = 1;     // columns left-aligned (the others right-aligned)
        int statusPanels = 3;
        QString statusCaption;   // "Calculating moving averages..."
        QString tempFileName;    // "GrMovAve.TMP"
        QString jobTitle;
        report::PageSetup pageSetup;
        QString listName;        // object name of the list grid ("OvcTableMovAveInd")
    };

    IndicatorReportWindow(const Setup& setup, QWidget* parent = nullptr);
    ~IndicatorReportWindow() override;

    QToolBar* toolBar = nullptr;
    QComboBox* cboxColumn = nullptr;
    QTableView* OvcTableHeader = nullptr;
    QTableView* listGrid = nullptr;
    QLabel* lblAveText = nullptr;
    QStatusBar* statusBar = nullptr;
    std::vector<QLabel*> panels;

    QAction *mmPrinterSetup = nullptr, *mmPrintPreview = nullptr, *mmPrint = nullptr, *mmClose = nullptr;
    QAction *mmChangeBenchmark = nullptr, *mmSortAscending = nullptr, *mmSortDescending = nullptr;
    QMenu* editMenu = nullptr;

    ReportCellsModel* listModel() const { return listModel_; }
    ReportCellsModel* headerModel() const { return headerModel_; }
    ReportPrint& output() const { return *print_; }

    // The Master List column shown (-1 for all issues) and its choice's text.
    int column() const { return column_; }
    QString choiceText() const;
    // The grid column the sort commands use (the list's current column).
    int activeColumn() const;
    // True when the computation was cancelled: the window closes.
    bool cancelled() const { return cancelled_; }

    // The user actions (also for tests).
    void chooseColumn(int item);
    void sortActive(bool ascending);
    void changeBenchmark();

    // Test hook: the Select Funds dialog's choice (nothing: cancelled).
    std::function<std::optional<int>()> chooseBenchmarkIssue;

protected:
    // ---- What a report gives -------------------------------------------------
    // Lists the issues of a column (-1 all); the refusal of an empty column.
    virtual Status relist(int column) = 0;
    // Computes every row and the benchmark; false when cancelled part-way.
    virtual bool compute(Progress& progress) = 0;
    virtual int rowCount() const = 0;
    // The benchmark row again after Change Benchmark.
    virtual void computeBenchmark() = 0;
    // Sorts the rows by a grid column; ranks stay.
    virtual void sortBy(int column, bool ascending) = 0;
    virtual QStringList cells(int row) const = 0;
    virtual QStringList benchmarkCells() const = 0;
    // The column the rows are sorted by (made active after a sort).
    virtual int sortColumn() const = 0;
    // The status panels and average labels from the current figures.
    virtual void showFigures() = 0;
    virtual std::unique_ptr<report::LayoutEvents> layout() = 0;
    // After a column choice was refused: whether the report is computed again
    // for the previous choice (true), or left as it is.
    virtual bool recomputeAfterRefusal() const { return false; }
    // A column's rows were listed and computed: may refuse (closes the window).
    virtual std::optional<Message> afterColumnChoice() { return std::nullopt; }
    // A heading cell of the header grid was clicked.
    virtual void headingClicked(int column) { Q_UNUSED(column); }
    // The headings of the header grid: the Setup's, unless the report's settings
    // change them.
    virtual QStringList headings() const { return setup_.headings; }

    // ---- What the frame gives --------------------------------------------------
    ORVDataModule* dataModule() const;
    // Lists and computes under the report status window; a cancel closes the
    // window. Then shows the rows.
    bool recompute();
    // The grids, panels and labels from the current figures; the report file
    // is discarded.
    void refresh();
    // An average label under the list (right of the previous ones).
    QLabel* addAverageLabel(const QString& objectName, int width = 0);
    QHBoxLayout* averageRow() const { return averageRow_; }
    // The row under the tool bar that holds the column choice.
    QHBoxLayout* topRow() const { return topRow_; }
    void setPanel(int panel, const QString& text);

    void showEvent(QShowEvent* event) override;

private:
    void buildWindow(const Setup& setup);

    Setup setup_;
    ReportCellsModel* listModel_ = nullptr;
    ReportCellsModel* headerModel_ = nullptr;
    QHBoxLayout* averageRow_ = nullptr;
    QHBoxLayout* topRow_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
    int column_ = -1;
    bool cancelled_ = false;
};

}  // namespace orv
