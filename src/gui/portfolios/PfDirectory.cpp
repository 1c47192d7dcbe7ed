/*
 * Shows the portfolios from the data module in a table of check marks and short names, beside a
 * tab widget with three pages: pick one portfolio, mark several, and edit records. reload fetches
 * rows_ from the store and rebuilds the table. The current row (row_) drives showRecord, which
 * fills the Select labels and, while browsing, the edit fields, and then updateControls enables
 * buttons according to state_. Typing moves state_ from Browse to Edit or Insert, and btnSaveClick
 * writes through savePortfolio, makes the saved record active and reloads. loading_ makes the
 * table and tab handlers ignore changes the code makes itself, and the OK, Exit and close paths
 * all pass through confirmPendingOnClose.
 */
#include "gui/portfolios/PfDirectory.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/portfolios/PfSelectFamily.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {

// Links one edit field's key and object-name suffix, its visible label, its length limit and the
// PortfolioRec member it reads and writes. buildEditTab, showRecord and btnSaveClick all walk the
// same list, so a field added here appears, loads and saves with no other change.
struct FieldDef {
    const char* name;
    const char* label;
    int maxLen;
    QString PortfolioRec::*member;
};

// Built once, on the first call. The order matters: buildEditTab puts the first eight entries
// (ShortName to Phone2) in the left column and the other nine in the right column.
const std::vector<FieldDef>& fieldDefs()
{
    static const std::vector<FieldDef> defs{
        {"ShortName", "Short Name", 12, &PortfolioRec::ShortName},
        {"LongName", "Long Name", 40, &PortfolioRec::LongName},
        {"TaxID", "Tax ID", 20, &PortfolioRec::TaxID},
        {"AccountNumber", "Account Number", 20, &PortfolioRec::AccountNumber},
        {"Email", "Email", 40, &PortfolioRec::Email},
        {"Phone1", "Phone #1", 25, &PortfolioRec::Phone1},
        {"FAX", "FAX", 25, &PortfolioRec::FAX},
        {"Phone2", "Phone #2", 25, &PortfolioRec::Phone2},
        {"NameFirst", "First Name", 20, &PortfolioRec::NameFirst},
        {"NameMiddle", "Middle Name", 20, &PortfolioRec::NameMiddle},
        {"NameLast", "Last Name", 40, &PortfolioRec::NameLast},
        {"Address1", "Address #1", 40, &PortfolioRec::Address1},
        {"Address2", "Address #2", 40, &PortfolioRec::Address2},
        {"City", "City", 25, &PortfolioRec::City},
        {"State", "State", 25, &PortfolioRec::State},
        {"Country", "Country", 25, &PortfolioRec::Country},
        {"PostalCode", "Postal Code", 12, &PortfolioRec::PostalCode},
    };
    return defs;
}

// Table columns: 0 holds the check mark, which is shown only on the Multiple tab, and 1 holds the
// short name.
constexpr int kColSelected = 0;
constexpr int kColShortName = 1;

}  // namespace

