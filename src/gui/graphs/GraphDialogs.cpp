/*
 * Builds the graph window's smaller modal dialogs: a transaction list, the moving-average length
 * editor, the date format and years chooser, the user-defined interval setter and the tabbed Graph
 * Options editor. Each takes its starting values from the application configuration, the graph run
 * state or the issue it is given. Changes reach the data module or the configuration in their
 * accept or apply methods, except Restore Defaults, which writes the configuration at once. The
 * options dialog keeps its edits in its own colour array and title font, builds a
 * GraphOptionsRecord from them in edited(), and announces each apply through its applied signal.
 * Most of the dialogs restore and save their window placement under their object name.
 */
#include "gui/graphs/GraphDialogs.h"

#include "chart/GraphChart.h"
#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/graphs/GraphSettings.h"
#include "core/masterlist/MasterListService.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// Connecting to &QDialog::accept still reaches a dialog's own accept override, because a call
// through a pointer to a virtual member dispatches virtually. The move-average, user-date and
// options dialogs rely on this to validate and save on OK.
QDialogButtonBox* okCancel(QDialog* d)
{
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    QObject::connect(b, &QDialogButtonBox::accepted, d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
    return b;
}

QString reportDate(Day d) { return fmtDate(d); }

}  // namespace

// ---- View Transactions -----------------------------------------------------------

