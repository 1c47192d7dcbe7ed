#pragma once
// What the printouts of one Master List entry's history share: on every page
// the report's caption, the entry's name and the column headings with the rule
// row; then one line per row, every column right-justified.

#include "core/reports/PageLayout.h"
#include "core/store/Records.h"

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace orv {

// The name a history report shows for its entry: the long name, else the short name.
QString entryTitle(const MasterListRec& entry);

class EntryRowsLayout : public report::LayoutEvents {
public:
    struct Style {
        QString caption;                       // "Price History", ...
        std::array<report::FontSlot, 4> fonts;  // slots 1 to 4
        int headingSlot = 3, rowSlot = 3;
        std::vector<double> widths;  // the columns, all right-justified
    };
    using Cells = std::function<QStringList(int row)>;

    EntryRowsLayout(Style style, QString name, QStringList headings, int rows, Cells cells);

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    bool hasRows() override { return rows_ > 0; }
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;

private:
    Style style_;
    QString name_;
    QStringList headings_;
    int rows_ = 0;
    Cells cells_;
    int row_ = 0;
};

}  // namespace orv
