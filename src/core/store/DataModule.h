#pragma once
// The data module: one SQLite connection per open data path, MasterList.FF2 as
// "main" and the eight other table files attached under their table names
// (rollback journal, so a transaction over several files commits atomically), the
// nine table cursors with their rules, the transaction guard and a cache of
// prepared statements. An operating-system lock on ORVData.lck in the data path
// keeps a second Orvane process (or a second module in this process) off the same
// data path. A read that meets a damaged file records the fault in the module:
// from then on no transaction commits, and callers report storageFault().

#include "core/base/Message.h"
#include "core/store/Changes.h"
#include "core/store/MLDisplay.h"
#include "core/store/Schema.h"
#include "core/store/Table.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orv {

class ORVDataModule;
namespace store {
class DataLock;
}

// A prepared statement taken from the module's cache; returned to it (reset,
// bindings cleared) when the Query is destroyed. Bind positions are 1-based.
class Query {
public:
    Query(Query&& o) noexcept;
    Query& operator=(Query&&) = delete;
    ~Query();

    bool prepared() const { return st_ != nullptr; }
    // Makes the statement ready to run again with new bindings, so that a pass
    // over many records holds one statement instead of taking it from the cache
    // for every record.
    Query& reset();
    Query& bind(int pos, const QVariant& v);
    Query& bindAll(const QVariantList& values);  // positions 1..n
    // Next row: true while a row is available; false at the end or on an error
    // (failed() tells them apart; a damaged file is also recorded in the module).
    bool next();
    // Runs to completion; the refusal carries the engine's message.
    Status exec();
    QVariant value(int col) const;  // null QVariant for NULL
    qint64 int64(int col) const;
    double real(int col) const;
    QString text(int col) const;
    bool isNull(int col) const;
    bool failed() const { return failed_; }
    QString error() const { return error_; }

private:
    friend class ORVDataModule;
    Query(ORVDataModule* dm, QString sql, sqlite3_stmt* st, QString error);
    ORVDataModule* dm_;
    QString sql_;
    sqlite3_stmt* st_;
    bool failed_ = false;
    bool done_ = false;
    QString error_;
};

// Rows handed to one statement at once (see ORVDataModule::execBatch): `columns`
// values per row, row after row.
struct RowBatch {
    std::span<const double> values;
    int columns = 1;
    qint64 rows() const { return columns > 0 ? qint64(values.size()) / columns : 0; }
};

// Transaction guard: begins on construction, commit() makes the writes permanent,
// the destructor rolls back when commit() was not reached. Guards nest (inner
// guards are savepoints); only the outermost commit reaches the files, and only
// then are the module's change listeners told what changed. A rollback that the
// engine refuses leaves the files in an unknown state: it is recorded as the
// module's storage fault, so nothing commits on top of it and the user is told.
class Transaction {
public:
    explicit Transaction(ORVDataModule& dm);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool started() const { return started_; }
    Status commit();
    Status rollback();

private:
    ORVDataModule& dm_;
    QString name_;
    bool started_ = false;
    bool finished_ = false;
};

// What the Master List post rule compares an edited entry with: the entry as stored.
struct MLEditMemo {
    int RowNum = -1;
    int ColNum = -1;
    QString oldType;    // trimmed Type
    QString oldPrefix;  // first four characters of the trimmed ShortName
};

// The Master List post checks 1-7 on an edited record; the refusal is an Error
// message with a beep. newType and newName are the record's Type and ShortName
// (trimmed here). faultField, when given, receives the field a refusal concerns
// (Type for a refused type change, else ShortName).
Status checkMasterListPost(const MLEditMemo& memo, const QString& newType, const QString& newName,
                           const TMLDisplayArray& display, QString* faultField = nullptr);
// The cell of an edited record: unchanged, or one the sheet shows (column 0..99,
// row 1..MaxRow + 10 of the sheet as loaded); else cellOutsideSheetMessage.
Status checkMasterListCell(const MLEditMemo& memo, qint64 newRow, qint64 newCol, const TMLDisplayArray& display);

class ORVDataModule {
public:
    ORVDataModule();
    ~ORVDataModule();
    ORVDataModule(const ORVDataModule&) = delete;
    ORVDataModule& operator=(const ORVDataModule&) = delete;

    // The module of the program (the first one created, unless setInstance changed it).
    static ORVDataModule* instance();
    static void setInstance(ORVDataModule* dm);
    // True while some module of this process has the database of dir open.
    static bool isDatabaseOpenOn(const QString& dir);

    // Locks the data path, opens the database (the nine files for writing, which
    // rolls back a journal left by a crash), checks each file through that
    // connection, removes leftover super-journals and opens the tables on their
    // default indexes. A refusal names the bad file, or says the data path is used
    // by another Orvane window.
    Status open(const QString& dataPath);
    // Closes the tables and the database and releases the data path.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString dataPath() const { return dataPath_; }

