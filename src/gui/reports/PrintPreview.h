#pragma once
// TfrmPrintPreview ("Print Preview"): shows the pages of a temporary report
// file one at a time, with zoom (10 to 200 %), page width and whole page, page
// moves, inch rulers along both edges, printing of the previewed file, and the
// scrolling keys of the report windows.

#include "core/reports/PageFile.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;

namespace orv {

class PreviewPage;

class TfrmPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintPreview(QWidget* parent = nullptr);
    ~TfrmPrintPreview() override;

    // The preview of the run (created at the first use).
    static TfrmPrintPreview& instance();

    // Opens the report file; false (after the message) when it cannot be read.
    bool openFile(const QString& path);
    // Shows the opened file modally: page 1, zoomed to the page width.
    int exec() override;
    // Prints the previewed file once on the current printer (File > Print).
    std::function<void(const report::PageFile&)> printFile;

    double zoom() const { return zoom_; }
    void setZoom(double percent);
    int page() const { return page_; }  // 1-based
    int pageCount() const { return int(file_.pages.size()); }
    void setPage(int page);
    void zoomPageWidth();
    void zoomWholePage();
    bool rulers() const;
    const report::PageFile& file() const { return file_; }

    QAction* mmPrint = nullptr;
    QAction* mmClose = nullptr;
    QAction* mmZoomIn = nullptr;
    QAction* mmZoomOut = nullptr;
    QAction* mmZoomPageWidth = nullptr;
    QAction* mmZoomWholePage = nullptr;
    QAction* mmPriorPage = nullptr;
    QAction* mmNextPage = nullptr;
    QAction* mmRuler = nullptr;
    QAction* sbtnFirstPage = nullptr;
    QAction* sbtnLastPage = nullptr;
    QToolBar* toolBar = nullptr;
    QLineEdit* OvcNumericFieldZoomFactor = nullptr;
    QLineEdit* OvcNumericFieldPageNumber = nullptr;
    QLabel* lblPageCount = nullptr;
    QScrollArea* scrollArea = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int r) override;

private:
    bool scrollKey(QKeyEvent* event);
    void zoomFieldDone();
    void pageFieldDone();
    void showPage();
    // Pixels per inch of the paper at 100 %.
    double screenDpi() const;

    PreviewPage* view_ = nullptr;
    report::PageFile file_;
    double zoom_ = 100;
    int page_ = 1;
};

}  // namespace orv
