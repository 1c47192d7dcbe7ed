// Guards the portfolio and transaction windows offscreen: the directory's start
// on "Edit Directory" for an empty table and its tab refusals, adding a portfolio
// that becomes the active one, the blank-name refusal of OK, incremental search,
// deleting the last portfolio (no active portfolio left); the entry dialog's price
// on date, completion of amount and shares, money market price, "Usual" stored as
// empty text; the Transactions window's views, single and bulk deletion with
// their questions, the "+" key, "Edit Parameters" without a holding, and the fee
// headings and hide flags; entry for several portfolios with Skip.
#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "../../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/ActivePortfolio.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/portfolios/TxRules.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/portfolios/AddEditTx.h"
#include "gui/portfolios/EditTransactions.h"
#include "gui/portfolios/PfDirectory.h"
#include "../../support/SessionFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/EntryRows.h"

using namespace orv;

class TestPfWindows : public QObject {
    Q_OBJECT
private:
    // Created fresh in init and deleted in cleanup, so every test works on its own opened data and
    // never sees rows left by another test.
    testing::SessionFixture* session_ = nullptr;

    // Reaches the data module of the session that init opened; it is only usable between init and
    // cleanup.
    ORVDataModule& dm() { return *session::dataModule(); }
    // Stores a portfolio with nothing but its short name set and returns the id that the save
    // yields, for tests that later look up its transactions or holdings.
    int addPf(const QString& name)
    {
        PortfolioRec r;
        r.ShortName = name;
        return int(*savePortfolio(dm(), r));
    }
    // Adds a master list row of the given type and, when a price is given, one price row for that
    // day. An issue without a price (as with the money market fund) gets no price row at all.
    int addIssue(const QString& name, const QString& type, std::optional<double> price, Day day)
    {
        MasterListRec r;
        r.ShortName = name;
        r.Type = type;
        // Row numbers follow the current list size: the first issue added gets 1, the second 2.
        r.RowNum = int(store::masterList(dm()).size()) + 1;
        const int id = int(*testing::insertEntryRow(dm(), r));
        if (price) {
            PriceRec p;
            p.MLID = id;
            p.Date = day;
            p.Price = price;
            // A failed price seed ends the whole test run through qFatal, not just the current
            // test.
            if (const Status st = orv::testing::seedPriceRow(dm(), p); !st)
                qFatal("price: %s", qPrintable(st.message().text));
        }
        return id;
    }
    // Makes the issue current in the session; the Transactions window opens on the active
    // portfolio and this issue.
    void setCurrent(int mlID) { session_->setCurrent(mlID); }
    // Every seeded price and default transaction is dated on this day, so moving a date off it
    // leaves no price.
    static Day friday() { return dayFromDate(QDate(2024, 3, 1)); }
    // Share price 0 lets the entry dialog take the price stored for the date; Type "Usual" is what
    // the dialog must store as empty text.
    TransactionRec newRec()
    {
        TransactionRec r;
        r.Date = friday();
        r.BuySell = "Buy";
        r.SharePrice = 0.0;
        r.Type = "Usual";
        return r;
    }
    // Closes the next modal dialog with fn once it is shown.
    void onNextModal(std::function<void(QDialog*)> fn) { testing::answerNextModal<QDialog>(std::move(fn)); }

private Q_SLOTS:
    // The warnings from opening the data are collected but not checked.
    void init()
    {
        session_ = new testing::SessionFixture;
        QVERIFY(session_->ok());
        QList<Message> warnings;
        QVERIFY(session_->openData(&warnings));
    }
    // Reset to null so that no later access reaches a deleted fixture.
    void cleanup()
    {
        delete session_;
        session_ = nullptr;
    }