// Builds every widget and connection first, then picks the visible tabs with loading_ set, and
// only then loads rows. This order lets tabChanged and the cell handlers see a complete dialog.
TfrmPfDirectory::TfrmPfDirectory(Mode mode, QWidget* parent) : QDialog(parent), mode_(mode)
{
    setObjectName(QStringLiteral("frmPfDirectory"));
    setWindowTitle(QStringLiteral("Portfolio Directory"));

    OvcDbTablePfDirectory = new QTableWidget(this);
    OvcDbTablePfDirectory->setObjectName(QStringLiteral("OvcDbTablePfDirectory"));
    OvcDbTablePfDirectory->setColumnCount(2);
    OvcDbTablePfDirectory->setHorizontalHeaderLabels({QString(), QStringLiteral("Short Name")});
    OvcDbTablePfDirectory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OvcDbTablePfDirectory->setSelectionBehavior(QAbstractItemView::SelectRows);
    OvcDbTablePfDirectory->setSelectionMode(QAbstractItemView::SingleSelection);
    OvcDbTablePfDirectory->verticalHeader()->hide();
    OvcDbTablePfDirectory->horizontalHeader()->setStretchLastSection(true);
    OvcDbTablePfDirectory->setColumnWidth(kColSelected, 24);
    OvcDbTablePfDirectory->setFixedWidth(150);
    ApplyReportTableOptions(OvcDbTablePfDirectory);
    // Sends the table's key presses to eventFilter, which handles Enter, Space and type-ahead
    // search.
    OvcDbTablePfDirectory->installEventFilter(this);

    pgcDirectory = new QTabWidget(this);
    pgcDirectory->setObjectName(QStringLiteral("pgcDirectory"));
    tbsSelect = buildSelectTab();
    tbsMultiple = buildMultipleTab();
    tbsEdit = buildEditTab();
    pgcDirectory->addTab(tbsSelect, QStringLiteral("Select Portfolio"));
    pgcDirectory->addTab(tbsMultiple, QStringLiteral("Select Multiple Portfolios"));
    pgcDirectory->addTab(tbsEdit, QStringLiteral("Edit Directory"));

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnExit = new QPushButton(QStringLiteral("Exit"), this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    bbtnOK->setDefault(true);

    stbDirectory = new QStatusBar(this);
    stbDirectory->setSizeGripEnabled(false);
    // Panel 0 (stretch 0) shows the type-ahead text, and panel 1 (stretch 1) shows the active
    // portfolio caption.
    for (int i = 0; i < 2; ++i) {
        stbPanel[i] = new QLabel(this);
        stbPanel[i]->setFrameShape(QFrame::StyledPanel);
        stbDirectory->addWidget(stbPanel[i], i == 0 ? 0 : 1);
    }
    stbPanel[0]->setMinimumWidth(120);

    auto* body = new QHBoxLayout;
    body->addWidget(OvcDbTablePfDirectory);
    body->addWidget(pgcDirectory, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnExit);
    auto* v = new QVBoxLayout(this);
    v->addLayout(body, 1);
    v->addLayout(buttons);
    v->addWidget(stbDirectory);
    // 601 pixels unless the fields need more in the font in use.
    const int width = std::max(601, sizeHint().width());
    setFixedWidth(width);
    resize(width, 470);

    // Only the first argument (the new row) is taken. Moves made by the user clear the type-ahead
    // prefix. Moves made by the search itself keep it, because eventFilter sets searching_ while
    // it jumps.
    connect(OvcDbTablePfDirectory, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (loading_)
            return;
        row_ = row;
        if (!searching_ && !search_.isEmpty()) {
            search_.clear();
            stbPanel[0]->clear();
        }
        showRecord();
    });
    // Reacts only to check-mark changes in column 0, and ignores the items that reload creates.
    // The mark is stored first, and rows_ is updated only after the store accepts it.
    connect(OvcDbTablePfDirectory, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (loading_ || item->column() != kColSelected || !dm())
            return;
        const int r = item->row();
        if (r < 0 || r >= int(rows_.size()))
            return;
        const bool on = item->checkState() == Qt::Checked;
        if (const Status st = setPfSelected(*dm(), rows_[size_t(r)].PfID, on); !st) {
            // The mark goes back to what is stored, once the table has finished
            // the change it is reporting; then the refusal is shown.
            QMetaObject::invokeMethod(
                this,
                [this, st] {
                    // reload replaces the table items, including the one this itemChanged signal
                    // is still reporting. That is why the reload is queued until after the signal
                    // returns.
                    reload(currentPfID());
                    MessageDlgCtr(st.message());
                },
                Qt::QueuedConnection);
            return;
        }
        rows_[size_t(r)].Selected = on;
    });
    // Outside the Multiple tab, a double-click accepts the row as OK would. On the Multiple tab,
    // marking is done through the check box.
    connect(OvcDbTablePfDirectory, &QTableWidget::cellDoubleClicked, this, [this] {
        if (pgcDirectory->currentWidget() != tbsMultiple)
            bbtnOKClick();
    });
    connect(pgcDirectory, &QTabWidget::currentChanged, this, &TfrmPfDirectory::tabChanged);
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmPfDirectory::bbtnOKClick);
    connect(bbtnExit, &QPushButton::clicked, this, &TfrmPfDirectory::reject);

    // Modes: the caller's choice of tabs.
    loading_ = true;
    // Multiple mode shows only tab 1. Directory mode hides tab 1 and opens the Edit tab when there
    // is no active portfolio (ActivePfID < 0), otherwise the Select tab. loading_ is set here so
    // tabChanged skips its refusal checks while rows_ is still empty.
    if (mode_ == Mode::Multiple) {
        pgcDirectory->setTabVisible(0, false);
        pgcDirectory->setTabVisible(2, false);
        pgcDirectory->setCurrentWidget(tbsMultiple);
    } else {
        pgcDirectory->setTabVisible(1, false);
        pgcDirectory->setCurrentWidget(appState().ActivePfID < 0 ? tbsEdit : tbsSelect);
    }
    loading_ = false;
    // Highlights the active portfolio if it is in the list. Otherwise reload falls back to row 0,
    // or to no row when the list is empty.
    reload(appState().ActivePfID);
    // An empty directory in Directory mode has nothing to select, so it opens on the Edit tab.
    if (rows_.empty() && mode_ == Mode::Directory) {
        loading_ = true;
        pgcDirectory->setCurrentWidget(tbsEdit);
        loading_ = false;
    }
    // lastTab_ is set before the call, so tabChanged sees no tab change and skips its refusals. It
    // only applies the column visibility and the table width for the opening tab.
    lastTab_ = pgcDirectory->currentIndex();
    tabChanged(lastTab_);
    refreshStatusBar();
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

