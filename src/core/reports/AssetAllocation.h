#pragma once
// The Asset Allocation report: the value of one portfolio, or of several
// together, spread over the ten sub-categories of an asset-allocation category
// by the percentages assigned to each security. One pass over the holdings
// fills the whole 10 x 10 matrix, so that switching the category shown reads
// nothing again. A security counts only with a price dated exactly on the
// as-of date.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/reports/PageLayout.h"
#include "core/store/Records.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <vector>

namespace orv {

class ORVDataModule;
class Progress;

constexpr int kAllocRows = 10;

// Dollar values by category (AllocID - 1) and sub-category (0..9).
struct AllocationMatrix {
    std::array<std::array<double, kAllocRows>, kAllocRows> cell{};
    double total = 0;  // the portfolios' total value
    bool cancelled = false;  // the pass stopped before its end; the figures are partial
    std::vector<QString> portfolios;  // short names of the portfolios read, in order
};

// The as-of date a chosen day gives: a Saturday or Sunday moves back to Friday.
Day allocationAsOf(Day day);

// Reads every holding of the portfolios once (a step of `progress` per holding,
// the status " PF : SHORTNAME") and fills the matrix. A holding's shares are the
// held shares when asOf is `today` (moved back to Friday), else the sum of its
// transactions dated on or before asOf.
Result<AllocationMatrix> computeAllocationMatrix(ORVDataModule& dm, const std::vector<PortfolioRec>& pfs, Day asOf,
                                                 Day today, Progress& progress);

// The figures of the category shown.
struct AllocationFigures {
    QString title;  // the category title (the first heading)
    std::array<QString, kAllocRows> labels;  // six blanks and the sub-category title
    std::array<double, kAllocRows> values{};
    std::array<float, kAllocRows> pcts{};
    float pctSum = 0;
    double valueSum = 0;
    double total = 0;

    bool blank(int row) const { return labels[size_t(row)].trimmed().isEmpty(); }
    static QStringList headings(const QString& title);
    // The grid's and the printout's texts of a row: label, percentage, value
    // (empty figures for a blank sub-category).
    QStringList cells(int row) const;
    QString pctSumText() const;
    QString valueSumText() const;
    QString totalText() const;
    // The slices of the pie: rows whose percentage is above 0.009, with their
    // trimmed titles.
    struct Slice {
        QString label;
        double value = 0;
        float pct = 0;
    };
    std::vector<Slice> slices() const;
};

AllocationFigures allocationFigures(const AllocationMatrix& m, const AssetAllocHdrRec& category);

// "As of:  " + the date.
QString allocationAsOfText(Day asOf);

// The printed page: the table of the category with the chart picture (PNG bytes,
// none in text files) beside it, the totals, and with several portfolios their
// short names, seven a line.
class AssetAllocationLayout : public report::LayoutEvents {
public:
    AssetAllocationLayout(AllocationFigures figures, QString portfolioTitle, Day asOf, bool multiple,
                          std::vector<QString> portfolios, QByteArray chartPng = {}, double chartAspect = 1.0);
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "Asset Allocation Report";
    static constexpr const char* tempFileName = "PfAssetAllocRpt.TMP";
    static constexpr const char* chartFileName = "PfAssetAllocRpt.bmp";

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;
    void reportAfter(report::PageBuilder& b) override;

private:
    AllocationFigures f_;
    QString title_;
    Day asOf_;
    bool multiple_;
    std::vector<QString> pfs_;
    QByteArray chart_;
    double aspect_;
    int row_ = 0;
};

}  // namespace orv
