// Guards the asset allocation data: an issue's ten rows made once with all
// percentages 0 (made again they are reset, never doubled); missing categories
// added without touching existing ones; titles cut to 24 and sub-category titles
// to 16 characters; percentages outside 0 to 100 refused, others held as 32-bit
// floats; a missing category row made without zeroing the other rows;
// the row labels and the total's text.
#include "../store/StoreFixture.h"

#include "core/base/Format.h"
#include "core/masterlist/AllocAssignments.h"
#include "core/masterlist/MasterListService.h"

#include <cmath>
#include <limits>

using namespace orv;
using namespace orvtest;
using store::TableId;

namespace {
// Counts the rows of table t, with the optional filter pasted into the SQL as a WHERE clause. It
// returns -1 when the query gives no result row, so a failed query cannot pass as a count of 0.
int count(ORVDataModule& dm, TableId t, const QString& where = QString())
{
    Query q = dm.query("SELECT count(*) FROM " + ORVDataModule::qualified(t) + (where.isEmpty() ? "" : " WHERE " + where));
    return q.next() ? int(q.int64(0)) : -1;
}
}  // namespace

class TestAllocAssignments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the shared formats to US English, so formatted totals such as "42.85  " compare the
    // same on every machine.
    void initTestCase() { initSharedFormats(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rowsMadeOnceWithZeros()
    {
        OpenStore s;
        QVERIFY(masterlist::createAllocationRows(s.dm, 5).ok());
        QCOMPARE(count(s.dm, TableId::AssetAllocValues, "MLID = 5"), 10);
        // Sub-category 2 of category 3 lands in Pct[1], because the setter's sub-category index is
        // 1-based. The value 40 is set so the second creation below can be seen to reset it.
        QVERIFY(masterlist::setAllocPercent(s.dm, 5, 3, 2, 40).ok());
        QCOMPARE(allocValues(s.dm, 5, 3).Pct[1], 40.0);
        // A second creation still leaves ten rows for the issue. Each category has one row, and
        // every total is back to 0, which includes the 40 set above.
        QVERIFY(masterlist::createAllocationRows(s.dm, 5).ok());
        QCOMPARE(count(s.dm, TableId::AssetAllocValues, "MLID = 5"), 10);
        for (int a = 1; a <= 10; ++a) {
            QCOMPARE(count(s.dm, TableId::AssetAllocValues, QString("MLID = 5 AND AllocID = %1").arg(a)), 1);
            QCOMPARE(allocTotal(allocValues(s.dm, 5, a)), 0.0);
        }
        // The total text has two decimals followed by two trailing blanks, even for 0.
        QCOMPARE(formatAllocTotal(allocTotal(allocValues(s.dm, 5, 1))), QString("0.00  "));
    }

    void failedRowRollsBackAll()
    {
        OpenStore s;
        // The temporary trigger aborts only the insert of AllocID 10, so the first nine rows are
        // written before the failure. A count of 0 afterwards shows that those nine were undone as
        // well.
        QVERIFY(s.dm.exec("CREATE TEMP TRIGGER boom BEFORE INSERT ON \"AssetAllocValues\".\"AssetAllocValues\" "
                          "WHEN NEW.AllocID = 10 BEGIN SELECT RAISE(ABORT, 'full'); END").ok());
        QVERIFY(!masterlist::createAllocationRows(s.dm, 5).ok());
        QCOMPARE(count(s.dm, TableId::AssetAllocValues), 0);
    }

    void missingCategoriesAdded()
    {
        OpenStore s;
        // Only category 4 exists beforehand, with one sub-category title. The others must be
        // filled with "Category N" and "Sub-category N" without overwriting it.
        AssetAllocHdrRec h;
        h.AllocID = 4;
        h.Title = "Bonds";
        h.Sub[0] = "Short term";
        QVERIFY(store::insertRow(s.dm, TableId::AssetAllocHdrs, store::toFields(h)).ok());
        QVERIFY(masterlist::ensureAllocHdrs(s.dm).ok());
        // A second call must neither fail nor add rows, because the size stays 10.
        QVERIFY(masterlist::ensureAllocHdrs(s.dm).ok());
        const auto hdrs = allocHdrs(s.dm);
        QCOMPARE(int(hdrs.size()), 10);
        QCOMPARE(hdrs[0].Title, QString("Category 1"));
        QCOMPARE(hdrs[0].Sub[9], QString("Sub-category 10"));
        QCOMPARE(hdrs[3].Title, QString("Bonds"));
        QCOMPARE(hdrs[3].Sub[0], QString("Short term"));
        QCOMPARE(hdrs[3].Sub[1], QString());
    }

    void titlesCut_data()
    {
        // Values 1 to 10 select a sub-category, stored in Sub[sub - 1]. Category 6 is edited,
        // which appears as hdrs[5].
        QTest::addColumn<int>("sub");  // 0: the category title
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("title short") << 0 << "Stocks" << "Stocks";
        QTest::newRow("title 24") << 0 << "ABCDEFGHIJKLMNOPQRSTUVWX" << "ABCDEFGHIJKLMNOPQRSTUVWX";
        QTest::newRow("title 30") << 0 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234" << "ABCDEFGHIJKLMNOPQRSTUVWX";
        QTest::newRow("first sub 16") << 1 << "ABCDEFGHIJKLMNOP" << "ABCDEFGHIJKLMNOP";
        QTest::newRow("last sub 20") << 10 << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOP";
        QTest::newRow("sub emptied") << 5 << "" << "";
    }
    void titlesCut()
    {
        QFETCH(int, sub);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        OpenStore s;
        QVERIFY(masterlist::ensureAllocHdrs(s.dm).ok());
        // The setter returns the text as stored. For example, a 30-character title comes back as
        // its first 24 characters.
        const Result<QString> r = sub == 0 ? masterlist::setAllocTitle(s.dm, 6, typed) : masterlist::setAllocSubTitle(s.dm, 6, sub, typed);
        QVERIFY(r.ok());
        QCOMPARE(r.value(), stored);
        const auto hdrs = allocHdrs(s.dm);
        QCOMPARE(sub == 0 ? hdrs[5].Title : hdrs[5].Sub[size_t(sub - 1)], stored);
        // Other categories are left alone.
        QCOMPARE(hdrs[4].Title, QString("Category 5"));
        QCOMPARE(hdrs[6].Sub[0], QString("Sub-category 1"));
    }

    void percentages_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << 0.0 << true;
        QTest::newRow("hundred") << 100.0 << true;
        QTest::newRow("fraction") << 33.33 << true;
        QTest::newRow("below zero") << -0.01 << false;
        QTest::newRow("above hundred") << 100.01 << false;
        // NaN must be refused like the out-of-range values, with the same message.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void percentages()
    {
        QFETCH(double, value);
        QFETCH(bool, accepted);
        OpenStore s;
        QVERIFY(masterlist::createAllocationRows(s.dm, 2).ok());
        // A prior value of 12.5 is set so that a refused value can be seen to leave it in place.
        // 12.5 is exact as a float, so the exact comparison on refusal holds.
        QVERIFY(masterlist::setAllocPercent(s.dm, 2, 1, 3, 12.5).ok());
        const Status st = masterlist::setAllocPercent(s.dm, 2, 1, 3, value);
        QCOMPARE(st.ok(), accepted);
        const double held = allocValues(s.dm, 2, 1).Pct[2];
        if (accepted) {
            // Accepted values read back rounded to float and widened again. For example, 33.33
            // does not return as the double 33.33, so the expected value is rounded the same way.
            QCOMPARE(held, double(float(value)));
        } else {
            QCOMPARE(st.message().text, QString("The percentage must be between 0 and 100."));
            QCOMPARE(held, 12.5);
        }
    }

    void missingRowMadeAlone()
    {
        OpenStore s;
        QVERIFY(masterlist::createAllocationRows(s.dm, 9).ok());
        QVERIFY(masterlist::setAllocPercent(s.dm, 9, 1, 1, 60).ok());
        // The row for category 2 is removed behind the service's back with raw SQL. The table is
        // then touched before the setter runs.
        QVERIFY(s.dm.exec("DELETE FROM " + ORVDataModule::qualified(TableId::AssetAllocValues) +
                          " WHERE MLID = 9 AND AllocID = 2").ok());
        s.dm.touch(TableId::AssetAllocValues);
        // Setting a percentage on the missing row recreates it, so the count returns to 10.
        // Sub-category 4 goes to Pct[3], and category 1's 60 is kept.
        QVERIFY(masterlist::setAllocPercent(s.dm, 9, 2, 4, 25).ok());
        QCOMPARE(count(s.dm, TableId::AssetAllocValues, "MLID = 9"), 10);
        QCOMPARE(allocValues(s.dm, 9, 2).Pct[3], 25.0);
        QCOMPARE(allocValues(s.dm, 9, 1).Pct[0], 60.0);
    }

    void totalAndLabels()
    {
        AssetAllocValueRec v;
        v.Pct = {12.5, 30.25, 0, 0, 0, 0, 0, 0, 0, 0.1};
        // 12.5 + 30.25 + 0.1 = 42.85.
        QCOMPARE(formatAllocTotal(allocTotal(v)), QString("42.85  "));
        v.Pct = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
        // Ten times 100 gives 1000.00, so the total is not capped at 100.
        QCOMPARE(formatAllocTotal(allocTotal(v)), QString("1000.00  "));
        // The label is six blanks followed by the name. A 16-character name is kept whole, and a
        // 20-character one gives 22 characters, that is 6 + 16.
        QCOMPARE(subCategoryLabel("Small"), QString("      Small"));
        QCOMPARE(subCategoryLabel("ABCDEFGHIJKLMNOP"), QString("      ABCDEFGHIJKLMNOP"));
        QCOMPARE(subCategoryLabel("ABCDEFGHIJKLMNOPQRST").size(), 22);
    }
};

QTEST_GUILESS_MAIN(TestAllocAssignments)
#include "tst_allocassignments.moc"
