/*
 * Keeps the run's one data module and its callbacks in file-local globals, and drives start-up,
 * data path switching and shutdown around that module. createHandler sets the folders, alias name
 * and settings record before any table opens. openDataPath or openDataPathForRun then opens the
 * tables through openModuleOn and loads the active portfolio and the Master List cells.
 * switchDataPath saves the current path's section, opens the new folder, and goes back to the old
 * folder when the new one fails. Callbacks are stored here so that a module opened later still
 * gets them, and shutdown keeps the last fault after the module is destroyed.
 */
#include "core/config/Session.h"

#include "core/base/Format.h"
#include "core/base/TBXSubs.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/DataPathsIni.h"
#include "core/config/Paths.h"
#include "core/config/WindowPlacement.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"
#include "core/store/MLDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace orv::session {

namespace {

// The module is created once and then only closed and reopened, so the change subscription made at
// creation stays the only one.
std::unique_ptr<ORVDataModule> g_dm;
// Filled by openDataPath from the paths ini, pushed by switchDataPath and cleared by shutdown.
QStringList g_reopen;
// Read by openModuleOn, which runs quickCheck after each open that succeeds while this is set.
bool g_checkFilesOnOpen = false;
Status g_lastFault;  // the fault of the module shut down last
// Copied into the module on every open and whenever a new handler is set.
std::function<void(const Message&)> g_faultHandler;
// The subscription lambda reads this at call time, so a listener set after the module exists is
// still reached.
std::function<void(const ChangeSet&)> g_changeListener;

QString userFile(const char* name)
{
    // Joins by plain concatenation, so UserPath must end in a separator for the name to land
    // inside the user folder.
    return appState().UserPath + QString::fromLatin1(name);
}

QString templateDir()
{
    // ProgramPath is built with a trailing separator in createHandler, so the name lands inside
    // the program folder.
    return appState().ProgramPath + QStringLiteral("DBTemplates");
}

// Completes a data folder from the templates; the value says whether any file
// was created. Existing files are never replaced.
Result<bool> completeDataPath(const QString& dataPath)
{
    // A folder that already has every table file returns false without touching the templates.
    if (store::countTableFiles(dataPath) == store::kTableCount)
        return false;
    // A failure is passed up as the message; otherwise an empty list of created files means that
    // nothing was added.
    Result<QStringList> created = store::createMissingTables(dataPath, templateDir());
    if (!created.ok())
        return created.message();
    return !created.value().isEmpty();
}

// Show-handler steps 5 and 6 (and switch step 8): the active portfolio, then the
// Master List cells.
// A read that met a damaged file makes the open fail: the data shown would be
// incomplete.
Status loadActivePortfolioAndCells(ORVDataModule& dm, bool loadGrid = true)
{
    AppState& s = appState();
    // With no saved short name, the first portfolio's name cut to 12 characters is used; with no
    // portfolio at all the name stays empty.
    if (s.Config.SelectedPortfolioShort.trimmed().isEmpty()) {
        if (auto first = firstPortfolio(dm))
            s.Config.SelectedPortfolioShort = first->ShortName.left(12);
    }
    SelectActivePortfolio(dm, s, s.Config.SelectedPortfolioShort);
    if (loadGrid)
        fillMLDisplay(dm, dm.MLDisplay);
    // The module's fault is returned, so a damaged file met by the reads above fails the open.
    return dm.storageFault();
}

Status openModuleOn(const QString& dataPath)
{
    // Closing instead of recreating keeps the single subscription made in the else branch.
    if (g_dm)
        g_dm->close();
    else {
        g_dm = std::make_unique<ORVDataModule>();
        g_dm->subscribe([](const ChangeSet& c) {
            if (g_changeListener)
                g_changeListener(c);
        });
    }
    // The instance is registered before open, so code that reaches the module through
    // ORVDataModule during the open finds it.
    ORVDataModule::setInstance(g_dm.get());
    g_dm->onStorageFault = g_faultHandler;
    // Reset here so that storageFault() reports only faults met since this open.
    g_lastFault = Status::success();
    Status st = g_dm->open(dataPath);
    if (st && g_checkFilesOnOpen)
        st = g_dm->quickCheck();
    // Every failure closes the module, so dataModule() then returns nullptr.
    if (!st)
        g_dm->close();
    return st;
}

// Opens dataPath and loads what start-up shows; on a damaged file the module is
// closed again.
Status openAndLoad(const QString& dataPath, bool loadGrid)
{
    Status st = openModuleOn(dataPath);
    if (st)
        st = loadActivePortfolioAndCells(*g_dm, loadGrid);
    // A load failure closes the tables again, so no partly loaded data path stays open.
    if (!st)
        g_dm->close();
    return st;
}

QString nativeFolder(const QString& path)
{
    // For example, "C:/Data/" becomes "C:\Data" on Windows.
    return QDir::toNativeSeparators(withoutTrailingSeparator(path));
}

}  // namespace

