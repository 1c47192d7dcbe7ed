/*
 * Moves the graph dialogs' choices into and out of the ConfigRecord. The date format caption is
 * matched case-insensitively against the stored format, with a flag for the regional choice. The
 * two user intervals share one four-slot array per chart mode, and the title memo is cut to its
 * first two lines. Print margins get page-fitted defaults and convert between inches and
 * centimetres.
 */
#include "core/graphs/GraphSettings.h"

namespace orv::graphs {

const QStringList& dateFormatCaptions()
{
    static const QStringList c{QStringLiteral("DD-Mmm-YY"),   QStringLiteral("MM/DD/YY"),
                               QStringLiteral("MM-DD-YY"),    QStringLiteral("MM-DD-YYYY"),
                               QStringLiteral("MM/DD/YYYY"),  QStringLiteral("DD-Mmm-YYYY"),
                               QStringLiteral("DD/MM/YY"),    QStringLiteral("DD/MM/YYYY"),
                               QStringLiteral("Mmm-DD-YY"),   QStringLiteral("Mmm-DD-YYYY"),
                               regionalCaption()};
    return c;
}

QString regionalCaption()
{
    return QStringLiteral("Windows' Regional Setting 4-Year Date Format");
}

DateYearsChoice dateYearsChoice(const ConfigRecord& cfg, const GraphRunState& run)
{
    DateYearsChoice c;
    const QStringList& caps = dateFormatCaptions();
    // Starts on the regional caption; the loop skips it and a later match overwrites an earlier
    // one. A set regional flag wins over any stored format.
    c.formatIndex = int(caps.size()) - 1;
    if (!cfg.GraphDateFormatRegional) {
        for (int i = 0; i + 1 < caps.size(); ++i)
            if (caps[i].toLower() == cfg.GraphDateFormat.trimmed().toLower())
                c.formatIndex = i;
    }
    c.yearsDaily = cfg.YearsDisplayedDaily;
    c.yearsWeekly = cfg.YearsDisplayedWeekly;
    c.mostRecentYear = run.mostRecentYear;
    return c;
}

void applyDateYears(const DateYearsChoice& c, ConfigRecord& cfg, GraphRunState& run, const QString& reportDateFormat)
{
    const QStringList& caps = dateFormatCaptions();
    // Any index outside the fixed captions counts as regional, and the report's date format is
    // stored in its place.
    const bool regional = c.formatIndex < 0 || c.formatIndex >= caps.size() - 1;
    cfg.GraphDateFormatRegional = regional;
    const QString fmt = regional ? reportDateFormat : caps[c.formatIndex];
    // Stored in lower case, which dateYearsChoice compares against in lower case.
    cfg.GraphDateFormat = fmt.toLower().left(ConfigRecord::GraphDateFormatMax);
    cfg.YearsDisplayedDaily = c.yearsDaily;
    cfg.YearsDisplayedWeekly = c.yearsWeekly;
    run.mostRecentYear = c.mostRecentYear;
    // The zoom goes back to its defaults whenever the date choice is applied.
    run.zoom = Zoom{};
}

std::pair<Day, Day> userInterval(const ConfigRecord& cfg, bool daily, int which)
{
    const auto& a = daily ? cfg.UserIntervalsDaily : cfg.UserIntervalsWeekly;
    // Interval 2 uses slots 2 and 3; any other value uses slots 0 and 1.
    const std::size_t i = which == 2 ? 2 : 0;
    return {a[i], a[i + 1]};
}

void setUserInterval(ConfigRecord& cfg, bool daily, int which, Day from, Day to)
{
    auto& a = daily ? cfg.UserIntervalsDaily : cfg.UserIntervalsWeekly;
    const std::size_t i = which == 2 ? 2 : 0;
    a[i] = from;
    a[i + 1] = to;
}

void storeTitle(GraphOptionsRecord& o, const QString& memo, const QString& fontName)
{
    // CRLF becomes LF so that a memo with either line break splits the same way; value() gives an
    // empty line for a missing one.
    QStringList lines = QString(memo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    o.TitleLine1 = lines.value(0).left(GraphOptionsRecord::TitleLineMax);
    o.TitleLine2 = lines.value(1).left(GraphOptionsRecord::TitleLineMax);
    o.TitleFontName = fontName.left(GraphOptionsRecord::TitleFontNameMax);
}

Margins defaultMargins(int unit, bool landscape, const PageSize& page, double heightPerWidth)
{
    const double a = unit == 1 ? 2.0 : 0.75;
    Margins m{a, a, a, a};
    if (landscape || heightPerWidth <= 0)
        return m;
    // The bottom margin is what remains under the top margin and a chart as tall as the printable
    // width times heightPerWidth. On 8.5 × 11 inches with 0.75 margins and heightPerWidth 1.0, the
    // chart is 7.0 high and the bottom is 3.25.
    m[2] = page.height - (m[0] + (page.width - m[1] - m[3]) * heightPerWidth);
    if (m[2] <= 0) {
        m[2] = a;
        // With heightPerWidth 1.5 the bottom would be -0.25. It becomes 0.75, the graph width g =
        // 9.5/1.5 ≈ 6.33, and each side (8.5-6.33)/2 ≈ 1.08.
        const double g = (page.height - m[0] - m[2]) / heightPerWidth;
        m[1] = m[3] = (page.width - g) / 2;
    }
    return m;
}

Margins convertMargins(const Margins& m, int fromUnit, int toUnit)
{
    if (fromUnit == toUnit)
        return m;
    // 2.54 centimetres per inch, or its inverse; any unit other than 1 counts as inches.
    const double f = toUnit == 1 ? 2.54 : 0.3937007874015748;
    return {m[0] * f, m[1] * f, m[2] * f, m[3] * f};
}

}  // namespace orv::graphs
