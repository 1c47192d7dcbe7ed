#pragma once
// TfrmRptPortfolioSummary ("Portfolio Summary Report"): the securities the
// active portfolio holds (or held) with account, telephone, price and its date,
// shares, value and share of the portfolio, and the total; open, closed or all
// accounts, valued today or as of a chosen date. Prints, previews and saves as
// text through the shared report output, one or several portfolios.

#include "core/reports/PortfolioSummary.h"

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

// The grid's rows: the figures of a PortfolioSummary, with the headings.
class PortfolioSummaryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSummary(PortfolioSummary summary);
    const PortfolioSummary& summary() const { return summary_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PortfolioSummary summary_;
};

class TfrmRptPortfolioSummary : public QDialog {
    Q_OBJECT
public:
    // fromTransactions: opened from the Transactions window, where the active
    // portfolio cannot be changed.
    explicit TfrmRptPortfolioSummary(bool fromTransactions = false, QWidget* parent = nullptr);
    ~TfrmRptPortfolioSummary() override;

    QLabel* lblTitle = nullptr;
    QLabel* lblTaxID = nullptr;
    QTableView* OvcTablePfSummary = nullptr;
    QLabel* lblTotalValue = nullptr;
    QStatusBar* stbSummary = nullptr;
    QLabel* stbPanel[2] = {nullptr, nullptr};
    QToolBar* toolBar = nullptr;

    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmChangeActivePf = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmOpenAccounts = nullptr;
    QAction* mmClosedAccounts = nullptr;
    QAction* mmAllAccounts = nullptr;
    QAction* mmChangeDate = nullptr;

    const PortfolioSummary& summary() const { return model_->summary(); }
    PortfolioSummaryModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }

    void setView(SummaryView view);
    // The as-of date from then on (as the calendar's OK does).
    void setAsOf(Day day);
    // Recomputes for the active portfolio (with the message when there are no rows).
    void recompute();
    // Test hook: answers the calendar (nothing = cancelled).
    std::function<std::optional<Day>(Day start)> chooseDate;
    // Test hook: marks the portfolios of a several-portfolio job (false = cancelled).
    std::function<bool()> choosePortfolios;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void refreshLabels();
    void changeActivePortfolio();
    void changeCurrentDate();
    std::unique_ptr<report::LayoutEvents> layout(bool multiple);

    PortfolioSummaryModel* model_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
    SummaryView view_ = SummaryView::Open;
    std::optional<Day> asOf_;
    bool fromTransactions_ = false;
};

}  // namespace orv
