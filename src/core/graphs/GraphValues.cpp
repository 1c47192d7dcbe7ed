/*
 * Fills the texts of the graph's values panel and its investment status page from a GraphModel.
 * Readouts at the left and right date lines come through Series::valueAt. Growth between the lines
 * shows as the value of $10,000 and as a percent. For a held issue, the transactions build a
 * running net addition, text lines, and buy and sell tics on the tic axis. investmentStatus reads
 * the records from the data module and hands them to investmentStatusOf, which works only on the
 * values it is given.
 */
#include "core/graphs/GraphValues.h"

#include "core/base/Format.h"
#include "core/store/DataModule.h"

#include <cmath>

namespace orv::graphs {

namespace {

const QString kNA = QStringLiteral("N/A");

QString priceOrNA(const std::optional<double>& v)
{
    return v ? fmtPrice(*v) : kNA;
}

// A closing price: the empty marker reads as no price.
QString closeOrNA(const std::optional<double>& v)
{
    // A closing price at or below kNullPriceLimit is the empty marker and shows as N/A.
    return v && *v > kNullPriceLimit ? fmtPrice(*v) : kNA;
}

}  // namespace

std::pair<QString, QString> growth(const Series& s, Day left, Day right, bool daily)
{
    const std::pair<QString, QString> na{QStringLiteral("    N/A "), QStringLiteral("   N/A ")};
    // Both date lines must lie within the series.
    if (s.empty() || left < s.firstDay() || right > s.lastDay())
        return na;
    const auto l = s.valueAt(left, daily), r = s.valueAt(right, daily);
    if (!l || !r)
        return na;
    // A linear series shows the plain difference, and its $10,000 text stays empty.
    if (s.linear)
        return {QString(), fmtPrice(*r - *l)};
    // A zero start has no ratio.
    if (*l == 0.0)
        return na;
    // A start of 20 and an end of 25 give a ratio of 1.25, shown as 12,500 and 25%.
    const double ratio = *r / *l;
    return {fmtNumber(ratio * 10000.0, QStringLiteral("$###,###,##0")),
            fmtNumber((ratio - 1.0) * 100.0, QStringLiteral("#,##0.#0%"))};
}

ValuesPanel valuesPanel(const GraphModel& m, const QString& dateFormat)
{
    ValuesPanel p;
    const QString price = QStringLiteral(" Price "), adj = QStringLiteral("Adj Pri"), mov = QStringLiteral("Mov Ave");
    const QString relTo = QStringLiteral("Rel To: ") + m.benchmark.shortName;
    switch (m.view) {
    case View::Default:
        p.row = {PanelRow{price}, PanelRow{adj}, PanelRow{mov}, PanelRow{}};
        break;
    case View::MovAve2:
        p.rows = 4;
        p.row = {PanelRow{price}, PanelRow{adj}, PanelRow{mov}, PanelRow{QStringLiteral("2nd Ave")}};
        break;
    case View::Comparison:
        p.rows = 4;
        p.rightReadouts = true;
        p.row1Name = m.issue.shortName;
        p.row3Name = m.comparison.shortName;
        p.row = {PanelRow{price}, PanelRow{adj}, PanelRow{price}, PanelRow{adj}};
        break;
    case View::RelStrBenchmark:
        p.rows = 4;
        p.row1Name = m.issue.shortName;
        p.row3Name = relTo;
        p.row = {PanelRow{price}, PanelRow{adj}, PanelRow{QStringLiteral("Rel Str")}, PanelRow{mov}};
        break;
    case View::RelStrComparison:
        p.rightReadouts = true;
        p.row3Name = relTo;
        p.row = {PanelRow{price}, PanelRow{adj}, PanelRow{QStringLiteral("Rel Str")}, PanelRow{}};
        break;
    }
    // The $10,000 caption appears only in these three views and only for an issue that is not
    // linear.
    const bool tenK = (m.view == View::Default || m.view == View::MovAve2 || m.view == View::RelStrComparison) &&
                      !m.issue.linear;
    p.tenKCaption = tenK ? QStringLiteral("$10,000") : QString();
    const QString fmt = dateFormat.trimmed();
    // The left date has the weekday name before it; the right date has it after.
    p.dateLeft = fmtDatePattern(m.lines.left, QStringLiteral("ddd ") + fmt);
    p.dateRight = fmtDatePattern(m.lines.right, fmt + QStringLiteral(" ddd"));

    const Shown sh = m.shown();
    const bool d = m.daily;
    // One lambda fills either side through a member pointer. Row 2 takes the first shown of MV1,
    // C's closing price and RS; row 3 takes the first shown of MV2, C and RSmv1.
    auto fill = [&](Day day, QString PanelRow::* side) {
        p.row[0].*side = closeOrNA(m.GNAV.valueAt(day, d));
        p.row[1].*side = priceOrNA(m.G.valueAt(day, d));
        if (sh.MV1)
            p.row[2].*side = priceOrNA(m.MV1.valueAt(day, d));
        else if (sh.C)
            p.row[2].*side = closeOrNA(m.CNAV.valueAt(day, d));
        else if (sh.RS)
            p.row[2].*side = priceOrNA(m.RS.valueAt(day, d));
        if (sh.MV2)
            p.row[3].*side = priceOrNA(m.MV2.valueAt(day, d));
        else if (sh.C)
            p.row[3].*side = priceOrNA(m.C.valueAt(day, d));
        else if (sh.RSmv1)
            p.row[3].*side = priceOrNA(m.RSmv1.valueAt(day, d));
    };
    fill(m.lines.left, &PanelRow::left);
    fill(m.lines.right, &PanelRow::right);
    // A three-row panel blanks row 3, whatever fill wrote there.
    if (p.rows == 3)
        p.row[3] = PanelRow{};

    // Every view except RelStrBenchmark gets the issue's growth; Comparison also gets the
    // comparison issue's growth.
    if (m.view != View::RelStrBenchmark)
        std::tie(p.tenK1, p.ratio1) = growth(m.G, m.lines.left, m.lines.right, d);
    if (m.view == View::Comparison)
        std::tie(p.tenK3, p.ratio3) = growth(m.C, m.lines.left, m.lines.right, d);
    return p;
}

AxisRange ticAxis(const GraphModel& m)
{
    return m.scale.ticsRight ? m.scale.right : m.scale.left;
}

InvestmentStatus investmentStatusOf(const std::optional<TransxSummaryRec>& holding,
                                    const std::vector<TransactionRec>& txs, const std::optional<PriceRec>& lastPrice,
                                    const QString& pfShortName, const GraphModel& m, const QString& dateFormat)
{
    InvestmentStatus st;
    st.portfolio = QStringLiteral("Portfolio:  ") + pfShortName;
    // Without a holding, only the portfolio line and this message are set: no lines, tics or
    // totals.
    if (!holding) {
        st.noTransactions = QStringLiteral("No Transactions Entered.  Press Ctrl-I for chart values.");
        return st;
    }
    st.hasTransactions = true;
    const QString fmt = dateFormat.trimmed();
    st.shares = fmtPrice4(holding->Shares);
    double price = 0.0;
    if (lastPrice) {
        // The closing price, or the adjusted price when it is empty; without a last record the
        // price stays 0, so the value is zero.
        price = lastPrice->Price.value_or(lastPrice->AdjPrice);
        st.asOf = QStringLiteral("As Of:  ") + fmtDatePattern(lastPrice->Date, fmt);
    }
    st.value = fmtMoney(price * holding->Shares) + QStringLiteral("   ");
    const QString reinvest = holding->Reinvest.trimmed();
    const bool gainsReinvested = reinvest != QStringLiteral("None");
    // "None" reinvests nothing and "CapGain" reinvests capital gains only; any other text
    // reinvests both gains and income.
    const bool allReinvested = gainsReinvested && reinvest != QStringLiteral("CapGain");
    st.reinvest = reinvest;

    const AxisRange axis = ticAxis(m);
    const Extremes span = m.scale.ticSpan;
    // A half tic reaches halfway to the span on the axis's own scale.
    auto between = [&axis](double end, double v) { return axis.log ? std::sqrt(end * v) : (end + v) / 2.0; };
    const int moneyWidth = int(formats().FmtMoney.size());
    double net = 0.0;
    for (const TransactionRec& t : txs) {
        const bool buy = t.BuySell == QStringLiteral("Buy");
        const bool income = t.Type == QStringLiteral("Income"), capGain = t.Type == QStringLiteral("CapGain");
        double amount = t.Amount;
        // A reinvested income or capital gain buy adds no amount, but its commission and fees
        // still count.
        if (buy && ((capGain && gainsReinvested) || (income && allReinvested)))
            amount = 0.0;
        // Buys add and sells subtract. A 1000 buy with a commission of 10 adds 1010; a 500 sell
        // subtracts 500.
        double n = (buy ? 1.0 : -1.0) * amount;
        if (buy)
            n += t.Commission + t.Fee1 + t.Fee2;
        net += n;
        // Tics are made only when the issue series has points. Buy tics rise from the axis bottom
        // to the span's low, sell tics drop from the axis top to the span's high, and income and
        // capital gains reach only halfway.
        if (!m.G.empty()) {
            const bool half = income || capGain;
            Tic tic;
            tic.day = t.Date;
            tic.half = half;
            if (buy) {
                tic.from = axis.lo;
                tic.to = half ? between(axis.lo, span.lo) : span.lo;
                st.buyTics.push_back(tic);
            } else {
                tic.from = axis.hi;
                tic.to = half ? between(axis.hi, span.hi) : span.hi;
                st.sellTics.push_back(tic);
            }
        }
        st.txLines << (buy ? QStringLiteral("Buy ") : QStringLiteral("    ")) + fmtDatePattern(t.Date, fmt) +
                          (buy ? QStringLiteral("      ") : QStringLiteral(" Sell ")) +
                          fmtMoney(std::abs(n)).rightJustified(moneyWidth) + t.Comment.rightJustified(40);
    }
    st.netAdditionsValue = net;
    st.netAdditions = fmtMoney(net);
    // A net of about zero has no percentage. Otherwise, a value of 1200 on a net of 1000 gives
    // 20.0%.
    if (std::abs(net) <= 0.001)
        st.gain = QStringLiteral("N/A   ");
    else
        st.gain = fmtNumber((price * holding->Shares - net) * 100.0 / net, QStringLiteral("##0.0")) +
                  QStringLiteral("%  ");
    return st;
}

InvestmentStatus investmentStatus(ORVDataModule& dm, int pfID, const QString& pfShortName, const GraphModel& m,
                                  const QString& dateFormat)
{
    std::optional<TransxSummaryRec> h;
    std::vector<TransactionRec> txs;
    // A negative portfolio ID reads no holding, so the page shows the no-transactions message.
    if (pfID >= 0) {
        h = store::holding(dm, pfID, m.issue.mlID);
        if (h)
            txs = store::transactionsOf(dm, pfID, m.issue.mlID);
    }
    std::optional<PriceRec> last;
    // The last price record gives both the price and the "As Of" date.
    if (!m.issue.prices.empty())
        last = m.issue.prices.back();
    return investmentStatusOf(h, txs, last, pfShortName, m, dateFormat);
}

}  // namespace orv::graphs
