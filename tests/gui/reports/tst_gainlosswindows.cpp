// Guards the gain/loss setup and display windows: OK going ahead without
// securities, dates or portfolios, or leaving the focus elsewhere than on the
// field at fault; "Linear type" entries counted as securities; grids, bottom
// panel and share counts other than the core's figures; a model that breaks
// the item-model rules; "Try Another IRR" from 0 not giving the first result;
// a renamed or hidden fee left in the grid, the menus or the printout; the
// error log offered without problems (or hidden with them); the time periods
// and the date fields' rules; the printout written to a text file other than
// the core's layout; and Reports > Portfolio Gain/Loss left disabled.
#include "../../core/store/StoreFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/SessionFixture.h"
#include "../select/MainFixture.h"

#include "core/config/AppState.h"
#include "core/masterlist/MasterListService.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/reports/GainLossLayout.h"
#include "core/reports/TextRender.h"
#include "gui/base/MessageDlg.h"
#include "gui/reports/PrintDialog.h"
#include "gui/reports/ReportPrint.h"
#include "gui/reports/RptValBetwDatesDisplay.h"
#include "gui/reports/RptValueBetweenDates.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace orv;
using namespace orv::report;
using namespace orv::testing;

namespace {

// kMonday is used as the base date for all prices and transactions below.
const Day kMonday = 45355;  // 4 March 2024
// The begin date is kMonday+2 (6 March) and the end date is kMonday+14 (18 March), both inside the
// 21 price days kMonday..kMonday+20.
const Day kBegin = kMonday + 2, kEnd = kMonday + 14;

// GainLossFixture sets up a session with portfolios ALPHA and BRAVO and three entries: Zeta, Mid,
// and Line of "Linear type". Only Zeta and Mid get prices.
class GainLossFixture : public SessionFixture {
public:
    GainLossFixture()
    {
        if (!ok() || !openData())
            qFatal("no session");
        ORVDataModule& d = dm();
        for (const QString& name : {QStringLiteral("ALPHA"), QStringLiteral("BRAVO")}) {
            PortfolioRec p;
            p.ShortName = name;
            // ALPHA's long name holds an ampersand that later tests look for in the printout;
            // BRAVO gets an empty long name.
            p.LongName = name == "ALPHA" ? QStringLiteral("Smith & Jones") : QString();
            if (!store::insertRow(d, store::TableId::Portfolio, store::toFields(p)))
                qFatal("no portfolio");
        }
        zeta = int(orvtest::addML(d, QStringLiteral("Zeta"), 1, 0));
        mid = int(orvtest::addML(d, QStringLiteral("Mid"), 2, 0));
        // Line is the "Linear type" entry that the setup must not count as a security.
        line = int(orvtest::addML(d, QStringLiteral("Line"), 3, 0, QStringLiteral("Linear type")));
        for (const int ml : {zeta, mid})
            for (int i = 0; i <= 20; ++i) {
                // Prices rise by 0.25 a day; for example, on kMonday+4 Zeta costs 10 + 4 × 0.25 =
                // 11.0 and Mid costs 21.0.
                const double price = (ml == zeta ? 10.0 : 20.0) + i * 0.25;
                // The same value is used for both the price and the adjusted price.
                if (!orv::testing::seedPriceRow(d, PriceRec{ml, kMonday + i, price, price}))
                    qFatal("no price");
            }
        // pf() dereferences the lookup, so it relies on both names having just been inserted.
        const int alpha = pf("ALPHA"), bravo = pf("BRAVO");
        orvtest::addTx(d, alpha, zeta, kMonday, QStringLiteral("Buy"), 100);
        orvtest::addTx(d, alpha, zeta, kMonday + 7, QStringLiteral("Buy"), 10, QStringLiteral("more"));
        orvtest::addTx(d, alpha, mid, kMonday + 9, QStringLiteral("Sell"), 5);
        // Mid's buy on kMonday+1 is inserted after its sale on kMonday+9, so the rows are not in
        // date order.
        orvtest::addTx(d, alpha, mid, kMonday + 1, QStringLiteral("Buy"), 50);
        orvtest::addTx(d, bravo, zeta, kMonday + 8, QStringLiteral("Buy"), 30);
        // A holdings summary is built for every portfolio–security pair, including BRAVO with Mid,
        // which has no transactions.
        for (const int p : {alpha, bravo})
            for (const int ml : {zeta, mid})
                if (!UpdateHoldingsSummary(d, p, ml))
                    qFatal("no holding");
        // ALPHA is made the active portfolio, which is the one the setup reports on unless several
        // portfolios are chosen.
        SelectActivePortfolio(d, appState(), QStringLiteral("ALPHA"));
    }
    int pf(const QString& name) { return portfolioByShortName(dm(), name)->PfID; }
    // Marks exactly these entries, as the selection dialog's OK leaves them.
    bool mark(const std::vector<int>& ids)
    {
        // All marks are cleared first, so marks from an earlier call do not linger, and an empty
        // list leaves nothing marked.
        if (!masterlist::setAllSelected(dm(), false))
            return false;
        for (const int id : ids)
            if (!masterlist::setSelected(dm(), id, true))
                return false;
        return true;
    }
    // markPortfolios clears every portfolio mark, then marks the named ones; an empty list leaves
    // none marked.
    bool markPortfolios(const QStringList& names)
    {
        // Clearing first makes the result depend only on the names passed in.
        if (!ClearPfSelections(dm()))
            return false;
        for (const QString& n : names)
            if (!setPfSelected(dm(), pf(n), true))
                return false;
        return true;
    }
    int zeta = 0, mid = 0, line = 0;
};

// A setup dialog shown (so focus can be checked), with the dates of the fixture.
struct Setup {
    // Setup opens the setup dialog on the fixture's dates and shows it so the focus tests have a
    // real window.
    explicit Setup(GainLossFixture& f) : fx(f)
    {
        w.setDates(kBegin, kEnd);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            qFatal("setup not shown");
        // Leaving a date field needs the window active.
        w.activateWindow();
        (void)QTest::qWaitForWindowActive(&w);
    }
    // selectIssues sets chooseIssues to mark exactly these ids, then runs the Select handler so
    // the dialog's list picks them up.
    void selectIssues(const std::vector<int>& ids)
    {
        w.chooseIssues = [this, ids] { return fx.mark(ids); };
        w.btnSelectIssuesClick();
    }
    GainLossFixture& fx;
    TfrmRptValueBetweenDates w;
};

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

}  // namespace

