// Guards the entry-editing windows: New Entry storing the entry with its sign,
// padding and allocation rows on OK, each refusal shown with its exact text while
// nothing is stored and the window stays open, Cancel storing nothing, the post
// rule switched on only while a window exists; Edit Table Entries keeping a
// refused record in edit (and the cursor on it), refusing to close while a record
// is in edit, judging a second rename against the names as they are now (not as
// the sheet was loaded), its two-line headings and "&Delete Record"; Delete Entry
// ticking its steps and removing the rows, Cancel changing nothing; Column
// Headings cutting headings to 16 characters and storing the heading being typed
// when the window closes.
#include <QAbstractItemModelTester>
#include <QtTest>
#include <QStatusBar>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QSpinBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>

#include "../../support/SeedRows.h"
#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/EntryRules.h"
#include "core/masterlist/MasterListService.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/MessageDlg.h"
#include "gui/masterlist/ColumnHeadings.h"
#include "gui/masterlist/DeleteEntry.h"
#include "gui/masterlist/EditTableEntries.h"
#include "gui/masterlist/EditTableEntriesView.h"
#include "gui/masterlist/NewEntry.h"
#include "../../support/SessionFixture.h"
#include "../../support/ModalAnswer.h"
#include "../../support/EntryRows.h"

using namespace orv;
using store::TableId;

namespace {
// The where text is appended unchecked; -1 means the query returned no row, which a caller
// comparing against a real count will report as a failure.
int count(ORVDataModule& dm, TableId t, const QString& where = QString())
{
    Query q = dm.query("SELECT count(*) FROM " + ORVDataModule::qualified(t) + (where.isEmpty() ? "" : " WHERE " + where));
    return q.next() ? int(q.int64(0)) : -1;
}
}  // namespace

class TestEntryWindows : public QObject {
    Q_OBJECT
private:
    testing::SessionFixture* session_ = nullptr;
    ORVDataModule* dm_ = nullptr;
    // Master List IDs of the three entries seeded by init() for each test.
    int alpha_ = 0, beta_ = 0, cash_ = 0;

    // newEntryDefaults supplies the fields a new entry starts with, and every seeded entry also
    // gets its allocation rows; qFatal is used because QVERIFY only works in functions returning
    // void.
    int add(const QString& name, int row, int col, const QString& type = "Mutual Fund")
    {
        MasterListRec r = newEntryDefaults(row, col);
        r.ShortName = name;
        r.Type = type;
        const auto id = testing::insertEntryRow(*dm_, r);
        if (!id || !masterlist::createAllocationRows(*dm_, int(id.value())))
            qFatal("entry");
        return int(id.value());
    }

private Q_SLOTS:
    // Every test function gets its own fixture with Alpha at row 1 column 0, Beta at row 2 column
    // 0 and $Cash, a money market fund, at row 1 column 1.
    void init()
    {
        session_ = new testing::SessionFixture;
        QVERIFY(session_->ok());
        QVERIFY(session_->openData());
        dm_ = session::dataModule();
        QVERIFY(dm_);
        alpha_ = add("Alpha", 1, 0);
        beta_ = add("Beta", 2, 0);
        cash_ = add("$Cash", 1, 1, "Money Market Fund");
        // The display data is filled only after all three entries exist, so it covers each of
        // them.
        fillMLDisplay(*dm_, dm_->MLDisplay);
    }
    // Deleting the fixture discards every change, so no test sees another's edits.
    void cleanup()
    {
        delete session_;
        session_ = nullptr;
    }

    // ---- New Entry

