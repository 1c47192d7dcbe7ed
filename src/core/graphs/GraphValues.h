#pragma once
// What the panel under the chart shows: the prices at both date lines by view,
// the growth of $10,000 between them, and the current portfolio's investment in
// the issue with its buy and sell tics.

#include "core/graphs/GraphModel.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace orv::graphs {

struct PanelRow {
    QString caption;
    QString left;   // value at the left date line
    QString right;  // value at the right date line
};

struct ValuesPanel {
    int rows = 3;
    bool rightReadouts = false;
    QString row1Name;
    QString row3Name;
    QString tenKCaption;  // "$10,000" or blank
    QString dateLeft;     // "ddd " + format
    QString dateRight;    // format + " ddd"
    std::array<PanelRow, 4> row;
    QString tenK1, ratio1;  // the growth between the lines
    QString tenK3, ratio3;  // the comparison's
};

// The growth of $10,000 from the left line to the right line and its percentage;
// for a linear series a blank and the difference. "N/A" when a line lies
// outside the series' points.
std::pair<QString, QString> growth(const Series& s, Day left, Day right, bool daily);

ValuesPanel valuesPanel(const GraphModel& m, const QString& dateFormat);

// ---- Investment status and tics ---------------------------------------------

struct Tic {
    Day day = kNoDay;
    double from = 0;  // the axis end the bar starts at
    double to = 0;    // where it reaches
    bool half = false;
};

struct InvestmentStatus {
    QString portfolio;   // "Portfolio:  " and the short name
    bool hasTransactions = false;
    QString noTransactions;  // the caption shown instead of the figures
    QString shares, asOf, value, netAdditions, gain, reinvest;
    double netAdditionsValue = 0;
    std::vector<Tic> buyTics, sellTics;
    QStringList txLines;  // the View Transactions list
};

// The investment of portfolio pfID (none: -1) in the model's issue; tics reach
// from the tic axis's ends (axisLo, axisHi) to the tic span.
InvestmentStatus investmentStatus(ORVDataModule& dm, int pfID, const QString& pfShortName, const GraphModel& m,
                                  const QString& dateFormat);

// The same figures from rows already read (the holding, its transactions in
// index order and the last price record).
InvestmentStatus investmentStatusOf(const std::optional<TransxSummaryRec>& holding,
                                    const std::vector<TransactionRec>& txs, const std::optional<PriceRec>& lastPrice,
                                    const QString& pfShortName, const GraphModel& m, const QString& dateFormat);

// The tic axis's range in the model's scale.
AxisRange ticAxis(const GraphModel& m);

}  // namespace orv::graphs
