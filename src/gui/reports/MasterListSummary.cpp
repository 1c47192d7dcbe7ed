/*
 * Shows the Master List summary in a fixed-width modal window. load() fetches an MLSummary through
 * loadMLSummary while the report-status window shows progress, then hands it to MLSummaryModel,
 * and the table view reads it back cell by cell with group lines in bold. toggleSort switches
 * between the structure view and a sorted view by loading again. The printed layout is built from
 * whatever summary the model holds when output is made. A cancelled load closes the window at
 * once, or, when it happens in the constructor, from showEvent once the window is shown.
 */
#include "gui/reports/MasterListSummary.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/base/WindowPlacement.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/ReportFileMenu.h"

#include "core/base/Format.h"

#include <QAction>
#include <QStyle>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orv {

// Replaces the whole summary inside a model reset, so the view drops its old rows and current
// index before the new line count applies.
void MLSummaryModel::setSummary(MLSummary s)
{
    beginResetModel();
    s_ = std::move(s);
    endResetModel();
}

int MLSummaryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(s_.lines.size()); }
int MLSummaryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : MLSummary::columnCount; }

QVariant MLSummaryModel::data(const QModelIndex& index, int role) const
{
    // Guards against indexes from a stale view; rowCount() with no parent is the number of summary
    // lines.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return s_.cells(index.row()).value(index.column());
    case Qt::TextAlignmentRole:
        return int((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::FontRole:
        // Group lines are bold in every column; other lines keep the view's font.
        if (s_.lines[size_t(index.row())].isGroup) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant MLSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and columns outside the summary fall back to Qt's defaults.
    if (orientation != Qt::Horizontal || section < 0 || section >= MLSummary::columnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return MLSummary::headings().value(section);
    // Bottom alignment keeps the headings on the lower edge of the tall header, matching the
    // cells' left and right alignment.
    if (role == Qt::TextAlignmentRole)
        return int((section == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom);
    return {};
}

namespace {
// The fixed window width; the column widths are fitted to it below.
constexpr int kDesignWidth = 644;
}

TfrmMasterListSummary::TfrmMasterListSummary(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMasterListSummary"));
    setWindowTitle(QStringLiteral("Master List Summary"));
    setModal(true);

    auto* menu = new QMenuBar(this);
    const ReportFileMenu file = addReportFileMenu(this, menu);
    mmPrinterSetup = file.mmPrinterSetup;
    mmPrintPreview = file.mmPrintPreview;
    mmPrint = file.mmPrint;
    mmClose = file.mmClose;
    QMenu* sort = menu->addMenu(QStringLiteral("&Sort"));
    mmToggleSort = sort->addAction(QStringLiteral("&Toggle Sort Display"));
    addAction(mmToggleSort);

    toolBar = new QToolBar(this);
    addToolButton(toolBar, mmPrintPreview, QStringLiteral("Preview"), QStringLiteral("Print Preview"));
    addToolButton(toolBar, mmPrint, QStringLiteral("Print"), QStringLiteral("Print Report"));
    toolBar->addSeparator();
    addToolButton(toolBar, mmToggleSort, QStringLiteral("Toggle Sort"), QStringLiteral("Toggle Sort Display "));

    model_ = new MLSummaryModel(this);
    OvcTableMLSummary = new QTableView(this);
    setupReportGrid(OvcTableMLSummary, model_, QStringLiteral("OvcTableMLSummary"));
    OvcTableMLSummary->setWordWrap(false);
    OvcTableMLSummary->verticalHeader()->setDefaultSectionSize(18);
    OvcTableMLSummary->horizontalHeader()->setFixedHeight(35);
    // The three date columns hold a whole date in the font in use; the name
    // column takes what the fixed width leaves.
    const QFontMetrics fm = OvcTableMLSummary->fontMetrics();
    const int date = std::max(76, fm.horizontalAdvance(fmtDate(dayFromDate(QDate(2026, 9, 28)))) + 7);
    int widths[] = {0, 54, 64, 40, 56, date, date, date};
    // Worked example: with date columns of 76 and a 16-pixel scroll bar, rest = 644-8-16-4 = 616;
    // taking away 54+64+40+56+3×76 = 442 leaves 174 for the name column, which never goes under
    // 100.
    int rest = kDesignWidth - 8 - OvcTableMLSummary->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    for (int c = 1; c < MLSummary::columnCount; ++c)
        rest -= widths[c];
    widths[0] = std::max(100, rest);
    for (int c = 0; c < MLSummary::columnCount; ++c)
        OvcTableMLSummary->setColumnWidth(c, widths[c]);

    stbSummary = new QStatusBar(this);
    stbSummary->setSizeGripEnabled(false);
    // Two panels: the left one shows the current view's text after each load, the right one the
    // fixed key text.
    for (int i = 0; i < 2; ++i) {
        stbPanel[i] = new QLabel(stbSummary);
        stbPanel[i]->setTextFormat(Qt::PlainText);
    }
    stbPanel[0]->setFixedWidth(180);
    stbPanel[1]->setText(MLSummary::keyText());
    stbSummary->addWidget(stbPanel[0]);
    stbSummary->addWidget(stbPanel[1], 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(OvcTableMLSummary, 1);
    lay->addWidget(stbSummary);
    setMinimumWidth(kDesignWidth);
    setMaximumWidth(kDesignWidth);
    resize(kDesignWidth, 520);

    // The layout factory reads model_->summary() when output is made, so print and preview follow
    // the lines loaded last; its bool argument is ignored.
    print_ = std::make_unique<ReportPrint>(
        this,
        ReportPrint::Options{QString::fromLatin1(MLSummaryLayout::tempFileName),
                             QString::fromLatin1(MLSummaryLayout::jobTitle), false, true, false},
        MLSummaryLayout::pageSetup(),
        [this](bool) -> std::unique_ptr<report::LayoutEvents> {
            return std::make_unique<MLSummaryLayout>(model_->summary());
        });
    connectReportOutput(file, *print_, OvcTableMLSummary);
    // Shift held with the command (its button or menu item): the MLID check view.
    connect(mmToggleSort, &QAction::triggered, this,
            [this] { toggleSort(QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier)); });

    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
    // Loading in the constructor means a cancel here happens while the window is still hidden, so
    // load() cannot reject; showEvent does it.
    load(true, MLSort::Security);
}

TfrmMasterListSummary::~TfrmMasterListSummary() = default;

// structure selects the group-line layout and sort the order of the sorted view. With no data
// module nothing happens; on an error the message shows and the previous lines stay.
void TfrmMasterListSummary::load(bool structure, MLSort sort)
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    TfrmReportStatus& rs = frmReportStatus();
    rs.start(QStringLiteral("Loading Values..."), 0);
    // Result needs an initial value; the inner scope ends GuiProgress before the status window is
    // closed.
    Result<MLSummary> s = MLSummary{};
    {
        GuiProgress progress(rs);
        s = loadMLSummary(*dm, structure, sort, progress);
    }
    rs.close();
    if (!s) {
        MessageDlgCtr(s.message());
        return;
    }
    cancelled_ = s->cancelled;
    model_->setSummary(std::move(s.value()));
    stbPanel[0]->setText(model_->summary().viewText());
    // Called after every successful load so the report output is told the summary changed.
    print_->invalidate();
    if (model_->rowCount() > 0)
        OvcTableMLSummary->setCurrentIndex(model_->index(0, 0));
    OvcTableMLSummary->setFocus();
    // The lines read so far stay shown; a cancelled load closes the window.
    if (cancelled_ && isVisible())
        reject();
}

// From a sorted view any toggle returns to the structure view sorted by security; from the
// structure view it goes to the view sorted by the active column, or by MLID when shift is held.
void TfrmMasterListSummary::toggleSort(bool shift)
{
    const MLSummary& s = model_->summary();
    if (!s.structure) {
        load(true, MLSort::Security);
        return;
    }
    // No current cell (column -1) counts as the first column, and columns past 7 are capped at 7;
    // the column number is used directly as the sort key.
    const int col = std::max(0, OvcTableMLSummary->currentIndex().column());
    load(false, shift ? MLSort::MLID : MLSort(std::min(col, 7)));
}

void TfrmMasterListSummary::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    // Queued so the reject runs after the show completes; this covers a load cancelled in the
    // constructor while the window was hidden.
    if (cancelled_)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TfrmMasterListSummary::done(int r)
{
    // Every close path passes through done, so the placement is saved whether the window is
    // accepted or rejected.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
