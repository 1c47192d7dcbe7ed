// A small paint device that writes what is painted on it as SVG: paths,
// polylines, text and pictures, each with its pen and brush. Enough for the
// chart's lines, bars, labels and legend; the chart is drawn on it by the same
// code that paints it on screen.
#include "chart/GraphChart.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFile>
#include <QPaintEngine>
#include <QTextStream>

namespace orv::chart {

namespace {

QString esc(const QString& s)
{
    // Escapes &, <, > and quotes so family names and text stay valid inside SVG attributes and
    // element text.
    return s.toHtmlEscaped();
}

QString colorText(const QColor& c)
{
    // Gives #rrggbb; any alpha in the colour is dropped.
    return c.name(QColor::HexRgb);
}

// Turns painter calls into SVG elements appended to body. updateState remembers the latest pen,
// brush, font and transform, and each later element uses them.
class SvgEngine : public QPaintEngine {
public:
    // Claiming every feature makes QPainter pass drawing calls straight to this engine rather than
    // emulating them.
    SvgEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QString body;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override
    {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            pen_ = s.pen();
        if (f & DirtyBrush)
            brush_ = s.brush();
        if (f & DirtyFont)
            font_ = s.font();
        if (f & DirtyTransform)
            xf_ = s.transform();
    }

    void drawPath(const QPainterPath& path) override
    {
        // The transform is applied here, so path coordinates are written in device pixels.
        const QPainterPath p = xf_.map(path);
        QString d;
        for (int i = 0; i < p.elementCount(); ++i) {
            const QPainterPath::Element e = p.elementAt(i);
            if (e.isMoveTo())
                d += QStringLiteral("M%1 %2 ").arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2);
            else if (e.isLineTo())
                d += QStringLiteral("L%1 %2 ").arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2);
            else if (e.isCurveTo() && i + 2 < p.elementCount()) {
                // A cubic curve takes three elements: this one holds the first control point, and
                // the next two hold the second control point and the end point. i skips those two.
                const auto c2 = p.elementAt(i + 1), end = p.elementAt(i + 2);
                d += QStringLiteral("C%1 %2 %3 %4 %5 %6 ")
                         .arg(e.x, 0, 'f', 2).arg(e.y, 0, 'f', 2)
                         .arg(c2.x, 0, 'f', 2).arg(c2.y, 0, 'f', 2)
                         .arg(end.x, 0, 'f', 2).arg(end.y, 0, 'f', 2);
                i += 2;
            }
        }
        body += QStringLiteral("<path d=\"%1\" %2/>\n").arg(d.trimmed(), style(true));
    }

    void drawPolygon(const QPointF* pts, int n, PolygonDrawMode mode) override
    {
        QString list;
        for (int i = 0; i < n; ++i) {
            const QPointF q = xf_.map(pts[i]);
            list += QStringLiteral("%1,%2 ").arg(q.x(), 0, 'f', 2).arg(q.y(), 0, 'f', 2);
        }
        // Polyline mode is drawn open and unfilled; every other mode gives a filled polygon.
        const bool poly = mode == PolylineMode;
        body += QStringLiteral("<%1 points=\"%2\" %3/>\n")
                    .arg(poly ? QStringLiteral("polyline") : QStringLiteral("polygon"), list.trimmed(), style(!poly));
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // Only the source rect of the pixmap is encoded as PNG, then embedded as a base64 data URI
        // at the transformed target rect.
        pm.copy(sr.toRect()).save(&buf, "PNG");
        const QRectF t = xf_.mapRect(r);
        body += QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                               "href=\"data:image/png;base64,%5\"/>\n")
                    .arg(t.x()).arg(t.y()).arg(t.width()).arg(t.height())
                    .arg(QString::fromLatin1(png.toBase64()));
    }

    void drawTextItem(const QPointF& p, const QTextItem& ti) override
    {
        // Text keeps the painter's transform (the rotated axis label).
        const QFont f = ti.font();
        // Unlike paths, text coordinates are left untransformed; this matrix attribute applies the
        // painter transform instead.
        const QString xf = QStringLiteral(" transform=\"matrix(%1 %2 %3 %4 %5 %6)\"")
                               .arg(xf_.m11()).arg(xf_.m12()).arg(xf_.m21()).arg(xf_.m22()).arg(xf_.dx()).arg(xf_.dy());
        // When the font has no pixel size, points convert at 96 dpi. Example: 9 pt becomes 12.0
        // px.
        body += QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4px\"%5%6 fill=\"%7\"%8 "
                               "xml:space=\"preserve\">%9</text>\n")
                    .arg(p.x(), 0, 'f', 2)
                    .arg(p.y(), 0, 'f', 2)
                    .arg(esc(f.family()))
                    .arg(f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0, 0, 'f', 1)
                    .arg(f.bold() ? QStringLiteral(" font-weight=\"bold\"") : QString())
                    .arg(f.italic() ? QStringLiteral(" font-style=\"italic\"") : QString())
                    .arg(colorText(pen_.color()))
                    .arg(xf)
                    .arg(esc(ti.text()));
    }

private:
    // Fill is written only when requested and a brush is set. The stroke width is at least 1,
    // because Qt uses width 0 for a hairline.
    QString style(bool fill) const
    {
        QString s;
        if (fill && brush_.style() != Qt::NoBrush)
            s += QStringLiteral("fill=\"%1\"").arg(colorText(brush_.color()));
        else
            s += QStringLiteral("fill=\"none\"");
        if (pen_.style() != Qt::NoPen) {
            s += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                     .arg(colorText(pen_.color()))
                     .arg(std::max(1.0, pen_.widthF()));
            if (pen_.style() == Qt::DotLine)
                s += QStringLiteral(" stroke-dasharray=\"1,2\"");
            else if (pen_.style() == Qt::DashLine)
                s += QStringLiteral(" stroke-dasharray=\"4,2\"");
            else if (pen_.style() == Qt::DashDotLine || pen_.style() == Qt::DashDotDotLine)
                s += QStringLiteral(" stroke-dasharray=\"4,2,1,2\"");
        }
        return s;
    }

    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform xf_;
};

class SvgDevice : public QPaintDevice {
public:
    SvgDevice(int w, int h) : w_(w), h_(h) {}
    // engine_ is mutable so this const accessor can hand QPainter an engine it writes into.
    QPaintEngine* paintEngine() const override { return &engine_; }
    SvgEngine& engine() const { return engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return w_;
        case PdmHeight: return h_;
        // Millimetres at 96 dpi: w × 25.4 / 96. Example: 960 pixels give 254 mm.
        case PdmWidthMM: return w_ * 254 / 960;
        case PdmHeightMM: return h_ * 254 / 960;
        case PdmNumColors: return 0xFFFFFF;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        // Fixed at 96 dpi, so pixel sizes equal SVG user units.
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1 * int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int w_, h_;
    mutable SvgEngine engine_;
};

}  // namespace

bool saveSvg(QCustomPlot* plot, const QString& fileName, int width, int height)
{
    SvgDevice dev(width, height);
    {
        QCPPainter painter(&dev);
        plot->toPainter(&painter, width, height);
        painter.end();
    }
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
               .arg(width)
               .arg(height)
        << dev.engine().body << "</svg>\n";
    out.flush();
    // Checking the error after flush also catches failed writes, not only a failed open.
    return f.error() == QFile::NoError;
}

}  // namespace orv::chart