    // Starts with no portfolios at all, so the directory cannot offer its Select tab.
    void directoryEmptyStartsOnEditAndAdds()
    {
        RecordingMessageSink sink;
        TfrmPfDirectory w(TfrmPfDirectory::Mode::Directory);
        QCOMPARE(w.pgcDirectory->currentWidget(), w.tbsEdit);
        // In Directory mode tab 1 stays hidden, while Multiple mode hides tabs 0 and 2 instead.
        QVERIFY(!w.pgcDirectory->isTabVisible(1));
        w.pgcDirectory->setCurrentWidget(w.tbsSelect);  // refused
        QCOMPARE(w.pgcDirectory->currentWidget(), w.tbsEdit);
        // The recording sink captures each message instead of showing a box; texts() lists them in
        // order.
        QCOMPARE(sink.texts(), QStringList{"You must first enter a valid portfolio name."});
        // OK on the empty form is refused with the blank-name message.
        w.bbtnOKClick();
        QCOMPARE(sink.texts().last(), QString("Short Name must not be blank."));

        // Add enters Insert state; until a name is typed, Save stays disabled and the table is
        // locked.
        w.btnAddClick();
        QCOMPARE(w.editState(), TfrmPfDirectory::EditState::Insert);
        QVERIFY(!w.btnSave->isEnabled());
        QVERIFY(!w.OvcDbTablePfDirectory->isEnabled());
        QLineEdit* sn = w.fields.value("ShortName");
        sn->setFocus();
        // The short name field upper-cases its input and drops the space: "ira x" becomes "IRAX".
        QTest::keyClicks(sn, "ira x");
        QCOMPARE(sn->text(), QString("IRAX"));
        QVERIFY(w.btnSave->isEnabled());
        w.pgcDirectory->setCurrentWidget(w.tbsSelect);  // still refused: the table is empty
        QCOMPARE(w.pgcDirectory->currentWidget(), w.tbsEdit);
        w.fields.value("LongName")->setText("Joint");
        // Saving posts the record, returns to Browse and makes the new portfolio active; its
        // caption is " IRAX : Joint", with a leading space.
        w.btnSaveClick();
        QCOMPARE(w.editState(), TfrmPfDirectory::EditState::Browse);
        QCOMPARE(appState().ActivePfShortName, QString("IRAX"));
        QCOMPARE(appState().ActivePfCaption, QString(" IRAX : Joint"));
        // The second status panel reports the active portfolio.
        QVERIFY(w.stbPanel[1]->text().contains("Active Portfolio:   IRAX : Joint"));
        QCOMPARE(w.rowCount(), 1);

        // Editing a field puts the record in edit state: tab changes are refused.
        QTest::keyClicks(w.fields.value("TaxID"), "9");
        QCOMPARE(w.editState(), TfrmPfDirectory::EditState::Edit);
        w.pgcDirectory->setCurrentWidget(w.tbsSelect);
        QCOMPARE(w.pgcDirectory->currentWidget(), w.tbsEdit);
        QCOMPARE(sink.texts().last(), QString("You must first Post or Cancel your editing changes."));
        // Closing asks to save; Yes posts the edit.
        sink.answers << MR::Yes;
        // The sink hands out queued answers in order, one per question; Yes here posts the pending
        // TaxID edit.
        w.bbtnExit->click();
        QCOMPARE(sink.texts().last(), QString("Save changes before exiting?"));
        // front() is the only portfolio, so it holds the posted TaxID.
        QCOMPARE(store::portfolios(dm()).front().TaxID, QString("9"));
    }

