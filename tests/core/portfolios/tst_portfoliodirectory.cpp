// Guards the portfolio directory rules: the family match (starts with, contains,
// equals with its case rule), the thresholds of the issue-based selections (short
// positions, dust balances), selections that must add to the current marks rather
// than replace them, the short-name rules (blank, blanks inside, duplicates), and
// the delete cascade that must remove transactions, holdings and the portfolio
// together and leave other portfolios alone, and the change each write announces
// (the Portfolio table and the portfolio it changed, once, after the commit).
#include "../store/StoreFixture.h"
#include "core/base/Progress.h"
#include "core/portfolios/PortfolioDirectory.h"

using namespace orv;
using namespace orv::store;
using namespace orvtest;

namespace {
// Stores a portfolio with only ShortName set through insertRow, so it bypasses savePortfolio's
// name checks. It returns the new id as int. A failed insert stops the whole run with qFatal,
// because every later step would refer to that id.
int addPf(ORVDataModule& dm, const QString& name)
{
    PortfolioRec r;
    r.ShortName = name;
    const auto id = insertRow(dm, TableId::Portfolio, toFields(r));  // direct insert: names the dialog would refuse too
    if (!id)
        qFatal("portfolio insert failed: %s", qPrintable(id.message().text));
    return int(*id);
}
// Collects the ShortName of each portfolio that selectedPortfolios returns, in the order it
// returns them. The expected lists are alphabetical rather than insertion order (BROKER, IRA2;
// CLOSED before LONG), so each QCOMPARE also checks that ordering.
QStringList selectedNames(ORVDataModule& dm)
{
    QStringList out;
    for (const auto& p : selectedPortfolios(dm))
        out << p.ShortName;
    return out;
}
}  // namespace

