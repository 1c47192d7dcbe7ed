#pragma once
// The Portfolio Cross Reference report: for one security, the portfolios that
// hold it (open accounts), held it (closed accounts) or both, each with its tax
// ID, the holding's account and telephone numbers, shares and their value at
// the security's latest price, and the totals. The total value is the latest
// price times the total shares, not the sum of the rounded row values.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/reports/PageLayout.h"

#include <QStringList>

#include <vector>

namespace orv {

class ORVDataModule;

enum class CrossRefView { Open = 0, Closed = 1, All = 2 };

struct CrossRefRow {
    int PfID = 0;
    QString shortName;  // at most 12 characters
    QString longName;   // at most 40
    QString taxID;      // at most 20
    double shares = 0;
    QString accountNumber, phone;
};

struct CrossReference {
    CrossRefView view = CrossRefView::Open;
    QString security;  // the long name, or the short name when it is blank
    std::vector<CrossRefRow> rows;  // by short name, ignoring case
    double totalShares = 0;
    double price = 0;   // the latest price (0 without prices)
    Day priceDate = kNoDay;

    double totalValue() const { return price * totalShares; }
    // "Open Accounts - as of 03/08/2024", ...; the date text is empty without prices.
    QString viewLine() const;
    static QStringList headings();  // two lines each, "first\nsecond"
    // The two lines of a row's four cells: first[c], second[c].
    QStringList firstLine(int row) const;
    QStringList secondLine(int row) const;
    QString totalSharesText() const;
    QString totalValueText() const;
    QString countText() const;  // " Portfolios: N"
    // "No portfolios contain security!\n" + the view line, when there are no rows.
    std::optional<Message> emptyMessage() const;
    // The report of a blank cell is refused with this.
    static Message blankEntryMessage();
};

// The rows of the security for the view. A holding is open when its shares
// exceed 0.00005 in magnitude, closed when they are below it.
Result<CrossReference> computeCrossReference(ORVDataModule& dm, int mlID, CrossRefView view);

class CrossReferenceLayout : public report::LayoutEvents {
public:
    explicit CrossReferenceLayout(CrossReference ref);
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "ORV Portfolio Cross Reference";
    static constexpr const char* tempFileName = "PfCrossRefRpt.TMP";

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    bool hasRows() override { return !r_.rows.empty(); }
    int rowLines(report::PageBuilder& b) override;
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;
    int groupLines(report::PageBuilder& b) override;
    bool groupAfter(report::PageBuilder& b) override;

private:
    CrossReference r_;
    int row_ = 0;
};

}  // namespace orv
