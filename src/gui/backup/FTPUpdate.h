#pragma once
// TfrmFTPUpdate ("Update ORV"): shows the running version and tells the user
// where to download the latest installer by hand.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace orv {

class TfrmFTPUpdate : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFTPUpdate(QWidget* parent = nullptr);

    void btnDownloadNowClick();
    void btnExitClick();

    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblDownloadVersion() const { return lblDownloadVersion_; }
    QLabel* lblBytesLabel() const { return lblBytesLabel_; }
    QLabel* lblBytesTransferred() const { return lblBytesTransferred_; }
    QLabel* lblFileSize() const { return lblFileSize_; }
    QPushButton* btnDownloadNow() const { return btnDownloadNow_; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lblVersion_;
    QLabel* lblDownloadVersion_;
    QLabel* lblBytesLabel_;
    QLabel* lblBytesTransferred_;
    QLabel* lblFileSize_;
    QProgressBar* progress_;
    QStatusBar* stb_;
    QPushButton* btnDownloadNow_;
    bool shown_ = false;
};

}  // namespace orv
