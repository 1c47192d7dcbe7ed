#pragma once
// "Manual Interaction": a plain terminal to the Dial Data service (with the
// automatic logon when wanted) or to another service through a modem, with a
// capture of the screen to a text file. The terminal's rules and texts are in
// core/download/ManualTerminal; this window shows them and passes on the clicks
// and the keys typed.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

namespace download {
class ManualLine;
class TtyScreen;
}  // namespace download

// The terminal screen: black, monospace, the grid of the screen model; the keys
// typed go to `onKeys` as the bytes a terminal sends.
class TerminalView : public QWidget {
public:
    explicit TerminalView(QWidget* parent = nullptr);
    void setScreen(const download::TtyScreen* screen) { screen_ = screen; }
    void setOnKeys(std::function<void(const QByteArray&)> f) { onKeys_ = std::move(f); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab is a key of the terminal

private:
    const download::TtyScreen* screen_ = nullptr;
    std::function<void(const QByteArray&)> onKeys_;
};

class TfrmModemManualLogOn : public QDialog {
    Q_OBJECT
public:
    explicit TfrmModemManualLogOn(QWidget* parent = nullptr);
    ~TfrmModemManualLogOn() override;

    download::ManualLine& line() { return *line_; }

    QComboBox* cbxService = nullptr;
    QLabel* pnlDevice = nullptr;
    QPushButton* btnSelectDevice = nullptr;
    QLineEdit* edtPhoneNumber = nullptr;
    QCheckBox* cbAutoLogOn = nullptr;
    QPushButton* bbtnDial = nullptr;
    QPushButton* bbtnHangUp = nullptr;
    QPushButton* btnCaptureOn = nullptr;
    QPushButton* btnCaptureOff = nullptr;
    TerminalView* AdTerminal = nullptr;
    QLabel* panel0 = nullptr;
    QLabel* panel1 = nullptr;

    void btnSelectDeviceClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void refresh();
    std::unique_ptr<download::ManualLine> line_;
    bool waitCursor_ = false;
    bool closed_ = false;
};

}  // namespace orv
