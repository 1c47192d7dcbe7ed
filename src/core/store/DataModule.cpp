#include "core/store/DataModule.h"

#include "core/base/DbMessages.h"
#include "core/store/DataFiles.h"
#include "core/store/DataLock.h"
#include "core/store/FileSwap.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <utility>
#include <sqlite3.h>

namespace orv {

using namespace store;

namespace {

ORVDataModule* g_instance = nullptr;

// The row batch_keyed found last in the running statement's batch; only a guess,
// checked before use (execBatch starts it at the first row).
thread_local qint64 t_keyHint = 0;

// The SQL functions of execBatch. Their user data is the module's slot holding
// the batch of the running statement; an empty slot fails the statement, so a
// statement run without its rows writes nothing.
const RowBatch* batchOf(sqlite3_context* c)
{
    const RowBatch* b = *static_cast<const RowBatch* const*>(sqlite3_user_data(c));
    if (!b)
        sqlite3_result_error(c, "no row batch is bound to this statement", -1);
    return b;
}

void resultOf(sqlite3_context* c, const RowBatch& b, qint64 row, sqlite3_value* column)
{
    const qint64 k = sqlite3_value_int64(column);
    if (k < 0 || k >= b.columns) {
        sqlite3_result_error(c, "row batch column out of range", -1);
        return;
    }
    const double v = b.values[size_t(row * b.columns + k)];
    if (std::isnan(v))
        sqlite3_result_null(c);
    else
        sqlite3_result_double(c, v);
}

void batchValue(sqlite3_context* c, int, sqlite3_value** argv)
{
    const RowBatch* b = batchOf(c);
    if (!b)
        return;
    const qint64 row = sqlite3_value_int64(argv[0]);
    if (row < 0 || row >= b->rows()) {
        sqlite3_result_error(c, "row batch row out of range", -1);
        return;
    }
    resultOf(c, *b, row, argv[1]);
}

void batchKeyed(sqlite3_context* c, int, sqlite3_value** argv)
{
    const RowBatch* b = batchOf(c);
    if (!b)
        return;
    const double key = sqlite3_value_double(argv[0]);
    // A statement usually asks for the keys in the order of the batch, each
    // several times: the row found last, or the one after it, is tried first.
    const qint64 rows = b->rows();
    for (const qint64 guess : {t_keyHint, t_keyHint + 1})
        if (guess >= 0 && guess < rows && b->values[size_t(guess * b->columns)] == key) {
            t_keyHint = guess;
            resultOf(c, *b, guess, argv[1]);
            return;
        }
    qint64 lo = 0, hi = rows;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (b->values[size_t(mid * b->columns)] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < rows && b->values[size_t(lo * b->columns)] == key) {
        t_keyHint = lo;
        resultOf(c, *b, lo, argv[1]);
    } else
        sqlite3_result_value(c, argv[2]);
}

// The name a table's file has in the connection: MasterList.FF2 is "main".
QString schemaOf(TableId id)
{
    return id == TableId::MasterList ? QStringLiteral("main") : tableDef(id).name;
}

QSet<QString>& openPaths()
{
    // Never destroyed: a module still open when the program exits closes from a
    // static destructor that may run after this set's would have.
    static auto* paths = new QSet<QString>;
    return *paths;
}

QString canonicalDir(const QString& dir)
{
    const QFileInfo fi(dir);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

// Result codes that mean the file itself is damaged or cannot be read.
bool isStorageError(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR;
}

}  // namespace

// ---------------------------------------------------------------- Query

Query::Query(ORVDataModule* dm, QString sql, sqlite3_stmt* st, QString error)
    : dm_(dm), sql_(std::move(sql)), st_(st), failed_(st == nullptr), error_(std::move(error))
{
}

Query::Query(Query&& o) noexcept
    : dm_(o.dm_), sql_(std::move(o.sql_)), st_(o.st_), failed_(o.failed_), done_(o.done_), error_(std::move(o.error_))
{
    o.st_ = nullptr;
}

Query::~Query()
{
    if (st_)
        dm_->release(sql_, st_);
}

Query& Query::reset()
{
    if (!st_)
        return *this;  // never prepared: stays failed with its error
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    failed_ = done_ = false;
    error_.clear();
    return *this;
}

Query& Query::bind(int pos, const QVariant& v)
{
    if (!st_)
        return *this;
    int rc;
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(st_, pos);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::Char:
            rc = sqlite3_bind_int64(st_, pos, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st_, pos, v.toDouble());
            break;
        default: {
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(st_, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK && !failed_) {
        failed_ = true;
        error_ = QString::fromUtf8(sqlite3_errstr(rc));
    }
    return *this;
}

Query& Query::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    return *this;
}

bool Query::next()
{
    if (!st_ || failed_ || done_)
        return false;
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return true;
    done_ = true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        error_ = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st_)));
        if (isStorageError(rc))
            dm_->noteReadError(error_);
    }
    return false;
}

