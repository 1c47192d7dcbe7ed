/*
 * Reads and writes the price and distribution exchange files. On import, the lines of a file or a
 * list pass through walkLines, which counts progress and records each skipped line with its
 * reason. Each line is parsed by the layout's field positions and the date format, matched to a
 * Master List entry through SecurityMatcher, and collected per security in PerSecurity. The
 * results are then handed to the price history storage functions. On export, each entry's prices
 * or distributions are written with the same layout table and date patterns, so an exported file
 * can be imported again.
 */
#include "core/exchange/PriceFiles.h"

#include "core/base/DbMessages.h"
#include "core/base/Format.h"
#include "core/base/IssueType.h"
#include "core/prices/AdjPrices.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace orv::exchange {

namespace {

// Progress steps are reported in blocks so that a window processing events on
// every step does not dominate a run over a million lines.
constexpr int kStepBlock = 256;

// A price must be above this value unless the issue is of linear type. A split factor below
// kMinSplit counts as no split. An income below kIncomeFloor marks a line whose income field may
// carry a split.
constexpr double kMinPrice = 0.0009;
constexpr double kMinSplit = 0.0009;
constexpr double kIncomeFloor = 0.01;

// Which of the three fields holds the identifier, the date and the price.
struct LayoutRow {
    const char* caption;
    int id, date, price;
    bool adjusted;
};
// id, date and price are field positions 0 to 2 within the line. For example, "Date, Price, ID"
// reads the date from field 0, the price from field 1 and the identifier from field 2. An adjusted
// row exports AdjPrice instead of Price.
constexpr std::array<LayoutRow, kPriceLayoutCount> kLayouts{{
    {"ID, Date, Price", 0, 1, 2, false},
    {"ID, Price, Date", 0, 2, 1, false},
    {"Date, ID, Price", 1, 0, 2, false},
    {"Date, Price, ID", 2, 0, 1, false},
    {"ID, Date, Adjusted Price", 0, 1, 2, true},
    {"ID, Adjusted Price, Date", 0, 2, 1, true},
    {"Date, ID, Adjusted Price", 1, 0, 2, true},
    {"Date, Adjusted Price, ID", 2, 0, 1, true},
}};

// An out-of-range layout is clamped to the first or the last row instead of being refused.
const LayoutRow& layoutRow(int layout) { return kLayouts[size_t(std::clamp(layout, 0, kPriceLayoutCount - 1))]; }

// Quotes are replaced by blanks rather than removed, so the line keeps its length. The trimming of
// each field then drops them: "\"ABC\"" becomes " ABC " and then "ABC".
QString unquoted(QStringView line)
{
    QString s = line.toString();
    s.replace(QLatin1Char('"'), QLatin1Char(' '));
    return s;
}

// Returns an empty text when the date is good, setting *day, and otherwise the skip reason without
// touching *day. The ten import patterns are built once, so that no pattern string is created for
// each line.
QString dateReason(QStringView text, FileDateFormat f, const MonthNames& months, Day* day)
{
    static const std::array<QString, kFileDateFormatCount> patterns = [] {
        std::array<QString, kFileDateFormatCount> p;
        for (int i = 0; i < kFileDateFormatCount; ++i)
            p[size_t(i)] = importDatePattern(FileDateFormat(i));
        return p;
    }();
    const auto d = readDateByPositions(text, QStringView(patterns[size_t(f)]), months);
    if (!d)
        return QStringLiteral("the date \"%1\" is not a valid %2 date").arg(text, dateFormatCaption(f));
    if (isWeekend(*d))
        return QStringLiteral("the date falls on a Saturday or Sunday");
    *day = *d;
    return {};
}

}  // namespace

// ---- Identifiers ----------------------------------------------------------------

QString idFieldCaption(IdField f)
{
    switch (f) {
    case IdField::Ticker: return QStringLiteral("Ticker Symbol");
    case IdField::ICDI: return QStringLiteral("ICDI #");
    case IdField::CUSIP: return QStringLiteral("CUSIP");
    }
    return {};
}

