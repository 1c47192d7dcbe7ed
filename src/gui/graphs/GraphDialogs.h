#pragma once
// The graph window's small windows: View Transactions, the moving-average
// lengths, Date Format and Years Displayed, the user-defined date intervals and
// Graph Options. Each reads and stores through core/graphs and the
// configuration record.

#include "core/config/ConfigRecord.h"
#include "core/graphs/GraphModel.h"
#include "core/graphs/GraphSettings.h"
#include "core/graphs/GraphValues.h"

#include <QDialog>

#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;

namespace orv {

// "View Transactions": the lines of the investment status, the issue and the
// portfolio in the status bar, the last line selected.
class TfrmGrViewTx : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGrViewTx(QWidget* parent = nullptr);
    // Fills the list and shows the window modally.
    void showFor(const QString& issueShortName, const graphs::InvestmentStatus& inv);
    void fill(const QString& issueShortName, const graphs::InvestmentStatus& inv);
    QListWidget* list = nullptr;
    QStatusBar* stb = nullptr;
    std::array<QLabel*, 2> panel{};
};

// The issue's four moving-average lengths (daily and weekly, 1 to 999).
class TfrmGrEditMovAveLengths : public QDialog {
    Q_OBJECT
public:
    TfrmGrEditMovAveLengths(const graphs::IssueData& issue, QWidget* parent = nullptr);
    std::array<QSpinBox*, 4> ed{};  // daily 1, daily 2, weekly 1, weekly 2
    QCheckBox* cbSaveAllDaily = nullptr;   // "Save values for all funds in database"
    QCheckBox* cbSaveAllWeekly = nullptr;

protected:
    void accept() override;

private:
    int mlID_;
};

// "Date Format and Years Displayed".
class TfrmGraphDateYears : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraphDateYears(QWidget* parent = nullptr);
    // Stores the choices (after OK).
    void apply();
    graphs::DateYearsChoice choice() const;
    QButtonGroup* rgFormat = nullptr;
    QButtonGroup* rgDaily = nullptr;
    QButtonGroup* rgWeekly = nullptr;
    QSpinBox* edYear = nullptr;
    QLabel* pnlExample = nullptr;
};

// "For Multiple Periods Performance Report": stores the date lines as user
// interval 1 or 2 of the chart mode.
class TfrmGrEditUserDates : public QDialog {
    Q_OBJECT
public:
    TfrmGrEditUserDates(int which, bool daily, const graphs::DateLines& lines, QWidget* parent = nullptr);
    QLabel* lblHeading = nullptr;
    QLabel* lblCurrent = nullptr;
    QLabel* lblNew = nullptr;
    void accept() override;

private:
    int which_;
    bool daily_;
    graphs::DateLines lines_;
};

// "Graph Options": colours, title, cross hairs and grid, gradient.
class TfrmGraphOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGraphOptions(QWidget* parent = nullptr);
    // The options as the dialog holds them.
    GraphOptionsRecord edited() const;
    void load(const GraphOptionsRecord& o);
    void applyClick();
    void restoreDefaultsClick();
    QTabWidget* pages = nullptr;
    QPlainTextEdit* memoTitle = nullptr;
    QCheckBox *cbTitleVisible = nullptr, *cbGridVisible = nullptr, *cbCrossVisible = nullptr,
              *cbGradientVisible = nullptr;
    QComboBox *cbxAlignment = nullptr, *cbxGridStyle = nullptr, *cbxCrossStyle = nullptr;
    QButtonGroup* rgDirection = nullptr;
    // Test hook: the colour picker (an invalid colour = cancelled).
    std::function<QColor(const QColor& start)> pickColor;

signals:
    void applied();

protected:
    void accept() override;

private:
    void setSwatch(int i, WinColor c);
    std::vector<WinColor> colors_;
    std::vector<QLabel*> swatches_;
    QFont titleFont_;
    WinColor titleColor_ = 0;
};

}  // namespace orv
