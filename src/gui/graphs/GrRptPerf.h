#pragma once
// The graph window's two performance reports: TfrmGrRptMPP ("Multiple Periods
// Performances Report", five periods and a momentum at one reference day) with
// its periods dialog TfrmGrEditMPPTimeCoefs, and TfrmGrRptPerf ("Performances
// Between Dates", the ranked return between the date lines). The figures come
// from core/graphs/Performance; the windows show them, sort them, change the
// benchmark and send them to the shared report output.

#include "core/graphs/Performance.h"

#include "gui/reports/ReportWindow.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QStatusBar;
class QTableView;
class QToolBar;

namespace orv {

class ReportCellsModel;
class ReportPrint;

// What the graph window hands its performance reports.
struct PerfReportInputs {
    Day T = kNoDay;             // the multiple-periods reference day
    Day left = kNoDay, right = kNoDay;  // the date lines
    bool daily = true;
    QString dateFormat;         // the graph date format
    // The benchmark chooser (Select Funds): the chosen MLID, or nothing when the
    // user left it or the choice was refused (the chooser said why).
    std::function<std::optional<int>()> chooseBenchmark;
};

// Shared by both windows: the column choice, the header grid (headings and the
// benchmark row), the list grid, the sort commands, the benchmark command and
// the report output.
class PerfReportWindow : public ReportDialog {
    Q_OBJECT
public:
    ~PerfReportWindow() override;

    QToolBar* toolBar = nullptr;
    QComboBox* cboxColumn = nullptr;
    QTableView* OvcTableHeader = nullptr;
    QTableView* OvcTableList = nullptr;
    QStatusBar* statusBar = nullptr;
    std::vector<QLabel*> panels;

    QAction *mmPrinterSetup = nullptr, *mmPrintPreview = nullptr, *mmPrint = nullptr, *mmClose = nullptr;
    QAction *mmAnnualized = nullptr, *mmChangeBenchmark = nullptr;
    QAction *mmSortAscending = nullptr, *mmSortDescending = nullptr;

    ReportCellsModel* headerModel() const { return header_; }
    ReportCellsModel* listModel() const { return list_; }
    ReportPrint& output() const { return *print_; }
    // Whether the computation was cancelled (the window then closes once shown).
    bool wasCancelled() const { return cancelled_; }

    // The column chosen by its index in cboxColumn.
    void chooseColumn(int index);
    // Sorts by the list's active column.
    void sortActive(bool descending);
    void changeBenchmark();

protected:
    PerfReportWindow(const PerfReportInputs& in, QWidget* parent);
    // Builds the common parts; the subclass adds its own widgets to `extra`.
    void build(const QString& printHint, int panelCount, const std::vector<int>& widths, QWidget* below);

    // The report's side.
    virtual void setIssues(const std::vector<graphs::ListedIssue>& issues,
                           std::optional<graphs::ListedIssue> bench) = 0;
    virtual void setBenchmark(std::optional<graphs::ListedIssue> bench) = 0;
    virtual bool computeRows(Progress& progress) = 0;
    virtual void computeBenchmark() = 0;
    virtual void sortRows(int column, bool descending) = 0;
    virtual int sortColumn() const = 0;
    virtual int rowCount() const = 0;
    virtual QStringList headings() const = 0;
    virtual QStringList cells(int row) const = 0;
    virtual QStringList benchmarkCells() const = 0;
    virtual void setColumnName(const QString& name) = 0;
    virtual void refreshExtras() = 0;  // averages, status panels
    // After a column choice computed nothing: the message, and the window closes.
    virtual std::optional<Message> emptyAfterColumnChoice() const { return std::nullopt; }

    // Lists the chosen column and computes under the report status window;
    // false when cancelled.
    bool recompute();
    void refreshGrids();
    void showEvent(QShowEvent* event) override;

