// Asset allocation categories and the issues' percentages.
#include "core/masterlist/AllocAssignments.h"

#include "core/base/Format.h"
#include "core/store/DataModule.h"

#include <optional>

namespace orv {

using store::TableId;

QString pctField(int sub) { return QStringLiteral("Pct%1").arg(sub); }
QString subField(int sub) { return QStringLiteral("Sub%1").arg(sub); }

std::vector<AssetAllocHdrRec> allocHdrs(ORVDataModule& dm)
{
    QStringList cols{QStringLiteral("AllocID"), QStringLiteral("Title")};
    for (int s = 1; s <= kAllocSubs; ++s)
        cols << subField(s);
    // Ordering by rowid within AllocID keeps duplicate ids in the order they were inserted.
    Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY AllocID, rowid")
                           .arg(cols.join(QStringLiteral(", ")), ORVDataModule::qualified(TableId::AssetAllocHdrs)));
    std::vector<AssetAllocHdrRec> out;
    while (q.next()) {
        AssetAllocHdrRec r;
        r.AllocID = int(q.int64(0));
        r.Title = q.text(1);
        // Sub[0..9] come from result columns 2..11, after AllocID and Title.
        for (int s = 0; s < kAllocSubs; ++s)
            r.Sub[size_t(s)] = q.text(2 + s);
        out.push_back(r);
    }
    return out;
}

// A 16-character title gives exactly 22 characters; any longer title is cut at the end.
QString subCategoryLabel(const QString& subTitle) { return (QStringLiteral("      ") + subTitle).left(kAllocLabelLen); }

AssetAllocValueRec allocValues(ORVDataModule& dm, int mlID, int allocID)
{
    AssetAllocValueRec r;
    r.MLID = mlID;
    r.AllocID = allocID;
    QStringList cols;
    for (int s = 1; s <= kAllocSubs; ++s)
        cols << pctField(s);
    Query q = dm.query(QStringLiteral("SELECT %1 FROM %2 WHERE MLID = ? AND AllocID = ? ORDER BY rowid")
                           .arg(cols.join(QStringLiteral(", ")), ORVDataModule::qualified(TableId::AssetAllocValues)));
    q.bind(1, mlID).bind(2, allocID);
    // Only the first matching row is read. A NULL field reads as 0, and a missing row leaves the
    // defaults.
    if (q.next())
        for (int s = 0; s < kAllocSubs; ++s)
            r.Pct[size_t(s)] = q.isNull(s) ? 0.0 : allocPercent(q.real(s));
    return r;
}

Message allocPercentRangeMessage()
{
    return Message::warning(QStringLiteral("The percentage must be between 0 and 100."));
}

// Passing the value through float gives the same value that a 32-bit field stores, so values
// compare equal to what was saved.
double allocPercent(double value) { return double(float(value)); }

double allocTotal(const AssetAllocValueRec& values)
{
    // The sum is built in float, so the total matches single-precision stored values rather than
    // double sums.
    float sum = 0.0f;
    for (double v : values.Pct)
        sum += float(v);
    return double(sum);
}

QString formatAllocTotal(double total) { return fmtNumber(total, QStringLiteral("###0.#0  ")); }

}  // namespace orv