// May return null. Every action that touches the store checks for null first and then does
// nothing.
ORVDataModule* TfrmPfDirectory::dm() const { return session::dataModule(); }

QWidget* TfrmPfDirectory::buildSelectTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tbsSelect"));
    auto* v = new QVBoxLayout(w);
    lblLongName = new QLabel(w);
    lblLongName->setObjectName(QStringLiteral("lblLongName"));
    QFont f = lblLongName->font();
    f.setBold(true);
    lblLongName->setFont(f);
    v->addWidget(lblLongName);
    auto* form = new QFormLayout;
    // Each key must equal a FieldDef name, because showRecord fills these labels by matching keys
    // against fieldDefs.
    const QList<QPair<QString, QString>> info{{"TaxID", "Tax ID:"},   {"AccountNumber", "Account No:"},
                                              {"Email", "Email:"},    {"Phone1", "Phone #1:"},
                                              {"Phone2", "Phone #2:"}, {"FAX", "FAX:"}};
    for (const auto& [name, label] : info) {
        auto* value = new QLabel(w);
        value->setObjectName(QStringLiteral("lbl") + name);
        infoValues.insert(name, value);
        form->addRow(label, value);
    }
    v->addLayout(form);
    v->addSpacing(16);
    for (const char* t : {"To select the one highlighted portfolio:", "Double-click on it, or", "Press the Enter key, or",
                          "Click on OK button."})
        v->addWidget(new QLabel(QString::fromLatin1(t), w));
    v->addStretch();
    return w;
}