    // For an exchange of the table files while keeping the data path locked:
    // SetTablesActive(false); closeDatabase(); ...replace files...; openDatabase();
    // SetTablesActive(true).
    void closeDatabase();
    Status openDatabase();

    // Opens (on the default index) or closes the nine tables in their order.
    Status SetTablesActive(bool active);

    Table& table(store::TableId id) { return *tables_[size_t(id)]; }
    Table& fftblMasterList() { return table(store::TableId::MasterList); }
    Table& fftblMasterListColHdrs() { return table(store::TableId::MasterListColHdrs); }
    Table& fftblAssetAllocHdrs() { return table(store::TableId::AssetAllocHdrs); }
    Table& fftblAssetAllocValues() { return table(store::TableId::AssetAllocValues); }
    Table& fftblPrices() { return table(store::TableId::Prices); }
    Table& fftblDistributions() { return table(store::TableId::Distributions); }
    Table& fftblPortfolio() { return table(store::TableId::Portfolio); }
    Table& fftblTransactions() { return table(store::TableId::Transactions); }
    Table& fftblTransxSummary() { return table(store::TableId::TransxSummary); }

    // The Friday-only filter of Prices (set together with
    // fftblPrices().setFiltered, see SetWeeklyPricesOnly).
    bool WeeklyPricesOnly = false;
    void SetWeeklyPricesOnly(bool on);
    // Bookmark (Sequence) of the transaction the ledger wrote last.
    Bookmark LastTxBookmark = kNoBookmark;

    // The main grid's cells (filled by fillMLDisplay), read by the Master List
    // post rule (masterlist::editEntry).
    TMLDisplayArray MLDisplay;

    // Statements. query() takes a prepared statement from the cache;
    // exec() runs one statement without results. Writes done through them must be
    // reported with touch() so open cursors read their rows again.
    Query query(const QString& sql);
    Status exec(const QString& sql, const QVariantList& binds = {});
    // Runs q (reset and bound by the caller) while `batch` is readable by two SQL
    // functions: batch_value(i, k), column k of row i (both from 0), and
    // batch_keyed(key, k, current), column k of the row whose column 0 equals key
    // (the rows sorted on column 0), or current when no row has that key. A NaN
    // reads as NULL, as a bound NaN does. One statement then inserts or updates
    // any number of rows for the cost of one; the statement is as atomic as any
    // other. Outside execBatch both functions fail the statement.
    Status execBatch(Query& q, const RowBatch& batch);
    qint64 lastInsertRowId() const;
    int changes() const;
    void touch(store::TableId id);
    void touchAll();
    quint64 tableVersion(store::TableId id) const { return versions_[size_t(id)]; }
    // The SQL name of a table: "main"."MasterList", "Prices"."Prices", ...
    static QString qualified(store::TableId id);

    int transactionDepth() const { return txDepth_; }

    // Change notification. touch() (every writer calls it for the tables it
    // wrote) and noteIssue/notePortfolio collect what a transaction changes; the
    // listeners are called once the outermost transaction commits (at once for a
    // write outside any transaction), never after a rollback. A listener only
    // reads: it refreshes what it shows.
    using ChangeListener = std::function<void(const ChangeSet&)>;
    int subscribe(ChangeListener fn);  // returns the id for unsubscribe
    void unsubscribe(int id);
    void noteIssue(int mlID);
    void notePortfolio(int pfID);
    void noteAllIssues();
    void noteAllPortfolios();

    // The first damaged or unreadable file met by a read since the database was
    // last opened (naming the file; kept after close), or success. While set,
    // Transaction::commit refuses.
    Status storageFault() const { return fault_; }
    // Called once when a fault is first recorded (the program shows it).
    std::function<void(const Message&)> onStorageFault;
    // The engine's quick page check of every open file; the refusal names the
    // first damaged file and is recorded as storageFault() (without onStorageFault:
    // the caller reports it).
    Status quickCheck();
    // A typed reader whose query failed (whatever the engine's reason): recorded
    // like a damaged file, so nothing is committed on top of a partial read and
    // the program reports it. Ignored while no data path is open.
    void noteFailedRead(const QString& error);

private:
    friend class Query;
    friend class Transaction;
    void release(const QString& sql, sqlite3_stmt* st);
    void finalizeAll();
    QString sqliteError() const;
    void installRules();
    void noteReadError(const QString& error);
    void noteFault(const Message& m);
    void publishChanges();
    Status findDamagedFile(const QString& readError) const;

    sqlite3* db_ = nullptr;
    QString dataPath_;
    std::unique_ptr<store::DataLock> lock_;
    Status fault_;
    std::vector<std::unique_ptr<Table>> tables_;
    QHash<QString, std::vector<sqlite3_stmt*>> stmtCache_;
    std::array<quint64, store::kTableCount> versions_{};
    int txDepth_ = 0;
    ChangeSet pending_;
    std::vector<std::pair<int, ChangeListener>> listeners_;
    int nextListenerId_ = 0;
    const RowBatch* batch_ = nullptr;  // while execBatch runs
};

}  // namespace orv
