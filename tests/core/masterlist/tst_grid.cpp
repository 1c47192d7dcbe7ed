// Guards the Master List sheet rules: a sheet sized wrongly for an empty list or a
// far row, a swap that loses an entry or leaves it parked at 0/0, a move that
// changes anything when refused, account marks at the wrong side of the 0.00005
// shares tolerance or taken from another portfolio, a closed-account colour that
// is not the selected colour with half its saturation, missing column headings,
// an erase that leaves old rows or old settings behind; a cell stored outside
// the sheet (row 2147483647 crashed every start, row 99999999 took 15 GB) that
// sizes the sheet, is placed or goes unreported; and a cell beyond the rows and
// columns the sheet shows taken by a new entry or a move.
#include <QtTest>

#include "../store/StoreFixture.h"
#include "core/base/TBXSubs.h"
#include "core/config/ConfigFile.h"
#include "core/masterlist/EntryRules.h"
#include "core/masterlist/Grid.h"
#include "core/masterlist/MasterListService.h"

using namespace orv;
using store::TableId;

namespace {

// Inserts an entry straight through testing::insertEntryRow, without the New Entry rules. It takes
// the column before the row, unlike newEntryDefaults. Any failure aborts the whole test run
// through qFatal.
int addEntry(ORVDataModule& dm, const QString& name, int col, int row)
{
    MasterListRec r;
    r.ShortName = name;
    r.LongName = name + QStringLiteral(" Fund");
    r.Type = QStringLiteral("Mutual Fund");
    r.ColNum = col;
    r.RowNum = row;
    Result<qint64> id = testing::insertEntryRow(dm, r);
    if (!id.ok())
        qFatal("insert: %s", qPrintable(id.message().text));
    return int(id.value());
}

// Adds one TransxSummary holding for portfolio pfID and entry mlID, with the given share count.
// This is what the account marks are judged from.
void addHolding(ORVDataModule& dm, int pfID, int mlID, double shares)
{
    TransxSummaryRec h;
    h.PfID = pfID;
    h.MLID = mlID;
    h.Shares = shares;
    h.Reinvest = QStringLiteral("All");
    Result<qint64> id = store::insertRow(dm, TableId::TransxSummary, store::toFields(h));
    if (!id.ok())
        qFatal("holding: %s", qPrintable(id.message().text));
}

// Stores a cell as a damaged or mistaken write would: straight into the table.
void storeCell(ORVDataModule& dm, int mlID, qint64 col, qint64 row)
{
    const Status st = dm.exec(QStringLiteral("UPDATE %1 SET ColNum = ?, RowNum = ? WHERE MLID = ?")
                                  .arg(ORVDataModule::qualified(TableId::MasterList)),
                              {col, row, mlID});
    if (!st.ok())
        qFatal("update: %s", qPrintable(st.message().text));
    dm.touch(TableId::MasterList);
}

// Returns the (column, row) pair of an entry, or (-1, -1) once the entry no longer exists, so a
// lost entry fails any comparison with a real cell.
QPair<int, int> cellOf(ORVDataModule& dm, int mlID)
{
    auto e = store::masterListEntry(dm, mlID);
    return e ? qMakePair(e->ColNum, e->RowNum) : qMakePair(-1, -1);
}

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In every row, rowLimit is maxRow plus 11: row 30 gives 41, and max row 2 gives 13. An empty
    // list still gets a sheet of maxRow 5 and maxCol 4. A non-empty list is sized by its entries
    // alone, so row 30 in column 0 leaves maxCol at 0.
    void sizing_data()
    {
        QTest::addColumn<QList<QPoint>>("cells");  // x = ColNum, y = RowNum
        QTest::addColumn<int>("rowLimit");
        QTest::addColumn<int>("maxRow");
        QTest::addColumn<int>("maxCol");
        QTest::newRow("empty list: 16 rows, 6 x 5 cells") << QList<QPoint>{} << 16 << 5 << 4;
        QTest::newRow("entry at row 30") << QList<QPoint>{{0, 30}} << 41 << 30 << 0;
        QTest::newRow("small list") << QList<QPoint>{{0, 1}, {7, 2}} << 13 << 2 << 7;
        QTest::newRow("last column") << QList<QPoint>{{99, 1}, {3, 4}} << 15 << 4 << 99;
    }
    void sizing()
    {
        QFETCH(QList<QPoint>, cells);
        QFETCH(int, rowLimit);
        QFETCH(int, maxRow);
        QFETCH(int, maxCol);
        orvtest::OpenStore s;
        int n = 0;
        for (const QPoint& p : cells)
            addEntry(s.dm, QStringLiteral("E%1").arg(++n), p.x(), p.y());
        TMLDisplayArray display;
        // Portfolio -1 with ViewNone loads the names without account marks, so only placement and
        // sizing are tested.
        const grid::LoadResult r = grid::LoadGrid(s.dm, display, -1, grid::ViewNone);
        QCOMPARE(r.rowLimit, rowLimit);
        QCOMPARE(display.maxRow(), maxRow);
        QCOMPARE(display.maxCol(), maxCol);
        n = 0;
        // display.at takes the row first, so each entry is looked up as (y, x).
        for (const QPoint& p : cells)
            QCOMPARE(display.at(p.y(), p.x()).shortName, QStringLiteral("E%1").arg(++n));
    }

