/*
 * Holds the transaction rules behind the Transactions window and its add/edit dialog. Display
 * helpers turn stored values into shown text, and parsers turn typed text back into canonical
 * spellings. Database reads go through ORVDataModule queries, while every write (add, change,
 * delete, bulk delete, holding parameters) goes through the ledger. The completion helpers only
 * change a TxFigures value, so the dialog decides when to call them. Views pick a WHERE and ORDER
 * BY per TxView and fill in portfolio and issue names from lookup maps.
 */
#include "core/portfolios/TxRules.h"

#include "core/base/Format.h"
#include "core/base/Progress.h"
#include "core/base/IssueType.h"
#include "core/portfolios/Ledger.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"

#include <QHash>
#include <cmath>

namespace orv::tx {

using store::TableId;

namespace {

QString txTable() { return ORVDataModule::qualified(TableId::Transactions); }
// Qt reads a single "&" in a label as a mnemonic marker, so it is doubled to show a literal
// ampersand, e.g. "A&B" becomes "A&&B".
QString amp(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The column order must match the indices readRow uses (0 to 12).
const char* kTxCols =
    "PfID, MLID, Date, BuySell, Shares, Amount, SharePrice, Commission, Fee1, Fee2, Type, Comment, Sequence";

// Reads one row in kTxCols order; SharePrice is left as it was when the column is NULL, so a
// reused row must be reset by the caller first.
void readRow(const Query& q, TxRow& r)
{
    r.PfID = int(q.int64(0));
    r.MLID = int(q.int64(1));
    r.Date = Day(q.real(2));
    r.BuySell = q.text(3);
    r.Shares = q.real(4);
    r.Amount = q.real(5);
    if (!q.isNull(6))
        r.SharePrice = q.real(6);
    r.Commission = q.real(7);
    r.Fee1 = q.real(8);
    r.Fee2 = q.real(9);
    r.Type = q.text(10);
    r.Comment = q.text(11);
    r.Sequence = q.int64(12);
}

// Builds an id to ShortName map of a whole table; idField goes into the SQL text, and the callers
// here pass fixed column names.
QHash<int, QString> namesOf(ORVDataModule& dm, TableId table, const char* idField)
{
    QHash<int, QString> out;
    Query q = dm.query(QStringLiteral("SELECT %1, ShortName FROM %2").arg(QLatin1String(idField), ORVDataModule::qualified(table)));
    while (q.next())
        out.insert(int(q.int64(0)), q.text(1));
    return out;
}

}  // namespace

// ---- Types and settings --------------------------------------------------------

QStringList typeChoices() { return {QStringLiteral("Usual"), QStringLiteral("Income"), QStringLiteral("CapGain")}; }

// A blank entry or "Usual" in any case is stored as empty text; anything else is returned trimmed
// but not checked against typeChoices, e.g. " Income " gives "Income".
QString storedType(const QString& shown)
{
    const QString t = shown.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("Usual"), Qt::CaseInsensitive) == 0)
        return QString();
    return t;
}

// Non-blank stored text is returned as it is, without trimming.
QString shownType(const QString& stored) { return stored.trimmed().isEmpty() ? QStringLiteral("Usual") : stored; }

