#pragma once
// The temporary report file: the laid-out pages of a report, written once and
// read back by the preview and the printer without laying the report out again.

#include "core/base/Message.h"
#include "core/reports/PageLayout.h"

namespace orv::report {

// The file of a report window in the Temp folder (tempPath + fileName).
QString reportTempPath(const QString& tempPath, const QString& fileName);

Status savePages(const QString& path, const PageSetup& setup, const std::vector<Page>& pages);

struct PageFile {
    PageSetup setup;
    std::vector<Page> pages;
};
// A file that is missing, damaged or of another kind is refused.
Result<PageFile> loadPages(const QString& path);

// Removes the file if it exists.
void deleteReportFile(const QString& path);

}  // namespace orv::report
