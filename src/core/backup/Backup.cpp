/*
 * Makes rotating zip backups of the table files and settings files, and restores them. Each kind
 * of backup (Auto or Now) cycles through numbered sets, and the last set used is kept in the
 * ConfigRecord. makeBackup closes the data module through ClosedTables, writes the archive to a
 * ".part" file, renames it over that set's file and only then advances the counter. runAutoBackup
 * decides whether a backup is due from the newest automatic archive's modification date, and
 * afterwards prunes sets above the maximum. restoreArchive extracts into a staging folder, checks
 * every entry name before writing anything, requires every table file to be present and sound,
 * then syncs the staged files and swaps them in while the tables are closed.
 */
#include "core/backup/Backup.h"

#include "core/base/Dates.h"
#include "core/base/Format.h"
#include "core/config/ConfigRecord.h"
#include "core/config/Paths.h"
#include "core/store/DataFiles.h"
#include "core/store/DataModule.h"
#include "core/store/FileSwap.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cstdio>

namespace orv::backup {

namespace {

// Entry names longer than this are refused, and messages cut names to this length.
constexpr int kMaxEntryName = 64;
// 1 MiB copy buffer, used both when writing and when extracting.
constexpr qint64 kChunk = 1 << 20;

QString native(const QString& p)
{
    return QDir::toNativeSeparators(p);
}

// The settings files: their names in the user folder and in the archive.
struct SettingsName {
    const char* local;
    const char* archived;
};
// Each settings file has a name in the user folder and a name inside the archive; writing maps
// local to archived, and restoring maps archived back to local.
constexpr SettingsName kSettings[] = {
    {kConfigFileName, "ORV.CFG"},
    {kWindowIniFileName, "ORV.INI"},
    {kDataPathsIniFileName, "ORVDataPaths.ini"},
};

// The match is exact and case-sensitive, against the local names produced by acceptedEntryName.
bool isSettingsName(const QString& name)
{
    for (const auto& s : kSettings)
        if (name == QLatin1String(s.local))
            return true;
    return false;
}

// Keeps the set count in 1..99 so a set number always fits the two digits of the archive name; 0
// becomes 1 and 150 becomes 99.
int clampSets(int maxSets)
{
    return std::clamp(maxSets, 1, 99);
}

const QRegularExpression& setNumberPattern(Kind kind)
{
    static const QRegularExpression autoRe(QStringLiteral("^ORVDataBackupAuto(\\d+)\\.zip$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nowRe(QStringLiteral("^ORVDataBackupNow(\\d+)\\.zip$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return kind == Kind::Auto ? autoRe : nowRe;
}

// Closes the module's tables and database for a copy or an exchange of the table
// files (the data path stays locked) and opens them again when it goes.
class ClosedTables {
public:
    // Acts only on a module that is open; with a null or closed module, both the constructor and
    // reopen do nothing.
    explicit ClosedTables(ORVDataModule* dm) : dm_(dm && dm->isOpen() ? dm : nullptr)
    {
        if (dm_) {
            (void)dm_->SetTablesActive(false);
            dm_->closeDatabase();
        }
    }
    // Reopens when reopen was not called, in which case any failure is dropped; callers that need
    // the status call reopen themselves.
    ~ClosedTables() { (void)reopen(); }
    Status reopen()
    {
        if (!dm_)
            return Status::success();
        // Clearing dm_ first makes reopen run at most once; a second call, or the destructor,
        // returns success without touching the module.
        ORVDataModule* dm = std::exchange(dm_, nullptr);
        Status st = dm->openDatabase();
        if (st)
            st = dm->SetTablesActive(true);
        return st;
    }

private:
    ORVDataModule* dm_;
};

Message archiveRefused(const QString& archive, const QString& why)
{
    return Message::error(QStringLiteral("The backup file %1 cannot be restored: %2\r\r"
                                         "Nothing was restored; the current data and settings are unchanged.")
                              .arg(native(archive), why));
}

}  // namespace

// Pads the set to two digits by prefixing "0" and keeping the last two characters: set 3 gives
// "03", so the name is ORVDataBackupAuto03.zip, while set 12 gives "012" cut to "12".
QString archiveName(Kind kind, int set)
{
    const QString digits = (QStringLiteral("0") + QString::number(set)).right(2);
    return (kind == Kind::Auto ? QStringLiteral("ORVDataBackupAuto") : QStringLiteral("ORVDataBackupNow")) + digits +
           QStringLiteral(".zip");
}

// With 5 sets, counter 2 gives set 3, counter 5 wraps to set 1, and a negative counter also gives
// set 1.
int nextSet(int counter, int maxSets)
{
    // A counter at or above the set count (the count was lowered) starts the
    // rotation again at set 1, so no set is written outside the rotation.
    const int m = clampSets(maxSets);
    if (counter >= m || counter < 0)
        counter = 0;
    return counter + 1;
}

// Stores the set just written, except that the last set stores 0: with 5 sets, set 3 stores 3 and
// set 5 stores 0, and nextSet then gives 4 and 1.
int counterAfter(int set, int maxSets)
{
    return set % clampSets(maxSets);
}

// An unknown frequency gives an empty word, so the caption ends after the dash.
QString frequencyWord(int frequency)
{
    switch (frequency) {
    case EveryStartup: return QStringLiteral("Every Startup");
    case Daily: return QStringLiteral("Daily");
    case Weekly: return QStringLiteral("Weekly");
    case Monthly: return QStringLiteral("Monthly");
    default: return QString();
    }
}

// With no earlier automatic archive (last invalid), a backup is always due. Weekly compares week
// numbers and years, so 31 December and 1 January are due even when they share a week. Daily needs
// today later than last, so a clock set back makes nothing due.
bool autoBackupDue(int frequency, const QDate& today, const QDate& last)
{
    if (frequency == EveryStartup || !last.isValid())
        return true;
    switch (frequency) {
    case Daily:
        return today > last;
    case Weekly:
        return today.weekNumber() != last.weekNumber() || today.year() != last.year();
    case Monthly:
        return today.month() != last.month() || today.year() != last.year();
    default:
        return true;
    }
}

// Takes the newest modification time among the automatic archives; with none, it returns an
// invalid QDate, which autoBackupDue treats as due.
QDate lastAutoBackupDate(const QString& folder)
{
    QDateTime newest;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("ORVDataBackupAuto*.zip")}, QDir::Files, QDir::NoSort);
    for (const QFileInfo& fi : files)
        if (!newest.isValid() || fi.lastModified() > newest)
            newest = fi.lastModified();
    return newest.isValid() ? newest.date() : QDate();
}

// Walks the set numbers above the clamped count and stops at the first file that cannot be
// removed; with a count of 3 and sets 4 and 5 present, it removes those two and stops at 6.
QStringList removeSurplusAutoSets(const QString& folder, int maxSets)
{
    QStringList removed;
    const QDir dir(folder);
    for (int set = clampSets(maxSets) + 1; set <= 99; ++set) {
        const QString name = archiveName(Kind::Auto, set);
        if (!QFile::remove(dir.filePath(name)))
            break;
        removed << name;
    }
    return removed;
}

// Lists both kinds of archive, newest first; the stable sort keeps name order among equal times.
QList<ArchiveEntry> restoreList(const QString& folder)
{
    QList<ArchiveEntry> list;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("ORVDataBackup*.zip")}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files)
        list.append({fi.fileName(), fi.lastModified(), fi.size()});
    std::stable_sort(list.begin(), list.end(),
                     [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.modified > b.modified; });
    return list;
}

