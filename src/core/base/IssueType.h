#pragma once
// The kind of a Master List entry. The table stores it as text; it is read into
// this enum once, where a record is read, and every rule asks the enum.

#include <QString>
#include <QStringList>

namespace orv {

enum class IssueType { MutualFund, Stock, VariableAnnuity, MoneyMarketFund, Index, Linear, Other };

// The stored text, trimmed, compared exactly: "Mutual Fund", "Stock", "Variable
// Annuity", "Money Market Fund", "Index", "Linear type"; anything else is Other.
IssueType issueTypeOf(const QString& stored);
// The stored text of a type; "" for Other.
QString issueTypeText(IssueType t);
// The stored texts in the order the editing windows list them.
const QStringList& issueTypeTexts();

// Variable annuity unit values carry six decimals; other share prices three.
inline int sharePriceDecimals(IssueType t) { return t == IssueType::VariableAnnuity ? 6 : 3; }

}  // namespace orv
