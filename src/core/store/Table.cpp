/*
 * Keeps a browsing cursor over one table. rows_ holds the rowids that match the current index
 * order, range and filter, pos_ points into that list, and buf_ holds the field values of the
 * current record, loaded only when read. Writes made elsewhere are noticed by comparing
 * dm_.tableVersion with seenVersion_ on each access, and invalidate defers a requery until the
 * next access. open must come first, edit or insert must come before setValue, and post or cancel
 * ends the edit; any move first posts a pending edit. post writes inside a Transaction, runs the
 * beforePost and afterPost hooks, and commits only when all of them succeed.
 */
#include "core/store/Table.h"

#include "core/base/Dates.h"
#include "core/store/DataModule.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace orv {

using namespace store;

Table::Table(ORVDataModule& dm, TableId id) : dm_(dm), def_(&tableDef(id)) {}

QString Table::qualifiedName() const { return ORVDataModule::qualified(def_->id); }

Status Table::open()
{
    if (!dm_.isOpen())
        return Message::error(QStringLiteral("Cannot open table %1: the database is not open.").arg(def_->name));
    // Opening always returns to the default index with no range, so a reopened cursor never keeps
    // an earlier range.
    state_ = TableState::Browse;
    index_ = def_->defaultIndex;
    rangeKeys_.clear();
    rows_.clear();
    pos_ = -1;
    bufLoaded_ = false;
    invalidate(kNoBookmark);  // read on first use: opening all tables stays cheap
    return Status::success();
}

void Table::close()
{
    state_ = TableState::Inactive;
    rows_.clear();
    pos_ = -1;
    bof_ = eof_ = true;
    rangeKeys_.clear();
    bufLoaded_ = false;
    buf_.clear();
}

Status Table::setIndexName(const QString& name)
{
    if (!name.isEmpty() && !def_->index(name))
        return Message::error(QStringLiteral("Index %1 not found in table %2.").arg(name, def_->name));
    // The current record is taken before the index changes, so after the deferred requery the
    // cursor stays on it if it is still listed. The range is dropped because its keys belonged to
    // the old index.
    const Bookmark keep = (state_ == TableState::Browse) ? bookmark() : kNoBookmark;
    index_ = name;
    rangeKeys_.clear();
    if (active())
        invalidate(keep);  // usually a range follows at once
    return Status::success();
}

Status Table::setRange(const QVariantList& keys)
{
    const IndexDef* ix = def_->index(index_);
    const int n = ix ? int(ix->keys.size()) : 0;
    // A range gives values for the leading fields of the current index; e.g. an index of two
    // fields accepts one or two values, and none or three is refused.
    if (keys.isEmpty() || keys.size() > n)
        return Message::error(
            QStringLiteral("A range on table %1 needs 1 to %2 key values of index %3.").arg(def_->name).arg(n).arg(index_));
    QVariantList conv;
    for (int i = 0; i < keys.size(); ++i) {
        const FieldDef& f = def_->fields[size_t(def_->fieldIndex(ix->keys[size_t(i)].field))];
        QVariant v;
        // Each value is converted to its key field's type, so the bound value compares like the
        // stored one; e.g. the text "7" becomes the integer 7 for an Integer key.
        if (!convert(f, keys[i], &v))
            return Message::error(QStringLiteral("Wrong range value for field %1.").arg(f.name));
        conv << v;
    }
    rangeKeys_ = conv;
    if (active()) {
        // A new range always starts at its first record; the old position is not kept.
        requery(kNoBookmark, 0);
        first();
    }
    return Status::success();
}

void Table::cancelRange()
{
    // Without a range there is nothing to do; otherwise the current record is kept if it is still
    // present.
    if (rangeKeys_.isEmpty())
        return;
    const Bookmark keep = (state_ == TableState::Browse) ? bookmark() : kNoBookmark;
    rangeKeys_.clear();
    if (active())
        requery(keep, 0);
}

