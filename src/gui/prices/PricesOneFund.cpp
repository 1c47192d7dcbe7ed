/*
 * A dialog for editing one fund's prices one year at a time. The grid model holds no data of its
 * own: its callbacks read and write rows_, and its setter checks each typed price and sets
 * changed_. Display loads the year in the spin box into rows_, first offering to save pending
 * changes. Save writes rows_ back and refreshes the date-range label. Delete blanks the
 * highlighted rows and stores the delete and the remaining prices together. The first show loads
 * the current year automatically.
 */
#include "gui/prices/PricesOneFund.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/prices/PriceGrid.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orv {

namespace {
// The same value is used for the minimum width, the maximum width and the initial resize, so the
// dialog can grow only in height.
constexpr int kWidth = 520;

// Sets the wait cursor for the lifetime of the object, so every return path after it, early
// returns included, restores the cursor. Qt keeps override cursors on a stack, so nested uses pair
// up.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

TfrmPricesOneFund::TfrmPricesOneFund(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPricesOneFund"));
    setWindowTitle(QStringLiteral("Edit Prices"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setMinimumWidth(kWidth);
    setMaximumWidth(kWidth);
    setMinimumHeight(360);
    const AppState& s = appState();

    pnlSelectedFund = new QFrame(this);
    pnlSelectedFund->setObjectName(QStringLiteral("pnlSelectedFund"));
    pnlSelectedFund->setFrameShape(QFrame::Panel);
    pnlSelectedFund->setFrameShadow(QFrame::Raised);
    lblSelectedFund = new QLabel(pnlSelectedFund);
    lblSelectedFund->setObjectName(QStringLiteral("lblSelectedFund"));
    QFont bold = lblSelectedFund->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblSelectedFund->setFont(bold);
    lblSelectedFund->setAlignment(Qt::AlignCenter);
    // A label shows "&&" as "&": the doubled ampersand keeps it visible.
    lblSelectedFund->setTextFormat(Qt::PlainText);
    // The name is taken from the current master-list entry when the dialog is built and is not
    // refreshed afterwards.
    lblSelectedFund->setText(s.CurMLShortName.trimmed());
    lblDataRange = new QLabel(pnlSelectedFund);
    lblDataRange->setObjectName(QStringLiteral("lblDataRange"));
    lblDataRange->setAlignment(Qt::AlignCenter);
    auto* pl = new QVBoxLayout(pnlSelectedFund);
    pl->setContentsMargins(6, 4, 6, 4);
    pl->addWidget(lblSelectedFund);
    pl->addWidget(lblDataRange);

    // The four callbacks are row count, date text, price, and setter. They index rows_ directly,
    // so each time rows_ is replaced, model_->reload() must follow before the grid reads from it
    // again.
    model_ = new TPriceGridModel(
        QStringLiteral("Dates"), true,
        {[this] { return int(rows_.size()); }, [this](int r) { return rows_[size_t(r)].text; },
         [this](int r) { return rows_[size_t(r)].price; },
         [this](int r, double v) {
             // An empty result rejects the edit: false is returned and the row keeps its old
             // price.
             const auto ok = prices::AcceptPrice(appState().CurMLType, v);
             if (!ok)
                 return false;
             // changed_ is set only when the accepted price differs, so retyping the same value
             // does not cause the save prompt.
             if (rows_[size_t(r)].price != *ok)
                 changed_ = true;
             rows_[size_t(r)].price = *ok;
             return true;
         }},
        this);
    grid = new TPriceGrid(model_, this);
    grid->setObjectName(QStringLiteral("OvcTablePrices"));
    grid->setColumnWidth(0, 150);
    ApplyReportTableOptions(grid);

    OvcNumericFieldYearEntry = new QSpinBox(this);
    OvcNumericFieldYearEntry->setObjectName(QStringLiteral("OvcNumericFieldYearEntry"));
    OvcNumericFieldYearEntry->setRange(1900, 9999);
    // The spin box starts at the current year; the range 1900–9999 bounds what the user can ask
    // for.
    OvcNumericFieldYearEntry->setValue(dateFromDay(today()).year());
    OvcNumericFieldYearEntry->setAlignment(Qt::AlignRight);
    // Lets Enter in the spin box run the display command (see eventFilter).
    OvcNumericFieldYearEntry->installEventFilter(this);

    btnDisplayPricesForYear = new QPushButton(QStringLiteral("Display Prices For Year"), this);
    btnDisplayPricesForYear->setObjectName(QStringLiteral("btnDisplayPricesForYear"));
    bbtnSavePrices = new QPushButton(QStringLiteral("&Save"), this);
    bbtnSavePrices->setObjectName(QStringLiteral("bbtnSavePrices"));
    bbtnSavePrices->setToolTip(QStringLiteral("Save Prices and Exit"));
    btnDeleteRecords = new QPushButton(QStringLiteral("&Delete"), this);
    btnDeleteRecords->setObjectName(QStringLiteral("btnDeleteRecords"));
    btnDeleteRecords->setToolTip(QStringLiteral("Delete All Highlighted Entries"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setToolTip(QStringLiteral("Discard Any Changes and Exit"));
    for (QPushButton* b : {btnDisplayPricesForYear, bbtnSavePrices, btnDeleteRecords, bbtnCancel}) {
        // With auto-default off, Enter does not press whichever button has the focus; in the year
        // field, Enter is handled by the event filter instead.
        b->setAutoDefault(false);
        b->setMinimumWidth(150);
    }

    // The status bar object is not a QObject child, so the destructor deletes it; build places its
    // widgets in this dialog.
    status = new PriceStatusBar;
    status->build(this, 250);

    auto* yearLabel = new QLabel(QStringLiteral("Year"), this);
    yearLabel->setBuddy(OvcNumericFieldYearEntry);
    auto* right = new QVBoxLayout;
    right->addWidget(yearLabel);
    right->addWidget(OvcNumericFieldYearEntry);
    right->addWidget(btnDisplayPricesForYear);
    right->addSpacing(24);
    right->addWidget(bbtnSavePrices);
    right->addWidget(btnDeleteRecords);
    right->addStretch(1);
    right->addWidget(bbtnCancel);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid, 1);
    middle->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addWidget(pnlSelectedFund);
    main->addLayout(middle, 1);
    main->addWidget(status->bar);

    connect(btnDisplayPricesForYear, &QPushButton::clicked, this, [this] { btnDisplayPricesForYearClick(); });
    connect(bbtnSavePrices, &QPushButton::clicked, this, [this] { bbtnSavePricesClick(); });
    connect(btnDeleteRecords, &QPushButton::clicked, this, [this] { btnDeleteRecordsClick(); });
    // Cancel rejects at once: unsaved edits in rows_ are dropped without a prompt.
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(kWidth, 560);
    // The placement is restored after the default resize, so a saved size and position override
    // it.
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    refreshDataRange();
}

TfrmPricesOneFund::~TfrmPricesOneFund() { delete status; }

void TfrmPricesOneFund::refreshDataRange()
{
    ORVDataModule* dm = session::dataModule();
    // With no data module, the label shows the text for an empty range.
    lblDataRange->setText(dm ? prices::dataRangeText(GetPriceDateRange(*dm, appState().CurMLID))
                             : prices::dataRangeText({}));
}

void TfrmPricesOneFund::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
    // shown_ makes only the first show load a year; later shows keep the grid and any unsaved
    // edits.
    if (!shown_) {
        shown_ = true;
        btnDisplayPricesForYearClick();
    }
}

void TfrmPricesOneFund::done(int r)
{
    // Saving the placement here covers every way the dialog closes: Save, Cancel, Esc and the
    // window's close button.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

bool TfrmPricesOneFund::eventFilter(QObject* o, QEvent* e)
{
    // While the year field has the focus, Enter runs "Display Prices For Year".
    if (o == OvcNumericFieldYearEntry && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() emits clicked, so Enter takes the same path as a mouse click.
            btnDisplayPricesForYear->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmPricesOneFund::btnDisplayPricesForYearClick()
{
    // Commits any open cell edit into rows_ first, so changed_ takes that edit into account.
    grid->endEdit();
    // year_ is 0 until a year has been loaded. Answering No discards the edits, because rows_ is
    // replaced below.
    if (changed_ && year_ != 0) {
        if (MessageDlgCtr(QStringLiteral("Save changes for ") + QString::number(year_), MsgType::Confirmation,
                          Btn::YesNo) == MR::Yes)
            Save();
    }
    ORVDataModule* dm = session::dataModule();
    // Without a data module, the grid keeps the year it had.
    if (!dm)
        return;
    WaitCursor wait;
    // year_ is set only here, so Save and Delete act on the year the grid shows, even if the spin
    // box has been changed since.
    year_ = OvcNumericFieldYearEntry->value();
    rows_ = prices::YearRows(*dm, appState().CurMLID, year_);
    changed_ = false;
    model_->reload();
    grid->goToRow(0);
    grid->setFocus();
}

bool TfrmPricesOneFund::Save()
{
    // Commits an open cell edit so the value being typed is saved too.
    grid->endEdit();
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return false;
    WaitCursor wait;
    status->panel1->setText(prices::yearSaveStatusText(year_));
    // The progress object lives until Save returns, so it outlives status->clear() below.
    GuiProgress bar(status->progress, status->panel1);
    const Status st = prices::SaveYearRows(*dm, appState().CurMLID, rows_, bar);
    status->clear();
    refreshDataRange();
    // On failure changed_ stays true, so the next display or save asks again.
    if (!st) {
        MessageDlgCtr(st.message());
        // A price dated after today: back to its row.
        if (const int future = prices::futureYearRow(rows_); future >= 0) {
            grid->goToRow(future);
            grid->setFocus();
        }
        return false;
    }
    // Cleared only after a successful write, because rows_ now matches the stored prices.
    changed_ = false;
    return true;
}

void TfrmPricesOneFund::bbtnSavePricesClick()
{
    // If Save fails, the dialog stays open with the edits still in place.
    if (Save())
        accept();
}

void TfrmPricesOneFund::btnDeleteRecordsClick()
{
    // Commits an open cell edit before the question is shown.
    grid->endEdit();
    if (MessageDlgCtr(Message::deleteQuestion(prices::deleteConfirmText())) != MR::Yes)
        return;
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    std::vector<Day> days;
    // Indices outside rows_ are skipped. Each highlighted row is blanked in memory and its date
    // queued for deletion.
    for (int r : grid->highlightedRows()) {
        if (r < 0 || size_t(r) >= rows_.size())
            continue;
        days.push_back(rows_[size_t(r)].date);
        rows_[size_t(r)].price = prices::NoPrice;
    }
    // The grid shows the blanked rows before the write starts.
    model_->reload();
    // The delete and the save of the prices left are one change: a failure of
    // either leaves the issue as it was.
    Status st;
    {
        // The scope ends the wait cursor and the progress object before any message box appears.
        WaitCursor wait;
        status->panel1->setText(prices::yearSaveStatusText(year_));
        GuiProgress bar(status->progress, status->panel1);
        const auto res = prices::DeleteYearRows(*dm, appState().CurMLID, days, rows_, bar);
        if (!res)
            st = res.message();
    }
    status->clear();
    // Other unsaved edits in rows_ were stored along with the delete, so changed_ can be cleared.
    if (st) {
        changed_ = false;
    } else {
        MessageDlgCtr(st.message());
        // Shows the year as the tables still hold it.
        rows_ = prices::YearRows(*dm, appState().CurMLID, year_);
        model_->reload();
    }
    refreshDataRange();
    grid->setFocus();
}

}  // namespace orv
