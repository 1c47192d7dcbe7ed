/*
 * Builds and runs the main window: a menu bar from the menu table, a speed bar that reuses those
 * same actions, four status panels, and the master list grid in the centre. actions_ maps object
 * names, both command names and speed-button names, to actions. provideCommand gives a command its
 * behaviour and marks it available, and updateCommandStates enables commands from that flag and
 * from whether a data path is open. Start-up runs in three steps: runCreateHandler in the
 * constructor, runShowHandler on the first show, then firstPaint once the window has painted,
 * which shows the queued warnings. The active cell lives in appState().Config (MLLastRow,
 * MLLastCol), and the grid, status bar and account panels are refreshed from that shared state.
 */
#include "gui/main/MainWindow.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/masterlist/Grid.h"
#include "core/masterlist/MasterListService.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/config/Paths.h"
#include "core/config/Session.h"
#include "core/store/DataModule.h"
#include "core/store/MLDisplay.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/SpeedIcons.h"
#include "gui/base/TableStyle.h"
#include "gui/base/WindowPlacement.h"
#include "gui/main/Commands.h"
#include "gui/main/MenuTable.h"
#include "gui/main/StartupWindows.h"
#include "gui/masterlist/MasterListGrid.h"
#include "gui/masterlist/TableOptions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace orv {

// Menus are built before the speed bar, which looks its commands up in actions_, and before any
// provideCommand, which asserts that the action exists.
TfrmMain::TfrmMain(const MainWindowOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvane"));
    // An empty program path falls back to the executable's folder.
    if (options_.programPath.isEmpty())
        options_.programPath = QCoreApplication::applicationDirPath();
    buildMenus();
    buildSpeedBar();
    buildStatusBar();

    grid_ = new OvcTableMasterList(this);
    setCentralWidget(grid_);
    // The grid's own moves of the active cell are copied into the settings record, which the
    // status bar and activeRow/activeCol read.
    connect(grid_, &OvcTableMasterList::activeCellChanged, this, [this](int row, int col) {
        appState().Config.MLLastRow = row;
        appState().Config.MLLastCol = col;
        refreshStatusBar();
    });
    connect(grid_, &OvcTableMasterList::cellDropped, this, &TfrmMain::moveCell);
    connect(grid_, &OvcTableMasterList::cellDoubleClicked, this, &TfrmMain::gridDoubleClicked);
    connect(grid_, &OvcTableMasterList::cellRightReleased, this, &TfrmMain::gridRightReleased);

    // The sheet's own commands.
    provideCommand(QStringLiteral("mmDisplayAccountStatus"), [this] {
        mmDisplayAccountStatusClick(action(QStringLiteral("mmDisplayAccountStatus"))->isChecked());
    });
    provideCommand(QStringLiteral("mmOpenAccounts"), [this] { setAccountView(grid::ViewOpen); });
    provideCommand(QStringLiteral("mmClosedAccounts"), [this] { setAccountView(grid::ViewClosed); });
    provideCommand(QStringLiteral("mmBothAccounts"), [this] { setAccountView(grid::ViewBoth); });
    provideCommand(QStringLiteral("mmClearAccounts"), [this] { setAccountView(grid::ViewNone); });
    provideCommand(QStringLiteral("mmEraseTable"), [this] { mmEraseTableClick(); });
    provideCommand(QStringLiteral("mmTableOptions"), [this] { mmTableOptionsClick(); });

    // The commands that other files register are attached after the sheet's own. From then on
    // store changes reach dataChanged.
    installRegisteredCommands(*this);
    session::setChangeListener([this](const ChangeSet& c) { dataChanged(c); });
    resize(1024, 720);
    // This runs last because it needs the grid for column widths and options.
    runCreateHandler();
}

TfrmMain::~TfrmMain()
{
    // Both handlers capture this window, so they are cleared before it goes.
    session::setStorageFaultHandler(nullptr);
    session::setChangeListener(nullptr);
    if (splash_)
        delete splash_;
}

QAction* TfrmMain::action(const QString& objectName) const
{
    return actions_.value(objectName, nullptr);
}

QList<QAction*> TfrmMain::menuActions() const
{
    QList<QAction*> out;  // a speed button's name maps to its command too
    for (QAction* a : actions_)
        if (!out.contains(a))
            out << a;
    return out;
}

