#pragma once
// The graph window's two performance reports on the indicator report window:
// TfrmGrRptMPP ("Multiple Periods Performances Report", five periods and a
// momentum at one reference day) with its periods dialog
// TfrmGrEditMPPTimeCoefs, and TfrmGrRptPerf ("Performances Between Dates", the
// ranked return between the date lines). The figures come from
// core/graphs/Performance; the windows show them, sort them and switch
// "Annualized".

#include "core/graphs/Performance.h"

#include "gui/graphs/IndicatorWindow.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace orv {

// What the graph window hands its performance reports.
struct PerfReportInputs {
    Day T = kNoDay;                     // the multiple-periods reference day
    Day left = kNoDay, right = kNoDay;  // the date lines
    bool daily = true;
    QString dateFormat;  // the graph date format
};

class TfrmGrEditMPPTimeCoefs;

// What both windows do with their report: list a column's issues with the
// benchmark, compute through the indexed price reader, sort and give cells.
template <class Report>
class PerfReportBase : public IndicatorReportWindow {
public:
    const Report& report() const { return report_; }

protected:
    PerfReportBase(const Setup& setup, QWidget* parent);

    Status relist(int column) override;
    bool compute(Progress& progress) override;
    void computeBenchmark() override;
    int rowCount() const override { return int(report_.rows.size()); }
    void sortBy(int column, bool ascending) override { report_.sort(column, !ascending); }
    QStringList cells(int row) const override { return report_.cells(row); }
    QStringList benchmarkCells() const override { return report_.benchmarkCells(); }
    int sortColumn() const override { return report_.sortColumn; }

    Report report_;
    std::unique_ptr<indicators::PriceReader> reader_;
};

class TfrmGrRptMPP : public PerfReportBase<graphs::MPPReport> {
    Q_OBJECT
public:
    explicit TfrmGrRptMPP(const PerfReportInputs& in, QWidget* parent = nullptr);
    ~TfrmGrRptMPP() override;

    QTableView* OvcTableAve = nullptr;
    QAction *mmTimeIntervals = nullptr, *mmMomentumCoefficients = nullptr, *mmAnnualized = nullptr;

    ReportCellsModel* averageModel() const { return ave_; }
    void setAnnualized(bool on);
    // Opens the periods dialog (focus on the chart mode's first length, or on
    // the first weight); after OK the report is computed again. Test hook:
    // `editDialog` answers instead of the user.
    void editCoefs(bool weights);
    std::function<bool(TfrmGrEditMPPTimeCoefs&)> editDialog;

protected:
    void showFigures() override;
    std::unique_ptr<report::LayoutEvents> layout() override;
    bool recomputeAfterRefusal() const override { return true; }
    void headingClicked(int column) override;
    QStringList headings() const override { return report_.headings(); }

private:
    void updatePosition();

    PerfReportInputs in_;
    ReportCellsModel* ave_ = nullptr;
};

class TfrmGrRptPerf : public PerfReportBase<graphs::PerfReport> {
    Q_OBJECT
public:
    explicit TfrmGrRptPerf(const PerfReportInputs& in, QWidget* parent = nullptr);
    ~TfrmGrRptPerf() override;

    QLabel* lblAveReturn = nullptr;
    QAction* mmAnnualized = nullptr;

    void setAnnualized(bool on);

protected:
    std::optional<Message> emptyMessage() const override { return report_.emptyMessage(false); }
    std::optional<Message> afterColumnChoice() override;
    void showFigures() override;
    std::unique_ptr<report::LayoutEvents> layout() override;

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
