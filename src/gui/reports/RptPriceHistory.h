#pragma once
// TfrmRptPriceHistory ("Price History"): the current Master List entry's daily
// or weekly prices with adjusted price, moving average and percent change, for
// one year or all years; and TfrmRptDsbHistory ("Distribution History"): the
// entry's distributions. Both print, preview and save as text through the
// shared report output.

#include "core/reports/DsbHistoryReport.h"
#include "core/reports/PriceHistoryReport.h"

#include "gui/reports/ReportWindow.h"

#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTableView;
class QToolBar;

namespace orv {

class ReportCellsModel;
class ReportPrint;

class TfrmRptPriceHistory : public ReportDialog {
    Q_OBJECT
public:
    explicit TfrmRptPriceHistory(int mlID, QWidget* parent = nullptr);
    ~TfrmRptPriceHistory() override;

    QLabel* lblTitle = nullptr;
    QRadioButton* rbDaily = nullptr;
    QRadioButton* rbWeekly = nullptr;
    QRadioButton* rbAllYears = nullptr;
    QRadioButton* rbOneYear = nullptr;
    QSpinBox* OvcNumericFieldYear = nullptr;
    QTableView* OvcTablePriceHistory = nullptr;
    QStatusBar* stbHistory = nullptr;
    QLabel* lblRow = nullptr;
    QProgressBar* progressBar = nullptr;
    QToolBar* toolBar = nullptr;

    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmDaily = nullptr;
    QAction* mmWeekly = nullptr;
    QAction* mmAllYears = nullptr;
    QAction* mmOneYear = nullptr;
    QAction* mmNewReport = nullptr;  // also the sbtnNewReport button

    const PriceHistoryReport& report() const { return report_; }
    ReportCellsModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }
    // Computes the report for the choices now made.
    void newReport();

protected:
    // An entry without prices: "No data entered for entry!".
    std::optional<Message> emptyMessage() const override { return report_.emptyMessage(); }

private:
    void syncChoices();
    void updateRowPanel();

    int mlID_;
    PriceHistoryReport report_;
    ReportCellsModel* model_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
};

class TfrmRptDsbHistory : public ReportDialog {
    Q_OBJECT
public:
    explicit TfrmRptDsbHistory(int mlID, QWidget* parent = nullptr);
    ~TfrmRptDsbHistory() override;

    QLabel* lblTitle = nullptr;
    QTableView* OvcTableDsbHistory = nullptr;
    QLabel* lblCount = nullptr;
    QToolBar* toolBar = nullptr;

    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;

    const DsbHistoryReport& report() const { return report_; }
    ReportCellsModel* model() const { return model_; }
    ReportPrint& output() const { return *print_; }

protected:
    std::optional<Message> emptyMessage() const override { return report_.emptyMessage(); }

private:
    DsbHistoryReport report_;
    ReportCellsModel* model_ = nullptr;
    std::unique_ptr<ReportPrint> print_;
};

}  // namespace orv