// Only actions built from the menu table can take behaviour: an unknown name asserts in debug
// builds and is otherwise ignored. Setting "available" lets updateCommandStates enable the
// command, and the states are recomputed at once. Each call adds a connection, so providing one
// name twice runs both functions.
void TfrmMain::provideCommand(const QString& objectName, std::function<void()> run)
{
    QAction* a = action(objectName);
    Q_ASSERT_X(a, "provideCommand", qPrintable(objectName));
    if (!a)
        return;
    a->setProperty("available", true);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    updateCommandStates();
}

QLabel* TfrmMain::statusPanel(int index) const
{
    return panels_.value(index, nullptr);
}

// menuFor creates each top menu and submenu on first use, keyed by "Top" or "Top>Sub", so later
// table entries for the same menu reuse it in table order.
void TfrmMain::buildMenus()
{
    QHash<QString, QMenu*> menus;
    auto menuFor = [&](const char* top, const char* sub) {
        const QString topName = QString::fromLatin1(top);
        QMenu* m = menus.value(topName);
        if (!m) {
            m = menuBar()->addMenu(topName);
            menus.insert(topName, m);
        }
        if (!sub)
            return m;
        const QString key = topName + QLatin1Char('>') + QString::fromLatin1(sub);
        QMenu* s = menus.value(key);
        if (!s) {
            s = m->addMenu(QString::fromLatin1(sub));
            menus.insert(key, s);
        }
        return s;
    };

    for (int i = 0; i < kMainMenuCount; ++i) {
        const MenuCommand& c = kMainMenu[i];
        QMenu* m = menuFor(c.menu, c.submenu);
        // A table entry with no objectName becomes a separator in its menu.
        if (!c.objectName) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(QString::fromLatin1(c.caption));
        a->setObjectName(QString::fromLatin1(c.objectName));
        if (c.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
        a->setCheckable(c.checkable);
        // The table's available flag is kept as a property for updateCommandStates; a command
        // marked unavailable stays disabled even with data open unless provideCommand sets it.
        a->setEnabled(c.available);
        a->setProperty("available", c.available);
        actions_.insert(a->objectName(), a);
        // The Reopen submenu goes right after Set New Data Path, in the same menu.
        if (a->objectName() == QLatin1String("mmSetNewDataPath")) {
            reopenMenu_ = m->addMenu(QStringLiteral("&Reopen"));
            reopenMenu_->setObjectName(QStringLiteral("mmReopen"));
        }
    }

    // These commands are handled by this class directly rather than through provideCommand.
    connect(action(QStringLiteral("mmSaveWindowPositions")), &QAction::toggled, this,
            &TfrmMain::mmSaveWindowPositionsClick);
    connect(action(QStringLiteral("mmSetNewDataPath")), &QAction::triggered, this, &TfrmMain::mmSetNewDataPathClick);
    connect(action(QStringLiteral("mmExit")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("mmSwapPositions")), &QAction::triggered, this, &TfrmMain::mmSwapPositionsClick);
    connect(action(QStringLiteral("mmWelcome")), &QAction::triggered, this, &TfrmMain::mmWelcomeClick);
    connect(action(QStringLiteral("mmAboutWindows")), &QAction::triggered, this, &TfrmMain::mmAboutWindowsClick);
    connect(action(QStringLiteral("mmAboutORV")), &QAction::triggered, this, &TfrmMain::mmAboutORVClick);
}

void TfrmMain::buildSpeedBar()
{
    speedBar_ = addToolBar(QStringLiteral("Speed Buttons"));
    speedBar_->setObjectName(QStringLiteral("pnlSpeedButtons"));
    speedBar_->setMovable(false);
    speedBar_->setIconSize(QSize(22, 22));
    // A speed button is its menu command itself: one action, one enabled state,
    // so a button looks disabled exactly while its command is.
    for (int i = 0; i < kSpeedButtonCount; ++i) {
        const SpeedButton& b = kSpeedButtons[i];
        // Separators go before buttons 1, 4 and 10, which splits the bar into groups.
        if (i == 1 || i == 4 || i == 10)
            speedBar_->addSeparator();
        QAction* command = action(QString::fromLatin1(b.command));
        command->setIcon(speedButtonIcon(command->objectName()));
        // The icons show on the bar only, not in the menus.
        command->setIconVisibleInMenu(false);
        command->setToolTip(QString::fromLatin1(b.hint));
        speedBar_->addAction(command);
        if (QWidget* button = speedBar_->widgetForAction(command))
            button->setObjectName(QString::fromLatin1(b.objectName));
        // The button's name maps to its command's action, so action() finds the same QAction by
        // either name.
        actions_.insert(QString::fromLatin1(b.objectName), command);
    }
}

// The panels are the cell position, the open and closed account legends, and the portfolio
// caption.
void TfrmMain::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(bar);
    const int widths[] = {100, 90, 97, 50};
    const char* names[] = {"pnlColRow", "pnlOpenAccounts", "pnlClosedAccounts", "pnlPortfolio"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QString::fromLatin1(names[i]));
        l->setMinimumWidth(widths[i]);
        // The first three have fixed widths; the portfolio panel gets stretch 1 and takes the rest
        // of the bar.
        if (i < 3)
            l->setFixedWidth(widths[i]);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        bar->addWidget(l, i == 3 ? 1 : 0);
        panels_.append(l);
    }
    panels_[1]->setText(QStringLiteral("Open Accounts"));
    panels_[2]->setText(QStringLiteral("Closed Accounts"));
    // The account panels are at least as wide as their text in the font in use.
    for (int i = 0; i < 3; ++i) {
        QLabel* l = panels_[i];
        // The position panel is measured with the text for column 99, row 9999 as its wide case.
        // For example, a 120-pixel text with a 1-pixel frame gives max(100, 120 + 2 + 10) = 132.
        const int text = l->fontMetrics().horizontalAdvance(i == 0 ? grid::colRowText(99, 9999) : l->text());
        l->setFixedWidth(std::max(widths[i], text + 2 * l->frameWidth() + 10));
    }
    panels_[1]->setAlignment(Qt::AlignCenter);
    panels_[2]->setAlignment(Qt::AlignCenter);
    // The legends stay hidden until updateAccountPanels shows them for the current view.
    panels_[1]->hide();
    panels_[2]->hide();
}

