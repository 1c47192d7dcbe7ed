/*
 * Collects a new master list entry in a modal dialog and stores it through addNewEntry. The form
 * starts from newEntryDefaults(rowNum, colNum). Those defaults set the type combo and the four
 * moving-average spin boxes, and the text fields start empty. OK builds a record from the same
 * defaults, overlays what was typed and stores it. On failure the dialog shows the message and
 * stays open; on success it keeps the new id and accepts. runNewEntry wraps construction and exec
 * and hands back that id. The constructor restores window placement, showEvent initializes it and
 * done saves it.
 */
#include "gui/masterlist/NewEntry.h"

#include "core/config/AppState.h"
#include "core/masterlist/EntryRules.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orv {

namespace {

// QSpinBox clamps any value outside kMovAveMin..kMovAveMax to the nearer bound. Without arrow
// buttons, the value can only be changed by typing.
QSpinBox* movAveBox(QWidget* parent, int value)
{
    auto* b = new QSpinBox(parent);
    b->setRange(kMovAveMin, kMovAveMax);
    b->setValue(value);
    b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    b->setAlignment(Qt::AlignRight);
    b->setFixedWidth(60);
    return b;
}

// setMaxLength makes QLineEdit cut longer typed or pasted text to maxLen characters.
QLineEdit* textBox(QWidget* parent, const QString& name, int maxLen, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLen);
    e->setMinimumWidth(width);
    return e;
}

}  // namespace

TfrmMLEditNewEntry::TfrmMLEditNewEntry(ORVDataModule& dm, int rowNum, int colNum, QWidget* parent)
    : QDialog(parent), dm_(dm), rowNum_(rowNum), colNum_(colNum)
{
    setObjectName(QStringLiteral("frmMLEditNewEntry"));
    setWindowTitle(QStringLiteral("Edit Master List - New Entry"));

    // The same defaults are built again in bbtnOKClick, so the stored record and the initial form
    // agree.
    const MasterListRec d = newEntryDefaults(rowNum, colNum);
    edShortName = textBox(this, QStringLiteral("edShortName"), kShortNameLen, 140);
    edLongName = textBox(this, QStringLiteral("edLongName"), kLongNameLen, 300);
    cbxType = new QComboBox(this);
    cbxType->setObjectName(QStringLiteral("cbxType"));
    cbxType->addItems(issueTypes());
    // QComboBox selects d.Type only if it is one of issueTypes(); otherwise the first item added
    // stays current.
    cbxType->setCurrentText(d.Type);
    edTicker = textBox(this, QStringLiteral("edTicker"), kTickerLen, 80);
    edICDINumber = textBox(this, QStringLiteral("edICDINumber"), kICDITypedLen, 80);
    edCUSIP = textBox(this, QStringLiteral("edCUSIP"), kCUSIPLen, 110);
    edMovAveDaily1 = movAveBox(this, d.MovAveDaily1);
    edMovAveDaily1->setObjectName(QStringLiteral("edMovAveDaily1"));
    edMovAveDaily2 = movAveBox(this, d.MovAveDaily2);
    edMovAveDaily2->setObjectName(QStringLiteral("edMovAveDaily2"));
    edMovAveWeekly1 = movAveBox(this, d.MovAveWeekly1);
    edMovAveWeekly1->setObjectName(QStringLiteral("edMovAveWeekly1"));
    edMovAveWeekly2 = movAveBox(this, d.MovAveWeekly2);
    edMovAveWeekly2->setObjectName(QStringLiteral("edMovAveWeekly2"));

    auto* form = new QFormLayout;
    // Fields keep their size hints, so the minimum widths set in textBox decide their widths.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Short Name"), edShortName);
    form->addRow(QStringLiteral("Long Name"), edLongName);
    form->addRow(QStringLiteral("Type"), cbxType);
    form->addRow(QStringLiteral("Ticker"), edTicker);
    form->addRow(QStringLiteral("ICDI Number"), edICDINumber);
    form->addRow(QStringLiteral("CUSIP"), edCUSIP);
    form->addRow(QStringLiteral("Daily Moving Average #1"), edMovAveDaily1);
    form->addRow(QStringLiteral("Daily Moving Average #2"), edMovAveDaily2);
    form->addRow(QStringLiteral("Weekly Moving Average #1"), edMovAveWeekly1);
    form->addRow(QStringLiteral("Weekly Moving Average #2"), edMovAveWeekly2);

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    // As the default button, OK is pressed by Enter in any of the line edits.
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addSpacing(8);
    top->addLayout(buttons);
    // The dialog is fixed to the layout's size hint, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(bbtnOK, &QPushButton::clicked, this, &TfrmMLEditNewEntry::bbtnOKClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmMLEditNewEntry::~TfrmMLEditNewEntry() = default;

void TfrmMLEditNewEntry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the short name on every show, whatever widget had it before.
    InitWindowPlacement(this, objectName());
    edShortName->setFocus();
}

void TfrmMLEditNewEntry::done(int r)
{
    // accept, reject and closing the window all end in done, so placement is saved whatever the
    // outcome.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmMLEditNewEntry::bbtnOKClick()
{
    // Every record field not set below keeps its value from the defaults for this row and column.
    MasterListRec typed = newEntryDefaults(rowNum_, colNum_);
    typed.ShortName = edShortName->text();
    typed.LongName = edLongName->text();
    typed.Type = cbxType->currentText();
    typed.Ticker = edTicker->text();
    typed.ICDINumber = edICDINumber->text();
    typed.CUSIP = edCUSIP->text();
    typed.MovAveDaily1 = edMovAveDaily1->value();
    typed.MovAveDaily2 = edMovAveDaily2->value();
    typed.MovAveWeekly1 = edMovAveWeekly1->value();
    typed.MovAveWeekly2 = edMovAveWeekly2->value();

    const Result<int> id = addNewEntry(dm_, typed);
    if (!id) {
        MessageDlgCtr(id.message());
        // Focus returns to the short name only when it is blank after trimming; for other failures
        // focus stays where it was.
        if (typed.ShortName.trimmed().isEmpty())
            edShortName->setFocus();
        return;
    }
    newMLID_ = id.value();
    accept();
}

// The id comes back even after Cancel; bbtnOKClick never set it then, so the caller gets
// newMLID_'s initial value.
int runNewEntry(ORVDataModule& dm, int rowNum, int colNum, QWidget* parent)
{
    TfrmMLEditNewEntry w(dm, rowNum, colNum, parent);
    w.exec();
    return w.newMLID();
}

}  // namespace orv
