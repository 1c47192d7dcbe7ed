/*
 * Shows the pages of a saved report page file in the program's single Print Preview window.
 * openFile loads the pages into file_; exec shows page 1 and fits the page width once the window
 * has its size. PreviewPage then paints the current page through print::paintPage at pxPerInch,
 * which is the screen DPI times the zoom. Zoom and page changes all go through setZoom and
 * setPage, which clamp the value, update the toolbar fields and call showPage to pass page, scale
 * and rulers to PreviewPage. scrollKey takes the scrolling keys, both in the window and, through
 * the event filter, in the toolbar fields and the scroll area. done empties file_ again.
 */
#include "gui/reports/PrintPreview.h"

#include "core/config/AppState.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "print/PagePainter.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {
constexpr int kShadow = 5;      // page shadow, pixels
constexpr double kMargin = 0.01;  // space around the page, share of the page width
constexpr int kRuler = 18;        // ruler band, pixels
}  // namespace

// The page on screen: the sheet at the zoom, its shadow, and the inch rulers.
class PreviewPage : public QWidget {
public:
    // paintEvent fills its whole rect itself, so no automatic background fill is needed.
    explicit PreviewPage(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }

    // Points at the window's file_; page is 0-based, and pxPerInch carries the zoom.
    const report::PageFile* file = nullptr;
    int page = 0;  // 0-based
    double pxPerInch = 96;
    bool rulers = false;

    // The setup sizes are in inches; with no file the size is empty.
    QSizeF paperSize() const
    {
        return file ? QSizeF(file->setup.pageWidth * pxPerInch, file->setup.pageHeight * pxPerInch) : QSizeF();
    }
    // The margin is 1% of the shown page width, rounded, plus room for the rulers: a page 8.5
    // inches wide at 96 px per inch is 816 px, which gives a margin of 8, or 26 with rulers.
    int margin() const { return int(std::lround(paperSize().width() * kMargin)) + (rulers ? kRuler : 0); }
    void relayout()
    {
        const QSizeF p = paperSize();
        const int m = margin();
        // The scroll area does not resize the widget, so this fixed size is what scrolls: in the
        // example, 816+52+5 = 873 pixels wide with rulers.
        setFixedSize(int(p.width()) + 2 * m + kShadow, int(p.height()) + 2 * m + kShadow);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        // A page out of range, including the emptied file after done, paints only the dark
        // background.
        if (!file || page < 0 || page >= int(file->pages.size()))
            return;
        const int m = margin();
        const QRectF paper(m, m, paperSize().width(), paperSize().height());
        // The shadow is drawn first, offset by kShadow to the right and down, and the white sheet
        // goes over it.
        painter.fillRect(paper.translated(kShadow, kShadow), Qt::black);
        painter.fillRect(paper, Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing);
        print::paintPage(painter, file->pages[size_t(page)], file->setup, paper);
        if (rulers)
            paintRulers(painter, paper);
    }

private:
    // The rulers sit in the margin above and to the left of the sheet, on a light band.
    void paintRulers(QPainter& painter, const QRectF& paper)
    {
        painter.setPen(Qt::black);
        QFont f = font();
        f.setPixelSize(9);
        painter.setFont(f);
        const QRectF top(paper.left(), paper.top() - kRuler, paper.width(), kRuler - 2);
        const QRectF left(paper.left() - kRuler, paper.top(), kRuler - 2, paper.height());
        painter.fillRect(top, QColor(255, 255, 225));
        painter.fillRect(left, QColor(255, 255, 225));
        // Ticks every eighth of an inch, longer at halves and inches, numbered at inches.
        for (int i = 0; i <= int(file->setup.pageWidth * 8); ++i) {
            const double x = paper.left() + i * pxPerInch / 8;
            // Inch ticks are 14 px long, half-inch ticks 7 and the rest 4. For a page 8.5 inches
            // wide, i runs from 0 to 68 and the numbers 1 to 8 are drawn.
            const double len = i % 8 == 0 ? kRuler - 4 : i % 4 == 0 ? 7 : 4;
            painter.drawLine(QPointF(x, top.bottom()), QPointF(x, top.bottom() - len));
            if (i % 8 == 0 && i > 0)
                painter.drawText(QPointF(x + 2, top.top() + 9), QString::number(i / 8));
        }
        // The same for the page height, with each number drawn just below its tick.
        for (int i = 0; i <= int(file->setup.pageHeight * 8); ++i) {
            const double y = paper.top() + i * pxPerInch / 8;
            const double len = i % 8 == 0 ? kRuler - 4 : i % 4 == 0 ? 7 : 4;
            painter.drawLine(QPointF(left.right(), y), QPointF(left.right() - len, y));
            if (i % 8 == 0 && i > 0)
                painter.drawText(QPointF(left.left() + 1, y + 10), QString::number(i / 8));
        }
    }
};

