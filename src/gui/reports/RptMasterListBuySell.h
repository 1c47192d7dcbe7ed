#pragma once
// TfrmMasterListBuySell ("Master List Buy/Sell Report"): every Master List
// entry's moving-average indicator, price and buy/sell trigger, with what the
// active portfolio's holding is worth and the total; in the main grid's layout
// or alphabetically, sorted by indicator or value, on daily or weekly data.
// Prints, previews and saves as text through the shared report output.

#include "core/reports/MasterListBuySell.h"

#include "gui/reports/ReportWindow.h"

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QStatusBar;
class QTableView;
class QToolBar;

namespace orv {

class ReportCellsModel;
class ReportPrint;

class TfrmMasterListBuySell : public ReportDialog {
    Q_OBJECT
public:
    explicit TfrmMasterListBuySell(QWidget* parent = nullptr);
    ~TfrmMasterListBuySell() override;

    QLabel* lblTitle = nullptr;
    QLabel* lblTaxID = nullptr;
    QTableView* OvcTableMLBuySell = nullptr;
    QLabel* lblTotalValue = nullptr;
    QStatusBar* stbBuySell = nullptr;
    QLabel* stbPanel[2] = {nullptr, nullptr};
    QToolBar* toolBar = nullptr;

    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmChangeActivePf = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmToggleAlpha = nullptr;
    QAction* mmSortIndicator = nullptr;
    QAction* mmSortValue = nullptr;
    QAction* mmDaily = nullptr;
    QAction* mmWeekly = nullptr;

    const MasterListBuySell& report() const { return report_; }
    ReportCellsModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }
    // True when the last load was cancelled (the window then closes).
    bool loadCancelled() const { return report_.cancelled; }

    void setWeekly(bool weekly);
    void toggleAlphabetical();
    void sortBy(BuySellSort sort);
    // Test hook: replaces the Portfolio Directory of "Change Active Portfolio...".
    std::function<void()> choosePortfolio;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load(bool alphabetical, bool weekly, BuySellSort sort);
    void showReport();
    void refreshPortfolio();
    void changeActivePortfolio();

    MasterListBuySell report_;
    ReportCellsModel* model_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
};

}  // namespace orv
