/*
 * A base dialog for entering one date's prices for a list of issues, plus two variants.
 * TPricesDateWindow holds rows_ and shows them in a TPriceGrid whose setPrice callback stores what
 * prices::AcceptPrice returns. Displaying a date loads that date's prices into rows_. Save writes
 * them while a TfrmDispEnteredPrices window echoes each entry, and Delete removes the highlighted
 * rows' entries for the date. Each subclass constructor calls buildLayout, then setRowsFrom, then
 * btnDisplayPricesForDateClick. The column variant reloads its rows after a save, while the
 * alphabetical variant closes.
 */
#include "gui/prices/PricesDateWindows.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/masterlist/Grid.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/prices/DispEnteredPrices.h"
#include "gui/prices/PriceGrid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {
// The minimum and maximum widths are both set to this, so the window can only be resized in
// height.
constexpr int kWidth = 560;

// Restores the cursor when it leaves scope, so every early return also ends the wait cursor.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// True when the MasterList index IndxColRow has any record in the range keyed by colNum; false
// when there is no data module.
bool columnHasEntries(int colNum)
{
    ORVDataModule* dm = session::dataModule();
    return dm && store::countInRange(*dm, store::TableId::MasterList, QStringLiteral("IndxColRow"), {colNum}) > 0;
}

TPricesDateWindow::TPricesDateWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setMinimumWidth(kWidth);
    setMaximumWidth(kWidth);
    setMinimumHeight(420);

    OvcCalendar = new QCalendarWidget(this);
    OvcCalendar->setObjectName(QStringLiteral("OvcCalendar"));
    OvcCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    OvcCalendar->setGridVisible(false);
    OvcCalendar->installEventFilter(this);
    // A weekend is moved to the Friday before, so the preset day passes the weekend check in
    // btnDisplayPricesForDateClick.
    setCalendarDay(WeekendToFriday(today()));
    connect(OvcCalendar, &QCalendarWidget::activated, this, [this] { btnDisplayPricesForDateClick(); });

    pnlSelectedDate = new QLabel(QStringLiteral("Select a date"), this);
    pnlSelectedDate->setObjectName(QStringLiteral("pnlSelectedDate"));
    pnlSelectedDate->setFrameShape(QFrame::Panel);
    pnlSelectedDate->setFrameShadow(QFrame::Sunken);
    pnlSelectedDate->setAlignment(Qt::AlignCenter);
    QFont bold = pnlSelectedDate->font();
    bold.setBold(true);
    pnlSelectedDate->setFont(bold);
    pnlSelectedDate->setMinimumHeight(26);

    btnDisplayPricesForDate = new QPushButton(QStringLiteral("Display Prices For Date"), this);
    btnDisplayPricesForDate->setObjectName(QStringLiteral("btnDisplayPricesForDate"));
    bbtnSavePrices = new QPushButton(QStringLiteral("&Save"), this);
    bbtnSavePrices->setObjectName(QStringLiteral("bbtnSavePrices"));
    btnDeleteRecords = new QPushButton(QStringLiteral("&Delete"), this);
    btnDeleteRecords->setObjectName(QStringLiteral("btnDeleteRecords"));
    btnDeleteRecords->setToolTip(QStringLiteral("Delete All Highlighted Entries"));

    model_ = new TPriceGridModel(
        QStringLiteral("Names"), false,
        {[this] { return int(rows_.size()); }, [this](int r) { return rows_[size_t(r)].shortName; },
         [this](int r) { return rows_[size_t(r)].price; },
         [this](int r, double v) {
             const auto ok = prices::AcceptPrice(rows_[size_t(r)].type, v);
             if (!ok)
                 return false;
             // Stores the value AcceptPrice returns, which need not be the typed one.
             rows_[size_t(r)].price = *ok;
             return true;
         }},
        this);
    grid = new TPriceGrid(model_, this);
    grid->setObjectName(QStringLiteral("OvcTablePrices"));
    grid->setColumnWidth(0, std::max(140, shortNameColumnWidth(grid)));  // whole names
    // The grid stays disabled until a date has been displayed.
    grid->setEnabled(false);
    ApplyReportTableOptions(grid);

    // PriceStatusBar is a plain struct and no QObject child, so the destructor deletes it; its
    // widgets belong to the dialog.
    status = new PriceStatusBar;
    status->build(this, 300);

    connect(btnDisplayPricesForDate, &QPushButton::clicked, this, [this] { btnDisplayPricesForDateClick(); });
    connect(btnDeleteRecords, &QPushButton::clicked, this, [this] { btnDeleteRecordsClick(); });
    connect(bbtnSavePrices, &QPushButton::clicked, this, [this] {
        if (Save())
            afterSave();
    });
}

