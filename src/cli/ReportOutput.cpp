/*
 * Turns the report output options into a ReportOutput and carries it out. reportOutput validates
 * the options and makes the file name absolute before the data is opened. writeReport then either
 * streams the rows through a TableWriter or, after mayWrite and a storage-fault check, builds the
 * layout and writes a text or PDF file.
 */
#include "cli/ReportOutput.h"

#include "core/config/Session.h"
#include "core/reports/TextRender.h"
#include "print/PagePainter.h"

#include <QDir>
#include <QFileInfo>

namespace orv::cli {

QStringList reportOutputValued() { return {QStringLiteral("text"), QStringLiteral("pdf")}; }
QStringList reportOutputFlags() { return {QStringLiteral("force")}; }

std::optional<ReportOutput> reportOutput(Context& ctx, const QHash<QString, QString>& options)
{
    const bool text = options.contains(QStringLiteral("text"));
    const bool pdf = options.contains(QStringLiteral("pdf"));
    // Example: --text together with --tsv counts 2 and is refused, as --tsv is itself an output.
    if (int(text) + int(pdf) + int(ctx.tsv) > 1) {
        fail(ctx, QStringLiteral("give only one of --tsv, --text FILE and --pdf FILE"));
        return std::nullopt;
    }
    ReportOutput out;
    out.force = options.contains(QStringLiteral("force"));
    if (text) {
        out.kind = ReportOutput::Kind::Text;
        // report::textFileName gives the name actually written for --text.
        out.file = report::textFileName(options.value(QStringLiteral("text")).trimmed());
    } else if (pdf) {
        out.kind = ReportOutput::Kind::Pdf;
        out.file = options.value(QStringLiteral("pdf")).trimmed();
    }
    if (out.kind != ReportOutput::Kind::Listing && out.file.isEmpty()) {
        fail(ctx, QStringLiteral("--text and --pdf need a file name"));
        return std::nullopt;
    }
    // A relative name is taken from the folder the command was given in, before
    // opening the data changes the working folder.
    if (!out.file.isEmpty())
        out.file = QFileInfo(out.file).absoluteFilePath();
    // Checked after the file name, so an empty name is reported before a misplaced --force.
    if (out.kind == ReportOutput::Kind::Listing && out.force) {
        fail(ctx, QStringLiteral("--force goes with --text FILE or --pdf FILE"));
        return std::nullopt;
    }
    return out;
}

bool mayWrite(Context& ctx, const ReportOutput& out)
{
    // With --force, nothing about the path is checked here.
    if (out.kind == ReportOutput::Kind::Listing || out.force)
        return true;
    const QFileInfo info(out.file);
    if (info.isDir()) {
        fail(ctx, QStringLiteral("%1 is a folder.").arg(out.file));
        return false;
    }
    if (info.exists()) {
        fail(ctx, QStringLiteral("%1 already exists; give --force to replace it.").arg(out.file));
        return false;
    }
    return true;
}

int writeReport(Context& ctx, const ReportOutput& out, const ReportSource& source)
{
    if (out.kind == ReportOutput::Kind::Listing) {
        TableWriter table(ctx, source.headers, source.rightAlign);
        source.rows(table);
        // Exit code 1 only when the spool failed; finish() has already reported it.
        return table.finish() ? 0 : 1;
    }
    if (!mayWrite(ctx, out))
        return 1;
    // Figures read past a damaged file are incomplete: no file is written (the
    // run ends with the file named).
    if (!session::storageFault().ok())
        return 1;
    // The layout is built only for file outputs, after the checks pass.
    const std::unique_ptr<report::LayoutEvents> layout = source.layout();
    const Status st = out.kind == ReportOutput::Kind::Text
                          ? report::writeReportTextFile(*layout, source.setup, out.file)
                          : print::writeReportPdf(*layout, source.setup, out.file, source.title);
    if (!st)
        return fail(ctx, st.message().text);
    // The full path is printed with the platform's separators.
    ctx.out << "Wrote " << QDir::toNativeSeparators(QFileInfo(out.file).absoluteFilePath()) << '\n';
    ctx.out.flush();
    return 0;
}

}  // namespace orv::cli
