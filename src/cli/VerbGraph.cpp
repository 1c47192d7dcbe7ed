// orvane-cli graph: the graph window's chart of one issue written to a PNG or
// SVG file, drawn by the window's own chart code with the settings in force
// (daily or weekly, years displayed, date lines from the stored offsets).
#include "cli/OpenData.h"

#include "chart/GraphChart.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/GraphModel.h"
#include "core/store/DataModule.h"

#include <qcustomplot.h>

#include <QRegularExpression>

namespace orv::cli {

namespace {

// The usage text is shared by the refusal below and the registration at the end.
const char* const kGraphUsage =
    "graph NAME (--png FILE | --svg FILE) [--weekly] [--years N] [--end yyyy-mm-dd] [--size WxH]";

int runGraph(Context& ctx)
{
    QHash<QString, QString> o;
    QStringList pos;
    // Exactly one output option must be given, as both or neither of --png and --svg is refused.
    if (!splitArgs(ctx.args,
                   {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("years"), QStringLiteral("end"),
                    QStringLiteral("size")},
                   {QStringLiteral("weekly")}, o, pos) ||
        pos.size() != 1 || (o.contains(QStringLiteral("png")) == o.contains(QStringLiteral("svg"))))
        return fail(ctx, QStringLiteral("usage: ") + QLatin1String(kGraphUsage));
    const bool daily = !o.contains(QStringLiteral("weekly"));
    std::optional<int> years;
    if (o.contains(QStringLiteral("years"))) {
        bool ok = false;
        const int y = o.value(QStringLiteral("years")).toInt(&ok);
        // The allowed year counts depend on the chart kind, so "--weekly --years 3" is refused.
        const QList<int> allowed = daily ? QList<int>{2, 3, 4} : QList<int>{5, 10, 15, 20};
        if (!ok || !allowed.contains(y))
            return fail(ctx, daily ? QStringLiteral("--years must be 2, 3 or 4 for a daily chart")
                                   : QStringLiteral("--years must be 5, 10, 15 or 20 for a weekly chart"));
        years = y;
    }
    std::optional<Day> end;
    if (o.contains(QStringLiteral("end"))) {
        end = parseIsoDay(o.value(QStringLiteral("end")));
        if (!end)
            return fail(ctx, badDateText(QStringLiteral("--end"), o.value(QStringLiteral("end"))));
    }
    // The default size is 1000x600. The pattern allows 2 to 5 digits per side, and the range check
    // then refuses values such as 150x150 (width under 200) or 20000x200.
    int width = 1000, height = 600;
    if (o.contains(QStringLiteral("size"))) {
        const auto mt = QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(o.value(QStringLiteral("size")));
        if (!mt.hasMatch() || mt.captured(1).toInt() < 200 || mt.captured(2).toInt() < 150 ||
            mt.captured(1).toInt() > 10000 || mt.captured(2).toInt() > 10000)
            return fail(ctx, QStringLiteral("--size must be WIDTHxHEIGHT in pixels, from 200x150 to 10000x10000"));
        width = mt.captured(1).toInt();
        height = mt.captured(2).toInt();
    }
    if (int rc = openData(ctx, Sheet::Skip))
        return rc;
    // Wraps every exit after openData so the data is closed before the code is returned.
    const auto done = [](int rc) {
        session::shutdown();
        return rc;
    };
    ORVDataModule& dm = *session::dataModule();
    const auto entry = entryNamed(dm, pos.front());
    if (!entry)
        return done(fail(ctx, QStringLiteral("No Master List entry is named \"%1\".").arg(pos.front())));
    // The issue's graph data is loaded; on failure its message is reported.
    auto issue = graphs::openIssue(dm, entry->MLID);
    if (!issue)
        return done(fail(ctx, issue.message().text));

    // A copy of the stored configuration is made, so the daily/weekly and years changes affect
    // only this picture.
    ConfigRecord cfg = appState().Config;
    cfg.GraphDaily = daily;
    if (years)
        (daily ? cfg.YearsDisplayedDaily : cfg.YearsDisplayedWeekly) = *years;
    graphs::GraphRunState run;
    graphs::startRunState(run, issue.value());
    // --end sets only the most recent year: 2020-06-30 gives 2020.
    if (end)
        run.mostRecentYear = dateFromDay(*end).year();

    graphs::GraphModel m;
    // The issue is moved into the model, so the result is not used again.
    m.issue = std::move(issue.value());
    graphs::show(m, graphs::settingsFrom(cfg, run));

    QCustomPlot plot;
    plot.resize(width, height);
    chart::GraphChart ch(&plot);
    ch.build(m, cfg.GraphOptions, cfg.GraphDateFormat);
    // The first replot lays the chart out so applyScale can read its width. The second draws with
    // the scale and date lines applied.
    plot.replot();
    ch.applyScale(m);  // label spacing from the laid-out width
    ch.setDateLines(m.lines);
    plot.replot();
    const bool png = o.contains(QStringLiteral("png"));
    const QString file = o.value(png ? QStringLiteral("png") : QStringLiteral("svg"));
    // PNG goes through the plot itself and SVG through the chart module. Either way, a false
    // result is reported as a file that cannot be written.
    const bool ok = png ? plot.savePng(file, width, height) : chart::saveSvg(&plot, file, width, height);
    if (!ok)
        return done(fail(ctx, QStringLiteral("Cannot write %1.").arg(file)));
    return done(0);
}

}  // namespace

ORV_CLI_VERB("graph", kGraphUsage, "the graph window's chart of an issue as a PNG or SVG picture", runGraph);

}  // namespace orv::cli