TPricesDateWindow::~TPricesDateWindow() { delete status; }

void TPricesDateWindow::buildLayout(QWidget* extra, QPushButton* closeButton)
{
    // With auto-default off, Enter in the grid or the calendar presses no button; Enter is handled
    // by those widgets instead.
    for (QPushButton* b : {btnDisplayPricesForDate, bbtnSavePrices, btnDeleteRecords, closeButton})
        b->setAutoDefault(false);
    auto* right = new QVBoxLayout;
    right->addWidget(OvcCalendar);
    right->addWidget(pnlSelectedDate);
    right->addWidget(btnDisplayPricesForDate);
    if (extra)
        right->addWidget(extra);
    right->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbtnSavePrices);
    buttons->addWidget(btnDeleteRecords);
    buttons->addWidget(closeButton);
    right->addLayout(buttons);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid, 1);
    middle->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addLayout(middle, 1);
    main->addWidget(status->bar);
    resize(kWidth, 520);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

Day TPricesDateWindow::calendarDay() const { return dayFromDate(OvcCalendar->selectedDate()); }
void TPricesDateWindow::setCalendarDay(Day d) { OvcCalendar->setSelectedDate(dateFromDay(d)); }

void TPricesDateWindow::setRowsFrom(std::vector<prices::DateRow> rows)
{
    rows_ = std::move(rows);
    model_->reload();
}

void TPricesDateWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TPricesDateWindow::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

