#pragma once
// The service's captured answer: "CommCaptureAutoDownloadDD.txt" in the temporary
// folder, the packet from "C" to "&&&" written as one line. Its first line ("C")
// is skipped; then each line is a record of eight fields, each followed by a
// comma, until a line holding "&&&", a line that is exactly "ERR", or the end.
//
// Price record:   symbol, YYMMDD, -, -, -, closing price, -, "0" (in current
//                 data anything else: a distribution was declared that day)
// "V" record:     symbol, ex-date, total, -, -, -, -, "V"
// "F" record:     symbol, ex-date, reinvestment price, -, total, -, -, "F"
//
// Nothing in a capture is trusted: a line with fewer than eight fields, a date
// that is not six digits of a real day, or a number that does not read is
// skipped where it is used, never guessed at.

#include "core/base/Dates.h"
#include "core/base/Message.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace orv::download {

QString captureFileName();  // "CommCaptureAutoDownloadDD.txt"
QString captureFilePath(const QString& tempPath);

struct CaptureRecord {
    std::array<QString, 8> field;  // blanks trimmed
    const QString& symbol() const { return field[0]; }
    const QString& kind() const { return field[7]; }
};

// Records of a capture, in file order.
std::vector<CaptureRecord> ParseCapture(const QByteArray& text);

// "YYMMDD": years 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049.
std::optional<Day> parseYYMMDD(const QString& text);
// A decimal number with "." as the decimal point, whatever the locale.
std::optional<double> parseDecimal(const QString& text);

// Writes the packet as one line followed by a line end, replacing the file.
Status WriteCapture(const QString& path, const QByteArray& packet);
// Removes a capture left by an earlier session, so that a session that captures
// nothing is never followed by the processing of old data.
Status RemoveCapture(const QString& path);
// Reads and parses the file.
Result<std::vector<CaptureRecord>> ReadCapture(const QString& path);

}  // namespace orv::download