// The size is cut to whole KiB before it becomes a double, so a 1500-byte file shows as 1.
QStringList restoreListCells(const ArchiveEntry& e)
{
    const QLocale& loc = formatsLocale();
    return {e.name, fmtDate(dayFromDate(e.modified.date())), loc.toString(e.modified.time(), QLocale::LongFormat),
            fmtNumber(double(e.size / 1024), QStringLiteral("###,###"))};
}

// The table files (*.FF? in the data folder, in name order) come first, then those settings files
// that exist in the user folder.
QStringList backupSources(const QString& dataDir, const QString& userDir)
{
    QStringList files;
    const QDir data(dataDir);
    for (const QString& f : data.entryList({QStringLiteral("*.FF?")}, QDir::Files, QDir::Name))
        files << data.filePath(f);
    const QDir user(userDir);
    for (const auto& s : kSettings)
        if (QFileInfo(user.filePath(QLatin1String(s.local))).isFile())
            files << user.filePath(QLatin1String(s.local));
    return files;
}

// level goes to deflate; makeBackup passes -1, zlib's default level.
Status writeArchive(const QString& archivePath, const QStringList& files, int level, const ArchiveProgress& progress)
{
    // The previous archive of the set stays untouched until the new one is
    // complete on the disk.
    const QString tmp = archivePath + QStringLiteral(".part");
    // A ".part" file left by an earlier failed run is removed before writing starts.
    QFile::remove(tmp);
    qint64 total = 0;
    for (const QString& f : files)
        total += QFileInfo(f).size();
    // Every failure removes the temporary file, so no partial archive is left beside the previous
    // one.
    auto failed = [&](const QString& why) {
        QFile::remove(tmp);
        return Message::error(QStringLiteral("The backup file %1 could not be written: %2\r\r"
                                             "The previous backup of this set is unchanged.")
                                  .arg(native(archivePath), why));
    };
    {
        // The inner scope closes the zip and frees QuaZip before the file is synced and renamed.
        QuaZip zip(tmp);
        zip.setUtf8Enabled(true);
        if (!zip.open(QuaZip::mdCreate))
            return failed(QStringLiteral("the file cannot be created."));
        qint64 done = 0;
        QByteArray buf;
        for (const QString& path : files) {
            const QFileInfo fi(path);
            // Settings files are stored under their archived names; table files keep their own
            // names.
            QString stored = fi.fileName();
            for (const auto& s : kSettings)
                if (stored == QLatin1String(s.local))
                    stored = QLatin1String(s.archived);
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                return failed(QStringLiteral("%1 cannot be read.").arg(native(path)));
            QuaZipFile out(&zip);
            if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(stored, path), nullptr, 0, Z_DEFLATED, level))
                return failed(QStringLiteral("the entry %1 cannot be added.").arg(stored));
            const qint64 size = in.size();
            qint64 read = 0;
            for (;;) {
                buf.resize(kChunk);
                const qint64 n = in.read(buf.data(), kChunk);
                if (n < 0)
                    return failed(QStringLiteral("%1 cannot be read.").arg(native(path)));
                if (n == 0)
                    break;
                if (out.write(buf.constData(), n) != n)
                    return failed(QStringLiteral("the disk may be full."));
                read += n;
                done += n;
                // Both percentages are cumulative: after 1 MiB of a 2 MiB file, in a 4 MiB backup
                // whose other files are not yet read, this reports 50 for the file and 25 overall.
                if (progress)
                    progress(stored, size ? int(read * 100 / size) : 100, total ? int(done * 100 / total) : 100);
            }
            out.close();
            // Errors of the entry are only known after it is closed, so they are checked here
            // rather than per write.
            if (out.getZipError() != ZIP_OK)
                return failed(QStringLiteral("the disk may be full."));
            if (progress)
                progress(stored, 100, total ? int(done * 100 / total) : 100);
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            return failed(QStringLiteral("the disk may be full."));
    }
    // The archive's contents are flushed to the disk before it takes the set's name, so a crash
    // leaves either the old file or the complete new one.
    if (Status st = store::syncFile(tmp); !st)
        return failed(st.message().text);
    // The rename puts the finished archive in place of the set's previous file.
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(archivePath).constData()) != 0)
        return failed(QStringLiteral("it cannot replace the previous file."));
    return Status::success();
}

