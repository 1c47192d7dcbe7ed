#pragma once
// What every report window shares to send its figures on: its temporary report
// file in the Temp folder, the Print command through the shared Print dialog
// (preview, print with copies as separate runs, PDF file, text file, several
// portfolios), the Print Preview command, and Printer Setup.

#include "core/reports/PageLayout.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QToolBar;
class QWidget;

namespace orv {

struct PortfolioRec;

class ReportPrint {
public:
    struct Options {
        QString tempFileName;  // "PfSummaryRpt.TMP", ...
        QString jobTitle;      // "ORV Portfolio Summary Report", ...
        bool landscape = false;  // sets the landscape request, prints landscape
        bool reuseFile = false;  // printing reuses an existing report file
        bool offerMultiplePortfolios = false;
    };
    // The layout of the report: of the active portfolio, or (multiple) of the
    // portfolios the user marks. Returns nothing when there is nothing to lay out.
    using LayoutFactory = std::function<std::unique_ptr<report::LayoutEvents>(bool multiple)>;

    ReportPrint(QWidget* window, Options options, report::PageSetup setup, LayoutFactory layout);
    ~ReportPrint();  // deletes the report file

    QString tempPath() const;
    // The figures changed: the report file no longer holds them.
    void invalidate();

    // The three commands of the File menu.
    void printerSetup();
    void printPreview();
    void print();
    // Lays the report out anew and prints it `copies` times on the printer the
    // Print dialog holds (a window with a print dialog of its own).
    void printCopies(int copies);
    // The page the next layout is made for.
    void setPageSetup(const report::PageSetup& setup) { setup_ = setup; }

    // After a several-portfolio job: the window makes its portfolio active
    // again and recomputes.
    std::function<void()> afterMultiple;

    // Reports that lay their pages out under the report status window
    // ("Generating page N", one step per row, its Cancel stopping the layout
    // so that nothing is previewed or printed) give their number of rows here.
    std::function<int()> statusRows;

private:
    bool layOut(bool multiple);
    void printOnce(int copies);

    QWidget* window_;
    Options options_;
    report::PageSetup setup_;
    LayoutFactory layout_;
};

// The portfolios of a several-portfolio job: every mark is cleared, the user
// marks portfolios in the Portfolio Directory (or `choose`, a test's answer,
// does), and the marked ones come back in short-name order; nothing when the
// user cancels or marks none.
std::vector<PortfolioRec> markPortfoliosForJob(QWidget* window, const std::function<bool()>& choose);

// A tool button of a report window: runs the menu item and follows its
// enabled state, with the hint as its tool tip; its text is the item's without
// the accelerator and the dots, or the one given.
void addReportButton(QToolBar* bar, QAction* item, const QString& hint);
QAction* addReportButton(QToolBar* bar, QAction* item, const QString& text, const QString& hint);

}  // namespace orv