Status Query::exec()
{
    while (next()) {
    }
    if (failed_)
        return databaseError(error_);
    return Status::success();
}

QVariant Query::value(int col) const
{
    switch (sqlite3_column_type(st_, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st_, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, col));
    case SQLITE_TEXT: return QVariant(text(col));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, col)),
                                   sqlite3_column_bytes(st_, col)));
    default: return QVariant();
    }
}

qint64 Query::int64(int col) const { return sqlite3_column_int64(st_, col); }
double Query::real(int col) const { return sqlite3_column_double(st_, col); }
QString Query::text(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, col)) : QString();
}
bool Query::isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(ORVDataModule& dm) : dm_(dm)
{
    if (!dm_.db_)
        return;
    // Named by depth: the same few statements serve every transaction, so the
    // statement cache does not grow over a long session.
    name_ = QStringLiteral("orv_tx%1").arg(dm_.txDepth_ + 1);
    if (dm_.exec(QStringLiteral("SAVEPOINT ") + name_).ok()) {
        started_ = true;
        ++dm_.txDepth_;
    }
}

Transaction::~Transaction()
{
    if (started_ && !finished_) {
        if (const Status st = rollback(); !st)
            dm_.noteFault(st.message());
    }
}

Status Transaction::commit()
{
    if (!started_)
        return transactionNotStarted();
    if (finished_)
        return Status::success();
    // Work that read a damaged file may rest on partial data: it is not kept.
    if (!dm_.fault_.ok())
        return dm_.fault_;
    const Status st = dm_.exec(QStringLiteral("RELEASE ") + name_);
    if (!st)
        return st;  // still open: the destructor rolls back
    finished_ = true;
    --dm_.txDepth_;
    if (dm_.txDepth_ == 0)
        dm_.publishChanges();
    return Status::success();
}

Status Transaction::rollback()
{
    if (!started_ || finished_)
        return Status::success();
    finished_ = true;
    --dm_.txDepth_;
    Status result;
    if (dm_.db_ && !sqlite3_get_autocommit(dm_.db_)) {
        const Status back = dm_.exec(QStringLiteral("ROLLBACK TO ") + name_);
        const Status release = dm_.exec(QStringLiteral("RELEASE ") + name_);
        if (!back)
            result = Message::error(QStringLiteral("The changes could not be undone: %1").arg(back.message().text));
        else if (!release)
            result = release;
    }
    // What the outer transaction changed before this savepoint is still pending;
    // an outermost rollback changed nothing.
    if (dm_.txDepth_ == 0)
        dm_.pending_ = ChangeSet();
    dm_.touchAll();
    return result;
}

// ---------------------------------------------------------------- module

ORVDataModule::ORVDataModule()
{
    for (const auto& d : tableDefs())
        tables_.push_back(std::make_unique<Table>(*this, d.id));
    installRules();
    if (!g_instance)
        g_instance = this;
}

ORVDataModule::~ORVDataModule()
{
    close();
    if (g_instance == this)
        g_instance = nullptr;
}

ORVDataModule* ORVDataModule::instance() { return g_instance; }
void ORVDataModule::setInstance(ORVDataModule* dm) { g_instance = dm; }

bool ORVDataModule::isDatabaseOpenOn(const QString& dir) { return openPaths().contains(canonicalDir(dir)); }

QString ORVDataModule::qualified(TableId id)
{
    return quoteIdent(schemaOf(id)) + QLatin1Char('.') + quoteIdent(tableDef(id).name);
}

Status ORVDataModule::open(const QString& dataPath)
{
    if (isOpen())
        return Message::error(QStringLiteral("The data folder %1 is already open.")
                                  .arg(QDir::toNativeSeparators(dataPath_)));
    if (!QFileInfo(dataPath).isDir())
        return Message::error(
            QStringLiteral("The data folder %1 does not exist.").arg(QDir::toNativeSeparators(dataPath)));
    fault_ = Status::success();
    const QString dir = canonicalDir(dataPath);
    if (openPaths().contains(dir))
        return store::DataLock::inUseMessage(dir);

    auto lock = std::make_unique<store::DataLock>();
    if (Status st = lock->acquire(dir); !st)
        return st;
    lock_ = std::move(lock);
    dataPath_ = dir;
    Status st = openDatabase();
    if (st) {
        // Every file has been read for writing once: the journals that needed it
        // are rolled back, so a super-journal no journal names is a leftover.
        store::removeLeftoverSuperJournals(dir);
        st = SetTablesActive(true);
    }
    if (!st) {
        close();
        return st;
    }
    return Status::success();
}

