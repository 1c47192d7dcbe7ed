/*
 * The Manual Interaction window and its terminal widget. The constructor builds the setup row, the
 * buttons, the terminal screen and two status panels, and wires each user action to the owned
 * ManualLine, which keeps the terminal's state. The line reports changes through its signals;
 * these reach refresh(), which copies the line's texts, enabled states and busy flag onto the
 * widgets and repaints the screen. TerminalView draws the screen model it points at and turns key
 * presses into bytes for the line. Closing goes through done(), which closes the line once, drops
 * any wait cursor and saves the placement; the destructor repeats the first two steps only when
 * done() never ran.
 */
#include "gui/download/ManualLogOn.h"

#include "core/config/AppState.h"
#include "core/download/ManualLine.h"
#include "core/download/TerminalLink.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orv {

using namespace download;

// ---- The terminal screen ---------------------------------------------------------

TerminalView::TerminalView(QWidget* parent) : QWidget(parent)
{
    // Strong focus lets the terminal take the keyboard on click. The paint fills the whole
    // rectangle black, so Qt need not erase the background first.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

QSize TerminalView::sizeHint() const
{
    const QFontMetrics fm(font());
    // Without a screen model the hint assumes a 24 by 80 grid; with an 'M' 8 pixels wide and a
    // line spacing of 16 that gives 8*80+8 = 648 by 16*24+8 = 392.
    const int rows = screen_ ? screen_->rows() : 24, cols = screen_ ? screen_->cols() : 80;
    return {fm.horizontalAdvance(QLatin1Char('M')) * cols + 8, fm.lineSpacing() * rows + 8};
}

void TerminalView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!screen_)
        return;
    const QFontMetrics fm(font());
    // Cell width is the advance of 'M', which holds for every column because the font is the
    // fixed-pitch system font.
    const int cw = fm.horizontalAdvance(QLatin1Char('M')), lh = fm.lineSpacing();
    p.setPen(QColor(192, 192, 192));  // silver
    for (int r = 0; r < screen_->rows(); ++r)
        p.drawText(4, 4 + r * lh + fm.ascent(), screen_->line(r));
    if (hasFocus()) {
        // A cursor column at or past the right edge is drawn in the last cell; the cursor is a
        // 2-pixel bar along the bottom of its cell, shown only while the view has focus.
        const int col = std::min(screen_->cursorCol(), screen_->cols() - 1);
        p.fillRect(4 + col * cw, 4 + screen_->cursorRow() * lh + lh - 2, cw, 2, QColor(192, 192, 192));
    }
}

void TerminalView::keyPressEvent(QKeyEvent* e)
{
    QByteArray bytes;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        bytes = "\r";
        break;
    case Qt::Key_Backspace:
        bytes = "\b";
        break;
    case Qt::Key_Tab:
        bytes = "\t";
        break;
    case Qt::Key_Escape:
        bytes = "\x1b";
        break;
    default:
        // Any other key sends its text as Latin-1; keys with no text, such as arrows, leave the
        // bytes empty and fall through to the base handler below.
        bytes = e->text().toLatin1();
        break;
    }
    if (bytes.isEmpty()) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (onKeys_)
        onKeys_(bytes);
}

// ---- The window -------------------------------------------------------------------

