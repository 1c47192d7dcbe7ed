/*
 * Stores, removes and reads back the capture file of a download session, and turns its text into
 * records. WriteCapture saves the packet, ReadCapture loads the file and hands it to ParseCapture,
 * which splits it into records of eight trimmed text fields; parseYYMMDD and parseDecimal convert
 * single fields when the records are used. RemoveCapture runs before a session so that an old file
 * is never parsed as new data. Every parser returns nothing rather than a guess when its input is
 * malformed.
 */
#include "core/download/Capture.h"

#include "core/config/AtomicWrite.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cmath>

namespace orv::download {

QString captureFileName() { return QStringLiteral("CommCaptureAutoDownloadDD.txt"); }

QString captureFilePath(const QString& tempPath) { return QDir(tempPath).filePath(captureFileName()); }

std::optional<Day> parseYYMMDD(const QString& text)
{
    if (text.size() != 6)
        return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int yy = text.left(2).toInt();
    const int mm = text.mid(2, 2).toInt();
    const int dd = text.mid(4, 2).toInt();
    // Years 50 to 99 map to the 1900s, 00 to 49 to the 2000s: "991231" gives 1999-12-31 and
    // "050301" gives 2005-03-01, while QDate refuses "990230", so that gives nothing.
    const QDate d(yy >= 50 ? 1900 + yy : 2000 + yy, mm, dd);
    if (!d.isValid())
        return std::nullopt;
    return dayFromDate(d);
}

std::optional<double> parseDecimal(const QString& text)
{
    // Digits with at most one point and an optional sign; no exponent, no group
    // separators, no "inf" or "nan".
    if (text.isEmpty())
        return std::nullopt;
    // A sign is allowed only at index 0, so "-1.5" passes while "1-5" and "1e5" fail; "." and "-"
    // fail because no digit was counted, and "1.2.3" fails on its points.
    int digits = 0, points = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if (!(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);  // QString::toDouble reads the C locale
    // Even a string that passes the scan, such as a very long run of digits, can fall outside the
    // double range; such a value is refused.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::vector<CaptureRecord> ParseCapture(const QByteArray& text)
{
    std::vector<CaptureRecord> out;
    const QList<QByteArray> lines = text.split('\n');
    // A text with no line feed yields no records. The empty piece after a final "\r\n" splits into
    // one part and is skipped by the field count.
    for (qsizetype i = 1; i < lines.size(); ++i) {  // line 1 is the start of the transfer
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Everything after a terminator line is dropped, even well-formed records.
        if (line.contains("&&&") || line == "ERR")
            break;
        const QList<QByteArray> parts = line.split(',');
        // "a,b,c,d,e,f,g,h," splits into nine parts, the last one empty. Only the first eight
        // parts are kept, so any extra parts are ignored.
        if (parts.size() < 9)  // eight fields, each followed by a comma
            continue;
        CaptureRecord r;
        for (int f = 0; f < 8; ++f)
            r.field[size_t(f)] = QString::fromLatin1(parts[f]).trimmed();
        out.push_back(std::move(r));
    }
    return out;
}

Status WriteCapture(const QString& path, const QByteArray& packet)
{
    // An empty reason text means the write succeeded. The appended "\r\n" is what ParseCapture's
    // '\r' chop and the empty last part account for.
    const QString reason = writeFileAtomic(path, packet + "\r\n");
    if (reason.isEmpty())
        return Status::success();
    return Message::error(QStringLiteral("The capture file %1 could not be written: %2").arg(path, reason));
}

Status RemoveCapture(const QString& path)
{
    // A file that does not exist counts as removed; only an existing file that cannot be deleted
    // is an error.
    if (!QFile::exists(path) || QFile::remove(path))
        return Status::success();
    return Message::error(QStringLiteral("The capture file %1 left by an earlier download could not be removed.")
                              .arg(path));
}

Result<std::vector<CaptureRecord>> ReadCapture(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Message::error(QStringLiteral("The capture file %1 could not be read: %2").arg(path, f.errorString()));
    return ParseCapture(f.readAll());
}

}  // namespace orv::download
