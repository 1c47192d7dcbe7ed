/*
 * Writes and reads two exchange files kept together in one folder: a portfolio file and a
 * transaction file. Each line is a run of fields parted by kFieldSeparator, written right-aligned
 * in fixed widths and read back trimmed, the last field taking the rest of the line.
 * exportTransactions writes one line per chosen portfolio, then each chosen entry's transactions
 * in that portfolio. importTransactions first adds or edits the portfolios named in the portfolio
 * file. It then matches each transaction line to a portfolio and a Master List entry by short
 * name, and appends runs of consecutive lines for one holding through the ledger, all in one
 * database transaction committed at the end.
 */
#include "core/exchange/TransactionFiles.h"

#include "core/base/DbMessages.h"
#include "core/base/Format.h"
#include "core/portfolios/Ledger.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"
#include "core/prices/AdjPrices.h"
#include "core/store/DataModule.h"

#include <QFile>
#include <QHash>
#include <array>
#include <cmath>

namespace orv::exchange {

namespace {

// Widths of the sixteen padded portfolio fields, in the order pfFields returns them; TaxID follows
// as a seventeenth, unpadded field.
constexpr std::array<int, 16> kPfWidths{12, 40, 40, 20, 20, 40, 40, 25, 25, 12, 25, 25, 25, 25, 40, 20};

// Pointers into r, so that writing and reading walk the same sixteen fields in one order; index 0
// is ShortName, which readPortfolioLine sets itself.
std::array<QString*, 16> pfFields(PortfolioRec& r)
{
    return {&r.ShortName, &r.LongName, &r.NameLast,   &r.NameFirst, &r.NameMiddle,   &r.Address1,
            &r.Address2,  &r.City,     &r.State,      &r.PostalCode, &r.Country,     &r.Phone1,
            &r.Phone2,    &r.FAX,      &r.Email,      &r.AccountNumber};
}

// Fixed-point text with a point and exactly `decimals` places, e.g. fixed(2.5, 3) gives "2.500".
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Splits at the separators into at most `count` fields, the last holding the rest
// of the line; every field trimmed.
QStringList splitFields(const QString& line, int count)
{
    QStringList out;
    qsizetype start = 0;
    // Stops one field short of count, so the last field keeps any further separators; a line with
    // no separator gives one field, the whole line trimmed.
    while (out.size() < count - 1) {
        const qsizetype sep = line.indexOf(kFieldSeparator, start);
        if (sep < 0)
            break;
        out << line.mid(start, sep - start).trimmed();
        start = sep + 1;
    }
    // The remainder is appended even when empty, so the result always holds at least one field.
    out << line.mid(start).trimmed();
    return out;
}

// A plain decimal number; an empty field reads as `empty`.
std::optional<std::optional<double>> numberField(const QString& text, std::optional<double> empty)
{
    // Two levels: the outer nothing means the text is not a number; the inner value is the number,
    // or for an empty field `empty` itself, which may be nothing.
    if (text.isEmpty())
        return std::optional<std::optional<double>>(empty);
    const auto v = readFileNumber(text);
    if (!v)
        return std::nullopt;
    return std::optional<std::optional<double>>(*v);
}

bool blank(const QString& line) { return line.trimmed().isEmpty(); }

QString stopText(int lineNo, const QString& date)
{
    return QStringLiteral("Line %1 of %2 has the date \"%3\", which is not a valid date.\r\r"
                          "The transactions before it were imported.")
        .arg(lineNo)
        .arg(transactionFileName(), date);
}

}  // namespace

QString portfolioFileName() { return QStringLiteral("ORVPf.TXT"); }
QString transactionFileName() { return QStringLiteral("ORVTrans.TXT"); }

QString fileInFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString padField(const QString& value, int width)
{
    // Right-aligns with leading blanks and never cuts: padField("AB", 5) gives "   AB", while a
    // value of width or more characters comes back whole and widens its column.
    return value.size() >= width ? value : QString(width - value.size(), QLatin1Char(' ')) + value;
}

QString portfolioLine(const PortfolioRec& r)
{
    // A copy, because pfFields hands out non-const pointers; r is left unchanged.
    PortfolioRec copy = r;
    const auto f = pfFields(copy);
    QString line;
    for (size_t i = 0; i < f.size(); ++i)
        line += padField(*f[i], kPfWidths[i]) + kFieldSeparator;
    return line + r.TaxID;
}

QString transactionLine(const QString& pfShortName, const QString& mlShortName, const TransactionRec& r,
                        const QLocale& locale)
{
    // Twelve fields in the order readTransactionLine reads them. The comment is last and unpadded,
    // so it may hold separators. A missing share price is written blank, which reads back as no
    // share price.
    const QStringList f{padField(pfShortName, 12),
                        padField(mlShortName, 16),
                        padField(formatDate(r.Date, QStringLiteral("mm/dd/yyyy"), locale), 10),
                        padField(r.BuySell, 4),
                        padField(fixed(r.Shares, 4), 16),
                        padField(formatNumber(r.Amount, QStringLiteral("$##########.#0"), locale), 14),
                        padField(r.SharePrice ? fixed(*r.SharePrice, 3) : QString(), 16),
                        padField(fixed(r.Commission, 3), 12),
                        padField(fixed(r.Fee1, 2), 12),
                        padField(fixed(r.Fee2, 2), 12),
                        padField(r.Type, 8),
                        r.Comment};
    return f.join(kFieldSeparator);
}

TxFileLine readTransactionLine(const QString& line)
{
    TxFileLine out;
    const QStringList f = splitFields(line, 12);
    // Eleven fields are required and the comment may be absent; such a short line returns with
    // pfName still empty, which importTransactions uses to skip it before any lookup.
    if (f.size() < 11) {
        out.reason = QStringLiteral("fewer than eleven fields");
        return out;
    }
    out.pfName = f[0];
    out.mlName = f[1];
    out.dateText = f[2];
    TransactionRec& r = out.rec;
    r.BuySell = f[3];
    r.Type = f[10];
    r.Comment = f.size() > 11 ? f[11] : QString();
    // The amount is written with a dollar sign and the system's decimal mark.
    QString amount = f[5];
    amount.remove(QLatin1Char('$'));
    amount = amount.trimmed();
    // A comma becomes the point only when it is the sole mark: "1234,50" reads as 1234.50, while
    // "1234.50" is left as it is.
    if (!amount.contains(QLatin1Char('.')) && amount.count(QLatin1Char(',')) == 1)
        amount.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::array<std::pair<const char*, QString>, 6> texts{{{"shares", f[4]},
                                                                {"amount", amount},
                                                                {"share price", f[6]},
                                                                {"commission", f[7]},
                                                                {"fee 1", f[8]},
                                                                {"fee 2", f[9]}}};
    std::array<std::optional<double>, 6> v;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The share price (index 2) reads empty as no price, the others as 0. The first non-number
        // ends the reading, naming its field in the reason and leaving the record's numbers unset.
        const auto n = numberField(texts[i].second, i == 2 ? std::nullopt : std::optional<double>(0.0));
        if (!n) {
            out.reason = QStringLiteral("the %1 \"%2\" is not a number").arg(QLatin1String(texts[i].first),
                                                                             texts[i].second);
            return out;
        }
        v[i] = *n;
    }
    // All values are present here except possibly the share price, the only one given no default.
    r.Shares = *v[0];
    r.Amount = *v[1];
    r.SharePrice = v[2];
    r.Commission = *v[3];
    r.Fee1 = *v[4];
    r.Fee2 = *v[5];
    return out;
}