// Returns the local name an archive entry is restored under, or a reason to refuse it. Only bare
// names of settings files or table files pass. Case is normalised, so "orv.cfg" maps to the local
// config name and a known table file takes the case from tableDefs.
Result<QString> acceptedEntryName(const QString& entryName, const QStringList& seen)
{
    const QString shown = entryName.left(kMaxEntryName);
    if (entryName.isEmpty())
        return Message::error(QStringLiteral("it holds an entry without a name."));
    if (entryName.size() > kMaxEntryName)
        return Message::error(QStringLiteral("its entry \"%1...\" has an over-long name.").arg(shown));
    // A colon is refused anywhere, which also covers drive letters.
    if (entryName.startsWith(QLatin1Char('/')) || entryName.startsWith(QLatin1Char('\\')) ||
        entryName.contains(QLatin1Char(':')))
        return Message::error(QStringLiteral("its entry \"%1\" names an absolute path.").arg(shown));
    if (entryName.contains(QLatin1String("..")))
        return Message::error(QStringLiteral("its entry \"%1\" leads out of its folder.").arg(shown));
    if (entryName.contains(QLatin1Char('/')) || entryName.contains(QLatin1Char('\\')))
        return Message::error(QStringLiteral("its entry \"%1\" has a folder part.").arg(shown));
    for (QChar c : entryName)
        if (c.unicode() < 32 || c.unicode() == 127)
            return Message::error(QStringLiteral("its entry \"%1\" has a control character in its name.").arg(shown));

    QString name;
    for (const auto& s : kSettings)
        if (entryName.compare(QLatin1String(s.archived), Qt::CaseInsensitive) == 0)
            name = QLatin1String(s.local);
    if (name.isEmpty()) {
        // A table entry is any bare name ending in ".FF" and one more character, in any case.
        static const QRegularExpression tableMask(QStringLiteral("^[^/\\\\]+\\.FF.$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (!tableMask.match(entryName).hasMatch())
            return Message::error(QStringLiteral("its entry \"%1\" is not a table or settings file.").arg(shown));
        name = entryName;
        // A name that matches no known table keeps its spelling from the archive.
        for (const auto& def : store::tableDefs()) {
            const QString file = store::tableFileName(def.name);
            if (entryName.compare(file, Qt::CaseInsensitive) == 0)
                name = file;
        }
    }
    // seen holds names already mapped, so two entries that differ only in case, or that map to the
    // same local name, count as one duplicate.
    for (const QString& s : seen)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return Message::error(QStringLiteral("it holds the entry \"%1\" twice.").arg(shown));
    return name;
}

// Makes two passes over the archive: the first checks every name and sums the sizes, and the
// second writes. A bad name therefore refuses the archive before any file is written into destDir.
Result<QStringList> extractArchive(const QString& archivePath, const QString& destDir, const ArchiveProgress& progress)
{
    auto refused = [&](const QString& why) { return archiveRefused(archivePath, why); };
    if (!QFileInfo(archivePath).isFile())
        return refused(QStringLiteral("the file does not exist."));
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip))
        return refused(QStringLiteral("it is not a complete zip archive (damaged or cut short)."));

    // Every name is checked before anything is written.
    QStringList names;
    qint64 total = 0;
    bool more = zip.goToFirstFile();
    for (; more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return refused(QStringLiteral("its list of entries is damaged."));
        Result<QString> name = acceptedEntryName(info.name, names);
        if (!name)
            return refused(name.message().text);
        names << name.value();
        // The declared uncompressed sizes give the total for the overall percentage.
        total += qint64(info.uncompressedSize);
    }
    if (zip.getZipError() != UNZ_OK)
        return refused(QStringLiteral("its list of entries is damaged."));
    if (names.isEmpty())
        return refused(QStringLiteral("it holds no files."));

    const QDir dest(destDir);
    qint64 done = 0;
    int index = 0;
    QByteArray buf;
    // The second pass pairs entries with the first pass's names by position; an extra entry finds
    // an empty name and refuses the archive.
    for (more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        const QString name = names.value(index);
        if (name.isEmpty())
            return refused(QStringLiteral("its list of entries is damaged."));
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly))
            return refused(QStringLiteral("its entry \"%1\" cannot be read.").arg(name));
        const qint64 size = in.usize();
        // Accepted names have no folder part, so the output always lands directly in destDir.
        QFile out(dest.filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Message::error(QStringLiteral("The file %1 could not be written.\r\r"
                                                 "Nothing was restored; the current data and settings are unchanged.")
                                      .arg(native(out.fileName())));
        qint64 read = 0;
        for (;;) {
            buf.resize(kChunk);
            const qint64 n = in.read(buf.data(), kChunk);
            if (n < 0)
                return refused(QStringLiteral("its entry \"%1\" is damaged.").arg(name));
            if (n == 0)
                break;
            if (out.write(buf.constData(), n) != n)
                return Message::error(QStringLiteral("The file %1 could not be written; the disk may be full.\r\r"
                                                     "Nothing was restored; the current data and settings are "
                                                     "unchanged.")
                                          .arg(native(out.fileName())));
            read += n;
            done += n;
            // An entry that yields more bytes than its declared size is refused as soon as it
            // passes that size.
            if (size >= 0 && read > size)
                return refused(QStringLiteral("its entry \"%1\" is larger than it says.").arg(name));
            if (progress)
                progress(name, size > 0 ? int(read * 100 / size) : 100, total > 0 ? int(done * 100 / total) : 100);
        }
        in.close();
        // Closing checks the entry's CRC and length.
        if (in.getZipError() != UNZ_OK)
            return refused(QStringLiteral("its entry \"%1\" is damaged.").arg(name));
        if (!out.flush())
            return Message::error(QStringLiteral("The file %1 could not be written; the disk may be full.")
                                      .arg(native(out.fileName())));
        out.close();
    }
    if (zip.getZipError() != UNZ_OK)
        return refused(QStringLiteral("its list of entries is damaged."));
    // The names come back in archive order, already mapped to their local spellings.
    return names;
}