TfrmGrViewTx::TfrmGrViewTx(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGrViewTx"));
    setWindowTitle(QStringLiteral("View Transactions"));
    setModal(true);
    list = new QListWidget(this);
    // A typewriter-hinted font gives every character the same width, so the columns of the
    // transaction lines stay aligned.
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    list->setFont(mono);
    stb = new QStatusBar(this);
    stb->setSizeGripEnabled(false);
    // The status panels share the bar's width equally: panel 0 shows the issue's short name and
    // panel 1 the active portfolio caption.
    for (auto& p : panel) {
        p = new QLabel(stb);
        stb->addWidget(p, 1);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(list, 1);
    lay->addWidget(ok, 0, Qt::AlignHCenter);
    lay->addWidget(stb);
    resize(720, 360);
}

void TfrmGrViewTx::fill(const QString& issueShortName, const graphs::InvestmentStatus& inv)
{
    list->clear();
    list->addItems(inv.txLines);
    // The last line becomes current; an empty list is left with no current row.
    if (list->count() > 0)
        list->setCurrentRow(list->count() - 1);
    panel[0]->setText(issueShortName);
    const AppState& s = appState();
    panel[1]->setText(s.ActivePfCaption);
}

void TfrmGrViewTx::showFor(const QString& issueShortName, const graphs::InvestmentStatus& inv)
{
    // The list is filled before the dialog runs modally, so the lines reflect the status passed at
    // this call.
    fill(issueShortName, inv);
    exec();
}

// ---- Moving-average lengths -----------------------------------------------------------

namespace {
// The space key does nothing in the length fields.
class NoSpaceFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows every Space key press before it reaches the spin box; all other
        // events pass on unchanged.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
            return true;
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

TfrmGrEditMovAveLengths::TfrmGrEditMovAveLengths(const graphs::IssueData& issue, QWidget* parent)
    : QDialog(parent), mlID_(issue.mlID)
{
    setObjectName(QStringLiteral("frmGrEditMovAveLengths"));
    setWindowTitle(QStringLiteral("Edit Moving Average Lengths"));
    setModal(true);
    // Index order is daily 1st, daily 2nd, weekly 1st, weekly 2nd; each group fills the two
    // entries that start at its first index.
    const std::array<int, 4> values{issue.movAveDaily1, issue.movAveDaily2, issue.movAveWeekly1, issue.movAveWeekly2};
    auto* noSpace = new NoSpaceFilter(this);
    auto group = [&](const QString& title, std::size_t first, QCheckBox*& saveAll) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        const QStringList labels{QStringLiteral("1st Moving Average Length"),
                                 QStringLiteral("2nd Moving Average Length")};
        // For the weekly group, first is 2, so ed[2] and ed[3] get labels[0] and labels[1].
        for (std::size_t i = first; i < first + 2; ++i) {
            ed[i] = new QSpinBox(box);
            ed[i]->setRange(1, 999);
            ed[i]->setSingleStep(1);
            ed[i]->setValue(values[i]);
            // One filter object, owned by the dialog, serves all four fields.
            ed[i]->installEventFilter(noSpace);
            form->addRow(labels[int(i - first)], ed[i]);
        }
        saveAll = new QCheckBox(QStringLiteral("Save values for all funds in database"), box);
        form->addRow(saveAll);
        return box;
    };
    auto* lay = new QVBoxLayout(this);
    auto* head = new QLabel(issue.shortName, this);
    head->setObjectName(QStringLiteral("pnlShortName"));
    // Plain text keeps a short name that contains markup-like characters from being shown as rich
    // text.
    head->setTextFormat(Qt::PlainText);
    head->setAlignment(Qt::AlignCenter);
    head->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    lay->addWidget(head);
    lay->addWidget(group(QStringLiteral("Daily Charts"), 0, cbSaveAllDaily));
    lay->addWidget(group(QStringLiteral("Weekly Charts"), 2, cbSaveAllWeekly));
    lay->addWidget(okCancel(this));
}

void TfrmGrEditMovAveLengths::accept()
{
    // With no data module, OK does nothing and the dialog stays open.
    ORVDataModule* dm = session::dataModule();
    if (!dm)
        return;
    // The entry's four lengths, and the checked groups' lengths for every entry.
    const Status st = masterlist::setMovAveLengths(*dm, mlID_, {ed[0]->value(), ed[1]->value(), ed[2]->value(), ed[3]->value()},
                                                   cbSaveAllDaily->isChecked(), cbSaveAllWeekly->isChecked());
    // On failure the message is shown and the dialog stays open with the values entered.
    if (!st.ok()) {
        MessageDlgCtr(st.message());
        return;
    }
    QDialog::accept();
}

// ---- Date Format and Years Displayed -----------------------------------------------

TfrmGraphDateYears::TfrmGraphDateYears(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraphDateYears"));
    setWindowTitle(QStringLiteral("Date Format and Years Displayed"));
    setModal(true);
    // The initial choice combines the configuration with the graph run state.
    const graphs::DateYearsChoice c = graphs::dateYearsChoice(appState().Config, graphs::runState());

    auto* fmtBox = new QGroupBox(QStringLiteral("Horizontal Axis Date Format"), this);
    auto* fl = new QVBoxLayout(fmtBox);
    rgFormat = new QButtonGroup(this);
    const QStringList& caps = graphs::dateFormatCaptions();
    // Each button's id is its index in the caption list, so checkedId() in choice() gives the
    // format index directly.
    for (int i = 0; i < caps.size(); ++i) {
        auto* rb = new QRadioButton(caps[i], fmtBox);
        rgFormat->addButton(rb, i);
        fl->addWidget(rb);
    }
    // c.formatIndex must lie within the caption list, since the button for it is used without a
    // check.
    rgFormat->button(c.formatIndex)->setChecked(true);
    // The example shows today's date in the date format in force when the dialog opens.
    pnlExample = new QLabel(QStringLiteral(" Example:  ") + fmtDate(today()), this);
    pnlExample->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* yearsBox = new QGroupBox(QStringLiteral("Years Displayed"), this);
    auto* yl = new QVBoxLayout(yearsBox);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("Most recent year displayed:"), yearsBox));
    edYear = new QSpinBox(yearsBox);
    edYear->setRange(1000, 9999);
    edYear->setValue(c.mostRecentYear);
    yearRow->addWidget(edYear);
    yl->addLayout(yearRow);
    // The button ids are the year counts themselves, so checkedId() returns, for example, 10 for
    // "10 Years". If the stored count matches no button, the first one is checked, so a daily
    // value of 5 shows "2 Years".
    auto group = [&](const QString& title, const std::vector<int>& years, int current, QButtonGroup*& bg) {
        auto* box = new QGroupBox(title, yearsBox);
        auto* l = new QHBoxLayout(box);
        bg = new QButtonGroup(this);
        for (int y : years) {
            auto* rb = new QRadioButton(QStringLiteral("%1 Years").arg(y), box);
            bg->addButton(rb, y);
            l->addWidget(rb);
            rb->setChecked(y == current);
        }
        if (!bg->checkedButton())
            bg->buttons().front()->setChecked(true);
        yl->addWidget(box);
    };
    group(QStringLiteral("Daily Chart"), {2, 3, 4}, c.yearsDaily, rgDaily);
    group(QStringLiteral("Weekly Chart"), {5, 10, 15, 20}, c.yearsWeekly, rgWeekly);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fmtBox, 0, 0);
    auto* right = new QVBoxLayout;
    right->addWidget(pnlExample);
    right->addWidget(yearsBox);
    right->addStretch(1);
    grid->addLayout(right, 0, 1);
    grid->addWidget(okCancel(this), 1, 0, 1, 2);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

