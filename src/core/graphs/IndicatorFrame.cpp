/*
 * Implements the shared indicator pieces: Master List queries that build the column choices, the
 * listed issues and the benchmark, the signed and capped percentage texts, a stable sort whose
 * ties fall back to the name, the exponents that annualize returns, and PriceReader. Each failed
 * read is passed to the data module's noteFailedRead. listIssues and benchmarkFromSelection turn a
 * failure into an error Message, while PriceReader keeps only its first failure in status_ and
 * reads it as no record. PriceReader prepares its five statements once in its constructor and
 * rebinds them on every call, so one reader serves every row of a report.
 */
#include "core/graphs/IndicatorFrame.h"

#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/store/Records.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orv::indicators {

using store::TableId;

// ---- Listing -----------------------------------------------------------------

QStringList columnChoices(ORVDataModule& dm)
{
    // "All Issues" is fixed as item 0, so the heading read n-th in rowid order becomes item n,
    // matching columnOfChoice's item - 1.
    QStringList items{QStringLiteral("All Issues")};
    Query q = dm.query(QStringLiteral("SELECT Heading FROM %1 ORDER BY rowid")
                           .arg(ORVDataModule::qualified(TableId::MasterListColHdrs)));
    while (q.next())
        items << q.text(0);
    // A failed read still returns the items gathered so far, at least "All Issues".
    if (q.failed())
        dm.noteFailedRead(q.error());
    return items;
}

Result<std::vector<ListedIssue>> listIssues(ORVDataModule& dm, int column)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    // A negative column drops the WHERE clause, and with it the only parameter, so the bind below
    // runs only when a column is chosen.
    const QString where = column >= 0 ? QStringLiteral(" WHERE ColNum = ?") : QString();
    Query q = dm.query(QStringLiteral("SELECT MLID, ShortName, Type, MovAveDaily1, MovAveWeekly1 FROM %1%2 ORDER BY ColNum, RowNum, rowid")
                           .arg(ORVDataModule::qualified(TableId::MasterList), where));
    if (column >= 0)
        q.bind(1, column);
    std::vector<ListedIssue> issues;
    while (q.next()) {
        ListedIssue i;
        // Linear entries stay listed by name but carry -1, the mark that the computing code skips.
        i.issueId = issueTypeOf(q.text(2)) == IssueType::Linear ? -1 : int(q.int64(0));
        i.name = q.text(1).left(16);
        i.movAveDaily1 = int(q.int64(3));
        i.movAveWeekly1 = int(q.int64(4));
        issues.push_back(std::move(i));
    }
    if (q.failed()) {
        dm.noteFailedRead(q.error());
        // When the data module already holds a storage fault, that fault's message is returned in
        // place of the query's own error.
        return dm.storageFault().ok() ? Message::error(q.error()) : dm.storageFault().message();
    }
    // An empty "All Issues" list is returned as an empty list; only a chosen column without
    // entries is refused.
    if (issues.empty() && column >= 0)
        return noEntriesInColumnMessage();
    return issues;
}

Message noEntriesInColumnMessage() { return Message::error(QStringLiteral("No entries in that Master List column")); }
Message noValidIssueMessage() { return Message::error(QStringLiteral("No valid issue selected!")); }

// ---- Benchmark -----------------------------------------------------------------

QString notChosenText() { return QStringLiteral("Not Chosen"); }
QString benchmarkRankText() { return QStringLiteral("Benchmark"); }

ListedIssue benchmarkIssue(ORVDataModule& dm, int benchmarkMLID)
{
    // This "Not Chosen" row with -1 is returned unchanged when no MLID is set or its entry is not
    // found.
    ListedIssue b{-1, notChosenText()};
    if (benchmarkMLID < 0)
        return b;
    const auto e = store::masterListEntry(dm, benchmarkMLID);
    if (!e)
        return b;
    b.name = e->ShortName.left(16);
    b.issueId = issueTypeOf(e->Type) == IssueType::Linear ? -1 : e->MLID;
    b.movAveDaily1 = e->MovAveDaily1;
    b.movAveWeekly1 = e->MovAveWeekly1;
    return b;
}

