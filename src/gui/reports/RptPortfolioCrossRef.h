#pragma once
// TfrmRptPortfolioCrossRef ("Portfolio Cross Reference Report"): for the
// current Master List entry, the portfolios that hold it, held it, or both,
// with tax ID, account and telephone, shares and value at the latest price,
// and the totals.

#include "core/reports/CrossReference.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QStatusBar;
class QTableView;
class QToolBar;

namespace orv {

class ReportPrint;

// Two text lines a cell: the first and second line of a row.
class CrossRefModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setReference(CrossReference r);
    const CrossReference& reference() const { return r_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CrossReference r_;
};

class TfrmRptPortfolioCrossRef : public QDialog {
    Q_OBJECT
public:
    // The report of CurMLID, open accounts first (with the message when none).
    explicit TfrmRptPortfolioCrossRef(QWidget* parent = nullptr);
    ~TfrmRptPortfolioCrossRef() override;

    QLabel* lblSecurity = nullptr;
    QLabel* lblTypeAndDate = nullptr;
    QTableView* OvcTablePfCrossRef = nullptr;
    QLabel* lblTotalShares = nullptr;
    QLabel* lblTotalValue = nullptr;
    QStatusBar* stbCrossRef = nullptr;
    QLabel* stbPanel = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmOpenAccounts = nullptr;
    QAction* mmClosedAccounts = nullptr;
    QAction* mmAllAccounts = nullptr;

    CrossRefModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }
    void setView(CrossRefView view);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void recompute();

    CrossRefModel* model_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
    CrossRefView view_ = CrossRefView::Open;
};

}  // namespace orv