QWidget* TfrmPfDirectory::buildMultipleTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tbsMultiple"));
    auto* v = new QVBoxLayout(w);
    for (const char* t : {"To include the highlighted portfolio in the selected list:", "Click on its checkbox, or",
                          "Press the Spacebar key.", "Click on OK button when done."})
        v->addWidget(new QLabel(QString::fromLatin1(t), w));
    auto* g = new QGridLayout;
    btnSelectAll = new QPushButton(QStringLiteral("Select &All"), w);
    btnClearAll = new QPushButton(QStringLiteral("&Clear All"), w);
    btnSelectFamily = new QPushButton(QStringLiteral("Select &Family"), w);
    btnSelectFamily->setToolTip(QStringLiteral("All portfolios meeting a certain criterion"));
    btnTxExists = new QPushButton(QStringLiteral("Transaction E&xists"), w);
    btnTxExists->setToolTip(QStringLiteral("All portfolios that have any transaction entered for selected security"));
    btnOpenAccounts = new QPushButton(QStringLiteral("&Open Accounts"), w);
    btnOpenAccounts->setToolTip(QStringLiteral("All portfolios with a positive share balance in selected securit'y"));
    btnClosedAccounts = new QPushButton(QStringLiteral("Close&d Accounts"), w);
    g->addWidget(btnSelectAll, 0, 0);
    g->addWidget(btnClearAll, 1, 0);
    g->addWidget(btnSelectFamily, 2, 0);
    g->addWidget(btnTxExists, 0, 1);
    g->addWidget(btnOpenAccounts, 1, 1);
    g->addWidget(btnClosedAccounts, 2, 1);
    v->addLayout(g);
    // The caption is read once, at build time, from appState().CurMLShortName.
    lblSelSecurity = new QLabel(QStringLiteral("Master List Selected Security:  ") + appState().CurMLShortName, w);
    lblSelSecurity->setObjectName(QStringLiteral("lblSelSecurity"));
    v->addWidget(lblSelSecurity);
    ProgressBar = new QProgressBar(w);
    ProgressBar->setValue(0);
    v->addWidget(ProgressBar);
    v->addStretch();
    for (auto* b : {btnSelectAll, btnClearAll, btnSelectFamily, btnTxExists, btnOpenAccounts, btnClosedAccounts})
        b->setAutoDefault(false);
    // The three issue buttons work on appState().CurMLID, so they are hidden when no security is
    // chosen (a negative ID).
    if (appState().CurMLID < 0)
        hideIssueButtons();

    // runSelection keeps the current portfolio highlighted after reload. goToRow(0) then moves to
    // the first row.
    connect(btnSelectAll, &QPushButton::clicked, this, [this] {
        runSelection([this] {
            GuiProgress p(ProgressBar);
            return SelectAllPortfolios(*dm(), p);
        });
        goToRow(0);
    });
    connect(btnClearAll, &QPushButton::clicked, this, [this] {
        runSelection([this] { return ClearPfSelections(*dm()); });
        goToRow(0);
    });
    connect(btnSelectFamily, &QPushButton::clicked, this, [this] {
        // fam lives on the stack and the lambda captures it by reference. This works because
        // runSelection calls the lambda at once, before fam goes out of scope.
        TfrmPfSelectFamily fam(this);
        if (fam.exec() != QDialog::Accepted)
            return;
        runSelection([this, &fam] {
            GuiProgress p(ProgressBar);
            const auto n = SelectPfFamily(*dm(), fam.rule(), fam.text(), p);
            // The Result count is dropped. Only success or the failure message reaches
            // runSelection.
            return n ? Status::success() : Status(n.message());
        });
    });
    // Each of the three connections below stores its own copy of byIssue, and every copy captures
    // this.
    const auto byIssue = [this](PfIssueSelection kind) {
        runSelection([this, kind] {
            GuiProgress p(ProgressBar);
            const auto n = SelectPfByIssue(*dm(), appState().CurMLID, kind, p);
            return n ? Status::success() : Status(n.message());
        });
    };
    connect(btnTxExists, &QPushButton::clicked, this, [byIssue] { byIssue(PfIssueSelection::TransactionExists); });
    connect(btnOpenAccounts, &QPushButton::clicked, this, [byIssue] { byIssue(PfIssueSelection::OpenAccounts); });
    connect(btnClosedAccounts, &QPushButton::clicked, this, [byIssue] { byIssue(PfIssueSelection::ClosedAccounts); });
    return w;
}

