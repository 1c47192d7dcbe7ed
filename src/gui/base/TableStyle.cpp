/*
 * Turns a table options block of the settings record into a grid's palette, style sheet and
 * grid-line settings, and converts the record's colour values to QColor and back. Both
 * ApplyTableOptions overloads pack their block into a Look and hand it to applyLook. applyLook
 * sets the colours in every palette group, writes the same colours into a style sheet, installs
 * the cut-cell tooltip filter and sets the grid lines. The report overload also stores its active
 * cell colours as dynamic properties, which activeCellColors reads back. The Master List overload
 * clears those properties, so readers fall back to the palette's highlight colours. The
 * column-width helpers measure text with the view's fonts and the style's margins.
 */
#include "gui/base/TableStyle.h"

#include "core/base/TBXSubs.h"
#include "core/config/AppState.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace orv {

namespace {

// Palette role standing for each system colour index.
bool systemRole(int index, QPalette::ColorRole* role)
{
    // Returns false for an index with no case here, such as 25, which syscolor leaves unnamed, and
    // leaves *role untouched; toQColor then falls back to WindowText.
    switch (index) {
    case syscolor::ScrollBar: *role = QPalette::Button; return true;
    case syscolor::Background: *role = QPalette::Dark; return true;
    case syscolor::ActiveCaption:
    case syscolor::GradientActiveCaption: *role = QPalette::Highlight; return true;
    case syscolor::InactiveCaption:
    case syscolor::GradientInactiveCaption: *role = QPalette::Mid; return true;
    case syscolor::Menu:
    case syscolor::MenuBar: *role = QPalette::Window; return true;
    case syscolor::Window: *role = QPalette::Base; return true;
    case syscolor::WindowFrame: *role = QPalette::Shadow; return true;
    case syscolor::MenuText: *role = QPalette::WindowText; return true;
    case syscolor::WindowText: *role = QPalette::WindowText; return true;
    case syscolor::CaptionText: *role = QPalette::HighlightedText; return true;
    case syscolor::ActiveBorder:
    case syscolor::InactiveBorder: *role = QPalette::Button; return true;
    case syscolor::AppWorkspace: *role = QPalette::Mid; return true;
    case syscolor::Highlight:
    case syscolor::MenuHilight: *role = QPalette::Highlight; return true;
    case syscolor::HighlightText: *role = QPalette::HighlightedText; return true;
    case syscolor::BtnFace: *role = QPalette::Button; return true;
    case syscolor::BtnShadow: *role = QPalette::Mid; return true;
    case syscolor::GrayText: *role = QPalette::PlaceholderText; return true;
    case syscolor::BtnText: *role = QPalette::ButtonText; return true;
    case syscolor::InactiveCaptionText: *role = QPalette::Text; return true;
    case syscolor::BtnHighlight: *role = QPalette::Light; return true;
    case syscolor::DkShadow3D: *role = QPalette::Shadow; return true;
    case syscolor::Light3D: *role = QPalette::Midlight; return true;
    case syscolor::InfoText: *role = QPalette::ToolTipText; return true;
    case syscolor::InfoBk: *role = QPalette::ToolTipBase; return true;
    case syscolor::HotLight: *role = QPalette::Link; return true;
    default: return false;
    }
}

// Writes the colour into the Disabled group as well, so a disabled grid keeps the configured
// colours too.
void setBoth(QPalette& p, QPalette::ColorRole role, const QColor& c)
{
    // Focused and unfocused grids look the same.
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    p.setColor(QPalette::Disabled, role, c);
}

// The fields both option blocks share, filled by aggregate initialisation in declaration order.
// highlight and highlightText carry the Master List highlight colours or the report block's active
// row colours.
struct Look {
    bool gridVisible;
    WinColor grid;
    int style;
    WinColor table, text, highlight, highlightText;
};

void applyLook(QTableView* grid, const Look& look)
{
    if (!grid)
        return;
    // System colours are resolved against the application palette for this widget, not the grid's
    // own palette. A second call therefore does not resolve against colours an earlier call wrote
    // into the grid.
    const QPalette base = QApplication::palette(grid);
    QPalette p = grid->palette();
    setBoth(p, QPalette::Base, toQColor(look.table, base));
    setBoth(p, QPalette::Window, toQColor(look.table, base));
    setBoth(p, QPalette::Text, toQColor(look.text, base));
    setBoth(p, QPalette::Highlight, toQColor(look.highlight, base));
    setBoth(p, QPalette::HighlightedText, toQColor(look.highlightText, base));
    // The table view draws its grid lines in the style's grid colour, which only
    // a style sheet sets; as a style sheet also rebuilds the view's palette when
    // the view is polished, it names every colour of the palette as well.
    auto hex = [&](WinColor c) { return toQColor(c, base).name(QColor::HexRgb); };
    grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; background-color: %2; color: %3; "
                                       "selection-background-color: %4; selection-color: %5; }")
                            .arg(hex(look.grid), hex(look.table), hex(look.text), hex(look.highlight),
                                 hex(look.highlightText)));
    grid->setPalette(p);
    // Repeated calls add no second filter, because showCutCellTips returns when one is already a
    // child of the view.
    showCutCellTips(grid);
    grid->setShowGrid(look.gridVisible);
    // A style byte outside 1–4 draws solid lines.
    grid->setGridStyle(gridPenStyle(look.style));
    grid->viewport()->update();
}

