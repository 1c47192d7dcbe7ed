/*
 * Builds the parts report windows share: a File menu whose commands are also tool buttons, a bold
 * plain-text title, a read-only grid whose delegate shrinks text too wide for its column, and a
 * pinned window width. ReportDialog calls InitWindowPlacement on every show and
 * SaveWindowPlacement in done. On its first show it asks emptyMessage, and a message closes the
 * window through closeWithMessage, which waits for the event loop so the window is up first.
 */
#include "gui/reports/ReportWindow.h"
#include "gui/reports/ReportPrint.h"

#include "gui/base/MessageDlg.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/reports/ReportCellsModel.h"

#include <QAction>
#include <QFontMetricsF>
#include <QApplication>
#include <QTimer>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <cmath>

namespace orv::reportwin {

namespace {

// Draws a cell's text in a smaller font when it does not fit its column (a
// report's columns have fixed widths), so that it is read whole instead of cut.
class FittingTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base fills in text and font first. The room is the cell width less the style margin on
    // both sides: an 84 px cell with a 2 px margin leaves 80 px for fittedFont.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(o, index);
        if (o->text.isEmpty())
            return;
        const QStyle* style = o->widget ? o->widget->style() : QApplication::style();
        // The style keeps this margin on each side of a cell's text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, o, o->widget) + 1;
        const int room = o->rect.width() - 2 * margin;
        const QFont f = fittedFont(o->font, o->text, room);
        // fontMetrics is replaced along with the font, so the style measures the text in the size
        // it draws.
        if (f != o->font) {
            o->font = f;
            o->fontMetrics = QFontMetrics(f);
        }
    }
};

}  // namespace

void addButton(QDialog* window, QToolBar* toolBar, QAction* command, const QString& hint)
{
    addReportButton(toolBar, command, hint);
}

// The extra items go between Print and Close, with their own separator only when extra is given.
// All four commands are also added to the window so their shortcuts act on it, and Esc on Close
// accepts the window.
FileMenu addFileMenu(QDialog* window, QMenuBar* menu, QToolBar* toolBar, const QString& printHint,
                     const std::function<void(QMenu*)>& extra)
{
    FileMenu m;
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    m.printerSetup = file->addAction(QStringLiteral("Printer Set&up..."));
    m.printPreview = file->addAction(QStringLiteral("Print Pre&view"));
    m.print = file->addAction(QStringLiteral("&Print..."));
    m.print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    file->addSeparator();
    if (extra) {
        extra(file);
        file->addSeparator();
    }
    m.close = file->addAction(QStringLiteral("&Close"));
    m.close->setShortcut(Qt::Key_Escape);
    for (QAction* a : {m.printerSetup, m.printPreview, m.print, m.close})
        window->addAction(a);
    QObject::connect(m.close, &QAction::triggered, window, &QDialog::accept);
    addButton(window, toolBar, m.printPreview, QStringLiteral("Print Preview"));
    addButton(window, toolBar, m.print, printHint);
    return m;
}

// Steps down half a point while the rounded-up width exceeds room and the size is above 6. Text
// about 90 px wide at 10 pt with room 80 gives 9.5 (85.5), then 9 (81), then 8.5 (76.5), which
// fits. A font sized in pixels reports -1 points, so it comes back unchanged.
QFont fittedFont(const QFont& font, const QString& text, int room)
{
    QFont f = font;
    while (std::ceil(QFontMetricsF(f).horizontalAdvance(text)) > room && f.pointSizeF() > 6.0)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}

QLabel* boldTitle(QWidget* parent, const QString& objectName)
{
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setAlignment(Qt::AlignCenter);
    // Names from the data are shown as they are: with no accelerator on the
    // label an "&" is a plain character.
    l->setTextFormat(Qt::PlainText);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// The row height is taken after ApplyReportTableOptions, from the grid's font as it then stands.
// The delegate is a child of the grid and is deleted with it.
QTableView* reportGrid(QWidget* parent, const QString& objectName, ReportCellsModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(objectName);
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setHighlightSections(false);
    g->setWordWrap(false);
    g->setItemDelegate(new FittingTextDelegate(g));
    ApplyReportTableOptions(g);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    // Two-line headings.
    g->horizontalHeader()->setMinimumHeight(2 * g->fontMetrics().height() + 10);
    return g;
}

void fixWidth(QWidget* window, int width, int height)
{
    window->setMinimumWidth(width);
    window->setMaximumWidth(width);
    window->resize(width, height);
}

// A zero timer with the window as context runs after the show in progress, and it is dropped if
// the window is destroyed first. The message is captured by copy.
void closeWithMessage(QDialog* window, const Message& message)
{
    QTimer::singleShot(0, window, [window, message] {
        QApplication::beep();
        MessageDlgCtr(message);
        window->reject();
    });
}

}  // namespace orv::reportwin

namespace orv {

void ReportDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    InitWindowPlacement(this, objectName());
    if (firstShow_) {
        firstShow_ = false;
        if (const auto m = emptyMessage())
            reportwin::closeWithMessage(this, *m);
    }
}

// The placement is saved before the base closes the window, for accept, reject and Esc alike.
void ReportDialog::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
