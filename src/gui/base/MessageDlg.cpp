/*
 * Sends every message through MessageDlgCtr. When a sink is installed with setMessageSink, it
 * receives the message and its answer is returned with no box shown. Otherwise a QMessageBox is
 * built with the type's icon and caption, line breaks for carriage returns, and unbreakable dates.
 * Buttons are added for each set bit, in kButtons order, with each mapped to its modal result.
 * RecordingMessageSink installs itself on construction and puts back the previous sink on
 * destruction, so sinks nest and must be destroyed in reverse order.
 */
#include "gui/base/MessageDlg.h"

#include "core/config/WindowPlacement.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QWidget>

namespace orv {

namespace {
// A single process-wide sink; installing one replaces the last, which setMessageSink hands back.
MessageSink* g_sink = nullptr;

// A date written with blanks ("16 Sep 2026", "Sep 16, 2026") is kept on one line
// of the box: its blanks become non-breaking ones.
QString keepDatesTogether(QString text)
{
    // The class [^\W\d_] matches letters only, so the month is three or more letters with an
    // optional dot, between a one- or two-digit day and a four-digit year.
    static const QRegularExpression dayMonthYear(QStringLiteral("\\b(\\d{1,2}) ([^\\W\\d_]{3,}\\.?) (\\d{4})\\b"));
    static const QRegularExpression monthDayYear(QStringLiteral("\\b([^\\W\\d_]{3,}\\.?) (\\d{1,2}), (\\d{4})\\b"));
    const QString nbsp(QChar(0x00A0));
    // "16 Sep 2026" becomes "16", NBSP, "Sep", NBSP, "2026".
    text.replace(dayMonthYear, QStringLiteral("\\1") + nbsp + QStringLiteral("\\2") + nbsp + QStringLiteral("\\3"));
    // "Sep 16, 2026" keeps its comma after the day, and both blanks become NBSP.
    text.replace(monthDayYear, QStringLiteral("\\1") + nbsp + QStringLiteral("\\2,") + nbsp + QStringLiteral("\\3"));
    return text;
}

int defaultAnswer(int buttons)
{
    // The checks run in the order OK, Yes, Cancel, No. Yes|No|Cancel answers MR::Yes, and a set
    // with none of the four answers MR::None.
    if (buttons & Btn::OK) return MR::OK;
    if (buttons & Btn::Yes) return MR::Yes;
    if (buttons & Btn::Cancel) return MR::Cancel;
    if (buttons & Btn::No) return MR::No;
    return MR::None;
}

QMessageBox::Icon iconFor(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QMessageBox::Warning;
    case MsgType::Error: return QMessageBox::Critical;
    case MsgType::Information: return QMessageBox::Information;
    case MsgType::Confirmation: return QMessageBox::Question;
    // Custom falls out of the switch and gets no icon.
    case MsgType::Custom: break;
    }
    return QMessageBox::NoIcon;
}

// The button bits, their captions and the modal result each gives, in the order shown.
struct ButtonDef {
    int bit;
    QMessageBox::StandardButton standard;
    const char* caption;
    int result;
};
// "All" has no standard button, so it gets its own caption with AcceptRole. NoToAll and YesToAll
// answer the same as No and Yes, and Help answers MR::None.
const ButtonDef kButtons[] = {
    {Btn::Yes, QMessageBox::Yes, nullptr, MR::Yes},
    {Btn::No, QMessageBox::No, nullptr, MR::No},
    {Btn::OK, QMessageBox::Ok, nullptr, MR::OK},
    {Btn::Cancel, QMessageBox::Cancel, nullptr, MR::Cancel},
    {Btn::Abort, QMessageBox::Abort, nullptr, MR::Abort},
    {Btn::Retry, QMessageBox::Retry, nullptr, MR::Retry},
    {Btn::Ignore, QMessageBox::Ignore, nullptr, MR::Ignore},
    {Btn::All, QMessageBox::NoButton, "&All", MR::All},
    {Btn::NoToAll, QMessageBox::NoToAll, nullptr, MR::No},
    {Btn::YesToAll, QMessageBox::YesToAll, nullptr, MR::Yes},
    {Btn::Help, QMessageBox::Help, nullptr, MR::None},
};
}  // namespace

// The sink installs itself in the initializer and keeps the sink it displaced.
RecordingMessageSink::RecordingMessageSink() : previous_(setMessageSink(this)) {}
RecordingMessageSink::~RecordingMessageSink() { setMessageSink(previous_); }

int RecordingMessageSink::answer(const ShownMessage& message)
{
    shown.append(message);
    // Queued answers are used first in, first out, one per message. After that the default rule
    // applies.
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultAnswer(message.buttons);
}

QStringList RecordingMessageSink::texts() const
{
    QStringList out;
    for (const auto& m : shown)
        out << m.text;
    return out;
}

MessageSink* setMessageSink(MessageSink* sink)
{
    MessageSink* previous = g_sink;
    g_sink = sink;
    return previous;
}

int MessageDlgCtr(const QString& msg, MsgType type, int buttons, int helpContext, int defaultButton)
{
    // The sink gets the text, type, buttons, help context and default button, and no box is built.
    if (g_sink)
        return g_sink->answer({msg, type, buttons, helpContext, defaultButton});

    // The active window is both the parent and the window the box is centred on. It may be null,
    // and then the box is not moved.
    QWidget* active = QApplication::activeWindow();
    QMessageBox box(active);
    box.setIcon(iconFor(type));
    box.setWindowTitle(msgCaption(type));
    // Statements and advice are separated by carriage returns in the texts.
    QString text = msg;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(keepDatesTogether(text));
    box.setProperty("helpContext", helpContext);

    QHash<QAbstractButton*, int> results;
    for (const auto& def : kButtons) {
        if (!(buttons & def.bit))
            continue;
        QAbstractButton* b = nullptr;
        if (def.standard != QMessageBox::NoButton)
            b = box.addButton(def.standard);
        else
            b = box.addButton(QApplication::translate("MessageDlg", def.caption), QMessageBox::AcceptRole);
        results.insert(b, def.result);
        // defaultButton is compared with the Btn bit, not with a modal result.
        if (def.bit == defaultButton)
            box.setDefaultButton(qobject_cast<QPushButton*>(b));
    }
    // With no known bit set (for example buttons 0), an OK button is added so the box can still be
    // closed. It answers MR::OK.
    if (results.isEmpty())
        results.insert(box.addButton(QMessageBox::Ok), MR::OK);

    // Sizing before centring makes sizeHint reflect the final text.
    box.adjustSize();
    if (active)
        box.move(centredOn(active->frameGeometry(), box.sizeHint()).topLeft());
    box.exec();
    // Closing the box without a mapped button (for example with Escape) gives MR::Cancel when
    // Cancel was offered, otherwise MR::None.
    return results.value(box.clickedButton(), (buttons & Btn::Cancel) ? MR::Cancel : MR::None);
}

int MessageDlgCtr(const Message& message)
{
    // The beep is skipped under a sink, so recorded runs stay silent.
    if (message.beep && !g_sink)
        QApplication::beep();
    return MessageDlgCtr(message.text, message.type, message.buttons, 0, message.defaultButton);
}

}  // namespace orv