TfrmPrintPreview::TfrmPrintPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    resize(900, 700);

    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    mmPrint = file->addAction(QStringLiteral("&Print"));
    file->addSeparator();
    mmClose = file->addAction(QStringLiteral("&Close"));
    mmClose->setShortcut(Qt::Key_Escape);
    QMenu* view = menu->addMenu(QStringLiteral("&View"));
    mmZoomIn = view->addAction(QStringLiteral("Zoom In"));
    mmZoomIn->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    mmZoomOut = view->addAction(QStringLiteral("Zoom Out"));
    mmZoomOut->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    mmZoomPageWidth = view->addAction(QStringLiteral("Zoom Page W&idth"));
    mmZoomWholePage = view->addAction(QStringLiteral("Zoom Wh&ole Page"));
    view->addSeparator();
    mmPriorPage = view->addAction(QStringLiteral("Previous Page"));
    mmPriorPage->setShortcut(Qt::Key_PageUp);
    mmNextPage = view->addAction(QStringLiteral("Next Page"));
    mmNextPage->setShortcut(Qt::Key_PageDown);
    view->addSeparator();
    mmRuler = view->addAction(QStringLiteral("&Ruler"));
    mmRuler->setCheckable(true);
    // WindowShortcut makes the keys work anywhere in this window, including the toolbar fields and
    // the scroll area.
    for (QAction* a : {mmPrint, mmClose, mmZoomIn, mmZoomOut, mmZoomPageWidth, mmZoomWholePage, mmPriorPage,
                       mmNextPage, mmRuler})
        a->setShortcutContext(Qt::WindowShortcut);

    toolBar = new QToolBar(this);
    // Tool buttons with short captions, so the zoom and page fields stay in view;
    // the hints name the commands.
    auto tool = [this](QAction* a, const QString& caption, const QString& hint) {
        // Each tool action triggers its menu action and follows its enabled state; without a menu
        // action (first and last page) it stands alone and is connected below.
        auto* b = new QAction(caption, this);
        b->setToolTip(hint);
        if (a) {
            connect(b, &QAction::triggered, a, &QAction::trigger);
            connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        }
        toolBar->addAction(b);
        return b;
    };
    tool(mmPrint, QStringLiteral("Print"), QStringLiteral("Print"));
    toolBar->addSeparator();
    tool(mmZoomIn, QStringLiteral("+"), QStringLiteral("Zoom In"));
    tool(mmZoomOut, QStringLiteral("-"), QStringLiteral("Zoom Out"));
    tool(mmZoomPageWidth, QStringLiteral("Width"), QStringLiteral("Zoom Page Width"));
    tool(mmZoomWholePage, QStringLiteral("Page"), QStringLiteral("Zoom Whole Page"));
    toolBar->addSeparator();
    sbtnFirstPage = tool(nullptr, QStringLiteral("|<"), QStringLiteral("First Page"));
    tool(mmPriorPage, QStringLiteral("<"), QStringLiteral("Prior Page"));
    tool(mmNextPage, QStringLiteral(">"), QStringLiteral("Next Page"));
    sbtnLastPage = tool(nullptr, QStringLiteral(">|"), QStringLiteral("Last Page"));
    toolBar->addSeparator();
    toolBar->addWidget(new QLabel(QStringLiteral(" Zoom % "), toolBar));
    OvcNumericFieldZoomFactor = new QLineEdit(toolBar);
    OvcNumericFieldZoomFactor->setObjectName(QStringLiteral("OvcNumericFieldZoomFactor"));
    OvcNumericFieldZoomFactor->setMaxLength(6);
    OvcNumericFieldZoomFactor->setFixedWidth(60);
    toolBar->addWidget(OvcNumericFieldZoomFactor);
    toolBar->addWidget(new QLabel(QStringLiteral("  Page # "), toolBar));
    OvcNumericFieldPageNumber = new QLineEdit(toolBar);
    OvcNumericFieldPageNumber->setObjectName(QStringLiteral("OvcNumericFieldPageNumber"));
    OvcNumericFieldPageNumber->setMaxLength(3);
    OvcNumericFieldPageNumber->setFixedWidth(40);
    toolBar->addWidget(OvcNumericFieldPageNumber);
    lblPageCount = new QLabel(toolBar);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    toolBar->addWidget(lblPageCount);

    scrollArea = new QScrollArea(this);
    scrollArea->setAlignment(Qt::AlignCenter);
    scrollArea->setBackgroundRole(QPalette::Dark);
    // view_ reads file_ through a pointer, so pages loaded by openFile show without being handed
    // over.
    view_ = new PreviewPage(scrollArea);
    view_->file = &file_;
    scrollArea->setWidget(view_);
    // Not resizable: the page keeps the fixed size relayout sets, and the scroll bars move over
    // it.
    scrollArea->setWidgetResizable(false);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setMenuBar(menu);
    lay->addWidget(toolBar);
    lay->addWidget(scrollArea, 1);

    // printFile is optional; with no pages nothing is printed.
    connect(mmPrint, &QAction::triggered, this, [this] {
        if (printFile && !file_.pages.empty())
            printFile(file_);
    });
    connect(mmClose, &QAction::triggered, this, &QDialog::accept);
    connect(mmZoomIn, &QAction::triggered, this, [this] { setZoom(zoom_ + 10); });
    // Zoom Out stops at 10, and setZoom clamps as well, so Zoom In from 195 gives 200.
    connect(mmZoomOut, &QAction::triggered, this, [this] {
        if (zoom_ > 10)
            setZoom(zoom_ - 10);
    });
    connect(mmZoomPageWidth, &QAction::triggered, this, &TfrmPrintPreview::zoomPageWidth);
    connect(mmZoomWholePage, &QAction::triggered, this, &TfrmPrintPreview::zoomWholePage);
    connect(sbtnFirstPage, &QAction::triggered, this, [this] { setPage(1); });
    // Prior and Next do nothing at the first and the last page.
    connect(mmPriorPage, &QAction::triggered, this, [this] {
        if (page_ > 1)
            setPage(page_ - 1);
    });
    connect(mmNextPage, &QAction::triggered, this, [this] {
        if (page_ < pageCount())
            setPage(page_ + 1);
    });
    connect(sbtnLastPage, &QAction::triggered, this, [this] { setPage(pageCount()); });
    // Turning the rulers on or off changes the margin, so the page is laid out again.
    connect(mmRuler, &QAction::toggled, this, [this](bool on) {
        view_->rulers = on;
        view_->relayout();
    });
    connect(OvcNumericFieldZoomFactor, &QLineEdit::editingFinished, this, &TfrmPrintPreview::zoomFieldDone);
    connect(OvcNumericFieldPageNumber, &QLineEdit::editingFinished, this, &TfrmPrintPreview::pageFieldDone);
    // The filters let scrollKey act before these widgets take the key; arrow, Home and End keys
    // pressed in a field therefore scroll the page.
    for (QObject* o : {static_cast<QObject*>(OvcNumericFieldZoomFactor), static_cast<QObject*>(OvcNumericFieldPageNumber),
                       static_cast<QObject*>(scrollArea), static_cast<QObject*>(scrollArea->viewport())})
        o->installEventFilter(this);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