    // A nonempty table with ZED active opens the directory on the Select tab.
    void directorySearchAndDeleteLast()
    {
        addPf("ZED");
        addPf("ABLE");
        addPf("ACE");
        QVERIFY(SelectActivePortfolio(dm(), appState(), "ZED"));
        RecordingMessageSink sink;
        TfrmPfDirectory w(TfrmPfDirectory::Mode::Directory);
        // Shown and exposed so that key clicks reach the table as real keyboard input.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.pgcDirectory->currentWidget(), w.tbsSelect);
        w.OvcDbTablePfDirectory->setFocus();
        // Typing into the table builds an incremental search: "ab" matches ABLE but not ACE, the
        // text shows in the first status panel, and column 1 of the current row holds the short
        // name.
        QTest::keyClicks(w.OvcDbTablePfDirectory, "ab");
        QCOMPARE(w.searchText(), QString("ab"));
        QCOMPARE(w.stbPanel[0]->text(), QString("ab"));
        QCOMPARE(w.OvcDbTablePfDirectory->item(w.OvcDbTablePfDirectory->currentRow(), 1)->text(), QString("ABLE"));
        w.goToRow(2);  // moving otherwise clears the search
        QVERIFY(w.searchText().isEmpty());

        // Delete all three; the last deletion leaves no active portfolio.
        for (int i = 0; i < 3; ++i) {
            sink.answers << MR::OK;
            w.sbtnDeleteClick();
        }
        QCOMPARE(w.rowCount(), 0);
        QCOMPARE(appState().ActivePfID, -1);
        QVERIFY(appState().ActivePfCaption.isEmpty());
        QCOMPARE(sink.texts().count("Delete this portfolio and all associated transactions?"), 3);
        QCOMPARE(sink.shown.last().defaultButton, Btn::Cancel);  // Enter keeps the portfolio
    }

    // Multiple mode is the portfolio picker: only its tab shows, and selections are stored as
    // marks in the portfolio table.
    void multipleModeSelections()
    {
        for (const char* n : {"IRA-JOHN", "IRA2", "BROKER"})
            addPf(n);
        // -1 means no current issue, which hides the "transaction exists" button.
        appState().CurMLID = -1;
        TfrmPfDirectory w(TfrmPfDirectory::Mode::Multiple);
        // The tester checks the grid's model for consistent signals and indexes as long as it
        // lives.
        QAbstractItemModelTester tester(w.OvcDbTablePfDirectory->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w.pgcDirectory->currentWidget(), w.tbsMultiple);
        QVERIFY(!w.pgcDirectory->isTabVisible(0) && !w.pgcDirectory->isTabVisible(2));
        QVERIFY(w.btnTxExists->isHidden());  // no current issue
        // The family dialog takes "ira" with "Starts with": IRA-JOHN and IRA2 are marked, BROKER
        // is not, so the match ignores case.
        onNextModal([](QDialog* d) {
            d->findChild<QLineEdit*>("edtFamily")->setText("ira");
            for (auto* b : d->findChildren<QPushButton*>())
                if (b->text() == "&Starts with")
                    b->click();
        });
        w.btnSelectFamily->click();
        QStringList selected;
        for (const auto& p : store::portfolios(dm()))
            if (p.Selected)
                selected << p.ShortName;
        QCOMPARE(selected, (QStringList{"IRA-JOHN", "IRA2"}));
        w.btnClearAll->click();
        for (const auto& p : store::portfolios(dm()))
            QVERIFY(!p.Selected);

        // A mark the file refuses: the refusal is shown and the mark shows what is stored.
        QVERIFY(dm().exec(QStringLiteral("CREATE TEMP TRIGGER nomark BEFORE UPDATE ON %1 BEGIN "
                                         "SELECT RAISE(ABORT, 'marks refused'); END")
                              .arg(ORVDataModule::qualified(store::TableId::Portfolio)))
                    .ok());
        // The temporary trigger aborts every update of the portfolio table, so each attempt to
        // store a mark fails with "marks refused".
        RecordingMessageSink sink;
        w.OvcDbTablePfDirectory->item(0, 0)->setCheckState(Qt::Checked);
        // Waits, processing events, until the refusal message has arrived.
        QTRY_COMPARE(sink.shown.size(), 1);
        QVERIFY2(sink.texts()[0].contains("marks refused"), qPrintable(sink.texts()[0]));
        // The check box falls back to what is stored, which stays unmarked.
        QCOMPARE(w.OvcDbTablePfDirectory->item(0, 0)->checkState(), Qt::Unchecked);
        for (const auto& p : store::portfolios(dm()))
            QVERIFY(!p.Selected);
        w.btnSelectAll->click();  // a selection command shows its refusal too
        // The refused Select All adds a second message and still leaves the first row unmarked.
        QCOMPARE(sink.shown.size(), 2);
        QCOMPARE(w.OvcDbTablePfDirectory->item(0, 0)->checkState(), Qt::Unchecked);
    }