// Case-insensitive: "Ticker", "TICKER" and "ticker" all give IdField::Ticker.
std::optional<IdField> idFieldByName(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("ticker"))
        return IdField::Ticker;
    if (n == QLatin1String("icdi"))
        return IdField::ICDI;
    if (n == QLatin1String("cusip"))
        return IdField::CUSIP;
    return std::nullopt;
}

// Any field other than Ticker and ICDI selects CUSIP.
static const QString& fieldOf(const MasterListRec& r, IdField f)
{
    return f == IdField::Ticker ? r.Ticker : f == IdField::ICDI ? r.ICDINumber : r.CUSIP;
}

// A blank identifier is exported as "-----", so the line keeps its three fields.
QString exportIdentifier(const MasterListRec& r, IdField f)
{
    const QString id = fieldOf(r, f).trimmed();
    return id.isEmpty() ? QStringLiteral("-----") : id;
}

// Short ICDI numbers are zero-padded on the left and long ones keep their last five characters:
// "42" becomes "00042" and "1234567" becomes "34567".
QString paddedIcdi(QStringView id)
{
    QString s = id.toString();
    if (s.size() < 5)
        s = QString(5 - s.size(), QLatin1Char('0')) + s;
    return s.right(5);
}

// Keys are the ICDI values as stored, or the other identifiers trimmed and upper-cased. Blank
// values are not indexed, and when two entries share a key the first one in the list keeps it. The
// index holds positions in entries_, which find turns back into entries.
SecurityMatcher::SecurityMatcher(const std::vector<MasterListRec>& entries, IdField f) : field_(f), entries_(entries)
{
    for (int i = 0; i < int(entries_.size()); ++i) {
        const QString& v = fieldOf(entries_[size_t(i)], f);
        const QString k = f == IdField::ICDI ? v : v.trimmed().toUpper();
        if (!k.isEmpty() && !index_.contains(k))
            index_.insert(k, i);
    }
}

// A looked-up identifier is zero-padded for ICDI and upper-cased otherwise, but it is not trimmed
// here: the line readers pass fields that are already trimmed.
QString SecurityMatcher::key(QStringView id) const
{
    return field_ == IdField::ICDI ? paddedIcdi(id) : id.toString().toUpper();
}

// An empty identifier finds nothing, even though blank entries were never indexed anyway.
const MasterListRec* SecurityMatcher::find(QStringView id) const
{
    if (id.isEmpty())
        return nullptr;
    const auto it = index_.constFind(key(id));
    return it == index_.cend() ? nullptr : &entries_[size_t(*it)];
}

// ---- Layouts ---------------------------------------------------------------------

QString priceLayoutCaption(int layout) { return QLatin1String(layoutRow(layout).caption); }
QString distributionExportCaption() { return QStringLiteral("ID,Date,Total,Income,CapGn,ExPri,SplitFactor"); }
QString distributionImportCaption() { return QStringLiteral("ID,ExDate,Total,Income,CapGn,ExPrice"); }

// The C locale makes the decimal point '.', which is the only separator readFileNumber accepts.
QString writeFileNumber(double v) { return formatNumber(v, QStringLiteral("######0.##0"), QLocale::c()); }

// Accepts an optional sign, digits and at most one '.', with blanks only at the ends. At least one
// digit is needed, so "+", "." and "1e5" are refused. For example, "+12.50" is handed to
// std::from_chars as "12.50" and gives 12.5. Infinite or NaN results are refused on both paths.
std::optional<double> readFileNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    // The characters as ASCII for the conversion (a '+' sign left out, which
    // std::from_chars does not take); a longer field goes through QString.
    std::array<char, 64> ascii;
    qsizetype len = 0;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        if (t[i] == QLatin1Char('-'))
            ascii[size_t(len++)] = '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
        if (len < qsizetype(ascii.size()))
            ascii[size_t(len)] = char(c.unicode());
        ++len;
    }
    if (digits == 0)
        return std::nullopt;
    // When std::from_chars does not accept the whole text, the QString conversion below makes the
    // final decision.
    if (len <= qsizetype(ascii.size())) {
        double v = 0;
        const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + len, v);
        if (ec == std::errc() && end == ascii.data() + len)
            return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