TfrmPrintPreview& TfrmPrintPreview::instance()
{
    static TfrmPrintPreview* dlg = nullptr;
    if (!dlg)
        dlg = new TfrmPrintPreview;  // lives for the whole run
    return *dlg;
}

// On failure the message shows and the previous pages stay; on success the view goes back to page
// 1.
bool TfrmPrintPreview::openFile(const QString& path)
{
    auto loaded = report::loadPages(path);
    if (!loaded) {
        MessageDlgCtr(loaded.message());
        return false;
    }
    file_ = std::move(loaded.value());
    page_ = 1;
    return true;
}

int TfrmPrintPreview::exec()
{
    // The page count is set at each showing because openFile may have loaded a different file.
    lblPageCount->setText(QStringLiteral("of ") + QString::number(pageCount()));
    page_ = 1;
    showPage();
    // The page width is known once the window has its size.
    QMetaObject::invokeMethod(this, &TfrmPrintPreview::zoomPageWidth, Qt::QueuedConnection);
    InitWindowPlacement(this, objectName());
    return QDialog::exec();
}

void TfrmPrintPreview::done(int r)
{
    SaveWindowPlacement(this, objectName());
    file_ = report::PageFile{};  // releases the file's pages
    // Laid out again after emptying, so the view's size follows the emptied file.
    view_->relayout();
    QDialog::done(r);
}

// Falls back to 96 when the widget reports no DPI.
double TfrmPrintPreview::screenDpi() const { return logicalDpiX() > 0 ? logicalDpiX() : 96.0; }

bool TfrmPrintPreview::rulers() const { return mmRuler->isChecked(); }

void TfrmPrintPreview::setZoom(double percent)
{
    // Clamped to 10-200 percent; the field shows two decimals.
    zoom_ = std::clamp(percent, 10.0, 200.0);
    OvcNumericFieldZoomFactor->setText(QString::number(zoom_, 'f', 2));
    showPage();
}