Message templatesCreatedWarning()
{
    return Message::warning(QStringLiteral("Necessary data tables not found on data path.\r\r"
                                           "Template data files created.\r\r"
                                           "Use Backup/Restore to restore an old data set."));
}

Message newPathTemplatesWarning()
{
    Message m = Message::warning(QStringLiteral("Not all data tables found on new data path.\r\r"
                                                "Creating template data files on new data path."));
    m.beep = true;
    return m;
}

Message swapPositionsHint()
{
    return Message::info(QStringLiteral("Use the Left mouse button to drag-and-drop from one position to another."));
}

Message blankEntryMessage()
{
    return Message::warning(QStringLiteral("No data on blank entry."));
}

Message noPortfolioMessage()
{
    Message m = Message::warning(QStringLiteral("A portfolio has not been selected yet."));
    m.beep = true;
    return m;
}

void createHandler(const QString& programPath, QList<Message>* warnings)
{
    // Warnings are dropped when the caller passes no list.
    auto warn = [&](const Message& m) {
        if (warnings)
            warnings->append(m);
    };
    AppState& s = appState();
    // The program path is made absolute and given a trailing separator before the other folders
    // are derived from it.
    Folders f = buildFolders(withTrailingSeparator(QDir(programPath).absolutePath()), defaultUserPath());
    // A folder that cannot be created only warns, and start-up goes on.
    if (Status st = createUserFolders(f); !st.ok())
        warn(st.message());
    s.setFolders(f);
    // Relative file names used later resolve in the user folder.
    QDir::setCurrent(withoutTrailingSeparator(f.UserPath));

    s.AliasName = QString::fromLatin1(kDefaultAliasName);
    // A failed first start only warns.
    Result<FirstStartReport> first = FirstStart(f, s.AliasName);
    if (!first.ok())
        warn(first.message());

    // The alias file overrides the alias name and the data path only with values that are not
    // empty.
    if (auto alias = readAliasFile(userFile(kAliasFileName))) {
        if (!alias->aliasName.isEmpty())
            s.AliasName = alias->aliasName;
        if (!alias->dataPath.trimmed().isEmpty())
            setDataPath(f, alias->dataPath.trimmed());
    }
    // Set again because setDataPath may have changed f after the first setFolders.
    s.setFolders(f);
    // A data folder that is missing (a drive not connected) is not created here:
    // start-up asks first.
    if (QFileInfo(f.DataPath).isDir())
        QDir().mkpath(f.BackupPath);

    // The formats are set up before ReadConfig, which needs the date format.
    initSharedFormats();
    ConfigLoad cfg = ReadConfig(userFile(kConfigFileName), formats().FmtDate);
    s.Config = cfg.record;
    if (cfg.warning)
        warn(*cfg.warning);
}

bool dataPathMissing()
{
    return !QFileInfo(appState().DataPath).isDir();
}

Message missingDataPathQuestion()
{
    Message m;
    m.type = MsgType::Confirmation;
    m.text = QStringLiteral("The data folder %1 cannot be found. It may be on a drive that is not connected.\r\r"
                            "Yes: create empty data tables in that folder.\r"
                            "No: choose another data folder.\r"
                            "Cancel: start without data.")
                 .arg(nativeFolder(appState().DataPath));
    m.buttons = Btn::Yes | Btn::No | Btn::Cancel;
    // Enter must not fill a folder the user may only have lost for a while.
    m.defaultButton = Btn::No;
    return m;
}

