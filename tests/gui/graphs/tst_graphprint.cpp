// Guards the printed graph in its window: print commands left unavailable, the
// Print Graph dialog's choices (margins, unit, black and white, no bottom
// labels, copies) not reaching the page, a Cancel that forgets the margins, a
// black-and-white printout that leaves the on-screen chart in black and white,
// and a preview or PDF without the chart or the values panel's texts.
#include "../../core/graphs/GraphFixture.h"
#include "../../core/store/StoreFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/SessionFixture.h"

#include "chart/GraphChart.h"
#include "core/base/Progress.h"
#include "core/prices/PriceHistory.h"
#include "core/reports/PageFile.h"
#include "gui/base/MessageDlg.h"
#include "gui/graphs/GraphPrint.h"
#include "gui/graphs/Graphs.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/PrintPreview.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QToolBar>
#include <QtTest>

#include <cmath>

using namespace orv;
using namespace orv::testing;
using orvtest::day;

namespace {

void storePrices(ORVDataModule& dm, int ml)
{
    NullProgress bar;
    std::vector<std::pair<Day, double>> prices;
    int i = 0;
    for (Day d = day(2019, 1, 1); d <= day(2021, 6, 30); ++d)
        if (!isWeekend(d))
            prices.emplace_back(d, 10 + 0.01 * i++);
    if (!prices::StorePricesAndUpdate(dm, ml, prices, bar).ok())
        qFatal("prices not stored");
}

// The text of a PDF file, as a reader extracts it.
QString pdfText(const QString& path)
{
    // "-layout" keeps the page's text placement, and "-" sends the text to standard output. If the
    // program cannot start or takes longer than 30 s, the text is empty and the later checks fail.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The chart's plot background colour. It is compared before, during and after printing to catch a
// printout that changes the screen.
QColor backWall(const TfrmGraphs& w) { return w.chartORV->axisRect()->backgroundBrush().color(); }

}  // namespace

class TestGraphPrintWindow : public QObject {
    Q_OBJECT
private slots:
    // Clears the PDF-name callback on the shared print window. A callback set by an earlier test
    // captures that test's locals by reference and must not be called again.
    void init()
    {
        graphs::markGraphsNotOpened();
        TfrmPrint::instance().choosePdfName = nullptr;
    }
    void commandsAvailable();
    void choicesReachPage_data();
    void choicesReachPage();
    void cancelKeepsMargins();
    void printToPdf();
};

void TestGraphPrintWindow::commandsAvailable()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("FUND"), 40, 0));
    storePrices(s.dm(), ml);
    TfrmGraphs w(ml);
    for (QAction* a : {w.mmPrinterSetup, w.mmPrintPreview, w.mmPrint})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    QCOMPARE(w.mmPrint->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    bool printButton = false;
    // The Print button is found by its tooltip. If none carries that tooltip, printButton stays
    // false and the check fails.
    for (QAction* b : w.speedBar->actions())
        if (b->toolTip() == QStringLiteral("Print"))
            printButton = b->isEnabled();
    QVERIFY(printButton);
}

void TestGraphPrintWindow::choicesReachPage_data()
{
    QTest::addColumn<bool>("blackWhite");
    QTest::addColumn<bool>("noLabels");
    QTest::addColumn<bool>("comparisonRows");
    QTest::newRow("colour with labels") << false << false << false;
    QTest::newRow("black and white, 4 rows") << true << false << true;
    QTest::newRow("no bottom labels") << false << true << false;
}