class TestPortfolioDirectory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The lower-case text "ira" still matches IRA-JOHN and IRA2 under StartsWith and under
    // Contains, so those two rules ignore case. Equals does not: "ira" finds nothing, while "IRA2"
    // finds itself. MY IRA matches only under Contains.
    void family_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The rule travels through the data table as an int column and is cast back with
        // PfFamilyRule(rule) in family().
        const int S = int(PfFamilyRule::StartsWith), C = int(PfFamilyRule::Contains), E = int(PfFamilyRule::Equals);
        QTest::newRow("starts with ira") << S << "ira" << QStringList{"IRA-JOHN", "IRA2"};
        QTest::newRow("contains ira") << C << "ira" << QStringList{"IRA-JOHN", "IRA2", "MY IRA"};
        QTest::newRow("equals ira (case matters)") << E << "ira" << QStringList{};
        QTest::newRow("equals IRA2") << E << "IRA2" << QStringList{"IRA2"};
        // Every name contains the empty string, yet the expected result is no selection at all, so
        // an empty text must be treated as "select nothing".
        QTest::newRow("empty text selects nothing") << C << "" << QStringList{};
    }
    void family()
    {
        QFETCH(int, rule);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Each data row gets a fresh store holding the same four names. BROKER never matches
        // "ira", whatever the rule.
        OpenStore s;
        for (const char* n : {"IRA-JOHN", "IRA2", "MY IRA", "BROKER"})
            addPf(s.dm, n);
        NullProgress p;
        const auto n = SelectPfFamily(s.dm, PfFamilyRule(rule), text, p);
        QVERIFY(n.ok());
        // The count returned by SelectPfFamily must equal the number of names selected, e.g. 3 for
        // Contains "ira".
        QCOMPARE(*n, int(expected.size()));
        QCOMPARE(selectedNames(s.dm), expected);
    }

    void familyKeepsOtherMarks()
    {
        OpenStore s;
        // BROKER is marked by hand first, so the family selection can be seen to add to existing
        // marks instead of replacing them.
        const int broker = addPf(s.dm, "BROKER");
        addPf(s.dm, "IRA2");
        QVERIFY(setPfSelected(s.dm, broker, true).ok());
        NullProgress p;
        QVERIFY(SelectPfFamily(s.dm, PfFamilyRule::StartsWith, "ira", p).ok());
        // StartsWith "ira" adds IRA2 and leaves BROKER marked.
        QCOMPARE(selectedNames(s.dm), (QStringList{"BROKER", "IRA2"}));
        // ClearPfSelections takes no Progress, unlike the select-all and family calls. After it,
        // no portfolio is selected.
        QVERIFY(ClearPfSelections(s.dm).ok());
        QVERIFY(selectedNames(s.dm).isEmpty());
        QVERIFY(SelectAllPortfolios(s.dm, p).ok());
        QCOMPARE(selectedNames(s.dm), (QStringList{"BROKER", "IRA2"}));
    }

    void byIssue_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        // Every portfolio with a holding row of the issue counts as having a transaction,
        // including CLOSED with zero shares and SHORT with a negative count. ELSEWHERE is absent
        // because its row belongs to another issue.
        QTest::newRow("transaction exists") << int(PfIssueSelection::TransactionExists)
                                            << QStringList{"CLOSED", "DUST", "EDGE", "LONG", "NEGEDGE", "OVER",
                                                           "SHORT", "UNDER"};
        // Exactly 0.00005 shares (either sign) is neither open (more than
        // 0.00005) nor closed (less than 0.00005).
        QTest::newRow("open accounts: short position and 0.00006 yes, dust and 0.00005 no")
            << int(PfIssueSelection::OpenAccounts) << QStringList{"LONG", "OVER", "SHORT"};
        // The open list includes SHORT at -10, so the open test compares the size of the position,
        // not its sign. NEGEDGE and EDGE appear in neither the open list nor the closed list.
        QTest::newRow("closed accounts: zero, dust and 0.00004, not 0.00005")
            << int(PfIssueSelection::ClosedAccounts) << QStringList{"CLOSED", "DUST", "UNDER"};
    }
    void byIssue()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        OpenStore s;
        // A second issue exists only so that the ELSEWHERE holding can be shown not to count for
        // FUND.
        const int ml = int(addML(s.dm, "FUND", 1, 0));
        const int other = int(addML(s.dm, "OTHER", 2, 0));
        const QList<QPair<QString, double>> holdings{{"LONG", 100}, {"SHORT", -10}, {"DUST", 0.00001}, {"CLOSED", 0},
                                                     {"UNDER", 0.00004}, {"EDGE", 0.00005}, {"NEGEDGE", -0.00005},
                                                     {"OVER", 0.00006}};
        // Each portfolio is named after the case it tests and gets one TransxSummary row for FUND
        // with the listed shares.
        for (const auto& [name, shares] : holdings) {
            TransxSummaryRec h;
            h.PfID = addPf(s.dm, name);
            h.MLID = ml;
            h.Shares = shares;
            h.Reinvest = "All";
            QVERIFY(insertRow(s.dm, TableId::TransxSummary, toFields(h)).ok());
        }
        TransxSummaryRec h;  // a holding of another issue never counts
        h.PfID = addPf(s.dm, "ELSEWHERE");
        h.MLID = other;
        h.Shares = 5;
        QVERIFY(insertRow(s.dm, TableId::TransxSummary, toFields(h)).ok());
        NullProgress p;
        // Only the FUND id is passed. Each kind must select exactly its expected names, in name
        // order.
        QVERIFY(SelectPfByIssue(s.dm, ml, PfIssueSelection(kind), p).ok());
        QCOMPARE(selectedNames(s.dm), expected);
    }

    void shortNameInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Filtering as the user types: upper-case the text, drop blanks, keep at most twelve
        // characters and drop non-ASCII characters. For example, "abcdefghijklmnop" (16
        // characters) keeps its first 12. In "café~!", the é is removed and the ASCII punctuation
        // stays.
        QTest::newRow("upper case") << "ira-john" << "IRA-JOHN";
        QTest::newRow("blanks dropped") << "my ira" << "MYIRA";
        QTest::newRow("twelve at most") << "abcdefghijklmnop" << "ABCDEFGHIJKL";
        QTest::newRow("non-ASCII dropped") << QString::fromUtf8("caf\u00e9~!") << "CAF~!";
    }
    void shortNameInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(filterShortNameInput(typed), kept);
    }

    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");  // empty: saved
        // Outer blanks are trimmed before the blank-inside rule applies, so "  joint " saves as
        // JOINT.
        QTest::newRow("new name saved upper-cased") << "  joint " << "";
        QTest::newRow("blank") << "   " << "Short Name must not be blank.";
        // Refusals are compared with startsWith, so this row only checks the opening of a longer
        // message.
        QTest::newRow("blank inside") << "MY IRA" << "Short Name may hold";
        // The duplicate test ignores case: "broker" collides with BROKER, and the message names
        // the stored spelling.
        QTest::newRow("duplicate ignoring case") << "broker" << "A portfolio named BROKER already exists.";
    }
    void save()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        OpenStore s;
        // BROKER is inserted before the save. For every refusal the table must still hold just
        // that one row, proving a refused save writes nothing.
        addPf(s.dm, "BROKER");
        PortfolioRec r;
        r.ShortName = name;
        r.LongName = "Long";
        const auto id = savePortfolio(s.dm, r);
        QCOMPARE(id.ok(), refusal.isEmpty());
        if (!id.ok()) {
            QVERIFY2(id.message().text.startsWith(refusal), qPrintable(id.message().text));
            QCOMPARE(portfolios(s.dm).size(), size_t(1));
        } else {
            // A saved name equals the input trimmed and upper-cased.
            QCOMPARE(portfolio(s.dm, *id)->ShortName, name.trimmed().toUpper());
        }
    }

    void editKeepsNameAndSelection()
    {
        OpenStore s;
        const int id = addPf(s.dm, "BROKER");
        QVERIFY(setPfSelected(s.dm, id, true).ok());
        // The record is read after the mark, so it carries Selected. The check shows that saving
        // does not clear it.
        auto r = *portfolio(s.dm, id);
        r.TaxID = "123-45";
        const auto saved = savePortfolio(s.dm, r);  // its own name is no duplicate
        // The failure text is read only when the save failed, since message() is only consulted on
        // failure.
        QVERIFY2(saved.ok(), saved.ok() ? "" : qPrintable(saved.message().text));
        QCOMPARE(portfolio(s.dm, id)->TaxID, QString("123-45"));
        QVERIFY(portfolio(s.dm, id)->Selected);
    }

    // A short name stored before the typing rule (blanks, lower case) does not
    // block saving the portfolio's other fields; a new name must obey the rule.
    void storedNameBreakingRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");  // empty: refused
        // The stored "Sample IRA" breaks the typing rule. Typing it back, even in another case
        // with outer blanks, counts as keeping the name and stores it unchanged. A real rename
        // must obey the rule.
        QTest::newRow("name kept") << "Sample IRA" << "Sample IRA";
        QTest::newRow("kept, other case and blanks") << " SAMPLE ira " << "Sample IRA";
        QTest::newRow("renamed to a valid name") << "sample-ira" << "SAMPLE-IRA";
        QTest::newRow("renamed, still with a blank") << "Sample IRA2" << "";
    }
    void storedNameBreakingRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        OpenStore s;
        const int id = addPf(s.dm, "Sample IRA");
        auto r = *portfolio(s.dm, id);
        r.ShortName = typed;
        r.TaxID = "123-45";
        const auto saved = savePortfolio(s.dm, r);
        QCOMPARE(saved.ok(), !stored.isEmpty());
        // A refused rename also drops the TaxID change: the whole save is refused, not just the
        // name.
        if (stored.isEmpty()) {
            QVERIFY(saved.message().text.startsWith("Short Name may hold"));
            QCOMPARE(portfolio(s.dm, id)->ShortName, QString("Sample IRA"));
            QVERIFY(portfolio(s.dm, id)->TaxID.isEmpty());
        } else {
            QCOMPARE(portfolio(s.dm, id)->ShortName, stored);
            QCOMPARE(portfolio(s.dm, id)->TaxID, QString("123-45"));
        }
    }

    void deleteCascade()
    {
        OpenStore s;
        const int keep = addPf(s.dm, "KEEP");
        const int gone = addPf(s.dm, "GONE");
        // Each portfolio gets five transactions of issue 7 on days 45000 to 45004 and one holding
        // row, so the table holds ten transactions before the delete.
        for (int i = 0; i < 5; ++i) {
            addTx(s.dm, gone, 7, 45000 + i, "Buy", 10);
            addTx(s.dm, keep, 7, 45000 + i, "Buy", 1);
        }
        TransxSummaryRec h;
        h.PfID = gone;
        h.MLID = 7;
        QVERIFY(insertRow(s.dm, TableId::TransxSummary, toFields(h)).ok());
        h.PfID = keep;
        QVERIFY(insertRow(s.dm, TableId::TransxSummary, toFields(h)).ok());
        // The cursor is taken before the delete, so its later recordCount of 5 shows that an open
        // cursor sees rows removed by deletePortfolio.
        Table& cursor = s.dm.fftblTransactions();
        QCOMPARE(cursor.recordCount(), 10);
        NullProgress p;
        const auto n = deletePortfolio(s.dm, gone, p);
        QVERIFY(n.ok());
        // The count returned covers only the transactions removed (5), not the holding row or the
        // portfolio row.
        QCOMPARE(*n, 5);
        QVERIFY(!portfolio(s.dm, gone));
        QVERIFY(transactionsOfPortfolio(s.dm, gone).empty());
        QVERIFY(holdingsOf(s.dm, gone).empty());
        // KEEP keeps all five of its transactions and its one holding.
        QCOMPARE(transactionsOfPortfolio(s.dm, keep).size(), size_t(5));
        QCOMPARE(holdingsOf(s.dm, keep).size(), size_t(1));
        QCOMPARE(cursor.recordCount(), 5);  // open cursors see the deletion
    }

    void deleteRollsBackWhenAPartFails()
    {
        OpenStore s;
        const int gone = addPf(s.dm, "GONE");
        addTx(s.dm, gone, 7, 45000, "Buy", 10);
        // A trigger makes the last step (the portfolio row) fail.
        QVERIFY(s.dm.exec(QStringLiteral("CREATE TEMP TRIGGER nodel BEFORE DELETE ON %1 BEGIN "
                                         "SELECT RAISE(ABORT, 'refused'); END")
                              .arg(ORVDataModule::qualified(TableId::Portfolio)))
                    .ok());
        NullProgress p;
        // The transaction step runs before the trigger refuses the portfolio row.
        QVERIFY(!deletePortfolio(s.dm, gone, p).ok());
        QVERIFY(portfolio(s.dm, gone));
        // GONE's transaction is still there after the failure, so the steps of the cascade succeed
        // or fail as one unit.
        QCOMPARE(transactionsOfPortfolio(s.dm, gone).size(), size_t(1));
    }

    void writesAnnounceTheirPortfolio_data()
    {
        // Each op is a case of the switch in writesAnnounceTheirPortfolio.
        QTest::addColumn<int>("op");
        QTest::newRow("add") << 0;
        QTest::newRow("edit") << 1;
        QTest::newRow("mark one") << 2;
        QTest::newRow("select all") << 3;
        QTest::newRow("clear all") << 4;
        QTest::newRow("delete with its transactions") << 5;
    }
    void writesAnnounceTheirPortfolio()
    {
        QFETCH(int, op);
        OpenStore s;
        const int one = addPf(s.dm, "ONE");
        addTx(s.dm, one, 7, 45000, "Buy", 10);
        TransxSummaryRec h;
        h.PfID = one;
        h.MLID = 7;
        QVERIFY(insertRow(s.dm, TableId::TransxSummary, toFields(h)).ok());
        std::vector<ChangeSet> heard;
        // The subscription starts after the setup writes, so only the write under test is heard.
        // It is dropped by its id before the checks.
        const int id = s.dm.subscribe([&](const ChangeSet& c) { heard.push_back(c); });
        NullProgress p;
        PortfolioRec r = *portfolio(s.dm, one);
        int named = one;
        switch (op) {
        case 0:
            // PfID 0 makes savePortfolio add a new row. named then holds the new id, so the check
            // looks for that portfolio.
            r.PfID = 0;
            r.ShortName = "TWO";
            named = *savePortfolio(s.dm, r);
            break;
        case 1:
            r.LongName = "Renamed";
            QVERIFY(savePortfolio(s.dm, r).ok());
            break;
        case 2: QVERIFY(setPfSelected(s.dm, one, true).ok()); break;
        case 3: QVERIFY(SelectAllPortfolios(s.dm, p).ok()); break;
        case 4: QVERIFY(ClearPfSelections(s.dm).ok()); break;
        case 5: QVERIFY(deletePortfolio(s.dm, one, p).ok()); break;
        }
        s.dm.unsubscribe(id);
        // Exactly one ChangeSet per write, even when one write touches several tables or several
        // portfolios.
        QCOMPARE(heard.size(), size_t(1));
        QVERIFY(heard[0].touches(TableId::Portfolio));
        // A set may flag allPortfolios instead of listing ids, as select all or clear all may do.
        // Either form passes.
        QVERIFY(heard[0].allPortfolios || heard[0].portfolios.contains(named));
        if (op == 5) {
            // Deleting a portfolio also announces the Transactions and TransxSummary tables and
            // the issue of the removed rows, 7.
            QVERIFY(heard[0].touches(TableId::Transactions) && heard[0].touches(TableId::TransxSummary));
            QVERIFY(heard[0].issues.contains(7));
        }
    }
};

QTEST_GUILESS_MAIN(TestPortfolioDirectory)
#include "tst_portfoliodirectory.moc"
