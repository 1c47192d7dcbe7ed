/*
 * Draws the graph window's price chart on a QCustomPlot. The constructor creates six hidden line
 * graphs, two bar series for buy and sell tics, and a separate overlay layer holding two date
 * lines and two crosshair lines. build loads the model's series, chooses which show, then runs
 * applyOptions, applyScale and setTics in that order. applyScale uses the date format that build
 * stores, and lineColor uses the options that applyOptions stores, so those calls come first.
 * Because the overlay layer is buffered on its own, replotOverlay can repaint the date lines and
 * crosshair without redrawing the series.
 */
#include "chart/GraphChart.h"

#include "core/base/Format.h"

#include <qcustomplot.h>

#include <QDate>
#include <cmath>

namespace orv::chart {

// Example: 0x0000FF gives red 255, green 0, blue 0; bits above the third byte are dropped.
QColor colorOf(WinColor c)
{
    // Windows colour values keep red in the low byte.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {

// Name of the layer for the date lines and crosshair; replotOverlay looks the layer up again by
// this name.
const QString kOverlay = QStringLiteral("datelines");
// Passed to fmtNumber for the labels of both value axes, linear or logarithmic.
const QString kValuePattern = QStringLiteral("###,##0.#0");

// Stored style numbers 1 to 4 select broken lines; 0 and any other value give a solid pen.
Qt::PenStyle penStyle(quint8 s)
{
    switch (s) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Bottom axis: ticks on month starts (or on days and Mondays for short spans),
// labelled in the graph date format, one minor tick between labels.
class DateTicker : public QCPAxisTicker {
public:
    explicit DateTicker(QString fmt) : fmt_(std::move(fmt)) {}

protected:
    // One minor tick between each pair of labelled ticks.
    int getSubTickCount(double) override { return 1; }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override
    {
        // Tick positions are day numbers, rounded to the nearest whole day before formatting.
        return fmtDatePattern(Day(std::lround(tick)), fmt_);
    }
    // The step is the visible span in days divided by the wanted label count (at least 1);
    // createTickVector uses it to choose month or day spacing. Example: 365 days with a tick count
    // of 7 gives a step of about 52.
    double getTickStep(const QCPRange& range) override { return range.size() / std::max(1, tickCount()); }
    QVector<double> createTickVector(double step, const QCPRange& range) override
    {
        QVector<double> ticks;
        // Only whole days inside the range can carry a tick: the lower end is rounded up and the
        // upper end rounded down.
        const Day lo = Day(std::ceil(range.lower)), hi = Day(std::floor(range.upper));
        // Steps of 25 days or more put ticks on month starts.
        if (step >= 25) {
            // The smallest interval whose length (k × 30.44 days) reaches the step is used, and
            // 120 months if none does. Example: a step of 52 skips 1 month (30.44) and takes 2
            // (60.88).
            static const int months[] = {1, 2, 3, 4, 6, 12, 24, 36, 60, 120};
            int m = months[std::size(months) - 1];
            for (int k : months)
                if (k * 30.44 >= step) {
                    m = k;
                    break;
                }
            // The first month start on or after lo.
            QDate d = dateFromDay(lo);
            d = QDate(d.year(), d.month(), 1);
            if (dayFromDate(d) < lo)
                d = d.addMonths(1);
            // A tick falls only where the month count since year 0 is a multiple of m. With m 3
            // that gives January, April, July and October; with m 12, only Januaries. The months
            // chosen stay the same however the range is panned.
            for (; dayFromDate(d) <= hi; d = d.addMonths(1))
                if ((d.year() * 12 + d.month() - 1) % m == 0)
                    ticks << dayFromDate(d);
        } else {
            // Example: a step of 5 gives weekly ticks, and a step of 1.2 gives daily ones.
            const int k = step >= 10 ? 14 : step >= 4 ? 7 : step >= 1.5 ? 2 : 1;
            for (Day d = lo; d <= hi; ++d) {
                // Weekly spacings tick on Mondays, and every Monday whose d/7 is even when k is
                // 14. Shorter spacings tick on weekdays whose day number is a multiple of k.
                if (k >= 7 ? weekday(d) == Wd::Monday && ((d / 7) % (k / 7)) == 0 : (d % k) == 0 && !isWeekend(d))
                    ticks << d;
            }
        }
        return ticks;
    }

private:
    QString fmt_;
};

// Value-axis labels pass through fmtNumber, with one minor tick between labels.
class PriceTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return fmtNumber(tick, kValuePattern); }
    int getSubTickCount(double) override { return 1; }
};

// Keeps QCPAxisTickerLog's logarithmic tick placement and labels the ticks the same way as
// PriceTicker.
class PriceLogTicker : public QCPAxisTickerLog {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return fmtNumber(tick, kValuePattern); }
};

