// orvane-cli report pricehistory / dsbhistory: the Price History and the
// Distribution History reports of one Master List entry as a listing, a text
// file or a PDF file, with the rows of the windows.
#include "cli/OpenData.h"
#include "cli/ReportOutput.h"

#include "core/config/Session.h"
#include "core/reports/DsbHistoryReport.h"
#include "core/reports/PriceHistoryReport.h"
#include "core/store/DataModule.h"

namespace orv::cli {

namespace {

// This text serves twice: it is printed after "usage: " when the command line is wrong, and it is
// the usage registered for the verb below, so any edit shows in both places.
const char* const kPriceUsage =
    "report pricehistory SECURITY [--weekly] [--year N] [--tsv | --text FILE | --pdf FILE] [--force]";
const char* const kDsbUsage = "report dsbhistory SECURITY [--tsv | --text FILE | --pdf FILE] [--force]";

// Opens the data and finds the entry named on the command line; on failure
// the exit code is in rc (and the data are closed again).
std::optional<MasterListRec> openEntry(Context& ctx, const QString& name, int& rc)
{
    // Nothing is opened before the arguments have been checked, so every earlier failure returns
    // without having to close the data.
    rc = openData(ctx, Sheet::Skip);
    if (rc)
        return std::nullopt;
    // When no entry has this name, the data are shut down here, so a caller that gets nullopt
    // returns rc as it is and must not close them again.
    auto e = entryNamed(*session::dataModule(), name);
    if (!e) {
        rc = fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(name));
        session::shutdown();
    }
    return e;
}

int runPriceHistory(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    // The only option taking a value besides the output ones is --year, and the only extra flag is
    // --weekly. Exactly one positional argument, the security name, must remain; zero or two of
    // them print the usage.
    if (!splitArgs(ctx.args, QStringList{QStringLiteral("year")} + reportOutputValued(),
                   QStringList{QStringLiteral("weekly")} + reportOutputFlags(), o, pos) ||
        pos.size() != 1)
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kPriceUsage));
    // The output choice is read before the data are opened. reportOutput has already printed its
    // own error, so the caller only returns 1.
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    std::optional<int> year;
    if (o.contains(QStringLiteral("year"))) {
        bool ok = false;
        const int y = o.value(QStringLiteral("year")).toInt(&ok);
        // toInt fails on text such as "abc", which leaves ok false. "1899" is refused by the range
        // check, and "2005" passes and becomes the year filter; without --year every year is
        // reported.
        if (!ok || y < 1900 || y > 9999)
            return fail(ctx, QStringLiteral("--year must be a year from 1900 to 9999"));
        year = y;
    }
    const bool weekly = o.contains(QStringLiteral("weekly"));
    int rc = 0;
    const auto e = openEntry(ctx, pos.first(), rc);
    if (!e)
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const auto r = computePriceHistory(dm, e->MLID, weekly, year);
    // A failed computation carries its own message. closeData wraps the exit code, so the data are
    // closed on this path as well.
    if (!r)
        return closeData(fail(ctx, r.message().text));
    const PriceHistoryReport& h = r.value();
    // A report that has a message for its empty case ends here with that message, before anything
    // is written.
    if (const auto m = h.emptyMessage())
        return closeData(fail(ctx, m->text));
    // The window prints nothing for a year without rows; neither is a file written.
    if (out->kind != ReportOutput::Kind::Listing && h.rows.empty())
        return closeData(fail(ctx, QStringLiteral("No prices in %1.").arg(*year)));

    ReportSource src;
    // A heading may hold a line break for the printed page. Each break becomes a space, so the
    // listing and text headers stay on one line.
    for (const QString& heading : h.headings())
        src.headers << QString(heading).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // There is one flag per column, and all five columns are right aligned.
    src.rightAlign = {true, true, true, true, true};
    // These lambdas capture h, which lives inside r, by reference. They are valid only until this
    // function returns, which is after writeReport has used them.
    src.rows = [&h](TableWriter& table) {
        for (int i = 0; i < int(h.rows.size()); ++i)
            table.row(h.cells(i));
    };
    // The layout is a factory, so a PriceHistoryLayout is built only when the writer asks for one.
    src.layout = [&h]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<PriceHistoryLayout>(h); };
    src.setup = PriceHistoryLayout::pageSetup();
    src.title = QString::fromLatin1(PriceHistoryLayout::jobTitle);
    // Wrapping writeReport in closeData keeps the data open while the rows are produced and closes
    // them afterwards.
    return closeData(writeReport(ctx, *out, src));
}

int runDsbHistory(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    // This verb takes no option beyond the output ones, and needs exactly one security name.
    if (!splitArgs(ctx.args, reportOutputValued(), reportOutputFlags(), o, pos) || pos.size() != 1)
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kDsbUsage));
    const auto out = reportOutput(ctx, o);
    if (!out)
        return 1;
    int rc = 0;
    const auto e = openEntry(ctx, pos.first(), rc);
    if (!e)
        return rc;
    ORVDataModule& dm = *session::dataModule();
    const auto r = computeDsbHistory(dm, e->MLID);
    if (!r)
        return closeData(fail(ctx, r.message().text));
    const DsbHistoryReport& h = r.value();
    if (const auto m = h.emptyMessage())
        return closeData(fail(ctx, m->text));

    ReportSource src;
    // These headings are used as they are, without the line-break replacement done for the price
    // history.
    src.headers = DsbHistoryReport::headings();
    // All eight columns are right aligned.
    src.rightAlign = {true, true, true, true, true, true, true, true};
    src.rows = [&h](TableWriter& table) {
        for (int i = 0; i < int(h.rows.size()); ++i)
            table.row(h.cells(i));
    };
    src.layout = [&h]() -> std::unique_ptr<report::LayoutEvents> { return std::make_unique<DsbHistoryLayout>(h); };
    src.setup = DsbHistoryLayout::pageSetup();
    src.title = QString::fromLatin1(DsbHistoryLayout::jobTitle);
    return closeData(writeReport(ctx, *out, src));
}

}  // namespace

ORV_CLI_VERB("report pricehistory", kPriceUsage,
             "the Price History report of an entry (all years unless --year): listing, text file or PDF file",
             runPriceHistory);
ORV_CLI_VERB("report dsbhistory", kDsbUsage,
             "the Distribution History report of an entry: listing, text file or PDF file", runDsbHistory);

}  // namespace orv::cli
