#pragma once
// Backups of the data folder and of the three settings files as zip archives in
// rotating sets, the automatic backup at start-up, the list of archives to
// restore from, and the restore itself.
//
// Archives hold their files under bare names. A backup is written under a
// temporary name and renamed over the set's old archive only when complete, so a
// failed backup never destroys the previous one. A restore extracts into a new
// folder inside the data path, checks the nine tables there (present, ours, and
// passing the engine's integrity check) and only then puts them and the settings
// files in place as one set (store/FileSwap): a refused archive or a crash at any
// moment leaves the user's data and settings exactly as they were, or the whole
// restored set.

#include "core/base/Message.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {
class ORVDataModule;
struct ConfigRecord;
}

namespace orv::backup {

enum class Kind { Auto, Manual };

// AutoBackupFrequency values.
enum Frequency : int { EveryStartup = 0, Daily = 1, Weekly = 2, Monthly = 3 };

// "ORVDataBackupAuto03.zip", "ORVDataBackupNow12.zip": the last two digits of
// "0" followed by the set number.
QString archiveName(Kind kind, int set);

// Set rotation for maxSets sets and the kind's counter: the set the next backup
// writes (a counter above maxSets, left by a lowered count, restarts at set 1).
int nextSet(int counter, int maxSets);
// The counter after that backup was made (the set number modulo maxSets).
int counterAfter(int set, int maxSets);

// The word shown for a frequency ("Every Startup", "Daily", "Weekly", "Monthly").
QString frequencyWord(int frequency);
// Whether the automatic backup is due today when the newest automatic archive
// dates from lastBackup (invalid when there is none): every start; daily when
// today is after that day; weekly when the ISO week or the calendar year differs;
// monthly when the month or the calendar year differs.
bool autoBackupDue(int frequency, const QDate& today, const QDate& lastBackup);
// The date of the newest "ORVDataBackupAuto*.zip" in folder (invalid when none).
QDate lastAutoBackupDate(const QString& folder);
// Deletes the automatic archives numbered maxSets + 1, maxSets + 2, ... while
// they exist; returns the names deleted.
QStringList removeSurplusAutoSets(const QString& folder, int maxSets);

// One archive of the restore list.
struct ArchiveEntry {
    QString name;
    QDateTime modified;
    qint64 size = 0;
};
// Every "ORVDataBackup*.zip" in folder, newest first (by name within one time).
QList<ArchiveEntry> restoreList(const QString& folder);
// The grid's cells of one archive: name, date (the shared date format), time
// (the locale's long time format), size in KB ("###,###").
QStringList restoreListCells(const ArchiveEntry& e);

// Progress of an archive being written or read: the current file's name and
// percent, and the percent of the whole.
using ArchiveProgress = std::function<void(const QString& file, int filePercent, int totalPercent)>;

// The files a backup holds: every "*.FF?" of dataDir, then the settings files of
// userDir that exist.
QStringList backupSources(const QString& dataDir, const QString& userDir);

// Writes archivePath holding `files` under their bare names (settings files under
// the names the archive format gives them), deflated at `level` (0-9, -1 the
// library's default). Written to a temporary name first and renamed over an
// existing archive only once complete and flushed.
Status writeArchive(const QString& archivePath, const QStringList& files, int level = -1,
                    const ArchiveProgress& progress = {});

// The name an archive entry is extracted under, or a refusal saying why the
// entry is not accepted: only bare file names matching "*.FF?" or one of the
// three settings files are. `seen` holds the names accepted so far (a second
// entry of the same name is refused).
Result<QString> acceptedEntryName(const QString& entryName, const QStringList& seen);

// Extracts every entry of archivePath into destDir (which must exist) after
// checking every entry name first; any refused entry, a damaged or truncated
// archive, or a failed write refuses the whole archive. Returns the file names
// written.
Result<QStringList> extractArchive(const QString& archivePath, const QString& destDir,
                                   const ArchiveProgress& progress = {});

// Message texts.
Message backupFolderMissing();   // "Directory for backup does not exist!"
Message backupDone();            // "All files backed up successfully!"
Message noRestoreFile();         // "No restore file selected!"
Message restoreDone();           // "All files restored successfully!"

// What a backup needs: where the files come from and where the archive goes.
struct BackupFolders {
    QString dataDir;
    QString userDir;
    QString backupDir;  // where the archive is written
};

// Makes the kind's next set in folders.backupDir by the set rotation, updating
// the counter in cfg (ManualBackupLastSet or AutoBackupLastSet) only when the
// archive was written. When dm has the data open, its tables and database are
// closed for the copy and opened again afterwards. Returns the archive's path.
Result<QString> makeBackup(Kind kind, const BackupFolders& folders, ConfigRecord& cfg, ORVDataModule* dm,
                           const ArchiveProgress& progress = {});

// The name "Backup File:" shows: the manual archive the next backup writes.
QString nextManualArchiveName(const ConfigRecord& cfg);

// The automatic backup at start-up, when enabled and due by the frequency: the
// next automatic set in folders.backupDir, then the surplus sets removed.
// `starting` is called with the caption ("Automatic Backup - Weekly") before the
// archive is written. Returns the archive's path, or an empty text when none was
// due.
Result<QString> runAutoBackup(const BackupFolders& folders, ConfigRecord& cfg, const QDate& today, ORVDataModule* dm,
                              const std::function<void(const QString& caption)>& starting = {},
                              const ArchiveProgress& progress = {});

// Restores archivePath over the data folder and the settings files: extracted
// and checked in a new folder inside dataDir first; refused (saying why) with
// nothing changed when the archive is damaged, holds a refused entry, lacks a
// table or holds a table that is not ours or fails the integrity check. When dm
// has the data open its tables are closed for the exchange and opened again.
Status restoreArchive(const QString& archivePath, const QString& dataDir, const QString& userDir, ORVDataModule* dm,
                      const ArchiveProgress& progress = {});

}  // namespace orv::backup