void TfrmMain::refreshStatusBar()
{
    const AppState& s = appState();
    panels_[0]->setText(grid::colRowText(s.Config.MLLastCol, s.Config.MLLastRow));
    panels_[3]->setText(s.ActivePfCaption);
}

int TfrmMain::activeRow() const
{
    return appState().Config.MLLastRow;
}

int TfrmMain::activeCol() const
{
    return appState().Config.MLLastCol;
}

// The record is written before the grid moves, so the status bar shows the requested cell unless
// the grid reports a different one.
void TfrmMain::setActiveCell(int row, int col)
{
    appState().Config.MLLastRow = row;
    appState().Config.MLLastCol = col;
    if (grid_)
        grid_->setActiveCell(row, col);  // the sheet reports the cell it could take
    refreshStatusBar();
}

// Looks up the master list record at the active column and row and copies its MLID, names and type
// into the current-entry fields. With no data module or an empty cell it returns false and leaves
// those fields as they were.
bool TfrmMain::SetCurrentEntryFromActiveCell()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return false;
    Table& ml = dm->fftblMasterList();
    if (!ml.locate(QStringLiteral("ColNum;RowNum"), {activeCol(), activeRow()}))
        return false;
    AppState& s = appState();
    s.CurMLID = int(ml.intValue(QStringLiteral("MLID")));
    s.CurMLShortName = ml.stringValue(QStringLiteral("ShortName"));
    s.CurMLLongName = ml.stringValue(QStringLiteral("LongName"));
    s.CurMLType = ml.stringValue(QStringLiteral("Type"));
    return true;
}

bool TfrmMain::requireEntry(const QString& blankMessage)
{
    if (SetCurrentEntryFromActiveCell())
        return true;
    // An empty blankMessage uses the session's default text.
    MessageDlgCtr(Message::warning(blankMessage.isEmpty() ? session::blankEntryMessage().text : blankMessage));
    return false;
}

bool TfrmMain::requirePortfolio()
{
    // ActivePfID -1 means no active portfolio. The user is warned and, when the callback is set,
    // taken to the Portfolio Directory, but the call still returns false so the caller stops.
    if (appState().ActivePfID != -1)
        return true;
    MessageDlgCtr(session::noPortfolioMessage());
    if (openPortfolioDirectory)
        openPortfolioDirectory();
    return false;
}

