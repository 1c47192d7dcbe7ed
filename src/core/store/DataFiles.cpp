/*
 * Checks, creates and replaces the per-table SQLite files (*.FF2) of a data folder without going
 * through the data module. A file is accepted only when its application id, schema version, table,
 * ordered column list and index keys all match the table definitions. checkTableFiles adds a full
 * integrity check to that structure test. createMissingTables and copyAllTemplates validate each
 * template before copying it. copyAllTemplates stages every copy as ".new" before renaming any of
 * them over the live files. removeLeftoverSuperJournals deletes super-journal files that no
 * rollback-ready journal still names.
 */
#include "core/store/DataFiles.h"

#include "core/store/DataModule.h"
#include "core/store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace orv::store {

namespace {

// Paths in messages use the platform's separators.
QString native(const QString& p) { return QDir::toNativeSeparators(p); }

// Runs a query returning rows of text; false on an error.
bool queryStrings(sqlite3* db, const QString& sql, const QStringList& binds, QStringList* out, int col = 0)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray s = sql.toUtf8();
    if (sqlite3_prepare_v2(db, s.constData(), -1, &st, nullptr) != SQLITE_OK) {
        // sqlite3_finalize accepts a null statement, so this is fine when prepare produced none.
        sqlite3_finalize(st);
        return false;
    }
    for (int i = 0; i < binds.size(); ++i) {
        const QByteArray b = binds[i].toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because b is destroyed at the end of each
        // iteration.
        sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))));
    sqlite3_finalize(st);
    // Only a run that ends in SQLITE_DONE succeeds; after an error, out may already hold some
    // rows.
    return rc == SQLITE_DONE;
}

bool queryInt(sqlite3* db, const QString& sql, qint64* out)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    // Only the first row is read; a query with no row returns false and leaves *out unchanged.
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        *out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW;
}

QString quoted(const QString& ident)
{
    // Identifiers cannot be bound, so they are quoted with inner quotes doubled: a"b becomes
    // "a""b".
    return QLatin1Char('"') + QString(ident).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The file checks that need no connection.
Status checkFilePresent(const QString& path)
{
    const QFileInfo fi(path);
    // A missing file and an unreadable one (a folder, say) get different messages.
    if (!fi.exists())
        return Message::error(QStringLiteral("The table file %1 is missing.").arg(native(path)));
    if (!fi.isFile() || !fi.isReadable())
        return Message::error(QStringLiteral("The table file %1 cannot be read.").arg(native(path)));
    return Status::success();
}

// Opens one table file for reading and writing (read-only when the file is
// write-protected); its first read rolls back a journal left by an interrupted write.
sqlite3* openFile(const QString& path)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file fails here instead of becoming an empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite may allocate a handle even when opening fails, so it is closed here.
        sqlite3_close(db);
        return nullptr;
    }
    // A lock held by another connection is waited on for up to 20 seconds before an access fails.
    sqlite3_busy_timeout(db, 20000);
    return db;
}

// Closes the connection on every return path of the scope that owns it.
struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close(db); }
};

}  // namespace

int countTableFiles(const QString& dir)
{
    return int(QDir(dir).entryList({QStringLiteral("*.FF2")}, QDir::Files).size());
}

Status validateTableFile(const QString& path, const QString& tableName)
{
    // An unknown table name is rejected before the file is touched.
    if (!findTableDef(tableName))
        return Message::error(QStringLiteral("%1 is not a table of this program.").arg(tableName));
    if (Status st = checkFilePresent(path); !st)
        return st;
    sqlite3* db = openFile(path);
    if (!db)
        return Message::error(QStringLiteral("The table file %1 cannot be opened.").arg(native(path)));
    Closer closer{db};
    // The file is opened on its own, so its table lives in schema "main".
    return validateTableSchema(db, QStringLiteral("main"), path, tableName);
}