Status Table::setFilter(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        filterText_.clear();
        filterSql_.clear();
        filterValue_ = QVariant();
    } else {
        // Accepts exactly one comparison of a field with a double-quoted, single-quoted or numeric
        // value. E.g. Type = "Fund" gives the quoted field name, "=" and a placeholder bound to
        // the text Fund; Shares >= 10.5 binds the double 10.5.
        static const QRegularExpression re(
            QStringLiteral(R"re(^\s*(\w+)\s*(<>|<=|>=|=|<|>)\s*(?:"([^"]*)"|'([^']*)'|(-?\d+(?:\.\d+)?))\s*$)re"));
        const auto m = re.match(text);
        const int fi = m.hasMatch() ? def_->fieldIndex(m.captured(1)) : -1;
        if (fi < 0)
            return Message::error(QStringLiteral("Filter \"%1\" is not understood for table %2.").arg(text, def_->name));
        // The single-quoted group is tested by its start, not its text, so '' still gives an empty
        // string from group 4 rather than falling to group 3. The numeric group can be tested by
        // text because it needs at least one digit.
        QVariant v = !m.captured(5).isEmpty() ? QVariant(m.captured(5).toDouble())
                     : m.capturedStart(4) >= 0 ? QVariant(m.captured(4))
                                               : QVariant(m.captured(3));
        filterText_ = text;
        filterSql_ = quoteIdent(m.captured(1)) + QLatin1Char(' ') + m.captured(2) + QStringLiteral(" ?");
        filterValue_ = v;
    }
    // Setting the text requeries only when filtering is on; otherwise the condition takes effect
    // at setFiltered(true).
    if (active() && filtered_)
        requery(state_ == TableState::Browse ? bookmark() : kNoBookmark, 0);
    return Status::success();
}

void Table::setOnFilterRecord(std::function<bool(Table&)> hook) { filterHook_ = std::move(hook); }

void Table::setFiltered(bool on)
{
    if (filtered_ == on)
        return;
    const Bookmark keep = (state_ == TableState::Browse) ? bookmark() : kNoBookmark;
    filtered_ = on;
    if (active())
        requery(keep, 0);
}

// The index keys are sorted in their own directions, then by rowid. Records with equal keys
// therefore keep entry order and every sort is total; locate uses the same order.
QString Table::orderBy() const
{
    const IndexDef* ix = def_->index(index_);
    QStringList keys;
    if (ix)
        for (const auto& k : ix->keys)
            keys << quoteIdent(k.field) + (k.descending ? QStringLiteral(" DESC") : QString());
    keys << QStringLiteral("rowid");
    return keys.join(QStringLiteral(", "));
}

// Only marks the list. The SELECT runs at the next ensureFresh, and staleKeep_ says which record
// to land on.
void Table::invalidate(Bookmark keep)
{
    stale_ = true;
    staleKeep_ = keep;
}

void Table::ensureFresh()
{
    // While the filter hook runs, a requery is already under way, so a value() call from the hook
    // must not start another one.
    if (!active() || filtering_)
        return;
    if (stale_) {
        requery(staleKeep_, 0);
        // A stale cursor lands on the kept record if it survived, with neither end flag set.
        // Otherwise the fallback 0 puts it on the first record with bof set.
        const bool kept = staleKeep_ != kNoBookmark && pos_ >= 0 && rows_[pos_] == staleKeep_;
        if (kept)
            bof_ = eof_ = false;
        else
            bof_ = true;  // on the first record
        return;
    }
    // The table has changed since the last read. The current record is kept if it is still listed;
    // otherwise the cursor takes the same position, clamped. E.g. if the record at position 3 was
    // deleted elsewhere, the cursor moves to the record now at position 3.
    if (seenVersion_ != dm_.tableVersion(def_->id)) {
        const Bookmark keep = (pos_ >= 0 && pos_ < rows_.size()) ? rows_[pos_] : kNoBookmark;
        requery(keep, pos_);
    }
}

void Table::requery(Bookmark keep, int fallbackPos)
{
    stale_ = false;
    seenVersion_ = dm_.tableVersion(def_->id);
    QStringList where;
    QVariantList binds;
    const IndexDef* ix = def_->index(index_);
    for (int i = 0; i < rangeKeys_.size() && ix; ++i) {
        const QString col = quoteIdent(ix->keys[size_t(i)].field);
        // A null range value needs IS NULL, since = NULL matches no row.
        if (rangeKeys_[i].isNull()) {
            where << col + QStringLiteral(" IS NULL");
        } else {
            where << col + QStringLiteral(" = ?");
            binds << rangeKeys_[i];
        }
    }
    const bool useHook = filtered_ && filterHook_;
    if (filtered_ && !filterSql_.isEmpty()) {
        where << filterSql_;
        binds << filterValue_;
    }
    QStringList cols{QStringLiteral("rowid")};
    // With a hook, every field is selected too, so each candidate can be put into buf_ and shown
    // to the hook without reading the row again.
    if (useHook)
        for (const auto& f : def_->fields)
            cols << quoteIdent(f.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), qualifiedName());
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderBy();

    rows_.clear();
    Query q = dm_.query(sql);
    q.bindAll(binds);
    QVariantList saved;
    // buf_ is borrowed for the candidate rows and put back afterwards, so an edit buffer survives
    // a requery.
    if (useHook) {
        saved = buf_;
        filtering_ = true;
    }
    while (q.next()) {
        const Bookmark rid = q.int64(0);
        if (useHook) {
            buf_.clear();
            for (size_t i = 0; i < def_->fields.size(); ++i)
                buf_ << fromSql(def_->fields[i], q.value(int(i) + 1));
            // Rows the hook refuses are left out of rows_, so navigation, counts and bookmarks
            // never see them.
            if (!filterHook_(*this))
                continue;
        }
        rows_.push_back(rid);
    }
    if (useHook) {
        filtering_ = false;
        buf_ = saved;
    }
    pos_ = -1;
    if (!rows_.isEmpty()) {
        const int at = keep != kNoBookmark ? int(rows_.indexOf(keep)) : -1;
        // The kept record wins. Otherwise fallbackPos is clamped to the list; e.g. fallback 5 with
        // 3 rows gives position 2.
        pos_ = at >= 0 ? at : qBound(0, fallbackPos, int(rows_.size()) - 1);
    }
    // Both end flags are true only for an empty list.
    bof_ = eof_ = rows_.isEmpty();
    // The buffer is dropped only in Browse; in Edit or Insert, buf_ holds values not yet posted.
    if (state_ == TableState::Browse)
        bufLoaded_ = false;
}

