#pragma once
// TfrmRptAssetAllocation ("Asset Allocation Report"): the value of the active
// portfolio, or of several portfolios, spread over the sub-categories of one
// asset-allocation category as of a date, as a table and a pie chart. The whole
// matrix is read once per computation; choosing another category reads nothing.

#include "core/reports/AssetAllocation.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class QToolBar;
class QChartView;
class QPieSeries;

namespace orv {

class ReportPrint;

class AssetAllocationModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setFigures(AllocationFigures f);
    const AllocationFigures& figures() const { return f_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    AllocationFigures f_;
};

class TfrmRptAssetAllocation : public QDialog {
    Q_OBJECT
public:
    // Computes for the active portfolio as of today (moved back to Friday).
    explicit TfrmRptAssetAllocation(QWidget* parent = nullptr);
    ~TfrmRptAssetAllocation() override;

    QLabel* lblPortfolio = nullptr;
    QComboBox* cbxCategoryTitles = nullptr;
    QDateEdit* OvcDateEditAsOfDate = nullptr;
    QLabel* lblAsOfDate = nullptr;
    QTableView* OvcTableAssetAllocation = nullptr;
    QChartView* Chart1 = nullptr;
    QLabel* lblTotalPct = nullptr;
    QLabel* lblTotValueColumn = nullptr;
    QLabel* lblTotalValue = nullptr;
    QToolBar* toolBar = nullptr;

    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmChangeActivePf = nullptr;
    QAction* mmMultiplePfs = nullptr;

    AssetAllocationModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }
    QPieSeries* pie() const { return pie_; }
    const AllocationMatrix& matrix() const { return matrix_; }
    Day asOf() const { return asOf_; }
    bool multiple() const { return multiple_; }
    // The last computation was cancelled: the window closes (at once when it
    // happened while it was being created).
    bool wasCancelled() const { return cancelled_; }

    // The category shown (index in the list); no table is read.
    void showCategory(int index);
    // A new as-of date (a weekend day moves back to Friday), then recompute.
    void setAsOf(Day day);
    void recompute();
    // The chart as PNG bytes and its height / width.
    QByteArray chartPicture(double* aspect = nullptr) const;

    // Test hooks: the portfolio directory's answer (false = cancelled).
    std::function<bool()> chooseActivePortfolio;
    std::function<bool()> choosePortfolios;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void changeActivePortfolio();
    void selectMultiplePortfolios();
    void refreshFigures();
    void rebuildChart();
    std::unique_ptr<report::LayoutEvents> layout();

    AssetAllocationModel* model_ = nullptr;
    QPieSeries* pie_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
    std::vector<AssetAllocHdrRec> categories_;
    AllocationMatrix matrix_;
    Day asOf_ = kNoDay;
    bool multiple_ = false;
    bool cancelled_ = false;
};

}  // namespace orv