// The three fields of a price line as views into it, by the layout.
struct PriceFieldViews {
    QStringView id, date, price;
};

// Only the first two commas split the line, so the third field keeps any further commas, and
// reading that field as a price then refuses the line. Example: "ABC, 05/03/24 ,12.5" with layout
// 0 gives "ABC", "05/03/24" and "12.5".
std::optional<PriceFieldViews> splitPriceViews(QStringView s, int layout)
{
    const qsizetype c1 = s.indexOf(QLatin1Char(','));
    const qsizetype c2 = c1 < 0 ? -1 : s.indexOf(QLatin1Char(','), c1 + 1);
    if (c2 < 0)
        return std::nullopt;
    const std::array<QStringView, 3> f{s.left(c1).trimmed(), s.mid(c1 + 1, c2 - c1 - 1).trimmed(),
                                       s.mid(c2 + 1).trimmed()};
    const LayoutRow& r = layoutRow(layout);
    return PriceFieldViews{f[size_t(r.id)], f[size_t(r.date)], f[size_t(r.price)]};
}

// A price line read without copying it: the identifier is a view into the line,
// or into `unquotedCopy` when the line holds double quotes (they read as blanks,
// so such a line is copied once). The reason is only built for a refused line.
struct PriceLineRef {
    QStringView id;
    Day day = kNoDay;
    double price = 0;
    QString reason;  // empty when valid so far
};

// Checks run in this order: the fields, the price, the date. The identifier is set as soon as the
// line splits, so a line refused for its price or date still reports it. The views point into line
// or unquotedCopy, so they become invalid once the next line overwrites unquotedCopy.
PriceLineRef readPriceRef(QStringView line, QString& unquotedCopy, int layout, FileDateFormat f,
                          const MonthNames& months)
{
    PriceLineRef out;
    QStringView s = line;
    if (line.contains(QLatin1Char('"'))) {
        unquotedCopy = unquoted(line);
        s = unquotedCopy;
    }
    const auto fields = splitPriceViews(s, layout);
    if (!fields) {
        out.reason = QStringLiteral("fewer than three fields (two commas needed)");
        return out;
    }
    out.id = fields->id;
    const auto price = readFileNumber(fields->price);
    if (!price) {
        out.reason = QStringLiteral("the price \"%1\" is not a number").arg(fields->price);
        return out;
    }
    out.price = *price;
    out.reason = dateReason(fields->date, f, months, &out.day);
    return out;
}

}  // namespace

// Always works on an unquoted copy and returns copies of the three fields.
std::optional<PriceLineFields> splitPriceLine(const QString& line, int layout)
{
    const QString s = unquoted(line);
    const auto f = splitPriceViews(s, layout);
    if (!f)
        return std::nullopt;
    return PriceLineFields{f->id.toString(), f->date.toString(), f->price.toString()};
}

// Builds the month names again on every call, which suits single lines. The import instead builds
// them once and calls readPriceRef.
PriceLine readPriceLine(const QString& line, int layout, FileDateFormat f, const QLocale& locale)
{
    QString copy;
    PriceLineRef r = readPriceRef(line, copy, layout, f, importMonthNames(locale));
    PriceLine out;
    out.id = r.id.toString();
    out.day = r.day;
    out.price = r.price;
    out.reason = std::move(r.reason);
    return out;
}

