#pragma once
// TfrmMasterListSummary ("Master List Summary"): every Master List entry with
// its identifiers, moving-average lengths, price-history dates and last
// distribution, in the sheet's layout under group lines or sorted by the
// grid's active column; Shift with the toggle sorts by MLID and checks that no
// two entries share one.

#include "core/reports/MasterListSummary.h"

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

class MLSummaryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSummary(MLSummary s);
    const MLSummary& summary() const { return s_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    MLSummary s_;
};

class TfrmMasterListSummary : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMasterListSummary(QWidget* parent = nullptr);
    ~TfrmMasterListSummary() override;

    QTableView* OvcTableMLSummary = nullptr;
    QStatusBar* stbSummary = nullptr;
    QLabel* stbPanel[2] = {nullptr, nullptr};
    QToolBar* toolBar = nullptr;
    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmToggleSort = nullptr;

    MLSummaryModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }
    // The last load was cancelled: the window closes.
    bool wasCancelled() const { return cancelled_; }

    // Toggle Sort Display; with shift from the structure view: the MLID check.
    void toggleSort(bool shift);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void load(bool structure, MLSort sort);

    MLSummaryModel* model_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
    bool cancelled_ = false;
};

}  // namespace orv
