// Guards the distribution windows against: the main window's Distributions
// command opening the list for a blank cell, a "Linear type" entry or an issue
// without prices (or not opening it otherwise); a refused save closing the dialog
// or storing the record; a duplicate ex-date stored; a cancelled edit changing the
// stored record; the automatic entry not opening after a save with an active
// portfolio, writing other figures than the reinvestment rules give, or writing
// for a skipped portfolio in confirmation mode; deletions that leave the other
// transactions' holdings stale or remove more than that day's distribution
// transactions; Edit and Delete enabled on an empty list; the progress window
// "Write Distributions To Database" closing at the user's request; a later entry
// of a distribution that enters it again where it is already entered; and a
// delete that stops half done (distribution gone, transactions kept) when the
// second step fails.
#include <QtTest>
#include <QHeaderView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractItemModelTester>

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/distributions/Distributions.h"
#include "core/portfolios/HoldingsSummary.h"
#include "core/portfolios/Ledger.h"
#include "core/prices/PriceEntry.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/distributions/DispEnteredDsbs.h"
#include "gui/distributions/DsbAddEdit.h"
#include "gui/distributions/DsbAutoReinvest.h"
#include "gui/distributions/EditDsbs.h"
#include "gui/main/MainWindow.h"
#include "../../support/SessionFixture.h"
#include "../../support/EntryRows.h"

using namespace orv;

namespace {

// Base day for every date in these tests; dates are offsets in whole days from it, so +7 is one
// week later and, as the Add test's own comment shows, +13 is a Sunday and +14 the Monday after
// it.
constexpr Day kMonday = 44998;

// Converts a Day into the QDate that the dialogs' date edits and calendar take, so `fill` and the
// calendar selection use the same conversion as the stored records.
QDate qd(Day d) { return dateFromDay(d); }

}  // namespace

// Each slot runs on a fresh SessionFixture: `init` creates it and `cleanup` deletes it, so no
// data, settings or static hooks carry over from one test to the next.
class TestDistributionWindows : public QObject {
    Q_OBJECT
private:
    // Owned by the test, created in `init` and deleted in `cleanup`; `setCurrent` goes through it
    // to pick the current issue.
    testing::SessionFixture* session_ = nullptr;
    // Program path taken from the fixture and passed to `session::createHandler` or
    // `MainWindowOptions`, so each test opens its data under the fixture's directory.
    QString program_;
    // Ids filled in by `fixture()`; they stay 0 in tests that never call it, such as
    // `mainCommand`.
    int fund_ = 0, pfA_ = 0, pfB_ = 0;

    ORVDataModule& dm() { return *session::dataModule(); }

