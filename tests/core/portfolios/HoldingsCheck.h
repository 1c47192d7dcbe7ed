#pragma once
// Shared by the holdings tests: the summary compared with a plain recomputation
// from Transactions.
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"

#include <QtTest>
#include <map>

namespace orvtest {

// Each TransxSummary row equals the transactions of its holding summed in date
// order (so the figures agree to the last bit), a row exists exactly for the
// holdings with transactions, and open/closed reads the same from both.
inline void verifySummary(orv::ORVDataModule& dm)
{
    using orv::ORVDataModule;
    using orv::store::TableId;
    using Key = std::pair<int, int>;
    std::map<Key, double> expected;
    orv::Query t = dm.query(QStringLiteral("SELECT PfID, MLID, BuySell, Shares FROM %1 ORDER BY PfID, MLID, Date, rowid")
                                .arg(ORVDataModule::qualified(TableId::Transactions)));
    while (t.next())
        expected[{int(t.int64(0)), int(t.int64(1))}] += t.text(2) == QLatin1String("Buy") ? t.real(3) : -t.real(3);
    std::map<Key, double> actual;
    orv::Query q = dm.query(
        QStringLiteral("SELECT PfID, MLID, Shares FROM %1").arg(ORVDataModule::qualified(TableId::TransxSummary)));
    while (q.next()) {
        const Key key{int(q.int64(0)), int(q.int64(1))};
        QVERIFY2(!actual.count(key), "two summary rows for one holding");
        actual[key] = q.real(2);
    }
    QCOMPARE(actual.size(), expected.size());
    for (const auto& [key, shares] : expected) {
        QVERIFY2(actual.count(key), qPrintable(QString("missing holding %1/%2").arg(key.first).arg(key.second)));
        QVERIFY2(actual[key] == shares, qPrintable(QString("holding %1/%2: %3 != %4")
                                                       .arg(key.first)
                                                       .arg(key.second)
                                                       .arg(actual[key], 0, 'g', 17)
                                                       .arg(shares, 0, 'g', 17)));
        QCOMPARE(orv::issueSelectionMatches(orv::PfIssueSelection::OpenAccounts, actual[key]),
                 orv::issueSelectionMatches(orv::PfIssueSelection::OpenAccounts, shares));
    }
}

}  // namespace orvtest
