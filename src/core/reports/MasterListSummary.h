#pragma once
// The Master List Summary: every Master List entry with its identifiers, its
// first moving-average lengths, the first and last dates of its prices and the
// ex-date of its latest distribution; in the layout of the main sheet (column
// by column under group lines holding the column headings) or as one list
// sorted by a chosen column. Each entry costs a bounded number of reads (its
// first and last price, its last distribution), never its whole history.

#include "core/base/Dates.h"
#include "core/base/Message.h"
#include "core/reports/PageLayout.h"

#include <QStringList>

#include <vector>

namespace orv {

class ORVDataModule;
class Progress;

struct MLSummaryLine {
    int key = 0;  // MLID; minus the sheet column number for a group line
    QString name;  // ShortName (two blanks first in the structure view); a group line's heading
    QString ticker, cusip, icdi;
    int daily = 0, weekly = 0;
    Day begin = kNoDay, end = kNoDay, lastDsb = kNoDay;  // kNoDay: none
    bool isGroup = false;  // a group line: the heading of a sheet column
};

// The orders of the sorted view, by the grid column that was active; MLID is
// the check view.
enum class MLSort { Security = 0, Ticker, Cusip, Icdi, MovAve, BeginDate, EndDate, LastDsb, MLID };

struct MLSummary {
    bool structure = true;
    MLSort sort = MLSort::Security;
    std::vector<MLSummaryLine> lines;
    bool cancelled = false;  // the load stopped early; the lines read so far

    static constexpr int columnCount = 8;
    // Two-line headings ("first\nsecond"; the first line is empty but for column 4).
    static QStringList headings();
    // The eight texts of a line (a group line: its heading, then nothing).
    QStringList cells(int row) const;
    // Panel 0 of the status bar: the view or the order (with the MLID check result).
    QString viewText() const;
    // The key to the name prefixes (panel 1 and the page footer).
    static QString keyText();
};

// Loads the lines: the structure view in sheet order (IndxColRow) with a group
// line before each column's first entry, or the sorted view (read in
// IndxShortName order, then sorted by `sort`). A step of `progress` per entry;
// a cancel keeps the lines read so far and sets `cancelled`.
Result<MLSummary> loadMLSummary(ORVDataModule& dm, bool structure, MLSort sort, Progress& progress);

// Sorts lines (no group lines) by an order of the sorted view.
void sortMLSummary(std::vector<MLSummaryLine>& lines, MLSort sort);

// "No entries in table." when the Master List is empty.
Message noEntriesMessage();

class MLSummaryLayout : public report::LayoutEvents {
public:
    explicit MLSummaryLayout(MLSummary summary);
    static report::PageSetup pageSetup();
    static constexpr const char* jobTitle = "ORV Master List Summary";
    static constexpr const char* tempFileName = "MLSummaryRpt.TMP";

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    bool hasRows() override { return !s_.lines.empty(); }
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;
    void pageFooter(report::PageBuilder& b) override;

private:
    MLSummary s_;
    int row_ = 0;
};

}  // namespace orv