QWidget* TfrmPfDirectory::buildEditTab()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("tbsEdit"));
    auto* v = new QVBoxLayout(w);
    auto* bar = new QHBoxLayout;
    // The pointer is passed by reference, so the lambda assigns the member the caller names.
    const auto tool = [w](QToolButton*& b, const QString& text, const QString& hint, const QString& name) {
        b = new QToolButton(w);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
    };
    tool(btnFirst, QStringLiteral("|<"), QStringLiteral("First record"), QStringLiteral("btnFirst"));
    tool(btnPrior, QStringLiteral("<"), QStringLiteral("Prior record"), QStringLiteral("btnPrior"));
    tool(btnNext, QStringLiteral(">"), QStringLiteral("Next record"), QStringLiteral("btnNext"));
    tool(btnLast, QStringLiteral(">|"), QStringLiteral("Last record"), QStringLiteral("btnLast"));
    btnAdd = new QPushButton(QStringLiteral("Add Portfolio"), w);
    btnSave = new QPushButton(QStringLiteral("Save Changes"), w);
    btnCancelEdit = new QPushButton(QStringLiteral("Cancel Edit"), w);
    tool(sbtnDelete, QStringLiteral("Delete"), QStringLiteral("Delete Portfolio"), QStringLiteral("sbtnDelete"));
    for (auto* b : {btnFirst, btnPrior, btnNext, btnLast})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(sbtnDelete);
    v->addLayout(bar);
    auto* edits = new QHBoxLayout;
    for (auto* b : {btnAdd, btnSave, btnCancelEdit}) {
        b->setAutoDefault(false);
        edits->addWidget(b);
    }
    edits->addStretch();
    v->addLayout(edits);

    auto* g = new QGridLayout;
    int i = 0;
    for (const FieldDef& s : fieldDefs()) {
        auto* e = new QLineEdit(w);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(s.name));
        e->setMaxLength(s.maxLen);
        // The long name and the email get room for most of what they hold.
        if (s.member == &PortfolioRec::LongName || s.member == &PortfolioRec::Email)
            e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 30 + 12);
        fields.insert(QLatin1String(s.name), e);
        e->installEventFilter(this);
        // Two columns: names and contact data on the left, address on the right.
        const int col = i < 8 ? 0 : 2;
        // For example, i = 10 (NameLast) goes to grid row 2, with its label in column 2 and the
        // edit in column 3.
        const int row = i < 8 ? i : i - 8;
        g->addWidget(new QLabel(QLatin1String(s.label), w), row, col);
        g->addWidget(e, row, col + 1);
        // textEdited fires only for user typing, not for setText. So showRecord can refill the
        // fields without leaving Browse.
        connect(e, &QLineEdit::textEdited, this, &TfrmPfDirectory::fieldEdited);
        ++i;
    }
    QLineEdit* sn = fields.value(QStringLiteral("ShortName"));
    // This is connected after fieldEdited, so fieldEdited sees the unfiltered text first. The
    // setText below does not emit textEdited again. The cursor is clamped to the kept length: with
    // 5 typed characters, the cursor at 5 and one character dropped, the cursor ends at 4.
    connect(sn, &QLineEdit::textEdited, this, [sn](const QString& t) {
        const QString kept = filterShortNameInput(t);
        if (kept != t) {
            const int pos = sn->cursorPosition();
            sn->setText(kept);
            sn->setCursorPosition(qMin(pos, int(kept.size())));
        }
    });
    v->addLayout(g);
    v->addStretch();

    // goToRow ignores indexes outside 0..size-1. So Prior on the first row and Next on the last
    // row do nothing.
    connect(btnFirst, &QToolButton::clicked, this, [this] { goToRow(0); });
    connect(btnPrior, &QToolButton::clicked, this, [this] { goToRow(row_ - 1); });
    connect(btnNext, &QToolButton::clicked, this, [this] { goToRow(row_ + 1); });
    connect(btnLast, &QToolButton::clicked, this, [this] { goToRow(int(rows_.size()) - 1); });
    connect(btnAdd, &QPushButton::clicked, this, &TfrmPfDirectory::btnAddClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmPfDirectory::btnSaveClick);
    connect(btnCancelEdit, &QPushButton::clicked, this, &TfrmPfDirectory::btnCancelEditClick);
    connect(sbtnDelete, &QToolButton::clicked, this, &TfrmPfDirectory::sbtnDeleteClick);
    return w;
}

void TfrmPfDirectory::hideIssueButtons()
{
    for (QWidget* b : {static_cast<QWidget*>(btnTxExists), static_cast<QWidget*>(btnOpenAccounts),
                       static_cast<QWidget*>(btnClosedAccounts), static_cast<QWidget*>(lblSelSecurity)})
        b->hide();
}

// Returns -1 when row_ does not point into rows_.
int TfrmPfDirectory::currentPfID() const
{
    return row_ >= 0 && row_ < int(rows_.size()) ? rows_[size_t(row_)].PfID : -1;
}

// Rebuilds the table with loading_ set, so the cell handlers ignore the new items. Then it picks a
// row: the one whose PfID equals keepPfID, or else the old index clamped to the new size. For
// example, 5 rows with row 4 current, after a deletion leaving 4 rows, gives qBound(0,4,3) = 3.
void TfrmPfDirectory::reload(int keepPfID)
{
    if (!dm())
        return;
    const int oldRow = row_;
    rows_ = store::portfolios(*dm());
    loading_ = true;
    OvcDbTablePfDirectory->setRowCount(int(rows_.size()));
    int found = -1;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const PortfolioRec& p = rows_[size_t(i)];
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(p.Selected ? Qt::Checked : Qt::Unchecked);
        OvcDbTablePfDirectory->setItem(i, kColSelected, check);
        OvcDbTablePfDirectory->setItem(i, kColShortName, new QTableWidgetItem(p.ShortName));
        if (p.PfID == keepPfID)
            found = i;
    }
    loading_ = false;
    if (found < 0)
        found = rows_.empty() ? -1 : qBound(0, oldRow, int(rows_.size()) - 1);
    // No row has index -2, so goToRow cannot skip the refresh as "already current". showRecord
    // therefore runs even if the table kept the same current cell.
    row_ = -2;
    goToRow(found);
    // goToRow does nothing on an empty list, so the display is cleared here with an empty record.
    if (found < 0) {
        row_ = -1;
        showRecord();
    }
}

