#pragma once
// Dates in the exchange text files: the ten date formats of the import and export
// dialogs, written with the display patterns of core/base/Format.h and read back
// position by position.

#include "core/base/Dates.h"

#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace orv::exchange {

enum class FileDateFormat {
    DD_Mmm_YY,
    DD_Mmm_YYYY,
    DDsMMsYY,
    DDsMMsYYYY,
    MM_DD_YY,
    MM_DD_YYYY,
    MMsDDsYY,
    MMsDDsYYYY,
    YYMMDD,
    YYYYMMDD,
};
constexpr int kFileDateFormatCount = 10;

// The caption of the format's radio button ("DD-Mmm-YY", "YYYYMMDD", ...).
QString dateFormatCaption(FileDateFormat f);
// The format whose caption is the text (exact), if any.
std::optional<FileDateFormat> dateFormatByCaption(const QString& caption);

// The display pattern dates are written with ("dd-mmm-yy"; "/" is the locale's
// date separator) and the pattern they are read with ("dd-nnn-yy").
QString exportDatePattern(FileDateFormat f);
QString importDatePattern(FileDateFormat f);

QString writeFileDate(Day day, FileDateFormat f, const QLocale& locale);

// Reads a date by the positions of an import pattern. The text must have the
// pattern's length exactly; "dd", "mm", "yy"/"yyyy" take the digits at their
// positions (blanks there are ignored, anything else refuses the text); "nnn"
// takes the letters at its positions and matches them, ignoring case, with the
// first three letters of the locale's month names; other pattern characters are
// not checked. A two-digit year lies in 1951 to 2050. Nothing for an impossible
// date. The weekday is not checked here.
std::optional<Day> readDateByPositions(QStringView text, const QString& pattern, const QLocale& locale);

// The month names the import matches ("nnn"): the first three letters of the
// locale's month names, looked up once for a whole file rather than per line.
using MonthNames = std::array<QString, 12>;
MonthNames importMonthNames(const QLocale& locale);
std::optional<Day> readDateByPositions(QStringView text, QStringView pattern, const MonthNames& months);

// The date of a price or distribution line: readDateByPositions with the format's
// import pattern, refused on a Saturday or Sunday.
std::optional<Day> readFileDate(QStringView text, FileDateFormat f, const QLocale& locale);

}  // namespace orv::exchange
