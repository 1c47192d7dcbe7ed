#pragma once
// The manual terminal on a real line: the terminal's state (ManualTerminal.h),
// the line of the chosen service (TerminalLink.h) and a timer of one tick, wired
// together. A window calls one operation per user action and shows the state;
// questions go to the `ask` callback.

#include "core/download/ManualTerminal.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace orv::download {

class TerminalLink;

class ManualLine : public QObject {
    Q_OBJECT
public:
    ManualLine(const QString& tempPath, ServiceSettings service, QObject* parent = nullptr);
    ~ManualLine() override;

    ManualTerminal& terminal() { return term_; }
    const ManualTerminal& terminal() const { return term_; }

    // Answers the logon's "Continue to wait?" (true waits); without one it does not wait.
    void setAsk(std::function<bool(const Message&)> ask) { ask_ = std::move(ask); }
    // The length of one tick; shorter in tests.
    void setTickMs(int ms);

    void dial();
    void type(const QByteArray& bytes);
    void startCapture();
    void stopCapture();
    // "Hang Up"/"Exit": ends the call; closeRequested() follows.
    void hangUp();
    // The window closes: the call ends unless it was hung up, capture off.
    void close();

signals:
    // The terminal's state or screen changed.
    void changed();
    void messageShown(const orv::Message& m);
    void beep();
    void focusTerminal();
    void closeRequested();

private:
    void pump();
    void dropLink();

    ManualTerminal term_;
    std::unique_ptr<TerminalLink> link_;
    QTimer timer_;
    int tickMs_;
    std::function<bool(const Message&)> ask_;
    bool asking_ = false;
    bool closeSignalled_ = false;
};

}  // namespace orv::download
