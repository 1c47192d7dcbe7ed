// Guards the Portfolio Summary window and the shared report output: a grid or
// total other than the core's figures, a model that breaks the item-model rules,
// the messages and disabled commands of an empty report, the Print dialog's
// outcomes (text file with ".TXT", invalid names, a typed name that would replace
// a file silently, the PDF printer, no printer), several portfolios on separate
// pages with the active portfolio kept, the preview's zoom and page fields, and a
// temporary report file that outlives a recomputation or the window.
#include "../../core/store/StoreFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/SessionFixture.h"

#include "core/config/AppState.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/TextRender.h"
#include "gui/base/MessageDlg.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/ReportCellsModel.h"
#include "gui/reports/ReportWindow.h"
#include "gui/reports/PrintPreview.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/RptPortfolioSummary.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace orv;
using namespace orv::testing;

namespace {

const Day kMonday = 45355;  // 4 March 2024

// Every price date and the purchase date in the fixture are whole-day offsets from this value.
class ReportFixture : public SessionFixture {
public:
    // Builds the report data on top of an open session: four portfolios, three funds with five
    // prices each, and one purchase of each fund in the first three portfolios, so "EMPTY" holds
    // nothing. Any failed step aborts the whole run with qFatal rather than letting later
    // comparisons fail on partial data.
    ReportFixture()
    {
        if (!ok() || !openData())
            qFatal("no session");
        ORVDataModule& d = dm();
        // The names differ in case, so a name sort that ignores case gives alpha, Bravo, CHARLIE,
        // EMPTY. multiplePortfolios relies on that order.
        const QStringList pfs{"CHARLIE", "alpha", "Bravo", "EMPTY"};
        for (const QString& name : pfs) {
            PortfolioRec p;
            p.ShortName = name;
            // alpha's long name contains an ampersand; the title label and the text file are
            // compared against it literally.
            p.LongName = name == "alpha" ? QStringLiteral("Smith & Jones") : name + QStringLiteral(" Long");
            p.TaxID = name + QStringLiteral("-TAX");
            if (!store::insertRow(d, store::TableId::Portfolio, store::toFields(p)))
                qFatal("no portfolio");
        }
        // row++ passes the current value and then increments it. The first fund gets 1, and row is
        // already 2 when its prices are computed: 10.0 + 2 + i * 0.5 gives 12.0 to 14.0. Its
        // purchase is 10.5 * 2 = 21. The second fund's prices run 13.0 to 15.0 with a purchase of
        // 31.5, and the third's run 14.0 to 16.0 with 42.0.
        int row = 1;
        for (const QString& fund : {QStringLiteral("Zeta Fund"), QStringLiteral("alpha fund"), QStringLiteral("Mid")}) {
            const int ml = int(orvtest::addML(d, fund, row++, 0));
            for (int i = 0; i < 5; ++i) {
                PriceRec p;
                p.MLID = ml;
                // Prices cover five consecutive days. The purchase falls on the third of them, so
                // an as-of day of kMonday + 1 has nothing open.
                p.Date = kMonday + i;
                p.Price = 10.0 + row + i * 0.5;
                // The adjusted price equals the raw price, so both kinds of figure agree.
                p.AdjPrice = *p.Price;
                if (!orv::testing::seedPriceRow(d, p))
                    qFatal("no price");
            }
            // Only CHARLIE, alpha and Bravo receive transactions; EMPTY stays without holdings.
            for (const QString& name : pfs.mid(0, 3)) {
                const int pf = portfolioByShortName(d, name)->PfID;
                orvtest::addTx(d, pf, ml, kMonday + 2, QStringLiteral("Buy"), 10.5 * row);
                // The holdings summary for each portfolio and fund pair is recomputed right after
                // its purchase, before the next fund is added.
                if (!UpdateHoldingsSummary(d, pf, ml))
                    qFatal("no holding");
            }
        }
        // Activating alpha last makes it the active portfolio when each test constructs its
        // window.
        activate(QStringLiteral("alpha"));
    }
    // The result of SelectActivePortfolio is ignored here; tests that need it verify it
    // themselves.
    void activate(const QString& name) { SelectActivePortfolio(dm(), appState(), name); }
    QString tempFile() const
    {
        // The window writes its laid-out report under the configured temp folder, using the
        // layout's fixed file name. The tests check this path for existence.
        return report::reportTempPath(appState().TempPath, QString::fromLatin1(PortfolioSummaryLayout::tempFileName));
    }
    // What "Save as text file" must write for the portfolio.
    QString expectedText(const QStringList& names, SummaryView view = SummaryView::Open)
    {
        // Portfolios are laid out in the order the names are given. multiplePortfolios passes them
        // sorted, while the window receives them in another order, so an equal result shows the
        // window sorts them.
        std::vector<PortfolioRec> pfs;
        // Each name must be an existing short name, because the lookup result is dereferenced
        // directly.
        for (const QString& n : names)
            pfs.push_back(*portfolioByShortName(dm(), n));
        // The layout reports into this shared Status, which expectedText does not inspect.
        auto error = std::make_shared<Status>();
        auto layout = PortfolioSummaryLayout::forPortfolios(dm(), pfs, view, std::nullopt, error);
        // The same page setup is used for layout and for text rendering, so the result can be
        // compared with the saved file character for character.
        return report::pagesText(report::layoutAll(*layout, PortfolioSummaryLayout::pageSetup()),
                                 PortfolioSummaryLayout::pageSetup());
    }
};

QString readText(const QString& path)
{
    QFile f(path);
    // An unreadable file yields "<missing>" rather than an empty string, so a comparison against
    // expected text fails visibly.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

}  // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    // Checks every cell of the window's model against computePortfolioSummary for the active
    // portfolio, then the labels and status panels. It then moves the as-of day and the
    // open/closed view and checks the result of each change.
    void gridShowsTheCoreFigures()
    {
        ReportFixture f;
        RecordingMessageSink sink;
        TfrmRptPortfolioSummary w;
        // The tester watches the model for the whole test, including the resets caused by setAsOf
        // and the view switch.
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto want = computePortfolioSummary(f.dm(), appState().ActivePfID, SummaryView::Open);
        QVERIFY(want.ok());
        // Three rows, one for each fund alpha bought.
        QCOMPARE(w.model()->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < PortfolioSummary::columnCount; ++c)
                QCOMPARE(w.model()->index(r, c).data().toString(), want->cells(r)[c]);
        // "alpha fund" sorts before "Mid" and "Zeta Fund" only because case is ignored.
        QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("alpha fund"));  // by name, ignoring case
        QCOMPARE(w.model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Portfolio %"));
        QCOMPARE(w.lblTotalValue->text(), want->totalLine());
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Open Accounts: 3"));
        QCOMPARE(w.lblTitle->text(), QStringLiteral("Smith & Jones"));
        QCOMPARE(w.lblTaxID->text(), QStringLiteral("Tax ID:  alpha-TAX"));
        // Equal minimum and maximum widths fix the window at 810 pixels.
        QCOMPARE(w.maximumWidth(), 810);
        QCOMPARE(w.minimumWidth(), 810);
        QVERIFY(w.mmPrint->isEnabled() && w.mmPrintPreview->isEnabled());
        QVERIFY(sink.shown.isEmpty());

        // As of the day before the purchase: nothing open, the message, no printing.
        w.setAsOf(kMonday + 1);
        // No row remains because the only purchases happen after this day.
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(sink.texts(), QStringList{"No transactions to display!\nOpen Accounts: 0"});
        QVERIFY(!w.mmPrint->isEnabled() && !w.mmPrintPreview->isEnabled());
        // The second status panel shows the as-of day, formatted by fmtDate.
        QCOMPARE(w.stbPanel[1]->text(), fmtDate(kMonday + 1));
        QCOMPARE(w.lblTotalValue->text(), QString());
        // With the same earlier as-of day, the closed view lists all three funds again, each
        // showing $0.00 in column 7.
        w.mmClosedAccounts->trigger();
        QCOMPARE(w.model()->rowCount(), 3);
        // The open and closed view actions behave as mutually exclusive checks.
        QVERIFY(w.mmClosedAccounts->isChecked() && !w.mmOpenAccounts->isChecked());
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Closed Accounts: 3"));
        QCOMPARE(w.model()->index(0, 7).data().toString(), QStringLiteral("$0.00"));
    }