Status ORVDataModule::openDatabase()
{
    if (db_)
        return Status::success();
    if (dataPath_.isEmpty())
        return Message::error(QStringLiteral("No data folder is chosen."));
    // A restore of the table files that a crash interrupted is finished first,
    // so the files opened below are all of the old set or all of the new one.
    if (Status st = store::finishPendingSwap(dataPath_); !st)
        return st;
    const QDir dir(dataPath_);
    auto fileOf = [&](const TableDef& d) { return dir.filePath(tableFileName(d.name)); };
    for (const auto& d : tableDefs()) {
        const QFileInfo fi(fileOf(d));
        if (!fi.isFile())
            return Message::error(
                QStringLiteral("The table file %1 is missing.").arg(QDir::toNativeSeparators(fi.filePath())));
    }
    const QByteArray mainPath = fileOf(tableDef(TableId::MasterList)).toUtf8();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(mainPath.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString err = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        return Message::error(QStringLiteral("Cannot open the table file %1 (%2).")
                                  .arg(QDir::toNativeSeparators(QString::fromUtf8(mainPath)), err));
    }
    db_ = db;
    fault_ = Status::success();
    sqlite3_busy_timeout(db_, 20000);
    sqlite3_extended_result_codes(db_, 1);
    // Direct-only: no view or trigger stored in a file can call them.
    const int fnFlags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    sqlite3_create_function_v2(db_, "batch_value", 2, fnFlags, &batch_, batchValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "batch_keyed", 3, fnFlags, &batch_, batchKeyed, nullptr, nullptr, nullptr);
    // One read-write connection for all nine files: the first read of each file
    // (its check below) rolls back a journal a crash left, before anything else.
    Status st;
    for (const auto& d : tableDefs()) {
        if (!st)
            break;
        // ATTACH reads the file's schema at once: a file that is not a database
        // fails here and is named.
        if (d.id != TableId::MasterList &&
            !exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(quoteIdent(d.name)), {fileOf(d)}).ok())
            st = Message::error(QStringLiteral("The table file %1 cannot be opened (%2).\r\rIt may be damaged.")
                                    .arg(QDir::toNativeSeparators(fileOf(d)), sqliteError()));
        if (st)
            st = store::validateTableSchema(db_, schemaOf(d.id), fileOf(d), d.name);
        if (st) {
            // journal_mode answers a row; run it as a query.
            Query q = query(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoteIdent(schemaOf(d.id))));
            st = q.exec();
        }
    }
    if (st)
        st = exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    if (!st) {
        closeDatabase();
        return st;
    }
    openPaths().insert(dataPath_);
    touchAll();
    return Status::success();
}

Status ORVDataModule::quickCheck()
{
    if (!db_)
        return Message::error(QStringLiteral("The database is not open."));
    if (fault_.ok())
        fault_ = findDamagedFile(QString());
    return fault_;
}

Status ORVDataModule::findDamagedFile(const QString& readError) const
{
    // The engine does not say which attached file failed a read: the quick page
    // check of each file finds the damaged one.
    for (const auto& d : tableDefs()) {
        const QStringList problems = store::integrityProblems(db_, schemaOf(d.id), true, 1);
        if (!problems.isEmpty())
            return store::damagedFileMessage(QDir(dataPath_).filePath(tableFileName(d.name)), problems.first());
    }
    if (readError.isEmpty())
        return Status::success();
    return Message::error(QStringLiteral("A table file in %1 could not be read (%2).")
                              .arg(QDir::toNativeSeparators(dataPath_), readError));
}

void ORVDataModule::noteReadError(const QString& error)
{
    // While the files are being opened and checked, the open itself refuses.
    if (!fault_.ok() || !db_ || !openPaths().contains(dataPath_))
        return;
    fault_ = findDamagedFile(error);
    if (onStorageFault)
        onStorageFault(fault_.message());
}

void ORVDataModule::closeDatabase()
{
    if (!db_)
        return;
    for (auto& t : tables_)
        t->close();
    finalizeAll();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    txDepth_ = 0;
    pending_ = ChangeSet();
    openPaths().remove(dataPath_);
}

