/*
 * Sends a report window's figures to preview, printer, PDF or text file. layOut turns the window's
 * LayoutEvents into pages and saves them to a temporary page file, which printPreview and
 * printOnce read back. The Print dialog and the preview window are shared instances, set up before
 * each use and reset after it (the several-portfolio box, the preview's print callback).
 * invalidate deletes the file whenever the printer or figures change, and print branches on the
 * dialog's outcome to preview, print or write a text file.
 */
#include "gui/reports/ReportPrint.h"

#include "core/config/AppState.h"
#include "core/reports/LayoutStatus.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/Records.h"
#include "core/reports/PageFile.h"
#include "core/reports/TextRender.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/portfolios/PfDirectory.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/PrintPreview.h"
#include "print/PagePainter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QToolBar>

namespace orv {

ReportPrint::ReportPrint(QWidget* window, Options options, report::PageSetup setup, LayoutFactory layout)
    : window_(window), options_(std::move(options)), setup_(setup), layout_(std::move(layout))
{
}

ReportPrint::~ReportPrint() { invalidate(); }

QString ReportPrint::tempPath() const { return report::reportTempPath(appState().TempPath, options_.tempFileName); }

// Deleting the file is how stale output is marked: printing with reuseFile only checks that the
// file exists.
void ReportPrint::invalidate() { report::deleteReportFile(tempPath()); }

void ReportPrint::printerSetup()
{
    TfrmPrint& dlg = TfrmPrint::instance();
    // Only a confirmed printer change drops the file; a cancelled setup keeps it.
    if (dlg.btnPrinterSetupClick())
        invalidate();  // the next print lays the report out for the new printer
}

// True only when a layout was produced and saved. With a row count, the status window shows
// progress and can cancel; otherwise layoutAll runs under the wait cursor. A null layout leaves st
// at its default success and returns false without a message.
bool ReportPrint::layOut(bool multiple)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::unique_ptr<report::LayoutEvents> events = layout_(multiple);
    Status st;
    if (events && statusRows) {
        // The wait cursor is lifted while the status window is up and set again for saving the
        // pages.
        QGuiApplication::restoreOverrideCursor();
        TfrmReportStatus& rs = frmReportStatus();
        rs.start(report::generatingPageText(1), statusRows());
        GuiProgress progress(rs);
        auto pages = report::layoutWithStatus(*events, setup_, progress);
        rs.close();
        if (!pages) {
            // A cancelled layout also removes any older file, so a later reuse cannot print it.
            invalidate();
            return false;  // cancelled: nothing to preview or print
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        st = report::savePages(tempPath(), setup_, *pages);
    } else if (events) {
        st = report::savePages(tempPath(), setup_, report::layoutAll(*events, setup_));
    }
    QGuiApplication::restoreOverrideCursor();
    if (!st) {
        MessageDlgCtr(st.message());
        return false;
    }
    return events != nullptr;
}

void ReportPrint::printPreview()
{
    if (!layOut(false))
        return;
    TfrmPrintPreview& pv = TfrmPrintPreview::instance();
    if (!pv.openFile(tempPath()))
        return;
    // Printing from the preview first prepares the printer for this report's orientation; a PDF
    // target writes one file instead of printing.
    pv.printFile = [this](const report::PageFile& f) {
        TfrmPrint& dlg = TfrmPrint::instance();
        dlg.preparePrinter(options_.landscape);
        if (dlg.printsToPdf()) {
            const QString name = dlg.askPdfFileName(window_);
            if (!name.isEmpty())
                if (Status st = print::writePagesPdf(f.pages, f.setup, name, options_.jobTitle); !st)
                    MessageDlgCtr(st.message());
            return;
        }
        if (Status st = print::printPages(dlg.printer(), f.setup, f.pages, options_.jobTitle); !st)
            MessageDlgCtr(st.message());
    };
    pv.exec();
    pv.printFile = nullptr;  // the window may close before the next preview
}

void ReportPrint::printOnce(int copies)
{
    TfrmPrint& dlg = TfrmPrint::instance();
    // The saved page file is read rather than laying out again, so exactly what was last laid out
    // is printed.
    auto loaded = report::loadPages(tempPath());
    if (!loaded) {
        MessageDlgCtr(loaded.message());
        return;
    }
    const report::PageFile& f = loaded.value();
    if (dlg.printsToPdf()) {
        // A file takes one copy.
        const QString name = dlg.askPdfFileName(window_);
        if (name.isEmpty())
            return;
        if (Status st = print::writePagesPdf(f.pages, f.setup, name, options_.jobTitle); !st)
            MessageDlgCtr(st.message());
        return;
    }
    // Copies are separate runs; the printer's own copy count stays as it is.
    for (int copy = 0; copy < copies; ++copy) {
        // The first failing run stops the rest; with copies 3 and a failure on the second run,
        // only one copy is printed.
        if (Status st = print::printPages(dlg.printer(), f.setup, f.pages, options_.jobTitle); !st) {
            MessageDlgCtr(st.message());
            return;
        }
    }
}

void ReportPrint::print()
{
    TfrmPrint& dlg = TfrmPrint::instance();
    // The several-portfolio box is shown only for reports that offer it and starts unchecked.
    dlg.chkboxMultiplePfs->setVisible(options_.offerMultiplePortfolios);
    dlg.chkboxMultiplePfs->setChecked(false);
    dlg.setLandscapeRequest(options_.landscape);
    dlg.exec();
    const bool multiple = options_.offerMultiplePortfolios && dlg.chkboxMultiplePfs->isChecked();
    switch (dlg.outcome()) {
    case TfrmPrint::Outcome::Preview:
        printPreview();
        break;
    case TfrmPrint::Outcome::Print:
        dlg.preparePrinter(options_.landscape);
        // The existing file is reused only when the option allows it, the job is for the window's
        // own portfolio and the file exists; otherwise the report is laid out again, and nothing
        // prints if that fails or is cancelled.
        if ((options_.reuseFile && !multiple && QFile::exists(tempPath())) || layOut(multiple))
            printOnce(dlg.copies());
        if (multiple)
            invalidate();  // the file holds several portfolios, not the window's
        break;
    case TfrmPrint::Outcome::SaveText: {
        const QString name = report::textFileName(dlg.saveAsFileName());
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Text output writes straight from a fresh layout without the page file, so tempPath is
        // neither created nor deleted; a null layout writes nothing and shows no message.
        const std::unique_ptr<report::LayoutEvents> events = layout_(multiple);
        const Status st = events ? report::writeReportTextFile(*events, setup_, name) : Status{};
        QGuiApplication::restoreOverrideCursor();
        if (!st)
            MessageDlgCtr(st.message());
        break;
    }
    case TfrmPrint::Outcome::None:
        break;
    }
    // Reset so the next report using the shared dialog starts with the box hidden and clear.
    dlg.chkboxMultiplePfs->hide();
    dlg.chkboxMultiplePfs->setChecked(false);
    // Runs whenever the box was offered and checked, whatever the outcome, including None.
    if (multiple && afterMultiple)
        afterMultiple();
}

void ReportPrint::printCopies(int copies)
{
    // Unlike print, this skips the dialog and never reuses the file: it always lays out anew.
    TfrmPrint::instance().preparePrinter(options_.landscape);
    if (layOut(false))
        printOnce(copies);
}

std::vector<PortfolioRec> markPortfoliosForJob(QWidget* window, const std::function<bool()>& choose)
{
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return {};
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Marks are cleared first so only portfolios marked in this job come back; if clearing fails
    // the error is shown and an empty list returns without asking the user.
    const Status cleared = ClearPfSelections(*dm);
    QGuiApplication::restoreOverrideCursor();
    bool chosen = false;
    if (!cleared) {
        MessageDlgCtr(cleared.message());
    } else if (choose) {
        // A supplied choose stands in for the Portfolio Directory window.
        chosen = choose();
    } else {
        TfrmPfDirectory dir(TfrmPfDirectory::Mode::Multiple, window);
        dir.hideIssueButtons();
        chosen = dir.exec() == QDialog::Accepted;
    }
    return chosen ? selectedPortfolios(*dm) : std::vector<PortfolioRec>{};
}

QAction* addReportButton(QToolBar* bar, QAction* item, const QString& text, const QString& hint)
{
    QAction* b = bar->addAction(text);
    b->setToolTip(hint);
    // The button copies the item's enabled state now and on each change of the item, and
    // triggering it triggers the item, so the menu item's handlers do the work.
    b->setEnabled(item->isEnabled());
    QObject::connect(b, &QAction::triggered, item, &QAction::trigger);
    QObject::connect(item, &QAction::changed, b, [item, b] { b->setEnabled(item->isEnabled()); });
    return b;
}

void addReportButton(QToolBar* bar, QAction* item, const QString& hint)
{
    // "&Print..." becomes the button text "Print".
    addReportButton(bar, item, item->text().remove(QLatin1Char('&')).remove(QStringLiteral("...")), hint);
}

}  // namespace orv
