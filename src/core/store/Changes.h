#pragma once
// What a committed write changed: the tables, and where known the issues (MLID)
// and portfolios (PfID) whose rows changed. The data module collects it while a
// transaction runs and hands it to its listeners once the outermost transaction
// has committed, so a window refreshes from what really reached the files and
// never from a write that was rolled back.

#include "core/store/Schema.h"

#include <QSet>
#include <bitset>

namespace orv {

struct ChangeSet {
    std::bitset<store::kTableCount> tables;
    QSet<int> issues;        // MLIDs; empty with allIssues or when unknown
    QSet<int> portfolios;    // PfIDs; empty with allPortfolios or when unknown
    bool allIssues = false;  // every issue may have changed (a bulk write)
    bool allPortfolios = false;

    bool empty() const { return tables.none() && issues.isEmpty() && portfolios.isEmpty(); }
    bool touches(store::TableId id) const { return tables.test(size_t(id)); }
    // True when the change may concern issue mlID (named, or a bulk change, or a
    // change of the issue's tables with no issue named).
    bool mayConcernIssue(int mlID) const { return allIssues || issues.contains(mlID) || issues.isEmpty(); }
    bool mayConcernPortfolio(int pfID) const
    {
        return allPortfolios || portfolios.contains(pfID) || portfolios.isEmpty();
    }
    void merge(const ChangeSet& o)
    {
        tables |= o.tables;
        issues.unite(o.issues);
        portfolios.unite(o.portfolios);
        allIssues = allIssues || o.allIssues;
        allPortfolios = allPortfolios || o.allPortfolios;
    }
};

}  // namespace orv
