/*
 * Manages the Portfolio table: the Selected mark, set for whole sets of portfolios or one at a
 * time, short-name filtering and lookup, saving, and deletion. Selections collect PfIDs from
 * store::portfolios or store::holdersOf, stepping the progress per candidate, and hand them to
 * markSelected, which writes every mark in one transaction. Saving uses checkPortfolio and
 * keptStoredName to decide the stored short name. Deletion nests ledger::deleteScope in its own
 * transaction before removing the Portfolio row.
 */
#include "core/portfolios/PortfolioDirectory.h"

#include "core/base/DbMessages.h"
#include "core/base/Progress.h"
#include "core/portfolios/Ledger.h"
#include "core/store/DataModule.h"

#include <cmath>

namespace orv {

using store::TableId;

namespace {

QString pfTable() { return ORVDataModule::qualified(TableId::Portfolio); }

// Marks the given portfolios selected, in one transaction.
Status markSelected(ORVDataModule& dm, const std::vector<int>& ids)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    // Marks are only set, never cleared, so portfolios already selected stay selected. An empty
    // ids still opens and commits a transaction and touches Portfolio.
    for (int id : ids) {
        const Status st = dm.exec(QStringLiteral("UPDATE %1 SET Selected = 1 WHERE PfID = ?").arg(pfTable()), {id});
        if (!st)
            return st;
        dm.notePortfolio(id);
    }
    dm.touch(TableId::Portfolio);
    return tx.commit();
}

}  // namespace

bool familyMatches(PfFamilyRule rule, const QString& text, const QString& shortName)
{
    // The empty text is checked first, so even Equals never matches an empty short name.
    if (text.isEmpty())
        return false;
    switch (rule) {
    // Example: text "gr" with StartsWith matches "GROWTH" and "Growth2", but with Equals matches
    // neither.
    case PfFamilyRule::StartsWith: return shortName.toUpper().startsWith(text.toUpper());
    case PfFamilyRule::Contains: return shortName.toUpper().contains(text.toUpper());
    case PfFamilyRule::Equals: return shortName == text;
    }
    return false;
}

bool issueSelectionMatches(PfIssueSelection kind, double shares)
{
    // Example: a balance of -3 shares has magnitude 3 and counts as open; a magnitude exactly
    // equal to kSharesZero is neither open nor closed.
    const double a = std::fabs(shares);
    switch (kind) {
    case PfIssueSelection::TransactionExists: return true;
    case PfIssueSelection::OpenAccounts: return a > kSharesZero;
    case PfIssueSelection::ClosedAccounts: return a < kSharesZero;
    }
    return false;
}

Status ClearPfSelections(ORVDataModule& dm)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    // With no WHERE clause every row is cleared, so every portfolio is noted at once.
    const Status st = dm.exec(QStringLiteral("UPDATE %1 SET Selected = 0").arg(pfTable()));
    if (!st)
        return st;
    dm.touch(TableId::Portfolio);
    dm.noteAllPortfolios();
    return tx.commit();
}

Status SelectAllPortfolios(ORVDataModule& dm, Progress& progress)
{
    const auto all = store::portfolios(dm);
    progress.setRange(int(all.size()));
    std::vector<int> ids;
    // The progress steps while PfIDs are collected; the writing in markSelected reports no
    // progress.
    for (const auto& p : all) {
        ids.push_back(p.PfID);
        progress.step();
    }
    return markSelected(dm, ids);
}

Result<int> SelectPfFamily(ORVDataModule& dm, PfFamilyRule rule, const QString& text, Progress& progress)
{
    const auto all = store::portfolios(dm);
    progress.setRange(int(all.size()));
    std::vector<int> ids;
    for (const auto& p : all) {
        if (familyMatches(rule, text, p.ShortName))
            ids.push_back(p.PfID);
        progress.step();
    }
    const Status st = markSelected(dm, ids);
    if (!st)
        return st.message();
    return int(ids.size());
}

Result<int> SelectPfByIssue(ORVDataModule& dm, int mlID, PfIssueSelection kind, Progress& progress)
{
    // Only the portfolios that store::holdersOf returns for the issue are candidates, and the test
    // is applied to each holder's Shares.
    const auto holders = store::holdersOf(dm, mlID);
    progress.setRange(int(holders.size()));
    std::vector<int> ids;
    for (const auto& h : holders) {
        if (issueSelectionMatches(kind, h.Shares))
            ids.push_back(h.PfID);
        progress.step();
    }
    const Status st = markSelected(dm, ids);
    if (!st)
        return st.message();
    return int(ids.size());
}

Status setPfSelected(ORVDataModule& dm, int pfID, bool selected)
{
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    const Status st =
        dm.exec(QStringLiteral("UPDATE %1 SET Selected = ? WHERE PfID = ?").arg(pfTable()), {selected ? 1 : 0, pfID});
    if (!st)
        return st;
    dm.touch(TableId::Portfolio);
    dm.notePortfolio(pfID);
    return tx.commit();
}

