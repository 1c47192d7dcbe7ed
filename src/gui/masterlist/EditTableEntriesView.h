#pragma once
// The grid of the entry-editing windows: a QTableView where Enter moves to the
// next cell (or the next row), also when it ends an edit, and where a pending
// cell edit can be finished (committed or dropped) before the window acts. A
// refusal its model returns from a cell edit is shown once the edit has ended,
// with the focus on that cell.

#include "core/base/Message.h"

#include <QTableView>

namespace orv {

class EntryTableView : public QTableView {
    Q_OBJECT
public:
    enum class EnterMove { NextCell, NextRow };
    explicit EntryTableView(QWidget* parent = nullptr);
    void setEnterMove(EnterMove m) { enterMove_ = m; }
    // Ends an open cell editor: its text is written to the model when commit is
    // true, dropped otherwise. True when no editor was open or the edit ended.
    bool finishEdit(bool commit);
    bool editing() const { return state() == QAbstractItemView::EditingState; }
    // Shows the refusal of the edit of `index` after the current event (the cell
    // editor has closed by then) and puts the focus on the cell.
    void showRefusal(const QModelIndex& index, const Message& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveOnEnter();
    EnterMove enterMove_ = EnterMove::NextCell;
};

}  // namespace orv
