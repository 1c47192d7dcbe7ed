/*
 * Lists the distributions of the current issue (CurMLID) in a table, and lets the user add, edit,
 * delete one or all, and enter the selected one in portfolios. TDsbListModel holds a copy of the
 * rows and formats nine columns from them. TfrmEditDsbs reads from it through rows(). Every action
 * that changes the store ends with reload(), which refills the model, resizes the columns and the
 * window width, and updates the buttons. A goToRow or goToExDate call then reselects a row,
 * because the model reset drops the current index. Add and edit run TfrmDsbAddEdit, deletes go
 * through prices::DeleteDistribution or DeleteAllDistributions, and entering runs
 * TfrmDsbAutoReinvest. Both dialogs can be reached by optional static hooks before they run.
 */
#include "gui/distributions/EditDsbs.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/distributions/Distributions.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/distributions/DsbAddEdit.h"
#include "gui/distributions/DsbAutoReinvest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// The window's usual fixed width. reload() may raise both the minimum and maximum above it, but
// never lowers them below it.
constexpr int kWidth = 598;

// Scoped wait cursor: the destructor restores the cursor on every way out of the block, so each
// override is paired with one restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The heading for each of columns 0 to 8, indexed by section in headerData. The order must match
// the column switch in data().
const char* const kHeadings[] = {"MLID", "Ex-Date", "Rec Date", "Pay Date", "Total", "Income", "Cap Gain",
                                 "Reinvest Price", "Split Factor"};
}  // namespace

// ---- The list model --------------------------------------------------------------

int TDsbListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
// Nine columns, matching kHeadings and the switch in data(). A valid parent gets no rows or
// columns because the table is flat.
int TDsbListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 9; }

QVariant TDsbListModel::data(const QModelIndex& index, int role) const
{
    // Guards against an index that outlived a setRows call which shortened the list.
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const DistributionRec& r = rows_[size_t(index.row())];
    // Columns 4 to 8 (the amounts) are right-aligned. The MLID and the three dates are centred.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 4 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return r.MLID;
    case 1: return fmtDate(r.ExDate);
    case 2: return fmtDate(r.RecDate);
    case 3: return fmtDate(r.PayDate);
    case 4: return fmtPrice5(r.Total);
    case 5: return fmtPrice5(r.Income);
    case 6: return fmtPrice5(r.CapGain);
    // The reinvest price is the only amount formatted with fmtPrice; the others use fmtPrice5.
    case 7: return fmtPrice(r.ReinvestPri);
    case 8: return fmtPrice5(r.SplitFactor);
    }
    return {};
}

QVariant TDsbListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 9) {
        // The two long headings take two lines so the columns stay narrow.
        QString h = QString::fromLatin1(kHeadings[section]);
        // Only sections 7 and 8 are split: "Reinvest Price" becomes "Reinvest" over "Price", and
        // "Split Factor" becomes "Split" over "Factor".
        if (section >= 7)
            h.replace(QLatin1Char(' '), QLatin1Char('\n'));
        return h;
    }
    return QAbstractTableModel::headerData(section, o, role);
}

