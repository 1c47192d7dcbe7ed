#pragma once
// TfrmRptValueBetweenDates ("Portfolio Gain/Loss Between Dates - Setup"): the
// begin and end dates (or a time period), the securities, one portfolio (with
// its transactions or per-security summaries) or several; OK computes the
// report and shows it in the display window. The dialog stays open behind the
// display so the user can change the choices and run again.

#include "core/reports/GainLoss.h"
#include "core/reports/GainLossSelect.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace orv {

class TfrmRptValBetwDatesDisplay;

class TfrmRptValueBetweenDates : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRptValueBetweenDates(QWidget* parent = nullptr);
    ~TfrmRptValueBetweenDates() override;

    QDateEdit* OvcDateEditBegin = nullptr;
    QDateEdit* OvcDateEditEnd = nullptr;
    QComboBox* cboxTimePeriod = nullptr;
    QPushButton* btnSelectIssues = nullptr;
    QListWidget* lbSelectedIssues = nullptr;
    QRadioButton* rbSinglePortfolio = nullptr;
    QRadioButton* rbMultiplePortfolios = nullptr;
    QTabWidget* nbPortfolios = nullptr;  // pages "Single Portfolio", "Multiple Portfolios"
    QRadioButton* rbIndividualTx = nullptr;    // rgSinglePfInclude
    QRadioButton* rbIndividualSum = nullptr;
    QLabel* lblCurrentPf = nullptr;
    QPushButton* btnChangeCurrentPf = nullptr;
    QPushButton* btnSelectMultiplePfs = nullptr;
    QListWidget* lbSelectedPortfolios = nullptr;
    QPushButton* bbtnOk = nullptr;
    QPushButton* bbtnCancel = nullptr;
    QStatusBar* stbSetup = nullptr;
    QLabel* stbPanel0 = nullptr;
    QProgressBar* progressBar = nullptr;

    // The dates of the fields (kNoDay for an empty field), set as the program does.
    Day beginDate() const;
    Day endDate() const;
    void setDates(Day begin, Day end);
    void cboxTimePeriodChange(int index);

    // The actions behind the controls (also for tests).
    void btnSelectIssuesClick();
    void rbSinglePortfolioClick();
    void rbMultiplePortfoliosClick();
    void btnSelectMultiplePfsClick();
    void btnChangeCurrentPfClick();
    void bbtnOkClick();

    // The last report computed, while the dialog lives.
    const std::optional<report::GainLossReport>& lastReport() const { return report_; }

    // Test hooks. chooseIssues/choosePortfolios set the marks and answer OK
    // (true) or Cancel; showDisplay is given the display instead of exec().
    std::function<bool()> chooseIssues;
    std::function<bool()> choosePortfolios;
    std::function<void(TfrmRptValBetwDatesDisplay&)> showDisplay;
    // Today for the time periods.
    std::function<Day()> today;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void refreshIssues();
    void refreshPortfolios();
    void showPage(bool multiple);
    void leaveField(bool begin);
    void focusField(report::SetupField field);

    std::optional<report::GainLossReport> report_;
    bool settingDates_ = false;
    bool steppedDates_ = false;  // "+" or "-" typed: leaving a field adjusts nothing
    bool running_ = false;
    bool cancelRequested_ = false;
};

}  // namespace orv
