#pragma once
// A Master List row stored exactly as given, for fixtures: no cell or name check
// and no allocation rows, so a test can place an entry anywhere (also outside the
// sheet) and build exactly the tables it needs. The program adds entries through
// the Master List service only.

#include "core/store/Records.h"

namespace orv::testing {

inline Result<qint64> insertEntryRow(ORVDataModule& dm, const MasterListRec& r)
{
    return store::insertRow(dm, store::TableId::MasterList, store::toFields(r));
}

}  // namespace orv::testing
