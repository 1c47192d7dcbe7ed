// orvane-cli report crossref: the Portfolio Cross Reference of one security
// (the portfolios that hold it, held it, or both) as a listing, a text file or
// a PDF file.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"

#include "core/config/Session.h"
#include "core/reports/CrossReference.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"

namespace orv::cli {

namespace {

// One positional security name. --view picks open, closed or all holdings and defaults to open.
const char* const kCrossRefUsage =
    "report crossref SECURITY [--view open|closed|all] [--tsv | --text FILE | --pdf FILE] [--force]";

// Options are checked first. After openData, the entry is resolved, the cross reference computed
// and the report written, each exit going through done.
int runCrossRef(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    if (!splitArgs(ctx.args, QStringList{QStringLiteral("view")} + reportOutputValued(), reportOutputFlags(), o,
                   pos) ||
        pos.size() != 1)
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kCrossRefUsage));
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    const QString v = o.value(QStringLiteral("view"), QStringLiteral("open"));
    // The index in this list is cast to CrossRefView, so "open" gives 0, "closed" 1 and "all" 2.
    // The list must keep the enum's order.
    const int view = QStringList{"open", "closed", "all"}.indexOf(v);
    if (view < 0)
        return fail(ctx, QStringLiteral("--view must be open, closed or all"));
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const auto done = [](int rc) {
        session::shutdown();
        return rc;
    };
    // The security is looked up by name among the Master List entries.
    const auto entry = entryNamed(dm, pos[0]);
    if (!entry)
        return done(fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(pos[0])));
    auto r = computeCrossReference(dm, entry->MLID, CrossRefView(view));
    if (!r)
        return done(fail(ctx, r.message().text));
    // Line breaks in the empty message are turned into spaces so the error prints on one line.
    const CrossReference& ref = r.value();
    // The window prints nothing without rows; neither is a file written.
    if (ref.rows.empty())
        return done(fail(ctx, ref.emptyMessage()->text.replace(QLatin1Char('\n'), QLatin1Char(' '))));
    // The padded listing starts with the security and the view line. --tsv keeps to table rows
    // only.
    if (out->kind == ReportOutput::Kind::Listing && !ctx.tsv)
        ctx.out << ref.security << "\n" << ref.viewLine() << "\n";

    ReportSource src;
    // Seven columns built from each row's two printed lines.
    src.headers = QStringList{"Portfolio", "Long Name", "Tax ID", "Account #", "Phone", "Shares", "Value"};
    src.rightAlign = {false, false, false, true, true, true, true};
    src.rows = [&ref](TableWriter& table) {
        for (int i = 0; i < int(ref.rows.size()); ++i) {
            // Each row's first and second lines are merged. a gives portfolio, tax ID, account and
            // shares, b gives long name, phone and value, and b[1] is not used.
            const QStringList a = ref.firstLine(i), b = ref.secondLine(i);
            table.row({a[0], b[0], a[1], a[2], b[2], a[3], b[3]});
        }
        // The closing row holds the share and value totals under the Shares and Value columns.
        table.row({QStringLiteral("Total"), QString(), QString(), QString(), QString(), ref.totalSharesText(),
                   ref.totalValueText()});
    };
    src.layout = [&ref]() -> std::unique_ptr<report::LayoutEvents> {
        return std::make_unique<CrossReferenceLayout>(ref);
    };
    src.setup = CrossReferenceLayout::pageSetup();
    src.title = QString::fromLatin1(CrossReferenceLayout::jobTitle);
    return done(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report crossref", kCrossRefUsage,
             "the Portfolio Cross Reference of a security: listing, text file or PDF file", runCrossRef);

}  // namespace orv::cli