// setCurrentCell emits currentCellChanged only when the row really changes, and that handler sets
// row_ and calls showRecord. When the cell was already current, the check below does the same work
// itself.
void TfrmPfDirectory::goToRow(int row)
{
    if (rows_.empty() || row < 0 || row >= int(rows_.size()))
        return;
    if (OvcDbTablePfDirectory->currentRow() == row && row_ == row)
        return;
    OvcDbTablePfDirectory->setCurrentCell(row, kColShortName);
    if (row_ != row) {  // the signal did not fire (same cell)
        row_ = row;
        showRecord();
    }
}

// With no valid row, it shows a default-constructed record, which leaves the labels and fields
// showing that record's values. The Select labels are matched by name against fieldDefs. The edit
// fields are overwritten only in Browse, so unsaved typing survives a refresh.
void TfrmPfDirectory::showRecord()
{
    const PortfolioRec empty;
    const PortfolioRec& p = row_ >= 0 && row_ < int(rows_.size()) ? rows_[size_t(row_)] : empty;
    lblLongName->setText(p.LongName);
    for (auto it = infoValues.begin(); it != infoValues.end(); ++it)
        for (const FieldDef& s : fieldDefs())
            if (it.key() == QLatin1String(s.name))
                it.value()->setText(p.*(s.member));
    if (state_ == EditState::Browse)
        for (const FieldDef& s : fieldDefs())
            fields.value(QLatin1String(s.name))->setText(p.*(s.member));
    updateControls();
}

// While editing, navigation, Add, Delete and the table are disabled, so the current row cannot
// change under pending edits. Save needs a non-blank short name, and OK is disabled during an
// Insert.
void TfrmPfDirectory::updateControls()
{
    const bool editing = state_ != EditState::Browse;
    const bool any = !rows_.empty();
    for (auto* b : {btnFirst, btnPrior, btnNext, btnLast})
        b->setEnabled(!editing && any);
    btnAdd->setEnabled(!editing);
    sbtnDelete->setEnabled(!editing && any);
    btnSave->setEnabled(editing && !fields.value(QStringLiteral("ShortName"))->text().trimmed().isEmpty());
    btnCancelEdit->setEnabled(editing);
    OvcDbTablePfDirectory->setEnabled(!editing);
    bbtnOK->setEnabled(state_ != EditState::Insert);
    // An empty directory keeps its fields open: typing a short name starts a new portfolio.
    for (QLineEdit* e : fields)
        e->setEnabled(true);
}

void TfrmPfDirectory::refreshStatusBar()
{
    stbPanel[1]->setText(QStringLiteral(" Active Portfolio:  ") + appState().ActivePfCaption);
}

// Leaving a tab is refused when the list is empty or an edit is pending. The old tab is put back
// under loading_ so this handler does not run again. An accepted change shows the check-mark
// column only on the Multiple tab, and narrows the table to 130 pixels there (150 otherwise).
void TfrmPfDirectory::tabChanged(int index)
{
    if (loading_)
        return;
    if (index != lastTab_) {
        QString refusal;
        MsgType type = MsgType::Custom;
        if (rows_.empty()) {
            refusal = QStringLiteral("You must first enter a valid portfolio name.");
        } else if (state_ != EditState::Browse) {
            refusal = QStringLiteral("You must first Post or Cancel your editing changes.");
            type = MsgType::Error;
        }
        if (!refusal.isEmpty()) {
            loading_ = true;
            pgcDirectory->setCurrentIndex(lastTab_);
            loading_ = false;
            QApplication::beep();
            MessageDlgCtr(refusal, type, Btn::OK);
            return;
        }
    }
    lastTab_ = index;
    const bool multiple = pgcDirectory->widget(index) == tbsMultiple;
    OvcDbTablePfDirectory->setColumnHidden(kColSelected, !multiple);
    OvcDbTablePfDirectory->setFixedWidth(multiple ? 130 : 150);
    if (pgcDirectory->widget(index) == tbsEdit && rows_.empty())
        fields.value(QStringLiteral("ShortName"))->setFocus();
}

// The first keystroke in Browse starts an Edit of the current record. In an empty directory it
// starts an Insert instead, through btnAddClick. Later keystrokes only refresh Save's enabled
// state.
void TfrmPfDirectory::fieldEdited()
{
    if (state_ == EditState::Browse) {
        if (rows_.empty()) {
            btnAddClick();  // typing into an empty directory starts a new portfolio
            return;
        }
        state_ = EditState::Edit;
    }
    updateControls();
}