void TfrmPrintPreview::setPage(int page)
{
    // With no pages, both page_ and the field stay as they are.
    if (pageCount() == 0)
        return;
    page_ = std::clamp(page, 1, pageCount());
    OvcNumericFieldPageNumber->setText(QString::number(page_));
    showPage();
}

void TfrmPrintPreview::showPage()
{
    view_->page = page_ - 1;
    // At 96 DPI and 150% this gives 144 px per inch.
    view_->pxPerInch = screenDpi() * zoom_ / 100.0;
    view_->rulers = rulers();
    view_->relayout();
    OvcNumericFieldPageNumber->setText(QString::number(page_));
    OvcNumericFieldZoomFactor->setText(QString::number(zoom_, 'f', 2));
}

void TfrmPrintPreview::zoomPageWidth()
{
    if (file_.setup.pageWidth <= 0)
        return;
    // The rulers on both sides, the shadow and the vertical scroll bar are taken off, since the
    // page fitted to the width may be taller than the window.
    const double extra = (rulers() ? 2 * kRuler : 0) + kShadow + scrollArea->verticalScrollBar()->sizeHint().width();
    const double avail = scrollArea->viewport()->width() - extra;
    // Solves for the zoom at which the page plus 1% margin on each side fills the rest: a viewport
    // 900 wide with no rulers and a 16-pixel scroll bar gives extra 21 and avail 879, and 879 /
    // 1.02 / (8.5 × 96) × 100 ≈ 105.6%.
    setZoom(avail / (1 + 2 * kMargin) / (file_.setup.pageWidth * screenDpi()) * 100.0);
}

void TfrmPrintPreview::zoomWholePage()
{
    if (file_.setup.pageWidth <= 0)
        return;
    const double extra = (rulers() ? 2 * kRuler : 0) + kShadow;
    // Both fits are in pixels per inch; the height includes the margins, which are a share of the
    // page width, and the smaller fit wins. No scroll bar is taken off, since the whole page fits.
    const double w = (scrollArea->viewport()->width() - extra) / (1 + 2 * kMargin) / file_.setup.pageWidth;
    const double h = (scrollArea->viewport()->height() - extra) /
                     (file_.setup.pageHeight + 2 * kMargin * file_.setup.pageWidth);
    setZoom(std::min(w, h) / screenDpi() * 100.0);
}

void TfrmPrintPreview::zoomFieldDone()
{
    bool ok = false;
    // The sign is dropped, so "-50" gives 50. Text that does not parse, or an unchanged value,
    // just rewrites the field from zoom_.
    const double v = std::fabs(OvcNumericFieldZoomFactor->text().trimmed().toDouble(&ok));
    if (ok && v != zoom_)
        setZoom(v);
    else
        OvcNumericFieldZoomFactor->setText(QString::number(zoom_, 'f', 2));
}

void TfrmPrintPreview::pageFieldDone()
{
    bool ok = false;
    // Text that does not parse restores the field; a number out of range is clamped by setPage, so
    // "999" on a 5-page file shows page 5.
    const int v = OvcNumericFieldPageNumber->text().trimmed().toInt(&ok);
    if (ok && v != page_)
        setPage(v);
    else
        OvcNumericFieldPageNumber->setText(QString::number(page_));
}

bool TfrmPrintPreview::scrollKey(QKeyEvent* e)
{
    // The keypad flag is ignored, so keypad arrows count as plain arrows; combinations with Shift,
    // Alt and the like are passed on.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ControlModifier)
        return false;
    QScrollBar* v = scrollArea->verticalScrollBar();
    QScrollBar* h = scrollArea->horizontalScrollBar();
    // Ctrl only turns Left and Right into a page step; the other keys act the same with or without
    // it.
    const bool ctrl = mods == Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Home:
        v->setValue(v->minimum());
        return true;
    case Qt::Key_End:
        v->setValue(v->maximum());
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    case Qt::Key_Left:
        h->setValue(h->value() - (ctrl ? h->pageStep() : h->singleStep()));
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + (ctrl ? h->pageStep() : h->singleStep()));
        return true;
    case Qt::Key_PageUp:
        v->setValue(v->value() - v->pageStep());
        return true;
    case Qt::Key_PageDown:
        v->setValue(v->value() + v->pageStep());
        return true;
    default:
        return false;
    }
}

bool TfrmPrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only the key presses scrollKey handles are eaten; every other event goes on as usual.
    if (event->type() == QEvent::KeyPress && scrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmPrintPreview::keyPressEvent(QKeyEvent* event)
{
    // Keys that scrollKey does not take, such as Escape, get the dialog's normal handling.
    if (!scrollKey(event))
        QDialog::keyPressEvent(event);
}

}  // namespace orv
