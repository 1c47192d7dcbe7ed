#pragma once
// TfrmRptValBetwDatesDisplay ("Portfolio Gain/Loss Between Dates - Display"):
// the gain/loss report of the setup dialog, in one of three modes (the
// transactions of one portfolio, its per-security summaries, or the
// transactions of several portfolios), with the period's totals in the bottom
// panel. The fee fields can be renamed and hidden, the error log viewed, the
// IRR solved again from another start, and the report printed, previewed or
// saved as text through the shared report output.

#include "core/reports/GainLossLayout.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;

namespace orv {

class ReportPrint;

// The listed transactions: "Portfolio" (several portfolios only), "Security",
// "Date", "Buy/Sell", ... "Comment", with the fee headings of the settings.
class GainLossTxModel : public QAbstractTableModel {
public:
    GainLossTxModel(const report::GainLossReport& report, QObject* parent);
    void setFeeHeadings(const QString& fee1, const QString& fee2);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The columns of the two fees.
    int fee1Column() const;
    int fee2Column() const { return fee1Column() + 1; }

private:
    const report::GainLossReport& report_;
    QStringList headings_;
};

// The per-security summaries: name, value at begin over net additions, value
// at end over gain/loss, IRR; two text lines a cell.
class GainLossSummaryModel : public QAbstractTableModel {
public:
    GainLossSummaryModel(const report::GainLossReport& report, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const report::GainLossReport& report_;
};

class TfrmRptValBetwDatesDisplay : public QDialog {
    Q_OBJECT
public:
    // The report and the names stay the setup dialog's; the window reads them.
    TfrmRptValBetwDatesDisplay(const report::GainLossReport& report, report::GainLossNames names,
                               QWidget* parent = nullptr);
    ~TfrmRptValBetwDatesDisplay() override;

    QTabWidget* OvcNotebookTxDisplay = nullptr;
    QTableView* OvcTableIndividualTx = nullptr;
    QTableView* OvcTableIndividualSum = nullptr;
    QTableView* OvcTableMultiplePf = nullptr;
    QToolBar* toolBar = nullptr;

    QLabel *lblDateBegin = nullptr, *lblDateEnd = nullptr;
    QLabel *lblSharesBegin = nullptr, *lblSharesEnd = nullptr;
    QLabel *lblValueBegin = nullptr, *lblValueEnd = nullptr;
    QLabel *lblNetAdditions = nullptr, *lblGainLoss = nullptr, *lblIRR = nullptr;
    QLabel *lblIncome = nullptr, *lblCapGain = nullptr, *lblCommission = nullptr;
    QLabel *lblFee1 = nullptr, *lblFee2 = nullptr;
    QLabel *lblFee1Caption = nullptr, *lblFee2Caption = nullptr;
    QLabel* lblSharesCaption = nullptr;  // "Shares", shown with the share counts
    QPushButton* btnViewErrorLog = nullptr;
    QPushButton* btnTryAnotherIRR = nullptr;
    QCheckBox* chkbxPrintSummary = nullptr;

    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmEditFee1Heading = nullptr;
    QAction* mmEditFee2Heading = nullptr;
    QAction* mmHideFee1 = nullptr;
    QAction* mmHideFee2 = nullptr;
    QAction* mmErrorLog = nullptr;
    QAction* mmPrintSummary = nullptr;
    QAction* mmTryAnotherIRR = nullptr;

    report::GainLossMode mode() const { return mode_; }
    QTableView* grid() const;
    GainLossTxModel* txModel() const { return txModel_; }
    GainLossSummaryModel* summaryModel() const { return sumModel_; }
    ReportPrint& output() const { return *print_; }
    // The portfolio IRR shown (the report's, or the last "Try Another IRR").
    float irr() const { return irr_; }
    // The layout options the printout uses now.
    report::GainLossLayoutOptions layoutOptions() const;

    // The actions behind the controls (also for tests).
    void editFeeHeading(int fee);
    void toggleHideFee(int fee);
    void setPrintSummary(bool on);
    void tryAnotherIrr();
    void viewErrorLog();

    // Test hooks: the number dialog (nothing = cancelled) and the heading input box.
    std::function<std::optional<double>(double start)> askIrrStart;
    std::function<std::optional<QString>(const QString& prompt, const QString& heading)> askHeading;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void refreshFees();
    void refreshPanel();
    void restoreColumnWidths();
    void saveColumnWidths();

    const report::GainLossReport& report_;
    report::GainLossNames names_;
    report::GainLossMode mode_;
    float irr_;
    bool printSummary_ = false;
    GainLossTxModel* txModel_ = nullptr;
    GainLossSummaryModel* sumModel_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
};

}  // namespace orv
