#pragma once
// Paints the pages of the report layout model with QPainter: on the preview, on
// a printer and into a PDF file. Every text stands on the line the layout gave
// it (lines of 1/6 inch from the top margin) inside its box, justified and cut
// at the box's edges, so a painted page holds the same lines, and breaks at the
// same rows, as the text file TextRender writes.

#include "core/base/Message.h"
#include "core/reports/PageLayout.h"

#include <QRectF>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace orv::print {

// Paints one page into `paper`, the rectangle of the whole sheet in the
// painter's coordinates (its width is the page width of `setup`).
void paintPage(QPainter& painter, const report::Page& page, const report::PageSetup& setup, const QRectF& paper);

// The width, in inches, of a text painted in a font slot's font (a layout that
// places columns by the width of a sample text asks here).
double textWidthInches(const report::FontSlot& font, bool bold, const QString& text);

// The rectangle of a text's box on the sheet, in inches (tests and rulers).
QRectF textBoxInches(const report::TextItem& text, const report::PageSetup& setup);

// Paints pages one after another onto a paged device (a printer or a PDF
// writer) that has been set to the page size of `setup` with no margins.
class PageJob {
public:
    PageJob(QPagedPaintDevice& device, const report::PageSetup& setup);
    ~PageJob();
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;
    // False when the device could not be painted on (a printer that failed, a
    // file that cannot be written).
    bool add(const report::Page& page);
    bool finish();

private:
    QPagedPaintDevice& device_;
    report::PageSetup setup_;
    QPainter* painter_ = nullptr;
    bool started_ = false, ok_ = true;
};

// Sets a paged device to the paper of `setup` (landscape when wider than high)
// with no margins, so painting starts at the corner of the sheet.
void preparePagedDevice(QPagedPaintDevice& device, const report::PageSetup& setup);

// Prints laid-out pages once on the printer as it is set up (its own copy count
// untouched); orientation follows the pages.
Status printPages(QPrinter& printer, const report::PageSetup& setup, const std::vector<report::Page>& pages,
                  const QString& jobTitle);

// Writes a PDF file of the report: the same pages as printing (laid out here
// page by page). The file is replaced as a whole; an old file stays untouched
// when the write fails.
Status writeReportPdf(report::LayoutEvents& events, const report::PageSetup& setup, const QString& path,
                      const QString& title);
Status writePagesPdf(const std::vector<report::Page>& pages, const report::PageSetup& setup, const QString& path,
                     const QString& title);

}  // namespace orv::print
