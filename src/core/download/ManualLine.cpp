/*
 * Wires ManualTerminal to a TerminalLink and a tick timer. Every user operation, link signal and
 * tick is forwarded to the terminal, then pump carries out what the terminal asked for. pump is
 * the one place that sends queued output, emits beeps, messages and changed, asks the
 * continue-to-wait question and signals closing, so each entry point ends by calling it. The link
 * exists from a successful dial until a hang-up, a close or the terminal's return to Idle.
 */
#include "core/download/ManualLine.h"

#include "core/download/TerminalLink.h"

namespace orv::download {

ManualLine::ManualLine(const QString& tempPath, ServiceSettings service, QObject* parent)
    : QObject(parent), term_(tempPath, std::move(service)), tickMs_(kTickMs)
{
    timer_.setInterval(tickMs_);
    // Each tick lets the terminal advance its timers, then pump acts on the result.
    connect(&timer_, &QTimer::timeout, this, [this] {
        term_.tick();
        pump();
    });
}

ManualLine::~ManualLine() { dropLink(); }

void ManualLine::setTickMs(int ms)
{
    tickMs_ = ms;
    timer_.setInterval(ms);
    if (link_)
        link_->setTickMs(ms);
}

void ManualLine::dial()
{
    // A refused dial creates no link; pump still delivers whatever the terminal queued.
    if (!term_.dial()) {
        pump();
        return;
    }
    // DialData uses a TCP link to host and port; any other service dials the phone number through
    // a modem link.
    link_ = term_.service() == TerminalService::DialData ? makeTcpLink(term_.host(), term_.port())
                                                         : makeModemLink(term_.devicePanel(), term_.phoneNumber());
    link_->setTickMs(tickMs_);
    TerminalLink* link = link_.get();
    // The handlers are connected before open(), so even a signal emitted during open reaches the
    // terminal.
    connect(link, &TerminalLink::connected, this, [this] {
        term_.connected();
        pump();
    });
    connect(link, &TerminalLink::failed, this, [this](const QString& why) {
        term_.failed(why);
        pump();
    });
    connect(link, &TerminalLink::received, this, [this](const QByteArray& bytes) {
        term_.received(bytes);
        pump();
    });
    connect(link, &TerminalLink::disconnected, this, [this] {
        term_.disconnected();
        pump();
    });
    timer_.start();
    emit changed();
    link->open();
}

void ManualLine::type(const QByteArray& bytes)
{
    term_.typed(bytes);
    pump();
}

void ManualLine::startCapture()
{
    term_.startCapture();
    pump();
}

void ManualLine::stopCapture()
{
    term_.stopCapture();
    pump();
}

void ManualLine::hangUp()
{
    term_.hangUp();
    dropLink();
    pump();
}

void ManualLine::close()
{
    // The link is dropped only when the terminal reports closing(); the timer stops either way.
    if (term_.closing())
        dropLink();
    timer_.stop();
    emit changed();
}

void ManualLine::dropLink()
{
    if (!link_)
        return;
    // Disconnecting first keeps signals raised by close() from reaching the terminal during
    // teardown.
    link_->disconnect(this);
    link_->close();
    link_.reset();
}

void ManualLine::pump()
{
    const QByteArray out = term_.takeOutput();
    if (!out.isEmpty() && link_)
        link_->send(out);
    // An Idle terminal with a live link that was not hung up means the call failed or the far end
    // ended it.
    if (term_.phase() == ManualTerminal::Phase::Idle && link_ && !term_.hungUp()) {
        // The call failed or the far end ended it: the line is of no more use.
        // Deleted later: this may run inside one of its signals.
        link_->disconnect(this);
        link_->close();
        link_.release()->deleteLater();
        timer_.stop();
    }
    for (int b = term_.takeBeeps(); b > 0; --b)
        emit beep();
    if (auto m = term_.takeMessage())
        emit messageShown(*m);
    emit changed();
    if (term_.takeFocusRequest())
        emit focusTerminal();
    // asking_ keeps a pump call from the box's nested loop from asking again. After the answer,
    // pump runs once more to act on it, and the return keeps the rest from running twice.
    if (term_.asking() && !asking_) {
        // The box runs its own event loop: ticks and data keep coming meanwhile.
        asking_ = true;
        const bool wait = ask_ ? ask_(continueWaitQuestion()) : false;
        asking_ = false;
        term_.answerContinue(wait);
        pump();
        return;
    }
    // closeRequested is emitted at most once in the life of a ManualLine.
    if (term_.wantsClose() && !closeSignalled_) {
        closeSignalled_ = true;
        emit closeRequested();
    }
}

}  // namespace orv::download
