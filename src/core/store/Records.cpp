/*
 * Turns typed records into field maps and back, and runs the plain SQL reads and writes used for
 * bulk work. Writers look up the TableDef, check each named value with checkValue and bind it
 * through normalized, in table-definition order. Each writer runs one statement with dm.exec and,
 * on success, calls dm.touch for the table. Readers build a SELECT whose column list must match,
 * position by position, the column indexes of the matching readX function. visitAll steps the
 * query and hands each row on, and readAll gathers the rows into a vector. A failed read is noted
 * in the module and turns a list into an empty one.
 */
#include "core/store/Records.h"

#include "core/base/DbMessages.h"
#include "core/store/DataModule.h"

namespace orv::store {

namespace {

// Empty text becomes NULL, so a blank ShortName is stored as NULL, and an insert reports a
// required text field as missing rather than storing "".
QVariant str(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
// An empty optional becomes NULL. readPrice and readTx leave the optional empty when they read
// that NULL back, so a price hole survives a write and a read.
QVariant opt(const std::optional<double>& d) { return d ? QVariant(*d) : QVariant(); }

QString sqlName(TableId t) { return ORVDataModule::qualified(t); }

// Checks one value against its field; isInsert makes missing required fields an error.
Status checkValue(const FieldDef& f, const QVariant& v)
{
    // A value counts as empty when it is invalid or null, or, for String fields only, empty text.
    // An empty value passes unless the field is required, and the later checks never see it.
    const bool empty = !v.isValid() || v.isNull() || (f.type == FieldType::String && v.toString().isEmpty());
    if (empty)
        return f.required ? Status(Message::error(QStringLiteral("Field '%1' must have a value.").arg(f.name)))
                          : Status::success();
    // Length is the QString size; e.g. with maxLen 10, an 11-character name is refused and a
    // 10-character one passes.
    if (f.type == FieldType::String && v.toString().size() > f.maxLen)
        return Message::error(QStringLiteral("Field '%1' can hold at most %2 characters.").arg(f.name).arg(f.maxLen));
    // Word fields take 0 through 65535 inclusive; e.g. 65535 passes, while 65536 or -1 is refused.
    if (f.type == FieldType::Word && (v.toLongLong() < 0 || v.toLongLong() > 65535))
        return Message::error(QStringLiteral("Field '%1' must be between 0 and 65535.").arg(f.name));
    return Status::success();
}

// Gives the value to bind. Invalid, null and empty String values become NULL, and Booleans become
// the integer 1 or 0, which readML and readPf read back with != 0. Every other value is bound
// unchanged. It does no checking; callers run checkValue first.
QVariant normalized(const FieldDef& f, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (f.type == FieldType::String && v.toString().isEmpty())
        return QVariant();
    if (f.type == FieldType::Boolean)
        return QVariant(v.toBool() ? 1 : 0);
    return v;
}

// Reads the fourteen columns of kMLCols starting at column c, in that exact order; every caller
// here passes 0 with a query that selects kMLCols first.
MasterListRec readML(const Query& q, int c = 0)
{
    MasterListRec r;
    r.MLID = int(q.int64(c + 0));
    r.ShortName = q.text(c + 1);
    r.LongName = q.text(c + 2);
    r.Type = q.text(c + 3);
    r.Ticker = q.text(c + 4);
    r.ICDINumber = q.text(c + 5);
    r.CUSIP = q.text(c + 6);
    r.MovAveDaily1 = int(q.int64(c + 7));
    r.MovAveDaily2 = int(q.int64(c + 8));
    r.MovAveWeekly1 = int(q.int64(c + 9));
    r.MovAveWeekly2 = int(q.int64(c + 10));
    r.RowNum = int(q.int64(c + 11));
    r.ColNum = int(q.int64(c + 12));
    r.Selected = q.int64(c + 13) != 0;
    return r;
}

// Column order must match the indexes in readML: MLID is column 0 and Selected is column 13.
const char* kMLCols =
    "MLID, ShortName, LongName, Type, Ticker, ICDINumber, CUSIP, MovAveDaily1, MovAveDaily2, MovAveWeekly1, "
    "MovAveWeekly2, RowNum, ColNum, Selected";

PriceRec readPrice(const Query& q)
{
    PriceRec r;
    r.MLID = int(q.int64(0));
    // Dates are stored as real numbers; toFields(PriceRec) writes double(r.Date), and Day is
    // rebuilt from that number here.
    r.Date = Day(q.real(1));
    // A NULL Price leaves the optional empty, while AdjPrice is always read as a number.
    if (!q.isNull(2))
        r.Price = q.real(2);
    r.AdjPrice = q.real(3);
    return r;
}

DistributionRec readDsb(const Query& q)
{
    DistributionRec r;
    r.MLID = int(q.int64(0));
    r.ExDate = Day(q.real(1));
    r.RecDate = Day(q.real(2));
    r.PayDate = Day(q.real(3));
    r.Total = q.real(4);
    r.Income = q.real(5);
    r.CapGain = q.real(6);
    r.ReinvestPri = q.real(7);
    r.SplitFactor = q.real(8);
    return r;
}

const char* kPfCols =
    "PfID, Selected, ShortName, LongName, NameLast, NameFirst, NameMiddle, Address1, Address2, City, State, "
    "PostalCode, Country, Phone1, Phone2, FAX, Email, AccountNumber, TaxID";

PortfolioRec readPf(const Query& q)
{
    PortfolioRec r;
    r.PfID = int(q.int64(0));
    r.Selected = q.int64(1) != 0;
    // The seventeen text fields in kPfCols order after PfID and Selected, so column 2 + i fills
    // s[i]; e.g. i = 0 reads column 2 (ShortName) and i = 16 reads column 18 (TaxID). The loop
    // bound below must stay equal to the length of this list.
    QString* s[] = {&r.ShortName, &r.LongName, &r.NameLast, &r.NameFirst, &r.NameMiddle, &r.Address1,
                    &r.Address2,  &r.City,     &r.State,    &r.PostalCode, &r.Country,   &r.Phone1,
                    &r.Phone2,    &r.FAX,      &r.Email,    &r.AccountNumber, &r.TaxID};
    for (int i = 0; i < 17; ++i)
        *s[i] = q.text(2 + i);
    return r;
}

const char* kTxCols =
    "PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, Commission, Fee1, Fee2, Type, Comment, Sequence";

TransactionRec readTx(const Query& q)
{
    TransactionRec r;
    r.PfID = int(q.int64(0));
    r.MLID = int(q.int64(1));
    r.Date = Day(q.real(2));
    r.BuySell = q.text(3);
    r.Shares = q.real(4);
    r.Amount = q.real(5);
    // A NULL SharePrice leaves the optional empty.
    if (!q.isNull(6))
        r.SharePrice = q.real(6);
    r.Commission = q.real(7);
    r.Fee1 = q.real(8);
    r.Fee2 = q.real(9);
    r.Type = q.text(10);
    r.Comment = q.text(11);
    r.Sequence = q.int64(12);
    return r;
}

TransxSummaryRec readSum(const Query& q)
{
    TransxSummaryRec r;
    r.PfID = int(q.int64(0));
    r.MLID = int(q.int64(1));
    r.Shares = q.real(2);
    r.Reinvest = q.text(3);
    r.AccountNumber = q.text(4);
    r.Phone = q.text(5);
    return r;
}

// Hands every row of the query to fn as it is read. A read that fails is not an
// end of the rows: it is returned, and recorded in the module so that nothing is
// committed on what was read before it.
template <typename Reader, typename Fn>
Status visitAll(ORVDataModule& dm, const QString& sql, const QVariantList& binds, Reader reader, Fn&& fn)
{
    Query q = dm.query(sql);
    q.bindAll(binds);
    // fn sees each row as soon as it is read, so rows before a failure have already been handed
    // on. Callers learn from the returned Status that they must not act on them.
    while (q.next())
        fn(reader(q));
    // next() returning false means either the end of the rows or an error; only failed() tells the
    // two apart.
    if (!q.failed())
        return Status::success();
    // Recorded before the message is chosen, so the module holds the failure whichever Status is
    // returned.
    dm.noteFailedRead(q.error());
    if (const Status fault = dm.storageFault(); !fault)
        return fault;  // the same words the program shows for it
    // When the module reports no storage fault, the query's own error becomes the returned Status.
    return databaseError(q.error());
}

template <typename Rec, typename Reader>
std::vector<Rec> readAll(ORVDataModule& dm, const QString& sql, const QVariantList& binds, Reader reader)
{
    std::vector<Rec> out;
    // The reader returns a fresh record for each row, so it is moved into the list rather than
    // copied.
    if (!visitAll(dm, sql, binds, reader, [&](Rec&& r) { out.push_back(std::move(r)); }))
        out.clear();  // recorded as the module's fault: no partial list
    return out;
}

QString masterListSql()
{
    // rowid is the last sort key, so entries with the same ColNum and RowNum keep their insertion
    // order, and every read gives the same order.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY ColNum, RowNum, rowid").arg(kMLCols, sqlName(TableId::MasterList));
}

QString distributionsSql(bool newestFirst)
{
    // newestFirst adds DESC to ExDate only; e.g. true sorts by "ExDate DESC, rowid", so
    // distributions sharing an ex-date still come in entry order. MLID is fixed by the WHERE
    // clause and does not change the order.
    return QStringLiteral("SELECT MLID, ExDate, RecDate, PayDate, Total, Income, CapGain, ReinvestPri, SplitFactor "
                          "FROM %1 WHERE MLID = ? ORDER BY MLID, ExDate %2, rowid")
        .arg(sqlName(TableId::Distributions), newestFirst ? QStringLiteral("DESC") : QString());
}

QString portfoliosSql()
{
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY ShortName, rowid").arg(kPfCols, sqlName(TableId::Portfolio));
}

}  // namespace

// A non-positive MLID is left out of the map. insertRow then skips an AutoInc field that has no
// value, so the database assigns the identifier and insertRow returns it. A positive MLID is
// written as given.
QVariantMap toFields(const MasterListRec& r)
{
    QVariantMap m{{"ShortName", str(r.ShortName)}, {"LongName", str(r.LongName)},     {"Type", str(r.Type)},
                  {"Ticker", str(r.Ticker)},       {"ICDINumber", str(r.ICDINumber)}, {"CUSIP", str(r.CUSIP)},
                  {"MovAveDaily1", r.MovAveDaily1}, {"MovAveDaily2", r.MovAveDaily2}, {"MovAveWeekly1", r.MovAveWeekly1},
                  {"MovAveWeekly2", r.MovAveWeekly2}, {"RowNum", r.RowNum},           {"ColNum", r.ColNum},
                  {"Selected", r.Selected}};
    if (r.MLID > 0)
        m.insert(QStringLiteral("MLID"), r.MLID);
    return m;
}

QVariantMap toFields(const PriceRec& r)
{
    // Date goes out as a double and Price goes through opt, so an empty price is written as NULL.
    return {{"MLID", r.MLID}, {"Date", double(r.Date)}, {"Price", opt(r.Price)}, {"AdjPrice", r.AdjPrice}};
}

QVariantMap toFields(const DistributionRec& r)
{
    return {{"MLID", r.MLID},       {"ExDate", double(r.ExDate)}, {"RecDate", double(r.RecDate)},
            {"PayDate", double(r.PayDate)}, {"Total", r.Total},   {"Income", r.Income},
            {"CapGain", r.CapGain}, {"ReinvestPri", r.ReinvestPri}, {"SplitFactor", r.SplitFactor}};
}

QVariantMap toFields(const PortfolioRec& r)
{
    QVariantMap m{{"Selected", r.Selected},         {"ShortName", str(r.ShortName)}, {"LongName", str(r.LongName)},
                  {"NameLast", str(r.NameLast)},    {"NameFirst", str(r.NameFirst)}, {"NameMiddle", str(r.NameMiddle)},
                  {"Address1", str(r.Address1)},    {"Address2", str(r.Address2)},   {"City", str(r.City)},
                  {"State", str(r.State)},          {"PostalCode", str(r.PostalCode)}, {"Country", str(r.Country)},
                  {"Phone1", str(r.Phone1)},        {"Phone2", str(r.Phone2)},       {"FAX", str(r.FAX)},
                  {"Email", str(r.Email)},          {"AccountNumber", str(r.AccountNumber)}, {"TaxID", str(r.TaxID)}};
    // PfID follows the same rule as MLID: 0 is left out, so the database assigns it.
    if (r.PfID > 0)
        m.insert(QStringLiteral("PfID"), r.PfID);
    return m;
}

QVariantMap toFields(const TransactionRec& r)
{
    QVariantMap m{{"PfID", r.PfID},         {"MLID", r.MLID},           {"Date", double(r.Date)},
                  {"BuySell", str(r.BuySell)}, {"Shares", r.Shares},    {"Amount", r.Amount},
                  {"SharePrice", opt(r.SharePrice)}, {"Commission", r.Commission}, {"Fee1", r.Fee1},
                  {"Fee2", r.Fee2},         {"Type", str(r.Type)},      {"Comment", str(r.Comment)}};
    // Sequence 0 is left out in the same way.
    if (r.Sequence > 0)
        m.insert(QStringLiteral("Sequence"), r.Sequence);
    return m;
}

QVariantMap toFields(const TransxSummaryRec& r)
{
    return {{"PfID", r.PfID},         {"MLID", r.MLID},   {"Shares", r.Shares}, {"Reinvest", str(r.Reinvest)},
            {"AccountNumber", str(r.AccountNumber)}, {"Phone", str(r.Phone)}};
}

QVariantMap toFields(const ColHdrRec& r) { return {{"ColNum", r.ColNum}, {"Heading", str(r.Heading)}}; }

QVariantMap toFields(const AssetAllocHdrRec& r)
{
    QVariantMap m{{"AllocID", r.AllocID}, {"Title", str(r.Title)}};
    // Sub[0] through Sub[9] become the fields Sub1 through Sub10, with empty texts as NULL.
    for (int i = 0; i < 10; ++i)
        m.insert(QStringLiteral("Sub%1").arg(i + 1), str(r.Sub[size_t(i)]));
    return m;
}

QVariantMap toFields(const AssetAllocValueRec& r)
{
    QVariantMap m{{"MLID", r.MLID}, {"AllocID", r.AllocID}};
    // Pct[0] through Pct[9] become Pct1 through Pct10; zeros are written as 0, not NULL.
    for (int i = 0; i < 10; ++i)
        m.insert(QStringLiteral("Pct%1").arg(i + 1), r.Pct[size_t(i)]);
    return m;
}

Result<qint64> insertRow(ORVDataModule& dm, TableId table, const QVariantMap& fields)
{
    const TableDef& def = tableDef(table);
    QStringList cols, marks;
    QVariantList binds;
    // Every key must name a field of the table. A stray key stops the insert before any SQL is
    // built, with an assertion in debug builds and an error Status otherwise.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (def.fieldIndex(it.key()) < 0) {
            Q_ASSERT_X(false, "store::insertRow", qPrintable(def.name + QStringLiteral(" has no field ") + it.key()));
            return Message::error(QStringLiteral("Table %1 has no field %2.").arg(def.name, it.key()));
        }
    // Columns follow the table definition, not the map. A field missing from the map is checked as
    // empty: it is an error if the field is required and NULL otherwise.
    for (const auto& f : def.fields) {
        const QVariant v = fields.value(f.name);
        // An AutoInc field is never checked. Without a value it is left out of the statement so
        // the database assigns it; with a value it is inserted as given.
        if (f.type != FieldType::AutoInc) {
            if (const Status st = checkValue(f, v); !st)
                return st.message();
        } else if (v.isNull() || !v.isValid()) {
            continue;
        }
        cols << quoteIdent(f.name);
        marks << QStringLiteral("?");
        binds << normalized(f, v);
    }
    const Status st = dm.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(sqlName(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                              binds);
    if (!st)
        return st.message();
    // Read right after the exec, so it is the rowid of the row just inserted.
    const qint64 id = dm.lastInsertRowId();
    // Tells the module the table changed. An open Table compares dm.tableVersion with the version
    // it last read and requeries when they differ.
    dm.touch(table);
    return id;
}

Status updateRow(ORVDataModule& dm, TableId table, qint64 rowid, const QVariantMap& fields)
{
    const TableDef& def = tableDef(table);
    QStringList sets;
    QVariantList binds;
    // Only the named fields are set. The first unknown, AutoInc or invalid field ends the update
    // with nothing written.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const int fi = def.fieldIndex(it.key());
        Q_ASSERT_X(fi >= 0, "store::updateRow", qPrintable(def.name + QStringLiteral(" has no field ") + it.key()));
        if (fi < 0 || def.fields[size_t(fi)].type == FieldType::AutoInc)
            return Message::error(QStringLiteral("Field %1 of table %2 cannot be written.").arg(it.key(), def.name));
        const FieldDef& f = def.fields[size_t(fi)];
        if (const Status st = checkValue(f, it.value()); !st)
            return st;
        sets << quoteIdent(f.name) + QStringLiteral(" = ?");
        binds << normalized(f, it.value());
    }
    // An empty map is a success, with no statement run and no touch.
    if (sets.isEmpty())
        return Status::success();
    // rowid goes last because the WHERE placeholder follows every SET placeholder.
    binds << rowid;
    const Status st =
        dm.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(sqlName(table), sets.join(QStringLiteral(", "))), binds);
    if (st)
        dm.touch(table);
    return st;
}

