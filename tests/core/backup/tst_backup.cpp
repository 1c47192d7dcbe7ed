// Backups and restores of the data folder. The faults guarded here: a rotation
// that writes a set outside its count or never comes back to set 01; a weekly
// backup missed across a week boundary; surplus automatic sets left behind; an
// archive entry that writes outside the target folder or over a file twice; a
// damaged, cut-short or incomplete archive that replaces the user's tables (or
// some of them) before it is found bad; a failed backup that destroys the
// previous archive of its set; and a restore cut short that leaves a mixture of
// old and new tables.

#include "core/backup/Backup.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/ConfigRecord.h"
#include "core/store/DataFiles.h"
#include "core/store/FileSwap.h"
#include "core/store/Schema.h"
#include "../../support/SessionFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace orv;
using namespace orv::backup;

namespace {

// Writes the content, truncating any earlier file, then stamps the modification time. The flush
// comes first so that no buffered bytes are written after the time is set, which would move it. A
// failed QVERIFY here returns from this helper only, but the test is still marked failed.
void touchFile(const QString& path, const QDateTime& when, const QByteArray& content = "x")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// A zip archive with the given entries (name, content), built entry by entry so
// that names no backup would write can be tried.
void buildZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    // Each entry goes in under exactly the name given, with no check, so names such as
    // "../Evil.FF2" or the same name twice end up in the archive as they are.
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : entries) {
        QuaZipFile f(&zip);
        QVERIFY(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        f.write(data);
        f.close();
    }
    zip.close();
}

// Hash of every table file and settings file, to show that nothing changed.
QByteArray stateHash(const QString& dataDir, const QString& userDir)
{
    // Files are read in the fixed order of the table definitions and then the three settings
    // files, and a "|" follows each one, so bytes cannot shift from one file into the next without
    // changing the hash. A file that cannot be opened adds only its separator.
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& def : store::tableDefs()) {
        QFile f(QDir(dataDir).filePath(store::tableFileName(def.name)));
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
        h.addData("|");
    }
    for (const char* name : {"ORV.cfg", "ORV.ini", "ORVDataPaths.ini"}) {
        QFile f(QDir(userDir).filePath(QLatin1String(name)));
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
        h.addData("|");
    }
    return h.result();
}

// Prices of one issue on 40 days, written straight into the table.
void seedPrices(ORVDataModule& dm)
{
    // Forty rows for MLID 1 with dates 46000 to 46039, where Price and AdjPrice both equal 10 plus
    // the offset; for example, offset 5 gives date 46005 and price 15.0.
    for (int d = 0; d < 40; ++d)
        QVERIFY(dm.exec("INSERT INTO " + ORVDataModule::qualified(store::TableId::Prices) +
                            " (MLID, Date, Price, AdjPrice) VALUES (1, ?, ?, ?)",
                        {46000 + d, 10.0 + d, 10.0 + d})
                    .ok());
}