    // FUND is priced 12.5 on the Friday; CASH is a money market fund with no price row at all.
    void entryDialogCompletion()
    {
        addPf("IRA");
        addIssue("FUND", "Mutual Fund", 12.5, friday());
        addIssue("CASH", "Money Market Fund", std::nullopt, friday());
        {
            TfrmAddEditTx d;
            d.setRecord(newRec(), "IRA", "FUND");
            // The price on the date is shown with three decimals.
            QCOMPARE(d.priceOnDateText(), QString("12.500"));
            d.edDate->setDate(QDate(2024, 3, 4));  // no price: N/A, share price kept
            QCOMPARE(d.priceOnDateText(), QString("N/A"));
            QCOMPARE(d.sharePrice(), 0.0);
            d.edDate->setDate(QDate(2024, 3, 1));
            // Going back to the priced day refills the share price with 12.5.
            QCOMPARE(d.sharePrice(), 12.5);
            // The enter/leave pair stands for focus moving into and out of Shares; leaving fills
            // the amount as 100 × 12.5 = 1250.
            d.enterShares();
            d.edShares->setText("100");
            d.leaveShares();
            QCOMPARE(d.amount(), 1250.0);
            RecordingMessageSink sink;
            d.bbtnSaveClick();
            QCOMPARE(d.result(), int(QDialog::Accepted));
            // A complete entry is saved without any message.
            QVERIFY(sink.texts().isEmpty());
            const TransactionRec saved = d.record();
            // The record keeps an empty Type where the dialog showed "Usual".
            QCOMPARE(saved.Type, QString());
            QCOMPARE(saved.Amount, 1250.0);
            // Saving also adds the 100 shares to the portfolio's holding of the issue.
            QCOMPARE(store::holding(dm(), saved.PfID, saved.MLID)->Shares, 100.0);
        }
        {
            TfrmAddEditTx d;
            d.setRecord(newRec(), "IRA", "FUND");
            // Leaving the date fills the share price 12.5; leaving Amount then gives 1000 / 12.5 =
            // 80 shares.
            d.leaveDate();
            d.enterAmount();
            d.edAmount->setText("1000");
            d.leaveAmount();
            QCOMPARE(d.shares(), 80.0);
        }
        {
            TfrmAddEditTx d;
            d.setRecord(newRec(), "IRA", "CASH");
            QCOMPARE(d.priceOnDateText(), QString("N/A"));
            d.leaveDate();
            // With no price stored, leaving the date gives a money market fund a share price of
            // 1.0.
            QCOMPARE(d.sharePrice(), 1.0);
        }
    }

