// Guards the Asset Allocation, Master List Summary and Cross Reference windows:
// grids that differ from the core's figures or break the item-model rules, a
// category switch that reads the tables again or leaves the pie behind, a
// cancel that leaves the window open, a text file that differs from the
// printed layout (or carries the chart), a preview without the chart picture,
// the sort toggle and its panel texts, the cross reference's views, its empty
// message and disabled printing, and the main window's commands and refusals.
#include "../../core/store/StoreFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/SessionFixture.h"
#include "../select/MainFixture.h"

#include "core/base/Progress.h"
#include "core/config/AppState.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/PageFile.h"
#include "core/reports/TextRender.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/ReportStatus.h"
#include "gui/reports/MasterListSummary.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/PrintPreview.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/RptAssetAllocation.h"
#include "gui/reports/RptPortfolioCrossRef.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace orv;
using namespace orv::testing;

namespace {

// Seeding helper: any failed result ends the whole run with its label and message, rather than
// letting later checks fail on incomplete data.
template <typename R>
void need(const R& r, const char* what)
{
    if (!r.ok())
        qFatal("%s: %s", what, qPrintable(r.message().text));
}

// Data on today's date, so the windows open with figures.
void fill(ORVDataModule& d)
{
    // Prices are dated on a weekday: on a Saturday or Sunday today is moved back to Friday, which
    // is the date the windows open on.
    const Day day = WeekendToFriday(today());
    // Category 1 is "Asset Class" (Stocks, Bonds) and category 2 is "Region" (US, Foreign); the
    // window lists them in this order as indices 0 and 1.
    for (int id = 1; id <= 2; ++id) {
        AssetAllocHdrRec h;
        h.AllocID = id;
        h.Title = id == 1 ? QStringLiteral("Asset Class") : QStringLiteral("Region");
        h.Sub[0] = id == 1 ? QStringLiteral("Stocks") : QStringLiteral("US");
        h.Sub[1] = id == 1 ? QStringLiteral("Bonds") : QStringLiteral("Foreign");
        if (!store::insertRow(d, store::TableId::AssetAllocHdrs, store::toFields(h)))
            qFatal("no header");
    }
    // These headings become the summary's bold rows "Column 1" and "Column 2".
    for (int c = 1; c <= 2; ++c)
        need(store::insertRow(d, store::TableId::MasterListColHdrs,
                              store::toFields(ColHdrRec{c, QStringLiteral("Column %1").arg(c)})),
             "heading");
    for (const char* name : {"ONE", "TWO & CO"}) {
        PortfolioRec p;
        p.ShortName = QString::fromLatin1(name);
        p.LongName = p.ShortName + QStringLiteral(" Long");
        p.TaxID = QStringLiteral("T-") + p.ShortName;
        if (!store::insertRow(d, store::TableId::Portfolio, store::toFields(p)))
            qFatal("no portfolio");
    }
    // The inserts do not return ids, so both portfolios are looked up by short name.
    const int one = portfolioByShortName(d, "ONE")->PfID, two = portfolioByShortName(d, "TWO & CO")->PfID;
    int row = 1;
    // addML gets the row before the increment: Growth at (1,0), Bond at (2,0), Unheld at (3,1).
    // After ++row the value is 2, 3 or 4, so prices are 20, 30 and 40 on the day and the two
    // weekdays before it.
    for (const char* name : {"Growth & Co", "Bond Fund", "Unheld"}) {
        const int ml = int(orvtest::addML(d, QString::fromLatin1(name), row, row == 3 ? 1 : 0));
        ++row;
        for (int i = 0; i < 3; ++i)
            need(testing::seedPriceRow(d, PriceRec{ml, AddWeekdays(day, -i), 10.0 * row, 10.0 * row}), "price");
        AssetAllocValueRec v;
        v.MLID = ml;
        for (int cat = 1; cat <= 2; ++cat) {
            v.AllocID = cat;
            v.Pct = {};
            // row % 2 puts Growth (row 2) and Unheld (row 4) fully in sub-category 0 and Bond (row
            // 3) in sub-category 1; Growth's Asset Class split is then changed to 70/30, which
            // gives the $140.00 checked below.
            v.Pct[size_t(row % 2)] = 100;
            if (cat == 1 && row == 2) {
                v.Pct[0] = 70;
                v.Pct[1] = 30;
            }
            need(store::insertRow(d, store::TableId::AssetAllocValues, store::toFields(v)), "values");
        }
        // Unheld gets prices and allocations but no transactions, so no portfolio holds it.
        if (row == 4)
            continue;
        for (int pf : {one, two}) {
            // The quantity is 10 times the portfolio id, so the figures below (10 shares in ONE,
            // 20 in TWO & CO) depend on those ids being 1 and 2.
            orvtest::addTx(d, pf, ml, AddWeekdays(day, -2), QStringLiteral("Buy"), 10.0 * pf);
            // Recomputes the stored holding after each transaction so the reports read the new
            // position.
            need(UpdateHoldingsSummary(d, pf, ml), "holding");
        }
    }
}

class Fixture : public SessionFixture {
public:
    // Opens the data, seeds them and makes ONE the active portfolio; a failed session ends the
    // run.
    Fixture()
    {
        if (!ok() || !openData())
            qFatal("no session");
        fill(dm());
        SelectActivePortfolio(dm(), appState(), QStringLiteral("ONE"));
    }
    // Dereferences the lookup directly, so it may only be given names that fill() creates.
    int ml(const char* name) const { return store::masterListByShortName(dm(), QString::fromLatin1(name))->MLID; }
};

QString readText(const QString& path)
{
    QFile f(path);
    // An unreadable file gives a marker text, so the comparison fails with a visible value instead
    // of an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Writes the window's report through the Print dialog's "Save as text file".
void saveText(QAction* print, const QString& path)
{
    // The answer is registered first because trigger() does not return until the modal Print
    // dialog closes.
    answerNextModal<TfrmPrint>([path](TfrmPrint* d) {
        d->OvcSimpleFieldSaveAsFileName->setText(path);
        d->btnSaveAsFile->click();
    });
    print->trigger();
}

// Clicks Cancel in the report status window as soon as it shows.
struct CancelWhenShown {
    QTimer timer;
    // With an interval of 0 the timer fires whenever events are processed, including during the
    // window's constructor while it loads, and clicks Cancel once the shared status window is
    // visible.
    CancelWhenShown()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (frmReportStatus().isVisible())
                frmReportStatus().btnCancel->click();
        });
        timer.start(0);
    }
};

}  // namespace