std::optional<Day> readTransactionDate(const QString& text)
{
    // The date is read apart from the other fields, with the C locale, so the import can stop at
    // an unreadable date instead of skipping the line.
    return readDateByPositions(text, QStringLiteral("mm/dd/yyyy"), QLocale::c());
}

PortfolioRec readPortfolioLine(const QString& line, bool idInfo)
{
    PortfolioRec r;
    // Seventeen fields: the short name, the fifteen details pfFields lists after it, and TaxID.
    // value() gives an empty string for any field the line lacks. Without idInfo only the short
    // name is taken.
    const QStringList f = splitFields(line, 17);
    r.ShortName = f.value(0);
    if (idInfo) {
        const auto fields = pfFields(r);
        for (qsizetype i = 1; i < 16 && i < f.size(); ++i)
            *fields[size_t(i)] = f[i];
        r.TaxID = f.value(16);
    }
    return r;
}

Message noPortfoliosSelectedMessage() { return Message::error(QStringLiteral("No portfolios selected!")); }
Message noDirectoryMessage() { return Message::error(QStringLiteral("No directory given.")); }
Message noExchangeFilesMessage() { return Message::error(QStringLiteral("No portfolio/transaction files located there.")); }

Message invalidDirectoryMessage(const QString& folder, bool import)
{
    const QString t = QStringLiteral("Invalid Directory:  '") + folder + QLatin1Char('\'');
    return import ? Message{MsgType::Warning, t, Btn::OK, true, 0} : Message{MsgType::Custom, t, Btn::OK, true, 0};
}