    // A report column has a fixed width: a text wider than its cell is drawn in
    // the largest smaller font that fits, a text that fits keeps the font, and a
    // cell too narrow for anything stops at 6 points. The grid's cells are
    // measured in the fitted font.
    void cellTextWiderThanItsColumnShrinks_data()
    {
        // Each row pairs a text with the width available to it in pixels. Font metrics differ
        // between platforms, so the test measures and picks the rule that applies instead of
        // expecting a fixed size.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::newRow("fits") << QStringLiteral("1") << 52;
        QTest::newRow("one step smaller") << QStringLiteral("Momentum") << 60;
        QTest::newRow("several steps smaller") << QStringLiteral("Benchmark") << 52;
        QTest::newRow("no room") << QStringLiteral("Benchmark") << 3;
    }
    void cellTextWiderThanItsColumnShrinks()
    {
        // The row's name is only a label; the branch below is chosen by the measured width.
        QFETCH(QString, text);
        QFETCH(int, room);
        QFont base = QApplication::font();
        // Every case starts from a 9-point copy of the application font.
        base.setPointSizeF(9);
        const QFont f = reportwin::fittedFont(base, text, room);
        const auto width = [&](const QFont& font) { return QFontMetricsF(font).horizontalAdvance(text); };
        if (width(base) <= room) {
            QCOMPARE(f, base);
        } else if (f.pointSizeF() > 6.0) {
            // A shrunk font must fit, and the size half a point larger must not. That makes f the
            // largest fitting size at half-point steps. ceil rounds the fractional advance up to
            // whole pixels.
            QVERIFY(width(f) <= room);
            QFont larger = f;
            larger.setPointSizeF(f.pointSizeF() + 0.5);
            QVERIFY(std::ceil(width(larger)) > room);
        } else {
            // When no size above 6 points fits, the result stops at exactly 6.0.
            QCOMPARE(f.pointSizeF(), 6.0);
        }

        // In a grid: the wide text is measured smaller in a narrow cell than in a wide one.
        QWidget parent;
        // A single-column model holding the row's text is enough to reach the grid's delegate.
        ReportCellsModel model({QStringLiteral("Rank")});
        model.setRows(1, [&](int) { return QStringList{text}; });
        QTableView* grid = reportwin::reportGrid(&parent, QStringLiteral("grid"), &model);
        grid->setFont(base);
        // Asks the grid's delegate for the cell's size hint at a given cell width. With fitted
        // fonts, a narrow cell should report a smaller width for text that does not fit.
        const auto hintWidth = [&](int cellWidth) {
            QStyleOptionViewItem o;
            o.initFrom(grid->viewport());
            o.widget = grid;
            o.font = base;
            o.rect = QRect(0, 0, cellWidth, 20);
            return grid->itemDelegate()->sizeHint(o, model.index(0, 0)).width();
        };
        // Text that already fits in 52 pixels keeps its font, so its hint is the same at 58 and at
        // 300.
        if (width(base) <= 52)
            QCOMPARE(hintWidth(58), hintWidth(300));
        else
            QVERIFY(hintWidth(58) < hintWidth(300));
    }

