#pragma once
// Writing a downloaded answer into Prices and Distributions, and the checks and
// selections of the Automatic Data Download window around a session.
//
// Every write goes through the price history service (PriceHistory.h), which keeps
// holes and adjusted prices right; each of the three writers runs in one database
// transaction, so a download that fails half-way (a database error) leaves every
// table as it was. Records that do not apply (unknown symbol, weekend or future
// date, price of 0.001 or less, a field that does not read) are skipped without a
// message.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/download/Capture.h"
#include "core/download/Session.h"
#include "core/store/Records.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orv {

class ORVDataModule;
class Progress;

namespace download {

// ---- Before a session ----------------------------------------------------------

QString dataTypeText(DataType t);  // "Prices - Current Daily", ...

// The entries to request: Selected, with a non-blank Ticker, in the sheet's order.
struct Selection {
    QStringList tickers;
    QStringList names;
    bool empty() const { return tickers.isEmpty(); }
};
Selection SelectedWithTicker(ORVDataModule& dm);
Message noTickerSelectedMessage();  // "No securities selected with Ticker entered!"

// Leaving the begin date: a weekend day becomes the Monday after; leaving the end
// date: the Friday before.
Day beginDateFixed(Day day);
Day endDateFixed(Day day);

enum class GetDataField { None, BeginDate, SelectFunds, ServicesSetup };
struct GetDataCheck {
    Status status;
    GetDataField focus = GetDataField::None;
    bool ok() const { return status.ok(); }
};
// The checks of "Get Data", in order: the end date before the begin date, no
// issue chosen, no user ID or password (blanks at the end ignored).
GetDataCheck CheckGetData(Day begin, Day end, bool haveIssues, const QString& userId, const QString& password);

// ---- After a session -------------------------------------------------------------

// Told each price or distribution before it is written (the progress windows).
using ShowPrice = std::function<void(const QString& name, Day day, double price)>;
using ShowDistribution = std::function<void(const QString& name, const DistributionRec& d)>;

// What the write-progress windows are told while a download is written. The
// Progress given to a writer counts the records; its cancelled() is the stop
// request, read after each record: a stopped write returns writeStoppedMessage()
// and, being one transaction, changes no table.
struct WriteShow {
    ShowPrice price;
    ShowDistribution distribution;
    // The engine's steps for one issue (holes, adjusted prices), when the window
    // has a bar of their own; without it only their status texts are shown and
    // the record bar keeps counting records.
    Progress* engine = nullptr;
};
Message writeStoppedMessage();  // "Writing of the downloaded data was stopped. ..."

// The panel texts of "Write Prices To Database": name, date (FmtDate), price (FmtPrice).
struct PricePanels {
    QString name, date, price;
};
PricePanels pricePanels(const QString& name, Day day, double price);
// The panel texts of "Write Distributions To Database": the name, the ex-date
// (FmtDate), the reinvestment price in FmtPrice and the other amounts in
// FmtPrice5, each amount followed by two blanks.
struct DsbPanels {
    QString name, exDate, total, income, capGain, reinvestPri, splitFactor;
};
DsbPanels dsbPanels(const QString& name, const DistributionRec& d);

struct CurrentResult {
    int written = 0;
    QStringList declared;  // "<short name> => <symbol>"
};
// Current daily prices. When begin and end both equal the last business day, every
// money market fund also gets 1.0 for that day.
Result<CurrentResult> WriteCurrentPrices(ORVDataModule& dm, const std::vector<CaptureRecord>& records, Day begin,
                                         Day end, Day lastBusinessDay, Progress& bar, const WriteShow& show = {});

// Historical daily or weekly prices, taken in runs of the same issue; each run is
// stored and its holes and adjusted prices brought up to date once. Then the money
// market rule as above. Returns the number of prices written.
Result<int> WriteHistoricalPrices(ORVDataModule& dm, const std::vector<CaptureRecord>& records, Day begin, Day end,
                                  Day lastBusinessDay, Progress& bar, const WriteShow& show = {});

struct DsbResult {
    bool noneAvailable = false;  // no "V" or "F" record at all
    QStringList downloaded;      // "<short name>   <ex-date>   <total>"
};
Message noDistributionsMessage();  // "No Distributions Available for Date Range."
// "V" and "F" records with an ex-date within [begin, end] on Monday to Friday, for
// an issue with a price on or after the ex-date, with a reinvestment price and a
// total above zero: stored (replacing a distribution of the same ex-date) with the
// record and pay dates on the ex-date and no income, capital gain or split. An
// issue's adjusted prices are reset and adjusted once for each run of its records.
Result<DsbResult> WriteDistributions(ORVDataModule& dm, const std::vector<CaptureRecord>& records, Day begin, Day end,
                                     Progress& bar, const WriteShow& show = {});

// ---- Declared distributions ---------------------------------------------------------

// After current prices: clears every Selected flag, then selects each entry whose
// Ticker is exactly the symbol after " => " of a declared line. Returns the
// selected entries' short names.
Result<QStringList> SelectDeclared(ORVDataModule& dm, const QStringList& declared);

}  // namespace download
}  // namespace orv