void TfrmMain::LoadHeadings()
{
    ORVDataModule* dm = session::dataModule();
    // With no data module the headings are cleared.
    if (!dm) {
        grid_->gridModel()->setHeadings({});
        return;
    }
    // A failure to ensure the heading rows is reported, but the headings are loaded anyway.
    if (Status st = masterlist::ensureHeadingRows(*dm); !st.ok())
        MessageDlgCtr(st.message());
    grid_->gridModel()->setHeadings(grid::loadHeadings(*dm));
}

void TfrmMain::LoadGrid()
{
    AppState& s = appState();
    // The saved cell is captured first and put back on the grid once the display is replaced.
    const int row = s.Config.MLLastRow, col = s.Config.MLLastCol;
    if (ORVDataModule* dm = session::dataModule()) {
        const grid::LoadResult r = grid::LoadGrid(*dm, dm->MLDisplay, s.ActivePfID, s.Config.MLDisplayInvMarkerType);
        grid_->gridModel()->setDisplay(&dm->MLDisplay, r.rowLimit);
        // Entries stored outside the sheet are not shown; say so once for each
        // new set of them (at start-up with the other warnings).
        QList<qint64> outside;
        // The IDs are compared with the last set reported, so the warning comes back only when the
        // set changes; an empty set resets it silently.
        for (const MLOutsideEntry& e : r.size.outside)
            outside << e.MLID;
        if (outside != outsideReported_) {
            outsideReported_ = outside;
            if (!outside.isEmpty()) {
                const Message m = grid::outsideSheetWarning(r.size.outside);
                // Before the first paint the warning is queued for firstPaint instead of shown
                // over the splash screen.
                if (painted_)
                    MessageDlgCtr(m);
                else
                    pendingWarnings_.append(m);
            }
        }
    } else {
        // With no data the sheet shows no entries.
        grid_->gridModel()->setDisplay(nullptr, grid::rowLimit(5));
    }
    grid_->setActiveCell(row, col);
    updateAccountPanels();
    refreshStatusBar();
}

void TfrmMain::dataChanged(const ChangeSet& c)
{
    using store::TableId;
    if (c.touches(TableId::MasterListColHdrs))
        LoadHeadings();
    // LoadGrid already passes the active portfolio and marker type to the loader and updates the
    // panels. The separate account refresh is needed only when the master list itself did not
    // change.
    if (c.touches(TableId::MasterList))
        LoadGrid();
    else if (c.touches(TableId::Transactions) || c.touches(TableId::TransxSummary) || c.touches(TableId::Portfolio))
        RefreshAccountView();
}

void TfrmMain::ClearMarks()
{
    if (ORVDataModule* dm = session::dataModule())
        grid::ClearMarks(dm->MLDisplay);
    grid_->gridModel()->refreshCells();
}

void TfrmMain::MarkAccounts(int pfID)
{
    if (ORVDataModule* dm = session::dataModule())
        grid::MarkAccounts(*dm, dm->MLDisplay, pfID, appState().Config.MLDisplayInvMarkerType);
    applyMasterListOptions();  // the closed-account colour follows the options
}

void TfrmMain::RefreshAccountView()
{
    AppState& s = appState();
    // Marks are redrawn only while account status is displayed; with no active portfolio the view
    // falls back to none first.
    if (s.Config.MLTableOptionsCurrent.DisplayInvStatus) {
        if (s.ActivePfID == -1)
            s.Config.MLDisplayInvMarkerType = grid::ViewNone;
        ClearMarks();
        MarkAccounts(s.ActivePfID);
    }
    updateAccountPanels();
    refreshStatusBar();
}

void TfrmMain::storeColumnWidths()
{
    grid_->storeColumnWidths(appState().Config.MLColWidths);
}

QColor TfrmMain::ClosedAccountColor() const
{
    // The closed-account colour is derived from the selected colour through the colour form
    // grid::ClosedAccountColor takes, then converted back.
    const QColor selected = toQColor(appState().Config.MLTableOptionsCurrent.SelectedColor);
    return toQColor(grid::ClosedAccountColor(toWinColor(selected)));
}