    // EMPTY has no transactions, so the message appears while the window is being constructed, as
    // a Custom message, and printing is disabled from the start.
    void emptyPortfolioOnOpening()
    {
        ReportFixture f;
        f.activate(QStringLiteral("EMPTY"));
        RecordingMessageSink sink;
        TfrmRptPortfolioSummary w;
        QCOMPARE(sink.texts(), QStringList{"No transactions to display!\nOpen Accounts: 0"});
        QVERIFY(sink.shown.first().type == MsgType::Custom);
        QVERIFY(!w.mmPrint->isEnabled() && !w.mmPrintPreview->isEnabled());
        // A window constructed with true has "change active portfolio" disabled, while the
        // default-constructed window keeps it enabled.
        TfrmRptPortfolioSummary fromTx(true);
        QVERIFY(!fromTx.mmChangeActivePf->isEnabled());
        QVERIFY(w.mmChangeActivePf->isEnabled());
    }

    void saveAsTextFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension gets .TXT") << "summary" << "summary.TXT";
        QTest::newRow(".prn kept") << "summary.prn" << "summary.prn";
    }
    // answerNextModal registers a handler for the next modal print dialog. The handler runs inside
    // mmPrint->trigger(), which returns after the dialog closes.
    void saveAsTextFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        ReportFixture f;
        RecordingMessageSink sink;
        TfrmRptPortfolioSummary w;
        bool multipleShown = false;
        answerNextModal<TfrmPrint>([&](TfrmPrint* d) {
            multipleShown = d->chkboxMultiplePfs->isVisible();
            // The save button stays disabled until a file name is typed; typing one enables it and
            // makes it the default button.
            QVERIFY(!d->btnSaveAsFile->isEnabled());
            d->OvcSimpleFieldSaveAsFileName->setText(f.filePath(typed));
            QVERIFY(d->btnSaveAsFile->isEnabled() && d->btnSaveAsFile->isDefault());
            d->btnSaveAsFile->click();
        });
        w.mmPrint->trigger();
        QVERIFY(multipleShown);
        // TfrmPrint is a shared instance, and the multiple-portfolio checkbox is visible only
        // while this window's print is in progress.
        QVERIFY(!TfrmPrint::instance().chkboxMultiplePfs->isVisible());
        // A name without an extension is written with ".TXT" appended; a name with ".prn" is
        // written as typed.
        QCOMPARE(readText(f.filePath(written)), f.expectedText({"alpha"}));
        QVERIFY(sink.shown.isEmpty());
    }

    // Both failures must leave the dialog open with no outcome. The existing file must not be
    // touched, and each failure must produce exactly one message.
    void badOrTakenFileName()
    {
        ReportFixture f;
        RecordingMessageSink sink;
        // Queued answers are consumed in message order: OK for the invalid-name message, then No
        // to the replace question.
        sink.answers << MR::OK << MR::No;  // the invalid name; then do not replace the file
        TfrmRptPortfolioSummary w;
        QFile mine(f.filePath("mine.txt"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
        mine.close();
        // The folders in this path do not exist, so the name is reported as invalid.
        const QString bad = f.filePath("no/such/folder/x");
        bool stayedOpen = false;
        answerNextModal<TfrmPrint>([&](TfrmPrint* d) {
            d->OvcSimpleFieldSaveAsFileName->setText(bad);
            d->btnSaveAsFile->click();
            d->OvcSimpleFieldSaveAsFileName->setText(f.filePath("mine.txt"));
            d->btnSaveAsFile->click();
            // Captured before Cancel, because Cancel closes the dialog.
            stayedOpen = d->isVisible() && d->outcome() == TfrmPrint::Outcome::None;
            d->btnCancel->click();
        });
        w.mmPrint->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(sink.texts().size(), 2);
        QCOMPARE(sink.texts()[0], QStringLiteral("Invalid Filename:  '%1'").arg(bad));
        QVERIFY(sink.texts()[1].contains("already exists."));
        QCOMPARE(readText(f.filePath("mine.txt")), QStringLiteral("mine"));
    }

    // Three portfolios marked: each on its own pages in alphabetical order, and
    // the window keeps the portfolio that was active.
    void multiplePortfolios()
    {
        // Marks three portfolios and prints them into one text file. The window must keep alpha
        // active and its own grid unchanged afterwards.
        ReportFixture f;
        RecordingMessageSink sink;
        TfrmRptPortfolioSummary w;
        // choosePortfolios stands in for the interactive choice. It marks the three portfolios as
        // selected and reports false as soon as any mark fails.
        w.choosePortfolios = [&f] {
            for (const char* n : {"CHARLIE", "alpha", "Bravo"})
                if (!setPfSelected(f.dm(), portfolioByShortName(f.dm(), n)->PfID, true))
                    return false;
            return true;
        };
        answerNextModal<TfrmPrint>([&](TfrmPrint* d) {
            d->chkboxMultiplePfs->setChecked(true);
            d->OvcSimpleFieldSaveAsFileName->setText(f.filePath("all.txt"));
            d->btnSaveAsFile->click();
        });
        w.mmPrint->trigger();
        const QString text = readText(f.filePath("all.txt"));
        QCOMPARE(text, f.expectedText({"alpha", "Bravo", "CHARLIE"}));
        // The report title appears once per portfolio, and two form feeds separate the three
        // portfolios' output.
        QCOMPARE(text.count(QStringLiteral("Portfolio Summary Report")), 3);
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        QVERIFY(text.indexOf("Smith & Jones") < text.indexOf("Bravo Long"));
        QVERIFY(text.indexOf("Bravo Long") < text.indexOf("CHARLIE Long"));
        // Printing several portfolios does not change the active portfolio or the window's
        // contents.
        QCOMPARE(appState().ActivePfShortName, QStringLiteral("alpha"));
        QCOMPARE(w.lblTitle->text(), QStringLiteral("Smith & Jones"));
        QCOMPARE(w.model()->rowCount(), 3);
    }

    // Prints through the PDF entry of the shared print dialog. The file name hook counts its calls
    // and is cleared afterwards so later tests on the same instance do not inherit it.
    void printToPdfFile()
    {
        ReportFixture f;
        RecordingMessageSink sink;
        TfrmRptPortfolioSummary w;
        TfrmPrint& dlg = TfrmPrint::instance();
        int asked = 0;
        dlg.choosePdfName = [&] {
            ++asked;
            return f.filePath("summary.pdf");
        };
        QString lineBefore, lineAfter;
        bool okBefore = true;
        answerNextModal<TfrmPrint>([&](TfrmPrint* d) {
            // Without a system printer, the label reads "No printers installed!". OK, copies and
            // preview stay disabled until the PDF entry is chosen.
            if (!d->hasSystemPrinter()) {
                lineBefore = d->lblSelectedPrinter->text();
                okBefore = d->btnOK->isEnabled() || d->OvcSimpleFieldCopies->isEnabled() || d->btnPrintPreview->isEnabled();
            }
            d->cbxPrinter->setCurrentIndex(d->cbxPrinter->findText(TfrmPrint::pdfFileEntry()));
            lineAfter = d->lblSelectedPrinter->text();
            d->OvcSimpleFieldCopies->setValue(3);
            d->btnOK->click();
        });
        w.mmPrint->trigger();
        dlg.choosePdfName = nullptr;
        if (!dlg.hasSystemPrinter()) {
            QCOMPARE(lineBefore, QStringLiteral("No printers installed!"));
            QVERIFY(!okBefore);
        }
        QCOMPARE(lineAfter, QStringLiteral("PDF file,   Landscape"));
        // Once the print has finished, the dialog no longer reports a landscape request.
        QVERIFY(!dlg.landscapeRequest());
        QCOMPARE(asked, 1);  // a file takes one copy
        QFile pdf(f.filePath("summary.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with the "%PDF" signature.
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QVERIFY(sink.shown.isEmpty());
    }

    void previewAndTheReportFile()
    {
        ReportFixture f;
        RecordingMessageSink sink;
        // The window is allocated on the heap so the test controls when it is destroyed and can
        // check that the temp file goes with it.
        auto* w = new TfrmRptPortfolioSummary;
        QVERIFY(!QFile::exists(f.tempFile()));
        QString count, zoomText;
        double zoomLow = 0, zoomIn = 0, zoomBad = 0;
        bool fileThere = false;
        answerNextModal<TfrmPrintPreview>([&](TfrmPrintPreview* p) {
            fileThere = QFile::exists(f.tempFile());
            count = p->lblPageCount->text();
            // Setting the text does not emit editingFinished, so the signal is emitted by hand. A
            // zoom of 5 is raised to the minimum of 10 and shown as "10.00". Zoom In then doubles
            // it to 20, and the text "abc" leaves it at 20.
            p->OvcNumericFieldZoomFactor->setText("5");
            emit p->OvcNumericFieldZoomFactor->editingFinished();
            zoomLow = p->zoom();
            zoomText = p->OvcNumericFieldZoomFactor->text();
            p->mmZoomIn->trigger();
            zoomIn = p->zoom();
            p->OvcNumericFieldZoomFactor->setText("abc");
            emit p->OvcNumericFieldZoomFactor->editingFinished();
            zoomBad = p->zoom();
            p->mmClose->trigger();
        });
        w->mmPrintPreview->trigger();
        QVERIFY(fileThere);
        // All three funds fit on a single page.
        QCOMPARE(count, QStringLiteral("of 1"));
        QCOMPARE(zoomLow, 10.0);
        QCOMPARE(zoomText, QStringLiteral("10.00"));
        QCOMPARE(zoomIn, 20.0);
        QCOMPARE(zoomBad, 20.0);
        // Recomputing deletes the file; so does closing the window.
        QVERIFY(QFile::exists(f.tempFile()));
        // Changing the view recomputes the report and deletes the temp file. The next preview
        // writes it again.
        w->mmAllAccounts->trigger();
        QVERIFY(!QFile::exists(f.tempFile()));
        answerNextModal<TfrmPrintPreview>([](TfrmPrintPreview* p) { p->mmClose->trigger(); });
        w->mmPrintPreview->trigger();
        QVERIFY(QFile::exists(f.tempFile()));
        delete w;
        QVERIFY(!QFile::exists(f.tempFile()));
    }

    // Landscape reports print landscape; another report then prints with the
    // remembered orientation. Printer Setup reads the orientation anew and
    // deletes the window's report file, so the next print lays it out again.
    void orientationAndPrinterSetup()
    {
        // Choosing the PDF entry keeps the test independent of installed printers. The remembered
        // orientation is read before preparePrinter runs.
        ReportFixture f;
        RecordingMessageSink sink;
        TfrmPrint& dlg = TfrmPrint::instance();
        dlg.cbxPrinter->setCurrentIndex(dlg.cbxPrinter->findText(TfrmPrint::pdfFileEntry()));
        dlg.refreshPrinter();
        const auto remembered = dlg.rememberedOrientation() == TfrmPrint::Orientation::Landscape
                                    ? QPageLayout::Landscape
                                    : QPageLayout::Portrait;
        // preparePrinter(true) forces landscape; preparePrinter(false) falls back to the
        // remembered orientation.
        dlg.preparePrinter(true);
        QCOMPARE(dlg.printer().pageLayout().orientation(), QPageLayout::Landscape);
        dlg.preparePrinter(false);
        QCOMPARE(dlg.printer().pageLayout().orientation(), remembered);

        TfrmRptPortfolioSummary w;
        answerNextModal<TfrmPrintPreview>([](TfrmPrintPreview* p) { p->mmClose->trigger(); });
        w.mmPrintPreview->trigger();
        QVERIFY(QFile::exists(f.tempFile()));
        // Accepting Printer Setup deletes the report file written by the preview and leaves the
        // orientation known.
        answerNextModal<QPageSetupDialog>([](QPageSetupDialog* d) { d->accept(); });
        w.mmPrinterSetup->trigger();
        QVERIFY(!QFile::exists(f.tempFile()));
        QVERIFY(dlg.orientationKnown());
    }

    // Page moves of a report of several pages.
    void previewPages()
    {
        // Builds a layout directly from 150 rows that carry only names, so the report spans
        // several pages without needing the fixture. The pages are saved and opened in the shared
        // preview instance.
        report::PageSetup setup = PortfolioSummaryLayout::pageSetup();
        SummaryGroup g;
        for (int i = 0; i < 150; ++i) {
            SummaryRow r;
            r.name = QStringLiteral("Fund %1").arg(i);
            g.summary.rows.push_back(r);
        }
        PortfolioSummaryLayout layout(g);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.TMP");
        const auto pages = report::layoutAll(layout, setup);
        QVERIFY(report::savePages(path, setup, pages).ok());
        TfrmPrintPreview& p = TfrmPrintPreview::instance();
        // The file is opened before exec, and the handler runs once exec shows the preview
        // modally.
        QVERIFY(p.openFile(path));
        QList<int> seen, keys;
        answerNextModal<TfrmPrintPreview>([&](TfrmPrintPreview* d) {
            // Expected trace: first page 1; Next gives 2; Last gives n; Next stays at n; typing 2
            // gives 2; First and then Prior stays at 1.
            seen << d->page();
            d->mmNextPage->trigger();
            seen << d->page();
            d->sbtnLastPage->trigger();
            seen << d->page();
            d->mmNextPage->trigger();  // none after the last
            seen << d->page();
            d->OvcNumericFieldPageNumber->setText("2");
            emit d->OvcNumericFieldPageNumber->editingFinished();
            seen << d->page();
            d->sbtnFirstPage->trigger();
            d->mmPriorPage->trigger();  // none before the first
            seen << d->page();
            // End and Home scroll the page to its bottom and top, from the fields too.
            d->setZoom(200);
            QScrollBar* v = d->scrollArea->verticalScrollBar();
            keys << (v->value() == v->minimum() ? 0 : -1);
            // End is pressed in the page-number field and Home in the zoom field, so both keys are
            // checked from both fields.
            QTest::keyClick(d->OvcNumericFieldPageNumber, Qt::Key_End);
            keys << (v->value() == v->maximum() && v->maximum() > 0 ? 1 : -1);
            QTest::keyClick(d->OvcNumericFieldZoomFactor, Qt::Key_Home);
            keys << (v->value() == v->minimum() ? 0 : -1);
            d->mmClose->trigger();
        });
        p.exec();
        const int n = int(pages.size());
        QCOMPARE(keys, (QList<int>{0, 1, 0}));
        // At least three pages are needed for pages 1, 2 and n to be distinct in the trace.
        QVERIFY(n >= 3);
        QCOMPARE(seen, (QList<int>{1, 2, n, n, 2, 1}));
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