qint64 priceCount(ORVDataModule& dm)
{
    // Yields -1 when the query returns no row, a value no test expects, so a failed query shows up
    // as a failed comparison.
    Query q = dm.query(QStringLiteral("SELECT count(*) FROM ") + ORVDataModule::qualified(store::TableId::Prices));
    return q.next() ? q.int64(0) : -1;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void archiveNames_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("name");
        // Set numbers are always two digits, so set 3 becomes "03". Automatic sets use "Auto" and
        // manual ones use "Now".
        QTest::newRow("auto 3") << true << 3 << "ORVDataBackupAuto03.zip";
        QTest::newRow("manual 12") << false << 12 << "ORVDataBackupNow12.zip";
        QTest::newRow("manual 99") << false << 99 << "ORVDataBackupNow99.zip";
    }
    void archiveNames()
    {
        QFETCH(bool, automatic);
        QFETCH(int, set);
        QFETCH(QString, name);
        QCOMPARE(archiveName(automatic ? Kind::Auto : Kind::Manual, set), name);
    }

    // Runs the rotation from a counter for n backups: the sets written in order.
    void rotation_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("maxSets");
        QTest::addColumn<QList<int>>("sets");
        // Counter 0 with five sets gives 1 to 5, and the sixth backup wraps back to 01.
        QTest::newRow("five sets, sixth overwrites 01") << 0 << 5 << QList<int>{1, 2, 3, 4, 5, 1};
        QTest::newRow("twelve sets") << 10 << 12 << QList<int>{11, 12, 1, 2};
        // A stored counter of 4 with the count lowered to 3 must restart at 01, not write a set 05
        // outside the count.
        QTest::newRow("counter above lowered count") << 4 << 3 << QList<int>{1, 2, 3, 1};
        QTest::newRow("counter equal to lowered count") << 3 << 3 << QList<int>{1, 2, 3, 1};
        QTest::newRow("one set") << 0 << 1 << QList<int>{1, 1, 1};
    }
    void rotation()
    {
        QFETCH(int, counter);
        QFETCH(int, maxSets);
        QFETCH(QList<int>, sets);
        QList<int> got;
        // Each set's counterAfter result becomes the next counter, as a caller that stores it
        // between backups would do.
        for (int i = 0; i < sets.size(); ++i) {
            const int set = nextSet(counter, maxSets);
            got << set;
            counter = counterAfter(set, maxSets);
        }
        QCOMPARE(got, sets);
    }

    void due_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("due");
        // 2026-12-04 is a Friday, 12-07 the Monday after it and 12-09 the Wednesday of that week.
        // The frequency codes shown here are 0 every start, 1 daily, 2 weekly and 3 monthly.
        const QDate fri(2026, 12, 4), mon(2026, 12, 7), wed(2026, 12, 9);
        QTest::newRow("every start, same day") << 0 << mon << mon << true;
        QTest::newRow("no backup yet") << 2 << QDate() << mon << true;
        QTest::newRow("daily same day") << 1 << mon << mon << false;
        QTest::newRow("daily next day") << 1 << mon << mon.addDays(1) << true;
        QTest::newRow("weekly Monday after Friday") << 2 << fri << mon << true;
        QTest::newRow("weekly same week") << 2 << mon << wed << false;
        // 2026-12-31 and 2027-01-01 both lie in ISO week 53 of 2026, yet a backup must be due.
        QTest::newRow("weekly same ISO week, new year") << 2 << QDate(2026, 12, 31) << QDate(2027, 1, 1) << true;
        // Both dates are in ISO week 50, one in 2025 and one in 2026, so the year must be compared
        // as well as the week number.
        QTest::newRow("weekly same week number, next year") << 2 << QDate(2025, 12, 10) << QDate(2026, 12, 9) << true;
        QTest::newRow("monthly same month") << 3 << QDate(2026, 12, 1) << QDate(2026, 12, 31) << false;
        QTest::newRow("monthly next month") << 3 << QDate(2026, 11, 30) << QDate(2026, 12, 1) << true;
        // The same month in a later year counts as a new month.
        QTest::newRow("monthly same month next year") << 3 << QDate(2025, 12, 1) << QDate(2026, 12, 1) << true;
    }
    void due()
    {
        QFETCH(int, frequency);
        QFETCH(QDate, last);
        QFETCH(QDate, today);
        QFETCH(bool, due);
        QCOMPARE(autoBackupDue(frequency, today, last), due);
    }

    // Automatic sets 01 to 05 are dated 2 to 6 December, set 07 is dated 1 December, manual set 01
    // is dated 11 December and holds 3000 bytes, and an unrelated notes.zip is dated 21 December.
    void surplusAutoSetsAndList()
    {
        QTemporaryDir dir;
        const QDateTime base(QDate(2026, 12, 1), QTime(10, 0));
        for (int set = 1; set <= 5; ++set)
            touchFile(dir.filePath(archiveName(Kind::Auto, set)), base.addDays(set));
        touchFile(dir.filePath(archiveName(Kind::Auto, 7)), base);  // beyond a gap: not reached
        touchFile(dir.filePath(archiveName(Kind::Manual, 1)), base.addDays(10), QByteArray(3000, 'a'));
        touchFile(dir.filePath(QStringLiteral("notes.zip")), base.addDays(20));
        // The newest automatic archive, set 05 dated 6 December, gives the date; the manual
        // archive and notes.zip are newer but do not count.
        QCOMPARE(lastAutoBackupDate(dir.path()), QDate(2026, 12, 6));

        // With the count lowered to 3, only sets above 3 in the unbroken run go, and the removed
        // names come back in set order.
        QCOMPARE(removeSurplusAutoSets(dir.path(), 3), (QStringList{"ORVDataBackupAuto04.zip", "ORVDataBackupAuto05.zip"}));
        QVERIFY(QFile::exists(dir.filePath("ORVDataBackupAuto03.zip")));

        const QList<ArchiveEntry> list = restoreList(dir.path());
        QStringList names;
        for (const ArchiveEntry& e : list)
            names << e.name;
        // Newest first by modification time: the manual set (11 December), then automatic sets 03,
        // 02 and 01, then 07 (1 December). notes.zip is not listed.
        QCOMPARE(names, (QStringList{"ORVDataBackupNow01.zip", "ORVDataBackupAuto03.zip", "ORVDataBackupAuto02.zip",
                                     "ORVDataBackupAuto01.zip", "ORVDataBackupAuto07.zip"}));
        // US English formats put the month first, so 11 December 2026 prints as 12/11/2026.
        initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates));
        // value() yields an empty string for a missing cell, so a short row fails the comparison
        // instead of reading out of range.
        const QStringList cells = restoreListCells(list.first());
        QCOMPARE(cells.value(0), QStringLiteral("ORVDataBackupNow01.zip"));
        QCOMPARE(cells.value(1), QStringLiteral("12/11/2026"));
        QCOMPARE(cells.value(3), QStringLiteral("2"));
    }

    // Rows with an empty "accepted" column expect a refusal, and "why" is text the refusal message
    // must contain.
    void entryNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("accepted");  // empty: refused
        QTest::addColumn<QString>("why");
        QTest::newRow("table") << "Prices.FF2" << QStringList{} << "Prices.FF2" << "";
        // Accepted names come back in the table's own case, so a case change in the archive still
        // restores the right file.
        QTest::newRow("table in other case") << "prices.ff2" << QStringList{} << "Prices.FF2" << "";
        QTest::newRow("settings archived name") << "ORV.CFG" << QStringList{} << "ORV.cfg" << "";
        QTest::newRow("paths ini") << "ORVDataPaths.ini" << QStringList{} << "ORVDataPaths.ini" << "";
        QTest::newRow("absolute") << "/etc/Prices.FF2" << QStringList{} << "" << "absolute";
        QTest::newRow("drive") << "C:Prices.FF2" << QStringList{} << "" << "absolute";
        QTest::newRow("backslash root") << "\\Prices.FF2" << QStringList{} << "" << "absolute";
        QTest::newRow("dot dot") << "../Prices.FF2" << QStringList{} << "" << "out of its folder";
        QTest::newRow("folder part") << "Backup/Prices.FF2" << QStringList{} << "" << "folder part";
        QTest::newRow("windows folder part") << "sub\\Prices.FF2" << QStringList{} << "" << "folder part";
        // Seventy letters plus ".FF2" makes a 74-character name.
        QTest::newRow("over-long") << QString(70, 'a') + ".FF2" << QStringList{} << "" << "over-long";
        // "seen" holds names already accepted in their own case, and a match that differs only in
        // case is still refused as a duplicate.
        QTest::newRow("duplicate") << "PRICES.FF2" << QStringList{"Prices.FF2"} << "" << "twice";
        QTest::newRow("settings twice") << "orv.cfg" << QStringList{"ORV.cfg"} << "" << "twice";
        QTest::newRow("not a mask") << "run.sh" << QStringList{} << "" << "not a table";
        QTest::newRow("journal") << "Prices.FF2-journal" << QStringList{} << "" << "not a table";
        QTest::newRow("control char") << "Pri\nces.FF2" << QStringList{} << "" << "control";
        QTest::newRow("empty") << "" << QStringList{} << "" << "without a name";
    }
    void entryNames()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, seen);
        QFETCH(QString, accepted);
        QFETCH(QString, why);
        Result<QString> r = acceptedEntryName(entry, seen);
        if (accepted.isEmpty()) {
            QVERIFY(!r.ok());
            QVERIFY2(r.message().text.contains(why), qPrintable(r.message().text));
        } else {
            // The message is read only when the result failed, and the ternary supplies an empty
            // text otherwise.
            QVERIFY2(r.ok(), r.ok() ? "" : qPrintable(r.message().text));
            QCOMPARE(r.value(), accepted);
        }
    }

    // Hostile and broken archives are refused before anything is written.
    void extractRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("entry outside") << "dotdot" << "out of its folder";
        QTest::newRow("entry with folder") << "folder" << "folder part";
        QTest::newRow("duplicate entry") << "duplicate" << "twice";
        QTest::newRow("cut short") << "truncated" << "not a complete zip";
        QTest::newRow("damaged data") << "crc" << "damaged";
        QTest::newRow("not a zip") << "garbage" << "not a complete zip";
        QTest::newRow("no file") << "missing" << "does not exist";
    }
    void extractRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString zip = dir.filePath("ORVDataBackupNow01.zip");
        const QString dest = dir.filePath("out");
        QVERIFY(QDir().mkpath(dest));
        // Data that does not compress, so a damaged byte lands in an entry's data.
        QByteArray body(200000, Qt::Uninitialized);
        // A fixed seed gives the same bytes, and so the same archive, on every run.
        QRandomGenerator rng(7);
        for (char& c : body)
            c = char(rng.bounded(256));
        if (kind == "dotdot")
            buildZip(zip, {{"Prices.FF2", "a"}, {"../Evil.FF2", "b"}});
        else if (kind == "folder")
            buildZip(zip, {{"Prices.FF2", "a"}, {"x/Evil.FF2", "b"}});
        else if (kind == "duplicate")
            buildZip(zip, {{"Prices.FF2", "a"}, {"Prices.FF2", "b"}});
        else if (kind == "truncated" || kind == "crc") {
            buildZip(zip, {{"Prices.FF2", body}, {"ORV.CFG", body}});
            QFile f(zip);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray all = f.readAll();
            if (kind == "truncated")
                all.truncate(all.size() * 2 / 3);
            else
                all[20000] = char(all[20000] ^ 0x55);  // inside the first entry's data
            // The file is opened without truncation, so it is emptied first; otherwise a shorter
            // write would leave the old tail behind.
            f.resize(0);
            f.seek(0);
            f.write(all);
        } else if (kind == "garbage")
            touchFile(zip, QDateTime::currentDateTime(), QByteArray(5000, 'z'));
        // "missing" passes a name that was never created.
        Result<QStringList> r = extractArchive(kind == "missing" ? dir.filePath("none.zip") : zip, dest);
        QVERIFY(!r.ok());
        QVERIFY2(r.message().text.contains(why), qPrintable(r.message().text));
        // A "../" entry that was followed would have landed in the parent of the target folder,
        // which is this path.
        QVERIFY(!QFile::exists(dir.filePath("Evil.FF2")));
        if (kind == "dotdot" || kind == "folder" || kind == "duplicate")
            QVERIFY(QDir(dest).isEmpty());  // names are checked before any write
    }

    void backupThenRestore()
    {
        // The fixture sets up the folders and settings in appState, and openData opens the data
        // tables used below.
        testing::SessionFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(fx.openData());
        AppState& s = appState();
        ORVDataModule& dm = fx.dm();
        seedPrices(dm);
        const qint64 pricesBefore = priceCount(dm);
        QVERIFY(pricesBefore > 0);
        // Writing the settings first means the archives hold an ORV.cfg to restore.
        QVERIFY(WriteConfig(s.UserPath + "ORV.cfg", s.Config).ok());
        const BackupFolders folders{s.DataPath, s.UserPath, s.BackupPath};

        // Six manual backups with five sets: the sixth overwrites set 01.
        s.Config.ManualBackupMaxSets = 5;
        // Starting from counter 0 with five sets, backups go to sets 01 to 05 and the sixth goes
        // back to 01.
        s.Config.ManualBackupLastSet = 0;
        QStringList written;
        for (int i = 0; i < 6; ++i) {
            Result<QString> made = makeBackup(Kind::Manual, folders, s.Config, &dm);
            QVERIFY2(made.ok(), made.ok() ? "" : qPrintable(made.message().text));
            written << QFileInfo(made.value()).fileName();
        }
        QCOMPARE(written.last(), QStringLiteral("ORVDataBackupNow01.zip"));
        // makeBackup records the last set it wrote in the settings it is passed.
        QCOMPARE(s.Config.ManualBackupLastSet, 1);
        // Six backups leave only five archives, because set 01 was overwritten.
        QCOMPARE(restoreList(s.BackupPath).size(), 5);
        QVERIFY(dm.isOpen());
        QCOMPARE(priceCount(dm), pricesBefore);  // tables open again after the backup

        // The data change, then the backup comes back; the Backup folder stays.
        QVERIFY(dm.exec("DELETE FROM " + ORVDataModule::qualified(store::TableId::Prices)).ok());
        QCOMPARE(priceCount(dm), 0);
        // The settings file is overwritten with a few bytes, so a full-size file afterwards can
        // only have come from the archive.
        touchFile(s.UserPath + "ORV.cfg", QDateTime::currentDateTime(), "changed");
        const Status restored = restoreArchive(s.BackupPath + "ORVDataBackupNow01.zip", s.DataPath, s.UserPath, &dm);
        QVERIFY2(restored.ok(), restored.ok() ? "" : qPrintable(restored.message().text));
        QVERIFY(dm.isOpen());
        QCOMPARE(priceCount(dm), pricesBefore);
        QCOMPARE(QFileInfo(s.UserPath + "ORV.cfg").size(), qint64(ConfigRecord::Size));
        QCOMPARE(restoreList(s.BackupPath).size(), 5);
        // A successful restore leaves no staging folder in the data folder.
        QCOMPARE(QDir(s.DataPath).entryList({"ORVStaging-*"}, QDir::Dirs).size(), 0);
    }

    // An archive that fails any check changes nothing: not the tables, not the
    // settings files.
    void restoreRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        // Each refused kind is built from a sound backup with one entry removed, replaced or
        // added.
        QTest::newRow("lacks a table") << "lacking" << "does not hold the table file Prices.FF2";
        QTest::newRow("table not a database") << "garbage" << "Prices is not sound";
        QTest::newRow("table of another table") << "swapped" << "Prices is not sound";
        QTest::newRow("hostile entry") << "hostile" << "out of its folder";
        QTest::newRow("cut short") << "truncated" << "not a complete zip";
    }
    void restoreRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        testing::SessionFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(fx.openData());
        AppState& s = appState();
        ORVDataModule& dm = fx.dm();
        seedPrices(dm);
        QVERIFY(WriteConfig(s.UserPath + "ORV.cfg", s.Config).ok());
        // The backup is made into the fixture's own folder instead of the Backup folder.
        const QString zip = fx.filePath("ORVDataBackupNow01.zip");
        const QString other = fx.filePath("other.zip");
        Result<QString> made = makeBackup(Kind::Manual, {s.DataPath, s.UserPath, fx.filePath("")}, s.Config, &dm);
        QVERIFY(made.ok());

        // Rebuild the archive from its own files with one change.
        const QString unpacked = fx.filePath("unpacked");
        QVERIFY(QDir().mkpath(unpacked));
        Result<QStringList> names = extractArchive(made.value(), unpacked);
        QVERIFY(names.ok());
        QList<QPair<QString, QByteArray>> entries;
        for (const QString& n : names.value()) {
            QFile f(unpacked + "/" + n);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray data = f.readAll();
            // "lacking" drops Prices.FF2, "garbage" replaces it with 8192 bytes that are not a
            // database, and "swapped" stores a sound file of another table under its name.
            if (n == "Prices.FF2" && kind == "lacking")
                continue;
            if (n == "Prices.FF2" && kind == "garbage")
                data = QByteArray(8192, 'g');
            if (n == "Prices.FF2" && kind == "swapped") {
                QFile d(unpacked + "/Distributions.FF2");
                QVERIFY(d.open(QIODevice::ReadOnly));
                data = d.readAll();
            }
            entries.append(qMakePair(n, data));
        }
        if (kind == "hostile")
            entries.append(qMakePair(QStringLiteral("../../ORV.CFG"), QByteArray("evil")));
        buildZip(other, entries);
        if (kind == "truncated")
            QVERIFY(QFile::resize(other, QFileInfo(other).size() / 2));

        // The data differ from the archive, so a partial restore would show.
        QVERIFY(dm.exec("DELETE FROM " + ORVDataModule::qualified(store::TableId::Prices) + " WHERE rowid % 2 = 0").ok());
        const qint64 prices = priceCount(dm);
        // The hash is taken with the database closed, as it is again after the restore, so both
        // hashes see the files in the same state; the tables are then reopened for the restore.
        dm.closeDatabase();
        const QByteArray before = stateHash(s.DataPath, s.UserPath);
        QVERIFY(dm.openDatabase().ok());
        QVERIFY(dm.SetTablesActive(true).ok());

        const Status st = restoreArchive(other, s.DataPath, s.UserPath, &dm);
        QVERIFY(!st.ok());
        QVERIFY2(st.message().text.contains(why), qPrintable(st.message().text));
        // Every refusal must also say that nothing was restored, whatever its cause.
        QVERIFY(st.message().text.contains("Nothing was restored"));
        QVERIFY(dm.isOpen());
        QCOMPARE(priceCount(dm), prices);
        dm.closeDatabase();
        QCOMPARE(stateHash(s.DataPath, s.UserPath), before);
        QCOMPARE(QDir(s.DataPath).entryList({"ORVStaging-*"}, QDir::Dirs).size(), 0);
        // The hostile entry must not have been written anywhere it could reach from here.
        QVERIFY(!QFile::exists(fx.filePath("ORV.CFG")));
    }

    // A backup that fails leaves the set's previous archive as it was.
    void failedBackupKeepsPreviousArchive()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("ORVDataBackupNow01.zip");
        const QString good = dir.filePath("a.FF2");
        touchFile(good, QDateTime::currentDateTime(), QByteArray(10000, 'a'));
        // A sound first archive of set 01, whose bytes are kept for comparison.
        QVERIFY(writeArchive(archive, {good}).ok());
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray previous = f.readAll();
        f.close();
        // The second write names a file that does not exist, so it must fail partway.
        const Status st = writeArchive(archive, {good, dir.filePath("missing.FF2")});
        QVERIFY(!st.ok());
        QVERIFY(st.message().text.contains("previous backup of this set is unchanged"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), previous);
        // No leftover file named after the archive with ".part" may remain.
        QVERIFY(!QFile::exists(archive + ".part"));
    }

    // A swap decided (its plan written) but cut short is finished by the next
    // open: every file ends up new, whichever were already moved.
    void interruptedSwapIsFinished()
    {
        QTemporaryDir dir;
        const QDir d(dir.path());
        // The new versions of the files go into the staging folder and the old ones stay in the
        // data folder.
        Result<QString> stage = store::makeStagingFolder(dir.path());
        QVERIFY(stage.ok());
        const QStringList files{"A.FF2", "B.FF2", "C.FF2"};
        for (const QString& f : files) {
            touchFile(d.filePath(f), QDateTime::currentDateTime(), "old");
            touchFile(stage.value() + "/" + f, QDateTime::currentDateTime(), "new");
        }
        // A stale journal beside B must be gone once the swap is finished.
        touchFile(d.filePath("B.FF2-journal"), QDateTime::currentDateTime(), "stale");
        // As a crash would leave it: the plan written, A already moved.
        QFile plan(d.filePath(store::kSwapPlanFileName));
        QVERIFY(plan.open(QIODevice::WriteOnly));
        const QString rel = QFileInfo(stage.value()).fileName();
        // The plan has a header line, then one line per file giving the staged path relative to
        // the data folder and the target name separated by a tab, and ends with an END line.
        plan.write("ORVSWAP1\n");
        for (const QString& f : files)
            plan.write((rel + "/" + f + "\t" + f + "\n").toUtf8());
        plan.write("END\n");
        plan.close();
        // A is replaced by hand, so the plan finds one file already moved and two still waiting.
        QVERIFY(QFile::remove(d.filePath("A.FF2")));
        QVERIFY(QFile::rename(stage.value() + "/A.FF2", d.filePath("A.FF2")));

        QVERIFY(store::finishPendingSwap(dir.path()).ok());
        for (const QString& f : files) {
            QFile in(d.filePath(f));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), QByteArray("new"));
        }
        QVERIFY(!QFile::exists(d.filePath("B.FF2-journal")));
        QVERIFY(!QFile::exists(d.filePath(store::kSwapPlanFileName)));
        // Once finished, the plan and the staging folder are both gone.
        QVERIFY(!QFileInfo::exists(stage.value()));

        // Without a plan a staging folder is a leftover of a refused restore: the
        // files stay old.
        Result<QString> stale = store::makeStagingFolder(dir.path());
        QVERIFY(stale.ok());
        touchFile(stale.value() + "/A.FF2", QDateTime::currentDateTime(), "newer");
        QVERIFY(store::finishPendingSwap(dir.path()).ok());
        // The unplanned staging folder is removed, and A keeps the "new" content from the finished
        // swap, not "newer".
        QVERIFY(!QFileInfo::exists(stale.value()));
        QFile a(d.filePath("A.FF2"));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("new"));
    }

    void autoBackupAtStart()
    {
        testing::SessionFixture fx;
        QVERIFY(fx.ok());
        QVERIFY(fx.openData());
        AppState& s = appState();
        const BackupFolders folders{s.DataPath, s.UserPath, s.BackupPath};
        // Weekly automatic backups with five sets, and five existing archives all dated Friday 4
        // December 2026.
        s.Config.AutoBackupEnabled = true;
        s.Config.AutoBackupFrequency = Weekly;
        s.Config.AutoBackupMaxSets = 5;
        s.Config.AutoBackupLastSet = 0;
        for (int set = 1; set <= 5; ++set)
            touchFile(s.BackupPath + archiveName(Kind::Auto, set), QDateTime(QDate(2026, 12, 4), QTime(9, 0)));
        // 5 % 5 is 0: the counter as it stands after set 05 has wrapped.
        s.Config.AutoBackupLastSet = 5 % 5;
        s.Config.AutoBackupMaxSets = 3;  // lowered: 04 and 05 go at the next backup

        QString caption;
        // Monday 7 December starts a new week after the Friday archives, so a backup is due; its
        // caption is passed to the callback.
        Result<QString> made = runAutoBackup(folders, s.Config, QDate(2026, 12, 7), &fx.dm(),
                                             [&](const QString& c) { caption = c; });
        QVERIFY(made.ok());
        // Counter 0 with the count lowered to 3 writes set 01, and the same run removes sets 04
        // and 05 but keeps 03.
        QCOMPARE(QFileInfo(made.value()).fileName(), QStringLiteral("ORVDataBackupAuto01.zip"));
        QCOMPARE(caption, QStringLiteral("Automatic Backup - Weekly"));
        QVERIFY(!QFile::exists(s.BackupPath + "ORVDataBackupAuto04.zip"));
        QVERIFY(!QFile::exists(s.BackupPath + "ORVDataBackupAuto05.zip"));
        QVERIFY(QFile::exists(s.BackupPath + "ORVDataBackupAuto03.zip"));
        QCOMPARE(s.Config.AutoBackupLastSet, 1);

        // Disabled: nothing, whatever the dates say.
        s.Config.AutoBackupEnabled = false;
        // With automatic backups off, the call succeeds with an empty path and writes nothing. The
        // callback argument can be left out.
        Result<QString> none = runAutoBackup(folders, s.Config, QDate(2027, 6, 1), &fx.dm());
        QVERIFY(none.ok());
        QVERIFY(none.value().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
