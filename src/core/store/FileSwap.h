#pragma once
// Replacing a set of files so that a crash at any moment leaves either the whole
// old set or the whole new set. The new files are prepared completely (and
// flushed) in a staging folder inside the data path; a plan naming each staged
// file and its target is then written atomically to kSwapPlanFileName in the data
// path. From that moment the swap is decided: each staged file is renamed over
// its target (a rename replaces the old file in one step, so the old file stays
// until the new one is in place). A swap cut short by a crash is finished by
// finishPendingSwap(), which the data module runs before it opens any table file
// of the folder. Without a plan a staging folder is a leftover and is removed.

#include "core/base/Message.h"

#include <QList>
#include <QString>

namespace orv::store {

inline constexpr const char* kSwapPlanFileName = "ORVSwap.plan";
// Staging folders inside the data path start with this prefix.
inline constexpr const char* kStagingPrefix = "ORVStaging-";

struct SwapItem {
    QString staged;  // file inside the staging folder
    QString target;  // file it replaces (need not exist yet)
};

// A new, empty staging folder inside dataDir.
Result<QString> makeStagingFolder(const QString& dataDir);

// Flushes a file's contents to the disk (fdatasync).
Status syncFile(const QString& path);

// Decides the swap (writes the plan) and carries it out; the staging folder is
// removed at the end. Every staged file must exist and be flushed. The caller
// keeps the data path locked and every table file closed.
Status swapFiles(const QString& dataDir, const QString& stagingDir, const QList<SwapItem>& items);

// Finishes a swap a crash interrupted, then removes leftover staging folders.
// Safe to call on any folder; does nothing when there is nothing to do.
Status finishPendingSwap(const QString& dataDir);

}  // namespace orv::store
