#pragma once
// The graph's settings dialogs without their windows: the date format and years
// displayed, the two user-defined date intervals, the title lines of the graph
// options, and the page margins of the printed graph.

#include "core/config/ConfigRecord.h"
#include "core/graphs/GraphModel.h"

#include <QString>
#include <QStringList>
#include <array>

namespace orv::graphs {

// ---- Date Format and Years Displayed ---------------------------------------------

// The captions of the date format choices; the last one follows the system.
const QStringList& dateFormatCaptions();
QString regionalCaption();

struct DateYearsChoice {
    int formatIndex = 0;  // into dateFormatCaptions()
    int yearsDaily = 2;
    int yearsWeekly = 10;
    int mostRecentYear = 2000;
};
// What the dialog opens with: the caption equal (in lower case) to the stored
// format, or the regional choice when the format follows the system (or matches
// no caption).
DateYearsChoice dateYearsChoice(const ConfigRecord& cfg, const GraphRunState& run);
// OK: stores the format (lower case, at most 12 characters; the report date
// format for the regional choice) and the years; clears the zoom. The caller
// saves the date lines first and shows the graph again.
void applyDateYears(const DateYearsChoice& c, ConfigRecord& cfg, GraphRunState& run, const QString& reportDateFormat);

// ---- User-defined intervals ---------------------------------------------------------

// Interval 1 or 2 of the chart mode: from and to.
std::pair<Day, Day> userInterval(const ConfigRecord& cfg, bool daily, int which);
void setUserInterval(ConfigRecord& cfg, bool daily, int which, Day from, Day to);

// ---- Title ----------------------------------------------------------------------------

// The title memo stored: its first two lines, each cut to 200 characters; the
// font name cut to 40.
void storeTitle(GraphOptionsRecord& o, const QString& memo, const QString& fontName);

// ---- Print margins -------------------------------------------------------------------

struct PageSize {
    double width = 8.5;   // in the margin unit
    double height = 11.0;
};
// Margins top, left, bottom, right in the unit (0 inches, 1 centimetres).
using Margins = std::array<double, 4>;
// The default margins: 0.75 inch (2 cm) all round on a landscape page; on other
// pages the bottom margin keeps the shape of the chart and its values panel
// (heightPerWidth = (chart + panel height) / chart width on screen), and when
// that leaves no bottom margin the sides grow instead.
Margins defaultMargins(int unit, bool landscape, const PageSize& page, double heightPerWidth);
// Margins converted between inches and centimetres.
Margins convertMargins(const Margins& m, int fromUnit, int toUnit);

}  // namespace orv::graphs
