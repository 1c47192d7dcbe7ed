#pragma once
// The Distribution History report of one Master List entry: its distributions
// oldest first with the three dates and the amounts. The window shows the
// amounts with the table's display formats; the printout and the text file
// with three decimals.

#include "core/base/Message.h"
#include "core/reports/EntryRowsLayout.h"
#include "core/store/Records.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace orv {

class ORVDataModule;

struct DsbHistoryReport {
    int MLID = 0;
    QString title;  // LongName, or ShortName when the long name is blank
    std::vector<DistributionRec> rows;  // IndxDsbMLID order

    static constexpr int columnCount = 8;
    static QStringList headings();
    // The printed headings: the long ones on two lines, so that they fit
    // their columns on paper and in the text file.
    static QStringList printHeadings();
    // The grid's texts: dates with FmtDate, Total, Income, Cap Gain and Split
    // Factor with five decimals, Reinvest Price with three.
    QStringList cells(int row) const;
    // The printed texts: dates with FmtDate, every amount with three decimals.
    QStringList printCells(int row) const;
    // "Number of Distributions: 4".
    QString countLine() const;
    // No distributions: "No distributions entered!".
    std::optional<Message> emptyMessage() const;
};

Result<DsbHistoryReport> computeDsbHistory(ORVDataModule& dm, int mlID);

// The printed layout: portrait, the eight columns with three decimals.
class DsbHistoryLayout : public EntryRowsLayout {
public:
    explicit DsbHistoryLayout(const DsbHistoryReport& report);
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "ORV Distribution History Report";
    static constexpr const char* tempFileName = "DsbHxRpt.TMP";
};

}  // namespace orv
