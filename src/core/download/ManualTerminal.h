#pragma once
// The manual terminal: a plain terminal to the Dial Data service over TCP (with
// the automatic logon of the download session when wanted) or to any other
// service through a dial-up modem, and a capture of the screen to a text file.
// This class holds everything the window shows and decides (which controls are
// enabled, the panel and button texts, what goes to the line); the window only
// carries out the link operations and shows the state. It writes no table.

#include "core/download/ServiceSettings.h"
#include "core/download/Session.h"
#include "core/download/TtyScreen.h"

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace orv::download {

enum class TerminalService { DialData = 0, Other = 1 };

QStringList terminalServiceNames();       // "Dial Data", "Other"
QString dialDataDeviceText();             // "Internet Dial-up Connection"
QString dialDataPhoneText();              // "Internet"
QString exitCaption();                    // "Exit"
QString hangUpCaption();                  // "Hang Up"
QString dialingText();                    // "Dialing..."
QString captureOnText(const QString& file);  // "Capture screen to " + file
QString captureOffText();                 // "Capture screen to file: off."
QString captureStartFailedText();         // "Failed to start capture."
QString captureCloseFailedText();         // "Failed to close capture file."
Message connectionFailedMessage();        // "Failed to make a connection!"
QString manualCaptureFileName();          // "CommCaptureManual.txt"
QString manualHistoryFileName();          // "CommLogonManualHx.txt"

class ManualTerminal {
public:
    enum class Phase { Idle, Opening, Connected };

    // tempPath holds the capture and the call history; the settings give the
    // Dial Data host, port and account.
    ManualTerminal(const QString& tempPath, ServiceSettings service);
    ~ManualTerminal();

    // ---- Setup (only while nothing is dialled) ----
    void chooseService(int index);
    void chooseDevice(const QString& name);
    void setPhoneNumber(const QString& number);
    void setAutoLogon(bool on);

    // ---- The call ----
    // "Dial": true when the window is to open the link of service(); false when
    // it is refused (takeMessage() says why).
    bool dial();
    // The link could not be opened or the call failed (reported once per dial,
    // never after a connect).
    void failed(const QString& why = {});
    void connected();
    // The far end ended the call.
    void disconnected();
    void received(const QByteArray& bytes);
    // Keys typed into the terminal: sent while connected.
    void typed(const QByteArray& bytes);
    // One tick of about 55 ms.
    void tick();
    // The answer to continueWaitQuestion(): true waits 630 ticks more, false closes.
    void answerContinue(bool wait);
    // "Hang Up"/"Exit": the link is to be closed (when open) and the window closes.
    void hangUp();
    // The window closes: capture off. True when the link is still to be closed.
    bool closing();

    // ---- Capture ----
    bool startCapture();
    bool stopCapture();
    bool capturing() const { return capture_ != nullptr; }
    QString captureFilePath() const;
    QString historyFilePath() const;

    // ---- What the window shows and does ----
    TerminalService service() const { return service_; }
    Phase phase() const { return phase_; }
    QString devicePanel() const { return device_; }
    QString phoneNumber() const { return phone_; }
    QString host() const { return settings_.host; }
    quint16 port() const { return quint16(settings_.port); }
    bool autoLogonChecked() const { return autoLogon_; }
    bool autoLogonEnabled() const { return setupEnabled() && service_ == TerminalService::DialData; }
    bool deviceButtonEnabled() const { return setupEnabled() && service_ == TerminalService::Other; }
    bool setupEnabled() const { return phase_ == Phase::Idle; }
    bool dialEnabled() const { return phase_ == Phase::Idle; }
    QString hangUpButtonCaption() const { return dialled_ ? hangUpCaption() : exitCaption(); }
    bool captureOnEnabled() const { return !capturing(); }
    bool captureOffEnabled() const { return capturing(); }
    bool busy() const { return busy_; }  // the hourglass while the connection opens
    QString status0() const { return status0_; }
    QString status1() const { return status1_; }
    bool hungUp() const { return hungUp_; }
    bool wantsClose() const { return wantsClose_; }
    // The logon's time-out question is to be asked (answerContinue).
    bool asking() const;
    // The logon step of the running automatic logon (0 to 3), -1 when none runs.
    int logonStep() const;
    const TtyScreen& screen() const { return screen_; }

    QByteArray takeOutput();
    std::optional<Message> takeMessage();
    bool takeFocusRequest();
    int takeBeeps();

private:
    void pumpLogon();
    void history(const QString& event);

    ServiceSettings settings_;
    QString tempPath_;
    TerminalService service_ = TerminalService::DialData;
    QString device_, phone_;
    bool autoLogon_ = true;
    Phase phase_ = Phase::Idle;
    bool dialled_ = false;
    bool failReported_ = false;
    bool busy_ = false;
    bool hungUp_ = false;
    bool wantsClose_ = false;
    bool focus_ = false;
    QString status0_, status1_;
    std::optional<Session> logon_;
    TtyScreen screen_;
    std::unique_ptr<QFile> capture_;
    bool captureWriteFailed_ = false;
    QByteArray out_;
    std::optional<Message> message_;
};

}  // namespace orv::download
