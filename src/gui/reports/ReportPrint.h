#pragma once
// What every report window shares to send its figures on: its temporary report
// file in the Temp folder, the Print command through the shared Print dialog
// (preview, print with copies as separate runs, PDF file, text file, several
// portfolios), the Print Preview command, and Printer Setup.

#include "core/reports/PageLayout.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orv {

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

    // After a several-portfolio job: the window makes its portfolio active
    // again and recomputes.
    std::function<void()> afterMultiple;

    // Reports that lay their pages out under the report status window
    // ("Generating page N", one step per row, its Cancel stopping the layout
    // so that nothing is previewed or printed) give their number of rows here.
    std::function<int()> statusRows;

private:
    bool layOut(bool multiple);
    void printOnce();

    QWidget* window_;
    Options options_;
    report::PageSetup setup_;
    LayoutFactory layout_;
};

}  // namespace orv
