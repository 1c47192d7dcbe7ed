#pragma once
// Lays pages on a character grid of 10 characters per inch and 6 lines per
// inch: every text keeps the column and the line it has on the painted page.
// This is what "Save as text file" writes.

#include "core/base/Message.h"
#include "core/reports/PageLayout.h"

#include <QStringList>

class QIODevice;

namespace orv::report {

// The lines of one page from the top of the paper (the top margin as blank
// lines); trailing blanks and trailing empty lines are dropped. Each text is
// cut to its box: a left-justified text keeps its start, a right-justified one
// its end, a centred one its middle.
QStringList textPageLines(const Page& page, const PageSetup& setup);

// Pages follow one another with a line holding a form feed between them.
QString pagesText(const std::vector<Page>& pages, const PageSetup& setup);

// Lays the report out straight into a device, page by page.
Status writeReportText(LayoutEvents& events, const PageSetup& setup, QIODevice& out);

// Writes the report's text into a file, replacing it as a whole (the old file
// stays untouched when the write fails).
Status writeReportTextFile(LayoutEvents& events, const PageSetup& setup, const QString& path);

// A text-file name without an extension receives ".TXT"; one with an
// extension (".prn", ".txt") is used unchanged.
QString textFileName(const QString& name);

// "Invalid Filename:  'name'": the text-file name cannot be created.
QString invalidFileNameText(const QString& name);
// Asked before a report replaces a file the user typed the name of.
Message replaceFileQuestion(const QString& path);

// The name test of "Save as text file", run on the final name (textFileName):
// a file that does not exist yet and can be created (the test leaves nothing
// behind), an existing file that can be written (the test never truncates it),
// or a name that cannot be used (a folder, a missing or read-only folder).
enum class TextFileCheck { New, Existing, Invalid };
TextFileCheck checkTextFile(const QString& path);

// Shown in place of the printer when there is none to print on.
QString noPrintersText();

}  // namespace orv::report