Message backupFolderMissing()
{
    return Message::error(QStringLiteral("Directory for backup does not exist!"));
}

Message backupDone()
{
    Message m{MsgType::Custom, QStringLiteral("All files backed up successfully!"), Btn::OK, true, 0};
    return m;
}

Message noRestoreFile()
{
    return Message::error(QStringLiteral("No restore file selected!"));
}

Message restoreDone()
{
    Message m{MsgType::Custom, QStringLiteral("All files restored successfully!"), Btn::OK, true, 0};
    return m;
}

// Gives the name the next manual backup would use without advancing the counter.
QString nextManualArchiveName(const ConfigRecord& cfg)
{
    return archiveName(Kind::Manual, nextSet(cfg.ManualBackupLastSet, cfg.ManualBackupMaxSets));
}

// The counter is a reference into cfg, so a successful backup advances it in memory; a failure
// leaves it unchanged.
Result<QString> makeBackup(Kind kind, const BackupFolders& folders, ConfigRecord& cfg, ORVDataModule* dm,
                           const ArchiveProgress& progress)
{
    if (!QFileInfo(folders.backupDir).isDir())
        return backupFolderMissing();
    qint32& counter = kind == Kind::Auto ? cfg.AutoBackupLastSet : cfg.ManualBackupLastSet;
    const int maxSets = kind == Kind::Auto ? cfg.AutoBackupMaxSets : cfg.ManualBackupMaxSets;
    const int set = nextSet(counter, maxSets);
    const QString path = QDir(folders.backupDir).filePath(archiveName(kind, set));
    Status written;
    {
        // The table files are copied with no connection on them: no transaction
        // half written, no journal beside them.
        ClosedTables closed(dm);
        written = writeArchive(path, backupSources(folders.dataDir, folders.userDir), -1, progress);
        // The tables are reopened before the write result is looked at, so they are back even when
        // writing failed; a failure to reopen is reported in place of the write result.
        if (Status reopened = closed.reopen(); !reopened)
            return reopened.message();
    }
    if (!written)
        return written.message();
    counter = counterAfter(set, maxSets);
    return path;
}

