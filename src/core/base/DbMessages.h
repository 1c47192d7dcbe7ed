#pragma once
// The refusals of a failed read or write of the data files, shared by every
// service that owns tables so that the user reads one wording everywhere.

#include "core/base/Message.h"

namespace orv {

// A failed read or write, with the driver's own words.
inline Message databaseError(const QString& what) { return Message::error(QStringLiteral("Database error: ") + what); }

// A write refused before anything changed: the store would not begin its transaction.
inline Message transactionNotStarted() { return databaseError(QStringLiteral("the transaction could not be started.")); }

}  // namespace orv