int Table::recordCount()
{
    ensureFresh();
    return int(rows_.size());
}

namespace {
bool leaveEdit(Table& t)
{
    // A move posts a pending edit first. If the post fails, the move is abandoned and the cursor
    // stays in Edit or Insert with its values.
    if (t.state() == TableState::Edit || t.state() == TableState::Insert)
        return t.post().ok();
    return true;
}
}  // namespace

void Table::first()
{
    if (!leaveEdit(*this))
        return;
    ensureFresh();
    pos_ = rows_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void Table::last()
{
    if (!leaveEdit(*this))
        return;
    ensureFresh();
    pos_ = int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void Table::next()
{
    if (!leaveEdit(*this))
        return;
    ensureFresh();
    // On the last record pos_ stays put and only eof_ is set. A loop that reads, calls next() and
    // stops at eof() therefore visits each record once.
    if (pos_ >= 0 && pos_ + 1 < rows_.size()) {
        ++pos_;
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void Table::prior()
{
    if (!leaveEdit(*this))
        return;
    ensureFresh();
    if (pos_ > 0) {
        --pos_;
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

bool Table::eof()
{
    ensureFresh();
    // An empty list counts as being at both ends.
    return eof_ || rows_.isEmpty();
}

bool Table::bof()
{
    ensureFresh();
    return bof_ || rows_.isEmpty();
}

bool Table::locate(const QString& fields, const QVariantList& values)
{
    if (!active() || !leaveEdit(*this))
        return false;
    ensureFresh();
    // Field names are separated by ';' and paired with values by position; e.g. "PfID;MLID" with
    // {3, 7} matches rows that have both.
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        return false;
    QStringList where;
    QVariantList binds;
    for (int i = 0; i < names.size(); ++i) {
        const int fi = def_->fieldIndex(names[i].trimmed());
        if (fi < 0)
            return false;
        const FieldDef& f = def_->fields[size_t(fi)];
        QVariant v;
        if (!convert(f, values[i], &v))
            return false;
        if (v.isNull()) {
            where << quoteIdent(f.name) + QStringLiteral(" IS NULL");
        } else {
            where << quoteIdent(f.name) + QStringLiteral(" = ?");
            binds << v;
        }
    }
    Query q = dm_.query(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                            .arg(qualifiedName(), where.join(QStringLiteral(" AND ")), orderBy()));
    q.bindAll(binds);
    // Matches are read in cursor order, and the first one present in rows_ wins, so a match
    // outside the range or filter is passed over. With no match, the cursor does not move.
    while (q.next()) {
        const int at = int(rows_.indexOf(q.int64(0)));
        if (at >= 0) {
            pos_ = at;
            bof_ = eof_ = false;
            bufLoaded_ = false;
            return true;
        }
    }
    return false;
}

bool Table::loadRow(Bookmark rowid, QVariantList* out) const
{
    // Fills one entry per field, in definition order, all null when the rowid no longer exists.
    out->clear();
    QStringList cols;
    for (const auto& f : def_->fields)
        cols << quoteIdent(f.name);
    Query q = dm_.query(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(QStringLiteral(", ")), qualifiedName()));
    q.bind(1, rowid);
    const bool found = q.next();
    for (size_t i = 0; i < def_->fields.size(); ++i)
        *out << (found ? fromSql(def_->fields[i], q.value(int(i))) : QVariant());
    return found;
}

void Table::bufferCurrent()
{
    if (state_ != TableState::Browse)
        return;
    // With no current record and no posted record, the buffer becomes all nulls, so value()
    // returns null for every field.
    if (postedRow_ == kNoBookmark && (pos_ < 0 || pos_ >= rows_.size())) {
        buf_.clear();
        for (size_t i = 0; i < def_->fields.size(); ++i)
            buf_ << QVariant();
        bufRow_ = kNoBookmark;
        bufLoaded_ = true;
        return;
    }
    // During afterPost the posted record takes precedence, even when it lies outside rows_. The
    // row is read only when the target changed or the buffer was dropped.
    const Bookmark target = postedRow_ != kNoBookmark ? postedRow_ : rows_[pos_];
    if (!bufLoaded_ || bufRow_ != target) {
        loadRow(target, &buf_);
        bufRow_ = target;
        bufLoaded_ = true;
    }
}

QVariant Table::value(const QString& field)
{
    if (!active())
        return QVariant();
    // While the hook runs, buf_ already holds the candidate row and must not be replaced.
    if (!filtering_) {
        ensureFresh();
        bufferCurrent();
    }
    const int fi = def_->fieldIndex(field);
    if (fi >= 0)
        return fi < buf_.size() ? buf_[fi] : QVariant();
    for (const auto& lk : def_->lookups) {
        if (lk.name != field)
            continue;
        // A lookup field reads its key through value(), then takes the first row, by rowid, of the
        // other table whose key matches. Its result comes back as text; a null key or no match
        // gives null.
        const QVariant key = value(lk.keyField);
        if (key.isNull())
            return QVariant();
        const TableDef* other = findTableDef(lk.lookupTable);
        Query q = dm_.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid LIMIT 1")
                                .arg(quoteIdent(lk.lookupResult), ORVDataModule::qualified(other->id),
                                     quoteIdent(lk.lookupKey)));
        q.bind(1, key);
        return q.next() && !q.isNull(0) ? QVariant(q.text(0)) : QVariant();
    }
    // Field names are fixed in the code: a name the table does not have is a
    // programming error, not data.
    Q_ASSERT_X(false, "Table::value", qPrintable(QStringLiteral("%1 has no field %2").arg(def_->name, field)));
    return QVariant();
}

QVariant Table::fromSql(const FieldDef& f, const QVariant& raw) const
{
    // Puts a stored value into the field's type: integer kinds as int, Float and DateTime as
    // double, and Boolean as nonzero. NULL stays null.
    if (raw.isNull() || !raw.isValid())
        return QVariant();
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc: return QVariant(int(raw.toLongLong()));
    case FieldType::Float:
    case FieldType::DateTime: return QVariant(raw.toDouble());
    case FieldType::String: return QVariant(raw.toString());
    case FieldType::Boolean: return QVariant(raw.toLongLong() != 0);
    }
    return raw;
}

// Returns false only for a value the field cannot hold. A null result with true means the field is
// to be empty, as for an invalid input, a blank string or empty text.
bool Table::convert(const FieldDef& f, const QVariant& in, QVariant* out) const
{
    *out = QVariant();
    if (!in.isValid() || in.isNull())
        return true;
    bool ok = true;
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc: {
        if (in.typeId() == QMetaType::Double || in.typeId() == QMetaType::Float) {
            const double d = in.toDouble();
            // A double must be whole and within plus or minus 9e15 to become an integer; e.g. 3.0
            // gives 3, and 3.5 is refused.
            if (d != std::floor(d) || std::abs(d) > 9.0e15)
                return false;
            *out = QVariant(qint64(d));
            return true;
        }
        if (in.typeId() == QMetaType::QString && in.toString().trimmed().isEmpty())
            return true;
        const qint64 v = in.toLongLong(&ok);
        if (ok)
            *out = QVariant(v);
        return ok;
    }
    case FieldType::Float: {
        if (in.typeId() == QMetaType::QString && in.toString().trimmed().isEmpty())
            return true;
        const double v = in.toDouble(&ok);
        if (ok && std::isfinite(v))
            *out = QVariant(v);
        return ok && std::isfinite(v);
    }
    case FieldType::DateTime: {
        // A QDate is turned into a day number with dayFromDate; an invalid QDate clears the field.
        if (in.typeId() == QMetaType::QDate) {
            if (!in.toDate().isValid())
                return true;
            *out = QVariant(double(dayFromDate(in.toDate())));
            return true;
        }
        if (in.typeId() == QMetaType::QString && in.toString().trimmed().isEmpty())
            return true;
        const double v = in.toDouble(&ok);
        if (ok && std::isfinite(v))
            *out = QVariant(v);
        return ok && std::isfinite(v);
    }
    case FieldType::String: {
        const QString s = in.toString();
        if (!s.isEmpty())
            *out = QVariant(s);
        return true;
    }
    case FieldType::Boolean:
        *out = QVariant(in.toBool());
        return true;
    }
    return false;
}

bool Table::setValue(const QString& field, const QVariant& v)
{
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        return false;
    const int fi = def_->fieldIndex(field);
    Q_ASSERT_X(fi >= 0, "Table::setValue", qPrintable(QStringLiteral("%1 has no field %2").arg(def_->name, field)));
    // AutoInc fields are filled by the database and cannot be set here.
    if (fi < 0 || def_->fields[size_t(fi)].type == FieldType::AutoInc)
        return false;
    QVariant c;
    // The value is converted and then put through fromSql, so buf_ holds the same types as a
    // loaded row; e.g. "42" set on an Integer field is stored as the int 42.
    if (!convert(def_->fields[size_t(fi)], v, &c))
        return false;
    buf_[fi] = fromSql(def_->fields[size_t(fi)], c);
    return true;
}

Status Table::checkFields() const
{
    // Applies the same checks as store's checkValue to the whole buffer, skipping AutoInc fields
    // because the database fills them.
    for (size_t i = 0; i < def_->fields.size(); ++i) {
        const FieldDef& f = def_->fields[i];
        const QVariant& v = buf_[int(i)];
        if (f.type == FieldType::AutoInc)
            continue;
        if (v.isNull() || (f.type == FieldType::String && v.toString().isEmpty())) {
            if (f.required)
                return Message::error(QStringLiteral("Field '%1' must have a value.").arg(f.name));
            continue;
        }
        if (f.type == FieldType::String && v.toString().size() > f.maxLen)
            return Message::error(
                QStringLiteral("Field '%1' can hold at most %2 characters.").arg(f.name).arg(f.maxLen));
        if (f.type == FieldType::Word && (v.toLongLong() < 0 || v.toLongLong() > 65535))
            return Message::error(QStringLiteral("Field '%1' must be between 0 and 65535.").arg(f.name));
    }
    return Status::success();
}

Status Table::insert()
{
    if (!active())
        return Message::error(QStringLiteral("Table %1 is not open.").arg(def_->name));
    // A pending edit is posted first; if that post fails, the insert is not started.
    if (state_ != TableState::Browse) {
        const Status st = post();
        if (!st)
            return st;
    }
    // Starts from a blank buffer with one null per field; pos_ is left where it was.
    buf_.clear();
    for (size_t i = 0; i < def_->fields.size(); ++i)
        buf_ << QVariant();
    editRow_ = kNoBookmark;
    state_ = TableState::Insert;
    return Status::success();
}

Status Table::edit()
{
    if (!active())
        return Message::error(QStringLiteral("Table %1 is not open.").arg(def_->name));
    // Calling edit() again while editing does nothing and keeps the values set so far.
    if (state_ == TableState::Edit || state_ == TableState::Insert)
        return Status::success();
    ensureFresh();
    if (pos_ < 0 || pos_ >= rows_.size())
        return Message::error(QStringLiteral("Cannot edit: table %1 has no current record.").arg(def_->name));
    bufferCurrent();
    // The record is read from the database again, so editing starts from its stored values. If it
    // has been deleted, the edit is refused.
    if (bufRow_ == kNoBookmark || !loadRow(rows_[pos_], &buf_))
        return Message::error(QStringLiteral("Cannot edit: the record of table %1 no longer exists.").arg(def_->name));
    if (beforeEdit)
        beforeEdit(*this);
    editRow_ = rows_[pos_];
    state_ = TableState::Edit;
    return Status::success();
}

Status Table::post()
{
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        return Message::error(QStringLiteral("Table %1 is not in edit or insert state.").arg(def_->name));
    // The transaction starts before beforePost, so writes made by the hooks are committed or
    // rolled back together with this record.
    Transaction tx(dm_);
    if (!tx.started())
        return Message::error(QStringLiteral("Database error: cannot start a transaction on table %1.").arg(def_->name));
    if (beforePost) {
        const Status st = beforePost(*this);
        if (!st)
            return st;
    }
    // Fields are checked after beforePost, so the hook may still fill required fields.
    if (const Status st = checkFields(); !st)
        return st;

    const bool inserting = state_ == TableState::Insert;
    QStringList cols, marks;
    QVariantList binds;
    // Every non-AutoInc field is written, on update as well, so an update stores the whole buffer.
    for (size_t i = 0; i < def_->fields.size(); ++i) {
        const FieldDef& f = def_->fields[i];
        if (f.type == FieldType::AutoInc)
            continue;
        cols << quoteIdent(f.name);
        marks << QStringLiteral("?");
        binds << buf_[int(i)];
    }
    QString sql;
    if (inserting) {
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(qualifiedName(), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(qualifiedName(), sets.join(QStringLiteral(", ")));
        binds << editRow_;
    }
    if (const Status st = dm_.exec(sql, binds); !st)
        return st;
    const Bookmark rid = inserting ? dm_.lastInsertRowId() : editRow_;
    dm_.touch(def_->id);

    // Browse state on the posted record, then the after-post rule.
    const TableState savedState = state_;
    // The edit state is saved so it can be restored. requery lands on the posted record if it is
    // listed, and otherwise on the old position.
    const QVariantList savedBuf = buf_;
    const Bookmark savedRow = editRow_;
    state_ = TableState::Browse;
    editRow_ = kNoBookmark;
    bufLoaded_ = false;
    requery(rid, pos_);
    auto restore = [&] {
        state_ = savedState;
        buf_ = savedBuf;
        editRow_ = savedRow;
    };
    if (afterPost) {
        // The rule sees the posted record even when it lies outside the range or filter.
        postedRow_ = rid;
        const Status st = afterPost(*this);
        // postedRow_ is cleared and the buffer dropped, so the next read shows the current record
        // rather than the posted one.
        postedRow_ = kNoBookmark;
        bufLoaded_ = false;
        if (!st) {
            // On failure the cursor returns to Edit or Insert with the values it had, so the
            // caller can correct them and post again.
            restore();
            return st;  // tx rolls back the write
        }
    }
    if (const Status st = tx.commit(); !st) {
        restore();
        return st;
    }
    return Status::success();
}

void Table::cancel()
{
    if (state_ != TableState::Edit && state_ != TableState::Insert)
        return;
    // Unposted values are dropped by marking the buffer unloaded; the next read loads the stored
    // record.
    state_ = TableState::Browse;
    editRow_ = kNoBookmark;
    bufLoaded_ = false;
}

Status Table::deleteRecord()
{
    if (!active())
        return Message::error(QStringLiteral("Table %1 is not open.").arg(def_->name));
    // In Insert nothing is stored yet, so deleting just discards the new record.
    if (state_ == TableState::Insert) {
        cancel();
        return Status::success();
    }
    cancel();
    ensureFresh();
    if (pos_ < 0 || pos_ >= rows_.size())
        return Message::error(QStringLiteral("Cannot delete: table %1 has no current record.").arg(def_->name));
    const Status st = dm_.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(qualifiedName()), {rows_[pos_]});
    if (!st)
        return st;
    dm_.touch(def_->id);
    // The fallback keeps the position, so the cursor moves to the record that followed. E.g.
    // deleting position 2 of 5 leaves it on the record that was at position 3 and is now at 2;
    // deleting the last record moves it to the new last one.
    requery(kNoBookmark, pos_);
    if (!rows_.isEmpty())
        bof_ = eof_ = false;
    return Status::success();
}

Bookmark Table::bookmark()
{
    if (state_ == TableState::Edit)
        return editRow_;
    if (state_ != TableState::Browse)
        return kNoBookmark;
    if (postedRow_ != kNoBookmark)
        return postedRow_;
    // A stale cursor returns the record it will land on without running the query.
    if (stale_)
        return staleKeep_;
    ensureFresh();
    return (pos_ >= 0 && pos_ < rows_.size()) ? rows_[pos_] : kNoBookmark;
}

bool Table::gotoBookmark(Bookmark b)
{
    if (!active() || b == kNoBookmark || !leaveEdit(*this))
        return false;
    ensureFresh();
    const int at = int(rows_.indexOf(b));
    // A bookmark not in rows_ gives false and leaves the cursor where it is; this covers records
    // outside the range or filter, and deleted ones.
    if (at < 0)
        return false;
    pos_ = at;
    bof_ = eof_ = false;
    bufLoaded_ = false;
    return true;
}

void Table::refresh()
{
    // A stale cursor requeries on its next access anyway. Otherwise the list is read again and the
    // current record is kept.
    if (!active() || stale_)
        return;
    requery((pos_ >= 0 && pos_ < rows_.size()) ? rows_[pos_] : kNoBookmark, pos_);
}

}  // namespace orv
