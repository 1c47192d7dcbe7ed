/*
 * Keeps the state of a manual terminal window: which service and device are chosen, where the call
 * stands (Idle, Opening, Connected), and what the window should show, send or do next. The window
 * reports link events through dial, failed, connected, disconnected and received. It then drains
 * takeOutput, takeMessage, takeFocusRequest and takeBeeps to act on them. For Dial Data with auto
 * logon, a logon-only Session runs beside the screen, and its output joins the same outgoing
 * buffer until it has logged on. Screen lines can be captured to a file in the temp folder, and
 * Other-service events are appended to a call history file there.
 */
#include "core/download/ManualTerminal.h"

#include <QDateTime>
#include <QDir>

namespace orv::download {

QStringList terminalServiceNames() { return {QStringLiteral("Dial Data"), QStringLiteral("Other")}; }
QString dialDataDeviceText() { return QStringLiteral("Internet Dial-up Connection"); }
QString dialDataPhoneText() { return QStringLiteral("Internet"); }
QString exitCaption() { return QStringLiteral("Exit"); }
QString hangUpCaption() { return QStringLiteral("Hang Up"); }
QString dialingText() { return QStringLiteral("Dialing..."); }
QString captureOnText(const QString& file) { return QStringLiteral("Capture screen to ") + file; }
QString captureOffText() { return QStringLiteral("Capture screen to file: off."); }
QString captureStartFailedText() { return QStringLiteral("Failed to start capture."); }
QString captureCloseFailedText() { return QStringLiteral("Failed to close capture file."); }
Message connectionFailedMessage() { return {MsgType::Custom, QStringLiteral("Failed to make a connection!"), Btn::OK, false, 0}; }
QString manualCaptureFileName() { return QStringLiteral("CommCaptureManual.txt"); }
QString manualHistoryFileName() { return QStringLiteral("CommLogonManualHx.txt"); }

ManualTerminal::ManualTerminal(const QString& tempPath, ServiceSettings service)
    : settings_(std::move(service)), tempPath_(tempPath)
{
    // This runs while phase_ is still Idle, so the setup guard passes and device, phone and auto
    // logon start at the Dial Data values.
    chooseService(int(TerminalService::DialData));
    // Each completed screen line goes to the capture file when one is open; a failed write is only
    // remembered here and is reported when stopCapture closes the file.
    screen_.setLineSink([this](const QString& line) {
        if (capture_ && capture_->write((line + QLatin1Char('\n')).toLatin1()) < 0)
            captureWriteFailed_ = true;
    });
}

ManualTerminal::~ManualTerminal()
{
    // The sink captures this, so it is cleared before the members go away.
    screen_.setLineSink({});
}

QString ManualTerminal::captureFilePath() const { return QDir(tempPath_).filePath(manualCaptureFileName()); }
QString ManualTerminal::historyFilePath() const { return QDir(tempPath_).filePath(manualHistoryFileName()); }

void ManualTerminal::chooseService(int index)
{
    if (!setupEnabled())
        return;
    // Any index other than Other's falls back to Dial Data; for example, -1 or 5 both select Dial
    // Data.
    service_ = index == int(TerminalService::Other) ? TerminalService::Other : TerminalService::DialData;
    if (service_ == TerminalService::DialData) {
        // Dial Data has no real device or number, so fixed texts fill the panels, and auto logon
        // is switched on again on each choice.
        device_ = dialDataDeviceText();
        phone_ = dialDataPhoneText();
        autoLogon_ = true;
    } else {
        device_.clear();
        phone_.clear();
        autoLogon_ = false;
    }
}

void ManualTerminal::chooseDevice(const QString& name)
{
    // This is honoured only for Other while idle; spaces are trimmed, so an all-blank name leaves
    // the device empty and dial refuses it.
    if (deviceButtonEnabled())
        device_ = name.trimmed();
}

void ManualTerminal::setPhoneNumber(const QString& number)
{
    if (setupEnabled())
        phone_ = number;
}

void ManualTerminal::setAutoLogon(bool on)
{
    if (autoLogonEnabled())
        autoLogon_ = on;
}

bool ManualTerminal::dial()
{
    // A second dial while a call is opening or up is refused without a message.
    if (phase_ != Phase::Idle)
        return false;
    failReported_ = false;
    if (service_ == TerminalService::DialData) {
        // Without a host nothing is opened; the phase stays Idle and the window shows
        // noHostMessage.
        if (settings_.host.isEmpty()) {
            message_ = noHostMessage();
            return false;
        }
        busy_ = true;
        phase_ = Phase::Opening;
        dialled_ = true;
        return true;
    }
    // The line is logged before validation, so a refused modem dial still leaves a Dial line
    // followed by its Failed line in the history.
    history(QStringLiteral("Dial %1 on %2").arg(phone_.trimmed(), device_));
    if (device_.isEmpty() || phone_.trimmed().isEmpty()) {
        // Nothing to dial with or nothing to dial: the call fails at once.
        failed(device_.isEmpty() ? QStringLiteral("no device") : QStringLiteral("no number"));
        return false;
    }
    phase_ = Phase::Opening;
    dialled_ = true;
    status0_ = dialingText();
    return true;
}

void ManualTerminal::failed(const QString& why)
{
    // Once the call is connected, or a failure for this dial has already been reported, this does
    // nothing, so repeated link errors give a single message.
    if (phase_ == Phase::Connected || failReported_)
        return;
    failReported_ = true;
    busy_ = false;
    phase_ = Phase::Idle;
    dialled_ = false;
    status0_.clear();
    if (service_ == TerminalService::Other)
        history(why.isEmpty() ? QStringLiteral("Failed") : QStringLiteral("Failed: ") + why);
    message_ = connectionFailedMessage();
}

void ManualTerminal::connected()
{
    // Only an opening call can connect; a connected() that arrives after a failure or a hang-up is
    // ignored.
    if (phase_ != Phase::Opening)
        return;
    busy_ = false;
    phase_ = Phase::Connected;
    focus_ = true;
    status0_ = connectedText();
    if (service_ == TerminalService::Other)
        history(QStringLiteral("Connected"));
    // The logon session is logon-only, so its script ends with the account line. Its connected()
    // starts the pause before the first step, and pumpLogon forwards whatever it has queued.
    if (service_ == TerminalService::DialData && autoLogon_) {
        SessionRequest r;
        r.userId = settings_.userId;
        r.password = settings_.password;
        r.logonOnly = true;
        logon_.emplace(r);
        logon_->connected();
        pumpLogon();
    }
}

void ManualTerminal::disconnected()
{
    if (phase_ == Phase::Idle)
        return;
    // If the far end drops before the call connects, this counts as a failed dial and shows the
    // usual message.
    if (phase_ == Phase::Opening) {
        failed();
        return;
    }
    logon_.reset();
    failReported_ = true;  // a call that was up has not failed
    phase_ = Phase::Idle;
    dialled_ = false;
    status0_ = disconnectedText();
    if (service_ == TerminalService::Other)
        history(QStringLiteral("Disconnected by the far end"));
}

void ManualTerminal::received(const QByteArray& bytes)
{
    // The screen always shows the bytes; while a logon runs, it watches the same bytes for its
    // prompts.
    screen_.feed(bytes);
    if (logon_) {
        logon_->received(bytes);
        pumpLogon();
    }
}

void ManualTerminal::typed(const QByteArray& bytes)
{
    // Keys typed while idle or opening are dropped, not queued.
    if (phase_ == Phase::Connected)
        out_ += bytes;
}

void ManualTerminal::tick()
{
    if (logon_) {
        logon_->tick();
        pumpLogon();
    }
}

void ManualTerminal::pumpLogon()
{
    // Output is taken before the session is dropped, so the account line queued in the same step
    // that reached LoggedOn still goes out.
    out_ += logon_->takeOutput();
    if (logon_->outcome() == Outcome::LoggedOn) {
        // After the account line no prompt is awaited: the session is the user's.
        logon_.reset();
    }
}

bool ManualTerminal::asking() const { return logon_ && logon_->asking(); }

int ManualTerminal::logonStep() const { return logon_ ? logon_->logonStep() : -1; }

void ManualTerminal::answerContinue(bool wait)
{
    if (!asking())
        return;
    // Waiting resumes the logon's timer and returns focus to the terminal. Declining abandons the
    // logon and asks the window to close.
    if (wait) {
        logon_->answerContinue(true);
        focus_ = true;
        return;
    }
    logon_.reset();
    wantsClose_ = true;
}

void ManualTerminal::hangUp()
{
    // hungUp_ records that an opening or open link was handled here, so closing() does not log a
    // second Hung up.
    if (phase_ != Phase::Idle) {
        if (service_ == TerminalService::Other)
            history(QStringLiteral("Hung up"));
        hungUp_ = true;
    }
    logon_.reset();
    phase_ = Phase::Idle;
    wantsClose_ = true;
}

bool ManualTerminal::closing()
{
    busy_ = false;
    if (capturing())
        stopCapture();
    logon_.reset();
    // This is true only while a call is opening or up and has not been hung up; the window then
    // has to close the link itself.
    const bool linkOpen = phase_ != Phase::Idle && !hungUp_;
    if (linkOpen && service_ == TerminalService::Other)
        history(QStringLiteral("Hung up"));
    phase_ = Phase::Idle;
    return linkOpen;
}

bool ManualTerminal::startCapture()
{
    focus_ = true;
    // An open capture is kept as it is; a new start truncates the file, so each capture replaces
    // the one before.
    if (capturing())
        return true;
    auto f = std::make_unique<QFile>(captureFilePath());
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        status1_ = captureStartFailedText();
        return false;
    }
    capture_ = std::move(f);
    captureWriteFailed_ = false;
    status1_ = captureOnText(captureFilePath());
    return true;
}

