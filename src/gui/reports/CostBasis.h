#pragma once
// TfrmCostBasis ("Cost Basis Report"): one security in the active portfolio
// through all its transactions with the running average cost, the cost basis
// of the shares sold and the realised profit or loss. Prints, previews and
// saves as text through the shared report output (also for several
// portfolios), and exports a comma-separated ".prn" file.

#include "core/reports/CostBasis.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QStatusBar;
class QTableView;
class QToolBar;

namespace orv {

class ReportPrint;

// The grid's rows: the figures of a CostBasis, with the headings; the Type
// column in white on red for sales and in red for cash received.
class CostBasisModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setReport(CostBasis report);
    const CostBasis& report() const { return report_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CostBasis report_;
};

class TfrmCostBasis : public QDialog {
    Q_OBJECT
public:
    // The report of the security mlID in the active portfolio.
    explicit TfrmCostBasis(int mlID, QWidget* parent = nullptr);
    ~TfrmCostBasis() override;

    QLabel* lblSecurity = nullptr;
    QLabel* lblPortfolio = nullptr;
    QTableView* OvcTableCostBasis = nullptr;
    QStatusBar* stbCostBasis = nullptr;
    QLabel* stbPanel = nullptr;
    QToolBar* toolBar = nullptr;

    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmExport = nullptr;
    QAction* mmChangeActivePf = nullptr;
    QAction* mmClose = nullptr;

    const CostBasis& report() const { return model_->report(); }
    CostBasisModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }

    // Recomputes for the active portfolio and refreshes the names and status line.
    void recompute();
    // Export To Spreadsheet: asks for the file, then writes it.
    void exportToSpreadsheet();

    // Test hooks: the export file chosen in the picker (empty = cancelled),
    // given the offered path; the portfolios marked for a several-portfolio
    // job (false = cancelled); the Change Active Portfolio directory.
    std::function<QString(const QString& offered)> chooseExportFile;
    std::function<bool()> choosePortfolios;
    std::function<void()> changePortfolio;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void changeActivePortfolio();
    std::unique_ptr<report::LayoutEvents> layout(bool multiple);

    int mlID_;
    CostBasisModel* model_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
    bool shown_ = false;
};

}  // namespace orv