graphs::DateYearsChoice TfrmGraphDateYears::choice() const
{
    graphs::DateYearsChoice c;
    c.formatIndex = rgFormat->checkedId();
    c.yearsDaily = rgDaily->checkedId();
    c.yearsWeekly = rgWeekly->checkedId();
    c.mostRecentYear = edYear->value();
    return c;
}

// Writes the choice into both the configuration and the graph run state, passing the current date
// format, then saves the placement; accept does not call this.
void TfrmGraphDateYears::apply()
{
    graphs::applyDateYears(choice(), appState().Config, graphs::runState(), formats().FmtDate);
    SaveWindowPlacement(this, objectName());
}

// ---- User-defined intervals -----------------------------------------------------------

TfrmGrEditUserDates::TfrmGrEditUserDates(int which, bool daily, const graphs::DateLines& lines, QWidget* parent)
    : QDialog(parent), which_(which), daily_(daily), lines_(lines)
{
    setObjectName(QStringLiteral("frmGrEditUserDates"));
    setWindowTitle(QStringLiteral("For Multiple Periods Performance Report"));
    setModal(true);
    // The interval as currently stored for this chart mode and number, shown for comparison with
    // the date lines.
    const auto cur = graphs::userInterval(appState().Config, daily, which);
    lblHeading = new QLabel(QStringLiteral("Set User Defined Date Interval #%1").arg(which), this);
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    auto* form = new QFormLayout;
    lblCurrent = new QLabel(QStringLiteral("%1  to  %2").arg(reportDate(cur.first), reportDate(cur.second)), this);
    form->addRow(QStringLiteral("Current Setting"), lblCurrent);
    lblNew = new QLabel(this);
    form->addRow(QStringLiteral("From (left date line)"), new QLabel(reportDate(lines.left), this));
    form->addRow(QStringLiteral("To (right date line)"), new QLabel(reportDate(lines.right), this));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblHeading);
    lay->addLayout(form);
    lay->addWidget(okCancel(this));
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmGrEditUserDates::accept()
{
    // Stores the date lines captured at construction as interval number which for the dialog's
    // chart mode; no check is made on their order.
    graphs::setUserInterval(appState().Config, daily_, which_, lines_.left, lines_.right);
    SaveWindowPlacement(this, objectName());
    QDialog::accept();
}

// ---- Graph Options ------------------------------------------------------------------------

namespace {

// The colour fields in the order of their buttons.
WinColor* colorField(GraphOptionsRecord& o, int i)
{
    // The order must match the button indices: 0–11 are the Chart Colors captions, 12 the grid, 13
    // the cross hairs, and 14 and 15 the gradient start and end. i must be below kColors.
    WinColor* f[] = {&o.BackWallColor,  &o.PanelColor,    &o.AxisColor,          &o.LegendColor,
                     &o.LegendTextColor, &o.DateLinesColor, &o.FundColor,        &o.MovAve1Color,
                     &o.MovAve2Color,   &o.ComparisonColor, &o.BuyTicColor,       &o.SellTicColor,
                     &o.GridColor,      &o.CrosshairsColor, &o.GradientStartColor, &o.GradientEndColor};
    return f[i];
}
constexpr int kColors = 16;

// The style lists read "Dot", "Dash", "Solid", "DashDot", "DashDotDot".
const int kStyleOfItem[] = {2, 1, 0, 3, 4};
// Maps a stored pen style back to its list item, the inverse of kStyleOfItem. Stored 3 gives item
// 3 ("DashDot"); an unknown value such as 7 falls back to item 2, "Solid".
int itemOfStyle(quint8 s)
{
    for (int i = 0; i < 5; ++i)
        if (kStyleOfItem[i] == s)
            return i;
    return 2;
}

// Packs red into the low byte, green into the next and blue into the third; for example (255, 128,
// 0) becomes 0x0080FF.
WinColor toWin(const QColor& c)
{
    return WinColor(c.red()) | (WinColor(c.green()) << 8) | (WinColor(c.blue()) << 16);
}

}  // namespace