std::vector<PortfolioRec> selectedPortfolios(ORVDataModule& dm)
{
    std::vector<PortfolioRec> out;
    // Filters store::portfolios in the order it returns them, moving each selected record out of
    // the temporary list.
    for (auto& p : store::portfolios(dm))
        if (p.Selected)
            out.push_back(std::move(p));
    return out;
}

QString filterShortNameInput(const QString& typed)
{
    QString out;
    for (QChar c : typed) {
        // Characters outside "!" to "~", including blanks and anything non-ASCII, are dropped
        // rather than refused. For example, "ab c" gives "ABC", and the loop stops once 12
        // characters are kept.
        if (c.unicode() >= '!' && c.unicode() <= '~')
            out += c.toUpper();
        if (out.size() == kPfShortNameMax)
            break;
    }
    return out;
}

QString shortNameBlankText() { return QStringLiteral("Short Name must not be blank."); }

std::optional<PortfolioRec> portfolioByShortName(ORVDataModule& dm, const QString& shortName)
{
    const QString wanted = shortName.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    // When several names match, the lowest PfID wins, and the full record is then read through
    // store::portfolio.
    Query q = dm.query(QStringLiteral("SELECT PfID FROM %1 WHERE ShortName = ?1 COLLATE NOCASE ORDER BY PfID LIMIT 1")
                           .arg(pfTable()));
    q.bind(1, wanted);
    if (!q.next())
        return std::nullopt;
    return store::portfolio(dm, int(q.int64(0)));
}

namespace {
// The stored short name of a portfolio being edited, when the edit keeps it
// (ignoring case and outer blanks): such a name passed the rules of its time and
// is not checked against the typing rule again.
std::optional<QString> keptStoredName(ORVDataModule& dm, const PortfolioRec& r)
{
    // A PfID of 0 or less marks a new portfolio, which has no stored name to keep.
    if (r.PfID <= 0)
        return std::nullopt;
    const auto stored = store::portfolio(dm, r.PfID);
    if (!stored || stored->ShortName.trimmed().compare(r.ShortName.trimmed(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return stored->ShortName;
}
}  // namespace

Status checkPortfolio(ORVDataModule& dm, const PortfolioRec& r)
{
    const QString name = r.ShortName.trimmed();
    if (name.isEmpty())
        return Message{MsgType::Custom, shortNameBlankText(), Btn::OK, true, 0};
    // The filter round-trip catches any blank, out-of-range character or excess length. "MY PF"
    // filters to "MYPF", which differs from "MY PF", so it is refused unless it is the portfolio's
    // kept stored name.
    if (filterShortNameInput(name) != name.toUpper() && !keptStoredName(dm, r))
        return Message::error(QStringLiteral("Short Name may hold at most 12 characters from \"!\" to \"~\", "
                                             "without blanks.\r\rTry again."));
    // The name found must belong to another PfID; a portfolio finding itself, as on an edit, is
    // not a clash.
    if (const auto other = portfolioByShortName(dm, name); other && other->PfID != r.PfID)
        return Message::error(QStringLiteral("A portfolio named %1 already exists.\r\rTry again.").arg(name.toUpper()));
    return Status::success();
}

Result<int> savePortfolio(ORVDataModule& dm, PortfolioRec r)
{
    if (const Status st = checkPortfolio(dm, r); !st)
        return st.message();
    // A kept name stays as stored; a new one is stored upper-cased.
    const auto kept = keptStoredName(dm, r);
    r.ShortName = kept ? *kept : r.ShortName.trimmed().toUpper();
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    int pfID = r.PfID;
    if (pfID <= 0) {
        const auto id = store::insertRow(dm, TableId::Portfolio, store::toFields(r));
        if (!id)
            return id.message();
        pfID = int(*id);
    } else {
        QVariantMap f = store::toFields(r);
        // On update, PfID and Selected are left out of the written fields, so the key and the
        // selection mark keep their stored values.
        f.remove(QStringLiteral("PfID"));
        f.remove(QStringLiteral("Selected"));
        if (const Status st = store::updateRow(dm, TableId::Portfolio, pfID, f); !st)
            return st.message();
    }
    dm.notePortfolio(pfID);
    if (const Status st = tx.commit(); !st)
        return st.message();
    return pfID;
}

QString deletePortfolioQuestion() { return QStringLiteral("Delete this portfolio and all associated transactions?"); }
QString deletingTransactionsText() { return QStringLiteral("Deleting transactions..."); }

Result<int> deletePortfolio(ORVDataModule& dm, int pfID, Progress& progress)
{
    progress.setStatus(deletingTransactionsText());
    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    // deleteScope runs nested in this transaction and sets the progress range and steps; its
    // failure returns before the Portfolio row is deleted.
    const auto deleted = ledger::deleteScope(dm, pfID, std::nullopt, progress);
    if (!deleted)
        return deleted;
    if (const Status st = dm.exec(QStringLiteral("DELETE FROM %1 WHERE PfID = ?").arg(pfTable()), {pfID}); !st)
        return st.message();
    dm.touch(TableId::Portfolio);
    dm.notePortfolio(pfID);
    if (const Status st = tx.commit(); !st)
        return st.message();
    return *deleted;
}

}  // namespace orv