void setAxis(QCPAxis* a, const graphs::AxisRange& r)
{
    // Example: a range from 10 to 50 has a ratio of 5, so it gets evenly stepped PriceTicker
    // labels on a logarithmic scale. A range from 10 to 100 has a ratio of 10 and gets log-placed
    // ticks.
    if (r.log) {
        a->setScaleType(QCPAxis::stLogarithmic);
        // Spans of less than a decade read better with evenly stepped labels.
        if (r.hi / r.lo > 8.0)
            a->setTicker(QSharedPointer<QCPAxisTicker>(new PriceLogTicker));
        else
            a->setTicker(QSharedPointer<QCPAxisTicker>(new PriceTicker));
    } else {
        a->setScaleType(QCPAxis::stLinear);
        a->setTicker(QSharedPointer<QCPAxisTicker>(new PriceTicker));
    }
    a->setRange(r.lo, r.hi);
}

// Each day pairs with the value at the same position. values is read at every index of days.
void setData(QCPGraph* g, const graphs::Series& s)
{
    QVector<double> k(qsizetype(s.days.size())), v(qsizetype(s.values.size()));
    for (std::size_t i = 0; i < s.days.size(); ++i) {
        k[qsizetype(i)] = s.days[i];
        v[qsizetype(i)] = s.values[i];
    }
    // true tells QCustomPlot the keys are already sorted, so it skips sorting; the days must be in
    // ascending order.
    g->setData(k, v, true);
    g->setName(s.title);
}

// A hidden graph also leaves the legend, so the legend lists only the series on view.
void showGraph(QCPGraph* g, bool on)
{
    g->setVisible(on);
    if (on)
        g->addToLegend();
    else
        g->removeFromLegend();
}

}  // namespace

GraphChart::GraphChart(QCustomPlot* plot) : plot_(plot)
{
    plot_->setNoAntialiasingOnDrag(true);
    plot_->yAxis2->setVisible(true);
    plot_->yAxis->setLabel(QStringLiteral("Adjusted Prices"));
    QFont bold = plot_->font();
    bold.setBold(true);
    plot_->yAxis->setLabelFont(bold);
    for (QCPAxis* a : {plot_->xAxis, plot_->yAxis, plot_->yAxis2}) {
        a->setBasePen(QPen(Qt::black, 1));
        a->setTickPen(QPen(Qt::black, 1));
        a->setSubTickPen(QPen(Qt::black, 1));
    }
    // Legend in bold on top of the chart.
    plot_->legend->setVisible(true);
    plot_->legend->setFont(bold);
    plot_->legend->setFillOrder(QCPLegend::foColumnsFirst);
    plot_->legend->setBorderPen(Qt::NoPen);
    // The new top row holds the legend. The tiny stretch factor keeps that row at its minimum
    // height and gives the rest to the axis rect. applyOptions may later insert a title row above
    // it.
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, plot_->legend);
    plot_->plotLayout()->setRowStretchFactor(0, 0.001);
    plot_->legend->setMargins(QMargins(4, 2, 4, 2));

    // G and RS start on the left axis; MV1, MV2, C and RSmv1 go on the right axis. build may move
    // RS.
    G_ = addLine(plot_->yAxis);
    MV1_ = addLine(plot_->yAxis2);
    MV2_ = addLine(plot_->yAxis2);
    C_ = addLine(plot_->yAxis2);
    RS_ = addLine(plot_->yAxis);
    RSmv1_ = addLine(plot_->yAxis2);
    // Tic bars keep a width of 3 pixels at any zoom. They stay hidden and out of the legend until
    // setTicsVisible shows them.
    auto bars = [this](const QString& name) {
        auto* b = new QCPBars(plot_->xAxis, plot_->yAxis);
        b->setName(name);
        b->setWidthType(QCPBars::wtAbsolute);
        b->setWidth(3);
        b->setPen(Qt::NoPen);
        b->setVisible(false);
        b->removeFromLegend();
        return b;
    };
    buy_ = bars(QStringLiteral("Buy tics"));
    sell_ = bars(QStringLiteral("Sell tics"));

    // limAbove places the overlay above every other layer. Buffered mode gives it its own paint
    // buffer, which its layer's replot repaints alone.
    plot_->addLayer(kOverlay, nullptr, QCustomPlot::limAbove);
    plot_->layer(kOverlay)->setMode(QCPLayer::lmBuffered);
    auto vline = [this]() {
        auto* l = new QCPItemStraightLine(plot_);
        l->setLayer(kOverlay);
        // The x coordinate is a day and the y coordinate is a fraction of the axis rect, so y 0 to
        // 1 spans the full plot height whatever the value range.
        l->point1->setTypeX(QCPItemPosition::ptPlotCoords);
        l->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
        l->point2->setTypeX(QCPItemPosition::ptPlotCoords);
        l->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
        l->setSelectable(false);
        l->setVisible(false);
        return l;
    };
    leftLine_ = vline();
    rightLine_ = vline();
    // The crosshair uses absolute pixel positions, matching the pixel point that setCrosshair
    // receives.
    crossV_ = new QCPItemStraightLine(plot_);
    crossH_ = new QCPItemStraightLine(plot_);
    for (QCPItemStraightLine* l : {crossV_, crossH_}) {
        l->setLayer(kOverlay);
        l->point1->setType(QCPItemPosition::ptAbsolute);
        l->point2->setType(QCPItemPosition::ptAbsolute);
        l->setSelectable(false);
        l->setVisible(false);
    }
}