    PerfReportInputs in_;
    graphs::ExactDayPrices* prices() const { return prices_.get(); }
    graphs::DayPrice lookup() const;
    std::unique_ptr<ReportPrint> print_;
    std::vector<std::pair<int, QString>> columns_;
    int columnIndex_ = 0;
    bool cancelled_ = false;

private:
    ReportCellsModel* header_ = nullptr;
    ReportCellsModel* list_ = nullptr;
    std::unique_ptr<graphs::ExactDayPrices> prices_;
};

class TfrmGrRptMPP : public PerfReportWindow {
    Q_OBJECT
public:
    explicit TfrmGrRptMPP(const PerfReportInputs& in, QWidget* parent = nullptr);
    ~TfrmGrRptMPP() override;

    QTableView* OvcTableAve = nullptr;
    QAction *mmTimeIntervals = nullptr, *mmMomentumCoefficients = nullptr;

    const graphs::MPPReport& report() const { return report_; }
    ReportCellsModel* averageModel() const { return ave_; }
    void setAnnualized(bool on);
    // Opens the periods dialog (focus on the lengths, or on the weights);
    // test hook: `editDialog` answers instead of the user.
    void editCoefs(bool weights);
    std::function<bool(class TfrmGrEditMPPTimeCoefs&)> editDialog;

protected:
    void setIssues(const std::vector<graphs::ListedIssue>& issues, std::optional<graphs::ListedIssue> bench) override;
    void setBenchmark(std::optional<graphs::ListedIssue> bench) override { report_.setBenchmark(std::move(bench)); }
    bool computeRows(Progress& progress) override;
    void computeBenchmark() override;
    void sortRows(int column, bool descending) override { report_.sort(column, descending); }
    int sortColumn() const override { return report_.sortColumn; }
    int rowCount() const override { return int(report_.rows.size()); }
    QStringList headings() const override { return report_.headings(); }
    QStringList cells(int row) const override { return report_.cells(row); }
    QStringList benchmarkCells() const override { return report_.benchmarkCells(); }
    void setColumnName(const QString& name) override { report_.columnName = name; }
    void refreshExtras() override;

private:
    graphs::MPPReport report_;
    ReportCellsModel* ave_ = nullptr;
};

class TfrmGrRptPerf : public PerfReportWindow {
    Q_OBJECT
public:
    explicit TfrmGrRptPerf(const PerfReportInputs& in, QWidget* parent = nullptr);
    ~TfrmGrRptPerf() override;

    QLabel* lblAveText = nullptr;
    QLabel* lblAveReturn = nullptr;

    const graphs::PerfReport& report() const { return report_; }
    void setAnnualized(bool on);

protected:
    std::optional<Message> emptyMessage() const override { return report_.emptyMessage(false); }
    std::optional<Message> emptyAfterColumnChoice() const override { return report_.emptyMessage(true); }
    void setIssues(const std::vector<graphs::ListedIssue>& issues, std::optional<graphs::ListedIssue> bench) override;
    void setBenchmark(std::optional<graphs::ListedIssue> bench) override { report_.setBenchmark(std::move(bench)); }
    bool computeRows(Progress& progress) override;
    void computeBenchmark() override;
    void sortRows(int column, bool descending) override { report_.sort(column, descending); }
    int sortColumn() const override { return report_.sortColumn; }
    int rowCount() const override { return int(report_.rows.size()); }
    QStringList headings() const override { return report_.headings(); }
    QStringList cells(int row) const override { return report_.cells(row); }
    QStringList benchmarkCells() const override { return report_.benchmarkCells(); }
    void setColumnName(const QString& name) override { report_.columnName = name; }
    void refreshExtras() override;

private:
    graphs::PerfReport report_;
};

// "Edit Time Intervals and Momentum Coefficients": the three daily and three
// weekly lengths and the five weights; the user intervals are shown only.
class TfrmGrEditMPPTimeCoefs : public QDialog {
    Q_OBJECT
public:
    TfrmGrEditMPPTimeCoefs(const QString& dateFormat, QWidget* parent = nullptr);

    std::array<QSpinBox*, 3> edDays{}, edWeeks{};
    std::array<QDoubleSpinBox*, 5> edWeights{};
    std::array<QLabel*, 4> lblDailyDates{}, lblWeeklyDates{};

    // Focus on the first length of the chart mode, or on the first weight.
    void focusField(bool daily, bool weights);
    graphs::MPPCoefs values() const;

public slots:
    void accept() override;  // writes the record; a refusal keeps the window open
};

}  // namespace orv
