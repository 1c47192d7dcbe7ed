/*
 * Sets up a test data path and provides short helpers that write rows into it. DataPathFixture
 * builds on SessionFixture, and every writer goes through the base's dm(). The constructor records
 * whether the base session came up and whether openData() then succeeded, so ok() is the only
 * check a test needs. The writers never stop a test on their own. A failed insert only logs a
 * qWarning. addEntry and addPortfolio also return -1, so a later comparison in the test fails.
 */
#pragma once
// A fresh data path for the selection and progress window tests: the user folder
// and a program folder with the template tables in a temporary folder, the
// session opened on it, and small writers for entries, prices, portfolios and
// holdings.

#include <QtTest>

#include "../../support/SeedRows.h"
#include "../../support/SessionFixture.h"
#include "../../support/EntryRows.h"

namespace orv::testing {

class DataPathFixture : public SessionFixture {
public:
    // Opens a fresh data path; check ok() afterwards.
    DataPathFixture() { opened_ = SessionFixture::ok() && openData(); }
    bool ok() const { return opened_; }
    QString tempPath() const { return appState().TempPath; }

    int addEntry(const QString& name, int col, int row, const QString& ticker = {}, const QString& icdi = {},
                 const QString& cusip = {}, const QString& type = QStringLiteral("Mutual fund"))
    {
        MasterListRec r;
        r.ShortName = name;
        r.LongName = name + QStringLiteral(" long");
        r.Type = type;
        r.Ticker = ticker;
        r.ICDINumber = icdi;
        r.CUSIP = cusip;
        r.ColNum = col;
        r.RowNum = row;
        auto id = testing::insertEntryRow(dm(), r);
        if (!id.ok())
            qWarning() << "insertMasterList" << id.message().text;
        // The row id is narrowed to int. The -1 on failure cannot be mistaken for a real id in the
        // selection tests that compare ids.
        return id.ok() ? int(id.value()) : -1;
    }
    int addPortfolio(const QString& name)
    {
        PortfolioRec p;
        p.ShortName = name;
        p.LongName = name + QStringLiteral(" long");
        auto id = store::insertRow(dm(), store::TableId::Portfolio, store::toFields(p));
        if (!id.ok())
            qWarning() << "insertPortfolio" << id.message().text;
        return id.ok() ? int(id.value()) : -1;
    }
    void addHolding(int pfID, int mlID, double shares)
    {
        TransxSummaryRec h;
        h.PfID = pfID;
        h.MLID = mlID;
        h.Shares = shares;
        auto id = store::insertRow(dm(), store::TableId::TransxSummary, store::toFields(h));
        if (!id.ok())
            qWarning() << "insert TransxSummary" << id.message().text;
    }
    void addPrice(int mlID, Day day, double price)
    {
        PriceRec p;
        p.MLID = mlID;
        p.Date = day;
        p.Price = price;
        // AdjPrice equals Price, so the seeded row carries no adjustment.
        p.AdjPrice = price;
        auto st = orv::testing::seedPriceRow(dm(), p);
        if (!st.ok())
            qWarning() << "storePriceRow" << st.message().text;
    }
    void addDistribution(int mlID, Day exDate, double total)
    {
        DistributionRec d;
        d.MLID = mlID;
        // The ex-, record and pay dates all fall on the same day, so a test needs only one date
        // for the distribution.
        d.ExDate = d.RecDate = d.PayDate = exDate;
        // The whole distribution counts as income, and Total equals Income.
        d.Total = d.Income = total;
        auto id = orv::testing::seedDistribution(dm(), d);
        if (!id.ok())
            qWarning() << "insertDistribution" << id.message().text;
    }

private:
    // Stays false when the base session or openData() failed.
    bool opened_ = false;
};

}  // namespace orv::testing