TfrmModemManualLogOn::TfrmModemManualLogOn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModemManualLogOn"));
    setWindowTitle(QStringLiteral("Manual Interaction"));
    const AppState& s = appState();
    // The line is built from the temp path and the service settings read from the user path and
    // config; it owns the terminal and the screen that AdTerminal draws.
    line_ = std::make_unique<ManualLine>(s.TempPath, ReadServiceSettings(s.UserPath, s.Config));

    cbxService = new QComboBox(this);
    cbxService->setObjectName(QStringLiteral("cbxService"));
    cbxService->addItems(terminalServiceNames());
    auto* device = new QGroupBox(QStringLiteral("Connecting Device"), this);
    pnlDevice = new QLabel(device);
    pnlDevice->setObjectName(QStringLiteral("pnlDevice"));
    pnlDevice->setFrameShape(QFrame::Panel);
    pnlDevice->setFrameShadow(QFrame::Sunken);
    pnlDevice->setMinimumWidth(220);
    btnSelectDevice = new QPushButton(QStringLiteral("..."), device);
    btnSelectDevice->setObjectName(QStringLiteral("btnSelectDevice"));
    btnSelectDevice->setFixedWidth(32);
    auto* dl = new QHBoxLayout(device);
    dl->addWidget(pnlDevice, 1);
    dl->addWidget(btnSelectDevice);
    edtPhoneNumber = new QLineEdit(this);
    edtPhoneNumber->setObjectName(QStringLiteral("edtPhoneNumber"));
    cbAutoLogOn = new QCheckBox(QStringLiteral("Automatic Log On"), this);
    cbAutoLogOn->setObjectName(QStringLiteral("cbAutoLogOn"));
    bbtnDial = new QPushButton(QStringLiteral("Dial"), this);
    bbtnDial->setObjectName(QStringLiteral("bbtnDial"));
    bbtnHangUp = new QPushButton(this);
    bbtnHangUp->setObjectName(QStringLiteral("bbtnHangUp"));
    btnCaptureOn = new QPushButton(QStringLiteral("Capture screen to file"), this);
    btnCaptureOn->setObjectName(QStringLiteral("btnCaptureOn"));
    btnCaptureOff = new QPushButton(QStringLiteral("Turn capture off"), this);
    btnCaptureOff->setObjectName(QStringLiteral("btnCaptureOff"));
    // With auto-default off, Enter pressed in the phone number field clicks none of these buttons.
    for (QPushButton* b : {bbtnDial, bbtnHangUp, btnCaptureOn, btnCaptureOff})
        b->setAutoDefault(false);
    AdTerminal = new TerminalView(this);
    AdTerminal->setObjectName(QStringLiteral("AdTerminal"));
    // The view keeps only a pointer to the line's screen, so each repaint shows the screen's
    // current contents.
    AdTerminal->setScreen(&line_->terminal().screen());
    panel0 = new QLabel(this);
    panel1 = new QLabel(this);
    for (QLabel* l : {panel0, panel1}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    panel0->setMinimumWidth(160);
    // A long capture file name is cut rather than widening the window.
    panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* setup = new QGridLayout;
    setup->addWidget(new QLabel(QStringLiteral("Service"), this), 0, 0);
    setup->addWidget(cbxService, 1, 0);
    setup->addWidget(device, 0, 1, 2, 1);
    setup->addWidget(new QLabel(QStringLiteral("Service Phone Number"), this), 0, 2);
    setup->addWidget(edtPhoneNumber, 1, 2);
    setup->addWidget(cbAutoLogOn, 2, 0, 1, 3);
    setup->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbtnDial);
    buttons->addWidget(bbtnHangUp);
    buttons->addStretch(1);
    buttons->addWidget(btnCaptureOn);
    buttons->addWidget(btnCaptureOff);
    auto* status = new QHBoxLayout;
    status->addWidget(panel0);
    status->addWidget(panel1, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(setup);
    main->addLayout(buttons);
    main->addWidget(AdTerminal, 1);
    main->addLayout(status);

    connect(cbxService, &QComboBox::currentIndexChanged, this, [this](int i) {
        line_->terminal().chooseService(i);
        refresh();
    });
    connect(btnSelectDevice, &QPushButton::clicked, this, &TfrmModemManualLogOn::btnSelectDeviceClick);
    // textEdited fires only for typing, so refresh() writing the number back is not sent to the
    // terminal again.
    connect(edtPhoneNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
        line_->terminal().setPhoneNumber(text);
    });
    connect(cbAutoLogOn, &QCheckBox::toggled, this, [this](bool on) { line_->terminal().setAutoLogon(on); });
    connect(bbtnDial, &QPushButton::clicked, this, [this] { line_->dial(); });
    // Hang Up ends the call and then accepts; accept() reaches done(), which also closes the line
    // because closed_ is still false.
    connect(bbtnHangUp, &QPushButton::clicked, this, [this] {
        line_->hangUp();
        accept();
    });
    connect(btnCaptureOn, &QPushButton::clicked, this, [this] { line_->startCapture(); });
    connect(btnCaptureOff, &QPushButton::clicked, this, [this] { line_->stopCapture(); });
    AdTerminal->setOnKeys([this](const QByteArray& bytes) { line_->type(bytes); });

    connect(line_.get(), &ManualLine::changed, this, &TfrmModemManualLogOn::refresh);
    connect(line_.get(), &ManualLine::beep, this, [] { QApplication::beep(); });
    connect(line_.get(), &ManualLine::focusTerminal, this, [this] { AdTerminal->setFocus(); });
    connect(line_.get(), &ManualLine::messageShown, this, [this](const Message& m) {
        MessageDlgCtr(m);
        // The state may have moved on while the modal message was up, so the widgets are read
        // again.
        refresh();
    });
    // Queued: the request may come from inside one of the line's own signals.
    connect(line_.get(), &ManualLine::closeRequested, this, [this] { reject(); }, Qt::QueuedConnection);
    // The line asks through this callback; a Yes answer returns true, and focus goes back to the
    // terminal so typing can go on.
    line_->setAsk([this](const Message& m) {
        const bool wait = MessageDlgCtr(m) == MR::Yes;
        AdTerminal->setFocus();
        return wait;
    });

    // The widgets get their texts and enabled states before the size is taken from the hint, and
    // the saved placement is applied last.
    refresh();
    resize(sizeHint());
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmModemManualLogOn::~TfrmModemManualLogOn()
{
    // Only when done() never ran: the line is closed here and a wait cursor still pushed is
    // popped.
    if (!closed_)
        line_->close();
    if (waitCursor_)
        QApplication::restoreOverrideCursor();
}