    void move_data()
    {
        // Entries A at (0,1) and B at (1,2); a move from (srcCol,srcRow) to (dstCol,dstRow).
        QTest::addColumn<int>("srcCol");
        QTest::addColumn<int>("srcRow");
        QTest::addColumn<int>("dstCol");
        QTest::addColumn<int>("dstRow");
        QTest::addColumn<QPoint>("cellA");
        QTest::addColumn<QPoint>("cellB");
        QTest::addColumn<bool>("changed");
        // Both swap directions end in the same cells. A blank source dropped onto B moves B into
        // that blank cell. Both-blank and onto-itself moves succeed but report no change and move
        // nothing.
        QTest::newRow("swap two entries") << 0 << 1 << 1 << 2 << QPoint(1, 2) << QPoint(0, 1) << true;
        QTest::newRow("swap the other way") << 1 << 2 << 0 << 1 << QPoint(1, 2) << QPoint(0, 1) << true;
        QTest::newRow("entry to a blank cell") << 0 << 1 << 5 << 9 << QPoint(5, 9) << QPoint(1, 2) << true;
        QTest::newRow("blank cell onto an entry") << 4 << 4 << 1 << 2 << QPoint(0, 1) << QPoint(4, 4) << true;
        QTest::newRow("both blank") << 4 << 4 << 5 << 5 << QPoint(0, 1) << QPoint(1, 2) << false;
        QTest::newRow("onto itself") << 0 << 1 << 0 << 1 << QPoint(0, 1) << QPoint(1, 2) << false;
    }
    void move()
    {
        QFETCH(int, srcCol);
        QFETCH(int, srcRow);
        QFETCH(int, dstCol);
        QFETCH(int, dstRow);
        QFETCH(QPoint, cellA);
        QFETCH(QPoint, cellB);
        QFETCH(bool, changed);
        orvtest::OpenStore s;
        const int a = addEntry(s.dm, QStringLiteral("A"), 0, 1);
        const int b = addEntry(s.dm, QStringLiteral("B"), 1, 2);
        Result<masterlist::MoveResult> r = masterlist::moveEntry(s.dm, srcCol, srcRow, dstCol, dstRow);
        QVERIFY(r.ok());
        QCOMPARE(r.value().changed, changed);
        QCOMPARE(cellOf(s.dm, a), qMakePair(cellA.x(), cellA.y()));
        QCOMPARE(cellOf(s.dm, b), qMakePair(cellB.x(), cellB.y()));
        // Nothing is left parked in the unused cell, and no cell holds two entries.
        Query q = s.dm.query(QStringLiteral("SELECT count(*) FROM %1 WHERE ColNum = 0 AND RowNum = 0")
                                 .arg(ORVDataModule::qualified(TableId::MasterList)));
        QVERIFY(q.next());
        QCOMPARE(q.int64(0), 0);
        // Every move, changed or not, must close its transaction.
        QCOMPARE(s.dm.transactionDepth(), 0);
    }