    // A number field whose text is not a number refuses Save with a message and
    // the focus on that field; nothing is stored, and no completion runs with 0.
    void entryDialogRefusesUnreadableNumber_data()
    {
        // Each row names the field by object name and gives the caption the error message must
        // contain.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shares") << "edShares" << "Shares";
        QTest::newRow("share price") << "edSharePrice" << "Share Price";
        QTest::newRow("commission") << "edCommission" << "Commission";
    }
    void entryDialogRefusesUnreadableNumber()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        addPf("IRA");
        addIssue("FUND", "Mutual Fund", 12.5, friday());
        TfrmAddEditTx d;
        d.setRecord(newRec(), "IRA", "FUND");
        // Shown so that the focus check at the end can succeed.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.leaveDate();  // share price 12.50 from the date
        d.enterShares();
        d.edShares->setText("100");
        d.leaveShares();
        QCOMPARE(d.amount(), 1250.0);
        auto* e = d.findChild<QLineEdit*>(field);
        QVERIFY(e);
        e->setFocus();
        // "-" cannot be read as a number.
        e->setText("-");
        // Only Shares has a leave step here; it must not recompute the amount from an unreadable
        // value.
        if (e == d.edShares)
            d.leaveShares();
        QCOMPARE(d.amount(), 1250.0);  // no completion from a value that is not there
        RecordingMessageSink sink;
        d.bbtnSaveClick();
        QCOMPARE(sink.shown.size(), 1);
        QCOMPARE(sink.shown[0].type, MsgType::Error);
        QVERIFY2(sink.texts()[0].contains(caption), qPrintable(sink.texts()[0]));
        QVERIFY(d.result() != int(QDialog::Accepted));
        // The focus returns to the field that could not be read.
        QCOMPARE(QApplication::focusWidget(), e);
        // The refusal stores no transaction for the only portfolio.
        QVERIFY(store::transactionsOfPortfolio(dm(), store::portfolios(dm()).front().PfID).empty());
    }

    void transactionsWindowViewsAndDeletes()
    {
        const int a = addPf("A");
        addPf("B");
        const int f = addIssue("FUND", "Mutual Fund", 10.0, friday());
        addIssue("OTHER", "Mutual Fund", 5.0, friday());
        // 2 portfolios × 2 issues × 2 days give 8 transactions, each of 10 shares and amount 100,
        // dated on the Friday and the day before.
        for (const char* pf : {"A", "B"})
            for (const char* ml : {"FUND", "OTHER"})
                for (int i = 0; i < 2; ++i) {
                    TransactionRec r = newRec();
                    r.Date = friday() - i;
                    r.Shares = 10;
                    r.Amount = 100;
                    QVERIFY(tx::saveTransaction(dm(), r, pf, ml).ok());
                }
        QVERIFY(SelectActivePortfolio(dm(), appState(), "A"));
        setCurrent(f);
        RecordingMessageSink sink;
        TfrmEditTransactions w;
        QAbstractItemModelTester tester(w.OvcDbTableTransactions->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // With A active and FUND current, the window opens on A's FUND rows: 2 of them.
        QCOMPARE(w.view(), tx::TxView::PortfolioIssue);
        QCOMPARE(int(w.rows().size()), 2);
        QCOMPARE(w.rbView[1]->text(), QString("A, FUND"));
        QCOMPARE(w.rbView[2]->text(), QString("All Portfolios, FUND"));
        // The two rows give 20 shares shown with four decimals and a value of $200.00.
        QCOMPARE(w.lblTotalShares->text(), QString("20.0000"));
        QCOMPARE(w.lblValue->text(), QString("$200.00"));
        QCOMPARE(w.stbPanel[0]->text(), QString("Transactions: 2"));
        QCOMPARE(w.currentRow(), 1);  // the last transaction
        w.setView(tx::TxView::AllAll);
        // AllAll shows all 8 rows and hides both name panels; PortfolioAll shows A's 4 rows.
        QCOMPARE(int(w.rows().size()), 8);
        QVERIFY(w.pnlPortfolio->isHidden() && w.pnlSecurity->isHidden());
        w.setView(tx::TxView::PortfolioAll);
        QCOMPARE(int(w.rows().size()), 4);
        // "Portfolio Summary" works only while its report exists: menu and button alike.
        QVERIFY(!w.btnPortfolioSummary->isHidden());
        QVERIFY(!w.btnPortfolioSummary->isEnabled() && !w.mmPortfolioSummary->isEnabled());
        int summaries = 0;
        // Installing the summary callback enables the button and menu item together; a click runs
        // it once.
        w.setPortfolioSummary([&summaries] { ++summaries; });
        QVERIFY(w.btnPortfolioSummary->isEnabled() && w.mmPortfolioSummary->isEnabled());
        w.btnPortfolioSummary->click();
        QCOMPARE(summaries, 1);
        w.setView(tx::TxView::AllAll);  // a view without a portfolio summary
        QVERIFY(!w.btnPortfolioSummary->isEnabled() && !w.mmPortfolioSummary->isEnabled());
        w.setView(tx::TxView::PortfolioAll);

        // One deletion, answered Yes.
        w.setCurrentRow(0);
        sink.answers << MR::Yes;
        w.deleteTransaction();
        QVERIFY(sink.texts().last().startsWith("Are you sure you want to delete the highlighted transaction on "));
        QCOMPARE(sink.shown.last().defaultButton, Btn::No);
        QCOMPARE(int(w.rows().size()), 3);

        // "+" opens the entry dialog; cancelling it adds nothing.
        onNextModal([](QDialog* d) {
            QCOMPARE(d->windowTitle(), QString("Add Transaction"));
            d->reject();
        });
        // "+" on the grid opens "Add Transaction"; rejecting it leaves the 3 rows as they were.
        QTest::keyClick(w.OvcDbTableTransactions, Qt::Key_Plus);
        QCOMPARE(int(w.rows().size()), 3);

        // All, then Yes: the portfolio's transactions and holdings go, the window closes.
        sink.answers << MR::All << MR::Yes;
        w.deleteTransaction();
        QCOMPARE(sink.texts().last(), QString("Delete  ALL  transactions for portfolio:  A ?"));
        QCOMPARE(sink.shown.last().defaultButton, Btn::No);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(store::transactionsOfPortfolio(dm(), a).empty());
        QVERIFY(store::holdingsOf(dm(), a).empty());
        // Of the 8 transactions, only B's 4 remain.
        QCOMPARE(dm().fftblTransactions().recordCount(), 4);
    }

    // A portfolio and issue with no transactions at all.
    void parametersAndFees()
    {
        addPf("A");
        const int f = addIssue("FUND", "Mutual Fund", 10.0, friday());
        QVERIFY(SelectActivePortfolio(dm(), appState(), "A"));
        setCurrent(f);
        RecordingMessageSink sink;
        TfrmEditTransactions w;
        QVERIFY(w.OvcDbTableTransactions->isHidden());  // an empty view hides the grid
        // Asking for parameters with no holding reports "No transaction entered yet." and goes no
        // further.
        w.editParameters(0);
        QCOMPARE(sink.texts(), QStringList{"No transaction entered yet."});

        // The fee headings and hide flags live in the shared configuration that both windows read.
        appState().Config.HideFee1 = true;
        appState().Config.Fee2Heading = "Load";
        // Toggling Fee2 clears its hide flag and shows its column, while Fee1 stays hidden.
        w.toggleHideFee(2);  // shows Fee2
        QVERIFY(!appState().Config.HideFee2);
        QVERIFY(!w.OvcDbTableTransactions->isColumnHidden(TfrmEditTransactions::ColFee2));
        QVERIFY(w.OvcDbTableTransactions->isColumnHidden(TfrmEditTransactions::ColFee1));
        QCOMPARE(w.OvcDbTableTransactions->model()->headerData(TfrmEditTransactions::ColFee2, Qt::Horizontal).toString(),
                 QString("Load"));
        // The menu item and the column header both use the configured heading "Load".
        QCOMPARE(w.mmHideFee2->text(), QString("Hide Load field"));
        // A new entry dialog reads the same settings: Fee1 hidden, Fee2 shown with the label
        // "Load".
        TfrmAddEditTx d;
        QVERIFY(d.edFee1->isHidden());
        QVERIFY(!d.edFee2->isHidden());
        QCOMPARE(d.lblFee2->text(), QString("Load"));
    }

    // Four portfolios and one priced issue; entry starts in A and goes on to the others through
    // the directory.
    void multipleEntrySkipsOne()
    {
        for (const char* n : {"A", "B", "C", "D"})
            addPf(n);
        const int f = addIssue("FUND", "Mutual Fund", 12.5, friday());
        QVERIFY(SelectActivePortfolio(dm(), appState(), "A"));
        setCurrent(f);
        appState().Config.TxInsertMultiplePf = false;
        RecordingMessageSink sink;
        // The one question of the run is answered Yes in advance.
        sink.answers << MR::Yes;  // "Enter similar transactions for other portfolios?"
        TfrmEditTransactions w;
        // The modal windows in the order they come: the first entry, the directory,
        // then one entry per selected portfolio (B saved, C skipped, D saved).
        QStringList seen;
        int step = 0;
        QString last;
        // addTransaction stays inside the modal dialogs' event loops, so a timer that fires every
        // 30 ms answers whichever modal window is active.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            // The entry dialog is shown again for each portfolio: tell the showings apart.
            auto* entry = qobject_cast<TfrmAddEditTx*>(m);
            // Object name plus portfolio name make each showing distinct, so a dialog that is
            // still open is not answered twice.
            const QString key = m->objectName() + (entry ? entry->portfolioName() : QString());
            if (key == last)
                return;
            last = key;
            if (auto* d = entry) {
                seen << d->portfolioName() + (d->bbtnAbort->isVisible() ? " multiple" : "");
                // Only the first entry is filled in: 10 shares at 12.5 give 125, and checking
                // Multiple leads on to the other portfolios.
                if (step == 0) {
                    d->edDate->setDate(QDate(2024, 3, 1));  // price 12.50 on that day
                    d->enterShares();
                    d->edShares->setText("10");
                    d->leaveShares();
                    d->cbMultiple->setChecked(true);
                }
                ++step;
                // In the entries for several portfolios, Cancel is labelled Skip; C is skipped,
                // while B and D are saved.
                if (d->portfolioName() == "C") {
                    QCOMPARE(d->bbtnCancel->text(), QString("Skip"));
                    d->bbtnCancel->click();
                } else {
                    d->bbtnSaveClick();
                }
            } else if (auto* dir = qobject_cast<TfrmPfDirectory*>(m)) {
                seen << "directory";
                QCOMPARE(dir->pgcDirectory->currentWidget(), dir->tbsMultiple);
                // Select All, then OK, brings one entry each for B, C and D.
                dir->btnSelectAll->click();
                dir->bbtnOKClick();
            }
        });
        poll.start(30);
        // Returns only after the last modal step, so the checks below see everything stored.
        w.addTransaction();
        poll.stop();
        QCOMPARE(seen, (QStringList{"A", "directory", "B multiple", "C multiple", "D multiple"}));
        QCOMPARE(sink.texts(), QStringList{"Enter similar transactions for other portfolios?"});
        QStringList holders;
        // A, B and D each hold 10 shares of FUND; the skipped C holds none.
        for (const auto& h : store::holdersOf(dm(), f)) {
            holders << store::portfolio(dm(), h.PfID)->ShortName;
            QCOMPARE(h.Shares, 10.0);
        }
        holders.sort();
        QCOMPARE(holders, (QStringList{"A", "B", "D"}));
        // Every stored FUND row has the first entry's amount (10 × 12.5 = 125) and its date.
        for (const auto& t : tx::viewRows(dm(), tx::TxView::AllPortfoliosIssue, -1, f)) {
            QCOMPARE(t.Amount, 125.0);
            QCOMPARE(t.Date, friday());
        }
    }
};

// Creates the application and runs each private slot as a test, with init before it and cleanup
// after it.
QTEST_MAIN(TestPfWindows)
#include "tst_pfwindows.moc"
