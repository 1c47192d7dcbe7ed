/*
 * A frameless dialog that lists every portfolio as short name and account number, loaded once in
 * the constructor into rows_, whose order matches the table rows. Typing in the auto-search box
 * moves the current cell to the first row whose value in the current column starts with the text,
 * and a cell the user moves to copies its text back into the box. The copying_ flag stops moves
 * made by code from writing over the typed text. OK or a double-click stores the current row in
 * chosen_ and accepts; with no current row the dialog stays open.
 */
#include "gui/portfolios/PortfolioSelect.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/TableStyle.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

TfrmPortfolioSelect::TfrmPortfolioSelect(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPortfolioSelect"));
    setWindowTitle(QStringLiteral("Select Portfolio"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Auto Search:"), this));
    edAutoSearch = new QLineEdit(this);
    edAutoSearch->setObjectName(QStringLiteral("edAutoSearch"));
    top->addWidget(edAutoSearch);
    v->addLayout(top);
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("OvcTablePortfolios"));
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({QStringLiteral("Portfolio"), QStringLiteral("Account Number")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 110);
    ApplyReportTableOptions(grid);
    v->addWidget(grid);
    auto* h = new QHBoxLayout;
    h->addStretch();
    bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnOK->setDefault(true);
    h->addWidget(bbtnOK);
    h->addWidget(bbtnCancel);
    v->addLayout(h);
    resize(300, 260);

    // Without a data module rows_ stays empty and the grid shows no rows.
    if (ORVDataModule* dm = session::dataModule())
        rows_ = store::portfolios(*dm);
    grid->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(rows_[size_t(i)].ShortName));
        grid->setItem(i, 1, new QTableWidgetItem(rows_[size_t(i)].AccountNumber));
    }
    // textEdited is emitted only for user typing, not for setText, so text copied in from the grid
    // or set by setSearchText starts no search.
    connect(edAutoSearch, &QLineEdit::textEdited, this, [this](const QString& t) { autoSearch(t); });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // Only a move the user makes in the focused grid copies text back; moves made by
        // autoSearch or showEvent set copying_, and a cleared current cell reports -1.
        if (copying_ || !grid->hasFocus() || row < 0 || col < 0)
            return;
        edAutoSearch->setText(grid->item(row, col)->text());
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { bbtnOKClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmPortfolioSelect::bbtnOKClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter lets Up and Down in the search box move through the grid rows.
    edAutoSearch->installEventFilter(this);
}

void TfrmPortfolioSelect::setSearchText(const QString& text) { edAutoSearch->setText(text); }

std::optional<PortfolioRec> TfrmPortfolioSelect::current() const
{
    const int r = grid->currentRow();
    if (r < 0 || r >= int(rows_.size()))
        return std::nullopt;
    return rows_[size_t(r)];
}

bool TfrmPortfolioSelect::autoSearch(const QString& text)
{
    // The account-number column is searched only while it is current; otherwise, and also with no
    // current cell (-1), the short name is. For example, with column 0 current, "ab" selects the
    // first row whose ShortName starts with "Ab", "AB" or "ab".
    const int col = grid->currentColumn() == 1 ? 1 : 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const QString v = col == 1 ? rows_[size_t(i)].AccountNumber : rows_[size_t(i)].ShortName;
        if (v.startsWith(text, Qt::CaseInsensitive)) {
            // The search returns at the first match, so a text that several rows share picks the
            // topmost one.
            copying_ = true;
            grid->setCurrentCell(i, col);
            copying_ = false;
            return true;
        }
    }
    // No match leaves the current cell where it was; an empty rows_ always lands here.
    return false;
}

void TfrmPortfolioSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Text given through setSearchText before the dialog is shown picks the start row, but only on
    // an exact, case-sensitive match with the trimmed text.
    const QString wanted = edAutoSearch->text().trimmed();
    copying_ = true;
    // Starts on row 0 and then on every exact match, so with duplicate short names the last one
    // wins.
    grid->setCurrentCell(rows_.empty() ? -1 : 0, 0);
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].ShortName == wanted)
            grid->setCurrentCell(i, 0);
    copying_ = false;
    edAutoSearch->setFocus();
    // Selecting all lets the first key typed replace the preset text.
    edAutoSearch->selectAll();
}

bool TfrmPortfolioSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edAutoSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // One row up or down, clamped to the table: Up on row 0 stays on 0, and Down with no
            // current row (-1) goes to row 0.
            const int r = qBound(0, grid->currentRow() + (key == Qt::Key_Up ? -1 : 1), grid->rowCount() - 1);
            // Focus moves first so the currentCellChanged handler sees the grid focused and copies
            // the new cell's text into the box.
            grid->setFocus();
            grid->setCurrentCell(r, qMax(0, grid->currentColumn()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPortfolioSelect::bbtnOKClick()
{
    // current() is empty when no row is current, so chosen_ then holds nothing and accept() is
    // skipped.
    chosen_ = current();
    if (!chosen_)
        return;
    accept();
}

}  // namespace orv
