#pragma once
// "Automatic Data Download" (choose the data type, dates and issues, then Get
// Data) and its session window "Automatic Data Download - Dial Data" (the
// terminal showing the dialogue, two status panels and "Cancel Call"). The rules
// and texts are in core/download; these windows gather input and show results.
#include "core/download/Download.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace orv {

namespace download {
class PortSession;
}
class TfrmDispEnteredDsbs;
class TfrmDispEnteredPrices;

class TfrmAutoDownloadDD : public QDialog {
    Q_OBJECT
public:
    TfrmAutoDownloadDD(const download::SessionRequest& request, const QString& host, quint16 port,
                       QWidget* parent = nullptr);
    ~TfrmAutoDownloadDD() override;

    // After the window closed: how the session ended and what it captured.
    download::SessionRun run() const { return run_; }

    QPlainTextEdit* terminal = nullptr;
    QLabel* panel0 = nullptr;
    QLabel* panel1 = nullptr;
    QPushButton* btnCancelCall = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void showStatus();
    std::unique_ptr<download::PortSession> port_;
    QString host_;
    quint16 portNo_ = 0;
    bool started_ = false;
    download::SessionRun run_;
};

class TfrmAutoDownload : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAutoDownload(QWidget* parent = nullptr);

    QButtonGroup* rgDataType = nullptr;
    QDateEdit* edtBeginDate = nullptr;
    QDateEdit* edtEndDate = nullptr;
    QLabel* lblBeginDay = nullptr;
    QLabel* lblEndDay = nullptr;
    QPushButton* btnSelectFunds = nullptr;
    QListWidget* lbSelectedFunds = nullptr;
    QPushButton* bbtnGetData = nullptr;
    QPushButton* bbtnCancel = nullptr;
    // The write-progress windows, made at their first use; they keep the last
    // record written on their panels after they close.
    TfrmDispEnteredPrices* frmDispEnteredPrices = nullptr;
    TfrmDispEnteredDsbs* frmDispEnteredDsbs = nullptr;

    void dataTypeChanged(int type);
    void beginDateExit();
    void endDateExit();
    void btnSelectFundsClick();
    void bbtnGetDataClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    download::DownloadJob job(download::DataType type) const;
    // Runs the session window and writes its answer; false when nothing was written.
    bool runAndWrite(download::DownloadJob j, download::DownloadReport& rep);
    // Writes the captured answer under "Write Prices To Database" or "Write
    // Distributions To Database".
    Result<download::DownloadReport> writeCapture(ORVDataModule& dm, const download::DownloadJob& j);
    void showDays();
    download::Selection selection_;
};

}  // namespace orv
