/*
 * Supplies toolbar icons by command name. Each command has a drawing on a 22-unit square in
 * pictures() and a list of icon-theme names in themeNames(). Both tables are function-local
 * statics built on first use. speedButtonIcon returns the first theme icon the current theme has,
 * with the drawn icon as its fallback. drawnSpeedButtonIcon renders the drawing at 16, 22, 32 and
 * 44 pixels. A command in neither table yields a null icon from both functions.
 */
#include "gui/base/SpeedIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>

namespace orv {

namespace {

using Draw = std::function<void(QPainter&)>;

// One shared palette, so every drawing uses the same ink, paper and accent colours.
const QColor kInk(40, 48, 64);
const QColor kPaper(250, 250, 246);
const QColor kBlue(52, 101, 164);
const QColor kGreen(56, 142, 60);
const QColor kRed(198, 40, 40);
const QColor kGold(214, 160, 32);

// Widths are in the 22-unit space and scale with the icon: 1.4 becomes about 2.8 px at 44 px.
// Round caps and joins keep short strokes from ending square.
QPen ink(qreal w = 1.4) { return QPen(kInk, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A sheet of paper with a folded corner, the base of the report pictures.
void sheet(QPainter& p)
{
    QPainterPath path;
    // The outline skips the top-right corner with a diagonal from (14,2) to (18,6), and the two
    // lines after the path draw the fold.
    path.moveTo(4, 2);
    path.lineTo(14, 2);
    path.lineTo(18, 6);
    path.lineTo(18, 20);
    path.lineTo(4, 20);
    path.closeSubpath();
    p.setPen(ink(1.2));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(14, 2), QPointF(14, 6));
    p.drawLine(QPointF(14, 6), QPointF(18, 6));
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c)
{
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // d is the unit direction of the shaft. The max with 1 avoids dividing by zero when the two
    // points coincide.
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    // n is d turned a quarter turn. Each head stroke goes back 4 units along d and 3.5 units
    // sideways. From (11,2) to (11,15), d is (0,1), n is (-1,0), and the head ends at (7.5,11) and
    // (14.5,11).
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 4 + n * 3.5);
    p.drawLine(to, to - d * 4 - n * 3.5);
}

const QHash<QString, Draw>& pictures()
{
    // Keys here must match those in themeNames. A command drawn here but missing there simply
    // always uses its drawing.
    static const QHash<QString, Draw> all{
        {QStringLiteral("mmBackupRestore"),
         [](QPainter& p) {  // a floppy disk
             p.setPen(ink());
             p.setBrush(kBlue);
             // The blue body is drawn first, then the paper shutter at the top and the grey label
             // at the bottom painted over it.
             p.drawRoundedRect(QRectF(3, 3, 16, 16), 1.5, 1.5);
             p.setBrush(kPaper);
             p.drawRect(QRectF(6, 3, 10, 6));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(6, 12, 10, 7));
         }},
        {QStringLiteral("mmPortfolioDirectory"),
         [](QPainter& p) {  // a folder
             p.setPen(ink());
             p.setBrush(kGold);
             QPainterPath f;
             f.moveTo(2, 6);
             f.lineTo(8, 6);
             f.lineTo(10, 8);
             f.lineTo(20, 8);
             f.lineTo(20, 18);
             f.lineTo(2, 18);
             f.closeSubpath();
             p.drawPath(f);
             // The line across at y=10 marks the folder's front flap.
             p.drawLine(QPointF(2, 10), QPointF(20, 10));
         }},
        {QStringLiteral("mmAutoDownload"),
         [](QPainter& p) {  // an arrow down into a tray
             p.setPen(ink(1.6));
             p.drawPolyline(QPolygonF({QPointF(3, 14), QPointF(3, 19), QPointF(19, 19), QPointF(19, 14)}));
             arrow(p, QPointF(11, 2), QPointF(11, 15), kBlue);
         }},
        {QStringLiteral("mmGraphSelected"),
         [](QPainter& p) {  // a line chart on axes
             p.setPen(ink(1.4));
             p.drawLine(QPointF(3, 2), QPointF(3, 19));
             p.drawLine(QPointF(3, 19), QPointF(20, 19));
             p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(9, 10), QPointF(12, 13), QPointF(19, 4)}));
         }},
        {QStringLiteral("mmRptPortfolioSummary"),
         [](QPainter& p) {  // a page of lines
             sheet(p);
             p.setPen(ink(1.2));
             for (int y : {9, 12, 15, 18})
                 p.drawLine(QPointF(7, y - 0.5), QPointF(15, y - 0.5));
         }},
        {QStringLiteral("mmRptGainLoss"),
         [](QPainter& p) {  // a gain and a loss
             arrow(p, QPointF(7, 19), QPointF(7, 3), kGreen);
             arrow(p, QPointF(15, 3), QPointF(15, 19), kRed);
         }},
        {QStringLiteral("mmRptAssetAllocation"),
         [](QPainter& p) {  // a pie
             const QRectF r(2, 2, 18, 18);
             p.setPen(ink(1.2));
             p.setBrush(kBlue);
             // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The
             // slices run blue 90–240, gold 240–320 and green 320–450, adding up to 360, so the
             // pie closes with no gap.
             p.drawPie(r, 90 * 16, 150 * 16);
             p.setBrush(kGold);
             p.drawPie(r, 240 * 16, 80 * 16);
             p.setBrush(kGreen);
             p.drawPie(r, 320 * 16, 130 * 16);
         }},
        {QStringLiteral("mmRptCrossReference"),
         [](QPainter& p) {  // a table of rows and columns
             p.setPen(ink(1.2));
             p.setBrush(kPaper);
             p.drawRect(QRectF(2, 3, 18, 16));
             // The header fill is inset 0.6 so it stays inside the outline's stroke.
             p.fillRect(QRectF(2.6, 3.6, 16.8, 3.4), kBlue);
             for (qreal x : {8.0, 14.0})
                 p.drawLine(QPointF(x, 3), QPointF(x, 19));
             for (qreal y : {7.0, 11.0, 15.0})
                 p.drawLine(QPointF(2, y), QPointF(20, y));
         }},
        {QStringLiteral("mmRptCostBasis"),
         [](QPainter& p) {  // a stack of coins
             p.setPen(ink(1.2));
             p.setBrush(kGold);
             for (int i = 0; i < 4; ++i)
                 p.drawEllipse(QRectF(4, 14 - i * 3.5, 14, 5));
         }},
        {QStringLiteral("mmTransactions"),
         [](QPainter& p) {  // a ledger page with a buy and a sell
             sheet(p);
             p.setPen(QPen(kGreen, 2));
             p.drawLine(QPointF(7, 10), QPointF(12, 10));
             p.drawLine(QPointF(9.5, 7.5), QPointF(9.5, 12.5));
             p.setPen(QPen(kRed, 2));
             p.drawLine(QPointF(7, 16), QPointF(12, 16));
         }},
        {QStringLiteral("mmUpdate"),
         [](QPainter& p) {  // a circular arrow
             p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             // The arc runs 300 degrees from 30, leaving a 60-degree gap around three o'clock. The
             // head strokes meet at (17,6), next to the arc's starting end.
             p.drawArc(QRectF(4, 4, 14, 14), 30 * 16, 300 * 16);
             p.drawLine(QPointF(17, 6), QPointF(17.5, 1.5));
             p.drawLine(QPointF(17, 6), QPointF(12.5, 5.5));
         }},
        {QStringLiteral("mmFind"),
         [](QPainter& p) {  // a magnifying glass
             p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(QColor(220, 232, 246));
             p.drawEllipse(QRectF(3, 3, 11, 11));
             p.drawLine(QPointF(12.5, 12.5), QPointF(19, 19));
         }},
    };
    return all;
}

