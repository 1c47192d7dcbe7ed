// The Master List post rule: checks on an entry edited in the editing windows.
#include "core/base/IssueType.h"
#include "core/store/DataModule.h"

namespace orv {

namespace {
const QString kTryAgain = QStringLiteral("\r\rTry again.");

bool specialType(IssueType t)
{
    return t == IssueType::MoneyMarketFund || t == IssueType::Linear || t == IssueType::VariableAnnuity;
}
}  // namespace

Status checkMasterListPost(const MLEditMemo& memo, const QString& type, const QString& shortName,
                           const TMLDisplayArray& display, QString* faultField)
{
    const QString newType = type.trimmed();
    const QString newName = shortName.trimmed();
    const IssueType newKind = issueTypeOf(newType);
    if (faultField)
        *faultField = QStringLiteral("ShortName");

    // 1. A name is needed.
    if (newName.isEmpty())
        return Message::error(QStringLiteral("Short Name must not be blank.") + kTryAgain);

    // 2. Portfolio pseudo-entries are never edited, and no entry takes their mark.
    if (newName.contains(QStringLiteral("[Pf]")) || memo.oldPrefix == QStringLiteral("[Pf]"))
        return Message::error(QStringLiteral("Cannot edit [Pf] entry or use [Pf] in edits.") + kTryAgain);

    // 3. Changing the type: never to or from the three special types; any other
    //    type change is accepted at once.
    if (memo.oldType != newType) {
        if (!specialType(issueTypeOf(memo.oldType)) && !specialType(newKind))
            return Status::success();
        if (faultField)
            *faultField = QStringLiteral("Type");
        return Message::error(QStringLiteral("Type change not allowed.") + kTryAgain);
    }

    // 4-6. The first character marks the special types.
    const QChar first = newName.at(0);
    if (first == QLatin1Char('$') && newKind != IssueType::MoneyMarketFund)
        return Message::error(QStringLiteral("Can only use  $  as first character with Money Market Funds.") + kTryAgain);
    if (first == QLatin1Char('~') && newKind != IssueType::VariableAnnuity)
        return Message::error(QStringLiteral("Can only use  ~  as first character with Variable Annuities.") + kTryAgain);
    if (first == QLatin1Char('-') && newKind != IssueType::Linear)
        return Message::error(QStringLiteral("Can only use  -  as first character with Linear types.") + kTryAgain);

    // 7. Unique among all cells of the sheet except the entry's own cell.
    const QString upper = newName.toUpper();
    bool clash = false;
    for (int r = 0; r <= display.maxRow(); ++r) {
        for (int c = 0; c <= display.maxCol(); ++c) {
            if (r == memo.RowNum && c == memo.ColNum)
                continue;
            if (display.at(r, c).shortName.trimmed().toUpper() == upper) {
                clash = true;
                break;  // the rest of this row is not scanned
            }
        }
    }
    if (clash)
        return Message::error(newName + QStringLiteral(" already used by another entry.") + kTryAgain);
    return Status::success();
}

Status checkMasterListCell(const MLEditMemo& memo, qint64 newRow, qint64 newCol, const TMLDisplayArray& display)
{
    if (newRow == memo.RowNum && newCol == memo.ColNum)
        return Status::success();
    const int maxRow = display.maxRow() >= 0 ? display.maxRow() : 5;
    if (enterableCell(newCol, newRow, maxRow))
        return Status::success();
    return cellOutsideSheetMessage(newCol, newRow, lastEnterableRow(maxRow));
}

}  // namespace orv
