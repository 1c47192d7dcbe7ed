/*
 * Paints laid-out report pages of positioned texts and pictures onto printers and PDF files.
 * paintPage maps page inches to device pixels through a 1/720-inch working unit and draws each
 * text in a box one or more lines tall. preparePagedDevice sets the paper size and orientation
 * with zero margins. PageJob begins the painter on its first page, calls newPage for each later
 * one, and records failure. printPages and the PDF writers feed pages to a PageJob, and a PDF is
 * kept only when every page painted and the file committed.
 */
#include "print/PagePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <functional>

#include <algorithm>
#include <cmath>

namespace orv::print {

using report::kLinesPerInch;
using report::Page;
using report::PageSetup;

namespace {

// Painting happens in units of 1/720 inch, so that font sizes in points (whole
// tenths) become whole pixel sizes on every device and at every zoom.
constexpr double kUnits = 720.0;

// Lines of 1/6 inch one line of a font takes: the layout's own rule (a line is
// 1.2 times the font size), so the box of a text is the height it was given.
int fontLines(double pointSize) { return std::max(1, int(std::ceil(pointSize * 1.2 / 72.0 * kLinesPerInch - 1e-6))); }

// Left, and any value not listed, aligns left.
int alignment(report::Justify j)
{
    switch (j) {
    case report::Justify::Right:
        return Qt::AlignRight;
    case report::Justify::Center:
        return Qt::AlignHCenter;
    case report::Justify::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The font of a text as painted: its size in units of 1/720 inch.
QFont paintFont(const report::FontSlot& slot, bool bold, bool italic)
{
    QFont font(slot.family);
    // Example: 10 points becomes 10 × 720 / 72 = 100 units, never less than 1.
    font.setPixelSize(std::max(1, int(std::lround(slot.pointSize * kUnits / 72.0))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace

double textWidthInches(const report::FontSlot& font, bool bold, const QString& text)
{
    // Width in inches of text in the painted font, measured in 1/720-inch units.
    return QFontMetricsF(paintFont(font, bold, false)).horizontalAdvance(text) / kUnits;
}

QRectF textBoxInches(const report::TextItem& text, const PageSetup& setup)
{
    const double top = setup.topMargin + double(text.line) / kLinesPerInch;
    // Height is whole lines for the font size, so tall fonts take several line slots.
    return {text.x, top, text.width, double(fontLines(text.font.pointSize)) / kLinesPerInch};
}

void paintPage(QPainter& painter, const Page& page, const PageSetup& setup, const QRectF& paper)
{
    // A zero page or paper width would make the scale meaningless, so nothing is painted.
    if (setup.pageWidth <= 0 || paper.width() <= 0)
        return;
    painter.save();
    painter.translate(paper.topLeft());
    // Device pixels per 1/720 inch. Example: 8.5-inch paper 10200 pixels wide gives 10200 / 8.5 /
    // 720 ≈ 1.67.
    const double scale = paper.width() / setup.pageWidth / kUnits;
    painter.scale(scale, scale);
    painter.setPen(Qt::black);
    for (const report::TextItem& t : page.texts) {
        painter.setFont(paintFont(t.font, t.bold, t.italic));
        const QRectF box = textBoxInches(t, setup);
        const QRectF r(box.x() * kUnits, box.y() * kUnits, box.width() * kUnits, box.height() * kUnits);
        // Cut at the box's edges like the text file: a right-justified text keeps
        // its end, a left-justified one its start.
        painter.drawText(r, alignment(t.justify) | Qt::AlignTop | Qt::TextSingleLine, t.text);
    }
    for (const report::PictureItem& pic : page.pictures) {
        // Image bytes that fail to decode are skipped rather than stopping the page.
        const QImage image = QImage::fromData(pic.image);
        if (image.isNull())
            continue;
        const double top = setup.topMargin + double(pic.line) / kLinesPerInch;
        painter.drawImage(QRectF(pic.x * kUnits, top * kUnits, pic.width * kUnits, pic.height * kUnits), image);
    }
    painter.restore();
}

void preparePagedDevice(QPagedPaintDevice& device, const PageSetup& setup)
{
    const bool landscape = setup.pageWidth > setup.pageHeight;
    // The page size is always given as portrait, and orientation is set separately. Example: 11 ×
    // 8.5 becomes 8.5 × 11 with Landscape.
    const QSizeF portrait(std::min(setup.pageWidth, setup.pageHeight), std::max(setup.pageWidth, setup.pageHeight));
    device.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Inch),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Inch));
}

PageJob::PageJob(QPagedPaintDevice& device, const PageSetup& setup) : device_(device), setup_(setup) {}

PageJob::~PageJob()
{
    // Ends painting when finish was never called, so the device is not left open.
    if (painter_)
        finish();
}

bool PageJob::add(const Page& page)
{
    // After any failure every later page is refused.
    if (!ok_)
        return false;
    if (!started_) {
        started_ = true;
        painter_ = new QPainter;
        // The first page begins the painter; each later page asks the device for a new page.
        if (!painter_->begin(&device_)) {
            ok_ = false;
            return false;
        }
    } else if (!device_.newPage()) {
        ok_ = false;
        return false;
    }
    // Paper rectangle in device pixels at the device's logical resolution.
    const QRectF paper(0, 0, setup_.pageWidth * device_.logicalDpiX(), setup_.pageHeight * device_.logicalDpiY());
    paintPage(*painter_, page, setup_, paper);
    return true;
}

bool PageJob::finish()
{
    if (painter_) {
        if (painter_->isActive() && !painter_->end())
            ok_ = false;
        delete painter_;
        painter_ = nullptr;
    }
    // False on any failure and also when no page was added, so an empty job counts as failed.
    return ok_ && started_;
}

Status printPages(QPrinter& printer, const PageSetup& setup, const std::vector<Page>& pages, const QString& jobTitle)
{
    printer.setDocName(jobTitle);
    // Full-page mode places origin 0,0 at the paper corner, matching the zero margins.
    printer.setFullPage(true);
    preparePagedDevice(printer, setup);
    PageJob job(printer, setup);
    for (const Page& p : pages)
        if (!job.add(p))
            break;
    if (!job.finish())
        return Message::error(QStringLiteral("The report could not be printed on %1.").arg(printer.printerName()));
    return {};
}

namespace {

// Lays out or copies pages into a PDF written through a QSaveFile, so that the
// file appears whole or not at all.
Status writePdf(const QString& path, const PageSetup& setup, const QString& title,
                const std::function<bool(PageJob&)>& produce)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Message::error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    bool painted = false;
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Orvane"));
        // 1200 dots per inch sets the pixel scale that paintPage works in.
        pdf.setResolution(1200);
        preparePagedDevice(pdf, setup);
        PageJob job(pdf, setup);
        painted = produce(job);
        // finish runs first so the painter always ends even when produce failed.
        painted = job.finish() && painted;
    }
    if (!painted) {
        // Discards the partial file, so no earlier file at path is replaced.
        file.cancelWriting();
        return Message::error(QStringLiteral("Cannot write %1: the pages could not be painted.").arg(path));
    }
    if (!file.commit())
        return Message::error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

}  // namespace

Status writeReportPdf(report::LayoutEvents& events, const PageSetup& setup, const QString& path, const QString& title)
{
    return writePdf(path, setup, title, [&](PageJob& job) {
        // Pages go to the job as layout produces them; a refused page returns false to the layout.
        return report::layoutReport(events, setup, [&](const Page& p) { return job.add(p); });
    });
}

Status writePagesPdf(const std::vector<Page>& pages, const PageSetup& setup, const QString& path,
                     const QString& title)
{
    return writePdf(path, setup, title, [&](PageJob& job) {
        for (const Page& p : pages)
            if (!job.add(p))
                return false;
        return true;
    });
}

}  // namespace orv::print