class TestGainLossWindows : public QObject {
    Q_OBJECT
private slots:
    // Each row names a scenario, the warning expected, and the widget that must receive focus
    // after OK.
    void okRefusesWithFocusOnTheField_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing selected") << "none" << "No securities selected!" << "btnSelectIssues";
        QTest::newRow("only a Linear type entry") << "linear" << "No securities selected!" << "btnSelectIssues";
        QTest::newRow("empty begin date") << "nodate" << "No dates selected!" << "OvcDateEditBegin";
        QTest::newRow("several portfolios, none listed") << "nopf" << "No portfolios selected!"
                                                         << "btnSelectMultiplePfs";
    }
    // For each scenario, OK must warn, move the focus to the faulty field, and show no report.
    void okRefusesWithFocusOnTheField()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        GainLossFixture f;
        RecordingMessageSink sink;
        Setup s(f);
        int shown = 0;
        s.w.showDisplay = [&](TfrmRptValBetwDatesDisplay&) { ++shown; };
        if (scenario == "linear")
            s.selectIssues({f.line});
        if (scenario == "nodate") {
            s.selectIssues({f.zeta});
            // kNoDay empties the begin field while the end date stays.
            s.w.setDates(kNoDay, kEnd);
        }
        if (scenario == "nopf") {
            s.selectIssues({f.zeta});
            s.w.choosePortfolios = [&f] { return f.markPortfolios({}); };
            // Choosing several portfolios with none marked switches the notebook to page 1 and
            // disables page 0.
            s.w.rbMultiplePortfoliosClick();
            QCOMPARE(s.w.nbPortfolios->currentIndex(), 1);
            QVERIFY(!s.w.nbPortfolios->isTabEnabled(0));
        }
        // Focus is placed on the issues list first, so the later check proves that OK moved it.
        s.w.lbSelectedIssues->setFocus();
        s.w.bbtnOk->click();
        QCOMPARE(sink.texts(), QStringList{text});
        QCOMPARE(sink.shown.first().type, MsgType::Warning);
        QVERIFY(s.w.focusWidget());
        QCOMPARE(s.w.focusWidget()->objectName(), focus);
        QCOMPARE(shown, 0);
        // A null lastReport shows that nothing was computed.
        QVERIFY(!s.w.lastReport());
        if (scenario == "nopf") {
            // The securities' "Select..." asks for the portfolios first too.
            sink.shown.clear();
            s.w.btnSelectIssuesClick();
            QCOMPARE(sink.texts(), QStringList{"No portfolios selected!"});
        }
    }

    // Each mode shows the figures computeGainLoss gives for the same choice.
    void runShowsTheCoreFigures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("securities");
        QTest::newRow("transactions, one security") << int(GainLossMode::Transactions) << 1;
        QTest::newRow("transactions, two securities") << int(GainLossMode::Transactions) << 2;
        QTest::newRow("issue summaries") << int(GainLossMode::IssueSummaries) << 2;
        QTest::newRow("several portfolios") << int(GainLossMode::MultiplePortfolios) << 1;
    }
    // This test checks that each mode shows exactly the figures the core computes.
    void runShowsTheCoreFigures()
    {
        QFETCH(int, mode);
        QFETCH(int, securities);
        const auto m = GainLossMode(mode);
        GainLossFixture f;
        RecordingMessageSink sink;
        Setup s(f);
        const std::vector<int> ids = securities == 1 ? std::vector<int>{f.zeta} : std::vector<int>{f.zeta, f.mid};
        // A request built to match the dialog's choices gives the core figures that the display
        // must show.
        GainLossRequest req;
        req.begin = kBegin;
        req.end = kEnd;
        req.securities = ids;
        req.portfolios = {f.pf("ALPHA")};
        if (m == GainLossMode::MultiplePortfolios) {
            s.w.choosePortfolios = [&f] { return f.markPortfolios({"ALPHA", "BRAVO"}); };
            s.w.rbMultiplePortfoliosClick();
            QCOMPARE(s.w.lbSelectedPortfolios->count(), 2);
            req.portfolios = {f.pf("ALPHA"), f.pf("BRAVO")};
        }
        if (m == GainLossMode::IssueSummaries) {
            s.w.rbIndividualSum->setChecked(true);
            // The request must mirror the issue-summaries choice so the core computes summaries as
            // well.
            req.issueSummaries = true;
        }
        s.selectIssues(ids);
        QCOMPARE(s.w.lbSelectedIssues->count(), securities);
        const auto want = computeGainLoss(f.dm(), req);
        QVERIFY(want.ok());

        bool shown = false;
        s.w.showDisplay = [&](TfrmRptValBetwDatesDisplay& d) {
            shown = true;
            QCOMPARE(d.mode(), m);
            // The mode's enum value doubles as the notebook tab index, and the tab of that mode is
            // the only one enabled.
            QCOMPARE(d.OvcNotebookTxDisplay->currentIndex(), mode);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(d.OvcNotebookTxDisplay->isTabEnabled(i), i == mode);
            QAbstractItemModel* model = d.grid()->model();
            QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
            if (m == GainLossMode::IssueSummaries) {
                QCOMPARE(model->rowCount(), int(want->issues.size()));
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int c = 0; c < 4; ++c)
                        QCOMPARE(model->index(r, c).data().toString(), want->summaryCells(r)[c]);
                // The second summary header has three lines, starting with the begin date.
                QCOMPARE(model->headerData(1, Qt::Horizontal).toString(),
                         fmtDate(kBegin) + QStringLiteral("\nValue\nNet Additions"));
            } else {
                QCOMPARE(model->rowCount(), int(want->transactions.size()));
                QVERIFY(model->rowCount() > 0);
                for (int r = 0; r < model->rowCount(); ++r)
                    QCOMPARE(QStringList([&] {
                                 QStringList cells;
                                 for (int c = 0; c < model->columnCount(); ++c)
                                     cells << model->index(r, c).data().toString();
                                 return cells;
                             }()),
                             want->transactionCells(r));
                // In several-portfolio mode the first column names the portfolio; otherwise it
                // names the security.
                QCOMPARE(model->headerData(0, Qt::Horizontal).toString(),
                         m == GainLossMode::MultiplePortfolios ? QStringLiteral("Portfolio") : QStringLiteral("Security"));
            }
            const GainLossPanel p = gainLossPanel(want.value());
            QCOMPARE(d.lblValueBegin->text(), p.valueBegin);
            QCOMPARE(d.lblValueEnd->text(), p.valueEnd);
            QCOMPARE(d.lblNetAdditions->text(), p.netAdditions);
            QCOMPARE(d.lblGainLoss->text(), p.gainLoss);
            QCOMPARE(d.lblIRR->text(), irrText(want->totals.irr));
            QCOMPARE(d.lblCommission->text(), p.commission);
            QCOMPARE(d.lblDateBegin->text(), fmtDate(kBegin));
            // Share counts at the begin and end are shown only when one security is reported.
            QCOMPARE(d.lblSharesBegin->isVisibleTo(&d), securities == 1);
            if (securities == 1)
                QCOMPARE(d.lblSharesEnd->text(), fmtPrice4(want->totals.sharesEnd));
            // The end date lies within the prices, so there is no error log and neither its button
            // nor its menu item is offered.
            QVERIFY(!d.btnViewErrorLog->isVisibleTo(&d));
            QVERIFY(!d.mmErrorLog->isEnabled());
        };
        s.w.bbtnOk->click();
        QVERIFY(shown);
        QVERIFY(sink.shown.isEmpty());
        // OK is enabled again after the report has run.
        QVERIFY(s.w.bbtnOk->isEnabled());
        QCOMPARE(s.w.lastReport()->totals.valueEnd, want->totals.valueEnd);
        // Several portfolios leave the active portfolio as it was.
        QCOMPARE(appState().ActivePfShortName, QStringLiteral("ALPHA"));
    }

    // Try Another IRR from 0 gives the first result; a cancelled dialog keeps it.
    void tryAnotherIrr()
    {
        GainLossFixture f;
        RecordingMessageSink sink;
        Setup s(f);
        s.selectIssues({f.zeta, f.mid});
        bool shown = false;
        s.w.showDisplay = [&](TfrmRptValBetwDatesDisplay& d) {
            shown = true;
            const QString first = d.lblIRR->text();
            QVERIFY(first != QStringLiteral("N/A"));
            double offered = -1;
            // askIrrStart receives the current IRR as its offered start; returning 0.0 recomputes
            // from 0, which must reproduce the first result.
            d.askIrrStart = [&](double start) -> std::optional<double> {
                offered = start;
                return 0.0;
            };
            d.btnTryAnotherIRR->click();
            QCOMPARE(offered, double(s.w.lastReport()->totals.irr));
            QCOMPARE(d.lblIRR->text(), first);
            d.askIrrStart = [](double) -> std::optional<double> { return 0.5; };
            d.mmTryAnotherIRR->trigger();
            // A start of 0.5 must give the same value as the report's own irrFrom(0.5), and the
            // print options carry that value.
            QCOMPARE(d.irr(), s.w.lastReport()->irrFrom(0.5));
            QCOMPARE(d.layoutOptions().irr, std::optional<float>(d.irr()));
            // Returning nullopt is a cancel, which leaves the IRR unchanged.
            d.askIrrStart = [](double) -> std::optional<double> { return std::nullopt; };
            const float kept = d.irr();
            d.btnTryAnotherIRR->click();
            QCOMPARE(d.irr(), kept);
        };
        s.w.bbtnOk->click();
        QVERIFY(shown);
    }

    // Renaming and hiding the fees reach the menus, the grid and the panel; the
    // heading is cut to 16 characters.
    void feeHeadingsAndHiding()
    {
        GainLossFixture f;
        RecordingMessageSink sink;
        // Both fees start visible so the test can see hiding take effect.
        appState().Config.HideFee1 = false;
        appState().Config.HideFee2 = false;
        Setup s(f);
        s.selectIssues({f.zeta});
        bool shown = false;
        s.w.showDisplay = [&](TfrmRptValBetwDatesDisplay& d) {
            shown = true;
            auto* model = d.txModel();
            QVERIFY(model);
            QCOMPARE(model->headerData(model->fee1Column(), Qt::Horizontal).toString(), QStringLiteral("Fee1"));
            QString prompt;
            // askHeading gets the prompt and the current heading; only Fee2 gets a new heading
            // here.
            d.askHeading = [&](const QString& p, const QString& h) -> std::optional<QString> {
                prompt = p;
                return h == QStringLiteral("Fee2") ? QStringLiteral("Redemption Fee Charged") : QString();
            };
            d.mmEditFee2Heading->trigger();
            QCOMPARE(prompt, QStringLiteral("Enter a heading for the 2nd Fee field"));
            // The stored heading is cut to 16 characters, so "Redemption Fee Charged" becomes
            // "Redemption Fee C".
            QCOMPARE(appState().Config.Fee2Heading, QStringLiteral("Redemption Fee C"));
            QCOMPARE(d.mmEditFee2Heading->text(), QStringLiteral("Redemption Fee C Heading"));
            QCOMPARE(d.mmHideFee2->text(), QStringLiteral("Hide Redemption Fee C field"));
            QCOMPARE(model->headerData(model->fee2Column(), Qt::Horizontal).toString(),
                     QStringLiteral("Redemption Fee C"));
            QCOMPARE(d.lblFee2Caption->text(), QStringLiteral("Redemption Fee C"));

            QVERIFY(!d.grid()->isColumnHidden(model->fee1Column()));
            d.mmHideFee1->trigger();
            // Hiding Fee1 sets the config flag and the menu check, hides the grid column, the
            // panel label and the printed column; triggering it again shows the column.
            QVERIFY(appState().Config.HideFee1 && d.mmHideFee1->isChecked());
            QVERIFY(d.grid()->isColumnHidden(model->fee1Column()));
            QVERIFY(!d.lblFee1->isVisibleTo(&d));
            QVERIFY(d.layoutOptions().hideFee1);
            QCOMPARE(d.layoutOptions().fee2Heading, QStringLiteral("Redemption Fee C"));
            d.mmHideFee1->trigger();
            QVERIFY(!d.grid()->isColumnHidden(model->fee1Column()));

            // Summary values only: the menu item and the check box stay equal.
            d.chkbxPrintSummary->click();
            QVERIFY(d.mmPrintSummary->isChecked() && d.layoutOptions().summaryOnly);
            d.mmPrintSummary->trigger();
            QVERIFY(!d.chkbxPrintSummary->isChecked() && !d.layoutOptions().summaryOnly);
        };
        s.w.bbtnOk->click();
        QVERIFY(shown);
    }

    // Printing reuses the report file; every change of what the printout shows
    // (a fee heading, a hidden fee, summary values only, another IRR) must drop
    // it, or Print would print the old figures.
    void changesDropTheReportFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("fee heading") << "heading";
        QTest::newRow("hidden fee") << "hide";
        QTest::newRow("summary values only") << "summary";
        QTest::newRow("another IRR") << "irr";
    }
    // Each change of what the printout shows must delete the report file.
    void changesDropTheReportFile()
    {
        QFETCH(QString, change);
        GainLossFixture f;
        RecordingMessageSink sink;
        Setup s(f);
        s.selectIssues({f.zeta});
        bool shown = false;
        s.w.showDisplay = [&](TfrmRptValBetwDatesDisplay& d) {
            shown = true;
            // The report file is deleted when the display window is created, so none exists yet.
            const QString path = d.output().tempPath();
            QVERIFY(!QFile::exists(path));  // deleted when the window is created
            // An empty file created at that path lets the test see whether the change deletes it.
            QFile laidOut(path);
            QVERIFY(laidOut.open(QIODevice::WriteOnly));
            laidOut.close();
            // Both prompts are answered in advance, so whichever change runs needs no user input.
            d.askHeading = [](const QString&, const QString&) -> std::optional<QString> { return QStringLiteral("Load"); };
            d.askIrrStart = [](double) -> std::optional<double> { return 1.0; };
            if (change == "heading")
                d.editFeeHeading(1);
            else if (change == "hide")
                d.toggleHideFee(2);
            else if (change == "summary")
                d.chkbxPrintSummary->click();
            else
                d.tryAnotherIrr();
            QVERIFY(!QFile::exists(path));
        };
        s.w.bbtnOk->click();
        QVERIFY(shown);
    }

    // An end date past the prices: the log lines, its button and menu item.
    void errorLogOffered()
    {
        GainLossFixture f;
        RecordingMessageSink sink;
        Setup s(f);
        // The end date kMonday+25 is five days past the last price on kMonday+20, which produces
        // error-log lines.
        s.w.setDates(kBegin, kMonday + 25);
        s.selectIssues({f.zeta});
        bool shown = false;
        s.w.showDisplay = [&](TfrmRptValBetwDatesDisplay& d) {
            shown = true;
            QVERIFY(d.btnViewErrorLog->isVisibleTo(&d));
            QVERIFY(d.mmErrorLog->isEnabled());
        };
        s.w.bbtnOk->click();
        QVERIFY(shown);
        // The third log line gives the security name, two spaces and the unpriced end date.
        QCOMPARE(s.w.lastReport()->errorLog.value(2), QStringLiteral("Zeta  ") + fmtDate(kMonday + 25));
    }

    // The printout saved as a text file is the core's layout with the window's options.
    void printoutToTextFile_data()
    {
        QTest::addColumn<bool>("summaryOnly");
        QTest::newRow("whole report") << false;
        QTest::newRow("summary values only") << true;
    }
    // The printout saved as text must match the core layout, both whole and summary-only.
    void printoutToTextFile()
    {
        QFETCH(bool, summaryOnly);
        GainLossFixture f;
        RecordingMessageSink sink;
        Setup s(f);
        s.selectIssues({f.zeta, f.mid});
        QString written, expected;
        s.w.showDisplay = [&](TfrmRptValBetwDatesDisplay& d) {
            // Summary-only is set before printing, so the print dialog and the layout see it.
            d.setPrintSummary(summaryOnly);
            bool landscape = false;
            answerNextModal<TfrmPrint>([&](TfrmPrint* p) {
                landscape = p->landscapeRequest();
                // The name is given without an extension; the file is read back below as
                // "gainloss.TXT".
                p->OvcSimpleFieldSaveAsFileName->setText(f.filePath(QStringLiteral("gainloss")));
                p->btnSaveAsFile->click();
            });
            d.mmPrint->trigger();
            QVERIFY(landscape);
            written = readText(f.filePath(QStringLiteral("gainloss.TXT")));
            // The expected text is built from the same report and the display's current options,
            // with landscape page setup.
            GainLossLayout l(*s.w.lastReport(), d.layoutOptions());
            const PageSetup setup = GainLossLayout::pageSetup(true);
            expected = pagesText(layoutAll(l, setup), setup);
        };
        s.w.bbtnOk->click();
        QCOMPARE(written, expected);
        QVERIFY(written.contains(QStringLiteral("Smith & Jones")));
        QVERIFY(written.contains(QStringLiteral("Selected Securities")));
        // A summary-only printout has neither page headings nor the row comment "more".
        QCOMPARE(written.contains(QStringLiteral("Page 1")), !summaryOnly);
        QCOMPARE(written.contains(QStringLiteral("more")), !summaryOnly);  // a row's comment
        QVERIFY(sink.shown.isEmpty());
    }

    // Time periods from a fixed today, and the date fields' rules.
    void periodsAndDateFields()
    {
        GainLossFixture f;
        RecordingMessageSink sink;
        Setup s(f);
        // 15 March 2026 is a Sunday, which is used as today.
        const Day sunday = dayFromDate(QDate(2026, 3, 15));
        s.w.today = [sunday] { return sunday; };
        s.w.cboxTimePeriodChange(int(TimePeriod::Last12Months));
        // Last 12 Months from that Sunday gives 28 February 2025 to 27 February 2026, both
        // Fridays.
        QCOMPARE(s.w.beginDate(), dayFromDate(QDate(2025, 2, 28)));
        QCOMPARE(s.w.endDate(), dayFromDate(QDate(2026, 2, 27)));
        QCOMPARE(s.w.cboxTimePeriod->currentText(), QStringLiteral("Last 12 Months"));

        // Choosing a date makes the period custom; leaving the begin field on a
        // Sunday after the end moves it to the Friday and pulls the end along.
        s.w.OvcDateEditBegin->setFocus();
        // 8 March 2026 is a Sunday after the end date, so leaving the field moves it back to
        // Friday 6 March and moves the end to 6 March too.
        s.w.OvcDateEditBegin->setDate(QDate(2026, 3, 8));
        QCOMPARE(s.w.cboxTimePeriod->currentIndex(), int(TimePeriod::Custom));
        s.w.OvcDateEditEnd->setFocus();
        QCOMPARE(s.w.beginDate(), dayFromDate(QDate(2026, 3, 6)));
        QCOMPARE(s.w.endDate(), dayFromDate(QDate(2026, 3, 6)));

        // After "+" the fields are no longer adjusted on leaving.
        s.w.OvcDateEditBegin->setFocus();
        // "+" moves the begin date forward one day, to Saturday 7 March, and from then on leaving
        // the fields adjusts nothing.
        QTest::keyClick(s.w.OvcDateEditBegin, Qt::Key_Plus);
        QCOMPARE(s.w.beginDate(), dayFromDate(QDate(2026, 3, 7)));  // a Saturday
        s.w.OvcDateEditEnd->setFocus();
        QCOMPARE(s.w.beginDate(), dayFromDate(QDate(2026, 3, 7)));
        QCOMPARE(s.w.endDate(), dayFromDate(QDate(2026, 3, 6)));
        // Closing the window stores the begin date in the config as a double.
        s.w.close();
        QCOMPARE(appState().Config.GainLossBeginDate, double(dayFromDate(QDate(2026, 3, 7))));
    }

    void menuCommandOpensTheSetup()
    {
        MainFixture f;
        QVERIFY(f.ok());
        RecordingMessageSink sink;
        QAction* cmd = f.main->action(QStringLiteral("mmRptGainLoss"));
        QVERIFY(cmd && cmd->isEnabled());
        QCOMPARE(cmd->shortcut(), QKeySequence(QStringLiteral("Ctrl+/")));
        // With no active portfolio, the command warns and opens another window instead of the
        // setup.
        appState().ActivePfID = -1;
        cmd->trigger();
        QTRY_VERIFY(!f.seen.isEmpty());
        QCOMPARE(sink.texts(), QStringList{"A portfolio has not been selected yet."});
        PortfolioRec p;
        p.ShortName = QStringLiteral("IRA");
        QVERIFY(store::insertRow(f.dm(), store::TableId::Portfolio, store::toFields(p)).ok());
        QVERIFY(SelectActivePortfolio(f.dm(), appState(), QStringLiteral("IRA")));
        // The record of opened windows is cleared so only the next opening is checked.
        f.seen.clear();
        cmd->trigger();
        QTRY_VERIFY(!f.seen.isEmpty());
        // With IRA active, the command opens the gain/loss setup dialog.
        QCOMPARE(f.seen, QStringList{"frmRptValueBetweenDates"});
    }
};

QTEST_MAIN(TestGainLossWindows)
#include "tst_gainlosswindows.moc"