    // Inserts one master-list entry at the given grid row and column and returns its new id; a
    // failed insert ends the whole run with qFatal, because every later step needs that id.
    int addEntry(const QString& name, const QString& type, int row, int col)
    {
        MasterListRec e;
        e.ShortName = name;
        e.LongName = name + " long name";
        e.Type = type;
        e.RowNum = row;
        e.ColNum = col;
        const auto r = testing::insertEntryRow(dm(), e);
        if (!r)
            qFatal("insert failed: %s", qPrintable(r.message().text));
        return int(*r);
    }
    // Stores 20 prices of 25.0: five weekdays in each of four weeks from kMonday (d < 5 leaves out
    // each weekend). The price 25 is what the Add dialog shows as "25.000" and what `buy` uses for
    // Amount.
    void addPrices(int mlID)
    {
        std::vector<std::pair<Day, double>> ps;
        for (int w = 0; w < 4; ++w)
            for (int d = 0; d < 5; ++d)
                ps.emplace_back(kMonday + 7 * w + d, 25.0);
        // Gives the price store a progress object that shows nothing, since no progress window is
        // wanted here.
        NullProgress bar;
        QVERIFY(prices::StorePricesAndUpdate(dm(), mlID, ps, bar).ok());
    }
    // Adds a portfolio whose long name is "<name> account", the text that the automatic entry
    // window later shows as " A : A account".
    int addPf(const QString& name)
    {
        PortfolioRec r;
        r.ShortName = name;
        r.LongName = name + " account";
        return int(*store::insertRow(dm(), store::TableId::Portfolio, store::toFields(r)));
    }
    // Records a purchase at the fixed price 25 (Amount = shares × 25, so 200 shares → 5000); with
    // a Day of kMonday it is one of the buys that `dsbTx` filters out.
    void buy(int pf, int ml, Day day, double shares, const QString& type = "Usual")
    {
        TransactionRec t;
        t.PfID = pf;
        t.MLID = ml;
        t.Date = day;
        t.BuySell = "Buy";
        t.Shares = shares;
        t.Amount = shares * 25;
        t.Type = type;
        QVERIFY(ledger::addTransaction(dm(), t).ok());
    }
    void setCurrent(int mlID) { session_->setCurrent(mlID); }
    // A fund with four weeks of prices held by A (200 shares, reinvest "CapGain")
    // and B (100 shares), the current issue.
    void fixture()
    {
        fund_ = addEntry("Fund", "Mutual Fund", 1, 0);
        addPrices(fund_);
        pfA_ = addPf("A");
        pfB_ = addPf("B");
        buy(pfA_, fund_, kMonday, 200);
        buy(pfB_, fund_, kMonday, 100);
        // Gives portfolio A the reinvest rule "CapGain" directly in the summary table; B keeps its
        // default, which the later checks treat as "All" (both parts bought).
        QVERIFY(dm().exec("UPDATE " + ORVDataModule::qualified(store::TableId::TransxSummary) +
                          " SET Reinvest = 'CapGain' WHERE PfID = ?",
                          {pfA_}));
        dm().touchAll();
        // Makes the fund the current issue, so TfrmEditDsbs opens on it and shows "Fund long
        // name".
        setCurrent(fund_);
    }
    // Fills the dialog's fields.
    static void fill(TfrmDsbAddEdit& d, Day ex, double total, double income, double capGain, double price,
                     double split)
    {
        // The record and pay dates are set to the ex-date as well, so only the ex-date decides
        // whether a save is refused as a weekend or as a duplicate.
        d.edExDate->setDate(qd(ex));
        d.edRecDate->setDate(qd(ex));
        d.edPayDate->setDate(qd(ex));
        d.edTotal->setValue(total);
        d.edIncome->setValue(income);
        d.edCapGain->setValue(capGain);
        d.edReinvestPri->setValue(price);
        d.edSplitFactor->setValue(split);
    }
    // Returns the portfolio's fund transactions on any day other than kMonday, i.e. what
    // distribution entry wrote. This only holds while the kMonday fixture buys are the only other
    // transactions for that portfolio.
    std::vector<TransactionRec> dsbTx(int pf)
    {
        std::vector<TransactionRec> out;
        for (const auto& t : store::transactionsOf(dm(), pf, fund_))
            if (t.Date != kMonday)
                out.push_back(t);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        session_ = new testing::SessionFixture;
        QVERIFY(session_->ok());
        program_ = session_->programPath();
    }
    void cleanup()
    {
        // The hooks are static and the lambdas capture a finished test's locals by reference;
        // clearing them keeps a later test's dialogs from calling into freed stack frames.
        TfrmEditDsbs::prepareAddEdit() = nullptr;
        TfrmDsbAddEdit::prepareAutoReinvest() = nullptr;
        delete session_;
        session_ = nullptr;
    }

