/*
 * Shared plumbing for the command-line verbs: a verb registry filled during static initialization,
 * argument splitting, number and date formatting, error reporting and a table printer. TableWriter
 * either streams tab-separated rows straight to the output, or measures column widths while
 * appending each row to a Spool and replays the spool through printPadded at finish(). Both forms
 * stop writing once session::storageFault() reports a problem. Errors go through fail(), which
 * writes to ctx.err and records the text in ctx.reported.
 */
#include "cli/Cli.h"

#include "core/base/Dates.h"
#include "core/config/Session.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace orv::cli {

std::vector<Verb>& verbs()
{
    // A function-local static is built on first call, so Registrar objects in other files can
    // register verbs during their own static initialization, whatever order the files are
    // initialized in.
    static std::vector<Verb> all;
    return all;
}

Registrar::Registrar(const char* name, const char* usage, const char* summary, VerbFn fn)
{
    verbs().push_back({QString::fromLatin1(name), QString::fromLatin1(usage), QString::fromLatin1(summary),
                       std::move(fn)});
}

// The rows of a padded table between row() and finish(): each row as its byte
// size, its cell count, then each cell as its length and its UTF-16 text. Held in
// memory up to the limit, then written on to a temporary file and read back in
// pieces of that size.
struct TableWriter::Spool {
    // Limits below 64 bytes are raised to 64.
    explicit Spool(qsizetype limit) : limit(std::max<qsizetype>(limit, 64)) {}

    qsizetype limit;
    QByteArray data;  // written rows, then the piece being read
    qsizetype pos = 0;
    std::unique_ptr<QTemporaryFile> file;
    QString error;

    static void putInt(QByteArray& b, qint32 v) { b.append(reinterpret_cast<const char*>(&v), sizeof v); }
    // memcpy avoids an unaligned read, since records follow one another with no padding.
    qint32 intAt(qsizetype at) const
    {
        qint32 v;
        std::memcpy(&v, data.constData() + at, sizeof v);
        return v;
    }

    bool put(const QStringList& cells)
    {
        // The size counts the cell-count field and, per cell, a length field plus two bytes per
        // UTF-16 unit; for cells "ab" and "c" it is 4 + (4+4) + (4+2) = 18, and the record takes
        // 22 bytes with its size prefix.
        qsizetype bytes = 4;
        for (const QString& c : cells)
            bytes += 4 + 2 * c.size();
        putInt(data, qint32(bytes));
        putInt(data, qint32(cells.size()));
        for (const QString& c : cells) {
            putInt(data, qint32(c.size()));
            data.append(reinterpret_cast<const char*>(c.constData()), 2 * c.size());
        }
        // Once the buffer reaches the limit, the whole buffer goes to the file; false reports a
        // failed write, with the reason in error.
        return data.size() < limit || spill();
    }

    bool spill()
    {
        if (!file) {
            // The temporary file is created on the first spill only, so small tables never touch
            // the disk.
            file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/orvane-cli-XXXXXX"));
            if (!file->open()) {
                error = file->errorString();
                return false;
            }
        }
        if (file->write(data) != data.size()) {
            error = file->errorString();
            return false;
        }
        // resize(0) keeps the allocation for the following rows.
        data.resize(0);
        return true;
    }

    // Switches from writing to reading.
    bool rewind()
    {
        pos = 0;
        if (!file)
            return true;
        // Whatever is still in memory goes to the file first, so reading starts from an empty
        // buffer and pulls every row from the file in order; without a file, the rows stay in data
        // and are read from position 0.
        if ((!data.isEmpty() && !spill()) || !file->seek(0)) {
            error = file->errorString();
            return false;
        }
        return true;
    }

    // Makes n more bytes available from pos; false at the end or on an error.
    bool need(qsizetype n)
    {
        while (data.size() - pos < n) {
            if (!file)
                return false;
            // Consumed bytes are dropped before reading more, so the buffer holds about one piece
            // plus the unread rest of a row.
            data.remove(0, pos);
            pos = 0;
            // Reading at least n bytes lets a row larger than the limit arrive whole.
            const QByteArray more = file->read(std::max(limit, n));
            if (more.isEmpty()) {
                // An empty read at the end of the file is the normal end of the rows; any other
                // empty read records the file's error.
                if (!file->atEnd())
                    error = file->errorString();
                return false;
            }
            data.append(more);
        }
        return true;
    }

    // The next row's cells, pointing into the spool until the next call.
    bool next(std::vector<QStringView>& cells)
    {
        if (!need(4))
            return false;
        const qint32 bytes = intAt(pos);
        pos += 4;
        // The size prefix was read, so running out here means a truncated record, not the end of
        // the rows.
        if (!need(bytes)) {
            error = QStringLiteral("the spool ends inside a row");
            return false;
        }
        const qint32 count = intAt(pos);
        qsizetype at = pos + 4;
        cells.clear();
        for (qint32 i = 0; i < count; ++i) {
            const qint32 len = intAt(at);
            // The views point into data, which the next need() may shift or drop, so the cells are
            // valid only until the following call.
            cells.emplace_back(reinterpret_cast<const char16_t*>(data.constData() + at + 4), len);
            at += 4 + 2 * qsizetype(len);
        }
        // pos skips the whole record by its stored size, not by the offsets walked in the loop.
        pos += bytes;
        return true;
    }
};

TableWriter::TableWriter(Context& ctx, const QStringList& headers, const QList<bool>& rightAlign, qsizetype spoolLimit)
    : ctx_(ctx), headers_(headers), right_(rightAlign)
{
    // With --tsv no spool is made, and the header line goes through row() at once, so it is also
    // subject to the storage-fault check.
    if (ctx_.tsv) {
        row(headers_);
        return;
    }
    spool_ = std::make_unique<Spool>(spoolLimit);
    // Widths start at the header lengths, so a column is never narrower than its header.
    for (const QString& h : headers_)
        widths_ << int(h.size());
}