namespace {

// Fields are ID, ExDate, Total, Income, CapGn, ExPrice and an optional split factor. At most six
// commas are searched for, so with a seventh field anything after the sixth comma belongs to it.
DsbLine readDsbRef(QStringView line, FileDateFormat f, const MonthNames& months)
{
    DsbLine out;
    const QString s = unquoted(line);
    std::array<qsizetype, 6> comma{};
    qsizetype from = 0;
    int found = 0;
    for (; found < 6; ++found) {
        const qsizetype c = s.indexOf(QLatin1Char(','), from);
        if (c < 0)
            break;
        comma[size_t(found)] = c;
        from = c + 1;
    }
    if (found < 5) {
        out.reason = QStringLiteral("fewer than six fields (five commas needed)");
        return out;
    }
    // When fewer than six commas were found, the last field found runs to the end of the line.
    auto field = [&](int n) {  // n-th field (0-based) between commas, n < found
        const qsizetype start = n == 0 ? 0 : comma[size_t(n - 1)] + 1;
        const qsizetype end = n < found ? comma[size_t(n)] : s.size();
        return QStringView(s).mid(start, end - start).trimmed();
    };
    out.id = field(0).toString();
    // A seventh field that is present but blank counts as absent.
    const bool hasSeventh = found == 6 && !QStringView(s).mid(comma[5] + 1).trimmed().isEmpty();
    const QStringView splitText = found == 6 ? QStringView(s).mid(comma[5] + 1).trimmed() : QStringView();

    Day day = kNoDay;
    if (QString r = dateReason(field(1), f, months, &day); !r.isEmpty()) {
        out.reason = r;
        return out;
    }
    DistributionRec& rec = out.rec;
    rec.ExDate = rec.RecDate = rec.PayDate = day;
    // Fields 2 to 5 are read in this order, and the first one that is not a number refuses the
    // line and names the failing field.
    const std::array<std::pair<const char*, double*>, 4> numbers{{{"total", &rec.Total},
                                                                  {"income", &rec.Income},
                                                                  {"capital gain", &rec.CapGain},
                                                                  {"reinvest price", &rec.ReinvestPri}}};
    for (int i = 0; i < 4; ++i) {
        const QStringView text = field(2 + i);
        const auto v = readFileNumber(text);
        if (!v) {
            out.reason = QStringLiteral("the %1 \"%2\" is not a number").arg(QLatin1String(numbers[size_t(i)].first),
                                                                              text);
            return out;
        }
        *numbers[size_t(i)].second = *v;
    }
    double split = 0;
    if (hasSeventh) {
        const auto v = readFileNumber(splitText);
        if (!v) {
            out.reason = QStringLiteral("the split factor \"%1\" is not a number").arg(splitText);
            return out;
        }
        split = *v;
    }
    // A negative (or nil) income in a line without a split factor gives the split
    // as its magnitude. A split factor written in the line is kept, so that a
    // split exported by this program reads back as the split it was.
    if (rec.Income < kIncomeFloor) {
        // Without a seventh field, an income of -2 gives split 2 and income 0. The same happens
        // with a seventh field below 0.0009. An income of 0.005 gives split -0.005, which counts
        // as no split below.
        if (!(hasSeventh && split >= kMinSplit))
            split = -rec.Income;
        rec.Income = 0;
    }
    // The capital gain is dropped only when the split came from the income field.
    if (!hasSeventh && split > kIncomeFloor)
        rec.CapGain = 0;
    // No split: a negative factor is stored as 0, and the line must carry a real distribution.
    if (split < kMinSplit) {
        split = std::max(split, 0.0);
        if (!(rec.Total > 0 && rec.ReinvestPri > 0)) {
            out.reason = QStringLiteral("the total and the reinvest price must be above 0");
            return out;
        }
    } else {
        if (!(rec.ReinvestPri > 0)) {
            out.reason = QStringLiteral("the reinvest price must be above 0");
            return out;
        }
        // For a split, the stored total is (split - 1) × the reinvestment price. Split 2 at price
        // 10 gives 10, and split 0.5 gives -5, so the file's Total is ignored.
        rec.Total = split * rec.ReinvestPri - rec.ReinvestPri;
        if (!std::isfinite(rec.Total)) {
            out.reason = QStringLiteral("the split factor and the reinvest price are out of range");
            return out;
        }
    }
    rec.SplitFactor = split;
    return out;
}

}  // namespace

DsbLine readDsbLine(const QString& line, FileDateFormat f, const QLocale& locale)
{
    return readDsbRef(line, f, importMonthNames(locale));
}

// ---- Import ----------------------------------------------------------------------

