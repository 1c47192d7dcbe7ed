/*
 * Runs the dialer's state machine. dial queues the ATDT command and starts the dial countdown.
 * received splits modem bytes into result lines and passes the terminal's bytes through once
 * connected. tick counts down the dial time and paces the hang-up. hangUp picks the way out
 * according to the current state. Commands pile up in out_ until takeOutput swaps them out, so the
 * caller drains it after each call.
 */
#include "core/download/HayesDialer.h"

namespace orv::download {

namespace {

bool isFailureLine(const QByteArray& line)
{
    // The lines are matched exactly after trimming and upper-casing, so "BUSY" ends the call but
    // "BUSY 2" does not.
    static const char* const kFailures[] = {"NO CARRIER", "BUSY", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER", "ERROR"};
    for (const char* f : kFailures)
        if (line == f)
            return true;
    return false;
}

}  // namespace

void HayesDialer::dial(const QString& number)
{
    line_.clear();
    failure_.clear();
    hangStep_ = 0;
    skipLf_ = false;
    // The command is appended, so any bytes still queued are sent first.
    out_ += "ATDT" + number.trimmed().toLatin1() + "\r";
    state_ = State::Dialing;
    ticksLeft_ = kDialTicks;
}

void HayesDialer::resultLine(const QByteArray& raw)
{
    // The empty lines between a CR and its LF are ignored.
    const QByteArray line = raw.trimmed().toUpper();
    if (line.isEmpty())
        return;
    if (state_ == State::Dialing) {
        // Any line starting with CONNECT, e.g. "CONNECT 9600", counts. Other lines while dialling,
        // such as the command's echo, are ignored.
        if (line.startsWith("CONNECT")) {
            state_ = State::Connected;
            ticksLeft_ = 0;
        } else if (isFailureLine(line)) {
            state_ = State::Failed;
            failure_ = QString::fromLatin1(line);
            ticksLeft_ = 0;
        }
    } else if (state_ == State::Connected && line == "NO CARRIER") {
        state_ = State::Dropped;
    }
}

QByteArray HayesDialer::received(const QByteArray& bytes)
{
    QByteArray terminal;
    for (const char c : bytes) {
        if (skipLf_) {
            // The line feed ending the CONNECT line is the modem's, not the service's.
            skipLf_ = false;
            if (c == '\n')
                continue;
        }
        // While connected, every byte goes to the terminal, line ends included, but the line is
        // still collected so that "NO CARRIER" is noticed.
        if (state_ == State::Connected)
            terminal.append(c);
        else if (state_ != State::Dialing)
            continue;  // nothing is shown before the call is up or after it ended
        if (c == '\r' || c == '\n') {
            const State before = state_;
            resultLine(line_);
            line_.clear();
            // Bytes after the "NO CARRIER" line in the same chunk are neither shown nor parsed.
            if (before == State::Connected && state_ == State::Dropped)
                break;
            // The flag is set only on the CR that ends the CONNECT line. It persists, so that
            // line's LF is dropped even if it arrives in the next chunk.
            skipLf_ = before == State::Dialing && state_ == State::Connected && c == '\r';
            continue;
        }
        line_.append(c);
        // Only the last 256 bytes are kept.
        if (line_.size() > 256)
            line_.remove(0, line_.size() - 256);  // a result line is short; noise is not kept
    }
    return terminal;
}

void HayesDialer::tick()
{
    if (state_ == State::Dialing) {
        // 1092 ticks of about 55 ms is about 60 s. An empty failure_ marks a time-out rather than
        // a result line.
        if (--ticksLeft_ <= 0) {
            state_ = State::Failed;
            failure_.clear();
        }
        return;
    }
    if (state_ != State::HangingUp || --ticksLeft_ > 0)
        return;
    // After 19 silent ticks, step 0 sends "+++" and waits another 19; the next step sends "ATH\r"
    // and ends in HungUp, which dtrDropped reports.
    switch (hangStep_++) {
    case 0:
        out_ += "+++";
        ticksLeft_ = kGuardTicks;
        break;
    default:
        out_ += "ATH\r";
        state_ = State::HungUp;
        break;
    }
}

void HayesDialer::hangUp()
{
    switch (state_) {
    case State::Connected:
        state_ = State::HangingUp;
        hangStep_ = 0;
        ticksLeft_ = kGuardTicks;
        break;
    case State::Dialing:
        out_ += "\r";
        state_ = State::HungUp;
        break;
    case State::HangingUp:
    case State::HungUp:
        break;
    default:
        // Idle, Failed or Dropped have no call to end; moving straight to HungUp makes dtrDropped
        // true.
        state_ = State::HungUp;
        break;
    }
}

QByteArray HayesDialer::takeOutput()
{
    QByteArray o;
    o.swap(out_);
    return o;
}

}  // namespace orv::download