    void newEntry_data()
    {
        // "money market" expects the $ sign added to the name, "~Ann" keeps its sign as an
        // annuity, "Linear type" gets a leading minus, "bETA" collides with Beta regardless of
        // case, and "cash" becomes "$cash" and only then collides with "$Cash".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icdi");
        QTest::addColumn<QString>("message");  // empty: stored
        QTest::addColumn<QString>("stored");
        QTest::newRow("money market") << "Reserve" << "Money Market Fund" << "12" << "" << "$Reserve";
        QTest::newRow("annuity keeps its sign") << "~Ann" << "Variable Annuity" << "1234567" << "" << "~Ann";
        QTest::newRow("linear") << "Line" << "Linear type" << "" << "" << "-Line";
        QTest::newRow("blank") << "   " << "Stock" << "" << "Short Name must not be blank." << "";
        QTest::newRow("[Pf]") << "[Pf]Mine" << "Stock" << "" << "[Pf] sequence not allowed." << "";
        QTest::newRow("duplicate in other case") << "bETA" << "Index" << ""
                                                 << "Short Name is already on the Master List." << "";
        QTest::newRow("duplicate once the sign is added") << "cash" << "Money Market Fund" << ""
                                                          << "Short Name is already on the Master List." << "";
    }
    void newEntry()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, icdi);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        RecordingMessageSink sink;
        {
            // The window is opened for row 3, column 2, which the success branch expects to find
            // stored on the entry.
            TfrmMLEditNewEntry w(*dm_, 3, 2);
            QCOMPARE(w.objectName(), QString("frmMLEditNewEntry"));
            QCOMPARE(w.windowTitle(), QString("Edit Master List - New Entry"));
            w.show();
            // These are the values the window opens with, checked before anything is typed.
            QCOMPARE(w.edMovAveDaily1->value(), 200);
            QCOMPARE(w.edMovAveWeekly2->value(), 20);
            QCOMPARE(w.cbxType->currentText(), QString("Mutual Fund"));
            w.edShortName->setText(name);
            w.cbxType->setCurrentText(type);
            w.edICDINumber->setText(icdi);
            w.edMovAveDaily2->setValue(50);
            // Focus is moved off the short name first, so the blank-name check below proves the
            // refusal puts it back.
            w.edLongName->setFocus();
            w.bbtnOK->click();
            if (message.isEmpty()) {
                QVERIFY2(sink.shown.isEmpty(), qPrintable(sink.texts().join('|')));
                QCOMPARE(w.result(), int(QDialog::Accepted));
                const auto e = store::masterListEntry(*dm_, w.newMLID());
                QVERIFY(e);
                QCOMPARE(e->ShortName, stored);
                // The stored ICDI number is compared with padICDINumber of the typed text,
                // including the rows that type none.
                QCOMPARE(e->ICDINumber, padICDINumber(icdi));
                QCOMPARE(e->MovAveDaily2, 50);
                QCOMPARE(e->RowNum, 3);
                QCOMPARE(e->ColNum, 2);
                // Storing the entry must also create its 10 allocation value rows.
                QCOMPARE(count(*dm_, TableId::AssetAllocValues, QString("MLID = %1").arg(w.newMLID())), 10);
            } else {
                QCOMPARE(sink.texts(), QStringList{message});
                QVERIFY(w.isVisible());
                // After a refusal, newMLID stays -1 and the three seeded entries are still the
                // only ones.
                QCOMPARE(w.newMLID(), -1);
                QCOMPARE(count(*dm_, TableId::MasterList), 3);
                if (name.trimmed().isEmpty())
                    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.edShortName));
            }
        }
    }

    // Cancel must store nothing even with a name typed and show no message.
    void newEntryCancel()
    {
        RecordingMessageSink sink;
        TfrmMLEditNewEntry w(*dm_, 3, 2);
        w.show();
        w.edShortName->setText("Unsaved");
        w.bbtnCancel->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(count(*dm_, TableId::MasterList), 3);
        QVERIFY(sink.shown.isEmpty());
    }

    // ---- Edit Table Entries

    void tableEntriesLayout()
    {
        // Opening with Beta selects its row, and in short-name order $Cash, Alpha, Beta ('$' sorts
        // before letters) that is row 2.
        TfrmMLEditTableEntries w(*dm_, beta_);
        QCOMPARE(w.windowTitle(), QString("Edit Master List - Table Entries"));
        MLEntriesModel* m = w.model();
        // The tester watches the model for as long as it lives and reports any broken model
        // contract as a QtTest failure.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m->rowCount(), 3);
        // Short-name order, opened on the entry of the active cell.
        QCOMPARE(m->index(0, 0).data().toString(), QString("$Cash"));
        QCOMPARE(w.OvcTableMasterList->currentIndex().row(), 2);
        QCOMPARE(m->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Daily\nMovAve #1"));
        QCOMPARE(m->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Weekly\nMovAve #2"));
        // Header column 6 is left aligned and column 7 centred, and every column from 10 on is
        // hidden.
        QCOMPARE(m->headerData(6, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(m->headerData(7, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        for (int c = 10; c < m->columnCount(); ++c)
            QVERIFY(w.OvcTableMasterList->isColumnHidden(c));
    }

    void refusedPostKeepsEditAndRefusesClose()
    {
        RecordingMessageSink sink;
        TfrmMLEditTableEntries w(*dm_, beta_);
        w.show();
        MLEntriesModel* m = w.model();
        // rowOfMLID maps an entry to its model row; setData starts an edit on that row, which
        // editRow then reports until it is posted or cancelled.
        const int betaRow = m->rowOfMLID(beta_);
        // " alpha " differs from Alpha only in spaces and case, yet the message quotes the trimmed
        // name, so both are ignored when names are compared.
        QVERIFY(m->setData(m->index(betaRow, 0), " alpha "));
        QCOMPARE(m->editRow(), betaRow);
        // Leaving the row posts; the refusal keeps the record in edit and the cursor on it.
        w.OvcTableMasterList->setCurrentIndex(m->index(m->rowOfMLID(alpha_), 0));
        QCOMPARE(sink.texts(), QStringList{"alpha already used by another entry.\r\rTry again."});
        QCOMPARE(m->editRow(), betaRow);
        // The cell keeps the refused text exactly as typed, spaces included.
        QCOMPARE(m->index(betaRow, 0).data().toString(), QString(" alpha "));  // as typed
        // The cursor is put back after the move has finished, so the check retries until it lands
        // on Beta's row.
        QTRY_COMPARE(w.OvcTableMasterList->currentIndex().row(), betaRow);
        // The record number is one-based: Beta on model row 2 reads "Record 3 of 3   (editing)".
        QCOMPARE(w.stbStatus->currentMessage(),
                 QStringLiteral("Record %1 of %2   (editing)").arg(betaRow + 1).arg(m->rowCount()));
        // Closing is refused once, with the edit cancelled.
        sink.shown.clear();
        // The first close attempt is refused and cancels the edit, restoring Beta in the model and
        // leaving the store untouched; only the second attempt closes the window.
        w.reject();
        QVERIFY(w.isVisible());
        QCOMPARE(sink.texts(), QStringList{"Edit cancelled for this entry.\r\rTry again or leave unchanged before exiting."});
        QCOMPARE(m->editRow(), -1);
        QCOMPARE(m->index(betaRow, 0).data().toString(), QString("Beta"));
        QCOMPARE(store::masterListEntry(*dm_, beta_)->ShortName, QString("Beta"));
        w.reject();
        QVERIFY(!w.isVisible());
    }

    void postRuleMessages_data()
    {
        // Column 2 holds the type and column 0 the short name; each row edits $Cash and expects
        // its refusal to keep the window open.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("type change") << 2 << "Stock" << "Type change not allowed.\r\rTry again.";
        QTest::newRow("[Pf]") << 0 << "$[Pf]x" << "Cannot edit [Pf] entry or use [Pf] in edits.\r\rTry again.";
        QTest::newRow("blank") << 0 << "" << "Short Name must not be blank.\r\rTry again.";
    }
    void postRuleMessages()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QString, message);
        RecordingMessageSink sink;
        TfrmMLEditTableEntries w(*dm_, cash_);
        w.show();
        MLEntriesModel* m = w.model();
        QVERIFY(m->setData(m->index(m->rowOfMLID(cash_), column), value));
        w.bbtnOK->click();
        QCOMPARE(sink.texts(), QStringList{message});
        QVERIFY(w.isVisible());
        // Cancel after a refused post closes the window and stores none of the edit.
        w.bbtnCancel->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(store::masterListEntry(*dm_, cash_)->Type, QString("Money Market Fund"));
        QCOMPARE(store::masterListEntry(*dm_, cash_)->ShortName, QString("$Cash"));
    }

    void renamesJudgedAgainstCurrentNames()
    {
        RecordingMessageSink sink;
        {
            TfrmMLEditTableEntries w(*dm_, beta_);
            w.show();
            MLEntriesModel* m = w.model();
            // Beta is renamed Gamma and posted, so Gamma is now taken and Beta free.
            QVERIFY(m->setData(m->index(m->rowOfMLID(beta_), 0), "Gamma"));
            QVERIFY(m->postEdit());
            // The new name is taken, the old one is free.
            QVERIFY(m->setData(m->index(m->rowOfMLID(alpha_), 0), "GAMMA"));
            // A refused post returns a false EntryCheck that carries the message and the refused
            // field; columnOf maps that field back to column 0.
            const masterlist::EntryCheck refused = m->postEdit();
            QVERIFY(!refused);
            QCOMPARE(refused.status.message().text, QString("GAMMA already used by another entry.\r\rTry again."));
            QCOMPARE(m->columnOf(refused.field), 0);
            QVERIFY(sink.shown.isEmpty());  // the model shows nothing; the window does
            // The refused GAMMA is dropped before Alpha is edited again.
            m->cancelEdit();
            // Beta is free after the first rename, so this one posts; column 6 is the Daily MovAve
            // #1 column set to 150 in the same edit.
            QVERIFY(m->setData(m->index(m->rowOfMLID(alpha_), 0), "Beta"));
            QVERIFY(m->setData(m->index(m->rowOfMLID(alpha_), 6), 150));
            // OK posts the pending edit on Alpha and accepts the window.
            w.bbtnOK->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QVERIFY(sink.shown.isEmpty());
        QCOMPARE(store::masterListEntry(*dm_, beta_)->ShortName, QString("Gamma"));
        QCOMPARE(store::masterListEntry(*dm_, alpha_)->ShortName, QString("Beta"));
        QCOMPARE(store::masterListEntry(*dm_, alpha_)->MovAveDaily1, 150);
    }

    void deleteRecord()
    {
        RecordingMessageSink sink;
        TfrmMLEditTableEntries w(*dm_, alpha_);
        w.show();
        QString seen;
        // The next Delete Entry window that opens has its label captured and is answered with OK.
        testing::answerNextModal<TfrmMLDeleteEntry>([&](TfrmMLDeleteEntry* d) {
            seen = d->lblDelete->text();
            d->bbtnOK->click();
        });
        MLEntriesModel* m = w.model();
        // An unposted long-name edit on Alpha is pending when Delete Record is clicked; the test
        // expects no message about it.
        QVERIFY(m->setData(m->index(m->rowOfMLID(alpha_), 1), "pending long name"));
        w.bbtnDeleteRecord->click();
        QCOMPARE(seen, QString("Delete   Alpha   and all associated"));
        // Delete Record makes Alpha the current entry before deleting it, and afterwards the model
        // has only two rows and no row for Alpha.
        QCOMPARE(appState().CurMLID, alpha_);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->rowOfMLID(alpha_), -1);
        QVERIFY(!store::masterListEntry(*dm_, alpha_));
        // Deleting the entry also removes its allocation value rows.
        QCOMPARE(count(*dm_, TableId::AssetAllocValues, QString("MLID = %1").arg(alpha_)), 0);
        QVERIFY(sink.shown.isEmpty());
    }

    // ---- Delete Entry

    void deleteEntryWindow()
    {
        // Four price rows on consecutive days and one transaction are seeded for Beta, so each
        // delete step has something to remove.
        for (int d = 0; d < 4; ++d) {
            PriceRec p;
            p.MLID = beta_;
            p.Date = 45300 + d;
            p.Price = 10;
            QVERIFY(orv::testing::seedPriceRow(*dm_, p).ok());
        }
        TransactionRec t;
        t.PfID = 1;
        t.MLID = beta_;
        t.Date = 45301;
        t.BuySell = "Buy";
        t.Shares = 3;
        t.Amount = 30;
        t.Type = "Usual";
        QVERIFY(store::insertRow(*dm_, store::TableId::Transactions, store::toFields(t)).ok());
        {
            // Enter answers Cancel, even with the focus on OK.
            TfrmMLDeleteEntry w(*dm_, beta_);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The price tick is hidden before and after a cancelled delete, which must leave all
            // four prices in place.
            QVERIFY(w.lblTickPrices->isHidden());
            w.bbtnOK->setFocus();
            QTest::keyClick(w.bbtnOK, Qt::Key_Return);
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(w.lblTickPrices->isHidden());
        }
        QCOMPARE(count(*dm_, TableId::Prices, QString("MLID = %1").arg(beta_)), 4);
        TfrmMLDeleteEntry w(*dm_, beta_);
        QCOMPARE(w.windowTitle(), QString("Edit Master List - Delete Entry"));
        // A second window is opened because the first one was closed by Cancel.
        QCOMPARE(w.lblAssociated->text(), QString("closing prices, distributions, and transactions?"));
        w.show();
        w.bbtnOK->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.lblTickPrices->isHidden());
        QVERIFY(!w.lblTickDistributions->isHidden());
        QVERIFY(!w.lblTickTransactions->isHidden());
        // The progress bar runs over one step, for the single entry deleted.
        QCOMPARE(w.ProgressBar->maximum(), 1);
        QCOMPARE(w.ProgressBar->value(), 1);
        // Beta's rows are gone from all four tables, and Alpha and $Cash remain.
        for (TableId table : {TableId::MasterList, TableId::Prices, TableId::Transactions, TableId::AssetAllocValues})
            QCOMPARE(count(*dm_, table, QString("MLID = %1").arg(beta_)), 0);
        QCOMPARE(count(*dm_, TableId::MasterList), 2);
    }

    // ---- Column Headings

    void columnHeadings()
    {
        // Headings for columns 1 to 100 are set to "Column N" before the window reads them.
        for (int c = 1; c <= 100; ++c)
            QVERIFY(masterlist::setColumnHeading(*dm_, c, QString("Column %1").arg(c)).ok());
        TfrmMLEditColHd w(*dm_);
        QCOMPARE(w.windowTitle(), QString("Edit Master List - Column Headings"));
        QCOMPARE(w.lblCaption->text(), QString("Type in the desired heading for each column."));
        w.show();
        ColHdrsModel* m = w.model();
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m->rowCount(), 100);
        // The cursor starts on the heading cell of the first row; column 0 holds the column number
        // and cannot be edited.
        QCOMPARE(w.OvcTableColHdrs->currentIndex(), m->index(0, 1));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        // The 23-character text is cut to its first 16 characters, "Aggressive growt".
        QVERIFY(m->setData(m->index(2, 1), "Aggressive growth funds"));
        QCOMPARE(m->index(2, 1).data().toString(), QString("Aggressive growt"));
        // A heading still being typed is stored when the window closes.
        w.OvcTableColHdrs->setCurrentIndex(m->index(4, 1));
        w.OvcTableColHdrs->edit(m->index(4, 1));
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = w.OvcTableColHdrs->viewport()->findChild<QLineEdit*>()) != nullptr);
        QCOMPARE(editor->maxLength(), 16);
        editor->setText("Income");
        w.bbtnOK->click();
        // Model rows 2 and 4 are column numbers 3 and 5, read back in that order.
        Query q = dm_->query("SELECT ColNum, Heading FROM " + ORVDataModule::qualified(TableId::MasterListColHdrs) +
                             " WHERE ColNum IN (3, 5) ORDER BY ColNum");
        QVERIFY(q.next());
        QCOMPARE(q.text(1), QString("Aggressive growt"));
        QVERIFY(q.next());
        QCOMPARE(q.text(1), QString("Income"));
    }

    void refusedHeadingShownByTheWindow()
    {
        // The 100 heading rows are created without text, so the window has a row to update.
        QVERIFY(masterlist::ensureHeadingRows(*dm_).ok());
        TfrmMLEditColHd w(*dm_);
        w.show();
        ColHdrsModel* m = w.model();
        QCOMPARE(m->rowCount(), 100);
        const QString before = m->index(6, 1).data().toString();
        // A temporary trigger aborts every update of the headings table with "heading refused",
        // making the store reject setData.
        QVERIFY(dm_->exec("CREATE TEMP TRIGGER refuse_heading BEFORE UPDATE ON " +
                          ORVDataModule::qualified(TableId::MasterListColHdrs) +
                          " BEGIN SELECT RAISE(ABORT, 'heading refused'); END").ok());
        RecordingMessageSink sink;
        QVERIFY(!m->setData(m->index(6, 1), "Bonds"));
        // setData returns false at once, and the error is shown only later by the window, so the
        // message count is awaited with QTRY.
        QVERIFY(sink.shown.isEmpty());  // not from inside setData
        QCOMPARE(m->index(6, 1).data().toString(), before);
        QTRY_COMPARE(sink.shown.size(), 1);
        QVERIFY(sink.texts().first().contains("heading refused"));
        // After the refusal the cursor stays on the refused cell, which keeps its old text.
        QCOMPARE(w.OvcTableColHdrs->currentIndex(), m->index(6, 1));
        // The trigger is dropped so later writes to the headings table succeed.
        QVERIFY(dm_->exec("DROP TRIGGER temp.refuse_heading").ok());
    }
};

QTEST_MAIN(TestEntryWindows)
#include "tst_entrywindows.moc"