Status deleteRow(ORVDataModule& dm, TableId table, qint64 rowid)
{
    const Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sqlName(table)), {rowid});
    if (st)
        dm.touch(table);
    return st;
}

int countInRange(ORVDataModule& dm, TableId table, const QString& index, const QVariantList& keys)
{
    const TableDef& def = tableDef(table);
    const IndexDef* ix = def.index(index);
    // An unknown index, or more keys than the index has, gives 0; no keys counts the whole table.
    // E.g. for an index on PfID, MLID, the keys {3} count every row with PfID 3.
    if (!ix || keys.size() > int(ix->keys.size()))
        return 0;
    QStringList where;
    for (int i = 0; i < keys.size(); ++i)
        where << quoteIdent(ix->keys[size_t(i)].field) + QStringLiteral(" = ?");
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(sqlName(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    Query q = dm.query(sql);
    q.bindAll(keys);
    // A query that yields no row gives 0, and this read is not recorded in the module.
    return q.next() ? int(q.int64(0)) : 0;
}

std::vector<MasterListRec> masterList(ORVDataModule& dm)
{
    return readAll<MasterListRec>(dm, masterListSql(), {}, [](const Query& q) { return readML(q); });
}

Status forEachMasterListEntry(ORVDataModule& dm, const std::function<void(const MasterListRec&)>& fn)
{
    // Same SQL and reader as masterList, so both hand out entries in the same order.
    return visitAll(dm, masterListSql(), {}, [](const Query& q) { return readML(q); }, fn);
}

std::optional<MasterListRec> masterListEntry(ORVDataModule& dm, int mlID)
{
    // There is no LIMIT: all rows with this MLID are read, and the first one is kept.
    auto v = readAll<MasterListRec>(
        dm, QStringLiteral("SELECT %1 FROM %2 WHERE MLID = ?").arg(kMLCols, sqlName(TableId::MasterList)), {mlID},
        [](const Query& q) { return readML(q); });
    return v.empty() ? std::nullopt : std::optional<MasterListRec>(v.front());
}

std::optional<MasterListRec> masterListByShortName(ORVDataModule& dm, const QString& shortName)
{
    auto v = readAll<MasterListRec>(
        dm,
        QStringLiteral("SELECT %1 FROM %2 WHERE ShortName = ? ORDER BY rowid LIMIT 1").arg(kMLCols, sqlName(TableId::MasterList)),
        {shortName}, [](const Query& q) { return readML(q); });
    return v.empty() ? std::nullopt : std::optional<MasterListRec>(v.front());
}

qint64 highestMLID(ORVDataModule& dm)
{
    Query q = dm.query(QStringLiteral("SELECT max(MLID) FROM %1").arg(sqlName(TableId::MasterList)));
    // Returns 0 when no row can be read; this read is not recorded in the module either.
    return q.next() ? q.int64(0) : 0;
}

std::vector<PriceRec> pricesOf(ORVDataModule& dm, int mlID)
{
    std::vector<PriceRec> out;
    // With no bounds, every price of the issue is read. A failed read yields an empty list, as
    // with readAll.
    if (!forEachPrice(dm, mlID, std::nullopt, std::nullopt, [&](const PriceRec& r) { out.push_back(r); }))
        out.clear();
    return out;
}

std::vector<PriceRec> pricesBetween(ORVDataModule& dm, int mlID, Day from, Day to)
{
    std::vector<PriceRec> out;
    if (!forEachPrice(dm, mlID, from, to, [&](const PriceRec& r) { out.push_back(r); }))
        out.clear();
    return out;
}

Status forEachPrice(ORVDataModule& dm, int mlID, std::optional<Day> from, std::optional<Day> to,
                    const std::function<void(const PriceRec&)>& fn)
{
    // Conditions and binds grow together, so placeholders and values stay paired; e.g. from alone
    // gives "MLID = ? AND Date >= ?" with binds {mlID, from}. Both bounds are inclusive.
    QString where = QStringLiteral("MLID = ?");
    QVariantList binds{mlID};
    if (from) {
        where += QStringLiteral(" AND Date >= ?");
        binds << double(*from);
    }
    if (to) {
        where += QStringLiteral(" AND Date <= ?");
        binds << double(*to);
    }
    return visitAll(dm,
                    QStringLiteral("SELECT MLID, Date, Price, AdjPrice FROM %1 WHERE %2 ORDER BY MLID, Date, rowid")
                        .arg(sqlName(TableId::Prices), where),
                    binds, readPrice, fn);
}

std::optional<PriceRec> priceOn(ORVDataModule& dm, int mlID, Day day)
{
    // The same day as both bounds selects that date only. With several rows on that day, the one
    // with the lowest rowid comes first.
    auto v = pricesBetween(dm, mlID, day, day);
    return v.empty() ? std::nullopt : std::optional<PriceRec>(v.front());
}

std::vector<DistributionRec> distributionsOf(ORVDataModule& dm, int mlID, bool newestFirst)
{
    return readAll<DistributionRec>(dm, distributionsSql(newestFirst), {mlID}, readDsb);
}

Status forEachDistribution(ORVDataModule& dm, int mlID, bool newestFirst,
                           const std::function<void(const DistributionRec&)>& fn)
{
    return visitAll(dm, distributionsSql(newestFirst), {mlID}, readDsb, fn);
}

std::vector<PortfolioRec> portfolios(ORVDataModule& dm)
{
    return readAll<PortfolioRec>(dm, portfoliosSql(), {}, readPf);
}

Status forEachPortfolio(ORVDataModule& dm, const std::function<void(const PortfolioRec&)>& fn)
{
    return visitAll(dm, portfoliosSql(), {}, readPf, fn);
}

std::optional<PortfolioRec> portfolio(ORVDataModule& dm, int pfID)
{
    auto v = readAll<PortfolioRec>(
        dm, QStringLiteral("SELECT %1 FROM %2 WHERE PfID = ?").arg(kPfCols, sqlName(TableId::Portfolio)), {pfID}, readPf);
    return v.empty() ? std::nullopt : std::optional<PortfolioRec>(v.front());
}

std::vector<TransactionRec> transactionsOf(ORVDataModule& dm, int pfID, int mlID)
{
    // Within one date, rowid keeps transactions in entry order.
    return readAll<TransactionRec>(dm,
                                   QStringLiteral("SELECT %1 FROM %2 WHERE PfID = ? AND MLID = ? ORDER BY PfID, MLID, "
                                                  "Date, rowid")
                                       .arg(kTxCols, sqlName(TableId::Transactions)),
                                   {pfID, mlID}, readTx);
}

std::vector<TransactionRec> transactionsOfPortfolio(ORVDataModule& dm, int pfID)
{
    return readAll<TransactionRec>(
        dm,
        QStringLiteral("SELECT %1 FROM %2 WHERE PfID = ? ORDER BY PfID, Date, rowid").arg(kTxCols, sqlName(TableId::Transactions)),
        {pfID}, readTx);
}

std::vector<TransactionRec> transactionsOfIssue(ORVDataModule& dm, int mlID)
{
    return readAll<TransactionRec>(
        dm,
        QStringLiteral("SELECT %1 FROM %2 WHERE MLID = ? ORDER BY MLID, Date, rowid").arg(kTxCols, sqlName(TableId::Transactions)),
        {mlID}, readTx);
}

std::vector<TransxSummaryRec> holdingsOf(ORVDataModule& dm, int pfID)
{
    return readAll<TransxSummaryRec>(
        dm,
        QStringLiteral("SELECT PfID, MLID, Shares, Reinvest, AccountNumber, Phone FROM %1 WHERE PfID = ? ORDER BY PfID, rowid")
            .arg(sqlName(TableId::TransxSummary)),
        {pfID}, readSum);
}

std::vector<TransxSummaryRec> holdersOf(ORVDataModule& dm, int mlID)
{
    return readAll<TransxSummaryRec>(
        dm,
        QStringLiteral("SELECT PfID, MLID, Shares, Reinvest, AccountNumber, Phone FROM %1 WHERE MLID = ? ORDER BY MLID, rowid")
            .arg(sqlName(TableId::TransxSummary)),
        {mlID}, readSum);
}

// ORDER BY rowid with LIMIT 1 picks the earliest entered row when a pair appears more than once.
std::optional<TransxSummaryRec> holding(ORVDataModule& dm, int pfID, int mlID)
{
    auto v = readAll<TransxSummaryRec>(
        dm,
        QStringLiteral("SELECT PfID, MLID, Shares, Reinvest, AccountNumber, Phone FROM %1 WHERE PfID = ? AND MLID = ? "
                       "ORDER BY rowid LIMIT 1")
            .arg(sqlName(TableId::TransxSummary)),
        {pfID, mlID}, readSum);
    return v.empty() ? std::nullopt : std::optional<TransxSummaryRec>(v.front());
}

}  // namespace orv::store
