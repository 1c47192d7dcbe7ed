/*
 * Turns laid-out report pages into plain text on a fixed character grid and saves it. place cuts
 * and justifies each text into its column span, textPageLines builds a page's rows from the top
 * margin down, and pagesText and writeReportText join pages with form-feed lines.
 * writeReportTextFile collects the whole text in memory before it touches the file. The other
 * helpers name and test the text file and word its prompts.
 */
#include "core/reports/TextRender.h"

#include "core/config/AtomicWrite.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

#include <cmath>

namespace orv::report {

namespace {

// Half a character rounds up; the tolerance keeps 2.55 and 0.55 inches alike.
int gridColumn(double inches) { return int(std::floor(inches * kCharsPerInch + 0.5 + 1e-6)); }

// Puts `text` into `row` over [start, end), justified and cut to the box.
void place(QString& row, int start, int end, Justify justify, QString text)
{
    // A box whose end lies before its start counts as zero wide rather than negative.
    const int width = std::max(0, end - start);
    if (width == 0)
        return;
    int at = start;
    const int len = int(text.size());
    // An over-long text is cut to the box: with width 5 and "ABCDEFGH" (8), right keeps "DEFGH",
    // centre takes mid(3 / 2 = 1, 5) = "BCDEF", left keeps "ABCDE".
    if (len > width) {
        if (justify == Justify::Right)
            text = text.right(width);
        else if (justify == Justify::Center)
            text = text.mid((len - width) / 2, width);
        else
            text = text.left(width);
    } else if (justify == Justify::Right) {
        // A shorter right-justified text ends exactly at the box end.
        at = end - len;
    } else if (justify == Justify::Center) {
        // Centring rounds down: width 10 and a 3-character text start 3 columns into the box.
        at = start + (width - len) / 2;
    }
    // The row grows with spaces so a text can land beyond what earlier texts filled; a later text
    // overwrites any earlier one it overlaps.
    if (row.size() < at + text.size())
        row.resize(at + text.size(), QLatin1Char(' '));
    row.replace(at, text.size(), text);
}

}  // namespace

QStringList textPageLines(const Page& page, const PageSetup& setup)
{
    // The top margin becomes blank lines: 0.5 inch at 6 lines per inch gives 3.
    const int top = int(std::lround(setup.topMargin * kLinesPerInch));
    QStringList lines;
    for (const TextItem& t : page.texts) {
        const int row = top + t.line;
        // Rows are created on demand, so texts may come in any line order.
        while (lines.size() <= row)
            lines << QString();
        QString text = t.text;
        // Each text takes one grid line, so a two-line heading is joined with a space.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        place(lines[row], gridColumn(t.x), gridColumn(t.x + t.width), t.justify, text);
    }
    // Trailing blanks are dropped per line; leading blanks stay, because they carry the column
    // positions.
    for (QString& l : lines) {
        qsizetype n = l.size();
        while (n > 0 && l.at(n - 1) == QLatin1Char(' '))
            --n;
        l.truncate(n);
    }
    // Only empty lines at the bottom go; top-margin lines above a text are kept.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString pagesText(const std::vector<Page>& pages, const PageSetup& setup)
{
    QString out;
    for (size_t i = 0; i < pages.size(); ++i) {
        // The separator comes before every page but the first, so the text never ends in a form
        // feed.
        if (i > 0)
            out += QStringLiteral("\f\n");
        for (const QString& l : textPageLines(pages[i], setup))
            out += l + QLatin1Char('\n');
    }
    return out;
}

Status writeReportText(LayoutEvents& events, const PageSetup& setup, QIODevice& out)
{
    bool first = true;
    bool written = true;
    // Each page is converted and written as soon as it is laid out; the callback hands the write
    // result back to layoutReport.
    layoutReport(events, setup, [&](const Page& p) {
        QString text = first ? QString() : QStringLiteral("\f\n");
        first = false;
        for (const QString& l : textPageLines(p, setup))
            text += l + QLatin1Char('\n');
        const QByteArray bytes = text.toUtf8();
        // A short write counts as a failure, and the device's own error text is reported.
        written = out.write(bytes) == bytes.size();
        return written;
    });
    if (!written)
        return Message::error(QStringLiteral("Cannot write the text file: %1").arg(out.errorString()));
    return {};
}

Status writeReportTextFile(LayoutEvents& events, const PageSetup& setup, const QString& path)
{
    // The whole report is written into memory first, so writeFileAtomic replaces the file only
    // once layout and conversion have succeeded.
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    if (Status st = writeReportText(events, setup, buf); !st)
        return st;
    const QString why = writeFileAtomic(path, buf.data());
    if (!why.isEmpty())
        return Message::error(QStringLiteral("Cannot write %1: %2").arg(path, why));
    return {};
}

QString textFileName(const QString& name)
{
    // "REPORT" becomes "REPORT.TXT"; "REPORT.prn" and "REPORT." (a trailing dot) stay as typed.
    if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(QLatin1Char('.')))
        return name + QStringLiteral(".TXT");
    return name;
}

QString invalidFileNameText(const QString& name)
{
    return QStringLiteral("Invalid Filename:  '") + name + QLatin1Char('\'');
}

Message replaceFileQuestion(const QString& path)
{
    return Message::deleteQuestion(QStringLiteral("%1 already exists.\r\rReplace it?").arg(path));
}

TextFileCheck checkTextFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return TextFileCheck::Invalid;
    QFile f(path);
    // Opening without Truncate checks writability and leaves the existing contents as they are.
    if (info.exists())
        return f.open(QIODevice::ReadWrite) ? TextFileCheck::Existing : TextFileCheck::Invalid;
    // A new name is tested by creating the file, which is closed and removed again at once.
    if (!f.open(QIODevice::ReadWrite))
        return TextFileCheck::Invalid;
    f.close();
    f.remove();
    return TextFileCheck::New;
}

QString noPrintersText() { return QStringLiteral("No printers installed!"); }

}  // namespace orv::report