void TfrmMain::applyMasterListOptions()
{
    const MLTableOptions& o = appState().Config.MLTableOptionsCurrent;
    ApplyTableOptions(grid_, o);
    const QColor open = toQColor(o.SelectedColor);
    const QColor closed = ClosedAccountColor();
    const QColor text = toQColor(o.SelectedTextColor);
    grid_->gridModel()->setAccountColors(o.DisplayInvStatus, open, closed, text);
    // The two legend panels get the same colours as the grid's marks, so they read as its key;
    // auto-fill is needed for a QLabel to paint its Window colour.
    auto paint = [&](QLabel* l, const QColor& bg) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, bg);
        p.setColor(QPalette::WindowText, text);
        l->setPalette(p);
        l->setAutoFillBackground(true);
    };
    paint(panels_[1], open);
    paint(panels_[2], closed);
}

void TfrmMain::updateAccountPanels()
{
    const ConfigRecord& c = appState().Config;
    const bool on = c.MLTableOptionsCurrent.DisplayInvStatus;
    const int view = c.MLDisplayInvMarkerType;
    // The open legend shows for the Open or Both view, the closed one for Closed or Both, and
    // neither while status display is off.
    panels_[1]->setVisible(on && (view == grid::ViewOpen || view == grid::ViewBoth));
    panels_[2]->setVisible(on && (view == grid::ViewClosed || view == grid::ViewBoth));
    auto check = [this](const char* name, bool on) {
        QAction* a = action(QString::fromLatin1(name));
        // Signals are blocked so that setting the check does not reach anything connected to
        // toggled.
        QSignalBlocker block(a);
        a->setChecked(on);
    };
    check("mmDisplayAccountStatus", on);
    check("mmOpenAccounts", view == grid::ViewOpen);
    check("mmClosedAccounts", view == grid::ViewClosed);
    check("mmBothAccounts", view == grid::ViewBoth);
    updateCommandStates();
    grid_->gridModel()->refreshCells();
}

void TfrmMain::setAccountView(int view)
{
    AppState& s = appState();
    // Any view other than none needs an active portfolio.
    if (view != grid::ViewNone && !requirePortfolio()) {
        updateAccountPanels();  // the command's check goes back
        return;
    }
    // Old marks are cleared before the new view is stored, then drawn for the active portfolio.
    ClearMarks();
    s.Config.MLDisplayInvMarkerType = quint8(view);
    MarkAccounts(s.ActivePfID);
    updateAccountPanels();
    grid_->setFocus();
}

void TfrmMain::mmDisplayAccountStatusClick(bool checked)
{
    appState().Config.MLTableOptionsCurrent.DisplayInvStatus = checked;
    applyMasterListOptions();
    RefreshAccountView();
}

void TfrmMain::moveCell(int srcCol, int srcRow, int dstCol, int dstRow)
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    // The sheet is loaded again from the change notice once the move commits;
    // the active cell is then the destination. A refused move keeps the old one.
    AppState& s = appState();
    const int oldRow = s.Config.MLLastRow, oldCol = s.Config.MLLastCol;
    s.Config.MLLastRow = dstRow;
    s.Config.MLLastCol = dstCol;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<masterlist::MoveResult> moved = masterlist::moveEntry(*dm, srcCol, srcRow, dstCol, dstRow);
    QApplication::restoreOverrideCursor();
    // A failure and a move that changed nothing both restore the old cell; only a failure is
    // reported. For example, a failed move from (2, 5) to (3, 1) leaves the record at (2, 5).
    if (!moved.ok() || !moved.value().changed) {
        s.Config.MLLastRow = oldRow;
        s.Config.MLLastCol = oldCol;
        if (!moved.ok())
            MessageDlgCtr(moved.message());
    }
}

void TfrmMain::gridDoubleClicked(int, int)
{
    // A double-click runs the graph command only while it is enabled, so it keeps the same
    // data-path rules as the menu.
    QAction* graph = action(QStringLiteral("mmGraphSelected"));
    if (graph && graph->isEnabled())
        graph->trigger();
}

void TfrmMain::gridRightReleased(int row, int col)
{
    // A right-click on a cell whose short name is blank after trimming warns instead of running
    // Quick Report.
    if (grid_->gridModel()->shortNameAt(row, col).trimmed().isEmpty()) {
        MessageDlgCtr(grid::blankQuickReportMessage());
        return;
    }
    QAction* report = action(QStringLiteral("mmQuickReport"));
    if (report && report->isEnabled())
        report->trigger();
}