// Names of the freedesktop icon theme (and of common themes) for each command.
const QHash<QString, QStringList>& themeNames()
{
    // Names are tried in list order, and the first one the current theme has wins.
    static const QHash<QString, QStringList> all{
        {QStringLiteral("mmBackupRestore"), {QStringLiteral("media-floppy"), QStringLiteral("drive-harddisk")}},
        {QStringLiteral("mmPortfolioDirectory"), {QStringLiteral("folder")}},
        {QStringLiteral("mmAutoDownload"), {QStringLiteral("emblem-downloads"), QStringLiteral("go-down")}},
        {QStringLiteral("mmGraphSelected"), {QStringLiteral("office-chart-line")}},
        {QStringLiteral("mmRptPortfolioSummary"), {QStringLiteral("x-office-document")}},
        {QStringLiteral("mmRptGainLoss"), {QStringLiteral("office-chart-bar")}},
        {QStringLiteral("mmRptAssetAllocation"), {QStringLiteral("office-chart-pie")}},
        {QStringLiteral("mmRptCrossReference"), {QStringLiteral("x-office-spreadsheet")}},
        {QStringLiteral("mmRptCostBasis"), {QStringLiteral("accessories-calculator")}},
        {QStringLiteral("mmTransactions"), {QStringLiteral("accessories-text-editor")}},
        {QStringLiteral("mmUpdate"), {QStringLiteral("system-software-update"), QStringLiteral("view-refresh")}},
        {QStringLiteral("mmFind"), {QStringLiteral("edit-find")}},
    };
    return all;
}

QPixmap render(const Draw& draw, int size)
{
    QPixmap pm(size, size);
    // A transparent fill leaves only the drawn shapes visible on the toolbar.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/22 maps the 22-unit drawing onto the pixmap. At 44 px the factor is 2, and
    // at 16 px about 0.73.
    p.scale(size / 22.0, size / 22.0);
    draw(p);
    return pm;
}

}  // namespace

QIcon drawnSpeedButtonIcon(const QString& command)
{
    const auto it = pictures().constFind(command);
    // An unknown command gives a null icon.
    if (it == pictures().constEnd())
        return {};
    QIcon icon;
    // Four prepared sizes let QIcon pick the closest one rather than rescale a single image.
    for (int size : {16, 22, 32, 44})
        icon.addPixmap(render(*it, size));
    return icon;
}

QIcon speedButtonIcon(const QString& command)
{
    const QIcon drawn = drawnSpeedButtonIcon(command);
    // value gives an empty list for a command missing from themeNames, so the loop is skipped.
    for (const QString& name : themeNames().value(command))
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name, drawn);
    return drawn;
}

}  // namespace orv