void ORVDataModule::close()
{
    closeDatabase();
    lock_.reset();  // removes ORVData.lck
    dataPath_.clear();
}

Status ORVDataModule::SetTablesActive(bool active)
{
    for (auto& t : tables_) {
        if (active) {
            const Status st = t->open();
            if (!st)
                return st;
        } else {
            t->close();
        }
    }
    return Status::success();
}

void ORVDataModule::SetWeeklyPricesOnly(bool on)
{
    WeeklyPricesOnly = on;
    fftblPrices().setFiltered(on);
}

Query ORVDataModule::query(const QString& sql)
{
    if (!db_)
        return Query(this, sql, nullptr, QStringLiteral("the database is not open"));
    auto it = stmtCache_.find(sql);
    if (it != stmtCache_.end() && !it->empty()) {
        sqlite3_stmt* st = it->back();
        it->pop_back();
        return Query(this, sql, st, QString());
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray b = sql.toUtf8();
    if (sqlite3_prepare_v3(db_, b.constData(), int(b.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        const QString err = sqliteError();
        sqlite3_finalize(st);
        return Query(this, sql, nullptr, err);
    }
    return Query(this, sql, st, QString());
}

void ORVDataModule::release(const QString& sql, sqlite3_stmt* st)
{
    if (!db_ || sqlite3_db_handle(st) != db_) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    stmtCache_[sql].push_back(st);
}

void ORVDataModule::finalizeAll()
{
    for (auto& v : stmtCache_)
        for (sqlite3_stmt* st : v)
            sqlite3_finalize(st);
    stmtCache_.clear();
}

Status ORVDataModule::exec(const QString& sql, const QVariantList& binds)
{
    Query q = query(sql);
    if (!q.prepared())
        return databaseError(q.error());
    q.bindAll(binds);
    return q.exec();
}

Status ORVDataModule::execBatch(Query& q, const RowBatch& batch)
{
    if (!q.prepared())
        return databaseError(q.error());
    batch_ = &batch;
    t_keyHint = 0;
    const Status st = q.exec();
    batch_ = nullptr;
    return st;
}

qint64 ORVDataModule::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
int ORVDataModule::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

QString ORVDataModule::sqliteError() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("the database is not open");
}

void ORVDataModule::touch(TableId id)
{
    ++versions_[size_t(id)];
    pending_.tables.set(size_t(id));
    if (txDepth_ == 0)
        publishChanges();
}

void ORVDataModule::touchAll()
{
    for (auto& v : versions_)
        ++v;
}

int ORVDataModule::subscribe(ChangeListener fn)
{
    listeners_.emplace_back(++nextListenerId_, std::move(fn));
    return nextListenerId_;
}

void ORVDataModule::unsubscribe(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ORVDataModule::noteIssue(int mlID)
{
    pending_.issues.insert(mlID);
    if (txDepth_ == 0)
        publishChanges();
}

void ORVDataModule::notePortfolio(int pfID)
{
    pending_.portfolios.insert(pfID);
    if (txDepth_ == 0)
        publishChanges();
}

void ORVDataModule::noteAllIssues()
{
    pending_.allIssues = true;
    if (txDepth_ == 0)
        publishChanges();
}

void ORVDataModule::noteAllPortfolios()
{
    pending_.allPortfolios = true;
    if (txDepth_ == 0)
        publishChanges();
}

void ORVDataModule::publishChanges()
{
    if (pending_.empty() && !pending_.allIssues && !pending_.allPortfolios)
        return;
    const ChangeSet done = std::exchange(pending_, ChangeSet());
    // A listener may unsubscribe (a window closing): call a copy of the list.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners)
        fn(done);
}

void ORVDataModule::noteFailedRead(const QString& error)
{
    // A damaged file was already recorded, by name, when the read met it.
    if (!db_)
        return;
    noteFault(databaseError(error));
}

void ORVDataModule::noteFault(const Message& m)
{
    if (!fault_.ok())
        return;
    fault_ = m;
    if (onStorageFault)
        onStorageFault(m);
}

// ---------------------------------------------------------------- table rules

void ORVDataModule::installRules()
{
    // Filter rule: with WeeklyPricesOnly, Fridays only.
    fftblPrices().setOnFilterRecord([this](Table& t) {
        if (!WeeklyPricesOnly)
            return true;
        const qint64 day = qint64(std::floor(t.floatValue(QStringLiteral("Date"))));
        return ((day % 7) + 7) % 7 == 6;
    });
}

}  // namespace orv