QCPGraph* GraphChart::addLine(QCPAxis* valueAxis)
{
    // Adaptive sampling thins dense data while drawing. Every line starts hidden and out of the
    // legend until build calls showGraph.
    QCPGraph* g = plot_->addGraph(plot_->xAxis, valueAxis);
    g->setAdaptiveSampling(true);
    g->setVisible(false);
    g->removeFromLegend();
    return g;
}

void GraphChart::build(const graphs::GraphModel& m, const GraphOptionsRecord& opts, const QString& dateFormat,
                       const graphs::InvestmentStatus* tics, bool ticsShown)
{
    // applyScale reads this trimmed date format when it builds the date ticker, so it is set
    // first.
    dateFormat_ = dateFormat.trimmed();
    setData(G_, m.G);
    setData(MV1_, m.MV1);
    setData(MV2_, m.MV2);
    setData(C_, m.C);
    setData(RS_, m.RS);
    setData(RSmv1_, m.RSmv1);
    const graphs::Shown sh = m.shown();
    // The relative strength alone sits on the left axis, beside the issue on the right.
    rsOnRight_ = m.view == graphs::View::RelStrComparison;
    // RS moves to the right axis in the relative-strength comparison view and stays on the left
    // otherwise.
    RS_->setValueAxis(rsOnRight_ ? plot_->yAxis2 : plot_->yAxis);
    showGraph(G_, sh.G);
    showGraph(MV1_, sh.MV1);
    showGraph(MV2_, sh.MV2);
    showGraph(C_, sh.C);
    showGraph(RS_, sh.RS);
    showGraph(RSmv1_, sh.RSmv1);
    applyOptions(m, opts);
    applyScale(m);
    setTics(tics, ticsShown);
}

void GraphChart::applyScale(const graphs::GraphModel& m)
{
    setAxis(plot_->yAxis, m.scale.left);
    setAxis(plot_->yAxis2, m.scale.right);
    auto ticker = QSharedPointer<DateTicker>(new DateTicker(dateFormat_));
    // Date labels at least 100 pixels apart.
    const int width = plot_->axisRect()->width() > 0 ? plot_->axisRect()->width() : plot_->width() - 120;
    // Before the first layout the axis rect can have zero width, and then the plot width less 120
    // pixels is used. Example: 820 pixels gives 8 date labels, and there are never fewer than 2.
    ticker->setTickCount(std::max(2, width / 100));
    plot_->xAxis->setTicker(ticker);
    plot_->xAxis->setRange(m.axisMin(), m.axisMax());
    ticsRight_ = m.scale.ticsRight;
    // Both tic bar series follow the axis the model's scale chooses.
    buy_->setValueAxis(ticsRight_ ? plot_->yAxis2 : plot_->yAxis);
    sell_->setValueAxis(ticsRight_ ? plot_->yAxis2 : plot_->yAxis);
}

