#pragma once
// The screen of a plain teletype terminal: a fixed grid of lines with a cursor
// and no scroll-back. Printable bytes are written at the cursor (wrapping at the
// right edge), CR returns to the first column, LF moves down a line (the top line
// is lost when the cursor is on the last one), BS moves back one column, TAB goes
// to the next multiple of eight and BEL asks for a beep; every other byte is
// ignored. A line is finished when the cursor leaves it downwards; finished lines
// go to the capture as they are shown, without trailing blanks.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orv::download {

class TtyScreen {
public:
    TtyScreen(int rows = 24, int cols = 80);

    void feed(const QByteArray& bytes);
    // Blank screen, cursor at the top left.
    void clear();

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    // The text of a line, padded with blanks to the width.
    QString line(int row) const;
    // All lines without trailing blanks, trailing empty lines dropped.
    QStringList text() const;
    // The line the cursor is on, as the capture would write it.
    QString currentLine() const;

    // Hears each finished line (while set).
    void setLineSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }
    // The number of beeps asked for since the last call.
    int takeBeeps();

private:
    void lineFeed();

    int rows_, cols_;
    std::vector<QByteArray> grid_;
    int row_ = 0, col_ = 0;
    int beeps_ = 0;
    std::function<void(const QString&)> sink_;
};

}  // namespace orv::download