Message missingDataPathMessage()
{
    return Message::error(QStringLiteral("The data folder %1 cannot be found. It may be on a drive that is not "
                                         "connected.\r\rConnect it, or name another folder with --data-path.")
                              .arg(nativeFolder(appState().DataPath)));
}

Result<bool> openDataPath(const OpenOptions& options)
{
    AppState& s = appState();
    if (dataPathMissing()) {
        if (!options.createMissingFolder)
            return missingDataPathMessage();
        // mkpath creates every missing folder along BackupPath, and the error names the data
        // folder the user has to fix.
        if (!QDir().mkpath(s.BackupPath))
            return Message::error(QStringLiteral("The folder %1 could not be created.\r\r"
                                                 "Check that its parent folder is writable.")
                                      .arg(nativeFolder(s.DataPath)));
    }
    // The folder is completed before the open, so that the module finds all its tables.
    Result<bool> completed = completeDataPath(s.DataPath);
    if (!completed.ok())
        return completed.message();
    if (Status st = openAndLoad(s.DataPath, options.loadGrid); !st.ok())
        return st.message();
    // The Reopen list is read only after the data path has opened.
    g_reopen = orv::reopenList(userFile(kDataPathsIniFileName), s.DataPath);
    // True when template files were created; the caller shows templatesCreatedWarning then.
    return completed.value();
}

Status storageFault()
{
    // A fault of the live module comes first; otherwise g_lastFault, which shutdown keeps and
    // openModuleOn clears.
    if (g_dm && !g_dm->storageFault().ok())
        return g_dm->storageFault();
    return g_lastFault;
}

void setCheckFilesOnOpen(bool on)
{
    g_checkFilesOnOpen = on;
}

void setChangeListener(std::function<void(const ChangeSet&)> listener)
{
    g_changeListener = std::move(listener);
}

void setStorageFaultHandler(std::function<void(const Message&)> handler)
{
    g_faultHandler = std::move(handler);
    // The open module gets the handler at once; later opens copy it again in openModuleOn.
    if (g_dm)
        g_dm->onStorageFault = g_faultHandler;
}

Status openDataPathForRun(const QString& folder, bool loadGrid)
{
    AppState& s = appState();
    const QString path = withoutTrailingSeparator(QDir(folder).absolutePath());
    // No templates are created here: a folder without every table file is refused.
    if (store::countTableFiles(path) != store::kTableCount)
        return Message::error(QStringLiteral("The folder %1 does not hold the nine table files of a data path.")
                                  .arg(QDir::toNativeSeparators(path)));
    // If this fails, the previous module is already closed, and appState's folders still name the
    // old path.
    if (Status st = openModuleOn(path); !st.ok())
        return st;
    Folders f = s.folders();
    setDataPath(f, path);
    s.setFolders(f);
    const Status loaded = loadActivePortfolioAndCells(*g_dm, loadGrid);
    // The folders already name the new path when the load fails and the module is closed.
    if (!loaded)
        g_dm->close();
    return loaded;
}

QList<QPair<QString, qint64>> tableRowCounts()
{
    QList<QPair<QString, qint64>> counts;
    // An empty list is returned when no data path is open.
    ORVDataModule* dm = dataModule();
    if (!dm)
        return counts;
    for (int i = 0; i < store::kTableCount; ++i) {
        const auto id = store::TableId(i);
        Query q = dm->query(QStringLiteral("SELECT count(*) FROM %1").arg(ORVDataModule::qualified(id)));
        // A query that yields no row counts as 0.
        counts.append({store::tableDef(id).name, q.next() ? q.int64(0) : 0});
    }
    return counts;
}

ORVDataModule* dataModule()
{
    return g_dm && g_dm->isOpen() ? g_dm.get() : nullptr;
}

Status closeHandler()
{
    AppState& s = appState();
    // Every failed open closes the module, so this is also null after a refused or damaged open.
    if (!dataModule())
        return Status::success();
    // Cut to 12 characters, as in loadActivePortfolioAndCells.
    s.Config.SelectedPortfolioShort = s.ActivePfShortName.left(12);
    return WriteConfig(userFile(kConfigFileName), s.Config);
}

