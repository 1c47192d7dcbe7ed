/*
 * Runs an automatic data download in two dialogs. TfrmAutoDownloadDD drives one PortSession
 * against a host and port: it echoes received bytes in a terminal view, shows the session's two
 * status texts, and answers its questions with message boxes. When the session finishes it copies
 * the outcome, packet and connect error into run_, and it is accepted only when the outcome is
 * Captured. TfrmAutoDownload collects a data type, a date range and a fund selection. Get Data
 * builds a DownloadJob and checks it, then runAndWrite removes any old capture file, runs the
 * session window, writes the packet and processes it into the store while a display window shows
 * each entered record. A successful Current Daily run that reports declared distributions can
 * start a second run for those distributions.
 */
#include "gui/download/AutoDownload.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/download/PortSession.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/distributions/DispEnteredDsbs.h"
#include "gui/download/ServicesSetup.h"
#include "gui/prices/DispEnteredPrices.h"
#include "gui/prices/PriceGrid.h"
#include "gui/select/SelectFunds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orv {

using namespace download;

// ---- The session window -------------------------------------------------------------

TfrmAutoDownloadDD::TfrmAutoDownloadDD(const SessionRequest& request, const QString& host, quint16 port,
                                       QWidget* parent)
    : QDialog(parent), port_(std::make_unique<PortSession>(request)), host_(host), portNo_(port)
{
    setObjectName(QStringLiteral("frmAutoDownloadDD"));
    setWindowTitle(QStringLiteral("Automatic Data Download - Dial Data"));
    terminal = new QPlainTextEdit(this);
    terminal->setObjectName(QStringLiteral("AdTerminal"));
    terminal->setReadOnly(true);
    // Keeps at most 200 blocks; older lines are dropped as new text arrives.
    terminal->setMaximumBlockCount(200);
    terminal->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: silver; }"));
    terminal->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    panel0 = new QLabel(this);
    panel1 = new QLabel(this);
    for (QLabel* l : {panel0, panel1}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    panel0->setMinimumWidth(110);
    btnCancelCall = new QPushButton(QStringLiteral("Cancel Call"), this);
    btnCancelCall->setObjectName(QStringLiteral("btnCancelCall"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(panel0);
    bottom->addWidget(panel1, 1);
    bottom->addWidget(btnCancelCall);
    auto* main = new QVBoxLayout(this);
    main->addWidget(terminal, 1);
    main->addLayout(bottom);

    connect(btnCancelCall, &QPushButton::clicked, this, [this] {
        // The session is cancelled first, then the dialog is rejected; done() then finds the
        // session finished.
        port_->cancel();
        reject();
    });
    connect(port_.get(), &PortSession::received, this, [this](const QByteArray& bytes) {
        // Latin-1 maps each byte to one character, so no byte sequence is rejected. Removing CR
        // turns CRLF into a single line break.
        QString text = QString::fromLatin1(bytes);
        text.remove(QLatin1Char('\r'));
        // Text is always appended at the end, wherever the user clicked, and the view scrolls to
        // the bottom.
        terminal->moveCursor(QTextCursor::End);
        terminal->insertPlainText(text);
        terminal->verticalScrollBar()->setValue(terminal->verticalScrollBar()->maximum());
    });
    connect(port_.get(), &PortSession::statusChanged, this, [this] { showStatus(); });
    connect(port_.get(), &PortSession::beep, this, [] { QApplication::beep(); });
    connect(port_.get(), &PortSession::messageShown, this, [](const Message& m) { MessageDlgCtr(m); });
    // The session's question callback blocks in a modal message box and returns true only for Yes.
    // Focus then goes back to the terminal.
    port_->setAsk([this](const Message& m) {
        const bool wait = MessageDlgCtr(m) == MR::Yes;
        terminal->setFocus();
        return wait;
    });
    connect(port_.get(), &PortSession::finished, this, [this] {
        // run_ is what run() returns after exec(). Only Captured accepts; every other outcome
        // rejects.
        run_.outcome = port_->session().outcome();
        run_.packet = port_->session().packet();
        run_.connectError = port_->connectError();
        if (run_.outcome == Outcome::Captured)
            accept();
        else
            reject();
    });
    resize(640, 420);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmAutoDownloadDD::~TfrmAutoDownloadDD() = default;

void TfrmAutoDownloadDD::showStatus()
{
    panel0->setText(port_->session().status0());
    panel1->setText(port_->session().status1());
}

void TfrmAutoDownloadDD::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
    // showEvent can fire again (for example after a minimize and restore), so started_ lets the
    // session start only once. It starts after the window is visible.
    if (!started_) {
        started_ = true;
        port_->start(host_, portNo_);
    }
}

void TfrmAutoDownloadDD::done(int r)
{
    // A close before the session ends (Cancel Call, Esc, close box) cancels it and records the
    // outcome here. A finished session already filled run_ in the finished handler.
    if (!port_->isFinished()) {
        port_->cancel();
        run_.outcome = port_->session().outcome();
    }
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

// ---- The download window -----------------------------------------------------------

namespace {

// The locale's full day name; QDate::dayOfWeek counts 1 for Monday to 7 for Sunday.
QString dayName(const QDate& d) { return QLocale().dayName(d.dayOfWeek(), QLocale::LongFormat); }

// A list shown with a caption above and a text below, with the given buttons.
int listDialog(QWidget* parent, const QString& name, const QString& title, const QString& above,
               const QStringList& lines, const QString& below, const QStringList& buttons)
{
    QDialog d(parent);
    d.setObjectName(name);
    d.setWindowTitle(title);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(above, &d));
    auto* list = new QListWidget(&d);
    list->setObjectName(QStringLiteral("lbDsbs"));
    list->addItems(lines);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    l->addWidget(list, 1);
    if (!below.isEmpty())
        l->addWidget(new QLabel(below, &d));
    auto* box = new QDialogButtonBox(&d);
    // Each button stores its index and accepts, so the return value is the clicked button's index,
    // or -1 when the dialog is closed another way. For example, with {"Download", "Skip"}:
    // Download gives 0, Skip gives 1, Esc gives -1.
    int chosen = -1;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box->addButton(buttons[i], QDialogButtonBox::ActionRole);
        QObject::connect(b, &QPushButton::clicked, &d, [&d, &chosen, i] {
            chosen = i;
            d.accept();
        });
    }
    l->addWidget(box);
    d.resize(420, 300);
    d.exec();
    return chosen;
}

}  // namespace

TfrmAutoDownload::TfrmAutoDownload(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoDownload"));
    setWindowTitle(QStringLiteral("Automatic Data Download"));

    auto* step1 = new QGroupBox(QStringLiteral("Step 1"), this);
    auto* s1 = new QVBoxLayout(step1);
    auto* service = new QGroupBox(QStringLiteral("Select Service"), step1);
    auto* sl = new QVBoxLayout(service);
    auto* dd = new QRadioButton(QStringLiteral("Dial Data"), service);
    dd->setChecked(true);
    sl->addWidget(dd);
    s1->addWidget(service);

    auto* step2 = new QGroupBox(QStringLiteral("Step 2"), this);
    auto* s2 = new QVBoxLayout(step2);
    auto* types = new QGroupBox(QStringLiteral("Select Data Type"), step2);
    auto* tl = new QVBoxLayout(types);
    rgDataType = new QButtonGroup(this);
    // Button ids equal the DataType values 0 to 3, so checkedId() casts straight back to a
    // DataType. The dates start at today and disabled; dataTypeChanged runs only on later clicks.
    for (int t = 0; t < 4; ++t) {
        auto* rb = new QRadioButton(dataTypeText(DataType(t)), types);
        rb->setObjectName(QStringLiteral("rbDataType%1").arg(t));
        rgDataType->addButton(rb, t);
        tl->addWidget(rb);
    }
    rgDataType->button(0)->setChecked(true);
    s2->addWidget(types);

    auto* step3 = new QGroupBox(QStringLiteral("Step 3"), this);
    auto* s3 = new QGridLayout(step3);
    edtBeginDate = new QDateEdit(step3);
    edtBeginDate->setObjectName(QStringLiteral("edtBeginDate"));
    edtEndDate = new QDateEdit(step3);
    edtEndDate->setObjectName(QStringLiteral("edtEndDate"));
    for (QDateEdit* e : {edtBeginDate, edtEndDate}) {
        e->setCalendarPopup(true);
        e->setDate(QDate::currentDate());
        e->setEnabled(false);
        // Room for the longest date with its popup button.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(e->locale().toString(QDate(2000, 9, 30), e->displayFormat())) +
                           48);
    }
    lblBeginDay = new QLabel(step3);
    lblEndDay = new QLabel(step3);
    // Each date with its day name beside it.
    lblBeginDay->setMinimumWidth(QFontMetrics(lblBeginDay->font()).horizontalAdvance(QStringLiteral("Wednesday")));
    s3->addWidget(new QLabel(QStringLiteral("Begin Date"), step3), 0, 0);
    s3->addWidget(edtBeginDate, 0, 1);
    s3->addWidget(lblBeginDay, 0, 2);
    s3->addWidget(new QLabel(QStringLiteral("to"), step3), 1, 1, Qt::AlignHCenter);
    s3->addWidget(new QLabel(QStringLiteral("End Date"), step3), 2, 0);
    s3->addWidget(edtEndDate, 2, 1);
    s3->addWidget(lblEndDay, 2, 2);

    auto* step4 = new QGroupBox(QStringLiteral("Step 4"), this);
    auto* s4 = new QVBoxLayout(step4);
    btnSelectFunds = new QPushButton(QStringLiteral("Select Funds..."), step4);
    btnSelectFunds->setObjectName(QStringLiteral("btnSelectFunds"));
    lbSelectedFunds = new QListWidget(step4);
    lbSelectedFunds->setObjectName(QStringLiteral("lbSelectedFunds"));
    s4->addWidget(btnSelectFunds);
    s4->addWidget(lbSelectedFunds, 1);

    auto* cost = new QLabel(QStringLiteral("Cost Estimate:  N/A"), this);
    cost->setFrameShape(QFrame::Panel);
    cost->setFrameShadow(QFrame::Sunken);
    bbtnGetData = new QPushButton(QStringLiteral("Get Data"), this);
    bbtnGetData->setObjectName(QStringLiteral("bbtnGetData"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    for (QPushButton* b : {btnSelectFunds, bbtnGetData, bbtnCancel})
        b->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(step1);
    left->addWidget(step2);
    left->addWidget(step3);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(step4, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cost);
    bottom->addStretch(1);
    bottom->addWidget(bbtnGetData);
    bottom->addWidget(bbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    // idClicked fires only on user clicks, not on setChecked. bbtnGetDataClick therefore calls
    // dataTypeChanged itself after checking a button.
    connect(rgDataType, &QButtonGroup::idClicked, this, [this](int id) { dataTypeChanged(id); });
    connect(edtBeginDate, &QDateEdit::editingFinished, this, [this] { beginDateExit(); });
    connect(edtEndDate, &QDateEdit::editingFinished, this, [this] { endDateExit(); });
    // The day names follow the dates while they are typed, not only on leaving.
    for (QDateEdit* e : {edtBeginDate, edtEndDate})
        connect(e, &QDateEdit::dateChanged, this, [this] { showDays(); });
    connect(btnSelectFunds, &QPushButton::clicked, this, [this] { btnSelectFundsClick(); });
    connect(bbtnGetData, &QPushButton::clicked, this, [this] { bbtnGetDataClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the day labels once for the initial dates.
    showDays();
    resize(620, 440);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmAutoDownload::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmAutoDownload::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmAutoDownload::showDays()
{
    lblBeginDay->setText(dayName(edtBeginDate->date()));
    lblEndDay->setText(dayName(edtEndDate->date()));
}

void TfrmAutoDownload::dataTypeChanged(int type)
{
    // Current Daily forces both dates to today and locks them. Other types unlock the dates and
    // leave their values unchanged.
    const bool current = type == int(DataType::CurrentDaily);
    if (current) {
        edtBeginDate->setDate(QDate::currentDate());
        edtEndDate->setDate(QDate::currentDate());
    }
    edtBeginDate->setEnabled(!current);
    edtEndDate->setEnabled(!current);
    showDays();
}

void TfrmAutoDownload::beginDateExit()
{
    // The begin date is corrected by beginDateFixed and written back. If the end date now falls
    // before it, the end is moved up to the same day.
    const Day b = beginDateFixed(dayFromDate(edtBeginDate->date()));
    edtBeginDate->setDate(dateFromDay(b));
    if (dayFromDate(edtEndDate->date()) < b)
        edtEndDate->setDate(dateFromDay(b));
    showDays();
}

void TfrmAutoDownload::endDateExit()
{
    // The end date is corrected the same way. If the begin date now falls after it, the begin is
    // moved down to the same day.
    const Day e = endDateFixed(dayFromDate(edtEndDate->date()));
    edtEndDate->setDate(dateFromDay(e));
    if (dayFromDate(edtBeginDate->date()) > e)
        edtBeginDate->setDate(dateFromDay(e));
    showDays();
}

void TfrmAutoDownload::btnSelectFundsClick()
{
    TfrmSelectFunds w(this);
    w.hideAccountButtons();
    // The selection is read only when the dialog is accepted. It comes from the data module
    // (SelectedWithTicker), not from the dialog.
    if (w.exec() != QDialog::Accepted)
        return;
    ORVDataModule* dm = session::dataModule();
    selection_ = dm ? SelectedWithTicker(*dm) : Selection{};
    lbSelectedFunds->clear();
    lbSelectedFunds->addItems(selection_.names);
    // An empty selection is kept as it is, and the user is warned.
    if (selection_.empty())
        MessageDlgCtr(noTickerSelectedMessage());
}

DownloadJob TfrmAutoDownload::job(DataType type) const
{
    // A snapshot taken on each call: the two dates, the last business day before or on today, the
    // current selection, the service settings read fresh, and the temp path.
    DownloadJob j;
    j.type = type;
    j.begin = dayFromDate(edtBeginDate->date());
    j.end = dayFromDate(edtEndDate->date());
    j.lastBusinessDay = LastBusinessDay(today());
    j.selection = selection_;
    j.service = ReadServiceSettings(appState().UserPath, appState().Config);
    j.tempPath = appState().TempPath;
    return j;
}

bool TfrmAutoDownload::runAndWrite(DownloadJob j, DownloadReport& rep)
{
    // The old capture file is removed first; if that fails the run stops before any session
    // starts.
    const QString path = captureFilePath(j.tempPath);
    if (const Status st = RemoveCapture(path); !st) {
        MessageDlgCtr(st.message());
        return false;
    }
    // The session window is modal. Its run() result is read only after exec() returns.
    TfrmAutoDownloadDD dd(requestOf(j), j.service.host, quint16(j.service.port), this);
    dd.exec();
    const SessionRun run = dd.run();
    // Every outcome other than Captured returns false. Only failures that were not already
    // answered in the session window get a message here.
    if (run.outcome != Outcome::Captured) {
        // A cancel and the transfer's time-out were answered in the session window.
        if (run.outcome != Outcome::Cancelled && run.outcome != Outcome::TimedOut)
            MessageDlgCtr(sessionFailureMessage(run));
        return false;
    }
    if (const Status st = WriteCapture(path, run.packet); !st) {
        MessageDlgCtr(st.message());
        return false;
    }
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return false;
    // writeCapture processes the capture for the job and shows its progress in a display window.
    const auto r = writeCapture(*dm, j);
    if (!r) {
        MessageDlgCtr(r.message());
        return false;
    }
    // rep is filled only on success. Every false return leaves it as it was.
    rep = *r;
    return true;
}

Result<DownloadReport> TfrmAutoDownload::writeCapture(ORVDataModule& dm, const DownloadJob& j)
{
    WriteShow show;
    // Distributions and prices each have their own display window. Each is created on first use
    // with this dialog as parent and reused by later runs.
    if (j.type == DataType::Distributions) {
        if (!frmDispEnteredDsbs)
            frmDispEnteredDsbs = new TfrmDispEnteredDsbs(this);
        TfrmDispEnteredDsbs& w = *frmDispEnteredDsbs;
        w.start();
        // The record progress can be stopped through the window's StopRequested flag. The engine
        // progress uses the window's second bar.
        GuiProgress records(w.ProgressBar1, w.stbText, [&w] { return w.StopRequested; });
        GuiProgress engine(w.ProgressBar2);
        show.engine = &engine;
        // Called for each distribution entered; it fills the window's panels with the texts from
        // dsbPanels.
        show.distribution = [&w](const QString& name, const DistributionRec& d) {
            const DsbPanels p = dsbPanels(name, d);
            w.pnlName->setText(p.name);
            w.pnlExDate->setText(p.exDate);
            w.pnlTotDsb->setText(p.total);
            w.pnlIncome->setText(p.income);
            w.pnlCapGain->setText(p.capGain);
            w.pnlReinvestPri->setText(p.reinvestPri);
            w.pnlSplitFactor->setText(p.splitFactor);
        };
        auto r = ProcessCapture(dm, j, records, show);
        // finish() runs whether or not ProcessCapture succeeded, and the result is returned
        // unchanged.
        w.finish();
        return r;
    }
    if (!frmDispEnteredPrices)
        frmDispEnteredPrices = new TfrmDispEnteredPrices(this);
    TfrmDispEnteredPrices& w = *frmDispEnteredPrices;
    w.start();
    // The price window's status bar shows the record progress, and the same stop flag is checked.
    GuiProgress records(w.status->progress, w.status->panel1, [&w] { return w.StopRequested; });
    show.price = [&w](const QString& name, Day day, double price) {
        const PricePanels p = pricePanels(name, day, price);
        w.showEntry(p.name, p.date, p.price);
    };
    auto r = ProcessCapture(dm, j, records, show);
    w.finish();
    return r;
}

void TfrmAutoDownload::bbtnGetDataClick()
{
    // The type comes from the checked button; the job carries the current dates and selection.
    DownloadJob j = job(DataType(rgDataType->checkedId()));
    const GetDataCheck check = CheckGetData(j.begin, j.end, !j.selection.empty(), j.service.userId, j.service.password);
    if (!check.ok()) {
        MessageDlgCtr(check.status.message());
        // After the message, focus goes to the field that failed, or the services setup opens. The
        // run does not start.
        if (check.focus == GetDataField::BeginDate)
            edtBeginDate->setFocus();
        else if (check.focus == GetDataField::SelectFunds)
            btnSelectFunds->setFocus();
        else if (check.focus == GetDataField::ServicesSetup)
            TfrmModemServicesSetup(this).exec();
        return;
    }
    // An empty host is checked only after CheckGetData passes. The user is sent to the setup and
    // must press Get Data again.
    if (j.service.host.isEmpty()) {
        MessageDlgCtr(noHostMessage());
        TfrmModemServicesSetup(this).exec();
        return;
    }
    DownloadReport rep;
    // The wait cursor covers each run, including the modal session window.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool wrote = runAndWrite(j, rep);
    QApplication::restoreOverrideCursor();
    // The follow-up offer appears only after a successful Current Daily run whose report lists
    // declared issues.
    if (wrote && j.type == DataType::CurrentDaily && !rep.declared.isEmpty()) {
        const int choice = listDialog(this, QStringLiteral("frmDeclaredDsbs"), QStringLiteral("Download Distributions?"),
                                      QStringLiteral("The following issues had distributions declared"), rep.declared,
                                      QStringLiteral("on:  ") + serviceDate(j.lastBusinessDay) +
                                          QStringLiteral("\n\nDownload the distributions?"),
                                      {QStringLiteral("Download"), QStringLiteral("Skip")});
        // Only Download (0) starts a second run. Skip (1) or closing the list (-1) falls through
        // to the final accept.
        if (choice == 0) {
            rgDataType->button(int(DataType::Distributions))->setChecked(true);
            dataTypeChanged(int(DataType::Distributions));
            edtBeginDate->setDate(dateFromDay(j.lastBusinessDay));
            edtEndDate->setDate(dateFromDay(j.lastBusinessDay));
            showDays();
            // SelectDeclared selects the declared issues by name. selection_ is then read back
            // from the data module, so the next job uses them.
            const auto names = SelectDeclared(*session::dataModule(), rep.declared);
            if (!names) {
                MessageDlgCtr(names.message());
                accept();
                return;
            }
            lbSelectedFunds->clear();
            lbSelectedFunds->addItems(*names);
            selection_ = SelectedWithTicker(*session::dataModule());
            // The job is rebuilt so the second run has the Distributions type, the last business
            // day as both dates, and the new selection.
            j = job(DataType::Distributions);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            rep = {};
            const bool again = runAndWrite(j, rep);
            QApplication::restoreOverrideCursor();
            // A failed second run closes the window without the distributions report.
            if (!again) {
                accept();
                return;
            }
        }
    }
    // After the follow-up, j is a Distributions job and rep holds the second run's report. A
    // direct Distributions run reaches here with its own report.
    if (j.type == DataType::Distributions && wrote) {
        if (rep.distributions.noneAvailable)
            MessageDlgCtr(noDistributionsMessage());
        else if (!rep.distributions.downloaded.isEmpty())
            listDialog(this, QStringLiteral("frmDownloadedDsbs"), QStringLiteral("Downloaded Distributions"),
                       QStringLiteral("The following distributions were just entered."), rep.distributions.downloaded,
                       {}, {QStringLiteral("&OK")});
    }
    // Every path that ran a session ends here or in an earlier accept(), so the window closes
    // accepted.
    accept();
}

}  // namespace orv