Status validateTableSchema(sqlite3* db, const QString& schema, const QString& path, const QString& tableName)
{
    const TableDef* def = findTableDef(tableName);
    if (!def)
        return Message::error(QStringLiteral("%1 is not a table of this program.").arg(tableName));
    const QString q = quoted(schema);
    const QString notOurs = QStringLiteral("The file %1 is not an Orvane table file of table %2.\r\rIt may be damaged.")
                                .arg(native(path), tableName);
    qint64 appId = 0, version = 0;
    // A failed query and a foreign application id both mean the file is not ours.
    if (!queryInt(db, QStringLiteral("PRAGMA %1.application_id").arg(q), &appId) || appId != kApplicationId)
        return Message::error(notOurs);
    if (!queryInt(db, QStringLiteral("PRAGMA %1.user_version").arg(q), &version))
        return Message::error(notOurs);
    // A matching file of another schema version gets its own message, giving both numbers.
    if (version != kSchemaVersion)
        return Message::error(QStringLiteral("The table file %1 has version %2; this program reads version %3.")
                                  .arg(native(path))
                                  .arg(version)
                                  .arg(kSchemaVersion));

    QStringList tables;
    // The table name is bound as a parameter; only the schema name has to be quoted into the text.
    if (!queryStrings(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name=?").arg(q),
                      {tableName}, &tables) ||
        tables.isEmpty())
        return Message::error(notOurs);

    QStringList cols;
    if (!queryStrings(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {tableName, schema}, &cols))
        return Message::error(notOurs);
    QStringList expected;
    for (const auto& f : def->fields)
        expected << f.name;
    // Columns must match in number and in order: an extra, missing or reordered field fails.
    if (cols != expected)
        return Message::error(
            QStringLiteral("The table file %1 does not hold the fields of table %2.").arg(native(path), tableName));

    QStringList indexes;
    if (!queryStrings(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='index' AND tbl_name=?").arg(q),
                      {tableName}, &indexes))
        return Message::error(notOurs);
    // Every defined index must exist; indexes the file has beyond the definitions are not checked.
    for (const auto& ix : def->indexes) {
        if (!indexes.contains(ix.name))
            return Message::error(
                QStringLiteral("The table file %1 lacks its index %2.").arg(native(path), ix.name));
        QStringList keyCols;
        // key=1 keeps only the declared key columns, leaving out the auxiliary rowid entry; seqno
        // gives their order.
        if (!queryStrings(db,
                          QStringLiteral("SELECT name FROM pragma_index_xinfo(?, ?) WHERE key=1 ORDER BY seqno"),
                          {ix.name, schema}, &keyCols))
            return Message::error(notOurs);
        QStringList want;
        for (const auto& k : ix.keys)
            want << k.field;
        if (keyCols != want)
            return Message::error(
                QStringLiteral("The table file %1 has a wrong index %2.").arg(native(path), ix.name));
    }
    return Status::success();
}

QStringList integrityProblems(sqlite3* db, const QString& schema, bool quick, int maxProblems)
{
    QStringList out;
    const QString sql = QStringLiteral("PRAGMA %1.%2(%3)")
                            .arg(quoted(schema), quick ? QStringLiteral("quick_check") : QStringLiteral("integrity_check"))
                            .arg(maxProblems);
    if (!queryStrings(db, sql, {}, &out))
        return {QString::fromUtf8(sqlite3_errmsg(db))};
    // A single "ok" row means the file passed.
    if (out == QStringList{QStringLiteral("ok")})
        return {};
    return out;
}

Message damagedFileMessage(const QString& path, const QString& detail)
{
    // simplified() folds multi-line SQLite detail into one line.
    return Message::error(QStringLiteral("The table file %1 is damaged (%2).\r\r"
                                         "Restore it from a backup; until then its data cannot be trusted.")
                              .arg(native(path), detail.simplified()));
}

QList<FileCheck> checkTableFiles(const QString& dataDir)
{
    QList<FileCheck> all;
    // Every table definition yields one FileCheck, whether or not its file could be opened.
    for (const auto& def : tableDefs()) {
        FileCheck c;
        c.table = def.name;
        c.path = QDir(dataDir).filePath(tableFileName(def.name));
        if (Status st = checkFilePresent(c.path); !st) {
            c.problems << st.message().text;
        } else if (sqlite3* db = openFile(c.path); !db) {
            c.problems << QStringLiteral("The table file %1 cannot be opened.").arg(native(c.path));
        } else {
            Closer closer{db};
            // The structure first: a file that is not ours, or whose first page is
            // damaged, fails here and needs no page-by-page check.
            if (Status st = validateTableSchema(db, QStringLiteral("main"), c.path, def.name); !st)
                c.problems << st.message().text;
            else
                c.problems = integrityProblems(db, QStringLiteral("main"), false, 20);
        }
        all << c;
    }
    return all;
}

int removeLeftoverSuperJournals(const QString& dataDir)
{
    // Only a journal whose header is complete can be rolled back (a hot journal);
    // it names the super-journal that decides its rollback: keep that one. A
    // journal with a zeroed header is never played back, so what it names is free.
    static const QByteArray kJournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    const QDir dir(dataDir);
    QList<QByteArray> hotJournals;
    // Hidden files are listed too, and a journal that cannot be read is not counted.
    for (const QString& j : dir.entryList({QStringLiteral("*.FF2-journal")}, QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(j));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            // Only journals that begin with the header bytes can still be rolled back; any other
            // journal names nothing.
            if (bytes.startsWith(kJournalMagic))
                hotJournals << bytes;
        }
    }
    int removed = 0;
    for (const QString& mj : dir.entryList({QStringLiteral("*.FF2-mj*")}, QDir::Files | QDir::Hidden)) {
        // The file name is compared as encoded bytes, because the hot journal stores the
        // super-journal's path.
        const QByteArray name = QFile::encodeName(mj);
        const bool named = std::any_of(hotJournals.begin(), hotJournals.end(),
                                       [&](const QByteArray& j) { return j.contains(name); });
        // Only files actually removed are counted; one still named by a hot journal stays.
        if (!named && QFile::remove(dir.filePath(mj)))
            ++removed;
    }
    return removed;
}