bool ManualTerminal::stopCapture()
{
    focus_ = true;
    if (!capturing())
        return true;
    // What the cursor's line shows so far belongs to the capture too.
    const QString partial = screen_.currentLine();
    // The result is false if any line write failed since the start, the partial-line write fails,
    // the flush fails or close leaves an error; the file is released in every case.
    bool ok = !captureWriteFailed_;
    if (!partial.isEmpty() && capture_->write((partial + QLatin1Char('\n')).toLatin1()) < 0)
        ok = false;
    if (!capture_->flush())
        ok = false;
    capture_->close();
    if (capture_->error() != QFileDevice::NoError)
        ok = false;
    capture_.reset();
    status1_ = ok ? captureOffText() : captureCloseFailedText();
    return ok;
}

void ManualTerminal::history(const QString& event)
{
    // The modem's call history: one line per event, kept across sessions.
    QFile f(historyFilePath());
    // If the file cannot be opened, the event is dropped without a report.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Each line is the local time, two spaces and the event; for example, a modem failure with no
    // reason gives the timestamp followed by "  Failed".
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("  ") +
             event + QLatin1Char('\n'))
                .toLatin1());
}

QByteArray ManualTerminal::takeOutput()
{
    QByteArray o;
    // Swapping empties the buffer, so a second call straight after returns nothing.
    o.swap(out_);
    return o;
}

std::optional<Message> ManualTerminal::takeMessage()
{
    std::optional<Message> m;
    m.swap(message_);
    return m;
}

bool ManualTerminal::takeFocusRequest()
{
    // The request is one-shot: reading it clears it.
    const bool f = focus_;
    focus_ = false;
    return f;
}

int ManualTerminal::takeBeeps() { return screen_.takeBeeps(); }

}  // namespace orv::download