void TfrmModemManualLogOn::refresh()
{
    const ManualTerminal& t = line_->terminal();
    {
        // Signals are blocked so that showing the line's service and logon choice does not loop
        // back into chooseService or setAutoLogon.
        const QSignalBlocker b1(cbxService), b2(cbAutoLogOn);
        cbxService->setCurrentIndex(int(t.service()));
        cbAutoLogOn->setChecked(t.autoLogonChecked());
    }
    // The text is set only when it differs, so the edit's cursor position is not reset while the
    // user types.
    if (edtPhoneNumber->text() != t.phoneNumber())
        edtPhoneNumber->setText(t.phoneNumber());
    pnlDevice->setText(t.devicePanel());
    cbxService->setEnabled(t.setupEnabled());
    edtPhoneNumber->setEnabled(t.setupEnabled());
    cbAutoLogOn->setEnabled(t.autoLogonEnabled());
    btnSelectDevice->setEnabled(t.deviceButtonEnabled());
    bbtnDial->setEnabled(t.dialEnabled());
    bbtnHangUp->setText(t.hangUpButtonCaption());
    btnCaptureOn->setEnabled(t.captureOnEnabled());
    btnCaptureOff->setEnabled(t.captureOffEnabled());
    panel0->setText(t.status0());
    panel1->setText(t.status1());
    panel1->setToolTip(t.status1());  // the whole text where the panel cuts it
    // waitCursor_ mirrors whether an override cursor is pushed, so each push while busy is matched
    // by one restore when busy ends.
    if (t.busy() != waitCursor_) {
        waitCursor_ = t.busy();
        if (waitCursor_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    AdTerminal->update();
}

void TfrmModemManualLogOn::btnSelectDeviceClick()
{
    // The serial devices of the machine; the chosen one's name goes to the panel.
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmSelectDevice"));
    d.setWindowTitle(QStringLiteral("Connecting Device"));
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("lbDevices"));
    list->addItems(modemDeviceNames());
    if (list->count() > 0)
        list->setCurrentRow(0);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    // With no serial devices listed, OK stays disabled and only Cancel can close the dialog.
    box->button(QDialogButtonBox::Ok)->setEnabled(list->count() > 0);
    connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(list, 1);
    l->addWidget(box);
    d.resize(360, 240);
    // The device changes only on OK with a current item, its listed name mapped back to the
    // device; the panels are refreshed either way.
    if (d.exec() == QDialog::Accepted && list->currentItem())
        line_->terminal().chooseDevice(modemDeviceOf(list->currentItem()->text()));
    refresh();
}

void TfrmModemManualLogOn::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmModemManualLogOn::done(int r)
{
    // closed_ keeps the line from being closed twice when done() runs more than once or the
    // destructor follows.
    if (!closed_) {
        closed_ = true;
        line_->close();
    }
    if (waitCursor_) {
        waitCursor_ = false;
        QApplication::restoreOverrideCursor();
    }
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