TableWriter::~TableWriter()
{
    if (!finished_)
        finish();
}

void TableWriter::row(const QStringList& cells)
{
    // After a storage fault, rows are dropped in both forms.
    if (!session::storageFault().ok())
        return;
    if (ctx_.tsv) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i)
                ctx_.out << '\t';
            ctx_.out << cells[i];
        }
        ctx_.out << '\n';
        return;
    }
    // Only columns that have a header get a width; extra cells are printed unpadded.
    for (qsizetype i = 0; i < cells.size() && i < widths_.size(); ++i)
        widths_[i] = std::max(widths_[i], int(cells[i].size()));
    // After the first spool error, widths still grow but rows are no longer stored; finish()
    // reports that error.
    if (spool_->error.isEmpty())
        spool_->put(cells);
}

void TableWriter::printPadded(const std::vector<QStringView>& cells)
{
    // line_ is reused across rows, so its buffer is not reallocated for each line.
    line_.resize(0);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line_ += QLatin1String("  ");
        // Width minus cell length; a cell as wide as or wider than its column, or beyond the
        // headers, gives no padding. Example: width 5 and cell "12" give pad 3, so a right-aligned
        // cell becomes "   12".
        const qsizetype pad = (qsizetype(i) < widths_.size() ? widths_[qsizetype(i)] : 0) - cells[i].size();
        const bool right = qsizetype(i) < right_.size() && right_[qsizetype(i)];
        if (right && pad > 0)
            line_.resize(line_.size() + pad, QLatin1Char(' '));
        line_ += cells[i];
        if (!right && pad > 0)
            line_.resize(line_.size() + pad, QLatin1Char(' '));
    }
    // Trimming removes the padding after the last cell and any leading padding of a right-aligned
    // first column.
    ctx_.out << QStringView(line_).trimmed() << '\n';
}

bool TableWriter::finish()
{
    // A second call prints nothing and only repeats the outcome of the first.
    if (finished_)
        return spool_ ? spool_->error.isEmpty() : true;
    finished_ = true;
    if (spool_ && session::storageFault().ok()) {
        // The vector starts as views of the headers and is then reused by next() for each row.
        std::vector<QStringView> cells(headers_.cbegin(), headers_.cend());
        printPadded(cells);
        // If a spool error came up while rows were stored, the replay is skipped, so only the
        // header line is printed before the error is reported.
        if (spool_->error.isEmpty() && spool_->rewind())
            while (spool_->next(cells))
                printPadded(cells);
        // Resetting the file deletes the temporary file, and the buffer is released too.
        spool_->file.reset();
        spool_->data = QByteArray();
    }
    ctx_.out.flush();
    // With --tsv, spool_ is null, so finish() succeeds there.
    if (spool_ && !spool_->error.isEmpty()) {
        fail(ctx_, QStringLiteral("the listing could not be kept for padding: %1").arg(spool_->error));
        return false;
    }
    return true;
}

void printTable(Context& ctx, const QStringList& headers, const QList<QStringList>& rows,
                const QList<bool>& rightAlign)
{
    TableWriter table(ctx, headers, rightAlign);
    for (const QStringList& r : rows)
        table.row(r);
    // The result of finish() is not used here; any spool error has already gone to standard error.
    table.finish();
}

QString isoDate(int day)
{
    return dateFromDay(day).toString(Qt::ISODate);
}

QString fullNumber(double value)
{
    // Between 1e-4 and 1e16 the 17-digit form has no exponent, so the number is
    // formatted once; elsewhere that form decides between the two.
    const double a = std::fabs(value);
    // Zero and values inside the open range get 15 significant digits.
    if (a == 0.0 || (a > 1e-4 && a < 1e16))
        return QString::number(value, 'g', 15);
    // Example: 2.5e-7 written with 17 digits has an exponent, so it is printed with 10 decimals as
    // "0.0000002500".
    return QString::number(value, 'g', 17).contains(QLatin1Char('e'))
               ? QString::number(value, 'f', 10)
               : QString::number(value, 'g', 15);
}

bool splitArgs(const QStringList& args, const QStringList& valued, const QStringList& flags,
               QHash<QString, QString>& options, QStringList& positional)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // "--" alone, and names starting with a digit or a dot, fall through to the positional
        // list.
        if (a.startsWith(QLatin1String("--")) && a.size() > 2 && !a.at(2).isDigit() && a.at(2) != QLatin1Char('.')) {
            const QString name = a.mid(2);
            if (flags.contains(name))
                options.insert(name, QString());
            else if (valued.contains(name) && i + 1 < args.size())
                options.insert(name, args[++i]);
            else
                return false;
        } else {
            positional << a;
        }
    }
    return true;
}

QString badDateText(const QString& what, const QString& text)
{
    return QStringLiteral("%1 must be given as yyyy-mm-dd, a real day: \"%2\"").arg(what, text);
}

std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Infinities and NaN give nothing.
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

int fail(Context& ctx, const QString& text)
{
    QString t = text;
    // Pairs of carriage returns become one space and single ones a space, so the message stays on
    // one line of standard error; ctx.reported keeps the text unchanged.
    t.replace(QStringLiteral("\r\r"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    ctx.reported << text;
    ctx.err << "orvane-cli: " << t << '\n';
    ctx.err.flush();
    // Always 1, the exit code for a reported error.
    return 1;
}

}  // namespace orv::cli
