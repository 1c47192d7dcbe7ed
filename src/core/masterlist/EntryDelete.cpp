// The Delete Entry cascade.
#include "core/masterlist/EntryDelete.h"

#include "core/base/DbMessages.h"
#include "core/masterlist/MasterListService.h"
#include "core/portfolios/Ledger.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

#include <QFile>
#include <QVector>

namespace orv {

using store::TableId;

QString deleteEntryQuestion(const QString& shortName)
{
    // Qt labels show "&" as it is (no accelerator without a buddy), so the name
    // is not doubled here.
    return QStringLiteral("Delete   ") + shortName + QStringLiteral("   and all associated");
}

QString pfMultipleListFile(const QString& tempPath, const QString& shortName)
{
    if (!shortName.contains(QLatin1String("[Pf]Multiple")) || tempPath.isEmpty())
        return QString();
    return tempPath + shortName + QStringLiteral(".TXT");
}

Status DeleteEntry(ORVDataModule& dm, int mlID, const QString& tempPath, Progress& progress,
                   const std::function<void(DeleteEntryStep)>& stepDone)
{
    const std::optional<MasterListRec> entry = store::masterListEntry(dm, mlID);
    if (!entry)
        return Message::error(QStringLiteral("There is no Master List entry %1.").arg(mlID));
    auto done = [&](DeleteEntryStep s) {
        if (stepDone)
            stepDone(s);
    };

    Transaction tx(dm);
    if (!tx.started())
        return transactionNotStarted();
    // The issue's prices and distributions, then its transactions and holdings,
    // each through the service that owns them; this transaction holds it all.
    if (const Status st = prices::removeIssue(dm, mlID, progress, [&] { done(DeleteEntryStep::Prices); }); !st)
        return st;
    done(DeleteEntryStep::Distributions);
    if (const Status st = ledger::removeIssue(dm, mlID, progress); !st)
        return st;
    done(DeleteEntryStep::Transactions);
    if (const Status st = masterlist::removeEntry(dm, mlID); !st)
        return st;
    if (const Status st = tx.commit(); !st)
        return st;
    // The sheet the name checks read loses the name at once.
    if (dm.MLDisplay.contains(entry->RowNum, entry->ColNum))
        dm.MLDisplay.at(entry->RowNum, entry->ColNum).shortName.clear();

    const QString listFile = pfMultipleListFile(tempPath, entry->ShortName);
    if (!listFile.isEmpty() && QFile::exists(listFile))
        QFile::remove(listFile);
    return Status::success();
}

}  // namespace orv
