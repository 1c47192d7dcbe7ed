#pragma once
// Closing prices and distributions as comma-separated text files: the line
// layouts, the security identifiers, the export of chosen securities and the
// import that matches each line to a Master List entry, stores what it read
// through the price history and lists every line it skipped with the reason.

#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/exchange/FileDates.h"
#include "core/store/Records.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;

namespace exchange {

// ---- Identifiers ----------------------------------------------------------------

enum class IdField { Ticker, ICDI, CUSIP };
QString idFieldCaption(IdField f);  // "Ticker Symbol", "ICDI #", "CUSIP"
// "ticker", "icdi" or "cusip" (any case), as the command line names them.
std::optional<IdField> idFieldByName(const QString& name);

// The identifier written for an entry: the trimmed field, "-----" when empty.
QString exportIdentifier(const MasterListRec& r, IdField f);
// An ICDI number as stored: left-padded with zeros to five characters, of which
// only the last five count.
QString paddedIcdi(QStringView id);

// Finds the Master List entry a file's identifier names: ticker and CUSIP equal
// ignoring case, the ICDI number padded (paddedIcdi) and equal exactly. When two
// entries carry the same identifier, the first in table order is taken.
class SecurityMatcher {
public:
    SecurityMatcher(const std::vector<MasterListRec>& entries, IdField f);
    const MasterListRec* find(QStringView id) const;

private:
    QString key(QStringView id) const;
    IdField field_;
    std::vector<MasterListRec> entries_;
    QHash<QString, int> index_;
};

// ---- Layouts ---------------------------------------------------------------------

// The eight price layouts of the export (the first four also import): which
// field holds the identifier, the date and the price, and whether the price is
// the adjusted one.
constexpr int kPriceLayoutCount = 8;
constexpr int kImportPriceLayoutCount = 4;
QString priceLayoutCaption(int layout);  // "ID, Date, Price", ...
QString distributionExportCaption();     // "ID,Date,Total,Income,CapGn,ExPri,SplitFactor"
QString distributionImportCaption();     // "ID,ExDate,Total,Income,CapGn,ExPrice"

// A number as written to the files: "######0.##0" with a point.
QString writeFileNumber(double v);
// A field that is wholly a decimal number (blanks around it allowed), finite.
std::optional<double> readFileNumber(QStringView text);

// The three fields of a price line by the layout (0 to 3), after double quotes
// became blanks; nothing when the line has fewer than two commas. The third field
// is everything after the second comma.
struct PriceLineFields {
    QString id, date, price;
};
std::optional<PriceLineFields> splitPriceLine(const QString& line, int layout);

// A price line as read: the identifier and, when the line is valid, the day and
// price; otherwise the reason it was skipped. The match of the identifier, the
// price's floor for the issue's type and the day against today are checked by
// the import.
struct PriceLine {
    QString id;
    Day day = kNoDay;
    double price = 0;
    QString reason;  // empty when valid so far
};
PriceLine readPriceLine(const QString& line, int layout, FileDateFormat f, const QLocale& locale);

// Distribution lines: identifier, ex-date, total, income, capital gain, reinvest
// price and an optional split factor. The numbers are read into a record whose
// Total, Income, CapGain, ReinvestPri and SplitFactor follow the import rules;
// the ex-date's relation to the issue's prices is checked by the caller.
struct DsbLine {
    QString id;
    DistributionRec rec;  // MLID 0
    QString reason;       // empty when valid so far
};
DsbLine readDsbLine(const QString& line, FileDateFormat f, const QLocale& locale);

// ---- Import ----------------------------------------------------------------------

struct SkippedLine {
    int lineNo = 0;  // 1 for the first line of the file
    QString line;
    QString reason;
};

struct ImportSummary {
    int imported = 0;
    std::vector<SkippedLine> skipped;
    bool stopped = false;  // the user stopped the reading
    // Distributions stored, in file order (for the automatic transaction entry).
    std::vector<DistributionRec> distributions;
};

// "N lines imported, M lines skipped" (the closing message of an import).
QString importCountsText(const ImportSummary& s);

struct ImportOptions {
    int layout = 0;  // price layouts 0 to 3
    IdField id = IdField::Ticker;
    FileDateFormat date = FileDateFormat::DD_Mmm_YY;
    QLocale locale;
};

// The lines of a text file (line ends CR LF, LF or CR); nothing when the file
// cannot be read.
std::optional<QStringList> readTextLines(const QString& path);

// A text file as read, its lines split out (as readTextLines splits them) only
// while an import walks them: a file of a million lines is not held as a
// million strings.
struct TextFile {
    QByteArray bytes;
    qsizetype lineCount() const;
};
std::optional<TextFile> readTextFile(const QString& path);

// Imports closing prices: every line read (until the end or a cancel), each valid
// one stored through prices::StoreImportedPrices (the upkeep once per security),
// every other non-blank line listed with its reason. One transaction: a database
// failure writes nothing.
Result<ImportSummary> importPrices(ORVDataModule& dm, const QStringList& lines, const ImportOptions& o,
                                   Progress& bar);
Result<ImportSummary> importPrices(ORVDataModule& dm, const TextFile& file, const ImportOptions& o, Progress& bar);
// Imports distributions the same way (layout ignored); each security's
// distributions stored and its adjusted prices rebuilt once.
Result<ImportSummary> importDistributions(ORVDataModule& dm, const QStringList& lines, const ImportOptions& o,
                                          Progress& bar);
Result<ImportSummary> importDistributions(ORVDataModule& dm, const TextFile& file, const ImportOptions& o,
                                          Progress& bar);

// Refusals of the file name.
Message noFileNameMessage(bool import);       // "No filename given."
Message invalidFileNameMessage(const QString& name, bool import);  // "Invalid Filename:  'name'"
Message noSecuritiesMessage();                // "No securities selected!"
Message overwriteQuestion();                  // "File aready exists.  Overwrite?"
Message writeFailedMessage(const QString& drive);  // "Can't write any more data - check space on drive: X"

// The export file name: trimmed; a name ending in "." gets the extension, a name
// without an extension gets "." and the extension ("TXT", or "PRN" with prn).
QString completeExportName(const QString& typed, bool prn);

// ---- Export ----------------------------------------------------------------------

struct ExportOptions {
    bool distributions = false;
    int layout = 0;  // price layouts 0 to 7
    IdField id = IdField::Ticker;
    FileDateFormat date = FileDateFormat::DD_Mmm_YY;
    std::optional<Day> from;  // nothing: all dates
    QLocale locale;
};

// Writes the prices or distributions of the entries (in the order given) to the
// file, replacing it. Returns the number of lines written; a write failure is
// refused with writeFailedMessage (what was written stays in the file).
Result<int> exportData(ORVDataModule& dm, const QString& path, const std::vector<MasterListRec>& entries,
                       const ExportOptions& o, Progress& bar);

}  // namespace exchange
}  // namespace orv