Status switchDataPath(const QString& rawPath, const std::function<void(const Message&)>& warn)
{
    AppState& s = appState();
    const QString path = withoutTrailingSeparator(QDir(rawPath).absolutePath());
    const QString iniPath = userFile(kDataPathsIniFileName);
    // Kept for the section write and for the fallback if the new folder fails.
    const QString oldPath = s.DataPath;
    // A Reopen entry on a drive that is not connected must not become an empty
    // data folder.
    if (!QFileInfo(path).isDir())
        return Message::error(QStringLiteral("The data folder %1 cannot be found. It may be on a drive that is "
                                             "not connected.")
                                  .arg(nativeFolder(path)));

    // 1. The current path's settings are kept in its own section.
    if (dataModule()) {
        s.Config.SelectedPortfolioShort = s.ActivePfShortName.left(12);
        // A failed write stops the switch before anything has been closed.
        if (Status st = writeDataPathSection(iniPath, oldPath, s.Config); !st.ok())
            return st;
    }

    // 3-5. The tables are closed, the new folder completed from the templates
    // (after the warning) and opened.
    Folders f = s.folders();
    setDataPath(f, path);
    QDir().mkpath(f.BackupPath);
    // The tables are closed before template files are written into the new folder.
    if (g_dm)
        g_dm->close();
    Status opened;
    if (store::countTableFiles(f.DataPath) != store::kTableCount) {
        if (warn)
            warn(newPathTemplatesWarning());
        Result<QStringList> created = store::createMissingTables(f.DataPath, templateDir());
        if (!created.ok())
            opened = created.message();
    }
    // The open is tried only when template creation did not fail.
    if (opened.ok())
        opened = openModuleOn(f.DataPath);
    if (!opened.ok()) {
        // The folder cannot be used: go back to the data path that worked.
        if (!oldPath.isEmpty() && QFileInfo(oldPath).isDir()) {
            if (const Status back = openAndLoad(oldPath, true); !back) {
                // Neither folder is open now: the user hears of both.
                Message both = opened.message();
                both.text += QStringLiteral("\n\nThe previous data folder %1 could not be opened again: %2")
                                 .arg(QDir::toNativeSeparators(oldPath), back.message().text);
                return both;
            }
        }
        // appState still names oldPath here, because the folders were committed only in local f
        // and the alias file was not written.
        return opened;
    }

    // 2. ORVAlias.TXT names the new path once it has opened.
    s.setFolders(f);
    if (Status st = writeAliasFile(userFile(kAliasFileName), s.AliasName, path); !st.ok())
        return st;

    // 6-8. Reopen list, the new path's settings, active portfolio and cells.
    pushReopen(g_reopen, path);
    // The new path's own settings are read before the load, so its saved portfolio is selected.
    readDataPathSection(iniPath, f.DataPath, s.Config);
    const Status loaded = loadActivePortfolioAndCells(*g_dm);
    if (!loaded)
        g_dm->close();
    return loaded;
}

QStringList reopenList()
{
    return g_reopen;
}

void setSaveWindowPositions(bool on)
{
    appState().Config.SaveWindowPositions = on;
    // Switching off removes the saved window file at once.
    if (!on)
        deleteWindowIni(windowIniPath());
}

QString currentDataPathForDisplay()
{
    return orv::withoutTrailingSeparator(appState().DataPath);
}

QString windowIniPath()
{
    // Before start-up has set the user folder there is no ORV.ini to use (never
    // one in whatever the current directory happens to be).
    if (appState().UserPath.isEmpty())
        return QString();
    return userFile(kWindowIniFileName);
}

void shutdown()
{
    if (g_dm) {
        // Kept so storageFault() can still report it after the module is gone.
        if (!g_dm->storageFault().ok())
            g_lastFault = g_dm->storageFault();
        g_dm->close();
    }
    ORVDataModule::setInstance(nullptr);
    g_dm.reset();
    g_reopen.clear();
}

}  // namespace orv::session
