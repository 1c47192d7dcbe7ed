/*
 * Runs the setup dialog of the gain/loss report. It collects a begin and end date (typed, stepped
 * with "+" or "-", or filled from a time period), the marked securities, and either the active
 * portfolio or several marked portfolios. It then computes the report and shows it modally in the
 * display window. The date fields and the period box stay in step: setDates raises settingDates_
 * so its own changes leave the period alone, while user edits switch it to Custom. bbtnOkClick
 * checks the choices, runs computeGainLoss with a progress object whose cancel test reads
 * cancelRequested_, and keeps the result in report_ for the display to read. done stores the dates
 * in the configuration for the next opening.
 */
#include "gui/reports/RptValueBetweenDates.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/portfolios/PfDirectory.h"
#include "gui/reports/RptValBetwDatesDisplay.h"
#include "gui/select/SelectFunds.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

using namespace report;

namespace {
// The shared date format as a Qt display format (four-digit years).
QString qtDatePattern()
{
    // In Qt display formats "m" means minutes and "M" means months, so every "m" of the shared
    // format is turned into "M" to show a month.
    QString f = formats().FmtDate;
    f.replace(QLatin1Char('m'), QLatin1Char('M'));
    return f;
}
// The date a field shows when it is empty (its special value).
const QDate kEmptyDate(1899, 12, 30);
}  // namespace

