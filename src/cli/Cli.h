#pragma once
// orvane-cli: verbs on the same core as the program's windows.
// Each verb lives in its own file and registers itself with ORV_CLI_VERB.

#include "core/base/Dates.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv::cli {

struct Context {
    QString userPath;        // --user-path, else ORV_USER_PATH, else the default
    QString dataPathOverride;  // --data-path: work on that folder without switching
    QString programPath;     // folder of the executable (templates, example data)
    bool tsv = false;        // --tsv: header line then tab-separated rows
    QStringList args;        // the verb's own arguments
    QTextStream& out;
    QTextStream& err;
    QStringList reported = {};  // errors already written to standard error
};

using VerbFn = std::function<int(Context&)>;

struct Verb {
    QString name;
    QString usage;
    QString summary;
    VerbFn run;
};

std::vector<Verb>& verbs();

struct Registrar {
    Registrar(const char* name, const char* usage, const char* summary, VerbFn fn);
};

#define ORV_CLI_CONCAT2(a, b) a##b
#define ORV_CLI_CONCAT(a, b) ORV_CLI_CONCAT2(a, b)
#define ORV_CLI_VERB(name, usage, summary, fn) \
    static ::orv::cli::Registrar ORV_CLI_CONCAT(orvCliVerb_, __LINE__)(name, usage, summary, fn)

// Prints a table row by row, as the rows are read: with --tsv a header line then
// tab-separated fields, each row written at once; otherwise columns padded to
// their widest cell (numbers right-aligned when flagged) and each line trimmed at
// both ends. The widths are known only after the last row, so the padded form
// keeps the rows, as formatted, in a spool (in memory up to spoolLimit bytes,
// beyond that in a temporary file) and prints them at finish(). Memory stays
// flat in the number of rows and every cell is formatted once. Once a read has met
// a damaged file no further row is written, and the padded form prints nothing (its
// rows would be incomplete); the run then ends with that file named.
class TableWriter {
public:
    TableWriter(Context& ctx, const QStringList& headers, const QList<bool>& rightAlign = {},
                qsizetype spoolLimit = 1 << 20);
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    void row(const QStringList& cells);
    // Prints what is still held (the padded form) and flushes the output; false
    // when the spool could not be written or read back (the error went to
    // standard error).
    bool finish();

private:
    struct Spool;
    void printPadded(const std::vector<QStringView>& cells);
    Context& ctx_;
    QStringList headers_;
    QList<bool> right_;
    QList<int> widths_;
    std::unique_ptr<Spool> spool_;
    QString line_;
    bool finished_ = false;
};

// A whole table at once, for short listings.
void printTable(Context& ctx, const QStringList& headers, const QList<QStringList>& rows,
                const QList<bool>& rightAlign = {});

// Number and date texts for --tsv and plain output alike: dates yyyy-mm-dd,
// numbers with "." and full precision.
QString isoDate(int day);
QString fullNumber(double value);

// Splits "--name value" options (the names listed) from positional arguments;
// flags are options without a value. False on an unknown option or a missing
// value. "--5" and "--.5" stay positional (negative numbers).
bool splitArgs(const QStringList& args, const QStringList& valued, const QStringList& flags,
               QHash<QString, QString>& options, QStringList& positional);

// The refusal of a date argument that parseIsoDay does not take (every verb reads
// its dates with it: exactly yyyy-mm-dd, a real day); `what` names the argument
// ("EXDATE", "--from").
QString badDateText(const QString& what, const QString& text);

// A finite number in the C locale, or nothing.
std::optional<double> number(const QString& text);

// Reports an error on standard error; returns the exit code for it.
int fail(Context& ctx, const QString& text);

}  // namespace orv::cli