    void moveRefusedOutsideTheSheet_data()
    {
        QTest::addColumn<int>("dstCol");
        QTest::addColumn<int>("dstRow");
        // Row 0 is the heading row. Column index 100 is the 101st column, and a negative column is
        // refused too. In each case the entry must stay at 0,1 and the refusal must carry text.
        QTest::newRow("heading row") << 1 << 0;
        QTest::newRow("column 101") << 100 << 3;
        QTest::newRow("negative column") << -1 << 3;
    }
    void moveRefusedOutsideTheSheet()
    {
        QFETCH(int, dstCol);
        QFETCH(int, dstRow);
        orvtest::OpenStore s;
        const int a = addEntry(s.dm, QStringLiteral("A"), 0, 1);
        Result<masterlist::MoveResult> r = masterlist::moveEntry(s.dm, 0, 1, dstCol, dstRow);
        QVERIFY(!r.ok());
        QVERIFY(!r.message().text.isEmpty());
        QCOMPARE(cellOf(s.dm, a), qMakePair(0, 1));
    }

    // An entry stored outside the sheet is reported, placed nowhere and sizes
    // nothing; the others load as before.
    void storedCellOutsideTheSheet_data()
    {
        // Columns and rows are qint64, so stored values beyond 32 bits can be written. kMaxRowNum
        // itself lies inside the sheet, and kMaxRowNum + 1 is the first row outside it.
        QTest::addColumn<qint64>("col");
        QTest::addColumn<qint64>("row");
        QTest::addColumn<bool>("outside");
        QTest::newRow("row 2147483647") << qint64(0) << qint64(2147483647) << true;
        QTest::newRow("row 99999999") << qint64(2) << qint64(99999999) << true;
        QTest::newRow("row beyond 32 bits") << qint64(1) << (qint64(1) << 32) + 2 << true;
        QTest::newRow("first row past the bound") << qint64(0) << qint64(kMaxRowNum + 1) << true;
        QTest::newRow("negative row") << qint64(0) << qint64(-3) << true;
        QTest::newRow("column 101") << qint64(100) << qint64(2) << true;
        QTest::newRow("column 2147483647") << qint64(2147483647) << qint64(2) << true;
        QTest::newRow("negative column") << qint64(-1) << qint64(2) << true;
        QTest::newRow("last row of the bound") << qint64(3) << qint64(kMaxRowNum) << false;
    }
    void storedCellOutsideTheSheet()
    {
        QFETCH(qint64, col);
        QFETCH(qint64, row);
        QFETCH(bool, outside);
        orvtest::OpenStore s;
        addEntry(s.dm, QStringLiteral("A"), 0, 1);
        addEntry(s.dm, QStringLiteral("B"), 1, 2);
        // Far is first inserted at 0,3 inside the sheet, then moved raw by storeCell to the cell
        // under test.
        const int far = addEntry(s.dm, QStringLiteral("Far"), 0, 3);
        storeCell(s.dm, far, col, row);
        TMLDisplayArray display;
        const grid::LoadResult r = grid::LoadGrid(s.dm, display, -1, grid::ViewNone);
        QCOMPARE(display.at(1, 0).shortName, QStringLiteral("A"));
        QCOMPARE(display.at(2, 1).shortName, QStringLiteral("B"));
        if (!outside) {
            // Inside the bound, the stored row sizes the sheet and Far is placed there, with
            // nothing reported.
            QVERIFY(r.size.outside.empty());
            QCOMPARE(display.maxRow(), int(row));
            QCOMPARE(display.at(int(row), int(col)).shortName, QStringLiteral("Far"));
            return;
        }
        // Sized by A and B only: 3 x 2 cells, 13 rows.
        QCOMPARE(display.maxRow(), 2);
        QCOMPARE(display.maxCol(), 1);
        // 13 is max row 2 plus 11, the same rule the sizing rows follow.
        QCOMPARE(r.rowLimit, 13);
        QCOMPARE(int(r.size.outside.size()), 1);
        QCOMPARE(r.size.outside[0].MLID, qint64(far));
        QCOMPARE(r.size.outside[0].RowNum, row);
        QCOMPARE(r.size.outside[0].ColNum, col);
        for (int y = 0; y <= display.maxRow(); ++y)
            for (int x = 0; x <= display.maxCol(); ++x)
                QVERIFY(display.at(y, x).shortName != QStringLiteral("Far"));
        const Message m = grid::outsideSheetWarning(r.size.outside);
        QCOMPARE(int(m.type), int(MsgType::Warning));
        // The warning names the entry with its column shown one-based (col + 1) and its row as
        // stored, and the text contains a "\r\r" break.
        QVERIFY2(m.text.contains(QStringLiteral("Far (column %1, row %2)").arg(col + 1).arg(row)), qPrintable(m.text));
        QVERIFY(m.text.contains(QStringLiteral("\r\r")));
        // The entry can be brought back into the sheet, into a blank cell only
        // (a cell the program can name: within 32 bits).
        if (col == qint64(int(col)) && row == qint64(int(row))) {
            // Dropping Far onto B's cell 1,2 is refused with a message naming Far's stored cell,
            // and Far stays there. The blank cell 4,12 is accepted; 12 is max row 2 plus 10, the
            // last row the sheet shows.
            const auto refused = masterlist::moveEntry(s.dm, int(col), int(row), 1, 2);
            QVERIFY(!refused.ok());
            QVERIFY2(refused.message().text.contains(QStringLiteral("column %1, row %2").arg(col + 1).arg(row)),
                     qPrintable(refused.message().text));
            QCOMPARE(cellOf(s.dm, int(far)), qMakePair(int(col), int(row)));
            QVERIFY(masterlist::moveEntry(s.dm, int(col), int(row), 4, 12).ok());
            QCOMPARE(cellOf(s.dm, far), qMakePair(4, 12));
        }
        QCOMPARE(s.dm.transactionDepth(), 0);
    }

