#pragma once
// The price chart of the graph window on QCustomPlot: what the window shows and
// what orvane-cli's graph verb writes to a file are drawn by the same code here,
// from a core graph model and the graph options in force.

#include "core/config/ConfigRecord.h"
#include "core/graphs/GraphModel.h"
#include "core/graphs/GraphValues.h"

#include <QColor>
#include <QString>

class QCustomPlot;
class QCPGraph;
class QCPBars;
class QCPItemStraightLine;
class QCPAxis;

namespace orv::chart {

QColor colorOf(WinColor c);

// How the date lines and crosshair are drawn: on screen over the back wall in a
// colour that stands out from it (the back-wall colour combined bit by bit with
// the line colour), in a picture for the printed page plainly in the line colour.
enum class LineStyle { OverBackWall, Plain };

class GraphChart {
public:
    explicit GraphChart(QCustomPlot* plot);

    // Builds every series, axis, legend and title from the model. `tics`, when
    // given, holds the buy and sell tics; ticsShown shows them.
    void build(const graphs::GraphModel& m, const GraphOptionsRecord& opts, const QString& dateFormat,
               const graphs::InvestmentStatus* tics = nullptr, bool ticsShown = false);
    // Axis ranges and the bottom axis from the model (zoom, rescale).
    void applyScale(const graphs::GraphModel& m);
    // The graph options: colours, title, grid, gradient.
    void applyOptions(const graphs::GraphModel& m, const GraphOptionsRecord& opts);
    void setTics(const graphs::InvestmentStatus* tics, bool shown);
    void setTicsVisible(bool shown);

    // The two date lines at their days, the active one marked by the caller; a
    // line outside the bottom axis is not drawn.
    void setDateLines(const graphs::DateLines& lines, bool visible = true);
    void setLineStyle(LineStyle s);
    // The crosshair through a point in pixels; hidden when pos is outside the plot.
    void setCrosshair(const QPointF& pos, bool visible);

    // Pixel of a day on the bottom axis, and the day at a pixel.
    double dayToPixel(double day) const;
    double pixelToDay(double px) const;
    // True when a pixel position lies inside the plot rectangle.
    bool insidePlot(const QPointF& pos) const;
    // The value at a pixel height on the axis of the issue series (left) or of the
    // comparison / relative strength (right).
    double valueAt(double py, bool right) const;

    QCustomPlot* plot() const { return plot_; }
    // Repaints the date lines and crosshair only.
    void replotOverlay();

private:
    QColor lineColor(WinColor c) const;
    QCPGraph* addLine(QCPAxis* valueAxis);

    QCustomPlot* plot_;
    GraphOptionsRecord opts_;
    LineStyle style_ = LineStyle::OverBackWall;
    QString dateFormat_;
    QCPGraph *G_ = nullptr, *MV1_ = nullptr, *MV2_ = nullptr, *C_ = nullptr, *RS_ = nullptr, *RSmv1_ = nullptr;
    QCPBars *buy_ = nullptr, *sell_ = nullptr;
    QCPItemStraightLine *leftLine_ = nullptr, *rightLine_ = nullptr, *crossV_ = nullptr, *crossH_ = nullptr;
    bool ticsRight_ = false;
    bool rsOnRight_ = false;
};

// The picture as an SVG file of the given size (the window's "metafile").
bool saveSvg(QCustomPlot* plot, const QString& fileName, int width, int height);

}  // namespace orv::chart