QString importCountsText(const ImportSummary& s)
{
    // Counts only: for example "120 lines imported, 3 lines skipped".
    return QStringLiteral("%1 lines imported, %2 lines skipped").arg(s.imported).arg(s.skipped.size());
}

namespace {

// The lines of a file's bytes (line ends CR LF, LF or CR), each handed to f as
// a view of one reused buffer until f returns false. A line end byte never
// occurs inside a UTF-8 sequence, so each line decodes on its own; a line of
// plain ASCII is widened in place without a new string.
template <typename F>
void forEachByteLine(const QByteArray& bytes, F f)
{
    // buf is reused, so the view handed to f is valid only during that call. A line of ASCII bytes
    // is widened in place; on the first byte of 0x80 or above, the whole line is decoded again
    // from UTF-8.
    const char* const text = bytes.constData();
    const qsizetype n = bytes.size();
    QString buf;
    const auto give = [&](qsizetype start, qsizetype end) {
        const char* const p = text + start;
        const qsizetype len = end - start;
        buf.resize(len);
        QChar* out = buf.data();
        qsizetype i = 0;
        for (; i < len && uchar(p[i]) < 0x80; ++i)
            out[i] = QLatin1Char(p[i]);
        if (i < len)
            buf = QString::fromUtf8(p, len);
        return f(QStringView(buf));
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        // CR LF ends one line, and a lone CR or LF ends one line each, so "a\n\nb" gives "a", ""
        // and "b". The callback's answer for the last line, the one without a line end, is not
        // checked.
        if (c == '\n' || c == '\r') {
            if (!give(start, i))
                return;
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        give(start, n);
}

// The lines of a file's bytes for an import.
struct FileLines {
    const QByteArray& bytes;
    qsizetype count() const { return TextFile{bytes}.lineCount(); }
    template <typename F>
    void forEach(F f) const
    {
        forEachByteLine(bytes, f);
    }
};

// The lines of a list for an import.
struct ListLines {
    const QStringList& list;
    qsizetype count() const { return list.size(); }
    template <typename F>
    void forEach(F f) const
    {
        for (const QString& line : list)
            if (!f(QStringView(line)))
                return;
    }
};

}  // namespace

// Counts lines the same way forEachByteLine hands them out: "a\r\nb\rc" counts 3 (the LF of CR LF,
// the lone CR, the unterminated "c"). An empty file counts 0.
qsizetype TextFile::lineCount() const
{
    const char* const text = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype count = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == n || text[i + 1] != '\n')))
            ++count;
    if (n > 0 && text[n - 1] != '\n' && text[n - 1] != '\r')
        ++count;  // the last line has no line end
    return count;
}

// Fails when the file cannot be opened or when reading it reports an error. An empty file gives an
// empty TextFile.
std::optional<TextFile> readTextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    TextFile file{f.readAll()};
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return file;
}

std::optional<QStringList> readTextLines(const QString& path)
{
    const auto file = readTextFile(path);
    if (!file)
        return std::nullopt;
    QStringList lines;
    lines.reserve(file->lineCount());
    forEachByteLine(file->bytes, [&](QStringView line) {
        lines << line.toString();
        return true;
    });
    return lines;
}