TfrmRptValueBetweenDates::TfrmRptValueBetweenDates(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRptValueBetweenDates"));
    setWindowTitle(QStringLiteral("Portfolio Gain/Loss Between Dates - Setup"));
    setModal(true);

    // Choose Dates
    auto* dates = new QGroupBox(QStringLiteral("Choose Dates"), this);
    // Both date fields are built here. kEmptyDate is the minimum date and its special text is a
    // blank, so the minimum shows as an empty field, and beginDate/endDate read it as kNoDay. The
    // dialog filters the fields' events for the "+"/"-" keys and focus-out.
    const auto dateEdit = [this](const QString& name) {
        auto* e = new QDateEdit(this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(qtDatePattern());
        e->setMinimumDate(kEmptyDate);
        e->setSpecialValueText(QStringLiteral(" "));
        e->installEventFilter(this);
        connect(e, &QDateEdit::dateChanged, this, [this] {
            // Typing in a field or choosing in its calendar makes the dates custom.
            if (!settingDates_ && cboxTimePeriod->currentIndex() != int(TimePeriod::Custom)) {
                // The blocker keeps this programmatic index switch from emitting the combo's own
                // signals.
                const QSignalBlocker block(cboxTimePeriod);
                cboxTimePeriod->setCurrentIndex(int(TimePeriod::Custom));
            }
        });
        return e;
    };
    OvcDateEditBegin = dateEdit(QStringLiteral("OvcDateEditBegin"));
    OvcDateEditEnd = dateEdit(QStringLiteral("OvcDateEditEnd"));
    cboxTimePeriod = new QComboBox(this);
    cboxTimePeriod->setObjectName(QStringLiteral("cboxTimePeriod"));
    // The items follow the TimePeriod order: the index is cast to TimePeriod in
    // cboxTimePeriodChange and compared with int(TimePeriod::Custom) in several places.
    cboxTimePeriod->addItems(timePeriodNames());
    auto* dg = new QGridLayout(dates);
    dg->addWidget(new QLabel(QStringLiteral("Begin Date"), dates), 0, 0);
    dg->addWidget(OvcDateEditBegin, 1, 0);
    dg->addWidget(new QLabel(QStringLiteral("End Date"), dates), 0, 1);
    dg->addWidget(OvcDateEditEnd, 1, 1);
    dg->addWidget(new QLabel(QStringLiteral("Time Period"), dates), 2, 0, 1, 2);
    dg->addWidget(cboxTimePeriod, 3, 0, 1, 2);

    // Securities In Report
    auto* issues = new QGroupBox(QStringLiteral("Securities In Report"), this);
    btnSelectIssues = new QPushButton(QStringLiteral("Select..."), issues);
    btnSelectIssues->setObjectName(QStringLiteral("btnSelectIssues"));
    btnSelectIssues->setAutoDefault(false);
    lbSelectedIssues = new QListWidget(issues);
    lbSelectedIssues->setObjectName(QStringLiteral("lbSelectedIssues"));
    auto* il = new QVBoxLayout(issues);
    il->addWidget(btnSelectIssues, 0, Qt::AlignLeft);
    il->addWidget(lbSelectedIssues);

    // Portfolio In Report
    auto* pfs = new QGroupBox(QStringLiteral("Portfolio In Report"), this);
    rbSinglePortfolio = new QRadioButton(QStringLiteral("Single Portfolio"), pfs);
    rbSinglePortfolio->setObjectName(QStringLiteral("rbSinglePortfolio"));
    rbMultiplePortfolios = new QRadioButton(QStringLiteral("Multiple Portfolios"), pfs);
    rbMultiplePortfolios->setObjectName(QStringLiteral("rbMultiplePortfolios"));
    // The dialog starts in single-portfolio mode; showPage(false) at the end of the constructor
    // matches the tabs to it.
    rbSinglePortfolio->setChecked(true);
    nbPortfolios = new QTabWidget(pfs);

    auto* single = new QWidget;
    auto* include = new QGroupBox(QStringLiteral("Include"), single);
    rbIndividualTx = new QRadioButton(QStringLiteral("Individual Transactions"), include);
    rbIndividualSum = new QRadioButton(QStringLiteral("Individual Issue Summaries"), include);
    rbIndividualTx->setChecked(true);
    auto* incl = new QVBoxLayout(include);
    incl->addWidget(rbIndividualTx);
    incl->addWidget(rbIndividualSum);
    auto* current = new QGroupBox(QStringLiteral("Current Portfolio"), single);
    // The name is read once here and read again after Change... closes.
    lblCurrentPf = new QLabel(appState().ActivePfShortName, current);
    lblCurrentPf->setObjectName(QStringLiteral("lblCurrentPf"));
    lblCurrentPf->setTextFormat(Qt::PlainText);  // an "&" of a name stays a character
    btnChangeCurrentPf = new QPushButton(QStringLiteral("Change..."), current);
    btnChangeCurrentPf->setAutoDefault(false);
    auto* cl = new QHBoxLayout(current);
    cl->addWidget(lblCurrentPf, 1);
    cl->addWidget(btnChangeCurrentPf);
    auto* sl = new QVBoxLayout(single);
    sl->addWidget(include);
    sl->addWidget(current);
    sl->addStretch();
    // Tab 0 is the single page and tab 1 the multiple page; showPage depends on this order.
    nbPortfolios->addTab(single, QStringLiteral("Single Portfolio"));

    auto* multiple = new QWidget;
    btnSelectMultiplePfs = new QPushButton(QStringLiteral("Select..."), multiple);
    btnSelectMultiplePfs->setObjectName(QStringLiteral("btnSelectMultiplePfs"));
    btnSelectMultiplePfs->setAutoDefault(false);
    lbSelectedPortfolios = new QListWidget(multiple);
    lbSelectedPortfolios->setObjectName(QStringLiteral("lbSelectedPortfolios"));
    auto* ml = new QVBoxLayout(multiple);
    ml->addWidget(btnSelectMultiplePfs, 0, Qt::AlignLeft);
    ml->addWidget(lbSelectedPortfolios);
    nbPortfolios->addTab(multiple, QStringLiteral("Multiple Portfolios"));

    auto* pl = new QVBoxLayout(pfs);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rbSinglePortfolio);
    radios->addWidget(rbMultiplePortfolios);
    radios->addStretch();
    pl->addLayout(radios);
    pl->addWidget(nbPortfolios);

    bbtnOk = new QPushButton(QStringLiteral("OK"), this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    // OK is the default button, so Enter runs the report. The other buttons have autoDefault off,
    // so Enter never presses them.
    bbtnOk->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);

    stbSetup = new QStatusBar(this);
    stbSetup->setSizeGripEnabled(false);
    stbPanel0 = new QLabel(stbSetup);
    stbPanel0->setTextFormat(Qt::PlainText);
    stbPanel0->setMinimumWidth(160);
    progressBar = new QProgressBar(stbSetup);
    progressBar->setTextVisible(false);
    progressBar->setValue(0);
    stbSetup->addWidget(stbPanel0);
    stbSetup->addWidget(progressBar, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(dates, 0, 0);
    grid->addWidget(issues, 1, 0);
    grid->addWidget(pfs, 0, 1, 2, 1);
    grid->setRowStretch(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid, 1);
    lay->addLayout(buttons);
    lay->addWidget(stbSetup);
    resize(620, 440);

    // activated fires only on a user choice, not on setCurrentIndex, so the code's own switches to
    // Custom never recompute the dates.
    connect(cboxTimePeriod, &QComboBox::activated, this, &TfrmRptValueBetweenDates::cboxTimePeriodChange);
    connect(btnSelectIssues, &QPushButton::clicked, this, &TfrmRptValueBetweenDates::btnSelectIssuesClick);
    connect(rbSinglePortfolio, &QRadioButton::clicked, this, &TfrmRptValueBetweenDates::rbSinglePortfolioClick);
    connect(rbMultiplePortfolios, &QRadioButton::clicked, this, &TfrmRptValueBetweenDates::rbMultiplePortfoliosClick);
    connect(btnSelectMultiplePfs, &QPushButton::clicked, this, &TfrmRptValueBetweenDates::btnSelectMultiplePfsClick);
    connect(btnChangeCurrentPf, &QPushButton::clicked, this, &TfrmRptValueBetweenDates::btnChangeCurrentPfClick);
    connect(bbtnOk, &QPushButton::clicked, this, &TfrmRptValueBetweenDates::bbtnOkClick);
    // While a report is computed Cancel stops it; otherwise it closes the dialog.
    connect(bbtnCancel, &QPushButton::clicked, this, [this] {
        // cancelRequested_ is the flag that the GuiProgress in bbtnOkClick is given as its cancel
        // test.
        if (running_)
            cancelRequested_ = true;
        else
            reject();
    });

    const ConfigRecord& cfg = appState().Config;
    // Restores the dates saved by done. setDates raises settingDates_, so loading them does not
    // switch the period box to Custom.
    setDates(Day(cfg.GainLossBeginDate), Day(cfg.GainLossEndDate));
    showPage(false);
    RestoreWindowPlacement(this, objectName(), cfg.SaveWindowPositions);
}

TfrmRptValueBetweenDates::~TfrmRptValueBetweenDates() = default;

Day TfrmRptValueBetweenDates::beginDate() const
{
    const QDate d = OvcDateEditBegin->date();
    // Only the empty special date maps to kNoDay; any other date is converted with dayFromDate.
    return d == kEmptyDate ? kNoDay : dayFromDate(d);
}

Day TfrmRptValueBetweenDates::endDate() const
{
    const QDate d = OvcDateEditEnd->date();
    return d == kEmptyDate ? kNoDay : dayFromDate(d);
}

void TfrmRptValueBetweenDates::setDates(Day begin, Day end)
{
    // The flag is held across both setDate calls, so neither dateChanged makes the period Custom.
    settingDates_ = true;
    OvcDateEditBegin->setDate(begin == kNoDay ? kEmptyDate : dateFromDay(begin));
    OvcDateEditEnd->setDate(end == kNoDay ? kEmptyDate : dateFromDay(end));
    settingDates_ = false;
}

void TfrmRptValueBetweenDates::cboxTimePeriodChange(int index)
{
    // The method is also called directly, so the box is synced to the index. The current field
    // dates go to periodDates together with the period and today; the today hook replaces the
    // clock when set.
    if (cboxTimePeriod->currentIndex() != index)
        cboxTimePeriod->setCurrentIndex(index);
    const Day now = today ? today() : orv::today();
    const auto [b, e] = periodDates(TimePeriod(index), now, beginDate(), endDate());
    setDates(b, e);
}

void TfrmRptValueBetweenDates::leaveField(bool begin)
{
    // Once "+" or "-" has been used, steppedDates_ stays set for the dialog's life, and focus-out
    // no longer adjusts the dates.
    if (steppedDates_)
        return;
    // leaveBeginField/leaveEndField return the adjusted pair. When the pair is unchanged nothing
    // happens, so tabbing through the fields keeps the chosen period; any change sets both dates
    // and makes the period Custom.
    const DatePair was{beginDate(), endDate()};
    const DatePair now = begin ? leaveBeginField(was) : leaveEndField(was);
    if (now == was)
        return;
    setDates(now.begin, now.end);
    cboxTimePeriod->setCurrentIndex(int(TimePeriod::Custom));
}

bool TfrmRptValueBetweenDates::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QDateEdit*>(watched);
    // Only the two date fields are handled; all other events pass on to QDialog::eventFilter.
    if (edit && (edit == OvcDateEditBegin || edit == OvcDateEditEnd)) {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            const QString text = k->text();
            if (text == QStringLiteral("+") || text == QStringLiteral("-")) {
                // "+" and "-" step the date a day; from then on leaving a field
                // no longer adjusts the dates.
                steppedDates_ = true;
                // Stepping from an empty field starts from today, so "+" in an empty field gives
                // tomorrow. Returning true keeps the key from reaching the field as typed text.
                const QDate d = edit->date() == kEmptyDate ? dateFromDay(orv::today()) : edit->date();
                edit->setDate(d.addDays(text == QStringLiteral("+") ? 1 : -1));
                cboxTimePeriod->setCurrentIndex(int(TimePeriod::Custom));
                return true;
            }
            // Any other printable key counts as typing, so the period becomes Custom before the
            // date has even changed. Arrows and Tab carry no printable text and change nothing
            // here.
            if (!text.isEmpty() && text.at(0).isPrint())
                cboxTimePeriod->setCurrentIndex(int(TimePeriod::Custom));
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the begin field runs leaveBeginField, and leaving the end field runs
            // leaveEndField. The event is still passed on afterwards.
            leaveField(edit == OvcDateEditBegin);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRptValueBetweenDates::showPage(bool multiple)
{
    // Only the tab of the chosen mode is enabled and visible, so the radio buttons are the only
    // way to switch pages.
    nbPortfolios->setTabEnabled(0, !multiple);
    nbPortfolios->setTabEnabled(1, multiple);
    nbPortfolios->setCurrentIndex(multiple ? 1 : 0);
    nbPortfolios->tabBar()->setTabVisible(0, !multiple);
    nbPortfolios->tabBar()->setTabVisible(1, multiple);
}

void TfrmRptValueBetweenDates::focusField(SetupField field)
{
    // Moves focus to the field named by a refusal from checkSetup or checkSelectIssues; None
    // leaves focus where it is.
    switch (field) {
    case SetupField::SelectIssues:
        btnSelectIssues->setFocus();
        break;
    case SetupField::BeginDate:
        OvcDateEditBegin->setFocus();
        break;
    case SetupField::SelectPortfolios:
        btnSelectMultiplePfs->setFocus();
        break;
    case SetupField::None:
        break;
    }
}

void TfrmRptValueBetweenDates::refreshIssues()
{
    // The list is rebuilt from the master list's Selected marks, leaving out Linear issue types.
    // With no data module it stays empty.
    lbSelectedIssues->clear();
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    for (const MasterListRec& m : store::masterList(*dm))
        if (m.Selected && issueTypeOf(m.Type) != IssueType::Linear)
            lbSelectedIssues->addItem(m.ShortName);
}

void TfrmRptValueBetweenDates::refreshPortfolios()
{
    lbSelectedPortfolios->clear();
    if (ORVDataModule* dm = session::dataModule())
        for (const PortfolioRec& p : selectedPortfolios(*dm))
            lbSelectedPortfolios->addItem(p.ShortName);
}

void TfrmRptValueBetweenDates::btnSelectIssuesClick()
{
    const bool multiple = rbMultiplePortfolios->isChecked();
    // checkSelectIssues gets the mode and the portfolio count. A refusal shows its message,
    // focuses its field and opens no selection.
    if (auto refused = checkSelectIssues(multiple, lbSelectedPortfolios->count())) {
        MessageDlgCtr(refused->message);
        focusField(refused->field);
        return;
    }
    bool chosen = false;
    // The hook replaces the selection dialog. Either way the list is refreshed only on OK, so
    // Cancel keeps the list shown before.
    if (chooseIssues) {
        chosen = chooseIssues();
    } else {
        TfrmSelectFunds w(this);
        w.setMultiPortfolio(multiple);
        chosen = w.exec() == QDialog::Accepted;
    }
    if (chosen)
        refreshIssues();
}

void TfrmRptValueBetweenDates::rbSinglePortfolioClick()
{
    rbSinglePortfolio->setChecked(true);
    showPage(false);
    // Only the list widget is cleared. choice.securities in bbtnOkClick counts this widget, so it
    // is 0 until Select... is used again.
    lbSelectedIssues->clear();
}

void TfrmRptValueBetweenDates::rbMultiplePortfoliosClick()
{
    rbMultiplePortfolios->setChecked(true);
    // The stored portfolio marks are cleared under a wait cursor. A failure is reported, but the
    // switch still goes on: the portfolio selection opens at once, and the multiple page is shown
    // whatever the answer.
    if (ORVDataModule* dm = session::dataModule()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const Status cleared = ClearPfSelections(*dm);
        QGuiApplication::restoreOverrideCursor();
        if (!cleared)
            MessageDlgCtr(cleared.message());
    }
    lbSelectedPortfolios->clear();
    btnSelectMultiplePfsClick();
    showPage(true);
}

void TfrmRptValueBetweenDates::btnSelectMultiplePfsClick()
{
    bool chosen = false;
    if (choosePortfolios) {
        chosen = choosePortfolios();
    } else {
        // The directory opens in its Multiple mode, with its issue buttons hidden.
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Multiple, this);
        dir.hideIssueButtons();
        chosen = dir.exec() == QDialog::Accepted;
    }
    if (chosen)
        refreshPortfolios();
}

void TfrmRptValueBetweenDates::btnChangeCurrentPfClick()
{
    {
        // The inner scope destroys the directory dialog before the label rereads the active
        // portfolio, which the dialog may have changed.
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Directory, this);
        dir.exec();
    }
    lblCurrentPf->setText(appState().ActivePfShortName);
}