// Returns the offered spelling rather than the typed one, e.g. " capgain" gives "CapGain".
std::optional<QString> parseShownType(const QString& text)
{
    for (const QString& t : typeChoices())
        if (t.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

std::optional<QString> parseBuySell(const QString& text)
{
    for (const char* s : {"Buy", "Sell"})
        if (text.trimmed().compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s);
    return std::nullopt;
}

QStringList reinvestChoices() { return {QStringLiteral("None"), QStringLiteral("CapGain"), QStringLiteral("All")}; }

// The match is exact and case-sensitive, so "none", empty or unknown text all preselect "All".
QString reinvestChoice(const QString& stored)
{
    if (stored == QLatin1String("None") || stored == QLatin1String("CapGain"))
        return stored;
    return QStringLiteral("All");
}

std::optional<QString> parseReinvest(const QString& text)
{
    for (const QString& r : reinvestChoices())
        if (r.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

QString feeHeading(const QString& typed) { return typed.left(16); }
QString feeMenuCaption(const QString& heading) { return heading + QStringLiteral(" Heading"); }
QString hideFeeMenuCaption(const QString& heading) { return QStringLiteral("Hide ") + heading + QStringLiteral(" field"); }

Day defaultTxDate(Day today) { return WeekendToFriday(today); }

// ---- Price on date and completion --------------------------------------------

double priceOnDate(ORVDataModule& dm, int mlID, Day day)
{
    // A missing price record and a record with a NULL Price both give the sentinel.
    const auto p = store::priceOn(dm, mlID, day);
    if (!p || !p->Price)
        return kNoPriceOnDate;
    return *p->Price;
}

QString priceOnDateText(double remembered, const QString& pattern)
{
    // Any value at or below -1 counts as "no price", which covers kNoPriceOnDate (-10).
    if (remembered <= -1.0)
        return QStringLiteral("N/A");
    return fmtNumber(remembered, pattern);
}

QString pricePattern(const QString& issueType)
{
    // A variable annuity gets three more zeros appended to the FmtPrice pattern.
    return issueTypeOf(issueType) == IssueType::VariableAnnuity ? formats().FmtPrice + QStringLiteral("000") : formats().FmtPrice;
}

std::optional<double> sharePriceAfterDate(double remembered, const QString& issueType)
{
    // Uses the same -1 threshold as priceOnDateText, so the sentinel never becomes a share price.
    if (remembered > -1.0)
        return remembered;
    if (issueTypeOf(issueType) == IssueType::MoneyMarketFund)
        return 1.0;
    return std::nullopt;
}

// The thresholds ignore rounding noise, e.g. shares 10 to 10.00005 is not a change but 10 to
// 10.0001 is; amounts need more than 0.009.
bool sharesChanged(double before, double after) { return std::fabs(after - before) > 0.00009; }
bool amountChanged(double before, double after) { return std::fabs(after - before) > 0.009; }

namespace {
void sharePriceFromAmount(TxFigures& f)
{
    // Both values must exceed 0.0001 in absolute value so the division never uses zero, e.g.
    // amount 500 and shares 20 give share price 25.
    if (std::fabs(f.amount) > 0.0001 && std::fabs(f.shares) > 0.0001)
        f.sharePrice = f.amount / f.shares;
}
}  // namespace

// Example: shares entered as 10 and left as 20 with share price 25 and amount untouched on its
// last visit gives amount 500, then share price 500/20 = 25; if amount had been changed, it is
// kept and the share price is derived from it instead.
void completeAfterShares(TxFigures& f, double sharesOnEntry, bool amountChangedLastVisit)
{
    if (sharesChanged(sharesOnEntry, f.shares) && !amountChangedLastVisit && std::fabs(f.sharePrice) > 0.0001)
        f.amount = f.shares * f.sharePrice;
    sharePriceFromAmount(f);
}

// Mirrors completeAfterShares: amount 300 at share price 25 gives shares 12, then share price
// 300/12 = 25.
void completeAfterAmount(TxFigures& f, double amountOnEntry, bool sharesChangedLastVisit)
{
    if (amountChanged(amountOnEntry, f.amount) && !sharesChangedLastVisit && std::fabs(f.sharePrice) > 0.0001)
        f.shares = f.amount / f.sharePrice;
    sharePriceFromAmount(f);
}

// ---- Preconditions -------------------------------------------------------------

QString noPortfolioQuestion() { return QStringLiteral("You must first setup a portfolio"); }

Status checkIssueForTransactions(ORVDataModule& dm, const MasterListRec& issue)
{
    // Checks run in this order, so a Linear issue is refused before its name or prices are looked
    // at.
    if (issueTypeOf(issue.Type) == IssueType::Linear)
        return Message::error(QStringLiteral("No transactions allowed for Linear Type."));
    if (issue.ShortName.contains(QLatin1String("[Pf]")))
        return Message::error(QStringLiteral("No transactions allowed for [Pf] type issues."));
    // A warning rather than an error: the issue is valid but needs at least one price record
    // first.
    if (store::countInRange(dm, TableId::Prices, QStringLiteral("IndxPri"), {issue.MLID}) == 0)
        return Message::warning(QStringLiteral("A closing price must first be entered."));
    return Status::success();
}

// ---- Saving and deleting -------------------------------------------------------

std::optional<TransactionRec> transaction(ORVDataModule& dm, qint64 sequence)
{
    Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 WHERE Sequence = ?").arg(QLatin1String(kTxCols), txTable()));
    q.bind(1, sequence);
    if (!q.next())
        return std::nullopt;
    // A fresh row keeps SharePrice as nullopt when the stored column is NULL.
    TxRow row;
    readRow(q, row);
    TransactionRec r;
    r.PfID = row.PfID;
    r.MLID = row.MLID;
    r.Date = row.Date;
    r.BuySell = row.BuySell;
    r.Shares = row.Shares;
    r.Amount = row.Amount;
    r.SharePrice = row.SharePrice;
    r.Commission = row.Commission;
    r.Fee1 = row.Fee1;
    r.Fee2 = row.Fee2;
    r.Type = row.Type;
    r.Comment = row.Comment;
    r.Sequence = row.Sequence;
    return r;
}

// The record is taken by value, and its PfID and MLID are always replaced by the ids resolved from
// the short names.
Result<qint64> saveTransaction(ORVDataModule& dm, TransactionRec r, const QString& pfShortName,
                               const QString& mlShortName)
{
    const auto pf = portfolioByShortName(dm, pfShortName);
    if (!pf)
        return Message::error(QStringLiteral("Portfolio %1 not found.").arg(pfShortName.trimmed()));
    // The issue name is trimmed before lookup.
    const auto ml = store::masterListByShortName(dm, mlShortName.trimmed());
    if (!ml)
        return Message::error(QStringLiteral("Security %1 not found in the Master List.").arg(mlShortName.trimmed()));
    r.PfID = pf->PfID;
    r.MLID = ml->MLID;
    // A Sequence of 0 or less means a new record, and the ledger's result is the new Sequence;
    // otherwise the existing record is changed and its own Sequence is returned.
    if (r.Sequence <= 0)
        return ledger::addTransaction(dm, r);
    if (const Status st = ledger::changeTransaction(dm, r); !st)
        return st.message();
    return r.Sequence;
}

Result<double> parseTxNumber(const QString& text, const QString& fieldCaption)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    const QLocale& loc = formatsLocale();
    // Group separators are removed first, e.g. "1,234.5" becomes "1234.5" in a locale whose group
    // separator is ",".
    t.remove(loc.groupSeparator());
    bool ok = false;
    double v = loc.toDouble(t, &ok);
    // Falls back to the C locale so a "." decimal point is accepted even when the shared locale
    // uses another one.
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // Infinity and NaN are refused along with text that fails to parse.
    if (ok && std::isfinite(v))
        return v;
    return Message::error(QStringLiteral("\"%1\" is not a number.\r\rType a number into %2.")
                              .arg(text.trimmed(), fieldCaption));
}

QString deleteOneQuestion(Day date)
{
    return QStringLiteral("Are you sure you want to delete the highlighted transaction on ") + fmtDate(date) +
           QStringLiteral("?");
}

Status deleteTransaction(ORVDataModule& dm, qint64 sequence) { return ledger::deleteTransaction(dm, sequence); }

// ---- Views ---------------------------------------------------------------------

QStringList viewOptionTexts(const QString& pfShortName, const QString& mlShortName)
{
    const QString pf = amp(pfShortName.trimmed());
    const QString ml = amp(mlShortName.trimmed());
    return {pf + QStringLiteral(", All Transactions"), pf + QStringLiteral(", ") + ml,
            QStringLiteral("All Portfolios, ") + ml, QStringLiteral("All Portfolios, All Transactions")};
}

// Each view sets its filter, its bound values and an order that ends in Date, Sequence; AllAll has
// no WHERE and binds nothing.
void forEachViewRow(ORVDataModule& dm, TxView view, int pfID, int mlID, const std::function<void(TxRow&)>& row)
{
    QString where, order;
    QVariantList binds;
    switch (view) {
    case TxView::PortfolioAll:
        where = QStringLiteral("WHERE PfID = ?");
        order = QStringLiteral("PfID, Date, Sequence");
        binds << pfID;
        break;
    case TxView::PortfolioIssue:
        where = QStringLiteral("WHERE PfID = ? AND MLID = ?");
        order = QStringLiteral("PfID, MLID, Date, Sequence");
        binds << pfID << mlID;
        break;
    case TxView::AllPortfoliosIssue:
        where = QStringLiteral("WHERE MLID = ?");
        order = QStringLiteral("MLID, Date, Sequence");
        binds << mlID;
        break;
    case TxView::AllAll: order = QStringLiteral("Date, Sequence"); break;
    }
    // The names come from two small tables read once, not from a join per row.
    const QHash<int, QString> pfNames = namesOf(dm, TableId::Portfolio, "PfID");
    const QHash<int, QString> mlNames = namesOf(dm, TableId::MasterList, "MLID");
    Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY %4").arg(QLatin1String(kTxCols), txTable(), where, order));
    q.bindAll(binds);
    TxRow r;
    while (q.next()) {
        // The row is reused, and readRow skips a NULL SharePrice, so without this reset the
        // previous row's price would carry over.
        r.SharePrice.reset();
        readRow(q, r);
        // An id missing from the lookup gives an empty name.
        r.Portfolio = pfNames.value(r.PfID);
        r.MLShortName = mlNames.value(r.MLID);
        // The callback may move from r; every other field is assigned again on the next read.
        row(r);
    }
}

std::vector<TxRow> viewRows(ORVDataModule& dm, TxView view, int pfID, int mlID)
{
    std::vector<TxRow> rows;
    // Each row is moved into the vector as it arrives.
    forEachViewRow(dm, view, pfID, mlID, [&](TxRow& r) { rows.push_back(std::move(r)); });
    return rows;
}

TxViewControls viewControls(TxView view)
{
    TxViewControls c;
    switch (view) {
    case TxView::PortfolioAll:
        c.portfolioPanel = true;
        c.portfolioSummary = true;
        c.dialogChangeSecurity = true;
        break;
    case TxView::PortfolioIssue:
        c.portfolioPanel = c.securityPanel = true;
        c.portfolioSummary = true;
        c.holdingPanels = true;
        c.totals = true;
        break;
    case TxView::AllPortfoliosIssue:
        c.securityPanel = true;
        c.totals = true;
        c.dialogChangePortfolio = true;
        break;
    case TxView::AllAll: c.dialogChangePortfolio = c.dialogChangeSecurity = true; break;
    }
    return c;
}

QString TxTotals::sharesText() const { return fmtPrice4(shares); }
QString TxTotals::valueLabel() const { return fmtDate(priceDate) + QStringLiteral(" Value:"); }
QString TxTotals::valueText() const { return fmtMoney(value); }

TxTotals viewTotals(ORVDataModule& dm, TxView view, int pfID, int mlID)
{
    TxTotals t;
    // Only the two issue views have totals; the other views return the defaults with hasHolding
    // false.
    if (view == TxView::PortfolioIssue) {
        const auto h = store::holding(dm, pfID, mlID);
        // With no holding record, the price is not looked up either.
        if (!h)
            return t;
        t.hasHolding = true;
        t.AccountNumber = h->AccountNumber;
        t.Phone = h->Phone;
        t.Reinvest = h->Reinvest;
        t.shares = h->Shares;
    } else if (view == TxView::AllPortfoliosIssue) {
        // Shares are summed over every holder; the price is still read when there are none, giving
        // a value of 0.
        const auto holders = store::holdersOf(dm, mlID);
        t.hasHolding = !holders.empty();
        for (const auto& h : holders)
            t.shares += h.Shares;
    } else {
        return t;
    }
    // The latest non-NULL price by date, e.g. price 12.5 with 40 shares gives value 500.
    Query q = dm.query(QStringLiteral("SELECT Date, Price FROM %1 WHERE MLID = ? AND Price IS NOT NULL "
                                      "ORDER BY Date DESC LIMIT 1")
                           .arg(ORVDataModule::qualified(TableId::Prices)));
    q.bind(1, mlID);
    if (q.next()) {
        t.hasPrice = true;
        t.priceDate = Day(q.real(0));
        t.value = q.real(1) * t.shares;
    }
    return t;
}

QString bulkDeleteQuestion(TxView view, const QString& pfShortName, const QString& mlShortName)
{
    const QString pf = amp(pfShortName.trimmed());
    const QString ml = amp(mlShortName.trimmed());
    switch (view) {
    case TxView::PortfolioAll: return QStringLiteral("Delete  ALL  transactions for portfolio:  ") + pf + QStringLiteral(" ?");
    case TxView::PortfolioIssue:
        return QStringLiteral("Delete  ALL  transactions of  ") + ml + QStringLiteral("  for portfolio  ") + pf +
               QStringLiteral(" ?");
    case TxView::AllPortfoliosIssue:
        return QStringLiteral("Delete  ALL  transactions of  ") + ml + QStringLiteral("  for  ALL  portfolios?");
    case TxView::AllAll: return QStringLiteral("Delete  ALL  transactions for  ALL  portfolios?");
    }
    // Reached only for a value outside the enum.
    return QString();
}

Result<int> deleteView(ORVDataModule& dm, TxView view, int pfID, int mlID, Progress& progress)
{
    // An unset pf or ml leaves that key unrestricted, so AllAll passes neither and deletes every
    // transaction.
    std::optional<int> pf, ml;
    if (view == TxView::PortfolioAll || view == TxView::PortfolioIssue)
        pf = pfID;
    if (view == TxView::PortfolioIssue || view == TxView::AllPortfoliosIssue)
        ml = mlID;
    return ledger::deleteScope(dm, pf, ml, progress);
}

// ---- Entry for several portfolios ------------------------------------------------

QString multipleEntryQuestion() { return QStringLiteral("Enter similar transactions for other portfolios?"); }
QString noPortfoliosSelectedText() { return QStringLiteral("No portfolios selected."); }

Result<std::vector<PortfolioRec>> multipleEntryTargets(ORVDataModule& dm, int savedPfID)
{
    // The saved transaction's portfolio is unmarked first so it is not among the targets; a
    // failure to unmark is returned as the refusal.
    if (const Status st = setPfSelected(dm, savedPfID, false); !st)
        return st.message();
    return selectedPortfolios(dm);
}

TransactionRec copyForPortfolio(const TransactionRec& saved)
{
    TransactionRec r = saved;
    // Zero PfID and Sequence make saveTransaction add a new record, with PfID set from the target
    // portfolio's name.
    r.PfID = 0;
    r.Sequence = 0;
    return r;
}

// ---- Holding parameters ----------------------------------------------------------

QString noTransactionYetText() { return QStringLiteral("No transaction entered yet."); }

Status setHoldingParameters(ORVDataModule& dm, int pfID, int mlID, const QString& reinvest,
                            const QString& accountNumber, const QString& phone)
{
    // The holding must exist before any field is checked; this refusal is a custom OK message, not
    // an error.
    if (!store::holding(dm, pfID, mlID))
        return Message{MsgType::Custom, noTransactionYetText(), Btn::OK, false, 0};
    // The canonical spelling from reinvestChoices is what gets stored, e.g. "capgain" is saved as
    // "CapGain".
    const auto r = parseReinvest(reinvest);
    if (!r)
        return Message::error(QStringLiteral("Reinvest must be None, CapGain or All."));
    // Length limits: Account # up to 20 characters and Phone up to 25, checked after Reinvest.
    if (accountNumber.size() > 20)
        return Message::error(QStringLiteral("Account # can hold at most 20 characters."));
    if (phone.size() > 25)
        return Message::error(QStringLiteral("Phone can hold at most 25 characters."));
    return ledger::setHoldingParameters(dm, pfID, mlID, *r, accountNumber, phone);
}

}  // namespace orv::tx
