// Guards the table cursor the whole program walks: index orders the windows rely
// on (highest row first, newest distribution first, transactions by date), ranges
// and their record counts, exact case-sensitive locate, bookmarks, the
// required-field and length refusals, identifier reuse after deleting the top
// entry, the Friday-only price filter and the Master List text filter, and cursors
// that keep showing rows another writer changed.
#include "../../support/SeedRows.h"
#include "StoreFixture.h"

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {
// Day numbers: 46000 is a Thursday (46000 % 7 == 5), 46001 a Friday.
constexpr Day kThu = 46000;
// kFri % 7 == 6; weeklyPricesOnlyGivesFridays checks for that remainder.
constexpr Day kFri = 46001;

// Price and AdjPrice are set equal, and the row is written through the seeding helper, not through
// a table cursor.
void addPrice(ORVDataModule& dm, int ml, Day d, double p)
{
    PriceRec r;
    r.MLID = ml;
    r.Date = d;
    r.Price = p;
    r.AdjPrice = p;
    QVERIFY(orv::testing::seedPriceRow(dm, r).ok());
}

// The split factor is set because Distributions refuses to post without one; the record date
// equals the ex-date and payment follows a day later.
void addDsb(ORVDataModule& dm, int ml, Day ex, double total)
{
    DistributionRec r;
    r.MLID = ml;
    r.ExDate = ex;
    r.RecDate = ex;
    r.PayDate = ex + 1;
    r.Total = total;
    r.Income = total;
    r.SplitFactor = 1.0;
    r.ReinvestPri = 10;
    QVERIFY(orv::testing::seedDistribution(dm, r).ok());
}
}  // namespace

class TestTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void masterListIndexOrders()
    {
        OpenStore s;
        // Entries are added out of order so that each index's own ordering shows.
        addML(s.dm, "B2", 2, 1);
        addML(s.dm, "A7", 7, 0);
        addML(s.dm, "A1", 1, 0);
        addML(s.dm, "C9", 9, 2);
        addML(s.dm, "C3", 3, 2);
        Table& t = s.dm.fftblMasterList();
        QVERIFY(t.setIndexName("IndxRowCol").ok());
        t.first();
        // IndxRowCol puts the highest row first: row 9 ("C9") comes before every other.
        QCOMPARE(t.intValue("RowNum"), 9);  // highest used row first
        QVERIFY(t.setIndexName("IndxColRow").ok());
        QStringList order;
        for (t.first(); !t.eof(); t.next())
            order << t.stringValue("ShortName");
        // IndxColRow sorts by column, then by row: column 0 gives A1 and A7, column 1 B2, column 2
        // C3 and C9.
        QCOMPARE(order, (QStringList{"A1", "A7", "B2", "C3", "C9"}));
        t.last();
        QCOMPARE(t.intValue("ColNum"), 2);
        QVERIFY(t.setIndexName("IndxShortName").ok());
        t.first();
        QCOMPARE(t.stringValue("ShortName"), QString("A1"));
        // An unknown index name is refused.
        QVERIFY(!t.setIndexName("NoSuchIndex").ok());
    }

    void distributionsNewestFirstInRange()
    {
        OpenStore s;
        addDsb(s.dm, 1, 45000, 0.1);
        addDsb(s.dm, 1, 45300, 0.3);
        addDsb(s.dm, 1, 45100, 0.2);
        addDsb(s.dm, 2, 46000, 9.9);
        Table& t = s.dm.fftblDistributions();
        // Distributions open on IndxDsbMLID.
        QCOMPARE(t.indexName(), QString("IndxDsbMLID"));
        QVERIFY(t.setIndexName("IndxDsbDescDat").ok());
        // A one-key range keeps only entry 1's three distributions, newest ex-date first under
        // IndxDsbDescDat.
        QVERIFY(t.setRange({1}).ok());
        QCOMPARE(t.recordCount(), 3);
        QCOMPARE(t.intValue("ExDate"), 45300);
        t.last();
        QCOMPARE(t.intValue("ExDate"), 45000);
        QVERIFY(t.setIndexName("IndxDsbMLID").ok());  // cancels the range
        QCOMPARE(t.recordCount(), 4);
        QVERIFY(t.setRange({1}).ok());
        // Under IndxDsbMLID the same range starts with the oldest ex-date, 45000.
        QCOMPARE(t.intValue("ExDate"), 45000);
        // The helper's true argument asks for newest first, giving 45300.
        QCOMPARE(distributionsOf(s.dm, 1, true).front().ExDate, 45300);
    }

    void transactionOrders()
    {
        OpenStore s;
        // Two same-day transactions keep their entry order.
        const qint64 a = addTx(s.dm, 1, 10, 45500, "Buy", 5, "a");
        addTx(s.dm, 2, 10, 45100, "Buy", 1, "b");
        addTx(s.dm, 1, 11, 45000, "Buy", 2, "c");
        addTx(s.dm, 1, 10, 45200, "Sell", 1, "d");
        const qint64 e = addTx(s.dm, 1, 10, 45500, "Buy", 3, "e");
        // "e" posts after "a" on the same date and gets a larger identifier, which decides their
        // order.
        QVERIFY(e > a);
        Table& t = s.dm.fftblTransactions();
        auto comments = [&] {
            QStringList l;
            for (t.first(); !t.eof(); t.next())
                l << t.stringValue("Comment");
            return l;
        };
        QCOMPARE(t.indexName(), QString("IndxPfIDMLID"));
        QVERIFY(t.setRange({1, 10}).ok());
        // Within one portfolio and entry, records run by date: d (45200), then a and e (both
        // 45500) in entry order.
        QCOMPARE(comments(), (QStringList{"d", "a", "e"}));
        QVERIFY(t.setIndexName("IndxPfIDDate").ok());
        QVERIFY(t.setRange({1}).ok());
        // Portfolio 1 by date: c (45000), d (45200), a and e.
        QCOMPARE(comments(), (QStringList{"c", "d", "a", "e"}));
        QVERIFY(t.setIndexName("IndxMLID").ok());
        QVERIFY(t.setRange({10}).ok());
        // Entry 10 by date across portfolios: b (45100), d, a, e.
        QCOMPARE(comments(), (QStringList{"b", "d", "a", "e"}));
        // A second key narrows the range to one date: 45500 leaves a and e.
        QVERIFY(t.setRange({10, 45500}).ok());
        QCOMPARE(t.recordCount(), 2);
        QVERIFY(t.setIndexName("IndxDate").ok());
        // The new index drops the range, so all five appear by date.
        QCOMPARE(comments(), (QStringList{"c", "b", "d", "a", "e"}));
        QCOMPARE(countInRange(s.dm, TableId::Transactions, "IndxPfIDMLID", {1, 10}), 3);
        // Lookup fields.
        QVERIFY(s.dm.fftblTransactions().locate("Comment", {"a"}));
    }

    void rangeCountAndNavigation()
    {
        OpenStore s;
        // Five days of prices for entry 7, from 10 to 14.
        for (int d = 0; d < 5; ++d)
            addPrice(s.dm, 7, kThu + d, 10 + d);
        addPrice(s.dm, 8, kThu, 99);
        Table& t = s.dm.fftblPrices();
        QVERIFY(t.setRange({7}).ok());
        QCOMPARE(t.recordCount(), 5);
        // After setRange the cursor is on the first record, and bof is set there.
        QVERIFY(t.bof());
        QVERIFY(!t.eof());
        QCOMPARE(t.floatValue("Price"), 10.0);
        // prior at the first record stays put with bof still set.
        t.prior();
        QVERIFY(t.bof());
        t.last();
        // eof is already true on the last record, not only past it.
        QVERIFY(t.eof());
        QCOMPARE(t.floatValue("Price"), 14.0);
        t.next();
        QVERIFY(t.eof());
        QCOMPARE(t.floatValue("Price"), 14.0);  // stays on the last record
        QVERIFY(t.setRange({9}).ok());
        // An empty range sets both bof and eof, and its fields read as null.
        QCOMPARE(t.recordCount(), 0);
        QVERIFY(t.eof() && t.bof());
        QVERIFY(t.isNull("Price"));
        // Cancelling the range shows every row again: entry 7's five plus entry 8's one.
        t.cancelRange();
        QCOMPARE(t.recordCount(), 6);
        QVERIFY(!t.setRange({7, kThu, 3}).ok());  // more keys than the index has
    }

    void locateIsExactAndCaseSensitive_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("found");  // empty: not found
        QTest::newRow("short name") << "ShortName" << QVariantList{"Alpha"} << "Alpha";
        QTest::newRow("other case") << "ShortName" << QVariantList{"alpha"} << "";
        QTest::newRow("prefix only") << "ShortName" << QVariantList{"Alp"} << "";
        // Several fields are separated by semicolons, with values in the same order: column 1, row
        // 2 is "Beta".
        QTest::newRow("cell") << "ColNum;RowNum" << QVariantList{1, 2} << "Beta";
        QTest::newRow("empty cell") << "ColNum;RowNum" << QVariantList{1, 3} << "";
        // Locate also searches a field no index covers.
        QTest::newRow("not indexed") << "Ticker" << QVariantList{"BTX"} << "Beta";
        QTest::newRow("unknown field") << "Nope" << QVariantList{"x"} << "";
        // Fewer values than fields fails like an unknown field.
        QTest::newRow("count mismatch") << "ColNum;RowNum" << QVariantList{1} << "";
    }
    void locateIsExactAndCaseSensitive()
    {
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(QString, found);
        OpenStore s;
        addML(s.dm, "Alpha", 1, 0);
        MasterListRec b = mlEntry("Beta", 2, 1);
        b.Ticker = "BTX";
        QVERIFY(testing::insertEntryRow(s.dm, b).ok());
        addML(s.dm, "Gamma", 5, 0);
        Table& t = s.dm.fftblMasterList();
        QVERIFY(t.setIndexName("IndxColRow").ok());
        // The cursor starts on the last record under IndxColRow ("Beta"), so a failed locate can
        // be seen to leave it there.
        t.last();
        const QString before = t.stringValue("ShortName");
        QCOMPARE(t.locate(fields, values), !found.isEmpty());
        // A successful locate moves to the match; a failed one leaves the cursor where it was.
        QCOMPARE(t.stringValue("ShortName"), found.isEmpty() ? before : found);
    }

    void locateRespectsRange()
    {
        OpenStore s;
        addPrice(s.dm, 1, kThu, 5);
        addPrice(s.dm, 2, kThu, 6);
        Table& t = s.dm.fftblPrices();
        QVERIFY(t.setRange({1}).ok());
        // A record outside the range is not found, even though it exists.
        QVERIFY(!t.locate("MLID;Date", {2, kThu}));
        QVERIFY(t.locate("MLID;Date", {1, kThu}));
    }

    void bookmarks()
    {
        OpenStore s;
        for (int i = 0; i < 4; ++i)
            addML(s.dm, QString("E%1").arg(i), i + 1, 0);
        Table& t = s.dm.fftblMasterList();
        QVERIFY(t.setIndexName("IndxColRow").ok());
        t.first();
        // Two steps from the first record reach "E2" under IndxColRow.
        t.next();
        t.next();
        const Bookmark b = t.bookmark();
        t.first();
        QVERIFY(t.gotoBookmark(b));
        QCOMPARE(t.stringValue("ShortName"), QString("E2"));
        // Changing index keeps the current record.
        QVERIFY(t.setIndexName("IndxRowCol").ok());
        // Switching index keeps the cursor on the same record.
        QCOMPARE(t.stringValue("ShortName"), QString("E2"));
        // A deleted record's bookmark is refused.
        QVERIFY(t.deleteRecord().ok());
        QVERIFY(!t.gotoBookmark(b));
        // The kNoBookmark value is refused too.
        QVERIFY(!t.gotoBookmark(kNoBookmark));
    }

    void postRefusesMissingRequiredFields_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("blank");
        QTest::newRow("MasterList.ShortName") << "MasterList" << "ShortName";
        QTest::newRow("MasterList.Type") << "MasterList" << "Type";
        QTest::newRow("MasterList.RowNum") << "MasterList" << "RowNum";
        QTest::newRow("MasterList.Selected") << "MasterList" << "Selected";
        QTest::newRow("Portfolio.ShortName") << "Portfolio" << "ShortName";
        QTest::newRow("Transactions.Date") << "Transactions" << "Date";
        QTest::newRow("Transactions.Fee2") << "Transactions" << "Fee2";
        QTest::newRow("Distributions.SplitFactor") << "Distributions" << "SplitFactor";
    }
    void postRefusesMissingRequiredFields()
    {
        QFETCH(QString, table);
        QFETCH(QString, blank);
        OpenStore s;
        // The table is looked up by name, so each data row can name any table.
        Table& t = s.dm.table(findTableDef(table)->id);
        QVERIFY(t.insert().ok());
        // Fill every field, then blank the one under test.
        for (const auto& f : t.def().fields) {
            // AutoInc fields are left alone because the engine assigns them;
            // insertEditDeleteAndIdReuse shows that setting one is refused.
            if (f.type == FieldType::AutoInc)
                continue;
            // Every other field gets a valid value: "X" for strings, false for booleans (which
            // still counts as a value), 1 for the rest.
            const QVariant v = f.type == FieldType::String    ? QVariant(QString("X"))
                               : f.type == FieldType::Boolean ? QVariant(false)
                                                              : QVariant(1);
            QVERIFY(t.setValue(f.name, v));
        }
        // Strings are blanked with an empty string, other types with a null value; both count as
        // missing.
        QVERIFY(t.setValue(blank, f_empty(t, blank)));
        const Status st = t.post();
        QVERIFY(!st.ok());
        QCOMPARE(st.message().text, QString("Field '%1' must have a value.").arg(blank));
        // The refused record stays in insert state and is not stored; only cancel returns to
        // browse.
        QCOMPARE(t.state(), TableState::Insert);
        QCOMPARE(t.recordCount(), 0);
        t.cancel();
        QCOMPARE(t.state(), TableState::Browse);
    }

    void postRefusesTooLongStrings()
    {
        OpenStore s;
        Table& t = s.dm.fftblPortfolio();
        QVERIFY(t.insert().ok());
        QVERIFY(t.setValue("ShortName", "ABCDEFGHIJKLM"));  // 13 > 12
        const Status st = t.post();
        QVERIFY(!st.ok());
        QVERIFY(st.message().text.contains("ShortName"));
        QVERIFY(t.setValue("ShortName", "ABCDEFGHIJKL"));
        QVERIFY(t.post().ok());
        QCOMPARE(t.recordCount(), 1);
        // Word fields stay in 0..65535.
        QVERIFY(!testing::insertEntryRow(s.dm, [] {
                     auto r = mlEntry("W", 1, 0);
                     r.MovAveDaily1 = 70000;
                     return r;
                 }())
                     .ok());
    }

    void insertEditDeleteAndIdReuse()
    {
        OpenStore s;
        Table& t = s.dm.fftblMasterList();
        auto add = [&](const QString& name, int row) {
            QVERIFY(t.insert().ok());
            QVERIFY(t.setValue("ShortName", name));
            QVERIFY(t.setValue("Type", "Stock"));
            // The four moving-average fields are set in every add.
            for (const char* f : {"MovAveDaily1", "MovAveDaily2", "MovAveWeekly1", "MovAveWeekly2"})
                QVERIFY(t.setValue(f, 10));
            QVERIFY(t.setValue("RowNum", row));
            QVERIFY(t.setValue("ColNum", 0));
            QVERIFY(t.setValue("Selected", false));
            QVERIFY(!t.setValue("MLID", 99));  // assigned by the engine
            QVERIFY(t.post().ok());
        };
        add("One", 1);
        // The first entry gets identifier 1, and the cursor rests on the posted record.
        QCOMPARE(t.intValue("MLID"), 1);
        add("Two", 2);
        add("Three", 3);
        QCOMPARE(t.intValue("MLID"), 3);
        QCOMPARE(t.stringValue("ShortName"), QString("Three"));  // on the posted record
        QCOMPARE(t.state(), TableState::Browse);

        // Delete the top identifier: the next entry reuses it.
        QVERIFY(t.locate("MLID", {3}));
        // Deleting the highest identifier (3) leaves two records.
        QVERIFY(t.deleteRecord().ok());
        QCOMPARE(t.recordCount(), 2);
        add("Four", 4);
        // The new entry gets 3 again, not 4.
        QCOMPARE(t.intValue("MLID"), 3);

        // Edit and cancel leave the stored value; edit and post change it.
        QVERIFY(t.locate("ShortName", {"Two"}));
        QVERIFY(t.edit().ok());
        QVERIFY(t.setValue("LongName", "changed"));
        t.cancel();
        // Cancel throws away the edit, so LongName is still null.
        QVERIFY(t.isNull("LongName"));
        QVERIFY(t.edit().ok());
        QVERIFY(t.setValue("LongName", "second"));
        QVERIFY(t.post().ok());
        QCOMPARE(masterListEntry(s.dm, 2)->LongName, QString("second"));
        QVERIFY(!t.setValue("LongName", "browse"));  // not in edit state
    }

    void weeklyPricesOnlyGivesFridays()
    {
        OpenStore s;
        // Days 46000..46014; the Fridays among them are 46001 and 46008.
        for (int d = 0; d < 15; ++d)  // three weeks of days, weekends included
            addPrice(s.dm, 3, kThu + d, 20 + d);
        // Entry 4's Friday price lies outside the range and must not appear.
        addPrice(s.dm, 4, kFri, 1);
        Table& t = s.dm.fftblPrices();
        QVERIFY(t.setRange({3}).ok());
        QCOMPARE(t.recordCount(), 15);
        // The switch turns on the prices table's filter by itself.
        s.dm.SetWeeklyPricesOnly(true);
        QVERIFY(t.filtered());
        QCOMPARE(t.recordCount(), 2);  // kFri and kFri + 7 (kFri + 14 is past the range)
        for (t.first(); !t.eof(); t.next()) {
            // Friday's day number leaves remainder 6 when divided by 7.
            QCOMPARE(t.intValue("Date") % 7, 6);
            QCOMPARE(t.intValue("MLID"), 3);
        }
        // Filtered without the switch: every record passes.
        s.dm.WeeklyPricesOnly = false;
        t.refresh();
        QCOMPARE(t.recordCount(), 15);
        // The setter also turns the table's filter off.
        s.dm.SetWeeklyPricesOnly(false);
        QVERIFY(!t.filtered());
    }

    void masterListTextFilter()
    {
        OpenStore s;
        addML(s.dm, "Fund", 1, 0);
        // The optional fifth argument gives the entry's type.
        addML(s.dm, "-Line", 2, 0, "Linear type");
        addML(s.dm, "Stock", 3, 0, "Stock");
        Table& t = s.dm.fftblMasterList();
        // Setting the filter text does not apply it until setFiltered(true).
        QVERIFY(t.setFilter("Type <> \"Linear type\"").ok());
        QCOMPARE(t.recordCount(), 3);  // not filtered yet
        t.setFiltered(true);
        QCOMPARE(t.recordCount(), 2);
        // Locate does not find a record the filter hides, and finds it once filtering is off.
        QVERIFY(!t.locate("ShortName", {"-Line"}));
        t.setFiltered(false);
        QVERIFY(t.locate("ShortName", {"-Line"}));
        // A LIKE expression is refused.
        QVERIFY(!t.setFilter("Type LIKE 'x'").ok());
    }

    void cursorFollowsOtherWriters()
    {
        OpenStore s;
        addPrice(s.dm, 1, kThu, 5);
        Table& t = s.dm.fftblPrices();
        QCOMPARE(t.recordCount(), 1);
        // A row added by a typed helper shows up in the open cursor's count.
        addPrice(s.dm, 1, kFri, 6);  // written by a typed helper
        QCOMPARE(t.recordCount(), 2);
        QCOMPARE(t.floatValue("Price"), 5.0);  // still on the same record
        // The fields in order: entry, date, price, adjusted price.
        PriceRec r{1, kThu, 7.5, 7.5};
        // The same entry and date replaces the stored price instead of adding a row.
        QVERIFY(orv::testing::seedPriceRow(s.dm, r).ok());  // replaces, does not add
        QCOMPARE(t.recordCount(), 2);
        // The cursor shows the new price without moving.
        QCOMPARE(t.floatValue("Price"), 7.5);
        QCOMPARE(pricesOf(s.dm, 1).size(), size_t(2));
        // kFri + 1 has no price row, so the lookup is empty.
        QVERIFY(!priceOn(s.dm, 1, kFri + 1).has_value());
    }

private:
    static QVariant f_empty(Table& t, const QString& field)
    {
        // Strings need an empty QString to count as blank, other types a null QVariant; used by
        // postRefusesMissingRequiredFields.
        return t.def().fields[size_t(t.def().fieldIndex(field))].type == FieldType::String ? QVariant(QString())
                                                                                           : QVariant();
    }
};

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