void TfrmRptValueBetweenDates::bbtnOkClick()
{
    ORVDataModule* dm = session::dataModule();
    // Nothing happens without a data module, or while a run is in progress.
    if (!dm || running_)
        return;
    const bool multiple = rbMultiplePortfolios->isChecked();
    // SetupChoice carries the list counts and the empty-date flags to checkSetup. A refusal shows
    // its message and focuses the named field.
    SetupChoice choice;
    choice.securities = lbSelectedIssues->count();
    choice.beginEmpty = beginDate() == kNoDay;
    choice.endEmpty = endDate() == kNoDay;
    choice.multiplePortfolios = multiple;
    choice.portfolios = lbSelectedPortfolios->count();
    if (auto refused = checkSetup(choice)) {
        MessageDlgCtr(refused->message);
        focusField(refused->field);
        return;
    }

    GainLossRequest req;
    req.begin = beginDate();
    req.end = endDate();
    // In multiple mode every marked portfolio is taken. In single mode only the active one is
    // taken, and only when its ID is not negative; otherwise the list stays empty. The securities
    // come from the data module's marks, not from the list widget.
    if (multiple) {
        for (const PortfolioRec& p : selectedPortfolios(*dm))
            req.portfolios.push_back(p.PfID);
    } else if (appState().ActivePfID >= 0) {
        req.portfolios.push_back(appState().ActivePfID);
    }
    req.securities = selectedSecurities(*dm);
    req.issueSummaries = !multiple && rbIndividualSum->isChecked();

    // Before the run the flags are reset and OK is disabled. The progress object drives the bar
    // and status label and reads cancelRequested_. Afterwards the cursor, bar, label and running_
    // are reset whether or not the run succeeded.
    running_ = true;
    cancelRequested_ = false;
    bbtnOk->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    GuiProgress progress(progressBar, stbPanel0, [this] { return cancelRequested_; });
    req.progress = &progress;
    auto result = computeGainLoss(*dm, req);
    QGuiApplication::restoreOverrideCursor();
    progressBar->setValue(0);
    stbPanel0->clear();
    running_ = false;
    // On failure the message is shown, OK is enabled again, and report_ keeps the previous report.
    if (!result) {
        MessageDlgCtr(result.message());
        bbtnOk->setEnabled(true);
        return;
    }
    // The report is stored in report_ first because the display only reads the report it is given,
    // and report_ holds it. The inner scope closes the display before OK is enabled again, so the
    // next run can replace report_ only after the display is gone.
    report_ = std::move(result.value());
    const GainLossNames names = gainLossNames(*dm, req.portfolios, req.securities);
    {
        TfrmRptValBetwDatesDisplay display(*report_, names, this);
        if (showDisplay)
            showDisplay(display);
        else
            display.exec();
    }
    bbtnOk->setEnabled(true);
}

void TfrmRptValueBetweenDates::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
}

void TfrmRptValueBetweenDates::done(int r)
{
    // Every way of closing ends here. During a run, closing only asks for a cancel and the dialog
    // stays open.
    if (running_) {
        cancelRequested_ = true;  // closing while computing stops the run first
        return;
    }
    ConfigRecord& cfg = appState().Config;
    // Empty fields are saved as kNoDay, and the constructor restores them as empty.
    cfg.GainLossBeginDate = beginDate();
    cfg.GainLossEndDate = endDate();
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
