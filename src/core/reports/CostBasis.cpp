/*
 * Turns one security's transactions in one portfolio into running average-cost rows, then renders
 * those rows for the grid, the printout and a comma-separated export. costRows walks the
 * transactions in the order given and carries each row's totals into the next. computeCostBasis
 * reads the transactions, the names and the latest price into a CostBasis, whose methods produce
 * the texts. CostBasisLayout prints one CostBasis per group. When a group ends, it asks its next_
 * callback for the following portfolio's CostBasis, so each portfolio is computed only when it is
 * reached.
 */
#include "core/reports/CostBasis.h"

#include "core/base/Format.h"
#include "core/base/Tolerances.h"
#include "core/config/AppState.h"
#include "core/config/AtomicWrite.h"
#include "core/distributions/Distributions.h"
#include "core/portfolios/TxRules.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QFileInfo>

#include <cmath>

namespace orv {

using report::Justify;
using report::PageBuilder;

namespace {

constexpr int kLabelLength = 17;
constexpr double kAmountZero = 0.005;  // fees, amounts and shown figures

bool isBuy(const QString& buySell) { return buySell == QLatin1String("Buy"); }
bool isSell(const QString& buySell) { return buySell == QLatin1String("Sell"); }

// A figure of the last two columns: blank when it is at most half a cent.
QString moneyOrBlank(double v) { return std::abs(v) <= kAmountZero ? QString() : fmtMoney(v).trimmed(); }

QString quoted(const QString& cell) { return QLatin1Char('"') + cell + QLatin1Char('"'); }

}  // namespace

// Example: a sale whose type is "Capital Gain" gives "Receive Capital Gain", which is cut to the
// 17 characters "Receive Capital G". A BuySell that is neither Buy nor Sell shows the type alone.
QString costTypeLabel(const QString& buySell, const QString& type)
{
    // A type stored as "Usual" is an ordinary purchase or sale, as a blank one is.
    const QString t = tx::storedType(type);
    QString label;
    if (t.isEmpty())
        label = buySell;
    else if (isBuy(buySell))
        label = QStringLiteral("Reinvest ") + t;
    else if (isSell(buySell))
        label = QStringLiteral("Receive ") + t;
    else
        label = t;
    return label.left(kLabelLength);
}

std::vector<CostRow> costRows(const std::vector<TransactionRec>& txs)
{
    std::vector<CostRow> rows;
    rows.reserve(txs.size());
    for (const TransactionRec& t : txs) {
        CostRow r;
        r.date = t.Date;
        r.label = costTypeLabel(t.BuySell, t.Type);
        const bool buy = isBuy(t.BuySell);

        // Fees: a fee alone shows as the amount; otherwise a purchase costs
        // them on top and a sale brings in that much less.
        const double fees = t.Commission + t.Fee1 + t.Fee2;
        // Example: a purchase of 1000.00 with 10.00 in fees shows 1010.00; a sale of 1000.00 with
        // 10.00 in fees shows 990.00.
        r.amount = t.Amount;
        if (std::abs(fees) > kAmountZero) {
            if (std::abs(t.Amount) <= kAmountZero) {
                r.amount = fees;
                r.label = QStringLiteral("Fee");
            } else {
                r.amount = buy ? t.Amount + fees : t.Amount - fees;
                r.label = (r.label + QStringLiteral(" with Fee")).left(kLabelLength);
            }
        }
        r.shares = isSell(t.BuySell) ? 0.0 - t.Shares : t.Shares;  // never a "-0.0000"
        r.price = t.SharePrice.value_or(0);

        if (rows.empty()) {
            // The first row starts the position. Only a purchase brings cost:
            // cash received or shares given up before anything was held cost
            // nothing (they must not raise the cost of the shares bought later).
            r.totalShares = r.shares;
            r.totalCost = buy ? r.amount : 0;
            // Only this first row's average is rounded to three decimals; later averages are left
            // unrounded.
            r.averageCost =
                std::abs(r.totalShares) <= kSharesZero ? 0 : dsb::RoundDecimals(3, r.totalCost / r.totalShares);
            rows.push_back(r);
            continue;
        }

        const CostRow& prev = rows.back();
        // The Split rule needs a buy of real shares for no amount that exceeds 20% of the new
        // total. Example: 100 free shares on a holding of 100 make 200, and 100 > 40 gives Split;
        // 10 free shares on 100 do not (10 < 22).
        r.totalShares = prev.totalShares + r.shares;
        // Shares received for nothing that make up a good part of the holding.
        if (buy && t.Shares > kSharesZero && t.Amount < kAmountZero &&
            std::abs(r.shares) > 0.2 * r.totalShares)
            r.label = QStringLiteral("Split");
        // given is the cost leaving the position at the previous average. Example: 100 shares
        // costing 1000.00 (average 10) and a sale of 40 for 600.00 give given 400.00 and totalCost
        // 600.00. The average stays 10, and the profit is 600.00 - 400.00 = 200.00.
        const double given = std::abs(r.shares) * prev.averageCost;
        if (buy)
            r.totalCost = prev.totalCost + r.amount;
        else
            r.totalCost = std::abs(r.shares) <= kSharesZero ? prev.totalCost : prev.totalCost - given;
        if (std::abs(r.totalShares) <= kSharesZero) {
            // A closed position starts again from nothing.
            r.averageCost = 0;
            r.totalCost = 0;
        } else {
            r.averageCost = r.totalCost / r.totalShares;
        }
        // Every non-buy reports the cost it gave up, but only a Sell of real shares has a profit
        // or loss.
        r.costBasis = buy ? 0 : given;
        r.profitLoss = isSell(t.BuySell) && t.Shares > kSharesZero ? r.amount - given : 0;
        rows.push_back(r);
    }
    return rows;
}

QStringList CostBasis::headings()
{
    return {QStringLiteral("Date"),         QStringLiteral("Type"),        QStringLiteral("$ Amount"),
            QStringLiteral("Price/Share"),  QStringLiteral("# of Shares"), QStringLiteral("Total Shares"),
            QStringLiteral("Total Cost"),   QStringLiteral("Ave Cost/Sh"), QStringLiteral("Ave Cost Basis"),
            QStringLiteral("Profit/Loss")};
}

// Identical to the grid's headings apart from the fifth one.
QStringList CostBasis::printHeadings()
{
    QStringList h = headings();
    h[4] = QStringLiteral("# Shares");
    return h;
}

// The ten texts follow the headings' order. Shares and totals use fmtPrice4, and the last two go
// blank at or under half a cent.
QStringList CostBasis::cells(int row) const
{
    const CostRow& r = rows[size_t(row)];
    return {fmtDate(r.date),
            r.label,
            fmtMoney(r.amount).trimmed(),
            fmtPrice(r.price),
            fmtPrice4(r.shares),
            fmtPrice4(r.totalShares),
            fmtMoney(r.totalCost).trimmed(),
            fmtPrice(r.averageCost),
            moneyOrBlank(r.costBasis),
            moneyOrBlank(r.profitLoss)};
}

// "Sell" is tested before "Receive", so a label containing both is shown white on red.
CostTypeColour CostBasis::typeColour(const QString& label)
{
    if (label.contains(QLatin1String("Sell")))
        return CostTypeColour::WhiteOnRed;
    if (label.contains(QLatin1String("Receive")))
        return CostTypeColour::RedText;
    return CostTypeColour::Plain;
}

QString CostBasis::statusLine() const
{
    if (rows.empty())
        return QStringLiteral("No Accounts");
    // Without a price record, the value is 0 times the final share total.
    const double value = latestPrice.value_or(0) * rows.back().totalShares;
    const QString tail = QStringLiteral("current value:  ") + fmtMoney(value).trimmed();
    // Without any price record there is no date to name.
    if (latestPriceDate == kNoDay)
        return tail;
    return fmtDatePattern(latestPriceDate, QStringLiteral("mmmm d, yyyy")) + QLatin1Char(' ') + tail;
}

std::optional<Message> CostBasis::emptyMessage() const
{
    if (!rows.empty())
        return std::nullopt;
    return Message{MsgType::Custom, QStringLiteral("No transactions ever made!"), Btn::OK, true};
}

QString CostBasis::exportFileName() const
{
    // Each character a file name cannot hold becomes "_". For example, "S&P 500/Idx" becomes "S&P
    // 500_Idx".
    QString name = pfShortName.trimmed() + QLatin1Char(',') + securityShortName.trimmed() +
                   QStringLiteral(" Cost Basis.prn");
    // A short name may hold characters a file name cannot ("S&P 500/Idx").
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name;
}

QString CostBasis::exportText() const
{
    // The first line is a title; the second carries the print headings, including "# Shares".
    QString out = pfShortName.trimmed() + QLatin1Char(',') + securityShortName.trimmed() +
                  QStringLiteral(" Cost Basis Report\n");
    out += QStringLiteral("Date,Type,$ Amount,Price/Share,# Shares,Total Shares,Total Cost,Ave Cost/Sh,"
                          "Ave Cost Basis,Profit/Loss\n");
    for (int i = 0; i < int(rows.size()); ++i) {
        QStringList c = cells(i);
        // The two last figures are a quoted single blank when not shown.
        for (int k = 8; k < 10; ++k)
            if (c[k].isEmpty())
                c[k] = QStringLiteral(" ");
        QStringList q;
        for (const QString& s : c)
            q << quoted(s);
        out += q.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

Result<CostBasis> computeCostBasis(ORVDataModule& dm, const PortfolioRec& pf, int mlID)
{
    if (!dm.isOpen())
        return Message::error(QStringLiteral("The tables are not open."));
    const auto ml = store::masterListEntry(dm, mlID);
    if (!ml)
        return Message::error(QStringLiteral("The security is no longer in the Master List."));
    CostBasis c;
    c.pfShortName = pf.ShortName;
    // The title making the portfolio active would set, without making it active.
    AppState names;
    setActivePortfolio(names, PortfolioNames{pf.PfID, pf.ShortName, pf.LongName, pf.TaxID});
    c.pfTitle = names.ActivePfTitle;
    c.securityShortName = ml->ShortName;
    // A blank LongName falls back to the ShortName.
    c.securityName = ml->LongName.trimmed().isEmpty() ? ml->ShortName : ml->LongName;
    c.rows = costRows(store::transactionsOf(dm, pf.PfID, mlID));

    // The last record of the issue by the Prices index (MLID, Date).
    Query latest = dm.query(QStringLiteral("SELECT Price, Date FROM %1 WHERE MLID = ? ORDER BY MLID DESC, Date DESC, "
                                           "rowid DESC LIMIT 1")
                                .arg(ORVDataModule::qualified(store::TableId::Prices)));
    latest.bind(1, mlID);
    if (latest.next()) {
        // A NULL price counts as 0 but still sets the date, so the status line names a date with a
        // zero value.
        c.latestPrice = latest.isNull(0) ? 0.0 : latest.real(0);
        c.latestPriceDate = Day(latest.real(1));
    }
    return c;
}

Message replaceExportQuestion(const QString& path)
{
    return Message::deleteQuestion(QStringLiteral("%1 already exists.\r\rReplace it?").arg(path));
}

Status writeCostBasisExport(const CostBasis& report, const QString& path, bool replace)
{
    const QFileInfo info(path);
    // The checks run in order, folder first and then an existing file, so the atomic write only
    // runs when replacing is allowed. An empty reason from writeFileAtomic means success.
    if (info.isDir())
        return Message::error(QStringLiteral("%1 is a folder.").arg(path));
    if (info.exists() && !replace)
        return Message::error(QStringLiteral("%1 already exists.").arg(path));
    const QString why = writeFileAtomic(path, report.exportText().toUtf8());
    if (!why.isEmpty())
        return Message::error(QStringLiteral("Cannot write %1: %2").arg(path, why));
    return {};
}

// ---- Several portfolios ------------------------------------------------------

std::unique_ptr<CostBasisLayout> CostBasisLayout::forPortfolios(ORVDataModule& dm, std::vector<PortfolioRec> pfs,
                                                                int mlID, std::shared_ptr<Status> error)
{
    // The first portfolio is computed now, so a failure is reported before any page is built.
    // `error` is set and the caller gets null.
    if (pfs.empty())
        return nullptr;
    auto first = computeCostBasis(dm, pfs.front(), mlID);
    if (!first) {
        *error = first.message();
        return nullptr;
    }
    // dm is captured by reference, so the data module must outlive the layout. at starts at 1
    // because the first portfolio is already used. Once `error` holds a failure, no further
    // portfolio is computed.
    auto next = [&dm, pfs = std::move(pfs), mlID, error, at = size_t(1)]() mutable -> std::optional<CostBasis> {
        if (at >= pfs.size() || !error->ok())
            return std::nullopt;
        auto c = computeCostBasis(dm, pfs[at++], mlID);
        if (!c) {
            *error = c.message();
            return std::nullopt;
        }
        return std::move(c.value());
    };
    return std::make_unique<CostBasisLayout>(std::move(first.value()), std::move(next));
}

// ---- Printed layout ---------------------------------------------------------

CostBasisLayout::CostBasisLayout(CostBasis first, std::function<std::optional<CostBasis>()> next)
    : report_(std::move(first)), next_(std::move(next))
{
}

// Landscape; the rows end 0.75 inch above the bottom of the page.
report::PageSetup CostBasisLayout::pageSetup() { return report::PageSetup{11.0, 8.5, 0.5, 0.75}; }

void CostBasisLayout::reportBefore(PageBuilder& b)
{
    b.setFontSlot(1, {QStringLiteral("Arial"), 16});
    b.setFontSlot(2, {QStringLiteral("Arial"), 12});
    b.setFontSlot(3, {QStringLiteral("Arial"), 10});
    b.setFontSlot(4, {QStringLiteral("Arial"), 8});
    const double m = 0.02;
    // The ten right-justified widths add up to 10.0 inches, so the table fits the landscape page
    // with half-inch margins on each side.
    const double widths[] = {0.8, 1.05, 1.0, 0.7, 1.1, 1.15, 1.0, 0.8, 1.2, 1.2};
    report::ColumnSet set1;
    for (double w : widths)
        set1.push_back({w, Justify::Right, m});
    b.setColumnSet(1, set1);
    // The status line starts under the table's left edge.
    b.setColumnSet(2, {{5.0, Justify::Left, m}}, b.leftMargin(1));
    // Starts printing again from the first row of the current report.
    row_ = 0;
}

void CostBasisLayout::pageHeader(PageBuilder& b)
{
    b.selectFont(1, true);
    b.printCenter(QStringLiteral("Cost Basis Report"));
    b.lineFeed(2);
    b.selectFont(2, true);
    b.printCenter(report_.securityName);
    b.lineFeed(2);
    b.selectFont(3, true);
    b.printCenter(report_.pfTitle);
    b.lineFeed(2);
    b.selectFont(4, true);
    b.selectColumnSet(1);
    b.printHeadings(CostBasis::printHeadings());
    // Bold is switched off after the headings so the rule and the rows print plain.
    b.setBold(false);
    b.printRule();
    b.lineFeed();
}

void CostBasisLayout::printRow(PageBuilder& b)
{
    b.selectFont(4);
    b.selectColumnSet(1);
    b.printColumns(report_.cells(row_));
    b.lineFeed();
}

bool CostBasisLayout::rowAfter(PageBuilder&) { return ++row_ < int(report_.rows.size()); }

// Reserves two lines of the small font, matching the two line feeds groupAfter uses around the
// status line.
int CostBasisLayout::groupLines(PageBuilder& b)
{
    b.selectFont(4);
    return 2 * b.fontLines();
}

// Prints the status line of the portfolio that just ended, then swaps in the next one and resets
// row_. Returns false when there is no callback, no further portfolio, or an error.
bool CostBasisLayout::groupAfter(PageBuilder& b)
{
    b.selectFont(4);
    b.selectColumnSet(2);
    b.lineFeed();
    b.printColumns({report_.statusLine()});
    b.lineFeed();
    if (!next_)
        return false;
    auto c = next_();
    if (!c)
        return false;
    report_ = std::move(*c);
    row_ = 0;
    return true;
}

}  // namespace orv
