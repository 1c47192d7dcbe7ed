// orvane-cli backup, backups and restore: the backup window's operations without
// the window. "backup" makes the next manual set (or, with --auto, runs the
// start-up rule), "backups" lists the archives of a folder newest first, and
// "restore" puts an archive's tables and settings in place after the same checks
// as the window; a refused archive changes nothing and ends non-zero.
#include "cli/OpenData.h"

#include "core/backup/Backup.h"
#include "core/base/Dates.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/Session.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

namespace {

QString native(const QString& p)
{
    return QDir::toNativeSeparators(p);
}

// Takes "--folder DIR" out of args; false when DIR is missing.
bool takeFolder(QStringList& args, QString& folder)
{
    const int i = args.indexOf(QStringLiteral("--folder"));
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    // Made absolute now: opening the data changes the current folder.
    folder = QFileInfo(args.at(i + 1)).absoluteFilePath();
    args.remove(i, 2);
    return true;
}

int runBackup(Context& ctx)
{
    QStringList args = ctx.args;
    QString folder;
    bool automatic = false;
    if (!takeFolder(args, folder))
        return fail(ctx, QStringLiteral("usage: backup [--now | --auto] [--folder DIR]"));
    for (const QString& a : args) {
        if (a == QLatin1String("--auto"))
            automatic = true;
        else if (a != QLatin1String("--now"))
            return fail(ctx, QStringLiteral("usage: backup [--now | --auto] [--folder DIR]"));
    }
    if (args.contains(QStringLiteral("--auto")) && args.contains(QStringLiteral("--now")))
        return fail(ctx, QStringLiteral("usage: backup [--now | --auto] [--folder DIR]"));
    if (int rc = openData(ctx, Sheet::Skip); rc != 0)
        return rc;
    AppState& s = appState();
    const backup::BackupFolders folders{s.DataPath, s.UserPath, folder.isEmpty() ? s.BackupPath : folder};
    Result<QString> made = automatic
                               ? backup::runAutoBackup(folders, s.Config, QDate::currentDate(), session::dataModule())
                               : backup::makeBackup(backup::Kind::Manual, folders, s.Config, session::dataModule());
    if (!made)
        return fail(ctx, made.message().text);
    if (made.value().isEmpty()) {
        ctx.out << (s.Config.AutoBackupEnabled
                        ? QStringLiteral("No automatic backup is due (%1).")
                              .arg(backup::frequencyWord(s.Config.AutoBackupFrequency))
                        : QStringLiteral("Automatic backup is not enabled."))
                << '\n';
        return 0;
    }
    // The set counter moved on: keep it, as the program does after a backup.
    if (Status st = WriteConfig(s.UserPath + QLatin1String(kConfigFileName), s.Config); !st)
        return fail(ctx, st.message().text);
    ctx.out << native(made.value()) << '\n';
    return 0;
}

int runBackups(Context& ctx)
{
    QStringList args = ctx.args;
    QString folder;
    if (!takeFolder(args, folder) || !args.isEmpty())
        return fail(ctx, QStringLiteral("usage: backups [--folder DIR] [--tsv]"));
    if (folder.isEmpty())
        folder = QDir(prepareUserFolder(ctx)).filePath(QStringLiteral("Backup"));
    if (!QFileInfo(folder).isDir())
        return fail(ctx, QStringLiteral("The folder %1 does not exist.").arg(native(folder)));
    QList<QStringList> rows;
    for (const backup::ArchiveEntry& e : backup::restoreList(folder))
        rows << backup::restoreListCells(e);
    printTable(ctx, {QStringLiteral("File"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Size (KB)")},
               rows);
    return 0;
}

int runRestore(Context& ctx)
{
    if (ctx.args.size() != 1 || ctx.args.first().startsWith(QLatin1String("--")))
        return fail(ctx, QStringLiteral("usage: restore ARCHIVE"));
    const QString archive = QFileInfo(ctx.args.first()).absoluteFilePath();
    if (!QFileInfo(archive).isFile())
        return fail(ctx, backup::noRestoreFile().text + QStringLiteral(" (%1 does not exist)").arg(native(archive)));
    if (int rc = openData(ctx, Sheet::Skip); rc != 0)
        return rc;
    AppState& s = appState();
    if (Status st = backup::restoreArchive(archive, s.DataPath, s.UserPath, session::dataModule()); !st)
        return fail(ctx, st.message().text);
    ctx.out << backup::restoreDone().text << '\n';
    return 0;
}

}  // namespace

ORV_CLI_VERB("backup", "backup [--now | --auto] [--folder DIR]",
             "back up the tables and settings: the next manual set, or the start-up rule with --auto", runBackup);
ORV_CLI_VERB("backups", "backups [--folder DIR] [--tsv]", "the backup archives of a folder, newest first", runBackups);
ORV_CLI_VERB("restore", "restore ARCHIVE", "restore the tables and settings from a backup archive", runRestore);

}  // namespace orv::cli
