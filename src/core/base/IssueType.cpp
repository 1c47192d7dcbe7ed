/*
 * Maps the Master List issue types to and from their stored texts through one table, which also
 * fixes the order of the list given to the editing windows; Other has no entry, so it reads back
 * as an empty text.
 */
#include "core/base/IssueType.h"

#include <array>

namespace orv {

namespace {
struct TypeName {
    IssueType type;
    const char* text;
};
constexpr std::array<TypeName, 6> kNames{{{IssueType::MutualFund, "Mutual Fund"},
                                          {IssueType::Stock, "Stock"},
                                          {IssueType::VariableAnnuity, "Variable Annuity"},
                                          {IssueType::MoneyMarketFund, "Money Market Fund"},
                                          {IssueType::Index, "Index"},
                                          {IssueType::Linear, "Linear type"}}};
}  // namespace

IssueType issueTypeOf(const QString& stored)
{
    // Trimmed so stored text with padding still matches; letter case must agree exactly.
    const QString t = stored.trimmed();
    for (const auto& n : kNames)
        if (t == QLatin1String(n.text))
            return n.type;
    return IssueType::Other;
}

QString issueTypeText(IssueType t)
{
    for (const auto& n : kNames)
        if (n.type == t)
            return QString::fromLatin1(n.text);
    return QString();
}

const QStringList& issueTypeTexts()
{
    // Built once on the first call; every later call returns the same list.
    static const QStringList texts = [] {
        QStringList l;
        for (const auto& n : kNames)
            l << QString::fromLatin1(n.text);
        return l;
    }();
    return texts;
}

}  // namespace orv
