/*
 * Runs the scripted Dial Data conversation as a state machine driven by the caller. connected,
 * received, tick, disconnected and cancel change its state, and the caller then drains takeOutput,
 * takeMessage and takeBeeps. The script of steps is built up front; each step sends its text and
 * then waits, with a tick time-out, for a trigger word that starts the next step. After the last
 * trigger it asks for the data packet and collects it between start and end markers. Meanwhile it
 * watches received lines for a no-data answer, or for an error that earns one retry.
 */
#include "core/download/Session.h"

#include <QDate>

namespace orv::download {

QString gatewayUserName() { return QStringLiteral("QLM.PTV.382"); }
QString gatewayPassword() { return QStringLiteral("TULPAX"); }

// A weekend day steps back to the Friday before; weekday() numbers Saturday 0 and Sunday 1, so
// weekdays pass through unchanged.
Day LastBusinessDay(Day day)
{
    switch (weekday(day)) {
    case 0:  // Saturday
        return day - 1;
    case 1:  // Sunday
        return day - 2;
    default:
        return day;
    }
}

QString serviceDate(Day day)
{
    const QDate d = dateFromDay(day);
    // Month, day and the year modulo 100 take two digits each.
    return QString::asprintf("%02d/%02d/%02d", d.month(), d.day(), d.year() % 100);
}

QString historySymbol(const QString& ticker, bool weekly)
{
    // The ticker is cut or padded to nine characters, and weekly puts W in the ninth place. ABC
    // becomes ABC, five spaces and W; a nine-character ticker loses its last character.
    QString s = ticker.left(9).leftJustified(9, QLatin1Char(' '));
    if (weekly)
        s[8] = QLatin1Char('W');
    return s;
}

QString connectTimeText(qint64 ticks)
{
    // 18.2 ticks a second.
    const qint64 secs = ticks * 10 / 182;
    return QString::asprintf("%lld:%02lld:%02lld", secs / 3600, (secs / 60) % 60, secs % 60);
}

QString connectedText() { return QStringLiteral("Connected!"); }
QString disconnectedText() { return QStringLiteral("Disconnected!"); }
QString requestingDataText() { return QStringLiteral("Requesting data..."); }
QString requestingText(const QString& name) { return QStringLiteral("Requesting %1...").arg(name); }
QString allowingText() { return QStringLiteral("Allowing up to 10 minutes to download data..."); }

Message continueWaitQuestion()
{
    return {MsgType::Confirmation,
            QStringLiteral("Response not received within expected time frame.  Continue to wait?"),
            Btn::Yes | Btn::No, false, 0};
}

Message packetTimeoutMessage()
{
    return Message::error(QStringLiteral("Response not received within expected time frame."));
}

namespace {

const QByteArray kPacketStart("C\r");
const QByteArray kPacketEnd("&&&");

QByteArray latin(const QString& s) { return s.toLatin1(); }

bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "END" as a word of its own, in a line that is not a data record (records are
// comma-separated, and a symbol such as "VENDX" or "END" must not end a transfer).
bool isNoDataLine(const QByteArray& line)
{
    // A line such as "NO DATA END" ends the transfer, while "VENDX" or any line with a comma does
    // not.
    if (line.contains(','))
        return false;
    for (qsizetype at = line.indexOf("END"); at >= 0; at = line.indexOf("END", at + 1)) {
        const bool before = at == 0 || !isWordChar(line[at - 1]);
        const bool after = at + 3 >= line.size() || !isWordChar(line[at + 3]);
        if (before && after)
            return true;
    }
    return false;
}

QByteArray withoutLineEnd(QByteArray line)
{
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);
    return line;
}

}  // namespace

Session::Session(SessionRequest request) : req_(std::move(request)) { buildScript(); }

void Session::buildScript()
{
    const QByteArray cr("\r");
    // Each step sends its text at once and then waits for its trigger, whose arrival runs the next
    // step; so step 0 sends a carriage return and waits for the user name prompt.
    script_.push_back({"USERNAME:", kFirstPromptTicks, cr, {}, false, 0, -1});
    script_.push_back({"PASSWORD:", kLogonTicks, latin(gatewayUserName()) + cr, {}, false, 1, -1});
    script_.push_back({"USERCODE PLEASE", kLogonTicks, latin(gatewayPassword()) + cr, {}, false, 2, -1});
    const QByteArray account = "QZ" + latin(req_.userId) + " " + latin(req_.password) + " RL" + cr;
    if (req_.logonOnly) {
        // In logon-only mode the account line has no trigger, so runStep marks the session
        // LoggedOn as soon as it is sent.
        script_.push_back({{}, 0, account, {}, false, 3, -1});
        return;
    }
    script_.push_back({"HIST FOR HISTORY", kLogonTicks, account, {}, false, 3, -1});

    // The ticker stands in for the name when fewer names than tickers were given.
    auto name = [&](int i) { return i < req_.names.size() ? req_.names[i] : req_.tickers[i]; };
    const QByteArray bye("BYE\r");
    switch (req_.type) {
    case DataType::CurrentDaily:
        script_.push_back({"DOWNLOAD", kRequestTicks, latin(serviceDate(req_.lastBusinessDay)) + cr,
                           requestingDataText(), false, -1, -1});
        for (int i = 0; i < req_.tickers.size(); ++i)
            script_.push_back({"DOWNLOAD", kRequestTicks, latin(req_.tickers[i]) + cr, requestingText(name(i)), false,
                               -1, i});
        break;
    case DataType::HistoricalDaily:
    case DataType::HistoricalWeekly: {
        script_.push_back({"BYE", kRequestTicks, "HIST\r", requestingDataText(), false, -1, -1});
        const bool weekly = req_.type == DataType::HistoricalWeekly;
        const QByteArray dates = latin(serviceDate(req_.begin) + QLatin1Char(' ') + serviceDate(req_.end));
        for (int i = 0; i < req_.tickers.size(); ++i)
            script_.push_back({"BYE", kRequestTicks, "(" + latin(historySymbol(req_.tickers[i], weekly)) + ")" + dates + cr,
                               requestingText(name(i)), false, -1, i});
        break;
    }
    case DataType::Distributions: {
        script_.push_back({"BYE", kRequestTicks, "$VI\r", requestingDataText(), false, -1, -1});
        script_.push_back({"BYE", kRequestTicks, "$MD\r", {}, false, -1, -1});
        const QByteArray dates = latin(serviceDate(req_.begin) + QLatin1Char(' ') + serviceDate(req_.end));
        for (int i = 0; i < req_.tickers.size(); ++i)
            script_.push_back({"BYE", kRequestTicks, "(" + latin(req_.tickers[i]) + ")" + dates + cr,
                               requestingText(name(i)), false, -1, i});
        break;
    }
    }
    // The last step sends BYE and starts watching lines; its trigger then leads to startTransfer
    // rather than to another step.
    script_.push_back({"CONTINUE", kRequestTicks, bye, {}, true, -1, -1});
}

void Session::connected()
{
    // Only the first connect of a running session counts; the logon itself begins in tick, once
    // the pause ends.
    if (connected_ || outcome_ != Outcome::Running)
        return;
    connected_ = true;
    connectTicks_ = 0;
    status0_ = connectedText();
    pauseLeft_ = kPauseTicks;
    pauseThenLogon_ = true;
}

void Session::runStep(size_t index)
{
    const Step& s = script_[index];
    next_ = index + 1;
    if (s.logonStep >= 0)
        logonStep_ = s.logonStep;
    if (s.ticker >= 0)
        tickerIndex_ = s.ticker;
    if (!s.status1.isEmpty())
        status1_ = s.status1;
    if (s.startWatching) {
        watching_ = true;
        watchRetry_ = true;
        line_.clear();
    }
    trigger_ = s.trigger;
    triggerTail_.clear();
    // A step without a trigger arms no time-out.
    timerLeft_ = s.trigger.isEmpty() ? 0 : s.ticks;
    out_ += s.send;
    if (s.trigger.isEmpty() && req_.logonOnly)
        outcome_ = Outcome::LoggedOn;  // the session is now the user's
}

void Session::startTransfer()
{
    packetEnabled_ = true;
    packetCollecting_ = false;
    packetProbe_.clear();
    packet_.clear();
    packetLeft_ = kPacketTicks;
    transferStarted_ = true;
    status1_ = allowingText();
    line_.clear();
    watchRetry_ = true;
    // The start marker is sent, and collecting begins only once the same marker shows up in the
    // received bytes.
    out_ += kPacketStart;
}

void Session::received(const QByteArray& bytes)
{
    for (char c : bytes) {
        // Processing stops at the byte that ended the session; the rest of the chunk is ignored.
        if (outcome_ != Outcome::Running)
            return;
        feedByte(c);
    }
}

void Session::feedByte(char c)
{
    if (packetEnabled_) {
        if (!packetCollecting_) {
            packetProbe_.append(c);
            // The probe keeps only the last two bytes, which is enough to spot the start marker
            // across chunk boundaries.
            if (packetProbe_.size() > kPacketStart.size())
                packetProbe_.remove(0, 1);
            if (packetProbe_ == kPacketStart) {
                packetCollecting_ = true;
                packet_ = kPacketStart;
            }
        } else {
            packet_.append(c);
            // The packet keeps both markers; its end completes the capture, and the session closes
            // after the pause.
            if (packet_.endsWith(kPacketEnd)) {
                finish(Outcome::Captured);
                status1_ = QStringLiteral("Connect time: ") + connectTimeText(connectTicks_);
                closeAfterPause();
                return;
            }
        }
    }
    if (watching_) {
        line_.append(c);
        if (c == '\n') {
            const QByteArray line = line_;
            line_.clear();
            checkLine(line);
            if (outcome_ != Outcome::Running)
                return;
        }
    }
    if (!trigger_.isEmpty()) {
        // Incoming letters are upper-cased, so triggers match in any case.
        triggerTail_.append(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
        if (triggerTail_.size() > trigger_.size())
            triggerTail_.remove(0, 1);
        if (triggerTail_ == trigger_) {
            trigger_.clear();
            triggerTail_.clear();
            timerLeft_ = 0;
            if (next_ < script_.size())
                runStep(next_);
            else
                startTransfer();
        }
    }
}

void Session::checkLine(const QByteArray& raw)
{
    const QByteArray line = withoutLineEnd(raw);
    // A no-data line ends the session even while a retry is pending.
    if (isNoDataLine(line)) {
        endLine();
        return;
    }
    if (watchRetry_ && line.endsWith("ERR")) {
        // Ask once more; what was collected of the failed answer is dropped so the
        // capture holds only the answer to the retry.
        watchRetry_ = false;
        packetCollecting_ = false;
        packetProbe_.clear();
        packet_.clear();
        out_ += kPacketStart;
    }
}

void Session::endLine()
{
    finish(Outcome::NoData);
    ++beeps_;
    status0_ = disconnectedText();
    status1_ = QStringLiteral("No data available.  Connect time: ") + connectTimeText(connectTicks_);
    closeAfterPause();
}

void Session::finish(Outcome o)
{
    outcome_ = o;
    trigger_.clear();
    triggerTail_.clear();
    timerLeft_ = 0;
    asking_ = false;
    watching_ = false;
    packetEnabled_ = false;
    pauseThenLogon_ = false;
    pauseLeft_ = 0;
}

void Session::closeAfterPause()
{
    // The pause now ends in a close request rather than in the logon.
    pauseThenLogon_ = false;
    pauseLeft_ = kPauseTicks;
}

void Session::tick()
{
    if (connected_ && !lineDown_)
        ++connectTicks_;
    // Timers first: a timer armed by the pause's end starts counting at the next tick.
    if (outcome_ == Outcome::Running) {
        // An expired step timer does not close the session; it raises the continue question, which
        // stays until answerContinue.
        if (timerLeft_ > 0 && !asking_ && --timerLeft_ == 0)
            asking_ = true;
        // The packet time-out is final: no question is asked, and the session times out and asks
        // to close.
        if (packetEnabled_ && packetLeft_ > 0 && --packetLeft_ == 0) {
            finish(Outcome::TimedOut);
            message_ = packetTimeoutMessage();
            wantsClose_ = true;
        }
    }
    if (pauseLeft_ > 0 && --pauseLeft_ == 0) {
        if (pauseThenLogon_) {
            pauseThenLogon_ = false;
            if (outcome_ == Outcome::Running)
                runStep(0);
        } else {
            wantsClose_ = true;
        }
    }
}

void Session::answerContinue(bool wait)
{
    if (!asking_)
        return;
    asking_ = false;
    if (wait) {
        // If the trigger arrived while the question was open, waiting just clears the question.
        if (!trigger_.isEmpty())
            timerLeft_ = kMoreWaitTicks;
        return;
    }
    finish(Outcome::Cancelled);
    wantsClose_ = true;
}

void Session::cancel()
{
    // A session that has already logged on can be cancelled too.
    if (outcome_ == Outcome::Running || outcome_ == Outcome::LoggedOn) {
        finish(Outcome::Cancelled);
        wantsClose_ = true;
    }
}

void Session::disconnected()
{
    // A disconnect is handled once; later ones are ignored.
    if (lineDown_)
        return;
    lineDown_ = true;
    if (outcome_ != Outcome::Running) {
        wantsClose_ = true;
        return;
    }
    // A no-data answer whose last line arrived without its line end still counts as no data, not
    // as a dropped line.
    if (watching_ && isNoDataLine(withoutLineEnd(line_))) {
        endLine();
        wantsClose_ = true;
        return;
    }
    finish(Outcome::Dropped);
    ++beeps_;
    status0_ = disconnectedText();
    status1_ = QStringLiteral("Connect time: ") + connectTimeText(connectTicks_);
    wantsClose_ = true;
}

QByteArray Session::takeOutput()
{
    QByteArray o;
    o.swap(out_);
    return o;
}

std::optional<Message> Session::takeMessage()
{
    std::optional<Message> m;
    m.swap(message_);
    return m;
}

int Session::takeBeeps()
{
    const int b = beeps_;
    beeps_ = 0;
    return b;
}

}  // namespace orv::download
