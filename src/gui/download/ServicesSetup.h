#pragma once
// "Services Setup": the Dial Data account (user ID, password) and where the
// service is reached (host, port). OK stores them: the account into ORV.cfg
// (written at once, readable by its owner only), host and port beside it.
#include <QDialog>

class QLineEdit;
class QSpinBox;
class QPushButton;

namespace orv {

class TfrmModemServicesSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModemServicesSetup(QWidget* parent = nullptr);

    QLineEdit* edtUserID = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtHost = nullptr;
    QSpinBox* edtPort = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;

    // Stores the fields; false (with the message shown) when they could not be written.
    bool bbtnOKClick();

protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;
};

}  // namespace orv