TfrmGraphOptions::TfrmGraphOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraphOptions"));
    setWindowTitle(QStringLiteral("Graph Options"));
    setModal(true);
    // Both arrays are sized to all colour slots before colorButton stores swatches by index and
    // load paints them.
    colors_.assign(kColors, 0);
    swatches_.assign(kColors, nullptr);
    pages = new QTabWidget(this);

    // Each call adds a caption button and its swatch. A click opens a picker that starts at the
    // slot's current colour, and the pickColor hook replaces the colour dialog when it is set. An
    // invalid result, as from Cancel, leaves the colour as it was.
    auto colorButton = [this](QWidget* parentW, QGridLayout* g, int row, int col, int index, const QString& caption) {
        auto* b = new QPushButton(caption, parentW);
        auto* sw = new QLabel(parentW);
        sw->setFixedSize(32, 18);
        sw->setFrameStyle(QFrame::Box | QFrame::Plain);
        sw->setAutoFillBackground(true);
        swatches_[std::size_t(index)] = sw;
        g->addWidget(b, row, col);
        g->addWidget(sw, row, col + 1);
        connect(b, &QPushButton::clicked, this, [this, index] {
            const QColor start = chart::colorOf(colors_[std::size_t(index)]);
            const QColor c = pickColor ? pickColor(start) : QColorDialog::getColor(start, this);
            if (c.isValid())
                setSwatch(index, toWin(c));
        });
    };

    auto* colorsPage = new QWidget(pages);
    auto* cg = new QGridLayout(colorsPage);
    const QStringList caps{QStringLiteral("Background..."),         QStringLiteral("Border..."),
                           QStringLiteral("Border Text..."),        QStringLiteral("Header..."),
                           QStringLiteral("Header Text..."),        QStringLiteral("Date Lines..."),
                           QStringLiteral("Selected Fund..."),      QStringLiteral("1st Moving Average..."),
                           QStringLiteral("2nd Moving Average..."), QStringLiteral("Comparison Fund..."),
                           QStringLiteral("Buy Transaction Tic"),   QStringLiteral("Sell Transaction Tic")};
    // Twelve buttons in two columns of six, each column pair holding a button and its swatch; for
    // example i = 7 lands in row 1, columns 2 and 3.
    for (int i = 0; i < caps.size(); ++i)
        colorButton(colorsPage, cg, i % 6, (i / 6) * 2, i, caps[i]);
    pages->addTab(colorsPage, QStringLiteral("&Chart Colors"));

    auto* titlePage = new QWidget(pages);
    auto* tl = new QVBoxLayout(titlePage);
    cbTitleVisible = new QCheckBox(QStringLiteral("Title Visible"), titlePage);
    tl->addWidget(cbTitleVisible);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Alignment"), titlePage));
    cbxAlignment = new QComboBox(titlePage);
    cbxAlignment->addItems({QStringLiteral("Center"), QStringLiteral("Left Justify"), QStringLiteral("Right Justify")});
    row->addWidget(cbxAlignment);
    auto* fontBtn = new QPushButton(QStringLiteral("Font..."), titlePage);
    row->addWidget(fontBtn);
    row->addStretch(1);
    tl->addLayout(row);
    memoTitle = new QPlainTextEdit(titlePage);
    memoTitle->setToolTip(QStringLiteral("Enter up to 2 lines of text"));
    memoTitle->setFixedHeight(60);
    tl->addWidget(memoTitle);
    tl->addStretch(1);
    connect(fontBtn, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, titleFont_, this);
        if (ok) {
            titleFont_ = f;
            memoTitle->setFont(f);
        }
    });
    // Previews the alignment in the memo: item 1 aligns left, item 2 right, and anything else
    // centres.
    connect(cbxAlignment, &QComboBox::currentIndexChanged, this, [this](int i) {
        memoTitle->document()->setDefaultTextOption(
            QTextOption(i == 1 ? Qt::AlignLeft : i == 2 ? Qt::AlignRight : Qt::AlignHCenter));
    });
    pages->addTab(titlePage, QStringLiteral("&Title"));

    auto* crossPage = new QWidget(pages);
    auto* xl = new QHBoxLayout(crossPage);
    const QStringList styles{QStringLiteral("Dot"), QStringLiteral("Dash"), QStringLiteral("Solid"),
                             QStringLiteral("DashDot"), QStringLiteral("DashDotDot")};
    auto styleGroup = [&](const QString& title, const QString& visible, QCheckBox*& cb, QComboBox*& style, int colorIndex) {
        auto* box = new QGroupBox(title, crossPage);
        auto* g = new QGridLayout(box);
        cb = new QCheckBox(visible, box);
        g->addWidget(cb, 0, 0, 1, 2);
        colorButton(box, g, 1, 0, colorIndex, QStringLiteral("Color..."));
        g->addWidget(new QLabel(QStringLiteral("Style"), box), 2, 0);
        style = new QComboBox(box);
        style->addItems(styles);
        g->addWidget(style, 2, 1);
        xl->addWidget(box);
    };
    // Colour indices 12 and 13 are GridColor and CrosshairsColor in colorField's order.
    styleGroup(QStringLiteral("Grid"), QStringLiteral("Grid Visible"), cbGridVisible, cbxGridStyle, 12);
    styleGroup(QStringLiteral("Cross Hairs"), QStringLiteral("Cross Hairs Visible"), cbCrossVisible, cbxCrossStyle, 13);
    pages->addTab(crossPage, QStringLiteral("Cross &Hairs && Grid"));

    auto* gradPage = new QWidget(pages);
    auto* gl = new QGridLayout(gradPage);
    cbGradientVisible = new QCheckBox(QStringLiteral("Gradient Visible"), gradPage);
    gl->addWidget(cbGradientVisible, 0, 0, 1, 2);
    // Indices 14 and 15 are the gradient start and end colours.
    colorButton(gradPage, gl, 1, 0, 14, QStringLiteral("Start Color..."));
    colorButton(gradPage, gl, 2, 0, 15, QStringLiteral("End Color..."));
    auto* dirBox = new QGroupBox(QStringLiteral("Direction"), gradPage);
    auto* dl = new QVBoxLayout(dirBox);
    rgDirection = new QButtonGroup(this);
    const QStringList dirs{QStringLiteral("Top to Bottom"), QStringLiteral("Bottom to Top"),
                           QStringLiteral("Left to Right"), QStringLiteral("Right to Left")};
    // The button ids 0–3 are the values stored as GradientDirection.
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(dirs[i], dirBox);
        rgDirection->addButton(rb, i);
        dl->addWidget(rb);
    }
    gl->addWidget(dirBox, 0, 2, 4, 1);
    pages->addTab(gradPage, QStringLiteral("Gradient"));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    // Apply and Restore Defaults are connected directly; they do not close the dialog the way OK
    // and Cancel do through accepted and rejected.
    QPushButton* apply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    QPushButton* restore = buttons->addButton(QStringLiteral("&Restore Defaults"), QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &TfrmGraphOptions::applyClick);
    connect(restore, &QPushButton::clicked, this, &TfrmGraphOptions::restoreDefaultsClick);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages);
    lay->addWidget(buttons);
    load(appState().Config.GraphOptions);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmGraphOptions::setSwatch(int i, WinColor c)
{
    colors_[std::size_t(i)] = c;
    // The swatch shows its colour through the palette's Window role, which autoFillBackground
    // paints.
    QPalette p = swatches_[std::size_t(i)]->palette();
    p.setColor(QPalette::Window, chart::colorOf(c));
    swatches_[std::size_t(i)]->setPalette(p);
}

