// Guards the Master List edit and post rules: each of the seven checks with its
// exact text and order, a type change between ordinary types accepted without the
// later checks, duplicates found regardless of case and surrounding blanks while
// the entry's own cell is skipped, the rule run by the service's edit (which
// names the field at fault and stores nothing refused); and the grid fill
// (sizes, cells, highest identifier) the duplicate check reads.
#include "StoreFixture.h"
#include "core/masterlist/MasterListService.h"

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {
// Type names shared by the data rows, kept short so each row fits on one line.
const QString MF = "Mutual Fund", ST = "Stock", MMF = "Money Market Fund", VA = "Variable Annuity",
              LT = "Linear type", IX = "Index";

// A 3 x 3 sheet: "Alpha" at [1][0], "Beta" at [2][1], the edited entry at [1][1].
TMLDisplayArray sheet()
{
    // reset takes the highest row and column indices, so (2, 2) gives cells 0..2 in each
    // direction.
    TMLDisplayArray a;
    a.reset(2, 2);
    a.at(1, 0).shortName = "Alpha";
    // The blanks around the stored name show that the duplicate check trims the sheet's cells as
    // well as the new name.
    a.at(2, 1).shortName = " Beta ";
    // The edited entry's own cell matches memo.RowNum and memo.ColNum in postChecks, so its name
    // must never count as a duplicate.
    a.at(1, 1).shortName = "Self";
    return a;
}
}  // namespace

class TestMasterListRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void postChecks_data()
    {
        QTest::addColumn<QString>("oldType");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newType");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("message");  // empty: accepted
        // Every refusal text ends with two carriage returns and this sentence, so the expected
        // messages are built by appending it.
        const QString again = "\r\rTry again.";
        QTest::newRow("blank name") << MF << "Self" << MF << "   " << "Short Name must not be blank." + again;
        // The new type alone would be refused as a type change, yet the blank-name text comes
        // back, so the blank check runs first.
        QTest::newRow("blank wins over type change") << MF << "Self" << MMF << "" << "Short Name must not be blank." + again;
        QTest::newRow("[Pf] in new name") << MF << "Self" << MF << "My[Pf]x" << "Cannot edit [Pf] entry or use [Pf] in edits." + again;
        // oldPrefix is the first four characters of the trimmed old name, here "[Pf]", so the
        // entry is refused even though the new name is plain.
        QTest::newRow("[Pf] entry unchanged") << MF << " [Pf]Growth" << MF << "Growth" << "Cannot edit [Pf] entry or use [Pf] in edits." + again;
        // The [Pf] test is case-sensitive: "[pf]" passes as an ordinary name.
        QTest::newRow("[pf] lower case is a name") << MF << "Self" << MF << "[pf]x" << "";
        // Between ordinary types the change is accepted at once: "$Alpha" would fail the $ rule on
        // a Stock, yet nothing is reported.
        QTest::newRow("MF to Stock skips later checks") << MF << "Self" << ST << "$Alpha" << "";
        // "alpha" duplicates "Alpha" at [1][0] but is accepted, which shows the duplicate check is
        // skipped as well.
        QTest::newRow("Stock to Index") << ST << "Self" << IX << "alpha" << "";
        // Any change into or out of Money Market Fund, Variable Annuity or Linear type is refused,
        // in either direction.
        QTest::newRow("MF to MMF") << MF << "Self" << MMF << "$Self" << "Type change not allowed." + again;
        QTest::newRow("MMF to MF") << MMF << "$Self" << MF << "Self" << "Type change not allowed." + again;
        QTest::newRow("VA to Stock") << VA << "~Self" << ST << "Self" << "Type change not allowed." + again;
        QTest::newRow("Stock to Linear") << ST << "Self" << LT << "-Self" << "Type change not allowed." + again;
        // The message puts two spaces on each side of the character.
        QTest::newRow("$ on a fund") << MF << "Self" << MF << "$Cash" << "Can only use  $  as first character with Money Market Funds." + again;
        QTest::newRow("$ on a money market fund") << MMF << "$Self" << MMF << "$Cash" << "";
        QTest::newRow("~ on a stock") << ST << "Self" << ST << "~Ann" << "Can only use  ~  as first character with Variable Annuities." + again;
        QTest::newRow("~ on an annuity") << VA << "~Self" << VA << "~Ann" << "";
        QTest::newRow("- on an index") << IX << "Self" << IX << "-Line" << "Can only use  -  as first character with Linear types." + again;
        QTest::newRow("- on a linear type") << LT << "-Self" << LT << "-Line" << "";
        // The new type is trimmed before it is compared, so " Mutual Fund " equals the old type
        // and counts as no change.
        QTest::newRow("type compared trimmed") << MF << "Self" << " Mutual Fund " << "New" << "";
        // The message repeats the new name trimmed, in the case it was typed, not the stored
        // spelling.
        QTest::newRow("duplicate other case") << MF << "Self" << MF << "ALPHA" << "ALPHA already used by another entry." + again;
        QTest::newRow("duplicate with blanks") << MF << "Self" << MF << "  beta " << "beta already used by another entry." + again;
        QTest::newRow("own cell skipped") << MF << "Self" << MF << "SELF" << "";
        QTest::newRow("new unique name") << MF << "Self" << MF << "Gamma" << "";
    }
    void postChecks()
    {
        QFETCH(QString, oldType);
        QFETCH(QString, oldName);
        QFETCH(QString, newType);
        QFETCH(QString, newName);
        QFETCH(QString, message);
        // The memo holds what an editing window records before the edit: the entry's cell, its old
        // type and the first four characters of its old name.
        MLEditMemo memo;
        memo.RowNum = 1;
        memo.ColNum = 1;
        memo.oldType = oldType.trimmed();
        memo.oldPrefix = oldName.trimmed().left(4);
        // sheet() is rebuilt for each row, so no data row depends on another.
        const Status st = checkMasterListPost(memo, newType, newName, sheet());
        if (message.isEmpty()) {
            // The refusal text is read only when the status is not ok and is shown as the failure
            // reason.
            QVERIFY2(st.ok(), qPrintable(st.ok() ? QString() : st.message().text));
        } else {
            QVERIFY(!st.ok());
            QCOMPARE(st.message().text, message);
            // Every refusal is expected to be an error that also beeps.
            QCOMPARE(st.message().type, MsgType::Error);
            QVERIFY(st.message().beep);
        }
    }

    void editEntryRunsTheRule()
    {
        OpenStore s;
        addML(s.dm, "Alpha", 1, 0);
        addML(s.dm, "Beta", 2, 0);
        // The rule reads names from dm.MLDisplay, so the grid must be filled after the entries are
        // added and before any edit.
        fillMLDisplay(s.dm, s.dm.MLDisplay);

        // Entry 2 is "Beta"; " alpha" matches "Alpha" once trimmed and compared regardless of
        // case.
        const masterlist::EntryCheck dup = masterlist::editEntry(s.dm, 2, {{"ShortName", " alpha"}});
        QVERIFY(!dup);
        QCOMPARE(dup.status.message().text, QString("alpha already used by another entry.\r\rTry again."));
        QCOMPARE(dup.field, QString("ShortName"));
        // A refused edit leaves the stored entry untouched.
        QCOMPARE(masterListEntry(s.dm, 2)->ShortName, QString("Beta"));

        // An EntryCheck tests true when the edit is accepted and stored.
        QVERIFY(masterlist::editEntry(s.dm, 2, {{"ShortName", "Beta2"}}));
        QCOMPARE(masterListEntry(s.dm, 2)->ShortName, QString("Beta2"));
        // The sheet follows at once: the old name is free, the new one taken.
        QCOMPARE(s.dm.MLDisplay.at(2, 0).shortName, QString("Beta2"));
        // Entry 1 may take "Beta" only because the grid already shows entry 2 as "Beta2".
        QVERIFY(masterlist::editEntry(s.dm, 1, {{"ShortName", "Beta"}}));
        // "BETA2" now clashes with entry 2, and the refusal names ShortName as the field at fault.
        QCOMPARE(masterlist::editEntry(s.dm, 1, {{"ShortName", "BETA2"}}).field, QString("ShortName"));

        const masterlist::EntryCheck type = masterlist::editEntry(s.dm, 1, {{"Type", "Money Market Fund"}});
        QCOMPARE(type.status.message().text, QString("Type change not allowed.\r\rTry again."));
        QCOMPARE(type.field, QString("Type"));
        // The ColNum change is refused, the refusal names that field, and the stored column stays
        // 0.
        const masterlist::EntryCheck cell = masterlist::editEntry(s.dm, 1, {{"ColNum", 100}});
        QVERIFY(!cell);
        QCOMPARE(cell.field, QString("ColNum"));
        QCOMPARE(masterListEntry(s.dm, 1)->ColNum, 0);
    }

    void editRuleComparesWithTheStoredEntry()
    {
        OpenStore s;
        // The [Pf] entry is added first, so it gets identifier 1, which the edits below address.
        addML(s.dm, "[Pf]Growth", 4, 0);
        addML(s.dm, "Other", 1, 0);
        fillMLDisplay(s.dm, s.dm.MLDisplay);
        // Even unchanged, a [Pf] entry cannot be posted from an editing window.
        QCOMPARE(masterlist::editEntry(s.dm, 1, {{"LongName", "x"}}).status.message().text,
                 QString("Cannot edit [Pf] entry or use [Pf] in edits.\r\rTry again."));
        // Moving the entry does not change the skipped cell: it is the old one.
        QVERIFY(masterlist::editEntry(s.dm, 2, {{"RowNum", 9}, {"ShortName", "OTHER"}}));
        QCOMPARE(masterListEntry(s.dm, 2)->RowNum, 9);
    }

    void fillMLDisplayPlacesEntries()
    {
        OpenStore s;
        TMLDisplayArray a;
        // With no entries the grid comes back as 5 by 4 and the highest identifier as 0.
        MLGridSize g = fillMLDisplay(s.dm, a);
        QCOMPARE(g.MaxRow, 5);
        QCOMPARE(g.MaxCol, 4);
        QCOMPARE(a.maxRow(), 5);
        QCOMPARE(a.maxCol(), 4);
        QCOMPARE(g.highestMLID, qint64(0));

        addML(s.dm, "A", 3, 0);
        addML(s.dm, "A Long Name 1234", 7, 2);
        MasterListRec sel = mlEntry("Sel", 1, 1);
        sel.Selected = true;
        QVERIFY(testing::insertEntryRow(s.dm, sel).ok());
        // The index is switched away on purpose: the last check shows that the fill leaves the
        // table on IndxColRow.
        QVERIFY(s.dm.fftblMasterList().setIndexName("IndxShortName").ok());
        g = fillMLDisplay(s.dm, a);
        // With entries, the sizes follow the cells used: row 7 from "A Long Name 1234" and column
        // 2 from the same entry.
        QCOMPARE(g.MaxRow, 7);
        QCOMPARE(g.MaxCol, 2);
        // Three entries were added, so the highest identifier is 3.
        QCOMPARE(g.highestMLID, qint64(3));
        QCOMPARE(a.at(3, 0).shortName, QString("A"));
        QCOMPARE(a.at(7, 2).shortName, QString("A Long Name 1234"));
        // The Selected flag is copied into the grid cell.
        QVERIFY(a.at(1, 1).selected);
        QVERIFY(!a.at(3, 0).selected);
        // A cell no entry uses keeps an empty name.
        QVERIFY(a.at(2, 2).shortName.isEmpty());
        QCOMPARE(s.dm.fftblMasterList().indexName(), QString("IndxColRow"));
    }
};

QTEST_GUILESS_MAIN(TestMasterListRules)
#include "tst_masterlistrules.moc"