// Only an empty directory keeps the text typed into Short Name, which is how the first keystroke
// in fieldEdited survives. Otherwise every field is cleared. The tab switch runs under loading_
// and sets lastTab_ directly, so tabChanged's refusals are not applied to this move.
void TfrmPfDirectory::btnAddClick()
{
    if (state_ != EditState::Browse)
        return;
    // Keep what was typed into an empty directory's Short Name.
    const QString typed = rows_.empty() ? fields.value(QStringLiteral("ShortName"))->text() : QString();
    state_ = EditState::Insert;
    for (QLineEdit* e : fields)
        e->clear();
    fields.value(QStringLiteral("ShortName"))->setText(typed);
    updateControls();
    loading_ = true;
    pgcDirectory->setCurrentWidget(tbsEdit);
    lastTab_ = pgcDirectory->currentIndex();
    loading_ = false;
    fields.value(QStringLiteral("ShortName"))->setFocus();
}

// An Edit starts from a copy of the current record, so members not in fieldDefs keep their stored
// values. An Insert starts from a blank record with PfID 0. If the store refuses, state_ stays the
// same and focus returns to Short Name, which OK and the close check rely on to detect failure.
void TfrmPfDirectory::btnSaveClick()
{
    if (state_ == EditState::Browse || !dm())
        return;
    PortfolioRec r;
    if (state_ == EditState::Edit && row_ >= 0)
        r = rows_[size_t(row_)];
    else
        r = PortfolioRec{};
    for (const FieldDef& s : fieldDefs())
        r.*(s.member) = fields.value(QLatin1String(s.name))->text().trimmed();
    if (state_ == EditState::Insert)
        r.PfID = 0;
    const auto id = savePortfolio(*dm(), r);
    if (!id) {
        MessageDlgCtr(id.message());
        fields.value(QStringLiteral("ShortName"))->setFocus();
        return;
    }
    // state_ returns to Browse before reload, so showRecord refills the fields with the stored
    // values. The saved portfolio becomes active, matched by short name, and reload(*id)
    // highlights it.
    state_ = EditState::Browse;
    SelectActivePortfolio(*dm(), appState(), r.ShortName);
    reload(*id);
    refreshStatusBar();
    updateControls();
}

void TfrmPfDirectory::btnCancelEditClick()
{
    state_ = EditState::Browse;
    showRecord();
}

// Deletes only in Browse with a current row, and only after OK is confirmed. Cancel is hidden in
// the status window during the delete. The progress object is scoped, so it is destroyed before
// that window closes.
void TfrmPfDirectory::sbtnDeleteClick()
{
    if (state_ != EditState::Browse || row_ < 0 || !dm())
        return;
    if (MessageDlgCtr(Message::deleteQuestion(deletePortfolioQuestion(), Btn::OKCancel)) != MR::OK)
        return;
    const int pfID = rows_[size_t(row_)].PfID;
    TfrmReportStatus& rs = frmReportStatus();
    rs.btnCancel->hide();
    rs.start(deletingTransactionsText(), 0);
    Result<int> n = 0;
    {
        GuiProgress progress(rs);
        n = deletePortfolio(*dm(), pfID, progress);
    }
    rs.btnCancel->show();
    rs.close();
    if (!n)
        MessageDlgCtr(n.message());
    // If no record has PfID -1, this keeps the same index clamped to the new size, so the next
    // record (or the new last record) becomes current and active. An empty list passes an empty
    // short name.
    reload(-1);
    const QString now = row_ >= 0 && row_ < int(rows_.size()) ? rows_[size_t(row_)].ShortName : QString();
    SelectActivePortfolio(*dm(), appState(), now);
    refreshStatusBar();
    updateControls();
}

// The Short Name field mirrors the current record in Browse, so a blank field means nothing to
// accept. Only the Edit tab reports it. Pending edits are saved first, and a failed save keeps the
// window open. closingHandled_ stops closeEvent from asking about pending edits again.
void TfrmPfDirectory::bbtnOKClick()
{
    QLineEdit* sn = fields.value(QStringLiteral("ShortName"));
    if (sn->text().trimmed().isEmpty()) {
        if (pgcDirectory->currentWidget() == tbsEdit) {
            QApplication::beep();
            MessageDlgCtr(shortNameBlankText(), MsgType::Custom, Btn::OK);
            sn->setFocus();
        }
        return;
    }
    if (state_ != EditState::Browse) {
        btnSaveClick();
        if (state_ != EditState::Browse)
            return;
    }
    // Outside the Multiple tab, the highlighted row becomes the active portfolio. On the Multiple
    // tab, only the stored marks count.
    if (pgcDirectory->currentWidget() != tbsMultiple && dm() && row_ >= 0)
        SelectActivePortfolio(*dm(), appState(), rows_[size_t(row_)].ShortName);
    closingHandled_ = true;
    SaveWindowPlacement(this, objectName());
    accept();
}