void TfrmGraphOptions::load(const GraphOptionsRecord& o)
{
    // colorField needs a non-const record, so the colours are read from a copy.
    GraphOptionsRecord copy = o;
    for (int i = 0; i < kColors; ++i)
        setSwatch(i, *colorField(copy, i));
    cbTitleVisible->setChecked(o.TitleVisible);
    // Stored alignment 0 shows item 1 (Left Justify), 1 shows item 2 (Right Justify), and any
    // other value shows Center; edited() applies the inverse mapping.
    cbxAlignment->setCurrentIndex(o.TitleAlignment == 0 ? 1 : o.TitleAlignment == 1 ? 2 : 0);
    memoTitle->setPlainText(o.TitleLine2.isEmpty() ? o.TitleLine1 : o.TitleLine1 + QLatin1Char('\n') + o.TitleLine2);
    // A stored size of 0 becomes 1 point, so the font always gets a positive size.
    titleFont_ = QFont(o.TitleFontName, std::max(1, int(o.TitleFontSize)));
    // The style bits are 1 bold, 2 italic, 4 underline and 8 strikeout; for example 5 means bold
    // and underlined.
    titleFont_.setBold(o.TitleFontStyle & 1);
    titleFont_.setItalic(o.TitleFontStyle & 2);
    titleFont_.setUnderline(o.TitleFontStyle & 4);
    titleFont_.setStrikeOut(o.TitleFontStyle & 8);
    // No control on these pages changes the title colour, so it is carried through to edited()
    // unchanged.
    titleColor_ = o.TitleFontColor;
    memoTitle->setFont(titleFont_);
    cbGridVisible->setChecked(o.GridVisible);
    cbxGridStyle->setCurrentIndex(itemOfStyle(o.GridPenStyle));
    cbCrossVisible->setChecked(o.CrosshairsVisible);
    cbxCrossStyle->setCurrentIndex(itemOfStyle(o.CrosshairsPenStyle));
    cbGradientVisible->setChecked(o.GradientVisible);
    // Directions above 3 are clamped to 3, so 7 checks "Right to Left".
    if (QAbstractButton* b = rgDirection->button(std::min<int>(o.GradientDirection, 3)))
        b->setChecked(true);
}