void TestGraphPrintWindow::choicesReachPage()
{
    QFETCH(bool, blackWhite);
    QFETCH(bool, noLabels);
    QFETCH(bool, comparisonRows);
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    RecordingMessageSink sink;
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("FUND"), 40, 0));
    storePrices(s.dm(), ml);
    ConfigRecord& cfg = appState().Config;
    // Unit 0 gives margins in inches, as the centimetre conversion in cancelKeepsMargins shows.
    cfg.GraphPrintUnits = 0;
    cfg.GraphPrintMargins = {0.75, 0.75, -0.75, 0.75};
    TfrmGraphs w(ml);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (comparisonRows)
        w.setView(graphs::View::MovAve2);
    const QColor wallBefore = backWall(w);

    QString printerLine, paperSize;
    graphs::GraphPrintChoice shown;
    graphs::PageSize sheet;
    // Both modal dialogs are answered by handlers registered before the command runs. Print
    // Preview in the first dialog opens the preview, which the second handler reads and closes.
    answerNextModal<TfrmGraphPrint>([&](TfrmGraphPrint* d) {
        printerLine = d->lblSelectedPrinter->text();
        d->edMargins[0]->setValue(1.0);
        d->edMargins[1]->setValue(0.5);
        d->chkboxBlackWhite->setChecked(blackWhite);
        d->cboxNoLabels->setChecked(noLabels);
        // The choice and page size are captured after the edits, so the layout expectations below
        // use what the dialog itself showed.
        shown = d->choice();
        sheet = d->pageSize();
        paperSize = d->lblPaperSize->text();
        d->btnPrintPreview->click();
    });
    report::PageFile file;
    bool fileThere = false;
    QColor wallWhilePreview;
    answerNextModal<TfrmPrintPreview>([&](TfrmPrintPreview* p) {
        file = p->file();
        // The page file must exist while the preview is open.
        fileThere = QFile::exists(w.graphReportPath());
        wallWhilePreview = backWall(w);
        p->mmClose->trigger();
    });
    w.mmPrint->trigger();
    QVERIFY(!printerLine.isEmpty() && printerLine != QStringLiteral("(none)"));
    QVERIFY(fileThere);
    QCOMPARE(paperSize, graphs::printSizeLabels(sheet, shown.margins).paperSize);

    // One page: the picture from the margins the dialog showed.
    QCOMPARE(file.pages.size(), std::size_t(1));
    const report::Page& page = file.pages.front();
    QCOMPARE(page.pictures.size(), std::size_t(1));
    const report::PictureItem& pic = page.pictures.front();
    QCOMPARE(file.setup.topMargin, 1.0);
    QVERIFY(std::abs(pic.x - 0.5) < 1e-9);
    QVERIFY(std::abs(pic.width - (sheet.width - 0.5 - shown.margins[3])) < 1e-9);
    const double room = noLabels ? 0.0 : comparisonRows ? 5.0 / 6.0 : 2.0 / 3.0;
    QVERIFY(std::abs(pic.height - (sheet.height - 1.0 - shown.margins[2] - room)) < 1e-9);
    // The picture has the shape of its place on the page.
    const QImage image = QImage::fromData(pic.image);
    QVERIFY(!image.isNull());
    // The image's height-to-width ratio must match the picture's place on the page to within 0.01.
    QVERIFY(std::abs(double(image.height()) / image.width() - pic.height / pic.width) < 0.01);
    // Black and white: the picture's back wall is white; in colour, the screen's.
    const QPoint inside(image.width() / 2, image.height() / 3);
    bool anyWhite = false;
    for (int x = inside.x() - 20; x < inside.x() + 20; ++x)
        anyWhite = anyWhite || image.pixelColor(x, inside.y()) == QColor(Qt::white);
    QCOMPARE(anyWhite, blackWhite);

    // The values panel's texts as the window shows them, or none at all.
    QStringList texts;
    for (const report::TextItem& t : page.texts)
        texts << t.text;
    if (noLabels) {
        QVERIFY(texts.isEmpty());
    } else {
        QVERIFY(texts.contains(w.lblDateLeft->text()));
        QVERIFY(texts.contains(w.lblDateRight->text()));
        QVERIFY(texts.contains(w.lblRight[1]->text()));
        QVERIFY(texts.contains(w.lbl1RtTenK->text()));
        // "2nd Ave" appears only when the second moving average adds its row.
        QCOMPARE(texts.contains(QStringLiteral("2nd Ave")), comparisonRows);
    }
    // The on-screen chart kept its colours, during the preview and after it.
    QCOMPARE(wallWhilePreview, wallBefore);
    QCOMPARE(backWall(w), wallBefore);
    // Closing the window removes the page file.
    w.reject();
    QVERIFY(!QFile::exists(w.graphReportPath()));
    QVERIFY(sink.shown.isEmpty());
}

