#pragma once
// Dialling a Hayes-compatible modem with AT commands, as a pure state machine:
// the caller feeds it the modem's bytes and ticks of about 55 ms and carries out
// what it asks for (bytes to write, lowering DTR). "ATDT<number>\r" dials; the
// result line "CONNECT..." means the call is up, "NO CARRIER", "BUSY",
// "NO DIALTONE", "NO DIAL TONE", "NO ANSWER" or "ERROR" that it failed, and so
// does silence past the dial time. Once connected, the bytes belong to the
// terminal, and a "NO CARRIER" line means the far end hung up.
// Hanging up a connected call: one second of silence, "+++", one second,
// "ATH\r", then DTR is lowered; a call still dialling is abandoned with "\r"
// (any byte stops the modem's dialling) and DTR lowered.

#include <QByteArray>
#include <QString>

namespace orv::download {

class HayesDialer {
public:
    enum class State { Idle, Dialing, Connected, Failed, Dropped, HangingUp, HungUp };

    static constexpr int kDialTicks = 1092;  // about 60 s for the modem to answer
    static constexpr int kGuardTicks = 19;   // about 1 s of silence around "+++"

    void dial(const QString& number);
    // Bytes from the modem. Returns those that belong to the terminal: after the
    // CONNECT line, up to a "NO CARRIER" line.
    QByteArray received(const QByteArray& bytes);
    void tick();
    void hangUp();

    State state() const { return state_; }
    // The result line that ended the dialling (e.g. "BUSY"), empty on a time-out.
    QString failure() const { return failure_; }
    // Bytes to write to the modem; taking them empties the queue.
    QByteArray takeOutput();
    // DTR should be lowered now (the hang-up is complete).
    bool dtrDropped() const { return state_ == State::HungUp; }

private:
    void resultLine(const QByteArray& line);

    State state_ = State::Idle;
    QByteArray line_;
    QByteArray out_;
    QString failure_;
    int ticksLeft_ = 0;
    int hangStep_ = 0;
    bool skipLf_ = false;
};

}  // namespace orv::download