    // Each row is a grid row that `mainCommand` fills: 1 is the priced fund, 2 the "Linear type"
    // entry, 3 the fund without prices, and 5 is left blank. An empty message means the list must
    // open and no warning may appear.
    void mainCommand_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank cell") << 5 << "No data on blank entry.";
        QTest::newRow("linear type") << 2 << "No distributions for Linear Type.";
        QTest::newRow("no price") << 3 << "A closing price must first be entered.";
        QTest::newRow("priced fund") << 1 << QString();
    }
    void mainCommand()
    {
        QFETCH(int, row);
        QFETCH(QString, message);
        MainWindowOptions o;
        o.programPath = program_;
        o.splashMinimumMs = 0;
        o.showSplash = false;
        RecordingMessageSink sink;
        QStringList opened;
        // Every 20 ms this rejects whatever modal dialog is active and records its object name, so
        // a list opened by the command cannot block `trigger()` and `opened` shows which window
        // came up.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened << d->objectName();
                d->reject();
            }
        });
        closer.start(20);
        TfrmMain w(o);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Lets startup finish before checking that the main window created the data module; the
        // entries are added only after that, since they need the module.
        QTest::qWait(100);
        QVERIFY(session::dataModule());
        const int f = addEntry("Fund", "Mutual Fund", 1, 0);
        addPrices(f);
        const int l = addEntry("-Line", "Linear type", 2, 0);
        addPrices(l);
        addEntry("Bare", "Mutual Fund", 3, 0);
        // Reloads the grid so the three new entries are in the cells that `setActiveCell` selects
        // next.
        w.LoadGrid();
        QTest::qWait(50);
        // Clears messages and dialogs from startup, so the checks see only what the Distributions
        // command itself produced.
        sink.shown.clear();
        opened.clear();

        QAction* a = w.action("mmDistributions");
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        w.setActiveCell(row, 0);
        a->trigger();
        QTest::qWait(100);
        if (message.isEmpty()) {
            QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join('|')));
            QCOMPARE(opened, QStringList{"frmEditDsbs"});
            // Opening the list must also make the selected fund the current issue.
            QCOMPARE(appState().CurMLID, f);
        } else {
            QCOMPARE(sink.texts(), QStringList{message});
            QCOMPARE(sink.shown.first().type, MsgType::Warning);
            QVERIFY(opened.isEmpty());
        }
    }

    void addRefusedThenSavedWithAutomaticEntry()
    {
        session::createHandler(program_, nullptr);
        QVERIFY(session::openDataPath().ok());
        fixture();
        // An active portfolio is what makes a saved distribution open the automatic entry window;
        // `duplicateAndCancelledEdit` leaves it unset and expects the window not to open.
        appState().ActivePfID = pfA_;
        RecordingMessageSink sink;
        TfrmEditDsbs w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Edit Distributions"));
        // 598 pixels, or wider when the font needs it: every heading whole
        // ("Split Factor" too) and no column scrolled out of view.
        QVERIFY(w.width() >= 598);
        QTableView* t = w.OvcDbTableDistributions;
        int columns = 0;
        // Columns 1 to 8 are checked (column 0 is not). Each must be wider than its heading text,
        // and together they must fit the viewport, so no column is cut or scrolled.
        for (int c = 1; c < 9; ++c) {
            const QString head = t->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(t->columnWidth(c) > t->horizontalHeader()->fontMetrics().horizontalAdvance(head), qPrintable(head));
            columns += t->columnWidth(c);
        }
        QVERIFY(columns <= t->viewport()->width());
        QCOMPARE(w.pnlName->text(), QStringLiteral("Fund long name"));
        // With no distributions stored yet the list is empty, so Edit and Delete must start
        // disabled.
        QVERIFY(!w.btnEditDsb->isEnabled());
        QVERIFY(!w.bbtnDeleteDsb->isEnabled());

        bool dialogStayedOpen = false;
        QString caption, priceText;
        int written = -1;
        // The hook receives the automatic entry window before it runs; singleShot(0) defers the
        // checks until that window's own event loop is running. "0.50000 " is the income typed in
        // `fill`, and `written()` is read after OK has written everything.
        TfrmDsbAddEdit::prepareAutoReinvest() = [&](TfrmDsbAutoReinvest& ar) {
            QTimer::singleShot(0, &ar, [&ar, &written] {
                QCOMPARE(ar.windowTitle(), QStringLiteral("Automatic Transaction Entry"));
                QCOMPARE(ar.pnlIncome->text(), QStringLiteral("0.50000 "));
                QVERIFY(ar.rbAutomatic->isChecked());
                ar.bbtnOk->click();
                written = ar.written();
            });
        };
        // The first save uses kMonday+13, a Sunday, and must leave the dialog open. The date then
        // moves to the Monday after it; the calendar is set to the same day so the price label
        // shows that day's stored 25.000 before the second save.
        TfrmEditDsbs::prepareAddEdit() = [&](TfrmDsbAddEdit& d) {
            QTimer::singleShot(0, &d, [&] {
                caption = d.windowTitle();
                // A Sunday is refused, the dialog stays open.
                fill(d, kMonday + 13, 1.75, 0.5, 1.25, 25, 0);
                d.bbtnSave->click();
                dialogStayedOpen = d.isVisible();
                d.edExDate->setDate(qd(kMonday + 14));
                d.OvcDbCalendar->setSelectedDate(qd(kMonday + 14));
                priceText = d.lblPriceOnDate->text();
                d.bbtnSave->click();
            });
        };
        w.bbtnAddDisbribution->click();
        QCOMPARE(caption, QStringLiteral("Add Distribution: Fund long name"));
        QVERIFY(dialogStayedOpen);
        QCOMPARE(priceText, QStringLiteral("25.000"));
        QCOMPARE(sink.texts(), QStringList{"Ex-Date cannot be a Saturday or Sunday."});
        QVERIFY(sink.shown.first().type == MsgType::Warning);

        const auto stored = store::distributionsOf(dm(), fund_);
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].ExDate, kMonday + 14);
        QCOMPARE(w.rows().size(), size_t(1));
        QCOMPARE(w.currentRow(), 0);
        QVERIFY(w.btnEditDsb->isEnabled());
        // Four transactions: A gets the income in cash (200 × 0.5 = 100, shown as a Sell) plus 200
        // × 1.25 = 250 bought at 25 = 10 shares, giving 210. B buys both parts: 100 × 0.5 / 25 = 2
        // shares and 100 × 1.25 / 25 = 5 shares, giving 107.
        QCOMPARE(written, 4);

        // A: 200 shares, "CapGain": income in cash, capital gain bought.
        const auto a = dsbTx(pfA_);
        QCOMPARE(a.size(), size_t(2));
        QCOMPARE(a[0].BuySell, QStringLiteral("Sell"));
        QCOMPARE(a[0].Amount, 100.0);
        QCOMPARE(a[1].Shares, 10.0);
        QCOMPARE(a[1].Amount, 250.0);
        QCOMPARE(store::holding(dm(), pfA_, fund_)->Shares, 210.0);
        // B: "All": both bought.
        QCOMPARE(store::holding(dm(), pfB_, fund_)->Shares, 107.0);
    }

    void confirmModeSkipsAndAccepts()
    {
        session::createHandler(program_, nullptr);
        QVERIFY(session::openDataPath().ok());
        fixture();
        RecordingMessageSink sink;
        // Built directly without a dialog. From the checks, 1.0 is the amount per share and 20.0
        // the reinvest price, as the written comment "Dsb: 1.00000/sh  Reinv: 20.000/sh" shows.
        TfrmDsbAutoReinvest ar({kMonday + 14, 1.0, 0, 20.0, 0});
        QStringList seen;
        QTimer::singleShot(0, &ar, [&] {
            // In confirmation mode OK does not write: it steps through the portfolios, hiding OK
            // and showing Accept as the default button. Skip moves from A to B, and Accept writes
            // only B's entry.
            ar.rbConfirm->setChecked(true);
            ar.bbtnOk->click();
            QVERIFY(ar.bbtnOk->isHidden());
            QVERIFY(!ar.btnAccept->isHidden());
            QVERIFY(ar.btnAccept->isDefault());
            seen << ar.stbPortfolioText->text();
            ar.btnSkip->click();
            seen << ar.stbPortfolioText->text();
            QCOMPARE(ar.currentPfID(), pfB_);
            ar.btnAccept->click();
        });
        QCOMPARE(ar.exec(), int(QDialog::Accepted));
        QCOMPARE(seen, (QStringList{" A : A account", " B : B account"}));
        QVERIFY(dsbTx(pfA_).empty());
        const auto b = dsbTx(pfB_);
        QCOMPARE(b.size(), size_t(1));
        // B: 100 shares × 1.0 / 20 = 5 shares. A was skipped, so it has no distribution
        // transactions.
        QCOMPARE(b[0].Shares, 5.0);
        QCOMPARE(b[0].Type, QStringLiteral("Income"));
        QCOMPARE(b[0].Comment, QStringLiteral("Dsb: 1.00000/sh  Reinv: 20.000/sh"));
    }

    void duplicateAndCancelledEdit()
    {
        session::createHandler(program_, nullptr);
        QVERIFY(session::openDataPath().ok());
        fixture();
        NullProgress p;
        // Stored with SaveDistribution alone and with no portfolio entry, so the list starts with
        // one record whose total is 0.3.
        DistributionRec r = dsb::newDistribution(fund_, kMonday + 7);
        r.Total = r.Income = 0.3;
        r.ReinvestPri = 25;
        QVERIFY(prices::SaveDistribution(dm(), r, std::nullopt, p).ok());
        RecordingMessageSink sink;
        TfrmEditDsbs w;
        w.show();

        // Adding on the same ex-date: refused, nothing stored, then cancelled.
        bool open = false;
        TfrmEditDsbs::prepareAddEdit() = [&](TfrmDsbAddEdit& d) {
            QTimer::singleShot(0, &d, [&] {
                // Same ex-date as the stored record (kMonday + 7): the save must be refused with
                // the dialog still open, and the cancel that follows must leave the 0.3 record
                // untouched.
                fill(d, kMonday + 7, 2.0, 2.0, 0, 25, 0);
                d.bbtnSave->click();
                open = d.isVisible();
                d.bbtnCancel->click();
            });
        };
        w.bbtnAddDisbribution->click();
        QVERIFY(open);
        QCOMPARE(sink.texts(), QStringList{"Disbritubion already exists for Ex-Date."});
        QCOMPARE(store::distributionsOf(dm(), fund_).size(), size_t(1));
        QCOMPARE(store::distributionsOf(dm(), fund_)[0].Total, 0.3);

        // Editing, changing the total and cancelling keeps the stored values.
        QString caption;
        TfrmEditDsbs::prepareAddEdit() = [&](TfrmDsbAddEdit& d) {
            QTimer::singleShot(0, &d, [&] {
                caption = d.windowTitle();
                // The edit dialog opens on the stored values; the total is changed to 9 and the
                // edit is cancelled, so the stored total must still be 0.3.
                QCOMPARE(d.edTotal->value(), 0.3);
                d.edTotal->setValue(9.0);
                d.bbtnCancel->click();
            });
        };
        w.btnEditDsb->click();
        QCOMPARE(caption, QStringLiteral("Edit Distribution: Fund long name"));
        QCOMPARE(store::distributionsOf(dm(), fund_)[0].Total, 0.3);
        // No active portfolio: a save does not open the automatic entry.
        bool autoOpened = false;
        TfrmDsbAddEdit::prepareAutoReinvest() = [&](TfrmDsbAutoReinvest& ar) {
            autoOpened = true;
            QTimer::singleShot(0, &ar, [&ar] { ar.reject(); });
        };
        // This save does go through (the total becomes 0.4), but since ActivePfID was never set,
        // the automatic entry hook must not run.
        TfrmEditDsbs::prepareAddEdit() = [&](TfrmDsbAddEdit& d) {
            QTimer::singleShot(0, &d, [&] {
                d.edTotal->setValue(0.4);
                d.edIncome->setValue(0.4);
                d.bbtnSave->click();
            });
        };
        w.btnEditDsb->click();
        QVERIFY(!autoOpened);
        QCOMPARE(store::distributionsOf(dm(), fund_)[0].Total, 0.4);
    }

    void deleteOneAndAll()
    {
        session::createHandler(program_, nullptr);
        QVERIFY(session::openDataPath().ok());
        fixture();
        NullProgress p;
        // Each distribution of 0.5 is entered in both portfolios. A ("CapGain") gets only a cash
        // transaction with 0 shares; B gets 100 × 0.5 / 25 = 2 shares each time, reaching 104.
        for (Day ex : {kMonday + 7, kMonday + 14}) {
            DistributionRec r = dsb::newDistribution(fund_, ex);
            r.Total = r.Income = 0.5;
            r.ReinvestPri = 25;
            QVERIFY(prices::SaveDistribution(dm(), r, std::nullopt, p).ok());
            QVERIFY(dsb::ReinvestAllPortfolios(dm(), fund_, dsb::DsbAmounts::of(r), p).ok());
        }
        // B now holds 105. The delete below must remove only the distribution transactions of that
        // day, leaving 100 + 2 + 1 = 103.
        buy(pfB_, fund_, kMonday + 14, 1);  // a usual buy on the ex-date stays
        RecordingMessageSink sink;
        TfrmEditDsbs w;
        // Reports through QtTest any model inconsistency while rows are removed from the list.
        QAbstractItemModelTester modelCheck(w.OvcDbTableDistributions->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.show();
        QCOMPARE(w.currentRow(), 1);  // opens on the newest

        // The sink answers the queued confirmations in order: Yes to deleting the distribution,
        // then Yes to deleting that day's transactions.
        sink.answers = {MR::Yes, MR::Yes};
        w.bbtnDeleteDsbClick();
        QCOMPARE(sink.texts(), (QStringList{"Are you sure you want to delete this distribution?",
                                            "Delete corresponding transactions on " + fmtDate(kMonday + 14) + "?"}));
        QCOMPARE(store::distributionsOf(dm(), fund_).size(), size_t(1));
        QCOMPARE(w.rows().size(), size_t(1));
        // A: 200 + cash (0 shares) twice, the second deleted; B: 100 + 2 (first) + 1 usual.
        QCOMPARE(store::transactionsOf(dm(), pfA_, fund_).size(), size_t(2));
        QCOMPARE(store::holding(dm(), pfB_, fund_)->Shares, 103.0);

        sink.shown.clear();
        // Yes to deleting all distributions, No to deleting their transactions, so B's 103 shares
        // must stay and the run ends with "All done!".
        sink.answers = {MR::Yes, MR::No};
        w.btnDeleteAllDsbsClick();
        QCOMPARE(sink.texts(), (QStringList{"Are you sure you want to delete ALL distributions?",
                                            "Delete all corresponding transactions?", "All done!"}));
        QCOMPARE(sink.shown[0].defaultButton, Btn::No);  // Enter keeps the distributions
        QCOMPARE(sink.shown[1].defaultButton, Btn::No);
        QVERIFY(store::distributionsOf(dm(), fund_).empty());
        QCOMPARE(store::holding(dm(), pfB_, fund_)->Shares, 103.0);  // transactions kept
        // Once the list is empty Edit is disabled, while Delete All and the navigator stay
        // enabled.
        QVERIFY(!w.btnEditDsb->isEnabled());
        QVERIFY(w.btnDeleteAllDsbs->isEnabled());
        QVERIFY(w.DBNavigator1->isEnabled());
    }

    // "Enter in Portfolios": the distribution goes, with the confirmations, only
    // to the holding portfolios that lack it; with none left it says so.
    void enterLaterInPortfoliosLackingIt()
    {
        session::createHandler(program_, nullptr);
        QVERIFY(session::openDataPath().ok());
        fixture();
        const int pfC = addPf("C");
        // C holds 50 shares and keeps the default reinvest rule, like B.
        buy(pfC, fund_, kMonday, 50);
        NullProgress p;
        DistributionRec r = dsb::newDistribution(fund_, kMonday + 14);
        r.Total = r.Income = 1.0;
        r.ReinvestPri = 20;
        QVERIFY(prices::SaveDistribution(dm(), r, std::nullopt, p).ok());
        // Entered in A at the time; B and C were skipped.
        QCOMPARE(*dsb::ReinvestForPortfolio(dm(), pfA_, fund_, "CapGain", dsb::DsbAmounts::of(r)), 1);

        RecordingMessageSink sink;
        TfrmEditDsbs w;
        w.show();
        QVERIFY(w.btnEnterInPortfolios->isEnabled());
        QStringList seen;
        TfrmDsbAddEdit::prepareAutoReinvest() = [&](TfrmDsbAutoReinvest& ar) {
            // A already has the entry, so the first portfolio offered is B. Accept writes B's
            // entry (100 × 1.0 / 20 = 5 shares), and C, offered next, is skipped.
            QTimer::singleShot(0, &ar, [&] {
                ar.rbConfirm->setChecked(true);
                ar.bbtnOk->click();
                seen << ar.stbPortfolioText->text();
                ar.btnAccept->click();
                seen << ar.stbPortfolioText->text();
                ar.btnSkip->click();
            });
        };
        w.btnEnterInPortfoliosClick();
        QCOMPARE(seen, (QStringList{" B : B account", " C : C account"}));
        QCOMPARE(dsbTx(pfA_).size(), size_t(1));
        QCOMPARE(dsbTx(pfB_).size(), size_t(1));
        QCOMPARE(dsbTx(pfB_)[0].Shares, 5.0);
        QVERIFY(dsbTx(pfC).empty());
        QVERIFY(sink.shown.isEmpty());

        // Automatically this time: only C is left.
        TfrmDsbAddEdit::prepareAutoReinvest() = [&](TfrmDsbAutoReinvest& ar) {
            // Automatic mode, with only C still lacking the entry: 50 × 1.0 / 20 = 2.5 shares
            // gives 52.5, and B must not get a second entry.
            QTimer::singleShot(0, &ar, [&] { ar.bbtnOk->click(); });
        };
        w.btnEnterInPortfoliosClick();
        QCOMPARE(dsbTx(pfB_).size(), size_t(1));
        QCOMPARE(dsbTx(pfC).size(), size_t(1));
        QCOMPARE(store::holding(dm(), pfC, fund_)->Shares, 52.5);

        // Every holder now has the entry, so opening the automatic entry window would fail the
        // test; only the "no portfolio lacks it" message may appear.
        TfrmDsbAddEdit::prepareAutoReinvest() = [&](TfrmDsbAutoReinvest&) { QFAIL("nothing is left to enter"); };
        w.btnEnterInPortfoliosClick();
        QCOMPARE(sink.texts(), QStringList{dsb::noPortfolioLacksMessage(kMonday + 14).text});
    }

    // Deleting a distribution with its transactions is one change: when deleting
    // a transaction fails, the distribution is back as well.
    void deleteWithTransactionsIsOneChange()
    {
        session::createHandler(program_, nullptr);
        QVERIFY(session::openDataPath().ok());
        fixture();
        NullProgress p;
        DistributionRec r = dsb::newDistribution(fund_, kMonday + 14);
        r.Total = r.Income = 0.5;
        r.ReinvestPri = 25;
        QVERIFY(dsb::AddDistributionToPortfolios(dm(), r, true, p).ok());
        // The engine refuses to delete B's transactions, as a failing disk would.
        QVERIFY(dm().exec(QStringLiteral("CREATE TEMP TRIGGER fault BEFORE DELETE ON %1 WHEN OLD.PfID = %2 "
                                         "BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                              .arg(ORVDataModule::qualified(store::TableId::Transactions))
                              .arg(pfB_)));
        RecordingMessageSink sink;
        TfrmEditDsbs w;
        w.show();
        sink.answers = {MR::Yes, MR::Yes};
        w.bbtnDeleteDsbClick();
        // Two confirmations, then the error message carrying the trigger's text. Both the
        // distribution and every transaction must still be there, and `transactionDepth()` 0 shows
        // no database transaction was left open.
        QCOMPARE(sink.texts().size(), 3);
        QVERIFY2(sink.texts()[2].contains("injected fault"), qPrintable(sink.texts()[2]));
        QCOMPARE(store::distributionsOf(dm(), fund_).size(), size_t(1));
        QCOMPARE(w.rows().size(), size_t(1));
        QCOMPARE(dsbTx(pfA_).size(), size_t(1));
        QCOMPARE(dsbTx(pfB_).size(), size_t(1));
        QCOMPARE(dm().transactionDepth(), 0);
        // Drops the trigger so it cannot affect `cleanup`.
        QVERIFY(dm().exec(QStringLiteral("DROP TRIGGER temp.fault")));
    }

    void writeWindowRefusesToClose()
    {
        TfrmDispEnteredDsbs w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Write Distributions To Database"));
        w.start();
        QVERIFY(w.isVisible());
        // Neither close() nor Escape may hide the window: each only sets StopRequested and shows
        // "Please wait...". `start()` clears the flag again, and only `finish()` hides it.
        w.close();
        QVERIFY(w.isVisible());
        QVERIFY(w.StopRequested);
        QCOMPARE(w.stbText->text(), QStringLiteral("Please wait..."));
        w.start();
        QVERIFY(!w.StopRequested);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(w.StopRequested);
        w.finish();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestDistributionWindows)
#include "tst_distributionwindows.moc"