GraphOptionsRecord TfrmGraphOptions::edited() const
{
    // Starting from the stored record keeps every field these pages do not edit.
    GraphOptionsRecord o = appState().Config.GraphOptions;
    for (int i = 0; i < kColors; ++i)
        *colorField(o, i) = colors_[std::size_t(i)];
    o.TitleVisible = cbTitleVisible->isChecked();
    const int a = cbxAlignment->currentIndex();
    o.TitleAlignment = quint8(a == 1 ? 0 : a == 2 ? 1 : 2);
    graphs::storeTitle(o, memoTitle->toPlainText(), titleFont_.family());
    // pointSize() is -1 for a pixel-sized font; in that case the stored size is kept.
    o.TitleFontSize = titleFont_.pointSize() > 0 ? titleFont_.pointSize() : o.TitleFontSize;
    o.TitleFontStyle = quint8((titleFont_.bold() ? 1 : 0) | (titleFont_.italic() ? 2 : 0) |
                              (titleFont_.underline() ? 4 : 0) | (titleFont_.strikeOut() ? 8 : 0));
    o.TitleFontColor = titleColor_;
    o.GridVisible = cbGridVisible->isChecked();
    // max(0, …) turns a -1 index from an empty combo box into the first item, so kStyleOfItem is
    // never indexed at -1.
    o.GridPenStyle = quint8(kStyleOfItem[std::max(0, cbxGridStyle->currentIndex())]);
    o.CrosshairsVisible = cbCrossVisible->isChecked();
    o.CrosshairsPenStyle = quint8(kStyleOfItem[std::max(0, cbxCrossStyle->currentIndex())]);
    o.GradientVisible = cbGradientVisible->isChecked();
    // With no direction checked, checkedId() is -1 and the direction is stored as 0.
    o.GradientDirection = quint8(std::max(0, rgDirection->checkedId()));
    return o;
}

void TfrmGraphOptions::applyClick()
{
    appState().Config.GraphOptions = edited();
    // Listeners such as the graph react to applied; the configuration is already updated by then.
    emit applied();
}

void TfrmGraphOptions::restoreDefaultsClick()
{
    // The defaults are in force at once; the chart takes them at the next apply or show.
    ConfigRecord& cfg = appState().Config;
    // The defaults are copied into the configuration before the pages reload from it, so Cancel
    // afterwards does not bring back the earlier options.
    cfg.GraphOptions = cfg.GraphOptionsDefault;
    load(cfg.GraphOptions);
}

void TfrmGraphOptions::accept()
{
    // OK applies exactly as Apply does, then saves the placement before closing.
    applyClick();
    SaveWindowPlacement(this, objectName());
    QDialog::accept();
}

}  // namespace orv