// An empty path means no backup was made, either because automatic backup is off or because none
// is due.
Result<QString> runAutoBackup(const BackupFolders& folders, ConfigRecord& cfg, const QDate& today, ORVDataModule* dm,
                              const std::function<void(const QString&)>& starting, const ArchiveProgress& progress)
{
    if (!cfg.AutoBackupEnabled)
        return QString();
    // The folder is created first, so a first run finds no archive and is due.
    QDir().mkpath(folders.backupDir);
    if (!autoBackupDue(cfg.AutoBackupFrequency, today, lastAutoBackupDate(folders.backupDir)))
        return QString();
    if (starting)
        starting(QStringLiteral("Automatic Backup - ") + frequencyWord(cfg.AutoBackupFrequency));
    Result<QString> made = makeBackup(Kind::Auto, folders, cfg, dm, progress);
    if (!made)
        return made;
    // Surplus sets are removed only after a successful backup, and the list of removed names is
    // discarded.
    removeSurplusAutoSets(folders.backupDir, cfg.AutoBackupMaxSets);
    return made;
}

// Nothing in dataDir or userDir changes unless the archive is complete, names every table and
// passes checkTableFiles.
Status restoreArchive(const QString& archivePath, const QString& dataDir, const QString& userDir, ORVDataModule* dm,
                      const ArchiveProgress& progress)
{
    Result<QString> staging = store::makeStagingFolder(dataDir);
    if (!staging)
        return staging.message();
    const QString stage = staging.value();
    // Deletes the staging folder on every early return.
    struct Cleanup {
        QString dir;
        ~Cleanup()
        {
            if (!dir.isEmpty())
                QDir(dir).removeRecursively();
        }
    } cleanup{stage};

    Result<QStringList> names = extractArchive(archivePath, stage, progress);
    if (!names)
        return names.message();

    // All nine tables, each ours and sound, or nothing is touched.
    QStringList missing;
    for (const auto& def : store::tableDefs())
        if (!names.value().contains(store::tableFileName(def.name)))
            missing << store::tableFileName(def.name);
    // With two tables missing, the message reads "the table files A, B".
    if (!missing.isEmpty())
        return archiveRefused(archivePath, QStringLiteral("it does not hold the table file%1 %2.")
                                               .arg(missing.size() > 1 ? QStringLiteral("s") : QString(),
                                                    missing.join(QStringLiteral(", "))));
    // The first problem of the first unsound table is reported, and nothing is swapped.
    for (const store::FileCheck& c : store::checkTableFiles(stage))
        if (!c.problems.isEmpty())
            return archiveRefused(archivePath, QStringLiteral("its table %1 is not sound (%2).")
                                                   .arg(c.table, c.problems.first()));

    QList<store::SwapItem> items;
    const QDir data(dataDir), user(userDir), staged(stage);
    for (const auto& def : store::tableDefs()) {
        const QString file = store::tableFileName(def.name);
        items.append({staged.filePath(file), data.filePath(file)});
    }
    // Settings files are swapped only when the archive holds them; those it lacks stay as they are
    // in userDir.
    for (const QString& name : names.value())
        if (isSettingsName(name))
            items.append({staged.filePath(name), user.filePath(name)});
    // Every staged file is synced before anything is exchanged.
    for (const store::SwapItem& item : items)
        if (Status st = store::syncFile(item.staged); !st)
            return st;

    // The tables are closed only now, after extraction and checks, so they stay open during the
    // long part of a restore.
    ClosedTables closed(dm);
    // The guard stops deleting the staging folder, because swapFiles takes it over from here.
    cleanup.dir.clear();  // from here the swap owns the staging folder
    if (Status st = store::swapFiles(dataDir, stage, items); !st)
        return st;
    // On a failed swap the early return still reopens the tables through the destructor, whose own
    // result is dropped.
    return closed.reopen();
}

}  // namespace orv::backup
