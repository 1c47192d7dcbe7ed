#pragma once
// The dialogue with the Dial Data service as a pure state machine: the caller
// feeds it events (connected, received bytes, one timer tick of about 55 ms,
// disconnected, the user's answers) and carries out what it asks for (bytes to
// send, a question to show, the connection to close). No socket and no clock
// are touched here, so every path of the dialogue is tested byte for byte.
//
// The dialogue: after the connection a short pause, then the logon (gateway user
// name, gateway password, the user's account line), then the request lines of
// the chosen data type, "BYE", and the transfer, which asks for the data with
// "C\r" and captures everything from "C\r" to "&&&". Each awaited prompt is
// compared without regard to case and has a timer; when the timer runs out first
// the user is asked whether to wait longer.
//
// Only a captured packet is a result: "END" (no data), a dropped line, a time-out
// or a cancel end the session with nothing to process.

#include "core/base/Dates.h"
#include "core/base/Message.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orv::download {

// What is asked of the service.
enum class DataType { CurrentDaily = 0, HistoricalDaily = 1, HistoricalWeekly = 2, Distributions = 3 };

// Timer lengths, in ticks of 1/18.2 second.
constexpr int kTickMs = 55;
constexpr int kPauseTicks = 54;        // after connecting and before closing
constexpr int kFirstPromptTicks = 91;  // "Username:"
constexpr int kLogonTicks = 540;       // the other logon prompts
constexpr int kRequestTicks = 180;     // each request prompt
constexpr int kMoreWaitTicks = 630;    // after the user chose to wait longer
constexpr int kPacketTicks = 10800;    // the whole transfer

// The fixed gateway account that precedes every user's own.
QString gatewayUserName();  // "QLM.PTV.382"
QString gatewayPassword();  // "TULPAX"

// The last business day: the day itself on Monday to Friday, else the Friday before.
Day LastBusinessDay(Day day);
// A day as the service reads it: "mm/dd/yy".
QString serviceDate(Day day);
// The symbol between the parentheses of a history request: the ticker padded
// with blanks (or cut) to nine characters; for weekly data the ninth is "W".
QString historySymbol(const QString& ticker, bool weekly);
// "h:nn:ss" of a number of ticks.
QString connectTimeText(qint64 ticks);

// Texts of the session window.
QString connectedText();       // "Connected!"
QString disconnectedText();    // "Disconnected!"
QString requestingDataText();  // "Requesting data..."
QString requestingText(const QString& name);  // "Requesting <name>..."
QString allowingText();        // "Allowing up to 10 minutes to download data..."
Message continueWaitQuestion();  // "Response not received within expected time frame.  Continue to wait?"
Message packetTimeoutMessage();  // "Response not received within expected time frame."

struct SessionRequest {
    DataType type = DataType::CurrentDaily;
    QStringList tickers;  // in request order
    QStringList names;    // the entries' short names, parallel to tickers
    Day begin = kNoDay, end = kNoDay;
    Day lastBusinessDay = kNoDay;
    QString userId, password;
    // The manual terminal: after the account line the session is the user's;
    // no request is sent and nothing is captured.
    bool logonOnly = false;
};

enum class Outcome {
    Running,
    Captured,   // the packet arrived; packet() holds it
    NoData,     // the service answered "END"
    Cancelled,  // the user cancelled or declined to wait
    TimedOut,   // the transfer did not end in time
    Dropped,    // the service closed the line before the packet was complete
    LoggedOn,   // logon-only session: the account line was sent
};

class Session {
public:
    explicit Session(SessionRequest request);

    // ---- Events ----
    void connected();
    void received(const QByteArray& bytes);
    void tick();
    void disconnected();
    // The answer to continueWaitQuestion(): true waits longer, false cancels.
    void answerContinue(bool wait);
    // "Cancel Call".
    void cancel();

    // ---- What the caller does ----
    // Bytes to send, in order; taking them empties the queue.
    QByteArray takeOutput();
    // A question the user has to answer (answerContinue), at most one at a time.
    bool asking() const { return asking_; }
    // The connection should be closed now (after the closing pause).
    bool wantsClose() const { return wantsClose_; }
    // A message to show once (the transfer's time-out); taking it clears it.
    std::optional<Message> takeMessage();
    // The number of beeps asked for since the last call.
    int takeBeeps();

    Outcome outcome() const { return outcome_; }
    bool cancelled() const { return outcome_ != Outcome::Captured && outcome_ != Outcome::Running; }
    // From "C\r" to "&&&", both included; empty unless the packet was completed.
    QByteArray packet() const { return outcome_ == Outcome::Captured ? packet_ : QByteArray(); }
    QString status0() const { return status0_; }
    QString status1() const { return status1_; }
    int logonStep() const { return logonStep_; }
    int tickerIndex() const { return tickerIndex_; }
    bool transferStarted() const { return transferStarted_; }

private:
    struct Step {
        QByteArray trigger;  // empty: nothing more is awaited
        int ticks = 0;
        QByteArray send;
        QString status1;     // shown when the step runs (empty: unchanged)
        bool startWatching = false;
        int logonStep = -1;  // the logon step it belongs to, -1 for requests
        int ticker = -1;     // the ticker it requests, -1 for none
    };
    void buildScript();
    void runStep(size_t index);
    void startTransfer();
    void feedByte(char c);
    void checkLine(const QByteArray& line);
    void finish(Outcome o);
    void closeAfterPause();
    void endLine();

    SessionRequest req_;
    std::vector<Step> script_;
    size_t next_ = 0;  // the step that the armed trigger's firing runs

    // The armed trigger: its text (upper case) and the received bytes since it was
    // armed that may still begin a match.
    QByteArray trigger_;
    QByteArray triggerTail_;
    int timerLeft_ = 0;  // 0: the timer is stopped
    bool asking_ = false;

    bool watching_ = false;
    bool watchRetry_ = false;  // "ERR" still leads to one retry
    QByteArray line_;

    bool packetEnabled_ = false;
    bool packetCollecting_ = false;
    QByteArray packetProbe_;  // the last bytes, to find "C\r" before collecting
    QByteArray packet_;
    int packetLeft_ = 0;

    bool transferStarted_ = false;
    bool connected_ = false;
    bool lineDown_ = false;
    int pauseLeft_ = 0;   // the pause before the logon or before closing
    bool pauseThenLogon_ = false;
    bool wantsClose_ = false;
    qint64 connectTicks_ = 0;
    int logonStep_ = 0;
    int tickerIndex_ = -1;
    Outcome outcome_ = Outcome::Running;
    QByteArray out_;
    std::optional<Message> message_;
    int beeps_ = 0;
    QString status0_, status1_;
};

}  // namespace orv::download