void TDsbListModel::setRows(std::vector<DistributionRec> rows)
{
    // A full reset, so views drop every old index and the current row is lost. Callers reselect
    // with goToRow or goToExDate after reload().
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// ---- The window ------------------------------------------------------------------

std::function<void(TfrmDsbAddEdit&)>& TfrmEditDsbs::prepareAddEdit()
{
    // A function-local static, so one hook is shared by all instances. It is empty until set, and
    // runDialog calls it only when set.
    static std::function<void(TfrmDsbAddEdit&)> hook;
    return hook;
}

TfrmEditDsbs::TfrmEditDsbs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditDsbs"));
    setWindowTitle(QStringLiteral("Edit Distributions"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // Minimum and maximum width are equal, so resizing or maximizing changes only the height.
    // reload() may widen both together.
    setMinimumWidth(kWidth);
    setMaximumWidth(kWidth);
    setMinimumHeight(300);
    const AppState& s = appState();

    pnlName = new QLabel(this);
    pnlName->setObjectName(QStringLiteral("pnlName"));
    pnlName->setTextFormat(Qt::PlainText);
    // The long name is preferred. The short name is used when the long name is blank after
    // trimming.
    pnlName->setText(s.CurMLLongName.trimmed().isEmpty() ? s.CurMLShortName.trimmed() : s.CurMLLongName.trimmed());
    pnlName->setFrameShape(QFrame::Panel);
    pnlName->setFrameShadow(QFrame::Raised);
    pnlName->setAlignment(Qt::AlignCenter);
    pnlName->setMinimumHeight(30);
    QFont bold = pnlName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    pnlName->setFont(bold);

    model_ = new TDsbListModel(this);
    OvcDbTableDistributions = new QTableView(this);
    OvcDbTableDistributions->setObjectName(QStringLiteral("OvcDbTableDistributions"));
    OvcDbTableDistributions->setModel(model_);
    OvcDbTableDistributions->setSelectionBehavior(QAbstractItemView::SelectRows);
    OvcDbTableDistributions->setSelectionMode(QAbstractItemView::SingleSelection);
    OvcDbTableDistributions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OvcDbTableDistributions->verticalHeader()->hide();
    OvcDbTableDistributions->verticalHeader()->setDefaultSectionSize(20);
    // Column 0 (MLID) is hidden. reload's width loops start at column 1 for the same reason, and
    // goToRow targets column 1.
    OvcDbTableDistributions->setColumnHidden(0, true);
    OvcDbTableDistributions->horizontalHeader()->setHighlightSections(false);
    OvcDbTableDistributions->horizontalHeader()->setStretchLastSection(true);
    ApplyReportTableOptions(OvcDbTableDistributions);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    // Builds one navigator tool button in DBNavigator1's row. The buttons appear in the order they
    // are created.
    auto navButton = [this, nav](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* b = new QToolButton(DBNavigator1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setMinimumSize(30, 24);
        nav->addWidget(b);
        return b;
    };
    navFirst = navButton("navFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("First record"));
    navPrior = navButton("navPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("Prior record"));
    navNext = navButton("navNext", QStyle::SP_MediaSeekForward, QStringLiteral("Next record"));
    navLast = navButton("navLast", QStyle::SP_MediaSkipForward, QStringLiteral("Last record"));
    connect(navFirst, &QToolButton::clicked, this, [this] { goToRow(0); });
    // Prior stops at row 0 and Next at the last row. On an empty list Next computes min(-1, 0) =
    // -1, which goToRow ignores.
    connect(navPrior, &QToolButton::clicked, this, [this] { goToRow(std::max(0, currentRow() - 1)); });
    connect(navNext, &QToolButton::clicked, this,
            [this] { goToRow(std::min(int(rows().size()) - 1, currentRow() + 1)); });
    connect(navLast, &QToolButton::clicked, this, [this] { goToRow(int(rows().size()) - 1); });

    bbtnAddDisbribution = new QPushButton(QStringLiteral("&Add Distribution"), this);
    bbtnAddDisbribution->setObjectName(QStringLiteral("bbtnAddDisbribution"));
    btnEditDsb = new QPushButton(QStringLiteral("&Edit Distribution"), this);
    btnEditDsb->setObjectName(QStringLiteral("btnEditDsb"));
    bbtnDeleteDsb = new QPushButton(QStringLiteral("&Delete Distribution"), this);
    bbtnDeleteDsb->setObjectName(QStringLiteral("bbtnDeleteDsb"));
    btnDeleteAllDsbs = new QPushButton(QStringLiteral("Delete A&ll Distributions"), this);
    btnDeleteAllDsbs->setObjectName(QStringLiteral("btnDeleteAllDsbs"));
    btnEnterInPortfolios = new QPushButton(QStringLiteral("Enter in &Portfolios..."), this);
    btnEnterInPortfolios->setObjectName(QStringLiteral("btnEnterInPortfolios"));
    btnEnterInPortfolios->setToolTip(QStringLiteral("Enter the distribution in the portfolios that do not have it yet"));
    btnExit = new QPushButton(QStringLiteral("E&xit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Push buttons in a QDialog become the default on focus unless autoDefault is off. With it
    // off, Enter in the table does not press the last focused button.
    for (QPushButton* b : {bbtnAddDisbribution, btnEditDsb, bbtnDeleteDsb, btnDeleteAllDsbs, btnEnterInPortfolios, btnExit})
        b->setAutoDefault(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    stbText = new QLabel(StatusBar1);
    stbText->setMinimumWidth(300);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(14);
    ProgressBar1->setValue(0);
    // The status text and the progress bar share the status bar in the ratio 3:2.
    StatusBar1->addWidget(stbText, 3);
    StatusBar1->addWidget(ProgressBar1, 2);

    auto* navRow = new QHBoxLayout;
    navRow->addWidget(DBNavigator1);
    navRow->addStretch(1);
    auto* buttons1 = new QHBoxLayout;
    buttons1->addWidget(bbtnAddDisbribution);
    buttons1->addWidget(btnEditDsb);
    buttons1->addWidget(bbtnDeleteDsb);
    auto* buttons2 = new QHBoxLayout;
    buttons2->addWidget(btnDeleteAllDsbs);
    buttons2->addWidget(btnEnterInPortfolios);
    buttons2->addStretch(1);
    buttons2->addWidget(btnExit);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addWidget(pnlName);
    main->addWidget(OvcDbTableDistributions, 1);
    main->addLayout(navRow);
    main->addLayout(buttons1);
    main->addLayout(buttons2);
    main->addWidget(StatusBar1);

    connect(bbtnAddDisbribution, &QPushButton::clicked, this, [this] { bbtnAddDisbributionClick(); });
    connect(btnEditDsb, &QPushButton::clicked, this, [this] { btnEditDsbClick(); });
    connect(bbtnDeleteDsb, &QPushButton::clicked, this, [this] { bbtnDeleteDsbClick(); });
    connect(btnDeleteAllDsbs, &QPushButton::clicked, this, [this] { btnDeleteAllDsbsClick(); });
    connect(btnEnterInPortfolios, &QPushButton::clicked, this, [this] { btnEnterInPortfoliosClick(); });
    // Exit, Esc and the close box all end in done(), which saves the window placement.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click edits the current row, the same as the Edit button.
    connect(OvcDbTableDistributions, &QTableView::doubleClicked, this, [this] { btnEditDsbClick(); });
    // A second connection on each navigator button. Qt runs it after the goToRow connection made
    // above, so focus returns to the table once the row has moved.
    for (QToolButton* b : {navFirst, navPrior, navNext, navLast})
        connect(b, &QToolButton::clicked, this, [this] { OvcDbTableDistributions->setFocus(); });

    resize(kWidth, 440);
    // The placement is restored before reload(), which may then widen the window past the restored
    // width.
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    reload();
    // Selects the last row. On an empty list this is goToRow(-1), which does nothing.
    goToRow(int(rows().size()) - 1);
}

TfrmEditDsbs::~TfrmEditDsbs() = default;

void TfrmEditDsbs::reload()
{
    ORVDataModule* dm = session::dataModule();
    // Without a data module the list becomes empty, and updateButtons then disables Edit, Delete
    // and Enter.
    model_->setRows(dm ? store::distributionsOf(*dm, appState().CurMLID) : std::vector<DistributionRec>{});
    // Columns as wide as their headings and the dates and amounts shown (at least
    // as wide as a sample).
    const QFontMetrics fm(OvcDbTableDistributions->font());
    // Widths of a sample date and a sample amount in the table's font, plus 8 pixels of padding.
    // Each date column (1–3) and amount column (4–8) gets the wider of its sample and its fitted
    // content width.
    const int dateWidth = fm.horizontalAdvance(fmtDate(dayFromDate(QDate(2026, 12, 28)))) + 8;
    const int numberWidth = fm.horizontalAdvance(fmtPrice5(88.88888)) + 8;
    for (int c = 1; c < 9; ++c)
        OvcDbTableDistributions->setColumnWidth(
            c, std::max(c <= 3 ? dateWidth : numberWidth, fittedColumnWidth(OvcDbTableDistributions, c)));
    // The window is as wide as the columns need when its usual width is too small
    // for them (it only grows, so it does not jump while the user works).
    QTableView* t = OvcDbTableDistributions;
    // The total width the table needs: both frame edges, room for a vertical scroll bar whether or
    // not one is showing, and visible columns 1 to 8.
    int columns = 2 * t->frameWidth() + t->verticalScrollBar()->sizeHint().width();
    for (int c = 1; c < 9; ++c)
        columns += t->columnWidth(c);
    const QMargins m = layout()->contentsMargins();
    // minimumWidth() still holds the previous reload's result, so the width only grows. For
    // example, if the columns need 640 and the margins are 8+8, w becomes 656; a later reload
    // needing 600 keeps 656.
    const int w = std::max({kWidth, minimumWidth(), columns + m.left() + m.right()});
    setMinimumWidth(w);
    setMaximumWidth(w);
    updateButtons();
}

int TfrmEditDsbs::currentRow() const
{
    const QModelIndex i = OvcDbTableDistributions->currentIndex();
    // Without a current index, row 0 counts as current whenever there are rows. -1 comes back only
    // for an empty list.
    return i.isValid() ? i.row() : (rows().empty() ? -1 : 0);
}

void TfrmEditDsbs::goToRow(int row)
{
    if (rows().empty() || row < 0)
        return;
    // Rows past the end are clamped to the last row. The index uses column 1, the first visible
    // column.
    row = std::min(row, int(rows().size()) - 1);
    const QModelIndex i = model_->index(row, 1);
    OvcDbTableDistributions->setCurrentIndex(i);
    OvcDbTableDistributions->selectRow(row);
    OvcDbTableDistributions->scrollTo(i);
}

void TfrmEditDsbs::goToExDate(Day exDate)
{
    // Linear search for the first row with that ex-date. When none matches (for example the record
    // is gone), the last row is selected instead.
    for (size_t i = 0; i < rows().size(); ++i)
        if (rows()[i].ExDate == exDate) {
            goToRow(int(i));
            return;
        }
    goToRow(int(rows().size()) - 1);
}

void TfrmEditDsbs::updateButtons()
{
    // Add and Delete All stay enabled on an empty list. Edit, Delete and Enter in Portfolios need
    // a row.
    const bool any = !rows().empty();
    btnEditDsb->setEnabled(any);
    bbtnDeleteDsb->setEnabled(any);
    btnEnterInPortfolios->setEnabled(any);
}

void TfrmEditDsbs::setAllEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{DBNavigator1, bbtnAddDisbribution, btnEditDsb, bbtnDeleteDsb,
                                                      btnDeleteAllDsbs, btnEnterInPortfolios, btnExit})
        w->setEnabled(on);
    // Re-enabling goes through updateButtons, so an empty list keeps Edit, Delete and Enter
    // disabled instead of enabling everything.
    if (on)
        updateButtons();
}

void TfrmEditDsbs::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
    // Focus starts in the table so the arrow keys move the selection at once.
    OvcDbTableDistributions->setFocus();
}

void TfrmEditDsbs::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmEditDsbs::runDialog(const DistributionRec& rec, bool adding)
{
    // The add/edit dialog reports into this window's status bar. The progress object is declared
    // before w, so it outlives the dialog.
    GuiProgress progress(ProgressBar1, stbText);
    TfrmDsbAddEdit w(rec, adding, &progress, this);
    if (prepareAddEdit())
        prepareAddEdit()(w);
    const bool saved = w.exec() == QDialog::Accepted;
    stbText->clear();
    ProgressBar1->setValue(0);
    // Read before reload(): rec may refer into the model's rows, which reload replaces. For
    // example, editing the row for ex-date D and cancelling reselects D; cancelling an add selects
    // the last row.
    const Day keep = saved ? w.saved().ExDate : rec.ExDate;
    reload();
    if (saved || !adding)
        goToExDate(keep);
    else
        goToRow(int(rows().size()) - 1);
    OvcDbTableDistributions->setFocus();
}

void TfrmEditDsbs::bbtnAddDisbributionClick()
{
    // A new record for the current issue dated today, opened in add mode.
    runDialog(dsb::newDistribution(appState().CurMLID, today()), true);
}

void TfrmEditDsbs::btnEditDsbClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Passes a reference into the model's rows; runDialog takes its ex-date before reloading.
    runDialog(rows()[size_t(row)], false);
}

void TfrmEditDsbs::finishChange(const Status& st)
{
    // A failure is shown, but the list is still reloaded so it shows what the store now holds.
    if (!st)
        MessageDlgCtr(st.message());
    reload();
    stbText->clear();
    ProgressBar1->setValue(0);
}

void TfrmEditDsbs::bbtnDeleteDsbClick()
{
    ORVDataModule* dm = session::dataModule();
    const int row = currentRow();
    if (!dm || row < 0)
        return;
    // Two questions. Declining the first cancels the delete. Declining the second still deletes
    // the distribution but keeps that ex-date's transactions.
    if (MessageDlgCtr(Message::deleteQuestion(dsb::deleteOneQuestion())) != MR::Yes)
        return;
    const int mlID = appState().CurMLID;
    // The ex-date is copied now, because finishChange reloads the rows.
    const Day exDate = rows()[size_t(row)].ExDate;
    const bool withTransactions = MessageDlgCtr(Message::deleteQuestion(dsb::deleteTxQuestion(exDate))) == MR::Yes;
    GuiProgress progress(ProgressBar1, stbText);
    // The distribution and, when the user said so, that day's transactions go as
    // one change: a failure (or a crash) between them leaves both in place.
    Status st;
    {
        WaitCursor wait;
        // The result is checked only for failure; its message becomes the status shown by
        // finishChange.
        const auto n = prices::DeleteDistribution(*dm, mlID, exDate, withTransactions, progress);
        if (!n)
            st = n.message();
    }
    finishChange(st);
    updateButtons();
    // After a delete the last row is selected, or nothing when the list is now empty.
    goToRow(int(rows().size()) - 1);
    OvcDbTableDistributions->setFocus();
}

void TfrmEditDsbs::btnDeleteAllDsbsClick()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    // Every control is disabled while the questions and the deletion run, and each path out
    // re-enables them.
    setAllEnabled(false);
    if (MessageDlgCtr(Message::deleteQuestion(dsb::deleteAllQuestion())) != MR::Yes) {
        setAllEnabled(true);
        return;
    }
    // The transaction question is asked only when there are rows. On an empty list
    // withTransactions stays false.
    const bool withTransactions =
        !rows().empty() && MessageDlgCtr(Message::deleteQuestion(dsb::deleteAllTxQuestion())) == MR::Yes;
    const int mlID = appState().CurMLID;
    GuiProgress progress(ProgressBar1, stbText);
    // One change, as for a single distribution.
    Status st;
    {
        WaitCursor wait;
        const auto deleted = prices::DeleteAllDistributions(*dm, mlID, withTransactions, progress);
        if (!deleted)
            st = deleted.message();
    }
    finishChange(st);
    // Only a successful delete beeps and shows the completion notice. A failure was already
    // reported by finishChange.
    if (st) {
        QApplication::beep();
        MessageDlgCtr(dsb::allDoneText(), MsgType::Information, Btn::OK);
    }
    setAllEnabled(true);
}

void TfrmEditDsbs::btnEnterInPortfoliosClick()
{
    ORVDataModule* dm = session::dataModule();
    const int row = currentRow();
    if (!dm || row < 0)
        return;
    // The amounts come from the selected row; the row index was checked above.
    const dsb::DsbAmounts amounts = dsb::DsbAmounts::of(rows()[size_t(row)]);
    // One of three outcomes: nothing in the distribution calls for automatic entry, no holding
    // portfolio lacks it, or the auto-entry window opens in lackingOnly mode.
    if (!dsb::CallsForAutoEntry(amounts))
        MessageDlgCtr(dsb::nothingToEnterMessage());
    else if (dsb::PortfoliosLacking(*dm, appState().CurMLID, amounts).empty())
        MessageDlgCtr(dsb::noPortfolioLacksMessage(amounts.ExDate));
    else {
        TfrmDsbAutoReinvest w(amounts, this, true);
        // This hook belongs to TfrmDsbAddEdit, so the same test preparation applies to auto-entry
        // opened from either window.
        if (TfrmDsbAddEdit::prepareAutoReinvest())
            TfrmDsbAddEdit::prepareAutoReinvest()(w);
        w.exec();
    }
    OvcDbTableDistributions->setFocus();
}

}  // namespace orv