Result<int> benchmarkFromEntry(ORVDataModule& dm, std::optional<int> mlID)
{
    // A missing or negative id gets the same refusal as a linear entry.
    if (!mlID || *mlID < 0)
        return noValidIssueMessage();
    const auto e = store::masterListEntry(dm, *mlID);
    if (!e || issueTypeOf(e->Type) == IssueType::Linear)
        return noValidIssueMessage();
    return e->MLID;
}

Result<int> benchmarkFromSelection(ORVDataModule& dm)
{
    // The first marked entry in the Master List's index order.
    Query q = dm.query(QStringLiteral("SELECT MLID FROM %1 WHERE Selected ORDER BY ColNum, RowNum, rowid LIMIT 1")
                           .arg(ORVDataModule::qualified(TableId::MasterList)));
    std::optional<int> id;
    // With no marked entry, id stays empty and benchmarkFromEntry refuses it with
    // noValidIssueMessage.
    if (q.next())
        id = int(q.int64(0));
    if (q.failed()) {
        dm.noteFailedRead(q.error());
        return Message::error(q.error());
    }
    return benchmarkFromEntry(dm, id);
}

// ---- Values --------------------------------------------------------------------

QString signText(double v)
{
    // For example 0.04 and -0.04 both read "=  ", while 0.05 reads "+  ".
    if (std::abs(v) < kEvenBand)
        return QStringLiteral("=  ");
    return v > 0 ? QStringLiteral("+  ") : QStringLiteral("-  ");
}

double capPercent(double v) { return std::clamp(v, -kPercentCap, kPercentCap); }

QString signedPercent(double v)
{
    // Only the magnitude is formatted, since the sign comes from signText; -150 gives "-  "
    // followed by 99.9 in the percent format.
    return signText(v) + fmtNumber(std::min(std::abs(v), kPercentCap), QStringLiteral("###0.0%"));
}

QString signedPercentOf(double v, int length)
{
    return signedPercent(v) + QStringLiteral(" (") + QString::number(length) + QLatin1Char(')');
}

// ---- Order ---------------------------------------------------------------------

SortKey textKey(const QString& name) { return SortKey{true, name, 0}; }
SortKey numberKey(double value) { return SortKey{false, {}, value}; }

namespace {
int compareNames(const QString& a, const QString& b)
{
    // Case-insensitive first, so "abc" and "ABC" sort together; only names that differ in case
    // alone fall back to the case-sensitive order.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}
}  // namespace

std::vector<int> sortedOrder(int count, const std::function<SortKey(int)>& key,
                             const std::function<QString(int)>& name, bool ascending)
{
    // Keys and names are built once per row, so each callback runs count times rather than once
    // per comparison.
    std::vector<SortKey> keys;
    std::vector<QString> names;
    keys.reserve(size_t(count));
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        keys.push_back(key(i));
        names.push_back(name(i));
    }
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so rows equal in both key and name keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const SortKey& ka = keys[size_t(a)];
        const SortKey& kb = keys[size_t(b)];
        int c = 0;
        // The key kind is taken from ka alone, so every key given to one call has to be of the
        // same kind.
        if (ka.text)
            c = compareNames(ka.name, kb.name);
        else if (ka.value != kb.value)
            c = ka.value < kb.value ? -1 : 1;
        // Only the key comparison follows the direction. For example, two rows both valued 5 and
        // named "b" and "A" come out "A", "b" whether the sort ascends or descends.
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return compareNames(names[size_t(a)], names[size_t(b)]) < 0;
    });
    return order;
}

// ---- Returns -------------------------------------------------------------------

double powerReturn(double r, float exponent)
{
    // For example r = 10 and exponent 0.5 give exp(ln 1.1 x 0.5) - 1 = 0.0488, so 4.88%.
    return (std::exp(std::log(1 + r / 100) * double(exponent)) - 1) * 100;
}

std::optional<float> annualExponent(Day left, Day right, bool toAnnual)
{
    // Two lines on the same day (or crossed) have no period to scale by.
    if (right <= left)
        return std::nullopt;
    const double days = double(right - left);
    return toAnnual ? float(365.0 / days) : float(days / 365.0);
}

// ---- Status texts --------------------------------------------------------------

