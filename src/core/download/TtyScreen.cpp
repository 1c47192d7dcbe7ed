/*
 * Keeps each screen line as a row of bytes padded with blanks to the width. feed() moves the
 * cursor one byte at a time, and lineFeed() hands the finished line to the sink and then moves
 * down or scrolls.
 */
#include "core/download/TtyScreen.h"

#include <algorithm>

namespace orv::download {

namespace {

// Only spaces are trimmed. Latin-1 turns each byte into one character.
QString trimmedRight(const QByteArray& row)
{
    qsizetype n = row.size();
    while (n > 0 && row[n - 1] == ' ')
        --n;
    return QString::fromLatin1(row.constData(), n);
}

}  // namespace

// Rows and columns are at least 1, so the grid always has a cell under the cursor.
TtyScreen::TtyScreen(int rows, int cols) : rows_(std::max(rows, 1)), cols_(std::max(cols, 1)) { clear(); }

void TtyScreen::clear()
{
    grid_.assign(size_t(rows_), QByteArray(cols_, ' '));
    row_ = col_ = 0;
}

void TtyScreen::lineFeed()
{
    // The sink hears the row being left before the cursor moves.
    if (sink_)
        sink_(currentLine());
    if (row_ + 1 < rows_) {
        ++row_;
        return;
    }
    // At the bottom the cursor stays on the last row, which is now blank.
    grid_.erase(grid_.begin());
    grid_.push_back(QByteArray(cols_, ' '));
}

void TtyScreen::feed(const QByteArray& bytes)
{
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\r':
            col_ = 0;
            break;
        case '\n':
            lineFeed();
            break;
        case '\b':
            if (col_ > 0)
                --col_;
            break;
        case '\t':
            // For example, column 5 goes to 8, while column 79 stays at 79; a tab never passes the
            // last column, so it never wraps.
            col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8);
            break;
        case 7:
            ++beeps_;
            break;
        default:
            if (c < 0x20 || c > 0x7e)
                break;  // control bytes and the telnet and line-noise bytes above
            // After the last column is written, col_ equals cols_ and the wrap waits for the next
            // printable byte. A CR right after a full line therefore returns to the same row
            // instead of leaving a blank line.
            if (col_ >= cols_) {
                // The previous byte filled the line: wrap before writing.
                col_ = 0;
                lineFeed();
            }
            grid_[size_t(row_)][col_] = ch;
            ++col_;
            break;
        }
    }
}

QString TtyScreen::line(int row) const
{
    if (row < 0 || row >= rows_)
        return {};
    return QString::fromLatin1(grid_[size_t(row)]);
}

QString TtyScreen::currentLine() const { return trimmedRight(grid_[size_t(row_)]); }

QStringList TtyScreen::text() const
{
    QStringList out;
    for (const QByteArray& r : grid_)
        out << trimmedRight(r);
    // Only empty rows at the bottom are dropped; empty rows between text lines stay.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

int TtyScreen::takeBeeps()
{
    const int b = beeps_;
    beeps_ = 0;
    return b;
}

}  // namespace orv::download