    // A new entry and a move take only cells the sheet shows: columns 1 to 100,
    // rows 1 to MaxRow + 10.
    void enteredCellBounds_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("taken");
        // The sheet holds A at (0,1) and B at (1,20): rows up to 30 are shown.
        QTest::newRow("last row shown") << 2 << 30 << true;
        QTest::newRow("last column") << 99 << 5 << true;
        QTest::newRow("row past the last shown") << 2 << 31 << false;
        QTest::newRow("row 2147483647") << 2 << 2147483647 << false;
        QTest::newRow("row 99999999") << 2 << 99999999 << false;
        QTest::newRow("column 101") << 100 << 5 << false;
        QTest::newRow("heading row") << 2 << 0 << false;
        QTest::newRow("negative column") << -1 << 5 << false;
    }
    void enteredCellBounds()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(bool, taken);
        // Each bound is checked twice, in a fresh store each time: once by moving A and once by
        // adding a new entry named "New".
        for (bool byMove : {false, true}) {
            orvtest::OpenStore s;
            const int a = addEntry(s.dm, QStringLiteral("A"), 0, 1);
            addEntry(s.dm, QStringLiteral("B"), 1, 20);
            fillMLDisplay(s.dm, s.dm.MLDisplay);
            Status st;
            if (byMove) {
                const auto moved = masterlist::moveEntry(s.dm, 0, 1, col, row);
                st = moved.ok() ? Status::success() : Status(moved.message());
                QCOMPARE(cellOf(s.dm, a), taken ? qMakePair(col, row) : qMakePair(0, 1));
            } else {
                MasterListRec typed = newEntryDefaults(row, col);
                typed.ShortName = QStringLiteral("New");
                const auto id = addNewEntry(s.dm, typed);
                st = id.ok() ? Status::success() : Status(id.message());
                // Three entries mean the new one was added; two mean nothing was written.
                QCOMPARE(store::masterList(s.dm).size(), size_t(taken ? 3 : 2));
            }
            QCOMPARE(st.ok(), taken);
            // The message shows the column one-based and the row as given. Rows end at 30 because
            // B sits at row 20 and the sheet shows ten rows past the highest entry.
            if (!taken)
                QCOMPARE(st.message().text,
                         QStringLiteral("Column %1, row %2 is not a cell of the Master List: columns run from 1 to 100 "
                                        "and rows from 1 to 30.\r\rChoose a cell the sheet shows.")
                             .arg(col + 1)
                             .arg(row));
            QCOMPARE(s.dm.transactionDepth(), 0);
        }
    }

    // Views 0 to 3 are the none, open, closed and both views named in the rows. Sizes under
    // 0.00005, on either side of zero, count as closed and get marker 2. Ten and -3 shares count
    // as open and get marker 1. Exactly 0.00005 is held only in the both view, with marker 2.
    void marking_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<double>("shares");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("marker");
        QTest::newRow("closed view, 0.00003") << 2 << 0.00003 << true << 2;
        QTest::newRow("open view, 0.00003") << 1 << 0.00003 << false << 0;
        QTest::newRow("both view, 0.00003") << 3 << 0.00003 << true << 2;
        QTest::newRow("open view, exactly 0.00005") << 1 << 0.00005 << false << 0;
        QTest::newRow("closed view, exactly 0.00005") << 2 << 0.00005 << false << 0;
        QTest::newRow("both view, exactly 0.00005") << 3 << 0.00005 << true << 2;
        QTest::newRow("open view, 10 shares") << 1 << 10.0 << true << 1;
        QTest::newRow("closed view, 10 shares") << 2 << 10.0 << false << 0;
        QTest::newRow("both view, 10 shares") << 3 << 10.0 << true << 1;
        QTest::newRow("open view, short -3 shares") << 1 << -3.0 << true << 1;
        QTest::newRow("closed view, -0.00003") << 2 << -0.00003 << true << 2;
        QTest::newRow("no view") << 0 << 10.0 << false << 0;
    }
    void marking()
    {
        QFETCH(int, view);
        QFETCH(double, shares);
        QFETCH(bool, held);
        QFETCH(int, marker);
        orvtest::OpenStore s;
        const int a = addEntry(s.dm, QStringLiteral("A"), 2, 3);
        const int other = addEntry(s.dm, QStringLiteral("Other"), 0, 1);
        addHolding(s.dm, 7, a, shares);
        addHolding(s.dm, 8, other, 5.0);  // another portfolio's holding is never marked
        TMLDisplayArray display;
        // Only portfolio 7's holdings are marked. Other is held only in portfolio 8, so it must
        // stay unmarked.
        grid::LoadGrid(s.dm, display, 7, view);
        QCOMPARE(display.at(3, 2).held, held);
        QCOMPARE(int(display.at(3, 2).marker), marker);
        QVERIFY(!display.at(1, 0).held);
        // ClearMarks takes every mark away; no portfolio marks nothing.
        grid::ClearMarks(display);
        QVERIFY(!display.at(3, 2).held);
        QCOMPARE(int(display.at(3, 2).marker), 0);
        // After ClearMarks, marking again with portfolio -1 marks nothing.
        grid::MarkAccounts(s.dm, display, -1, view);
        QVERIFY(!display.at(3, 2).held);
    }

    void closedAccountColor_data()
    {
        QTest::addColumn<quint32>("selected");
        QTest::newRow("aqua (default)") << quint32(0xFFFF00);
        QTest::newRow("yellow") << quint32(0x00FFFF);
        QTest::newRow("dark red") << quint32(rgbColor(140, 20, 30));
    }
    void closedAccountColor()
    {
        QFETCH(quint32, selected);
        int h0, s0, l0, h1, s1, l1;
        // Hue, saturation and lightness are compared on a 0 to 240 scale. The closed-account
        // colour must keep hue and lightness and halve saturation, each within 1 for rounding. It
        // must also differ from the selected colour, which holds because none of these colours is
        // grey.
        RGBToHSLScaled(selected, 240, h0, s0, l0);
        const WinColor closed = grid::ClosedAccountColor(selected);
        QVERIFY(closed != selected);
        RGBToHSLScaled(closed, 240, h1, s1, l1);
        QVERIFY2(qAbs(s1 - s0 / 2) <= 1, qPrintable(QStringLiteral("saturation %1 from %2").arg(s1).arg(s0)));
        QVERIFY(qAbs(h1 - h0) <= 1);
        QVERIFY(qAbs(l1 - l0) <= 1);
    }
    void closedAccountColorOfGreyIsGrey()
    {
        // A grey has zero saturation, and half of zero is zero, so the colour comes back
        // unchanged.
        QCOMPARE(grid::ClosedAccountColor(rgbColor(128, 128, 128)), rgbColor(128, 128, 128));
    }

    void statusText()
    {
        // colRowText takes a zero-based column and shows it one-based, with the row as given:
        // column 99, row 41 becomes "100:41".
        QCOMPARE(grid::colRowText(0, 1), QStringLiteral(" Col:Row  1:1"));
        QCOMPARE(grid::colRowText(99, 41), QStringLiteral(" Col:Row  100:41"));
    }

    void headingsCompletedTo100()
    {
        orvtest::OpenStore s;
        // Three custom headings are stored for columns 1 to 3. ensureHeadingRows must fill in the
        // other 97, and the repeated call must add nothing.
        for (int n = 1; n <= 3; ++n)
            QVERIFY(store::insertRow(s.dm, TableId::MasterListColHdrs,
                                     store::toFields(ColHdrRec{n, QStringLiteral("Mine %1").arg(n)}))
                        .ok());
        QVERIFY(masterlist::ensureHeadingRows(s.dm).ok());
        QVERIFY(masterlist::ensureHeadingRows(s.dm).ok());  // a second call adds nothing
        QCOMPARE(store::countInRange(s.dm, TableId::MasterListColHdrs, QStringLiteral("IndxColNum"), {}), 100);
        // loadHeadings is zero-based, so h[0] is column 1. Columns without a stored custom heading
        // read "Column N".
        const QStringList h = grid::loadHeadings(s.dm);
        QCOMPARE(h.size(), 100);
        QCOMPARE(h[0], QStringLiteral("Mine 1"));
        QCOMPARE(h[2], QStringLiteral("Mine 3"));
        QCOMPARE(h[3], QStringLiteral("Column 4"));
        QCOMPARE(h[99], QStringLiteral("Column 100"));
    }

    void eraseAllData()
    {
        orvtest::OpenStore s;
        addEntry(s.dm, QStringLiteral("A"), 0, 1);
        addHolding(s.dm, 1, 1, 3.0);
        QTemporaryDir user;
        const QString cfg = user.filePath(QStringLiteral("ORV.cfg"));
        // The config file and the in-memory record both start with MLLastRow 9 and
        // DisplayInvStatus on, so the erase has to reset both of them.
        ConfigRecord changed = ConfigRecord::defaults(today());
        changed.MLLastRow = 9;
        changed.MLTableOptionsCurrent.DisplayInvStatus = true;
        QVERIFY(WriteConfig(cfg, changed).ok());

        ConfigRecord inMemory = changed;
        // The erase uses the store's templates folder. Afterwards the entries and holdings are
        // gone, MLLastRow is back to 1 both in memory and in the file, and DisplayInvStatus is
        // off.
        QVERIFY(grid::eraseAllData(s.dm, s.folders.templates, cfg, QStringLiteral("mm/dd/yyyy"), inMemory).ok());
        QVERIFY(store::masterList(s.dm).empty());
        QVERIFY(store::holdingsOf(s.dm, 1).empty());
        QCOMPARE(inMemory.MLLastRow, 1);
        QVERIFY(!inMemory.MLTableOptionsCurrent.DisplayInvStatus);
        QCOMPARE(ReadConfig(cfg, QStringLiteral("mm/dd/yyyy")).record.MLLastRow, 1);
        // The tables are open again and take new rows.
        addEntry(s.dm, QStringLiteral("B"), 0, 1);
        QCOMPARE(int(store::masterList(s.dm).size()), 1);
    }

    void eraseWithoutTemplatesKeepsData()
    {
        orvtest::OpenStore s;
        addEntry(s.dm, QStringLiteral("A"), 0, 1);
        QTemporaryDir user;
        const QString cfg = user.filePath(QStringLiteral("ORV.cfg"));
        ConfigRecord inMemory = ConfigRecord::defaults(today());
        inMemory.MLLastRow = 9;
        // A templates folder that does not exist makes the erase fail before anything changes. The
        // entry stays, the in-memory record keeps MLLastRow 9, and no config file is written.
        const Status st = grid::eraseAllData(s.dm, user.filePath(QStringLiteral("NoTemplates")), cfg,
                                             QStringLiteral("mm/dd/yyyy"), inMemory);
        QVERIFY(!st.ok());
        QCOMPARE(int(store::masterList(s.dm).size()), 1);
        QCOMPARE(inMemory.MLLastRow, 9);
        QVERIFY(!QFile::exists(cfg));
    }
};

QTEST_GUILESS_MAIN(TestGrid)
#include "tst_grid.moc"