void TfrmMain::mmEraseTableClick()
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    // Nothing is erased unless the user answers OK.
    if (MessageDlgCtr(grid::eraseTableQuestion()) != MR::OK)
        return;
    AppState& s = appState();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status erased = grid::eraseAllData(*dm, s.ProgramPath + QStringLiteral("DBTemplates"),
                                             s.UserPath + QString::fromLatin1(kConfigFileName), formats().FmtDate,
                                             s.Config);
    // The reload runs even when erasing failed, so the sheet shows whatever the tables now hold;
    // the error comes after the cursor is restored.
    reloadAfterTableExchange();
    QApplication::restoreOverrideCursor();
    if (!erased.ok())
        MessageDlgCtr(erased.message());
}

void TfrmMain::reloadAfterRestore()
{
    // The settings record is read again from the config file first, so the reload uses the
    // restored record; a read warning is shown last.
    ConfigLoad cfg = ReadConfig(appState().UserPath + QLatin1String(kConfigFileName), formats().FmtDate);
    appState().Config = cfg.record;
    reloadAfterTableExchange();
    updateCommandStates();
    refreshStatusBar();
    if (cfg.warning)
        MessageDlgCtr(*cfg.warning);
}

void TfrmMain::reloadAfterTableExchange()
{
    AppState& s = appState();
    {
        QAction* save = action(QStringLiteral("mmSaveWindowPositions"));
        // Signals are blocked so that mmSaveWindowPositionsClick does not write the setting back.
        QSignalBlocker block(save);
        save->setChecked(s.Config.SaveWindowPositions);
    }
    grid_->setColumnWidths(s.Config.MLColWidths);
    applyMasterListOptions();
    if (ORVDataModule* dm = session::dataModule()) {
        // With no saved portfolio, the first portfolio's short name, cut to 12 characters, becomes
        // the selection.
        if (s.Config.SelectedPortfolioShort.trimmed().isEmpty()) {
            if (auto first = firstPortfolio(*dm))
                s.Config.SelectedPortfolioShort = first->ShortName.left(12);
        }
        // The active portfolio is chosen before LoadGrid, which reads ActivePfID from the app
        // state.
        SelectActivePortfolio(*dm, s, s.Config.SelectedPortfolioShort);
    }
    LoadHeadings();
    LoadGrid();
    RefreshAccountView();
    update();
}

void TfrmMain::mmTableOptionsClick()
{
    AppState& s = appState();
    TfrmEditTableOptions w(s.Config.MLTableOptionsCurrent, s.Config.MLTableOptionsDefault,
                           s.Config.RptTableOptionsCurrent, s.Config.RptTableOptionsDefault, this);
    // Master list options take effect whenever the dialog applies them; report options are kept
    // only when the dialog is accepted.
    w.onApply = [this](const MLTableOptions& o) {
        appState().Config.MLTableOptionsCurrent = o;
        applyMasterListOptions();
        RefreshAccountView();
    };
    // Restore, then init, then save after exec: each dialog here keeps its placement this way.
    RestoreWindowPlacement(&w, w.objectName(), s.Config.SaveWindowPositions);
    InitWindowPlacement(&w, w.objectName());
    const int result = w.exec();
    SaveWindowPlacement(&w, w.objectName());
    if (result == QDialog::Accepted)
        s.Config.RptTableOptionsCurrent = w.reportOptions();
}

void TfrmMain::runCreateHandler()
{
    // 1. Splash screen first, and the time it went up.
    QElapsedTimer clock;
    clock.start();
    // The splash start is kept in splashStartMs_ so runShowHandler can hold the splash up for its
    // minimum time; processEvents lets it paint before the slower set-up.
    splashStartMs_ = QDateTime::currentMSecsSinceEpoch();
    if (options_.showSplash) {
        splash_ = new SplashScreen();
        splash_->show();
        QCoreApplication::processEvents();
    }

    // 2-6. Folders, first start, alias, shared formats and the settings record.
    QList<Message> warnings;
    session::createHandler(options_.programPath, &warnings);
    // Start-up warnings are queued for firstPaint, not shown over the splash.
    pendingWarnings_.append(warnings);

    // 7. Menu check and the main window's own placement.
    AppState& s = appState();
    {
        // Blocked so that the toggled handler does not write the setting back to the session.
        QSignalBlocker block(action(QStringLiteral("mmSaveWindowPositions")));
        action(QStringLiteral("mmSaveWindowPositions"))->setChecked(s.Config.SaveWindowPositions);
    }
    grid_->setColumnWidths(s.Config.MLColWidths);
    applyMasterListOptions();
    RestoreWindowPlacement(this, QStringLiteral("frmMain"), s.Config.SaveWindowPositions);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // runShowHandler runs only on the first show.
    if (!showHandled_) {
        showHandled_ = true;
        runShowHandler();
    }
}