bool TPricesDateWindow::eventFilter(QObject* o, QEvent* e)
{
    // While the calendar has the focus, Enter runs "Display Prices For Date".
    if (e->type() == QEvent::KeyPress && (o == OvcCalendar || OvcCalendar->isAncestorOf(qobject_cast<QWidget*>(o)))) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnDisplayPricesForDate->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TPricesDateWindow::btnDisplayPricesForDateClick()
{
    const Day d = calendarDay();
    // A weekend is refused before anything else, so the edits for the shown date stay untouched.
    if (isWeekend(d)) {
        QApplication::beep();
        MessageDlgCtr(prices::weekendRefusalText(), MsgType::Custom, Btn::OK);
        OvcCalendar->setFocus();
        return;
    }
    grid->endEdit();
    // date_ is kNoDay until the first display, so no question is asked then. Answering No drops
    // the edits when the new date is loaded, and the new date is loaded whatever Save returns.
    if (date_ != kNoDay && prices::anyRowChanged(rows_)) {
        if (MessageDlgCtr(QStringLiteral("Save changes for ") + pnlSelectedDate->text(), MsgType::Confirmation,
                          Btn::YesNo) == MR::Yes)
            Save();
    }
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    {
        WaitCursor wait;
        prices::LoadDatePrices(*dm, rows_, d);
        date_ = d;
        // Same row count leaves the scroll position in place; a changed count resets the view.
        model_->reload();
    }
    grid->setEnabled(true);
    // The active cell goes to the first row's price so typing can start there.
    grid->goToRow(0);
    grid->setFocus();
    pnlSelectedDate->setText(QLocale().toString(dateFromDay(d), QLocale::LongFormat));
}

bool TPricesDateWindow::Save()
{
    grid->endEdit();
    ORVDataModule* dm = session::dataModule();
    // Nothing has been displayed yet, so there is no date to save to.
    if (!dm || date_ == kNoDay)
        return false;
    if (!priceDateAllowed(date_)) {
        MessageDlgCtr(futurePriceMessage(date_));
        OvcCalendar->setFocus();
        return false;
    }
    WaitCursor wait;
    // Created once and kept as a child of this dialog for later saves.
    if (!frmDispEnteredPrices)
        frmDispEnteredPrices = new TfrmDispEnteredPrices(this);
    TfrmDispEnteredPrices& w = *frmDispEnteredPrices;
    w.start();
    // Lets the echo window paint before the save loop blocks the event loop.
    QApplication::processEvents();
    GuiProgress bar(w.status->progress, w.status->panel1);
    const Day d = date_;
    const auto res = prices::SaveDateRows(*dm, rows_, d, bar, [&w, d](const prices::DateRow& r) {
        w.showEntry(r.shortName, fmtDate(d), fmtPrice(r.price));
        // Each saved row is echoed with its name, date and price, and processing events keeps that
        // window updating during the loop.
        QApplication::processEvents();
    });
    w.finish();
    // Reloaded whether or not the save succeeded, so the grid shows whatever rows_ hold
    // afterwards.
    model_->reload();
    if (!res) {
        MessageDlgCtr(res.message());
        return false;
    }
    return true;
}

void TPricesDateWindow::btnDeleteRecordsClick()
{
    grid->endEdit();
    if (date_ == kNoDay)
        return;
    if (MessageDlgCtr(Message::deleteQuestion(prices::deleteConfirmText())) != MR::Yes)
        return;
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    WaitCursor wait;
    GuiProgress bar(status->progress, status->panel1);
    // Rows are deleted one at a time in row order, and the first failure stops the loop; rows
    // before it stay deleted.
    for (int r : grid->highlightedRows()) {
        if (r < 0 || size_t(r) >= rows_.size())
            continue;
        const auto res = prices::DeleteDateRow(*dm, rows_[size_t(r)], date_, bar);
        if (!res) {
            status->clear();
            model_->reload();
            MessageDlgCtr(res.message());
            return;
        }
    }
    status->clear();
    model_->reload();
    grid->setFocus();
}

// ---- By Master List Column ----

TfrmPricesActiveColumn::TfrmPricesActiveColumn(int colNum, QWidget* parent)
    : TPricesDateWindow(QStringLiteral("frmPricesActiveColumn"), QStringLiteral("Edit Prices - By Master List Column"),
                        parent),
      col_(colNum)
{
    bbtnSavePrices->setToolTip(QStringLiteral("Store prices to database"));
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Exit - Discard Any Unsaved Changes"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* box = new QWidget(this);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(0, 8, 0, 0);
    auto* lbl = new QLabel(QStringLiteral("Switch Column"), box);
    cbMLColumns = new QComboBox(box);
    cbMLColumns->setObjectName(QStringLiteral("cbMLColumns"));
    // A list of 20 rows that scrolls: without the style sheet the style's own popup
    // ignores the cap and shows all 100 columns at once.
    cbMLColumns->setMaxVisibleItems(20);
    // With popup mode 0 the list of 20 visible items scrolls.
    cbMLColumns->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    lbl->setBuddy(cbMLColumns);
    bl->addWidget(lbl);
    bl->addWidget(cbMLColumns);
    if (ORVDataModule* dm = session::dataModule())
        cbMLColumns->addItems(grid::loadHeadings(*dm));
    cbMLColumns->setCurrentIndex(std::clamp(col_, 0, cbMLColumns->count() - 1));
    connect(cbMLColumns, &QComboBox::activated, this, [this](int k) { cbMLColumnsChange(k); });
    buildLayout(box, btnClose);

    if (ORVDataModule* dm = session::dataModule())
        setRowsFrom(prices::ColumnRows(*dm, col_));
    // Shows the preset calendar day at once.
    btnDisplayPricesForDateClick();
}

void TfrmPricesActiveColumn::cbMLColumnsChange(int k)
{
    if (k == col_)
        return;
    // Selecting a column with no entries beeps, puts the combo back on the current column and
    // keeps the rows.
    if (!columnHasEntries(k)) {
        QApplication::beep();
        MessageDlgCtr(QStringLiteral("No entries in that column."), MsgType::Warning, Btn::OK);
        cbMLColumns->setCurrentIndex(col_);
        grid->setFocus();
        return;
    }
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    // Re-enabled by btnDisplayPricesForDateClick, which loads the calendar's day for the new
    // column's rows.
    grid->setEnabled(false);
    // Unsaved prices of the old column go with its rows, as the window's Close does.
    col_ = k;
    setRowsFrom(prices::ColumnRows(*dm, col_));
    btnDisplayPricesForDateClick();
}

void TfrmPricesActiveColumn::afterSave()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    // Reloads the column's rows and then redisplays the calendar's selected day, which is normally
    // the day just saved.
    setRowsFrom(prices::ColumnRows(*dm, col_));
    btnDisplayPricesForDateClick();
}

// ---- Alphabetical Display ----

TfrmPricesAllFundsAlpha::TfrmPricesAllFundsAlpha(QWidget* parent)
    : TPricesDateWindow(QStringLiteral("frmPricesAllFundsAlpha"), QStringLiteral("Edit Prices - Alphabetical Display"),
                        parent)
{
    bbtnSavePrices->setToolTip(QStringLiteral("Save Prices and Exit"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setToolTip(QStringLiteral("Discard Any Changes and Exit"));
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    buildLayout(nullptr, bbtnCancel);
    if (ORVDataModule* dm = session::dataModule())
        setRowsFrom(prices::AlphaRows(*dm));
    btnDisplayPricesForDateClick();
}

// A successful save closes the alphabetical window; a failed one leaves it open.
void TfrmPricesAllFundsAlpha::afterSave() { accept(); }

}  // namespace orv