QString sortedText(const QString& heading) { return QStringLiteral("Sorted: ") + heading; }
QString statisticsText(bool daily)
{
    return daily ? QStringLiteral("Daily Statistics") : QStringLiteral("Weekly Statistics");
}
QString averageCaption(const QString& choice) { return choice + QStringLiteral(" Average"); }
QString intervalText(Day left, Day right, const QString& dateFormat)
{
    return fmtDatePattern(left, dateFormat) + QStringLiteral("  to  ") + fmtDatePattern(right, dateFormat);
}
QString returnModeText(bool annualized)
{
    return annualized ? QStringLiteral("Annualized") : QStringLiteral("Total Return");
}

// ---- Price records -------------------------------------------------------------

namespace {
QString pricesSql(const char* tail)
{
    // The tail follows the MLID condition, so each statement's first parameter is the MLID and any
    // further parameters come after it.
    return QStringLiteral("SELECT Date, AdjPrice FROM %1 WHERE MLID = ? %2")
        .arg(ORVDataModule::qualified(TableId::Prices), QLatin1String(tail));
}
}  // namespace

PriceReader::PriceReader(ORVDataModule& dm)
    : dm_(dm),
      on_(dm.query(pricesSql("AND Date = ? ORDER BY MLID, Date, rowid LIMIT 1"))),
      last_(dm.query(pricesSql("ORDER BY MLID DESC, Date DESC, rowid DESC LIMIT 1"))),
      first_(dm.query(pricesSql("ORDER BY MLID, Date, rowid LIMIT 1"))),
      before_(dm.query(pricesSql("AND Date < ? ORDER BY MLID DESC, Date DESC, rowid DESC LIMIT ?"))),
      between_(dm.query(pricesSql("AND Date >= ? AND Date <= ? ORDER BY MLID, Date, rowid")))
{
}

void PriceReader::noteFailure(Query& q)
{
    if (!q.failed())
        return;
    dm_.noteFailedRead(q.error());
    // Only the first failure is kept in status_; later ones still reach the data module but leave
    // status_ as it is.
    if (status_.ok())
        status_ = dm_.storageFault().ok() ? Status(Message::error(q.error())) : dm_.storageFault();
}

std::optional<PricePoint> PriceReader::one(Query& q)
{
    std::optional<PricePoint> p;
    if (q.next())
        p = PricePoint{Day(std::lround(q.real(0))), q.real(1)};
    noteFailure(q);
    return p;
}

std::optional<PricePoint> PriceReader::on(int mlID, Day day)
{
    // A negative MLID, the mark of a linear or unset entry, returns nothing without querying.
    if (mlID < 0)
        return std::nullopt;
    // reset comes first so that the prepared statement can run again with the new values.
    on_.reset().bind(1, mlID).bind(2, double(day));
    return one(on_);
}

std::optional<PricePoint> PriceReader::last(int mlID)
{
    if (mlID < 0)
        return std::nullopt;
    last_.reset().bind(1, mlID);
    return one(last_);
}

std::optional<PricePoint> PriceReader::first(int mlID)
{
    if (mlID < 0)
        return std::nullopt;
    first_.reset().bind(1, mlID);
    return one(first_);
}

std::vector<PricePoint> PriceReader::before(int mlID, Day day, int count)
{
    std::vector<PricePoint> out;
    if (mlID < 0 || count <= 0)
        return out;
    before_.reset().bind(1, mlID).bind(2, double(day)).bind(3, count);
    while (before_.next())
        out.push_back(PricePoint{Day(std::lround(before_.real(0))), before_.real(1)});
    noteFailure(before_);
    // A failure partway through discards the rows already read, so a caller gets either the whole
    // set or none.
    if (before_.failed())
        out.clear();
    return out;
}

std::vector<PricePoint> PriceReader::between(int mlID, Day from, Day to)
{
    std::vector<PricePoint> out;
    // A reversed range returns empty without a query.
    if (mlID < 0 || to < from)
        return out;
    between_.reset().bind(1, mlID).bind(2, double(from)).bind(3, double(to));
    while (between_.next())
        out.push_back(PricePoint{Day(std::lround(between_.real(0))), between_.real(1)});
    noteFailure(between_);
    if (between_.failed())
        out.clear();
    return out;
}

}  // namespace orv::indicators
