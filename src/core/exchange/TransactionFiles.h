#pragma once
// Portfolios and their transactions copied between data folders through two text
// files of the program's own layout, "ORVPf.TXT" and "ORVTrans.TXT": fields
// separated by the DEL character (127), right-aligned in fixed widths, lines ended
// by CR LF. The import creates or updates portfolios through the portfolio
// directory and appends transactions through the ledger, one holding at a time.

#include "core/base/Message.h"
#include "core/base/Progress.h"
#include "core/exchange/PriceFiles.h"
#include "core/store/Records.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;

namespace exchange {

QString portfolioFileName();    // "ORVPf.TXT"
QString transactionFileName();  // "ORVTrans.TXT"
// The file in the folder as the user entered it: a separator is put between
// them unless the folder already ends with one.
QString fileInFolder(const QString& folder, const QString& name);

constexpr QChar kFieldSeparator = QChar(127);

// A field right-aligned in `width` characters (a longer value whole).
QString padField(const QString& value, int width);

// The line of a portfolio and of a transaction (without the line end).
QString portfolioLine(const PortfolioRec& r);
QString transactionLine(const QString& pfShortName, const QString& mlShortName, const TransactionRec& r,
                        const QLocale& locale);

// A transaction line as read: the portfolio and security names, the date text,
// and the record (PfID, MLID and Date unset). reason is set when a number does
// not read (the line is then skipped); the date is read by the caller.
struct TxFileLine {
    QString pfName, mlName, dateText;
    TransactionRec rec;
    QString reason;
};
TxFileLine readTransactionLine(const QString& line);
// The date of a transaction line: month, day and year at the positions of
// "mm/dd/yyyy" (any separator).
std::optional<Day> readTransactionDate(const QString& text);

// The portfolio of a portfolio line: ShortName from the first field and, with
// idInfo, fields 2 to 16 and the rest of the line as TaxID.
PortfolioRec readPortfolioLine(const QString& line, bool idInfo);

// Messages of the two dialogs.
Message noPortfoliosSelectedMessage();  // "No portfolios selected!"
Message noDirectoryMessage();           // "No directory given."
Message noExchangeFilesMessage();       // "No portfolio/transaction files located there."
Message invalidDirectoryMessage(const QString& folder, bool import);  // "Invalid Directory:  'folder'"
Message filesCreatedMessage();          // "Files created:  ORVPf.txt, ORVTrans.txt"

// Writes the portfolio file (the portfolios in the order given) and the
// transaction file (for each portfolio, for each security in the order given,
// its transactions in date order), replacing both. Returns the number of
// transactions written; a write failure is refused (what was written stays).
Result<int> exportTransactions(ORVDataModule& dm, const QString& folder, const std::vector<PortfolioRec>& pfs,
                               const std::vector<MasterListRec>& entries, const QLocale& locale, Progress& bar);

// The first field of each line of the folder's portfolio file; nothing when the
// file is missing or unreadable.
std::optional<QStringList> portfolioNamesIn(const QString& folder);

struct TxImportSummary {
    int portfolios = 0;  // portfolio lines taken
    int imported = 0;    // transactions written
    std::vector<SkippedLine> skipped;  // reasons of portfolio-file lines start with its name
    std::optional<Message> stop;       // the line whose date stopped the import
};
QString txImportCountsText(const TxImportSummary& s);  // "N lines imported, M lines skipped"

// Imports both files of the folder in one transaction. Portfolios are matched by
// short name ignoring case or added. Each transaction line whose portfolio and
// security (not a "[Pf]" entry, with prices) are found and whose fields pass the
// ledger's checks is appended; every other non-blank line is listed with its
// reason. Each holding is recomputed when the next line names another one. A line
// whose date is not a valid date stops the import: the transactions before it
// are kept and their holdings recomputed, and `stop` names the line.
Result<TxImportSummary> importTransactions(ORVDataModule& dm, const QString& folder, bool idInfo, Progress& bar);

}  // namespace exchange
}  // namespace orv