void TfrmMain::runShowHandler()
{
    showHandled_ = true;
    // Every open of a data path checks the pages of the table files, and a damaged
    // file met by a later read is reported as soon as the current action ends.
    session::setCheckFilesOnOpen(true);
    session::setStorageFaultHandler([this](const Message& m) {
        QTimer::singleShot(0, this, [m] { MessageDlgCtr(m); });
    });
    // A data folder that has gone (a drive not connected) is not filled with
    // empty tables unasked.
    session::OpenOptions openOptions;
    bool chooseOther = false;
    bool openNow = true;
    // The splash is hidden so the question is visible. Yes creates the folder and opens it; No
    // asks for another folder later; any other answer opens nothing.
    if (session::dataPathMissing()) {
        if (splash_)
            splash_->hide();
        const int answer = MessageDlgCtr(session::missingDataPathQuestion());
        openOptions.createMissingFolder = answer == MR::Yes;
        chooseOther = answer == MR::No;
        openNow = openOptions.createMissingFolder;
    }
    // Commands that need tables stay disabled unless the open succeeds.
    dataOpen_ = false;
    if (openNow) {
        auto opened = session::openDataPath(openOptions);
        if (!opened.ok()) {
            pendingWarnings_.append(opened.message());
        } else {
            dataOpen_ = true;
            warnTemplates_ = opened.value();
            // The start-up backup runs only after a successful open and may use the splash.
            if (runStartupBackup)
                runStartupBackup(splash_);
        }
    }
    // Headings, sheet and account display (show steps 5 and 6).
    reloadAfterTableExchange();
    updateCommandStates();
    refreshStatusBar();

    // Keep the splash screen up for its minimum time, counted from its start.
    if (splash_) {
        // For example, a minimum of 2000 ms with 1200 ms gone leaves 800 ms. The loop keeps
        // handling events in 50 ms slices between 20 ms sleeps, so the window stays responsive.
        const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - splashStartMs_;
        const qint64 rest = options_.splashMinimumMs - elapsed;
        if (rest > 0) {
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < rest) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(20);
            }
        }
        splash_->close();
        delete splash_;
    }
    fillReopenMenu();
    InitWindowPlacement(this, QStringLiteral("frmMain"));
    // The folder choice comes after the splash has closed, so the dialog is not hidden behind it.
    if (chooseOther) {
        const QString folder = askDataFolder();
        if (!folder.isEmpty())
            switchDataPath(folder);
    }
    // Both this timer and paintEvent queue firstPaint; the painted_ test makes only the first of
    // them run.
    QTimer::singleShot(0, this, [this] { if (!painted_) firstPaint(); });
}

void TfrmMain::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!painted_ && showHandled_)
        QTimer::singleShot(0, this, [this] { if (!painted_) firstPaint(); });
}

void TfrmMain::firstPaint()
{
    // painted_ is set first, so warnings raised from here on are shown directly rather than
    // queued.
    painted_ = true;
    refreshStatusBar();
    for (const Message& m : std::as_const(pendingWarnings_))
        MessageDlgCtr(m);
    pendingWarnings_.clear();
    if (warnTemplates_) {
        warnTemplates_ = false;
        MessageDlgCtr(session::templatesCreatedWarning());
    }
    // ShowWelcome is the setting the Welcome dialog writes back.
    if (appState().Config.ShowWelcome)
        mmWelcomeClick();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Widths go into the record first, so it holds them when closeHandler runs; a failure there is
    // reported, but the window still closes.
    storeColumnWidths();
    const Status written = session::closeHandler();
    if (!written.ok())
        MessageDlgCtr(written.message());
    SaveWindowPlacement(this, QStringLiteral("frmMain"));
    event->accept();
}