void GraphChart::applyOptions(const graphs::GraphModel& m, const GraphOptionsRecord& o)
{
    opts_ = o;
    plot_->setBackground(colorOf(o.PanelColor));
    if (o.GradientVisible) {
        const QRect r = plot_->axisRect()->rect();
        QLinearGradient g;
        // Direction 1 runs bottom to top, 2 left to right, 3 right to left, and any other value
        // top to bottom.
        switch (o.GradientDirection) {
        case 1: g = QLinearGradient(0, 1, 0, 0); break;
        case 2: g = QLinearGradient(0, 0, 1, 0); break;
        case 3: g = QLinearGradient(1, 0, 0, 0); break;
        default: g = QLinearGradient(0, 0, 0, 1); break;
        }
        // With bounding-box coordinates, 0 to 1 stretches over whatever rect the brush fills, so
        // the gradient follows the axis rect as it resizes.
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, colorOf(o.GradientStartColor));
        g.setColorAt(1, colorOf(o.GradientEndColor));
        Q_UNUSED(r);
        plot_->axisRect()->setBackground(QBrush(g));
    } else {
        plot_->axisRect()->setBackground(colorOf(o.BackWallColor));
    }
    plot_->legend->setBrush(colorOf(o.LegendColor));
    plot_->legend->setTextColor(colorOf(o.LegendTextColor));
    const QColor axis = colorOf(o.AxisColor);
    for (QCPAxis* a : {plot_->xAxis, plot_->yAxis, plot_->yAxis2}) {
        a->setTickLabelColor(axis);
        a->setLabelColor(axis);
        a->setBasePen(QPen(axis, 1));
        a->setTickPen(QPen(axis, 1));
        a->setSubTickPen(QPen(axis, 1));
    }
    // A pen width of 0 draws a one-pixel cosmetic line. Only the bottom and left axes draw a grid;
    // the right axis grid is turned off.
    const QPen grid(colorOf(o.GridColor), 0, penStyle(o.GridPenStyle));
    for (QCPAxis* a : {plot_->xAxis, plot_->yAxis}) {
        a->grid()->setVisible(o.GridVisible);
        a->grid()->setPen(grid);
    }
    plot_->yAxis2->grid()->setVisible(false);
    auto pen = [](WinColor c) { return QPen(colorOf(c), 1); };
    G_->setPen(pen(o.FundColor));
    MV1_->setPen(pen(o.MovAve1Color));
    MV2_->setPen(pen(o.MovAve2Color));
    C_->setPen(pen(o.ComparisonColor));
    // RS takes the comparison colour in the comparison view and the fund colour otherwise.
    RS_->setPen(pen(m.view == graphs::View::RelStrComparison ? o.ComparisonColor : o.FundColor));
    RSmv1_->setPen(pen(o.MovAve1Color));
    buy_->setBrush(colorOf(o.BuyTicColor));
    sell_->setBrush(colorOf(o.SellTicColor));

    // The title: up to two lines above the legend.
    QCPTextElement* title = nullptr;
    // The constructor leaves two rows (legend and axis rect), so a third row means a title sits in
    // row 0. qobject_cast gives null if that element is not text.
    if (plot_->plotLayout()->rowCount() > 2)
        title = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0));
    // A title needs the visible flag and at least one non-empty line.
    const bool want = o.TitleVisible && !(o.TitleLine1.isEmpty() && o.TitleLine2.isEmpty());
    if (want && !title) {
        plot_->plotLayout()->insertRow(0);
        title = new QCPTextElement(plot_);
        plot_->plotLayout()->addElement(0, 0, title);
        plot_->plotLayout()->setRowStretchFactor(0, 0.001);
    } else if (!want && title) {
        plot_->plotLayout()->remove(title);
        // simplify removes the row left empty by the title, so the legend returns to row 0.
        plot_->plotLayout()->simplify();
        title = nullptr;
    }
    if (title) {
        QFont f(o.TitleFontName);
        f.setPointSize(std::max(1, int(o.TitleFontSize)));
        // Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out. Example: 5 gives bold
        // underlined text.
        f.setBold(o.TitleFontStyle & 1);
        f.setItalic(o.TitleFontStyle & 2);
        f.setUnderline(o.TitleFontStyle & 4);
        f.setStrikeOut(o.TitleFontStyle & 8);
        title->setFont(f);
        title->setTextColor(colorOf(o.TitleFontColor));
        // TitleAlignment 0 is left, 1 is right, and any other value is centred.
        const int align = o.TitleAlignment == 0 ? Qt::AlignLeft : o.TitleAlignment == 1 ? Qt::AlignRight : Qt::AlignHCenter;
        title->setTextFlags(align | Qt::AlignVCenter);
        title->setText(o.TitleLine2.isEmpty() ? o.TitleLine1 : o.TitleLine1 + QLatin1Char('\n') + o.TitleLine2);
    }
    // These pens use lineColor, which reads the opts_ stored at the top of this function and the
    // current style_.
    leftLine_->setPen(QPen(lineColor(o.DateLinesColor), 1));
    rightLine_->setPen(QPen(lineColor(o.DateLinesColor), 1));
    const QPen cross(lineColor(o.CrosshairsColor), 1, penStyle(o.CrosshairsPenStyle));
    crossV_->setPen(cross);
    crossH_->setPen(cross);
}

