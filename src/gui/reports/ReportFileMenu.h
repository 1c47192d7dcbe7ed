#pragma once
// What the report windows build alike: the File menu of a report ("Printer
// Set&up...", "Print Pre&view", "&Print..." Ctrl+P, "&Close" Esc) wired to the
// window's report output, tool buttons that run a menu command and follow its
// enabled state, and the read-only report grid.

#include <QString>

class QAbstractItemModel;
class QAction;
class QDialog;
class QMenuBar;
class QTableView;
class QToolBar;
class QWidget;

namespace orv {

class ReportPrint;

struct ReportFileMenu {
    QAction* mmPrinterSetup = nullptr;
    QAction* mmPrintPreview = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;
};

// Adds the File menu to `menu` and its actions to `window` (so that their
// shortcuts work); Close accepts the window.
ReportFileMenu addReportFileMenu(QDialog* window, QMenuBar* menu);

// Runs the three output commands through `output`; the focus returns to
// `focus` after a preview or print.
void connectReportOutput(const ReportFileMenu& m, ReportPrint& output, QWidget* focus);

// A tool button with its own short text and hint that runs `command`.
QAction* addToolButton(QToolBar* bar, QAction* command, const QString& text, const QString& hint);

// A read-only report grid on `model`: no editing, one cell selected, no row
// headings, the report table options of the settings.
void setupReportGrid(QTableView* grid, QAbstractItemModel* model, const QString& objectName);

}  // namespace orv