namespace {

// Steps a progress in blocks over the lines of a run.
struct LineSteps {
    // Steps are reported to the bar only in blocks of kStepBlock, so flush() must run after the
    // last line or up to 255 steps would never be reported.
    Progress& bar;
    int pending = 0;
    void step()
    {
        if (++pending == kStepBlock) {
            bar.step(pending);
            pending = 0;
        }
    }
    void flush()
    {
        if (pending)
            bar.step(pending);
        pending = 0;
    }
};

// An empty line or a line of whitespace only is blank.
bool blank(QStringView line)
{
    for (QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

QString noMatchReason(const ImportOptions& o, const QString& id)
{
    return QStringLiteral("no Master List entry has the %1 \"%2\"").arg(idFieldCaption(o.id), id);
}

// Reads the lines until the end or a cancel: blank lines pass unnoticed, `take`
// reads each other line and returns why it is skipped (empty: it was taken).
template <typename Lines, typename F>
void walkLines(const Lines& lines, Progress& bar, const QString& status, ImportSummary& sum, F take)
{
    bar.setStatus(status);
    // The bar's range is an int, so a count above INT_MAX is clamped.
    bar.setRange(int(std::min<qsizetype>(lines.count(), INT_MAX)));
    LineSteps steps{bar};
    int lineNo = 0;
    lines.forEach([&](QStringView line) {
        // The cancel is checked before each line is counted, so the line where it is seen is
        // neither stepped nor numbered.
        if (bar.cancelled()) {
            sum.stopped = true;
            return false;
        }
        // The bar steps and lineNo counts before the blank check, so blank lines advance both, and
        // the skipped-line numbers stay the 1-based line numbers of the file.
        steps.step();
        ++lineNo;
        if (blank(line))
            return true;
        const QString reason = take(line);
        if (reason.isEmpty())
            ++sum.imported;
        else
            sum.skipped.push_back({lineNo, line.toString(), reason});
        return true;
    });
    steps.flush();
}

// The values read for each security, securities in the order of their first line.
template <typename T>
struct PerSecurity {
    // Securities keep the order of their first line. A security that comes back after others is
    // added to its earlier slot: lines A, A, B, A give [A with three values, B with one].
    std::vector<std::pair<int, std::vector<T>>> issues;
    std::map<int, size_t> slot;
    size_t last = 0;  // the slot of the previous value: lines come grouped by security
    void add(int mlID, const T& v)
    {
        if (issues.empty() || issues[last].first != mlID) {
            auto [it, added] = slot.try_emplace(mlID, issues.size());
            if (added)
                issues.push_back({mlID, {}});
            last = it->second;
        }
        issues[last].second.push_back(v);
    }
};

}  // namespace

namespace {

template <typename Lines>
Result<ImportSummary> importPricesFrom(ORVDataModule& dm, const Lines& lines, const ImportOptions& o, Progress& bar)
{
    // Stopping ends the reading, but the lines read before the stop are still stored below. Linear
    // issues take any price, including 0 or a negative one. Dates after today are refused for
    // every issue.
    const SecurityMatcher matcher(store::masterList(dm), o.id);
    const int layout = std::clamp(o.layout, 0, kImportPriceLayoutCount - 1);
    const Day latest = today();
    ImportSummary sum;
    PerSecurity<std::pair<Day, double>> read;
    // The lines of a file come grouped by security: while the identifier repeats
    // exactly, the entry found for it is taken again without a lookup.
    QString lastId;
    const MasterListRec* entry = nullptr;
    bool linear = false;
    QString unquotedCopy;
    const MonthNames months = importMonthNames(o.locale);
    walkLines(lines, bar, QStringLiteral("Entering prices..."), sum, [&](QStringView line) {
        const PriceLineRef pl = readPriceRef(line, unquotedCopy, layout, o.date, months);
        if (!pl.reason.isEmpty())
            return pl.reason;
        // The view is compared with lastId, a copy: pl.id points into a buffer that the next line
        // overwrites, so it cannot be kept.
        if (!entry || pl.id != lastId) {
            entry = matcher.find(pl.id);
            if (!entry)
                return noMatchReason(o, pl.id.toString());
            lastId = pl.id.toString();
            linear = issueTypeOf(entry->Type) == IssueType::Linear;
        }
        if (!linear && !(pl.price > kMinPrice))
            return QStringLiteral("the price is not above 0.0009");
        if (pl.day > latest)
            return QStringLiteral("the date is after today");
        read.add(entry->MLID, {pl.day, pl.price});
        return QString();
    });
    // Values are moved out of read, which is not used after this point.
    std::vector<prices::IssuePrices> issues;
    for (auto& [mlID, values] : read.issues)
        issues.push_back({mlID, std::move(values)});
    if (const Status st = prices::StoreImportedPrices(dm, issues, bar); !st)
        return st.message();
    return sum;
}

template <typename Lines>
Result<ImportSummary> importDistributionsFrom(ORVDataModule& dm, const Lines& lines, const ImportOptions& o,
                                              Progress& bar)
{
    // Each distribution needs a matched entry of a type other than linear, with prices, and an
    // ex-date no later than its last price. The price range of each security is looked up once and
    // kept in ranges.
    const SecurityMatcher matcher(store::masterList(dm), o.id);
    ImportSummary sum;
    PerSecurity<DistributionRec> read;
    std::map<int, PriceDateRange> ranges;
    const MonthNames months = importMonthNames(o.locale);
    walkLines(lines, bar, QStringLiteral("Entering distribution..."), sum, [&](QStringView line) {
        DsbLine dl = readDsbRef(line, o.date, months);
        if (!dl.reason.isEmpty())
            return dl.reason;
        const MasterListRec* e = matcher.find(dl.id);
        if (!e)
            return noMatchReason(o, dl.id);
        if (issueTypeOf(e->Type) == IssueType::Linear)
            return QStringLiteral("a security of linear type takes no distributions");
        auto r = ranges.find(e->MLID);
        if (r == ranges.end())
            r = ranges.emplace(e->MLID, GetPriceDateRange(dm, e->MLID)).first;
        if (!r->second.hasPrices)
            return QStringLiteral("the security has no prices");
        if (dl.rec.ExDate > r->second.last)
            return QStringLiteral("the ex-date is after the security's last price");
        dl.rec.MLID = e->MLID;
        read.add(e->MLID, dl.rec);
        sum.distributions.push_back(dl.rec);
        return QString();
    });
    // A later line of the same security and ex-date replaced the earlier one.
    std::set<std::pair<int, Day>> seen;
    std::vector<DistributionRec> kept;
    // Walking backwards keeps the last line for each security and ex-date, and the reversed assign
    // restores file order. For A@d1 (x), B@d2, A@d1 (y), the result is B@d2, A@d1 (y).
    for (auto it = sum.distributions.rbegin(); it != sum.distributions.rend(); ++it)
        if (seen.insert({it->MLID, it->ExDate}).second)
            kept.push_back(*it);
    sum.distributions.assign(kept.rbegin(), kept.rend());

    // All securities are stored in one transaction. The first storing failure returns its message
    // before commit is called.
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    for (const auto& [mlID, rows] : read.issues)
        if (const Status st = prices::StoreImportedDistributions(dm, mlID, rows, bar); !st)
            return st.message();
    if (const Status st = tx.commit(); !st)
        return st.message();
    return sum;
}

}  // namespace

Result<ImportSummary> importPrices(ORVDataModule& dm, const QStringList& lines, const ImportOptions& o,
                                   Progress& bar)
{
    return importPricesFrom(dm, ListLines{lines}, o, bar);
}

Result<ImportSummary> importPrices(ORVDataModule& dm, const TextFile& file, const ImportOptions& o, Progress& bar)
{
    return importPricesFrom(dm, FileLines{file.bytes}, o, bar);
}

Result<ImportSummary> importDistributions(ORVDataModule& dm, const QStringList& lines, const ImportOptions& o,
                                          Progress& bar)
{
    return importDistributionsFrom(dm, ListLines{lines}, o, bar);
}

Result<ImportSummary> importDistributions(ORVDataModule& dm, const TextFile& file, const ImportOptions& o,
                                          Progress& bar)
{
    return importDistributionsFrom(dm, FileLines{file.bytes}, o, bar);
}

// The import shows a warning and the export a custom message, with the same text.
Message noFileNameMessage(bool import)
{
    const QString t = QStringLiteral("No filename given.");
    return import ? Message{MsgType::Warning, t, Btn::OK, true, 0} : Message{MsgType::Custom, t, Btn::OK, true, 0};
}

Message invalidFileNameMessage(const QString& name, bool import)
{
    const QString t = QStringLiteral("Invalid Filename:  '") + name + QLatin1Char('\'');
    return import ? Message{MsgType::Warning, t, Btn::OK, true, 0} : Message{MsgType::Custom, t, Btn::OK, true, 0};
}

Message noSecuritiesMessage() { return Message::error(QStringLiteral("No securities selected!")); }

Message overwriteQuestion()
{
    return {MsgType::Warning, QStringLiteral("File aready exists.  Overwrite?"), Btn::YesNo, false, Btn::No};
}

Message writeFailedMessage(const QString& drive)
{
    return {MsgType::Warning, QStringLiteral("Can't write any more data - check space on drive: ") + drive, Btn::OK,
            true, 0};
}

// "prices." becomes "prices.PRN" (or "prices.TXT"), and "prices" gets a dot and the extension. A
// name that already has a suffix is kept as typed, and a blank name stays empty.
QString completeExportName(const QString& typed, bool prn)
{
    QString name = typed.trimmed();
    if (name.isEmpty())
        return name;
    const QString ext = prn ? QStringLiteral("PRN") : QStringLiteral("TXT");
    if (name.endsWith(QLatin1Char('.')))
        return name + ext;
    if (QFileInfo(name).suffix().isEmpty())
        return name + QLatin1Char('.') + ext;
    return name;
}

// ---- Export ----------------------------------------------------------------------

Result<int> exportData(ORVDataModule& dm, const QString& path, const std::vector<MasterListRec>& entries,
                       const ExportOptions& o, Progress& bar)
{
    // drive is the folder of the path, named in the write-failure message. Lines are written as
    // UTF-8 with CR LF endings, buffered and written out whenever the buffer passes 64 KiB. The
    // result is the number of lines put.
    const QString drive = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailedMessage(drive);
    const LayoutRow& lay = layoutRow(o.layout);
    int written = 0;
    QByteArray buf;
    bool failed = false;
    auto flush = [&] {
        if (!buf.isEmpty() && file.write(buf) != buf.size())
            failed = true;
        buf.clear();
    };
    auto put = [&](const QString& line) {
        buf += line.toUtf8();
        buf += "\r\n";
        ++written;
        if (buf.size() > (1 << 16))
            flush();
    };
    const QString comma = QStringLiteral(",");
    for (const MasterListRec& e : entries) {
        // Once a write has failed, the remaining entries are not read.
        if (failed)
            break;
        bar.setStatus(e.ShortName);
        const QString id = exportIdentifier(e, o.id);
        Status read;
        if (o.distributions) {
            read = store::forEachDistribution(dm, e.MLID, false, [&](const DistributionRec& d) {
                // Distributions are filtered by o.from here, while prices get the same bound from
                // forEachPrice's own from argument.
                if (o.from && d.ExDate < *o.from)
                    return;
                put(QStringList{id, writeFileDate(d.ExDate, o.date, o.locale), writeFileNumber(d.Total),
                                writeFileNumber(d.Income), writeFileNumber(d.CapGain), writeFileNumber(d.ReinvestPri),
                                writeFileNumber(d.SplitFactor)}
                        .join(comma));
            });
        } else {
            read = store::forEachPrice(dm, e.MLID, o.from, std::nullopt, [&](const PriceRec& p) {
                // A filled hole has no price of its own: it is written as its
                // adjusted price only; an import fills it again.
                if (!lay.adjusted && !p.Price)
                    return;
                // Each value goes to its field position in the layout, so the same table drives
                // both export and import.
                std::array<QString, 3> f;
                f[size_t(lay.id)] = id;
                f[size_t(lay.date)] = writeFileDate(p.Date, o.date, o.locale);
                f[size_t(lay.price)] = writeFileNumber(lay.adjusted ? p.AdjPrice : *p.Price);
                put(f[0] + comma + f[1] + comma + f[2]);
            });
        }
        // A failure to read the store returns its message at once, without the final flush below.
        if (!read)
            return read.message();
        bar.step();
    }
    flush();
    // The last buffer, the flush of the file and any error reported on close all count as a write
    // failure.
    if (failed || !file.flush())
        return writeFailedMessage(drive);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return writeFailedMessage(drive);
    return written;
}

}  // namespace orv::exchange
