#pragma once
// TfrmExportData ("Export Data") and TfrmImportData ("Import Data"): closing
// prices or distributions to and from comma-separated text files
// (core/exchange/PriceFiles.h does the work). The import ends with the error
// log listing every skipped line and one message with the counts.

#include "core/exchange/PriceFiles.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

namespace orv {

// The controls both dialogs share: what, layout list, identifier and date format.
struct ExchangeChoices {
    QRadioButton* rbPrices = nullptr;
    QRadioButton* rbDistributions = nullptr;
    QListWidget* lbFileFormat = nullptr;
    QButtonGroup* idGroup = nullptr;
    QButtonGroup* dateGroup = nullptr;
    QGroupBox* whatBox = nullptr;
    QGroupBox* formatBox = nullptr;
    QGroupBox* idBox = nullptr;
    QGroupBox* dateBox = nullptr;
    QLineEdit* edFileName = nullptr;
    QToolButton* btnBrowse = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;

    void build(QDialog* owner, bool exporting);
    void refillFormats(bool exporting);
    int layout() const;
    exchange::IdField idField() const;
    exchange::FileDateFormat dateFormat() const;
};

class TfrmExportData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportData(QWidget* parent = nullptr);

    ExchangeChoices c;
    QRadioButton* rbAllDates = nullptr;
    QRadioButton* rbFromDate = nullptr;
    QDateEdit* edFromDate = nullptr;
    QPushButton* btnSelectFunds = nullptr;
    QListWidget* lbSelectedFunds = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* stbSecurity = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void btnSelectFundsClick();
    void btnBrowseClick();
    void bbtnOKClick();
    // Lines written by the last export (-1 before one ran).
    int written() const { return written_; }
    // The list of chosen securities from the Selected marks (after Select
    // Funds); false after the refusal of an empty choice.
    bool fillSelectedList();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    bool browsed_ = false;
    bool prnFilter_ = false;
    int written_ = -1;
};

class TfrmImportData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportData(QWidget* parent = nullptr);

    ExchangeChoices c;

    void btnBrowseClick();
    void bbtnOKClick();
    // The summary of the last import (empty before one ran).
    const exchange::ImportSummary& summary() const { return summary_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void refused(const Message& m);
    void automaticEntries();
    bool browsed_ = false;
    exchange::ImportSummary summary_;
};

// Shows the skipped lines of an import in the error log (when there are any),
// then the closing message with the counts.
void showImportOutcome(QWidget* parent, const std::vector<exchange::SkippedLine>& skipped, const QString& counts);

}  // namespace orv