void TestGraphPrintWindow::cancelKeepsMargins()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("FUND"), 40, 0));
    storePrices(s.dm(), ml);
    ConfigRecord& cfg = appState().Config;
    cfg.GraphPrintUnits = 0;
    cfg.GraphPrintMargins = {0.75, 0.75, 1.0, 0.75};
    TfrmGraphs w(ml);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    double cmTop = 0;
    int unitWhileOpen = -1;
    QString widthLabel;
    answerNextModal<TfrmGraphPrint>([&](TfrmGraphPrint* d) {
        // Index 1 switches to centimetres. The config is read at once to show the unit is stored
        // before the dialog closes.
        d->cboxUnits->setCurrentIndex(1);
        unitWhileOpen = cfg.GraphPrintUnits;
        cmTop = d->edMargins[0]->value();
        d->edMargins[3]->setValue(3.0);
        widthLabel = d->lblWidth->text();
        // Space and the keypad's minus do not reach the fields.
        d->edMargins[2]->setFocus();
        // The keys go to the bottom margin, whose stored value is checked below to show that
        // neither key changed it.
        QTest::keyClick(d->edMargins[2], Qt::Key_Minus, Qt::KeypadModifier);
        QTest::keyClick(d->edMargins[2], Qt::Key_Space);
        d->btnCancel->click();
    });
    w.mmPrint->trigger();
    QCOMPARE(unitWhileOpen, 1);  // stored as soon as it was chosen
    // 0.75 inch × 2.54 = 1.905 cm, shown rounded to two decimals.
    QCOMPARE(cmTop, 1.91);       // 0.75 inch, shown with two decimals
    QCOMPARE(cfg.GraphPrintUnits, 1);
    // Although Cancel was pressed, the converted bottom margin (1.0 inch = 2.54 cm) and the typed
    // right margin stay in the config.
    QVERIFY(std::abs(cfg.GraphPrintMargins[2] - 2.54) < 1e-9);
    QCOMPARE(cfg.GraphPrintMargins[3], 3.0);
    QVERIFY(!widthLabel.isEmpty());
    // Cancel lays nothing out.
    QVERIFY(!QFile::exists(w.graphReportPath()));
}

void TestGraphPrintWindow::printToPdf()
{
    SessionFixture s;
    QVERIFY(s.ok() && s.openData());
    RecordingMessageSink sink;
    const int ml = int(orvtest::addML(s.dm(), QStringLiteral("FUND"), 40, 0));
    storePrices(s.dm(), ml);
    TfrmGraphs w(ml);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TfrmPrint& shared = TfrmPrint::instance();
    int asked = 0;
    // The callback returns a fixed PDF path and counts how often a name is asked for.
    shared.choosePdfName = [&] {
        ++asked;
        return s.filePath(QStringLiteral("graph.pdf"));
    };
    QString lineBefore, lineAfter;
    bool usableBefore = true;
    answerNextModal<TfrmGraphPrint>([&](TfrmGraphPrint* d) {
        // Index -1 leaves no printer chosen. The label then reports no printers, and the copies
        // field, OK and printer setup are all expected to be disabled.
        d->cbxPrinter->setCurrentIndex(-1);
        lineBefore = d->lblSelectedPrinter->text();
        usableBefore = d->OvcNumericFieldCopies->isEnabled() || d->btnOK->isEnabled() || d->btnPrinterSetup->isEnabled();
        // The PDF entry is found by the text the shared print window gives it.
        d->cbxPrinter->setCurrentIndex(d->cbxPrinter->findText(TfrmPrint::pdfFileEntry()));
        lineAfter = d->lblSelectedPrinter->text();
        // Two copies are asked for, yet the name is requested once, because a file receives a
        // single copy.
        d->OvcNumericFieldCopies->setValue(2);
        d->btnOK->click();
    });
    w.mmPrint->trigger();
    QCOMPARE(lineBefore, QStringLiteral("No printers installed!"));
    QVERIFY(!usableBefore);
    QVERIFY(lineAfter.startsWith(QStringLiteral("PDF file on FILE:,  ")));
    // The printer is the reports' one too.
    QVERIFY(shared.printsToPdf());
    QCOMPARE(asked, 1);  // a file takes one copy
    const QString text = pdfText(s.filePath(QStringLiteral("graph.pdf")));
    // The extracted text is passed as the failure message so a mismatch shows what the PDF held.
    QVERIFY2(text.contains(w.lblDateLeft->text()), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("$10,000")));
    QVERIFY(text.contains(QStringLiteral("Adj Pri")));
    QVERIFY(text.contains(w.lbl1Ratio->text()));
    QVERIFY(sink.shown.isEmpty());
}

QTEST_MAIN(TestGraphPrintWindow)
#include "tst_graphprint.moc"