void TfrmMain::updateCommandStates()
{
    // Commands that work on the tables need an open data path; the rest stay
    // as the menu table built them.
    for (QAction* a : std::as_const(actions_)) {
        // For example, mmExit with available true stays enabled with no data open, while a table
        // command with available true is enabled only while dataOpen_ is set.
        if (!a->property("available").isValid())
            continue;
        const bool available = a->property("available").toBool();
        const QString name = a->objectName();
        const bool needsNoData = name == QLatin1String("mmSaveWindowPositions") ||
                                 name == QLatin1String("mmSetNewDataPath") || name == QLatin1String("mmExit") ||
                                 name.startsWith(QLatin1String("mmAbout")) || name == QLatin1String("mmWelcome") ||
                                 name == QLatin1String("mmUpdate");
        a->setEnabled(available && (dataOpen_ || needsNoData));
    }
    // The account views work only while the account status is displayed.
    const bool marking = appState().Config.MLTableOptionsCurrent.DisplayInvStatus;
    // This second pass overrides the first: the four view commands are off while status display is
    // off.
    for (const char* name : {"mmOpenAccounts", "mmClosedAccounts", "mmBothAccounts", "mmClearAccounts"}) {
        if (QAction* a = action(QString::fromLatin1(name)); a && !marking)
            a->setEnabled(false);
    }
}

void TfrmMain::fillReopenMenu()
{
    // The menu is rebuilt from scratch each time; each entry keeps its own copy of the path, and
    // the menu is disabled when the list is empty.
    reopenMenu_->clear();
    const QStringList paths = session::reopenList();
    for (const QString& p : paths) {
        QAction* a = reopenMenu_->addAction(p);
        a->setData(p);
        connect(a, &QAction::triggered, this, [this, p] { switchDataPath(p); });
    }
    reopenMenu_->setEnabled(!paths.isEmpty());
}

void TfrmMain::switchDataPath(const QString& path)
{
    // The sheet is set up again from the settings record: the widths the user
    // gave its columns go there first, as they do at shutdown.
    storeColumnWidths();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto switched = session::switchDataPath(path, [](const Message& m) {
        // The warning is shown before the missing tables are created; the
        // hourglass must not hide the box.
        QApplication::restoreOverrideCursor();
        MessageDlgCtr(m);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    });
    QApplication::restoreOverrideCursor();
    // dataOpen_ follows the result. The reload runs even after a failure, so the sheet matches
    // whatever is open.
    dataOpen_ = switched.ok();
    if (!switched.ok())
        MessageDlgCtr(switched.message());
    reloadAfterTableExchange();
    updateCommandStates();
    fillReopenMenu();
    refreshStatusBar();
    update();
}

void TfrmMain::mmSaveWindowPositionsClick(bool checked)
{
    session::setSaveWindowPositions(checked);
}

QString TfrmMain::askDataFolder()
{
    // A chooseDataFolder set in the options replaces the dialog. An empty result means nothing was
    // chosen, and the chosen path loses any trailing separator.
    if (options_.chooseDataFolder)
        return options_.chooseDataFolder();
    const QString current = session::currentDataPathForDisplay();
    QFileDialog dlg(this, QStringLiteral("Select New Data Path"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setDirectory(current);
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Current Path: ") + current);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return orv::withoutTrailingSeparator(dlg.selectedFiles().constFirst());
}

void TfrmMain::mmSetNewDataPathClick()
{
    const QString folder = askDataFolder();
    if (!folder.isEmpty())
        switchDataPath(folder);
}

void TfrmMain::mmSwapPositionsClick()
{
    MessageDlgCtr(session::swapPositionsHint());
}

void TfrmMain::mmWelcomeClick()
{
    AppState& s = appState();
    TfrmWelcome w(s.Config.ShowWelcome, this);
    RestoreWindowPlacement(&w, w.objectName(), s.Config.SaveWindowPositions);
    InitWindowPlacement(&w, w.objectName());
    w.exec();
    SaveWindowPlacement(&w, w.objectName());
    // The dialog's choice is written back, and firstPaint checks it at the next start.
    s.Config.ShowWelcome = w.showWelcome();
}

void TfrmMain::mmAboutWindowsClick()
{
    // Shows Qt's own About box.
    QApplication::aboutQt();
}

void TfrmMain::mmAboutORVClick()
{
    const AppState& s = appState();
    TfrmAbout about(s.ProgramPath, s.DataPath, this);
    RestoreWindowPlacement(&about, about.objectName(), s.Config.SaveWindowPositions);
    InitWindowPlacement(&about, about.objectName());
    about.exec();
    SaveWindowPlacement(&about, about.objectName());
}

}  // namespace orv