Result<QStringList> createMissingTables(const QString& dataDir, const QString& templateDir)
{
    QStringList created;
    QStringList invalid;
    QString firstProblem;
    for (const auto& def : tableDefs()) {
        const QString target = QDir(dataDir).filePath(tableFileName(def.name));
        // An existing file is validated but never modified, even when it is invalid.
        if (QFileInfo::exists(target)) {
            const Status st = validateTableFile(target, def.name);
            if (!st) {
                invalid << native(target);
                // Only the first problem's full text is kept for the message; the others are
                // listed by path.
                if (firstProblem.isEmpty())
                    firstProblem = st.message().text;
            }
            continue;
        }
        const QString tmpl = QDir(templateDir).filePath(tableFileName(def.name));
        // The template is validated before copying; on a failure, files created earlier in this
        // loop stay.
        const Status ok = validateTableFile(tmpl, def.name);
        if (!ok)
            return Message::error(QStringLiteral("Cannot create the missing table file %1:\r%2")
                                      .arg(native(target), ok.message().text));
        // QFile::copy never replaces an existing file.
        if (!QFile::copy(tmpl, target))
            return Message::error(QStringLiteral("Cannot create the table file %1 from its template %2.")
                                      .arg(native(target), native(tmpl)));
        // Owner write permission is added so the new file can be opened for writing.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        created << def.name;
    }
    // Invalid files are reported only after all missing files have been created, and the created
    // list is then not returned.
    if (!invalid.isEmpty())
        return Message::error(QStringLiteral("These table files are damaged or are not Orvane tables and were "
                                             "left unchanged:\r%1\r\r%2")
                                  .arg(invalid.join(QLatin1Char('\r')), firstProblem));
    return created;
}

Status copyAllTemplates(const QString& dataDir, const QString& templateDir)
{
    // Replacing files under an open database is refused outright.
    if (ORVDataModule::isDatabaseOpenOn(dataDir))
        return Message::error(
            QStringLiteral("The tables of %1 are open; close them before replacing the table files.")
                .arg(native(dataDir)));
    const QDir dir(dataDir);
    QStringList staged;
    // Removes the ".new" copies staged so far.
    auto unstage = [&] {
        for (const QString& s : staged)
            QFile::remove(s);
    };
    // The first pass validates and stages every template, so a bad template stops the job before
    // any live file is replaced.
    for (const auto& def : tableDefs()) {
        const QString tmpl = QDir(templateDir).filePath(tableFileName(def.name));
        const Status ok = validateTableFile(tmpl, def.name);
        if (!ok) {
            unstage();
            return ok;
        }
        const QString stage = dir.filePath(tableFileName(def.name) + QStringLiteral(".new"));
        // A ".new" left by an earlier attempt is removed first, because QFile::copy will not
        // overwrite it.
        QFile::remove(stage);
        if (!QFile::copy(tmpl, stage)) {
            unstage();
            return Message::error(QStringLiteral("Cannot copy the template %1 to %2.").arg(native(tmpl), native(stage)));
        }
        QFile(stage).setPermissions(QFile(stage).permissions() | QFileDevice::WriteOwner);
        staged << stage;
    }
    // The second pass swaps each staged copy in, in table-definition order.
    for (const auto& def : tableDefs()) {
        const QString target = dir.filePath(tableFileName(def.name));
        const QString stage = target + QStringLiteral(".new");
        // A journal left beside the old file must not be applied to the new one.
        QFile::remove(target + QStringLiteral("-journal"));
        // rename() replaces the target in one step: there is never a moment without a file.
        if (std::rename(QFile::encodeName(stage).constData(), QFile::encodeName(target).constData()) != 0) {
            // If a rename fails, the tables already swapped keep their new files and only the
            // remaining staged copies are removed.
            unstage();
            return Message::error(QStringLiteral("Cannot replace the table file %1.").arg(native(target)));
        }
        // A renamed stage no longer exists, so it is dropped from the cleanup list.
        staged.removeAll(stage);
    }
    return Status::success();
}

}  // namespace orv::store
