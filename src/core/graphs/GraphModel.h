#pragma once
// One graph of one issue: the issue, its chart mode and display range, the loaded
// series, the view choice, the zoom, the axis ranges and the date lines, and the
// run state that outlives the window. The window and orvane-cli's graph verb
// both build this model and draw what it holds.

#include "core/base/Message.h"
#include "core/config/ConfigRecord.h"
#include "core/graphs/GraphDates.h"
#include "core/graphs/GraphSeries.h"
#include "core/store/Records.h"

#include <QString>
#include <vector>

namespace orv {
class ORVDataModule;
}

namespace orv::graphs {

enum class View { Default, MovAve2, Comparison, RelStrBenchmark, RelStrComparison };

// Kept while the program runs; cleared whenever the graphs are marked not yet
// opened (start-up, a data folder opened, backup or restore, a table erased).
struct GraphRunState {
    bool opened = false;
    int mostRecentYear = 0;
    Zoom zoom;
    View view = View::Default;
    int page = 1;  // values panel: 1 chart values, 2 investment status
    bool warningArmed = true;
};
GraphRunState& runState();
void markGraphsNotOpened();

// An issue as the graph reads it.
struct IssueData {
    int mlID = -1;
    QString shortName;  // trimmed
    bool linear = false;
    bool hasPrices = false;
    Day first = kNoDay, last = kNoDay;
    int movAveDaily1 = 0, movAveDaily2 = 0, movAveWeekly1 = 0, movAveWeekly2 = 0;
    std::vector<PriceRec> prices;  // date order
};
// Reads the entry and its prices; nothing (mlID -1) when there is no such entry.
IssueData readIssue(ORVDataModule& dm, int mlID);

// The series that a view shows.
struct Shown {
    bool G = false, MV1 = false, MV2 = false, C = false, RS = false, RSmv1 = false;
};
Shown shownIn(View v);

struct Scale {
    AxisRange left;
    AxisRange right;
    bool ticsRight = false;
    Extremes ticSpan;  // lowest and highest value shown on the tic axis
};

struct GraphModel {
    IssueData issue;
    IssueData comparison;   // mlID -1: none loaded
    IssueData benchmark;
    Overlap overlap;

    bool daily = true;
    Steps steps;
    int movAve1 = 0, movAve2 = 0;
    DisplayRange range;
    Zoom zoom;
    View view = View::Default;
    DateLines lines;
    Scale scale;

    Series G, GNAV, MV1, MV2, C, CNAV, RS, RSmv1;

    Shown shown() const { return shownIn(view); }
    // The bottom axis: the range with a week either side, or the zoom.
    double axisMin() const { return zoom.on ? zoom.first : range.axisMin(); }
    double axisMax() const { return zoom.on ? zoom.last : range.axisMax(); }
};

// The settings a graph is shown with; from the configuration and the run state.
struct GraphSettings {
    bool daily = true;
    int years = 2;
    int mostRecentYear = 2000;
    int leftOffset = 300;
    int rightOffset = 100;
    Zoom zoom;
};
GraphSettings settingsFrom(const ConfigRecord& cfg, const GraphRunState& run);

// "No data entered for: " and the short name.
Message noDataMessage(const QString& shortName);

// Opens the issue: its entry and prices. The refusal when it has no prices.
Result<IssueData> openIssue(ORVDataModule& dm, int mlID);
// The first opening after a reset of the run state: most recent year from the
// issue's last price, zoom and view cleared, chart values, warning armed.
void startRunState(GraphRunState& run, const IssueData& issue);

// Showing: display range, date lines, the issue series and the first moving
// average; the default view scaled. The view choices are switched on afterwards.
void show(GraphModel& m, const GraphSettings& s);

// Switching a view choice on (or, choosing the one on, back to the default).
// comparison and benchmark are the issues named in the configuration (mlID -1:
// none chosen; the caller opens the chooser first). A refusal leaves the view as
// it was.
Status setView(GraphModel& m, View v, const IssueData& comparison, const IssueData& benchmark);
Message comparisonNoDataMessage();
// The graph of a blank cell is refused with this text.
Message noGraphOnBlankEntryMessage();
// Shown once a run when the two date lines fall on the same pixel.
Message dateLinesHiddenMessage();
Message linearRelStrMessage();
Message benchmarkUnusableMessage();

// Scales the axes for the view and zoom.
void rescale(GraphModel& m);

// Zoom to the date lines (a week of room each side, kept within the bottom axis)
// and back.
void zoomToLines(GraphModel& m);
void zoomReset(GraphModel& m);

// The offsets stored at closing: days from the range's last day back to each line.
void saveOffsets(const GraphModel& m, ConfigRecord& cfg);

}  // namespace orv::graphs
