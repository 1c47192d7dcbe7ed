#pragma once
// TfrmExportTransactions ("Export Transactions") and TfrmImportTransactions
// ("Import Transactions"): portfolios and their transactions to and from the
// pair of files ORVPf.TXT and ORVTrans.TXT (core/exchange/TransactionFiles.h).

#include "core/exchange/TransactionFiles.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace orv {

class TfrmExportTransactions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportTransactions(QWidget* parent = nullptr);

    QPushButton* btnSelectPortfolios = nullptr;
    QListWidget* lbPortfolios = nullptr;
    QPushButton* btnSelectFunds = nullptr;
    QListWidget* lbSelectedFunds = nullptr;
    QLineEdit* edDirectory = nullptr;
    QToolButton* btnBrowse = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* stbPair = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void btnSelectPortfoliosClick();
    void btnSelectFundsClick();
    void btnBrowseClick();
    void bbtnOKClick();
    // Transactions written by the last export (-1 before one ran).
    int written() const { return written_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void fillPortfolios();
    void fillFunds();
    bool browsed_ = false;
    int written_ = -1;
};

class TfrmImportTransactions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportTransactions(QWidget* parent = nullptr);

    QLineEdit* edDirectory = nullptr;
    QToolButton* btnBrowse = nullptr;
    QListWidget* lbPortfolios = nullptr;
    QCheckBox* cbImportPfInfo = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* stbText = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    void btnBrowseClick();
    // Fills the portfolio list from the folder's ORVPf.TXT; false after a refusal.
    bool checkFolder();
    void bbtnOKClick();
    const exchange::TxImportSummary& summary() const { return summary_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void refused(const Message& m);
    bool checked_ = false;
    exchange::TxImportSummary summary_;
};

}  // namespace orv
