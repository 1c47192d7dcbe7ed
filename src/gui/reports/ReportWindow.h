#pragma once
// What the report windows share besides the report output: the File menu with
// its tool buttons, the bold title, the read-only grid and the fixed width.

#include "core/base/Message.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QTableView;
class QToolBar;
class QWidget;

namespace orv {

class ReportCellsModel;

namespace reportwin {

struct FileMenu {
    QAction* printerSetup = nullptr;
    QAction* printPreview = nullptr;
    QAction* print = nullptr;
    QAction* close = nullptr;
};
// Adds File "Printer Set&up...", "Print Pre&view", "&Print..." (Ctrl+P), the
// items `extra` adds, then "&Close" (Esc); and the tool buttons "Print
// Preview" and `printHint`. Close accepts the window.
FileMenu addFileMenu(QDialog* window, QMenuBar* menu, QToolBar* toolBar, const QString& printHint,
                     const std::function<void(QMenu*)>& extra = {});
// A tool button for a menu command, enabled with it.
void addButton(QDialog* window, QToolBar* toolBar, QAction* command, const QString& hint);
// A bold, centred title showing a name from the data as it is.
QLabel* boldTitle(QWidget* parent, const QString& objectName);
// The font in which text takes at most `room` pixels: font itself when the text
// fits, else the largest half-point smaller size that fits (not below 6 points).
QFont fittedFont(const QFont& font, const QString& text, int room);
// A read-only grid with row selection and the report table options. A cell text
// wider than its column is drawn in the font fittedFont gives.
QTableView* reportGrid(QWidget* parent, const QString& objectName, ReportCellsModel* model);
// Keeps the window at `width`: only its height changes.
void fixWidth(QWidget* window, int width, int height);
// A report with nothing to show, found when its window is first shown: once
// the window is up, beep, show the message and close it.
void closeWithMessage(QDialog* window, const Message& message);

}  // namespace reportwin

// A report window: its placement kept in ORV.ini under its object name, and a
// report with nothing to show (emptyMessage) closed with its message once the
// window is first up.
class ReportDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    virtual std::optional<Message> emptyMessage() const { return std::nullopt; }
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    bool firstShow_ = true;
};

}  // namespace orv
