/*
 * Runs a report's layout while feeding a Progress. The wrapper passes each event to the report's
 * own events, sets the status text before each page header and steps the progress once after each
 * row. layoutWithStatus collects the finished pages. A cancel seen after a row, after a group or
 * after a page ends the layout, and then no pages are returned.
 */
#include "core/reports/LayoutStatus.h"

namespace orv::report {

namespace {

// Passes every event on to the report's own events; names the page in the
// status before its header and steps after each row, ending the rows at a cancel.
class StatusEvents final : public LayoutEvents {
public:
    StatusEvents(LayoutEvents& inner, Progress& progress) : inner_(inner), progress_(progress) {}
    void reportBefore(PageBuilder& b) override { inner_.reportBefore(b); }
    void pageHeader(PageBuilder& b) override
    {
        progress_.setStatus(generatingPageText(b.pageNumber()));
        inner_.pageHeader(b);
    }
    int rowLines(PageBuilder& b) override { return inner_.rowLines(b); }
    void printRow(PageBuilder& b) override { inner_.printRow(b); }
    bool rowAfter(PageBuilder& b) override
    {
        // The inner events move on first; the progress steps even after the last row.
        const bool more = inner_.rowAfter(b);
        progress_.step();
        return more && !progress_.cancelled();
    }
    bool hasRows() override { return inner_.hasRows(); }
    int groupLines(PageBuilder& b) override { return inner_.groupLines(b); }
    // Cancel is checked first, so the inner groupAfter is not called once the run is cancelled.
    bool groupAfter(PageBuilder& b) override { return !progress_.cancelled() && inner_.groupAfter(b); }
    void pageFooter(PageBuilder& b) override { inner_.pageFooter(b); }
    void reportAfter(PageBuilder& b) override { inner_.reportAfter(b); }

private:
    LayoutEvents& inner_;
    Progress& progress_;
};

}  // namespace

QString generatingPageText(int page) { return QStringLiteral("Generating page %1").arg(page); }

std::optional<std::vector<Page>> layoutWithStatus(LayoutEvents& events, const PageSetup& setup, Progress& progress)
{
    StatusEvents wrapped(events, progress);
    std::vector<Page> pages;
    const bool complete = layoutReport(wrapped, setup, [&](const Page& p) {
        pages.push_back(p);
        return !progress.cancelled();
    });
    // Progress is checked again here, so a cancel that arrives after the last page still discards
    // every page.
    if (!complete || progress.cancelled())
        return std::nullopt;
    return pages;
}

}  // namespace orv::report