QColor GraphChart::lineColor(WinColor c) const
{
    // Plain draws exactly the chosen colour; OverBackWall combines the line colour with the back
    // wall.
    if (style_ == LineStyle::Plain)
        return colorOf(c);
    return colorOf((c ^ opts_.BackWallColor) & 0xFFFFFF);
}

void GraphChart::setLineStyle(LineStyle s)
{
    // Only the date lines are recoloured here. The crosshair keeps the pen from the last
    // applyOptions.
    style_ = s;
    leftLine_->setPen(QPen(lineColor(opts_.DateLinesColor), 1));
    rightLine_->setPen(QPen(lineColor(opts_.DateLinesColor), 1));
}

void GraphChart::setTics(const graphs::InvestmentStatus* tics, bool shown)
{
    // Old bars are cleared first, so passing null tics leaves both series empty.
    buy_->data()->clear();
    sell_->data()->clear();
    if (tics) {
        // Each bar runs from its axis end (the base) by the difference to its tip.
        if (!tics->buyTics.empty())
            buy_->setBaseValue(tics->buyTics.front().from);
        for (const graphs::Tic& t : tics->buyTics)
            buy_->addData(t.day, t.to - t.from);
        if (!tics->sellTics.empty())
            sell_->setBaseValue(tics->sellTics.front().from);
        for (const graphs::Tic& t : tics->sellTics)
            sell_->addData(t.day, t.to - t.from);
    }
    setTicsVisible(shown);
}

void GraphChart::setTicsVisible(bool shown)
{
    for (QCPBars* b : {buy_, sell_}) {
        b->setVisible(shown);
        if (shown)
            b->addToLegend();
        else
            b->removeFromLegend();
    }
}

void GraphChart::setDateLines(const graphs::DateLines& lines, bool visible)
{
    // Visibility is judged against the x range at call time, so the lines need placing again after
    // a zoom or rescale.
    const QCPRange x = plot_->xAxis->range();
    auto place = [&](QCPItemStraightLine* l, Day d) {
        l->point1->setCoords(d, 0);
        l->point2->setCoords(d, 1);
        l->setVisible(visible && x.contains(d));
    };
    place(leftLine_, lines.left);
    place(rightLine_, lines.right);
}

void GraphChart::setCrosshair(const QPointF& pos, bool visible)
{
    // The lines run from edge to edge of the axis rect through pos. They are repositioned even
    // when hidden.
    const bool on = visible && insidePlot(pos);
    const QRect r = plot_->axisRect()->rect();
    crossV_->point1->setCoords(pos.x(), r.top());
    crossV_->point2->setCoords(pos.x(), r.bottom());
    crossH_->point1->setCoords(r.left(), pos.y());
    crossH_->point2->setCoords(r.right(), pos.y());
    crossV_->setVisible(on);
    crossH_->setVisible(on);
}

double GraphChart::dayToPixel(double day) const { return plot_->xAxis->coordToPixel(day); }
double GraphChart::pixelToDay(double px) const { return plot_->xAxis->pixelToCoord(px); }

bool GraphChart::insidePlot(const QPointF& pos) const
{
    // The point is rounded to whole pixels before the test.
    return plot_->axisRect()->rect().contains(pos.toPoint());
}

double GraphChart::valueAt(double py, bool right) const
{
    // right selects yAxis2, otherwise yAxis.
    return (right ? plot_->yAxis2 : plot_->yAxis)->pixelToCoord(py);
}

void GraphChart::replotOverlay()
{
    // Repaints only the buffered overlay layer; nothing happens if the layer does not exist.
    if (QCPLayer* l = plot_->layer(kOverlay))
        l->replot();
}

}  // namespace orv::chart
