/*
 * Converts days to and from the date text of the exchange files in ten formats. Each format is a
 * row of kFormats with its radio caption, the pattern dates are written with and the pattern they
 * are read with. Writing puts the month name in place of "mmm" and then calls formatDate. Reading
 * walks the import pattern in runs of one letter, takes digits or a three-letter month name from
 * the same positions of the text, and checks the result with QDate. readFileDate adds the weekend
 * refusal used by the price and distribution importers.
 */
#include "core/exchange/FileDates.h"

#include "core/base/Format.h"

#include <array>

namespace orv::exchange {

namespace {

struct DateFormatRow {
    const char* caption;
    const char* exportPattern;
    const char* importPattern;
};

// Rows are in the order of the FileDateFormat enum, because row() indexes by the enum's value. The
// import patterns use "nnn" where the export has "mmm", so a month written as a name is matched
// against the locale's names rather than read as digits.
constexpr std::array<DateFormatRow, kFileDateFormatCount> kFormats{{
    {"DD-Mmm-YY", "dd-mmm-yy", "dd-nnn-yy"},
    {"DD-Mmm-YYYY", "dd-mmm-yyyy", "dd-nnn-yyyy"},
    {"DD/MM/YY", "dd/mm/yy", "dd/mm/yy"},
    {"DD/MM/YYYY", "dd/mm/yyyy", "dd/mm/yyyy"},
    {"MM-DD-YY", "mm-dd-yy", "mm-dd-yy"},
    {"MM-DD-YYYY", "mm-dd-yyyy", "mm-dd-yyyy"},
    {"MM/DD/YY", "mm/dd/yy", "mm/dd/yy"},
    {"MM/DD/YYYY", "mm/dd/yyyy", "mm/dd/yyyy"},
    {"YYMMDD", "yymmdd", "yymmdd"},
    {"YYYYMMDD", "yyyymmdd", "yyyymmdd"},
}};

// No range check: f must be one of the ten enum values.
const DateFormatRow& row(FileDateFormat f) { return kFormats[size_t(f)]; }

// The number in the text's positions [pos, pos + n): digits, blanks ignored; at
// least one digit. -1 otherwise.
int digitsAt(QStringView text, qsizetype pos, qsizetype n)
{
    int v = 0;
    bool any = false;
    for (qsizetype i = pos; i < pos + n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' '))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
        any = true;
    }
    return any ? v : -1;
}

// The month whose name starts with the three letters, ignoring case; 0 if none.
int monthAt(QStringView text, qsizetype pos, const MonthNames& names)
{
    // A name that is not exactly three characters long never matches, so a locale whose month name
    // is shorter than three letters cannot be read back by name.
    const QStringView letters = text.mid(pos, 3);
    for (int m = 1; m <= 12; ++m) {
        const QString& name = names[size_t(m - 1)];
        if (name.size() == 3 && letters.compare(name, Qt::CaseInsensitive) == 0)
            return m;
    }
    return 0;
}

}  // namespace

QString dateFormatCaption(FileDateFormat f) { return QLatin1String(row(f).caption); }

// An exact, case-sensitive comparison: "dd-mmm-yy" does not find DD_Mmm_YY.
std::optional<FileDateFormat> dateFormatByCaption(const QString& caption)
{
    for (int i = 0; i < kFileDateFormatCount; ++i)
        if (caption == QLatin1String(kFormats[size_t(i)].caption))
            return FileDateFormat(i);
    return std::nullopt;
}

QString exportDatePattern(FileDateFormat f) { return QLatin1String(row(f).exportPattern); }
QString importDatePattern(FileDateFormat f) { return QLatin1String(row(f).importPattern); }

QString writeFileDate(Day day, FileDateFormat f, const QLocale& locale)
{
    QString pattern = exportDatePattern(f);
    // The month is written as the first three letters of its name, which the
    // import matches: a locale's own abbreviation may be longer ("März",
    // "févr.") and would not fit the date's width.
    const qsizetype m = pattern.indexOf(QLatin1String("mmm"));
    // Only the two "Mmm" formats contain "mmm". For "dd-mmm-yy" on 5 March, the pattern becomes
    // dd-"Mar"-yy and the quoted month is written as it stands.
    if (m >= 0) {
        const QString month = locale.monthName(dateFromDay(day).month(), QLocale::LongFormat).left(3);
        pattern.replace(m, 3, QLatin1Char('"') + month + QLatin1Char('"'));
    }
    return formatDate(day, pattern, locale);
}

MonthNames importMonthNames(const QLocale& locale)
{
    // These are the same first three letters that writeFileDate writes, so an exported month name
    // reads back in the same locale.
    MonthNames names;
    for (int m = 1; m <= 12; ++m)
        names[size_t(m - 1)] = locale.monthName(m, QLocale::LongFormat).left(3);
    return names;
}

std::optional<Day> readDateByPositions(QStringView text, const QString& pattern, const QLocale& locale)
{
    // The locale's names are looked up once per locale, not once per date.
    thread_local std::optional<QLocale> cachedLocale;
    thread_local MonthNames names;
    // The cache is per thread and is replaced whenever a different locale is passed, so
    // alternating between two locales rebuilds the names on each call.
    if (!cachedLocale || *cachedLocale != locale) {
        cachedLocale = locale;
        names = importMonthNames(locale);
    }
    return readDateByPositions(text, QStringView(pattern), names);
}

std::optional<Day> readDateByPositions(QStringView text, QStringView pattern, const MonthNames& months)
{
    // The length check is what makes every position below valid: a run of n pattern characters
    // starting at i always has n characters of text under it.
    if (text.size() != pattern.size())
        return std::nullopt;
    int day = -1, month = -1, year = -1;
    bool twoDigitYear = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        qsizetype n = 1;
        // A run is the longest stretch of one repeated pattern letter. For "dd-nnn-yy" the runs
        // are "dd", "-", "nnn", "-", "yy", and the separators are skipped without being compared
        // with the text.
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        if (c == QLatin1Char('d')) {
            day = digitsAt(text, i, n);
            if (day < 0)
                return std::nullopt;
        } else if (c == QLatin1Char('m')) {
            month = digitsAt(text, i, n);
            if (month < 0)
                return std::nullopt;
        } else if (c == QLatin1Char('n')) {
            month = monthAt(text, i, months);
            if (month == 0)
                return std::nullopt;
        } else if (c == QLatin1Char('y')) {
            year = digitsAt(text, i, n);
            if (year < 0)
                return std::nullopt;
            // Only a run of exactly two 'y' counts as a two-digit year. A four-digit run takes the
            // year as written.
            twoDigitYear = n == 2;
        }
        i += n;
    }
    if (day < 0 || month < 0 || year < 0)
        return std::nullopt;
    // 51 becomes 1951 and 50 becomes 2050.
    if (twoDigitYear)
        year += year >= 51 ? 1900 : 2000;
    const QDate date(year, month, day);
    // Day and month values were taken without range checks, so QDate rejects values such as day 31
    // in April, month 13 or day 0.
    if (!date.isValid())
        return std::nullopt;
    return dayFromDate(date);
}

std::optional<Day> readFileDate(QStringView text, FileDateFormat f, const QLocale& locale)
{
    const auto d = readDateByPositions(text, importDatePattern(f), locale);
    // A date that cannot be read and a weekend date both give nothing, so the caller cannot tell
    // which one happened. dateReason in PriceFiles.cpp separates the two cases for its messages.
    if (!d || isWeekend(*d))
        return std::nullopt;
    return d;
}

}  // namespace orv::exchange
