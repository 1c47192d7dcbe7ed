#pragma once
// The printout the indicator reports share: on every page the report title
// (18 points bold, centred), a line under it (12 points), the column headings
// in bold (a "\n" splits one over two lines) and the benchmark row; one line
// per row with an empty line after every fifth row of the page; and a footer
// in the bottom margin, under the last line of rows. A report gives its
// columns, texts and footer lines.

#include "core/reports/PageLayout.h"

namespace orv::indicators {

class IndicatorLayout : public report::LayoutEvents {
public:
    // Margins top 1 inch, bottom 1.5 inches on a letter page.
    static report::PageSetup pageSetup();

    void reportBefore(report::PageBuilder& b) override;
    void pageHeader(report::PageBuilder& b) override;
    bool hasRows() override { return rowCount() > 0; }
    int rowLines(report::PageBuilder& b) override;
    void printRow(report::PageBuilder& b) override;
    bool rowAfter(report::PageBuilder& b) override;
    void pageFooter(report::PageBuilder& b) override;

protected:
    virtual QString title() const = 0;
    virtual QString subtitle() const = 0;
    virtual QStringList headings() const = 0;
    // The row's printed cells; -1: the benchmark row.
    virtual QStringList cells(int row) const = 0;
    virtual int rowCount() const = 0;
    // The columns (set 1) and the footer's columns (set 2).
    virtual report::ColumnSet columns() const = 0;
    virtual report::ColumnSet footerColumns() const = 0;
    // The footer's lines, written from the first line under the rows' area in
    // font slot 3 (the body font).
    virtual void footer(report::PageBuilder& b) = 0;

private:
    int row_ = 0;
    int pageRow_ = 0;
};

}  // namespace orv::indicators