// Remembers the highlighted portfolio, runs the command, resets the progress bar and reloads so
// the table shows the marks as stored. Only after that does it report a failure.
void TfrmPfDirectory::runSelection(const std::function<Status()>& fn)
{
    if (!dm())
        return;
    const int keep = currentPfID();
    const Status st = fn();
    ProgressBar->setValue(0);
    reload(keep);
    if (!st)
        MessageDlgCtr(st.message());
}

// setCheckState emits itemChanged, and the itemChanged handler then stores the new mark or rolls
// it back.
void TfrmPfDirectory::toggleSelected(int row)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    QTableWidgetItem* item = OvcDbTablePfDirectory->item(row, kColSelected);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Table keys: Enter accepts (except on the Multiple tab) and is consumed either way. Space on the
// Multiple tab toggles the mark and moves down. Backspace and printable non-Ctrl keys edit the
// type-ahead prefix, and the first short name starting with it (ignoring case) becomes current.
// For example, with ABC, BOND and BRX, typing "b" goes to BOND and "br" goes to BRX. Enter in an
// edit field moves focus to the next field, and wraps from Postal Code to Short Name.
bool TfrmPfDirectory::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == OvcDbTablePfDirectory) {
        const bool multiple = pgcDirectory->currentWidget() == tbsMultiple;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!multiple)
                bbtnOKClick();
            return true;
        }
        if (k->key() == Qt::Key_Space && multiple) {
            toggleSelected(row_);
            goToRow(row_ + 1);
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            search_.chop(1);
        } else if (!k->text().isEmpty() && k->text().at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            search_ += k->text();
        } else {
            return QDialog::eventFilter(watched, event);
        }
        stbPanel[0]->setText(search_);
        searching_ = true;
        for (int i = 0; i < int(rows_.size()); ++i)
            if (rows_[size_t(i)].ShortName.startsWith(search_, Qt::CaseInsensitive)) {
                goToRow(i);
                break;
            }
        searching_ = false;
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(watched); e && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        if (e == fields.value(QStringLiteral("PostalCode")))
            fields.value(QStringLiteral("ShortName"))->setFocus();
        else
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The placement is set up after the base show. Focus goes to Short Name when an empty directory
// opens on the Edit tab, and to the table otherwise.
void TfrmPfDirectory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    if (pgcDirectory->currentWidget() == tbsEdit && rows_.empty())
        fields.value(QStringLiteral("ShortName"))->setFocus();
    else
        OvcDbTablePfDirectory->setFocus();
}

// Returns false only when the user chose to save and the store refused. A pending Insert is
// dropped without asking. Multiple mode never has anything to confirm.
bool TfrmPfDirectory::confirmPendingOnClose()
{
    if (mode_ == Mode::Directory) {
        if (state_ == EditState::Edit) {
            if (MessageDlgCtr(QStringLiteral("Save changes before exiting?"), MsgType::Confirmation, Btn::YesNo) ==
                MR::Yes) {
                btnSaveClick();
                if (state_ != EditState::Browse)
                    return false;  // refused: the window stays open
            } else {
                btnCancelEditClick();
            }
        } else if (state_ == EditState::Insert) {
            btnCancelEditClick();
        }
    }
    return true;
}

// Used by Exit (and Escape, through QDialog). closingHandled_ keeps a later close event from
// asking the same question again.
void TfrmPfDirectory::reject()
{
    if (!confirmPendingOnClose())
        return;
    closingHandled_ = true;
    SaveWindowPlacement(this, objectName());
    QDialog::reject();
}

// The title-bar close runs the pending-edit check unless OK or Exit already did. event->ignore()
// keeps the window open after a refused save.
void TfrmPfDirectory::closeEvent(QCloseEvent* event)
{
    if (!closingHandled_ && !confirmPendingOnClose()) {
        event->ignore();
        return;
    }
    SaveWindowPlacement(this, objectName());
    QDialog::closeEvent(event);
}

}  // namespace orv