class TestAllocSummaryWindows : public QObject {
    Q_OBJECT
private slots:
    void assetAllocation()
    {
        Fixture f;
        RecordingMessageSink sink;
        TfrmRptAssetAllocation w;
        // Fails the test on any item-model rule the window's model breaks while the checks below
        // run.
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!w.wasCancelled());
        QCOMPARE(w.windowTitle(), QStringLiteral("Asset Allocation Report"));
        QCOMPARE(w.asOf(), WeekendToFriday(today()));
        QCOMPARE(w.lblAsOfDate->text(), "As of:  " + fmtDate(w.asOf()));
        QCOMPARE(w.lblPortfolio->text(), appState().ActivePfTitle);
        QCOMPARE(w.cbxCategoryTitles->count(), 2);

        // ONE holds 10 Growth at 20 and 10 Bond at 30: 500.
        const AllocationMatrix& m = w.matrix();
        // 10 Growth at 20 plus 10 Bond at 30 is 200 + 300 = 500.
        QCOMPARE(m.total, 500.0);
        // Expected cells come from the core's figures for the first header and are compared as
        // text, covering every row and all three columns.
        const AllocationFigures want = allocationFigures(m, allocHdrs(f.dm())[0]);
        QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Asset Class"));
        for (int r = 0; r < kAllocRows; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(w.model()->index(r, c).data().toString(), want.cells(r)[c]);
        QCOMPARE(w.model()->index(0, 2).data().toString(), QStringLiteral("$140.00"));  // 70 % of 200
        QCOMPARE(w.lblTotalValue->text(), QStringLiteral("$500.00"));
        QCOMPARE(w.lblTotalPct->text(), QStringLiteral("100.0%"));
        QCOMPARE(w.pie()->count(), 2);

        // Another category: shown at once, nothing read (no status window).
        bool statusShown = false;
        // Samples the status window's visibility on every event pass during showCategory; if it is
        // never seen, the switch did not read the tables again.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { statusShown |= frmReportStatus().isVisible(); });
        watch.start(0);
        w.showCategory(1);
        watch.stop();
        QVERIFY(!statusShown);
        QCOMPARE(w.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Region"));
        QCOMPARE(w.model()->index(0, 2).data().toString(), QStringLiteral("$200.00"));
        QCOMPARE(w.pie()->count(), 2);

        // Both portfolios.
        w.choosePortfolios = [&f] {
            for (const char* n : {"ONE", "TWO & CO"})
                need(setPfSelected(f.dm(), portfolioByShortName(f.dm(), n)->PfID, true), "selected");
            return true;
        };
        w.mmMultiplePfs->trigger();
        QVERIFY(w.multiple());
        QCOMPARE(w.lblPortfolio->text(), QStringLiteral("Multiple Portfolios"));
        // TWO & CO holds 20 Growth at 20 and 20 Bond at 30, which is 1,000; with ONE's 500 the
        // total is 1,500.
        QCOMPARE(w.lblTotalValue->text(), QStringLiteral("$1,500.00"));

        // A Saturday moves back to Friday; a day without prices values nothing.
        w.setAsOf(AddWeekdays(WeekendToFriday(today()), -10) + 1);
        QCOMPARE(weekday(w.asOf()), int(Wd::Friday));
        QCOMPARE(w.lblTotalValue->text(), QStringLiteral("$0.00"));
        QCOMPARE(w.lblTotalPct->text(), QStringLiteral("0.0%"));
        QCOMPARE(w.pie()->count(), 0);
        QVERIFY(sink.shown.isEmpty());
    }

    void assetAllocationOutput()
    {
        Fixture f;
        RecordingMessageSink sink;
        TfrmRptAssetAllocation w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString path = f.filePath("alloc.txt");
        saveText(w.mmPrint, path);
        // The expected text is laid out from the window's own figures with the same page setup, so
        // only the text-file output path is being compared.
        AssetAllocationLayout expected(w.model()->figures(), appState().ActivePfTitle, w.asOf(), false, {});
        const auto setup = AssetAllocationLayout::pageSetup();
        QCOMPARE(readText(path), report::pagesText(report::layoutAll(expected, setup), setup));

        // The preview's pages carry the chart beside the table.
        const QString tmp = w.output().tempPath();
        int pages = 0;
        answerNextModal<TfrmPrintPreview>([&](TfrmPrintPreview* p) {
            pages = p->pageCount();
            p->mmClose->trigger();
        });
        w.mmPrintPreview->trigger();
        QCOMPARE(pages, 1);
        const auto file = report::loadPages(tmp);
        QVERIFY(file.ok());
        QCOMPARE(file->pages[0].pictures.size(), size_t(1));
        QVERIFY(!file->pages[0].pictures[0].image.isEmpty());
    }

    void assetAllocationCancelCloses()
    {
        Fixture f;
        RecordingMessageSink sink;
        // Created before the window so the timer is already running when the constructor starts
        // loading.
        CancelWhenShown cancel;
        TfrmRptAssetAllocation w;
        QVERIFY(w.wasCancelled());
    }

    void masterListSummary()
    {
        Fixture f;
        RecordingMessageSink sink;
        TfrmMasterListSummary w;
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Master List Table Structure"));
        QCOMPARE(w.stbPanel[1]->text(), MLSummary::keyText());
        QCOMPARE(w.maximumWidth(), 644);
        NullProgress none;
        // The expected sheet comes from the core loader in Security order and is compared cell by
        // cell.
        const MLSummary want = loadMLSummary(f.dm(), true, MLSort::Security, none).value();
        QCOMPARE(w.model()->rowCount(), int(want.lines.size()));
        for (int r = 0; r < w.model()->rowCount(); ++r)
            for (int c = 0; c < MLSummary::columnCount; ++c)
                QCOMPARE(w.model()->index(r, c).data().toString(), want.cells(r)[c]);
        // Rows are Column 1, Growth, Bond, Column 2 and Unheld, so the second heading is row 3 and
        // there are 5 rows.
        QCOMPARE(w.model()->index(0, 0).data().toString(), QStringLiteral("Column 1"));
        QVERIFY(w.model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(w.model()->index(3, 0).data().toString(), QStringLiteral("Column 2"));

        // The active column picks the order; toggling back restores the sheet.
        w.OvcTableMLSummary->setCurrentIndex(w.model()->index(1, 5));
        w.toggleSort(false);
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Sorted By Begin Date"));
        QCOMPARE(w.model()->rowCount(), 3);
        w.toggleSort(false);
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Master List Table Structure"));
        QCOMPARE(w.model()->rowCount(), 5);
        w.toggleSort(true);
        QCOMPARE(w.stbPanel[0]->text(), QStringLiteral("Sorted By MLID - Good"));
        QCOMPARE(w.model()->index(0, 1).data().toString(), QString::number(f.ml("Growth & Co")));

        const QString path = f.filePath("ml.txt");
        saveText(w.mmPrint, path);
        MLSummaryLayout expected(w.model()->summary());
        const auto setup = MLSummaryLayout::pageSetup();
        QCOMPARE(readText(path), report::pagesText(report::layoutAll(expected, setup), setup));
        QVERIFY(sink.shown.isEmpty());
    }

    void masterListSummaryCancelCloses()
    {
        Fixture f;
        RecordingMessageSink sink;
        CancelWhenShown cancel;
        TfrmMasterListSummary w;
        QVERIFY(w.wasCancelled());
        QVERIFY(w.model()->rowCount() < 5);
    }

    void crossReference()
    {
        Fixture f;
        // The cross reference reports on the current Master List entry, here Growth.
        f.setCurrent(f.ml("Growth & Co"));
        RecordingMessageSink sink;
        TfrmRptPortfolioCrossRef w;
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.lblSecurity->text(), QStringLiteral("Growth & Co"));
        QCOMPARE(w.model()->rowCount(), 2);
        QCOMPARE(w.model()->index(1, 0).data().toString(), QStringLiteral("TWO & CO\nTWO & CO Long"));
        // ONE holds 10 Growth shares at 20, which is $200.00.
        QCOMPARE(w.model()->index(0, 3).data().toString(), QStringLiteral("10.0000\n$200.00"));
        // 10 + 20 shares across both portfolios, at 20 each, is $600.00.
        QCOMPARE(w.lblTotalShares->text(), QStringLiteral("30.0000"));
        QCOMPARE(w.lblTotalValue->text(), QStringLiteral("$600.00"));
        QCOMPARE(w.stbPanel->text(), QStringLiteral(" Portfolios: 2"));
        QVERIFY(w.lblTypeAndDate->text().startsWith("Open Accounts - as of "));
        QVERIFY(w.mmPrint->isEnabled());
        QCOMPARE(w.maximumWidth(), 614);

        const QString path = f.filePath("xref.txt");
        saveText(w.mmPrint, path);
        CrossReferenceLayout expected(w.model()->reference());
        const auto setup = CrossReferenceLayout::pageSetup();
        QCOMPARE(readText(path), report::pagesText(report::layoutAll(expected, setup), setup));

        // No closed accounts: the message with the view line, printing disabled.
        w.mmClosedAccounts->trigger();
        QVERIFY(w.mmClosedAccounts->isChecked() && !w.mmOpenAccounts->isChecked());
        QCOMPARE(w.model()->rowCount(), 0);
        QCOMPARE(sink.texts(), QStringList{"No portfolios contain security!\n" + w.lblTypeAndDate->text()});
        QVERIFY(!w.mmPrint->isEnabled() && !w.mmPrintPreview->isEnabled());
        QCOMPARE(w.lblTotalValue->text(), QStringLiteral("$0.00"));
        w.mmOpenAccounts->trigger();
        QCOMPARE(w.model()->rowCount(), 2);
    }

    void mainWindowCommands()
    {
        MainFixture f;
        QVERIFY(f.ok());
        RecordingMessageSink sink;
        QAction* summary = f.main->action(QStringLiteral("mmRptMasterListSummary"));
        QAction* alloc = f.main->action(QStringLiteral("mmRptAssetAllocation"));
        QAction* xref = f.main->action(QStringLiteral("mmRptCrossReference"));
        QVERIFY(summary->isEnabled() && alloc->isEnabled() && xref->isEnabled());
        QCOMPARE(xref->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
        // An empty Master List: no summary.
        summary->trigger();
        QCOMPARE(sink.texts(), QStringList{"No entries in table."});
        QVERIFY(f.seen.isEmpty());

        // An id of -1 means no active portfolio: each report command warns and opens the portfolio
        // directory instead.
        appState().ActivePfID = -1;
        for (QAction* cmd : {alloc, xref}) {
            f.seen.clear();
            sink.shown.clear();
            cmd->trigger();
            QTRY_VERIFY(!f.seen.isEmpty());
            QCOMPARE(sink.texts(), QStringList{"A portfolio has not been selected yet."});
            QCOMPARE(f.seen, QStringList{"frmPfDirectory"});
        }

        // Seeds the main fixture's data and reloads the grid so that cell (1,0) holds Growth and
        // ONE can be made active.
        fill(f.dm());
        f.main->LoadGrid();
        SelectActivePortfolio(f.dm(), appState(), QStringLiteral("ONE"));
        sink.shown.clear();
        // Row 90 is far beyond the three seeded entries, so the cell is blank.
        f.main->setActiveCell(90, 0);  // a blank cell
        xref->trigger();
        QCOMPARE(sink.texts(), QStringList{"No report for blank entry."});
        const std::pair<QAction*, QString> opens[] = {{xref, "frmRptPortfolioCrossRef"},
                                                      {alloc, "frmRptAssetAllocation"},
                                                      {summary, "frmMasterListSummary"}};
        f.main->setActiveCell(1, 0);
        for (const auto& [cmd, name] : opens) {
            f.seen.clear();
            cmd->trigger();
            QTRY_VERIFY(!f.seen.isEmpty());
            QCOMPARE(f.seen.last(), name);
        }
    }
};

QTEST_MAIN(TestAllocSummaryWindows)
#include "tst_allocsummarywindows.moc"
