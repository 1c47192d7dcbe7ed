// Guards the New Entry rules: the sign each special type puts in front of the
// name (and only when missing), ICDI numbers padded or cut to five digits, the
// refusals in their order with their exact texts (blank, "[Pf]" at the start, a
// name already in any cell regardless of case and blanks, compared after the sign
// is added), an entry added only into a blank cell together with its ten
// allocation rows and nothing left behind when a step fails; the two-line
// headings of the table editor and column headings cut to 16 characters.
#include "../store/StoreFixture.h"

#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/EntryRules.h"
#include "core/masterlist/MasterListService.h"

using namespace orv;
using namespace orvtest;

namespace {
// Type strings exactly as prefixedShortName, newEntryDefaults and issueTypes are expected to
// produce and compare them, so a change in spelling or case breaks these tests.
const QString MF = "Mutual Fund", ST = "Stock", MMF = "Money Market Fund", VA = "Variable Annuity",
              LT = "Linear type", IX = "Index";

// "Alpha" at [1][0], " Beta " at [2][1], "$Cash" at [1][2].
TMLDisplayArray sheet()
{
    // Fixture sheet for prepareNewEntry. The blanks around " Beta " show that the duplicate check
    // trims the stored cell. "$Cash" lets a name collide only once the money market sign is added.
    TMLDisplayArray a;
    a.reset(3, 2);
    a.at(1, 0).shortName = "Alpha";
    a.at(2, 1).shortName = " Beta ";
    a.at(1, 2).shortName = "$Cash";
    return a;
}

// Counts the rows of table t, optionally filtered by a raw SQL condition. It returns -1 when the
// query yields no row, so a failed query never passes a check that expects zero.
int count(ORVDataModule& dm, store::TableId t, const QString& where = QString())
{
    Query q = dm.query("SELECT count(*) FROM " + ORVDataModule::qualified(t) + (where.isEmpty() ? "" : " WHERE " + where));
    return q.next() ? int(q.int64(0)) : -1;
}
}  // namespace

class TestEntryRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaults()
    {
        // newEntryDefaults takes the row first and the column second, as RowNum 7 and ColNum 3
        // show. The issueTypes order checked below is the list order, not the order of the
        // constants above.
        const MasterListRec r = newEntryDefaults(7, 3);
        QCOMPARE(r.Type, MF);
        QCOMPARE(r.MovAveDaily1, 200);
        QCOMPARE(r.MovAveDaily2, 100);
        QCOMPARE(r.MovAveWeekly1, 39);
        QCOMPARE(r.MovAveWeekly2, 20);
        QCOMPARE(r.Selected, false);
        QCOMPARE(r.RowNum, 7);
        QCOMPARE(r.ColNum, 3);
        QCOMPARE(issueTypes(), (QStringList{MF, ST, VA, MMF, IX, LT}));
    }

    // Each row gives a typed name, its type and the stored name. Only the type's own sign counts
    // as already present, so "-Cash" as a money market fund still gains "$" in front.
    void prefix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::newRow("money market gets $") << "Cash" << MMF << "$Cash";
        QTest::newRow("money market keeps its $") << "$Cash" << MMF << "$Cash";
        QTest::newRow("linear gets -") << "Line" << LT << "-Line";
        QTest::newRow("linear keeps its -") << "-Line" << LT << "-Line";
        QTest::newRow("annuity gets ~") << "Ann" << VA << "~Ann";
        QTest::newRow("annuity keeps its ~") << "~Ann" << VA << "~Ann";
        QTest::newRow("money market with another sign") << "-Cash" << MMF << "$-Cash";
        QTest::newRow("fund unchanged") << "Growth" << MF << "Growth";
        QTest::newRow("stock keeps a $ (the post rule judges edits)") << "$Odd" << ST << "$Odd";
        QTest::newRow("index unchanged") << "~Idx" << IX << "~Idx";
    }
    void prefix()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QCOMPARE(prefixedShortName(name, type), stored);
    }

    // The typed text is trimmed, then padded on the left with zeros to five digits. Anything
    // longer keeps its rightmost five: "1234567" drops "12" and stores "34567".
    void icdi_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty stays empty") << "" << "";
        QTest::newRow("blanks stay empty") << "   " << "";
        QTest::newRow("two digits") << "42" << "00042";
        QTest::newRow("trimmed first") << " 7 " << "00007";
        QTest::newRow("five digits") << "12345" << "12345";
        QTest::newRow("seven digits keep the last five") << "1234567" << "34567";
    }
    void icdi()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(padICDINumber(typed), stored);
    }

    // The rows fix the order of the refusals: blank first, then "[Pf]" at the start after
    // trimming, then duplicates. "[Pf]" elsewhere in the name is accepted.
    void prepare_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("stored");
        const QString blank = "Short Name must not be blank.", pf = "[Pf] sequence not allowed.",
                      dup = "Short Name is already on the Master List.";
        QTest::newRow("blank") << "" << MF << blank << "";
        QTest::newRow("only blanks") << "    " << MMF << blank << "";
        QTest::newRow("[Pf] first") << "[Pf]Mine" << MF << pf << "";
        QTest::newRow("[Pf] after blanks") << "  [Pf]Mine" << MF << pf << "";
        QTest::newRow("[Pf] checked before duplicates") << "[Pf]" << MF << pf << "";
        QTest::newRow("[Pf] inside is a name") << "My[Pf]" << MF << "" << "My[Pf]";
        QTest::newRow("duplicate other case") << "ALPHA" << MF << dup << "";
        QTest::newRow("duplicate with blanks in the cell") << "beta" << ST << dup << "";
        QTest::newRow("duplicate once the sign is added") << "cash" << MMF << dup << "";
        QTest::newRow("same letters without the sign") << "Cash" << MF << "" << "Cash";
        QTest::newRow("trimmed") << "  Gamma  " << MF << "" << "Gamma";
        // Sixteen letters gain "$" and become seventeen characters. The result is cut to sixteen
        // and the sign is kept: "$ABCDEFGHIJKLMNO".
        QTest::newRow("sign then cut to the field") << "ABCDEFGHIJKLMNOP" << MMF << "" << "$ABCDEFGHIJKLMNO";
    }
    void prepare()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        // The entry is aimed at row 3, column 0, and only the sheet's names matter to the
        // duplicate check. ICDI "12" must come back as "00012" on every accepted row, so
        // prepareNewEntry pads as well as checks.
        MasterListRec typed = newEntryDefaults(3, 0);
        typed.ShortName = name;
        typed.Type = type;
        typed.ICDINumber = "12";
        const Result<MasterListRec> r = prepareNewEntry(typed, sheet());
        if (message.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.ok() ? QString() : r.message().text));
            QCOMPARE(r->ShortName, stored);
            QCOMPARE(r->ICDINumber, QString("00012"));
            QCOMPARE(r->Type, type);
        } else {
            // Every refusal from prepareNewEntry is a warning that beeps, whichever rule refused
            // it.
            QVERIFY(!r.ok());
            QCOMPARE(r.message().text, message);
            QCOMPARE(r.message().type, MsgType::Warning);
            QVERIFY(r.message().beep);
        }
    }

    void addEntryWithAllocationRows()
    {
        // Alpha is stored at row 1, column 0. fillMLDisplay loads it into the data module's sheet,
        // which addNewEntry consults. The new entry goes to row 2, column 1, a blank cell.
        OpenStore s;
        addML(s.dm, "Alpha", 1, 0);
        fillMLDisplay(s.dm, s.dm.MLDisplay);
        MasterListRec typed = newEntryDefaults(2, 1);
        typed.ShortName = " Money ";
        typed.Type = MMF;
        typed.LongName = "Money fund";
        typed.ICDINumber = "9";
        const Result<int> id = addNewEntry(s.dm, typed);
        QVERIFY2(id.ok(), qPrintable(id.ok() ? QString() : id.message().text));
        const auto e = store::masterListEntry(s.dm, id.value());
        QVERIFY(e);
        QCOMPARE(e->ShortName, QString("$Money"));
        QCOMPARE(e->LongName, QString("Money fund"));
        QCOMPARE(e->ICDINumber, QString("00009"));
        QCOMPARE(e->MovAveDaily1, 200);
        QCOMPARE(e->MovAveWeekly2, 20);
        QCOMPARE(e->RowNum, 2);
        QCOMPARE(e->ColNum, 1);
        QCOMPARE(e->Selected, false);
        // Allocation IDs 1 to 10 each get exactly one row for the new MLID, each with a zero
        // total. The count of 10 below rules out any extra rows.
        for (int a = 1; a <= 10; ++a) {
            QCOMPARE(count(s.dm, store::TableId::AssetAllocValues, QString("MLID = %1 AND AllocID = %2").arg(id.value()).arg(a)), 1);
            QCOMPARE(allocTotal(allocValues(s.dm, id.value(), a)), 0.0);
        }
        QCOMPARE(count(s.dm, store::TableId::AssetAllocValues), 10);
        // A depth of zero shows that addNewEntry closed its transaction after the add.
        QCOMPARE(s.dm.transactionDepth(), 0);
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("type");
        // Row 1, column 0 already holds Alpha, so the cell is refused with a Custom message. The
        // other two rows use the blank cell 4,4 and are refused by the name rules as warnings. The
        // type is carried as an int column.
        QTest::newRow("occupied cell") << "New" << 1 << 0
                                       << "First place the highlight over a blank area on the Master List." << int(MsgType::Custom);
        QTest::newRow("name in another cell") << "alpha" << 4 << 4 << "Short Name is already on the Master List."
                                              << int(MsgType::Warning);
        QTest::newRow("blank name") << " " << 4 << 4 << "Short Name must not be blank." << int(MsgType::Warning);
    }
    void refusalsChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, message);
        QFETCH(int, type);
        OpenStore s;
        addML(s.dm, "Alpha", 1, 0);
        fillMLDisplay(s.dm, s.dm.MLDisplay);
        MasterListRec typed = newEntryDefaults(row, col);
        typed.ShortName = name;
        const Result<int> id = addNewEntry(s.dm, typed);
        QVERIFY(!id.ok());
        QCOMPARE(id.message().text, message);
        QCOMPARE(int(id.message().type), type);
        // Only Alpha remains and no allocation rows exist, so a refusal writes nothing.
        QCOMPARE(count(s.dm, store::TableId::MasterList), 1);
        QCOMPARE(count(s.dm, store::TableId::AssetAllocValues), 0);
    }

    void failedAllocationRowsLeaveNoEntry()
    {
        OpenStore s;
        fillMLDisplay(s.dm, s.dm.MLDisplay);
        // A temporary trigger fails the insert of allocation row 7 with "disk full". The entry and
        // any allocation rows written before it must all be gone afterwards, and no transaction
        // may be left open.
        QVERIFY(s.dm.exec("CREATE TEMP TRIGGER boom BEFORE INSERT ON \"AssetAllocValues\".\"AssetAllocValues\" "
                          "WHEN NEW.AllocID = 7 BEGIN SELECT RAISE(ABORT, 'disk full'); END").ok());
        MasterListRec typed = newEntryDefaults(1, 0);
        typed.ShortName = "Doomed";
        const Result<int> id = addNewEntry(s.dm, typed);
        QVERIFY(!id.ok());
        QVERIFY(id.message().text.contains("disk full"));
        QCOMPARE(count(s.dm, store::TableId::MasterList), 0);
        QCOMPARE(count(s.dm, store::TableId::AssetAllocValues), 0);
        QCOMPARE(s.dm.transactionDepth(), 0);
    }

    void twoLineHeadings()
    {
        QStringList headings;
        // twoLineHeading turns each "~" into "\r". Headings without "~" come back unchanged, as
        // the first six do.
        for (const EntryColumn& c : tableEntryColumns())
            headings << twoLineHeading(c.heading);
        QCOMPARE(headings, (QStringList{"Short Name", "Long Name", "Type", "Ticker", "ICDI Number", "CUSIP",
                                        "Daily\rMovAve #1", "Daily\rMovAve #2", "Weekly\rMovAve #1", "Weekly\rMovAve #2"}));
        QCOMPARE(twoLineHeading("a~b~c"), QString("a\rb\rc"));
    }

    void columnHeadings()
    {
        OpenStore s;
        // Setting column 3 twice leaves a single row holding the second text, cut to 16
        // characters. Column 100 with an empty heading is accepted. Columns 0 and 101 are refused,
        // which gives the two rows counted below.
        QVERIFY(masterlist::setColumnHeading(s.dm, 3, "Aggressive").ok());
        QVERIFY(masterlist::setColumnHeading(s.dm, 3, "A heading far too long").ok());
        QVERIFY(masterlist::setColumnHeading(s.dm, 100, "").ok());
        QVERIFY(!masterlist::setColumnHeading(s.dm, 0, "x").ok());
        QVERIFY(!masterlist::setColumnHeading(s.dm, 101, "x").ok());
        QCOMPARE(count(s.dm, store::TableId::MasterListColHdrs), 2);
        Query q = s.dm.query("SELECT Heading FROM " + ORVDataModule::qualified(store::TableId::MasterListColHdrs) +
                             " WHERE ColNum = 3");
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QString("A heading far to"));
    }
};

QTEST_GUILESS_MAIN(TestEntryRules)
#include "tst_entryrules.moc"