Message filesCreatedMessage() { return Message::info(QStringLiteral("Files created:  ORVPf.txt, ORVTrans.txt")); }

Result<int> exportTransactions(ORVDataModule& dm, const QString& folder, const std::vector<PortfolioRec>& pfs,
                               const std::vector<MasterListRec>& entries, const QLocale& locale, Progress& bar)
{
    QFile pfFile(fileInFolder(folder, portfolioFileName()));
    QFile txFile(fileInFolder(folder, transactionFileName()));
    // The transaction file is opened first; if either file fails to open, the export ends before
    // any line is written, naming the directory.
    if (!txFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !pfFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return invalidDirectoryMessage(folder, false);
    bool failed = false;
    // Writes one line as UTF-8 ending in CR LF; a short write only sets failed, which is checked
    // after each portfolio.
    auto put = [&](QFile& f, const QString& line) {
        const QByteArray b = line.toUtf8() + "\r\n";
        if (f.write(b) != b.size())
            failed = true;
    };
    int written = 0;
    for (const PortfolioRec& pf : pfs) {
        put(pfFile, portfolioLine(pf));
        for (const MasterListRec& e : entries) {
            const std::vector<TransactionRec> rows = store::transactionsOf(dm, pf.PfID, e.MLID);
            if (rows.empty())
                continue;
            // The bar restarts for each portfolio and entry pair that has transactions; pairs
            // without any write nothing.
            bar.setStatus(pf.ShortName + QLatin1Char(':') + e.ShortName);
            bar.setRange(int(rows.size()));
            for (const TransactionRec& t : rows) {
                put(txFile, transactionLine(pf.ShortName, e.ShortName, t, locale));
                bar.step();
                ++written;
            }
        }
        // Checked only once a portfolio is done, so after a failing write the rest of that
        // portfolio's lines are still attempted.
        if (failed)
            break;
    }
    // A storage fault of the data module is reported ahead of any write failure.
    if (const Status fault = dm.storageFault(); !fault)
        return fault.message();
    // The returned count covers transaction lines only, not portfolio lines.
    if (failed || !pfFile.flush() || !txFile.flush())
        return Message::error(QStringLiteral("Can't write any more data - check space on the drive of ") + folder);
    return written;
}

std::optional<QStringList> portfolioNamesIn(const QString& folder)
{
    const auto lines = readTextLines(fileInFolder(folder, portfolioFileName()));
    if (!lines)
        return std::nullopt;
    QStringList names;
    for (const QString& l : *lines)
        if (!blank(l))
            names << splitFields(l, 2).value(0);
    return names;
}

QString txImportCountsText(const TxImportSummary& s)
{
    return QStringLiteral("%1 lines imported, %2 lines skipped").arg(s.imported).arg(s.skipped.size());
}

Result<TxImportSummary> importTransactions(ORVDataModule& dm, const QString& folder, bool idInfo, Progress& bar)
{
    const auto pfLines = readTextLines(fileInFolder(folder, portfolioFileName()));
    const auto txLines = readTextLines(fileInFolder(folder, transactionFileName()));
    // Both files must be readable before anything is changed.
    if (!pfLines || !txLines)
        return noExchangeFilesMessage();
    TxImportSummary sum;
    // All portfolio and transaction changes below go through this one database transaction,
    // committed only at the end; any return before the commit leaves it uncommitted.
    Transaction guard(dm);
    if (!guard.started())
        return transactionNotStarted();

    // Portfolios: edited (with their details when asked) or added.
    for (qsizetype n = 0; n < pfLines->size(); ++n) {
        const QString& line = (*pfLines)[n];
        if (blank(line))
            continue;
        PortfolioRec r = readPortfolioLine(line, idInfo);
        const auto existing = portfolioByShortName(dm, r.ShortName);
        // An existing portfolio is rewritten only with idInfo, keeping its own ID, selection and
        // short-name spelling; otherwise it is counted and left alone. A new portfolio is saved
        // with only its short name when idInfo is off.
        if (existing) {
            if (idInfo) {
                r.PfID = existing->PfID;
                r.Selected = existing->Selected;
                r.ShortName = existing->ShortName;
            } else {
                ++sum.portfolios;
                continue;
            }
        }
        const auto saved = savePortfolio(dm, r);
        if (!saved) {
            // n + 1 counts lines from 1; the reason names the portfolio file because both files'
            // skipped lines share one list.
            sum.skipped.push_back({int(n + 1), line, portfolioFileName() + QStringLiteral(": ") + saved.message().text});
            continue;
        }
        ++sum.portfolios;
    }

    // Built after the portfolio pass, so portfolios just added are found; keys are trimmed and
    // uppercased, matching the uppercased names read from each line.
    QHash<QString, int> pfIDs;
    for (const PortfolioRec& p : store::portfolios(dm))
        pfIDs.insert(p.ShortName.trimmed().toUpper(), p.PfID);
    QHash<QString, MasterListRec> entries;
    // For a repeated short name the first entry in table order is kept.
    for (const MasterListRec& e : store::masterList(dm)) {
        const QString k = e.ShortName.trimmed().toUpper();
        if (!entries.contains(k))
            entries.insert(k, e);
    }
    // Caches per MLID whether the security has any prices, so GetPriceDateRange runs once per
    // security.
    QHash<int, bool> priced;

    int curPf = -1, curMl = -1;
    std::vector<TransactionRec> rows;
    // Appends the pending rows of the holding (curPf, curMl) through the ledger and adds the count
    // it reports to imported; rows are cleared even when the append fails, and that failure ends
    // the import.
    auto flush = [&]() -> Status {
        if (rows.empty())
            return Status::success();
        const auto n = ledger::appendToHolding(dm, curPf, curMl, rows);
        rows.clear();
        if (!n)
            return n.message();
        sum.imported += *n;
        return Status::success();
    };

    // The bar steps once per line, blank lines included.
    bar.setRange(int(txLines->size()));
    for (qsizetype n = 0; n < txLines->size(); ++n) {
        const QString& line = (*txLines)[n];
        bar.step();
        if (blank(line))
            continue;
        auto skip = [&](const QString& reason) { sum.skipped.push_back({int(n + 1), line, reason}); };
        TxFileLine t = readTransactionLine(line);
        const int pfID = pfIDs.value(t.pfName.toUpper(), -1);
        const auto ml = entries.constFind(t.mlName.toUpper());
        // Only a line with too few fields has a reason and no portfolio name. A line with a bad
        // number goes on past the date check, so a bad date stops the import even there.
        if (!t.reason.isEmpty() && t.pfName.isEmpty()) {
            skip(t.reason);
            continue;
        }
        if (pfID < 0) {
            skip(QStringLiteral("no portfolio named \"%1\"").arg(t.pfName));
            continue;
        }
        // A name holding "[Pf]" in any case is refused even when an entry of that name exists.
        if (ml == entries.cend() || t.mlName.contains(QLatin1String("[Pf]"), Qt::CaseInsensitive)) {
            skip(QStringLiteral("no Master List entry named \"%1\"").arg(t.mlName));
            continue;
        }
        // Consecutive lines for one portfolio and entry form one batch; a change of either first
        // appends the batch before it. E.g. lines for A:X, A:X, B:X, A:X give three appends. This
        // flush happens even if the current line is then skipped.
        if (pfID != curPf || ml->MLID != curMl) {
            if (const Status st = flush(); !st)
                return st.message();
            curPf = pfID;
            curMl = ml->MLID;
        }
        auto has = priced.find(ml->MLID);
        if (has == priced.end())
            has = priced.insert(ml->MLID, GetPriceDateRange(dm, ml->MLID).hasPrices);
        if (!*has) {
            skip(QStringLiteral("the security \"%1\" has no prices").arg(ml->ShortName));
            continue;
        }
        const auto day = readTransactionDate(t.dateText);
        // An unreadable date ends the walk: the pending batch is appended and the stop message
        // set, and later lines go unread. What was appended still commits below.
        if (!day) {
            if (const Status st = flush(); !st)
                return st.message();
            sum.stop = Message::error(stopText(int(n + 1), t.dateText));
            break;
        }
        if (!t.reason.isEmpty()) {
            skip(t.reason);
            continue;
        }
        bar.setStatus(t.pfName + QStringLiteral(" : ") + t.mlName + QStringLiteral(" : ") + t.dateText);
        t.rec.PfID = pfID;
        t.rec.MLID = ml->MLID;
        t.rec.Date = *day;
        // A transaction refused by ledger::checkTransaction is skipped with that message as its
        // reason; accepted ones wait in rows until their batch is appended.
        if (const Status st = ledger::checkTransaction(dm, t.rec); !st) {
            skip(st.message().text);
            continue;
        }
        rows.push_back(t.rec);
    }
    // After a stop the batch was already appended, so only a completed walk flushes here.
    if (!sum.stop)
        if (const Status st = flush(); !st)
            return st.message();
    // A failed commit returns its message instead of the summary.
    if (const Status st = guard.commit(); !st)
        return st.message();
    return sum;
}

}  // namespace orv::exchange