// Shows the whole text of the cell under the pointer when the cell cuts it.
class CutCellTips final : public QObject {
public:
    // Parented to the view, so it is deleted with it. The object name is what showCutCellTips
    // searches for.
    explicit CutCellTips(QAbstractItemView* view) : QObject(view), view_(view)
    {
        setObjectName(QStringLiteral("orvCutCellTips"));
    }

protected:
    // Installed on the viewport, so help->pos() is in viewport coordinates, as indexAt expects.
    // Every tooltip event over a cell without its own ToolTipRole data is consumed here, either
    // showing the full text or hiding any open tip. All other events pass through.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex i = view_->indexAt(help->pos());
        if (!i.isValid() || i.data(Qt::ToolTipRole).isValid())
            return false;  // the view's own handling
        const QString text = i.data(Qt::DisplayRole).toString();
        const QRect cell = view_->visualRect(i);
        const QVariant font = i.data(Qt::FontRole);
        const QFontMetrics fm(font.isValid() ? font.value<QFont>() : view_->font());
        // The same margin cellTextWidth uses, without its extra 4 pixels. With a 2-pixel metric
        // the margin is 3, so 120 pixels of text needs a cell wider than 126 to fit.
        const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
        if (!text.isEmpty() && fm.horizontalAdvance(text) + 2 * margin > cell.width())
            QToolTip::showText(help->globalPos(), text, view_->viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* view_;
};

}  // namespace

// A null view is ignored. Only direct children are searched, matching how CutCellTips parents
// itself.
void showCutCellTips(QAbstractItemView* view)
{
    if (!view || view->findChild<CutCellTips*>(QStringLiteral("orvCutCellTips"), Qt::FindDirectChildrenOnly))
        return;
    view->viewport()->installEventFilter(new CutCellTips(view));
}

// Example: a focus-frame metric of 2 gives a margin of 3, so text 50 pixels wide yields 50 + 6 + 4
// = 60.
int cellTextWidth(const QTableView* view, const QString& text)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin + 4;
}

int shortNameColumnWidth(const QTableView* view, int column, int chars)
{
    // Capitals are the widest letters names are usually written in.
    int w = cellTextWidth(view, QString(chars, QLatin1Char('X')));
    if (column >= 0)
        w = std::max(w, static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
    return w;
}

int fittedColumnWidth(const QTableView* view, int column)
{
    // Without a model the heading is empty, so only the header margins and contents count.
    const QString heading = view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
    const int head = view->horizontalHeader()->fontMetrics().horizontalAdvance(heading) +
                     2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) + 6;
    return std::max(head, static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
}

QColor toQColor(WinColor c)
{
    return toQColor(c, QApplication::palette());
}

// System colours always come from the Active group, whichever palette is passed. RGB values are
// split with redOf, greenOf and blueOf, and alpha stays opaque.
QColor toQColor(WinColor c, const QPalette& palette)
{
    if (isSystemColor(c)) {
        QPalette::ColorRole role;
        if (!systemRole(systemColorIndex(c), &role))
            role = QPalette::WindowText;
        return palette.color(QPalette::Active, role);
    }
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

// toRgb converts colours held as HSV or other specs first; alpha is dropped.
WinColor toWinColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return rgbColor(rgb.red(), rgb.green(), rgb.blue());
}

Qt::PenStyle gridPenStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Clearing the properties makes activeCellColors return the palette highlight colours that
// applyLook just set from this block.
void ApplyTableOptions(QTableView* grid, const MLTableOptions& o)
{
    applyLook(grid, {o.GridVisible, o.GridColor, o.GridStyle, o.TableColor, o.TextColor, o.HighlightColor,
                     o.HighlightTextColor});
    if (grid) {
        grid->setProperty("activeCellColor", QVariant());
        grid->setProperty("activeCellTextColor", QVariant());
    }
}

// Active row colours become the palette highlight. The active cell colours are resolved now
// against the application palette, so later palette changes reach them only when the options are
// applied again.
void ApplyTableOptions(QTableView* grid, const ReportTableOptions& o)
{
    applyLook(grid, {o.GridVisible, o.GridColor, o.GridStyle, o.TableColor, o.TextColor, o.ActiveRowColor,
                     o.ActiveRowTextColor});
    if (grid) {
        const QPalette base = QApplication::palette(grid);
        grid->setProperty("activeCellColor", toQColor(o.ActiveCellColor, base));
        grid->setProperty("activeCellTextColor", toQColor(o.ActiveCellTextColor, base));
    }
}

// Reads the current report block from the settings at each call.
void ApplyReportTableOptions(QTableView* grid)
{
    ApplyTableOptions(grid, appState().Config.RptTableOptionsCurrent);
}

// A null grid yields default-constructed (invalid) colours.
CellColors activeCellColors(const QTableView* grid)
{
    CellColors c;
    if (!grid)
        return c;
    const QVariant bg = grid->property("activeCellColor");
    const QVariant fg = grid->property("activeCellTextColor");
    c.background = bg.isValid() ? bg.value<QColor>() : grid->palette().color(QPalette::Highlight);
    c.text = fg.isValid() ? fg.value<QColor>() : grid->palette().color(QPalette::HighlightedText);
    return c;
}

QColor gridLineColor(const QTableView* grid)
{
    if (!grid)
        return {};
    QStyleOptionViewItem opt;
    opt.initFrom(grid);
    // With applyLook's style sheet in place, the view's style answers this hint with the sheet's
    // gridline-color. A result of -1 means no colour and gives an invalid QColor.
    const int rgb = grid->style()->styleHint(QStyle::SH_Table_GridLineColor, &opt, grid);
    return rgb == -1 ? QColor() : QColor::fromRgba(QRgb(rgb));
}

}  // namespace orv
