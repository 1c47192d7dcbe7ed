// New entries, the table editor's columns and the column headings.
#include "core/masterlist/EntryRules.h"

#include "core/base/TBXSubs.h"
#include "core/masterlist/MasterListService.h"
#include "core/store/DataModule.h"

#include <algorithm>

namespace orv {

namespace {

Message beeping(MsgType type, const QString& text)
{
    // Every message in this file is built here except editCancelledMessage, each with an OK button
    // and the last flag set to true.
    Message m{type, text, Btn::OK, true};
    return m;
}

}  // namespace

const QStringList& issueTypes() { return issueTypeTexts(); }

// A new entry is a Mutual Fund with daily averages of 200 and 100 and weekly averages of 39 and
// 20, placed at the given sheet cell.
MasterListRec newEntryDefaults(int rowNum, int colNum)
{
    MasterListRec r;
    r.Type = QStringLiteral("Mutual Fund");
    r.MovAveDaily1 = 200;
    r.MovAveDaily2 = 100;
    r.MovAveWeekly1 = 39;
    r.MovAveWeekly2 = 20;
    r.Selected = false;
    r.RowNum = rowNum;
    r.ColNum = colNum;
    return r;
}

QString prefixedShortName(const QString& name, const QString& type)
{
    // Checked in this order; only the first matching type puts its sign in front.
    QChar sign;
    switch (issueTypeOf(type)) {
    case IssueType::MoneyMarketFund: sign = QLatin1Char('$'); break;
    case IssueType::Linear: sign = QLatin1Char('-'); break;
    case IssueType::VariableAnnuity: sign = QLatin1Char('~'); break;
    default: return name;
    }
    // Example: "Cash" typed as a money market fund becomes "$Cash", and "$Cash" stays as it is, so
    // the sign is never doubled.
    return name.startsWith(sign) ? name : sign + name;
}

QString padICDINumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // The trimmed text gets five zeros in front and then only its last kICDILen characters are
    // kept. Shorter numbers gain leading zeros, longer text loses its leading characters, and
    // blank text gives an empty string.
    return (QStringLiteral("00000") + t).right(kICDILen);
}

bool nameOnSheet(const QString& name, const TMLDisplayArray& display)
{
    // Both sides are trimmed and upper-cased, so the match ignores case and surrounding blanks,
    // and every cell up to maxRow and maxCol inclusive is scanned.
    const QString upper = name.trimmed().toUpper();
    for (int r = 0; r <= display.maxRow(); ++r)
        for (int c = 0; c <= display.maxCol(); ++c)
            if (display.at(r, c).shortName.trimmed().toUpper() == upper)
                return true;
    return false;
}

Message blankCellMessage()
{
    return beeping(MsgType::Custom, QStringLiteral("First place the highlight over a blank area on the Master List."));
}
Message blankShortNameMessage() { return beeping(MsgType::Warning, QStringLiteral("Short Name must not be blank.")); }
Message pfNotAllowedMessage() { return beeping(MsgType::Warning, QStringLiteral("[Pf] sequence not allowed.")); }
Message nameOnListMessage()
{
    return beeping(MsgType::Warning, QStringLiteral("Short Name is already on the Master List."));
}

Result<MasterListRec> prepareNewEntry(const MasterListRec& typed, const TMLDisplayArray& display)
{
    MasterListRec r = typed;
    const QString name = typed.ShortName.trimmed();
    if (name.isEmpty())
        return blankShortNameMessage();
    // The checks run in a fixed order: blank, then a case-sensitive "[Pf]" at the start, then
    // prefixing, cutting and padding, and uniqueness last.
    if (name.left(4) == QLatin1String("[Pf]"))
        return pfNotAllowedMessage();
    // The sign may make the name one character longer than the field holds; the
    // stored (cut) name is the one checked for uniqueness.
    r.ShortName = prefixedShortName(name, typed.Type.trimmed()).left(kShortNameLen);
    r.ICDINumber = padICDINumber(typed.ICDINumber);
    if (nameOnSheet(r.ShortName, display))
        return nameOnListMessage();
    return r;
}

Result<int> addNewEntry(ORVDataModule& dm, const MasterListRec& typed)
{
    // Checks against the live sheet in dm.MLDisplay, and returns a failed check's message without
    // writing anything.
    const Result<MasterListRec> prepared = prepareNewEntry(typed, dm.MLDisplay);
    if (!prepared)
        return prepared.message();
    return masterlist::addEntry(dm, prepared.value());
}

// ---------------------------------------------------------------- table editor

std::vector<MasterListRec> entriesByShortName(ORVDataModule& dm)
{
    std::vector<MasterListRec> entries = store::masterList(dm);
    std::stable_sort(entries.begin(), entries.end(), [](const MasterListRec& a, const MasterListRec& b) {
        // QString comparison is case-sensitive by code unit, and equal names fall back to MLID so
        // their order is fixed.
        return a.ShortName != b.ShortName ? a.ShortName < b.ShortName : a.MLID < b.MLID;
    });
    return entries;
}

const QVector<EntryColumn>& tableEntryColumns()
{
    static const QVector<EntryColumn> cols{
        {QStringLiteral("ShortName"), QStringLiteral("Short Name"), kShortNameLen},
        {QStringLiteral("LongName"), QStringLiteral("Long Name"), kLongNameLen},
        {QStringLiteral("Type"), QStringLiteral("Type"), 0},
        {QStringLiteral("Ticker"), QStringLiteral("Ticker"), kTickerLen},
        {QStringLiteral("ICDINumber"), QStringLiteral("ICDI Number"), kICDITypedLen},
        {QStringLiteral("CUSIP"), QStringLiteral("CUSIP"), kCUSIPLen},
        {QStringLiteral("MovAveDaily1"), QStringLiteral("Daily~MovAve #1"), 0},
        {QStringLiteral("MovAveDaily2"), QStringLiteral("Daily~MovAve #2"), 0},
        {QStringLiteral("MovAveWeekly1"), QStringLiteral("Weekly~MovAve #1"), 0},
        {QStringLiteral("MovAveWeekly2"), QStringLiteral("Weekly~MovAve #2"), 0},
    };
    return cols;
}

QString twoLineHeading(const QString& heading)
{
    QString s = heading;
    // The "~" in the tableEntryColumns headings is the marker handed to ReplaceChar with '\r', as
    // in "Daily~MovAve #1".
    ReplaceChar(s, QLatin1Char('~'), QLatin1Char('\r'));
    return s;
}

Message emptyTableMessage()
{
    return beeping(MsgType::Warning, QStringLiteral("Can't edit an empty table.  Choose New Entry."));
}
Message editCancelledMessage()
{
    return Message::info(QStringLiteral("Edit cancelled for this entry.\r\rTry again or leave unchanged before exiting."));
}
Message blankDeleteMessage() { return beeping(MsgType::Custom, QStringLiteral("Can't delete a blank entry.")); }

}  // namespace orv
