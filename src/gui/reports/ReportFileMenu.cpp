/*
 * Builds the pieces report windows share: a File menu whose actions are also added to the dialog,
 * the wiring of those actions to a ReportPrint, tool buttons that mirror a command, and a
 * read-only grid. addReportFileMenu must run before connectReportOutput, which needs the returned
 * actions; only Close is wired by the menu itself, the other three stay inert until
 * connectReportOutput is called.
 */
#include "gui/reports/ReportFileMenu.h"

#include "gui/base/TableStyle.h"
#include "gui/reports/ReportPrint.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>

namespace orv {

ReportFileMenu addReportFileMenu(QDialog* window, QMenuBar* menu)
{
    ReportFileMenu m;
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    m.mmPrinterSetup = file->addAction(QStringLiteral("Printer Set&up..."));
    m.mmPrintPreview = file->addAction(QStringLiteral("Print Pre&view"));
    m.mmPrint = file->addAction(QStringLiteral("&Print..."));
    m.mmPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    file->addSeparator();
    m.mmClose = file->addAction(QStringLiteral("&Close"));
    m.mmClose->setShortcut(Qt::Key_Escape);
    // Adding the actions to the window as well lets Ctrl+P and Esc fire while the window has
    // focus.
    for (QAction* a : {m.mmPrinterSetup, m.mmPrintPreview, m.mmPrint, m.mmClose})
        window->addAction(a);
    QObject::connect(m.mmClose, &QAction::triggered, window, &QDialog::accept);
    return m;
}

void connectReportOutput(const ReportFileMenu& m, ReportPrint& output, QWidget* focus)
{
    // The focus widget is the context object, so these connections end when it is destroyed;
    // output is captured by reference and must live at least as long as they do.
    QObject::connect(m.mmPrinterSetup, &QAction::triggered, focus, [&output] { output.printerSetup(); });
    QObject::connect(m.mmPrintPreview, &QAction::triggered, focus, [&output, focus] {
        output.printPreview();
        // Focus is set back on the given widget once the preview dialog has closed.
        focus->setFocus();
    });
    QObject::connect(m.mmPrint, &QAction::triggered, focus, [&output, focus] {
        output.print();
        focus->setFocus();
    });
}

QAction* addToolButton(QToolBar* bar, QAction* command, const QString& text, const QString& hint)
{
    // Forwards to addReportButton, so the button also takes on and follows the command's enabled
    // state.
    return addReportButton(bar, command, text, hint);
}

void setupReportGrid(QTableView* grid, QAbstractItemModel* model, const QString& objectName)
{
    grid->setObjectName(objectName);
    grid->setModel(model);
    // Report grids only show figures: editing is off, one cell at a time is selected, and the
    // report table options from the settings are applied last.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setHighlightSections(false);
    ApplyReportTableOptions(grid);
}

}  // namespace orv
