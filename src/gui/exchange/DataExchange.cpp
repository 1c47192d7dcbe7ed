/*
 * Builds the Export Data and Import Data dialogs for closing prices or distributions. Both dialogs
 * sit on a shared ExchangeChoices set of controls: build creates the what, format, identifier and
 * date groups, the file field and the buttons, and the getters turn the selections into a layout
 * index, an identifier field and a date format. Export takes its securities from the Selected
 * marks in the master list, checks the target file and runs exportData with a progress bar in its
 * own status bar. Import reads the whole text file first, then runs the price or distribution
 * import inside a progress window that can request a stop. It then shows the skipped lines and
 * counts and offers automatic reinvest entries.
 */
#include "gui/exchange/DataExchange.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/base/Format.h"
#include "core/distributions/Distributions.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/ErrorLog.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/distributions/DispEnteredDsbs.h"
#include "gui/distributions/DsbAutoReinvest.h"
#include "gui/prices/DispEnteredPrices.h"
#include "gui/prices/PriceGrid.h"
#include "gui/select/SelectFunds.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

using namespace exchange;

namespace {

// Entry i names the radio button for FileDateFormat(i); the same i becomes that button's id in
// build.
const char* kDateButtons[kFileDateFormatCount] = {"rbDD_Mmm_YY",  "rbDD_Mmm_YYYY", "rbDDsMMsYY",   "rbDDsMMsYYYY",
                                                  "rbMM_DD_YY",   "rbMM_DD_YYYY",  "rbMMsDDsYY",   "rbMMsDDsYYYY",
                                                  "rbYYMMDD",     "rbYYYYMMDD"};

QRadioButton* radio(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

void ExchangeChoices::build(QDialog* owner, bool exporting)
{
    // Only the group box captions differ between export and import. The widgets are parented to
    // owner but not laid out here: each dialog arranges them itself.
    whatBox = new QGroupBox(exporting ? QStringLiteral("What to Export") : QStringLiteral("What to Import"), owner);
    rbPrices = radio(whatBox, QStringLiteral("rbClosingPrices"), QStringLiteral("Closing Prices"));
    rbDistributions = radio(whatBox, QStringLiteral("rbDistributions"), QStringLiteral("Distributions"));
    // Prices are the default choice; rbPrices and rbDistributions share the parent whatBox, so
    // Qt's auto-exclusivity keeps only one of them checked.
    rbPrices->setChecked(true);

    formatBox = new QGroupBox(QStringLiteral("File Format"), owner);
    lbFileFormat = new QListWidget(formatBox);
    lbFileFormat->setObjectName(QStringLiteral("lbFileFormat"));
    auto* fl = new QVBoxLayout(formatBox);
    fl->addWidget(lbFileFormat);

    idBox = new QGroupBox(QStringLiteral("Security ID in File"), owner);
    idGroup = new QButtonGroup(owner);
    auto* il = new QVBoxLayout(idBox);
    const std::pair<const char*, IdField> ids[] = {
        {"rbTicker", IdField::Ticker}, {"rbICDI", IdField::ICDI}, {"rbCUSIP", IdField::CUSIP}};
    for (const auto& [name, f] : ids) {
        QRadioButton* b = radio(idBox, QLatin1String(name), idFieldCaption(f));
        // The button id is the IdField value, which idField() casts back.
        idGroup->addButton(b, int(f));
        il->addWidget(b);
    }
    // Ticker starts checked, so checkedId() is normally a real IdField value.
    idGroup->button(int(IdField::Ticker))->setChecked(true);

    dateBox = new QGroupBox(QStringLiteral("Date Format in File"), owner);
    dateGroup = new QButtonGroup(owner);
    auto* dl = new QGridLayout(dateBox);
    for (int i = 0; i < kFileDateFormatCount; ++i) {
        QRadioButton* b = radio(dateBox, QLatin1String(kDateButtons[i]), dateFormatCaption(FileDateFormat(i)));
        dateGroup->addButton(b, i);
        // Fills two columns of five, top to bottom: with ten formats, i = 7 goes to row 2, column
        // 1.
        dl->addWidget(b, i % 5, i / 5);
    }
    // The date format with id 0 is the default.
    dateGroup->button(0)->setChecked(true);

    edFileName = new QLineEdit(owner);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    btnBrowse = new QToolButton(owner);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    btnBrowse->setToolTip(QStringLiteral("Browse Files"));
    bbtnOK = new QPushButton(QStringLiteral("OK"), owner);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), owner);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    // With auto-default off, pressing Enter in the file name field does not press whichever of
    // these buttons Qt would otherwise pick as default.
    for (QPushButton* b : {bbtnOK, bbtnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    // toggled fires both when rbPrices is checked and when it is unchecked, so switching either
    // way refills the format list to match the kind. The direct call fills the list before the
    // dialog is first shown.
    QObject::connect(rbPrices, &QRadioButton::toggled, owner, [this, exporting] { refillFormats(exporting); });
    refillFormats(exporting);
}

void ExchangeChoices::refillFormats(bool exporting)
{
    // Clearing drops the current row, so any earlier layout choice is lost on every refill.
    lbFileFormat->clear();
    if (rbDistributions->isChecked()) {
        // Distributions have a single file layout, with different captions for export and import.
        lbFileFormat->addItem(exporting ? distributionExportCaption() : distributionImportCaption());
    } else {
        // Export offers kPriceLayoutCount price layouts and import offers kImportPriceLayoutCount;
        // the row index is what layout() returns.
        for (int i = 0; i < (exporting ? kPriceLayoutCount : kImportPriceLayoutCount); ++i)
            lbFileFormat->addItem(priceLayoutCaption(i));
    }
    // Selecting row 0 keeps layout() meaningful right after a refill.
    lbFileFormat->setCurrentRow(0);
}

// Each getter maps "nothing selected" (-1 from currentRow or checkedId) to 0, the first list row
// or the enum value 0.
int ExchangeChoices::layout() const { return std::max(0, lbFileFormat->currentRow()); }
IdField ExchangeChoices::idField() const { return IdField(std::max(0, idGroup->checkedId())); }
FileDateFormat ExchangeChoices::dateFormat() const { return FileDateFormat(std::max(0, dateGroup->checkedId())); }

// The name of a file field selected and focused after a refusal.
static void selectName(QLineEdit* ed)
{
    ed->setFocus();
    ed->selectAll();
}

// ---- Export ----------------------------------------------------------------------

TfrmExportData::TfrmExportData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportData"));
    setWindowTitle(QStringLiteral("Export Data"));
    c.build(this, true);
    // The date-range buttons share whatBox with the price and distribution buttons. All four have
    // the same parent and would otherwise exclude one another, so the two QButtonGroups below
    // split them into two independent exclusive pairs.
    rbAllDates = radio(c.whatBox, QStringLiteral("rbAllDates"), QStringLiteral("All Dates"));
    rbFromDate = radio(c.whatBox, QStringLiteral("rbFromDate"), QStringLiteral("From Date"));
    auto* dates = new QButtonGroup(this);
    dates->addButton(rbAllDates);
    dates->addButton(rbFromDate);
    // From Date starts checked, with today's date in the edit.
    rbFromDate->setChecked(true);
    edFromDate = new QDateEdit(QDate::currentDate(), c.whatBox);
    edFromDate->setObjectName(QStringLiteral("edFromDate"));
    edFromDate->setCalendarPopup(true);
    edFromDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    auto* what = new QGridLayout(c.whatBox);
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(c.rbPrices);
    kinds->addButton(c.rbDistributions);
    what->addWidget(c.rbPrices, 0, 0);
    what->addWidget(c.rbDistributions, 1, 0);
    what->addWidget(rbAllDates, 0, 1);
    what->addWidget(rbFromDate, 1, 1);
    what->addWidget(edFromDate, 1, 2);
    // The date edit is usable only while From Date is checked; because it starts checked, the edit
    // starts enabled.
    connect(rbFromDate, &QRadioButton::toggled, edFromDate, &QWidget::setEnabled);

    btnSelectFunds = new QPushButton(QStringLiteral("Select Funds..."), this);
    btnSelectFunds->setObjectName(QStringLiteral("btnSelectFunds"));
    btnSelectFunds->setAutoDefault(false);
    lbSelectedFunds = new QListWidget(this);
    lbSelectedFunds->setObjectName(QStringLiteral("lbSelectedFunds"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    stbSecurity = new QLabel(StatusBar1);
    stbSecurity->setMinimumWidth(220);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setTextVisible(false);
    StatusBar1->addWidget(stbSecurity);
    StatusBar1->addWidget(ProgressBar1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(c.whatBox);
    left->addWidget(c.formatBox, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(c.idBox);
    groups->addWidget(c.dateBox, 1);
    left->addLayout(groups);
    auto* funds = new QVBoxLayout;
    funds->addWidget(btnSelectFunds);
    funds->addWidget(lbSelectedFunds, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(funds, 1);
    auto* file = new QHBoxLayout;
    file->addWidget(c.edFileName, 1);
    file->addWidget(c.btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(c.bbtnOK);
    buttons->addWidget(c.bbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addLayout(top, 1);
    main->addWidget(new QLabel(QStringLiteral("Drive\\Path\\Name of Export Text File"), this));
    main->addLayout(file);
    main->addLayout(buttons);
    main->addWidget(StatusBar1);

    connect(btnSelectFunds, &QPushButton::clicked, this, [this] { btnSelectFundsClick(); });
    connect(c.btnBrowse, &QToolButton::clicked, this, [this] { btnBrowseClick(); });
    connect(c.bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(c.bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires only for user typing, not for setText. A name typed by hand, or changed
    // after browsing, therefore clears browsed_ and brings back the overwrite and writability
    // checks in bbtnOKClick.
    connect(c.edFileName, &QLineEdit::textEdited, this, [this] { browsed_ = false; });

    resize(720, 560);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmExportData::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmExportData::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmExportData::btnSelectFundsClick()
{
    TfrmSelectFunds w(this);
    w.hideAccountButtons();
    // The list is rebuilt only after OK in Select Funds; cancelling leaves the previous list
    // shown.
    if (w.exec() == QDialog::Accepted)
        fillSelectedList();
}

bool TfrmExportData::fillSelectedList()
{
    lbSelectedFunds->clear();
    // Without a data module the list stays empty and the empty-choice message follows.
    if (ORVDataModule* dm = session::dataModule())
        for (const MasterListRec& e : store::masterList(*dm))
            if (e.Selected)
                lbSelectedFunds->addItem(e.ShortName.trimmed());
    if (lbSelectedFunds->count() == 0) {
        MessageDlgCtr(noSecuritiesMessage());
        return false;
    }
    return true;
}

void TfrmExportData::btnBrowseClick()
{
    QString filter;
    const QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export Data"), c.edFileName->text().trimmed(),
        QStringLiteral("Text Files (*.txt);;Text Files (*.prn)"), &filter);
    if (name.isEmpty())
        return;
    // The chosen filter decides the extension and is remembered for completeExportName on OK.
    prnFilter_ = filter.contains(QLatin1String("prn"));
    QString n = name.trimmed();
    const QString ext = prnFilter_ ? QStringLiteral(".PRN") : QStringLiteral(".TXT");
    // The extension is appended in upper case unless it is already there in any case. For example,
    // "prices" with the .prn filter becomes "prices.PRN", "a.txt" with the .txt filter stays as
    // is, and "a.prn" with the .txt filter becomes "a.prn.TXT".
    if (!n.endsWith(ext, Qt::CaseInsensitive))
        n += ext;
    c.edFileName->setText(n);
    // QFileDialog's save dialog has already confirmed any overwrite, so this flag lets OK skip its
    // own checks.
    browsed_ = true;
}

void TfrmExportData::bbtnOKClick()
{
    ORVDataModule* dm = session::dataModule();
    // The refusal uses the list as last filled, not the current Selected marks; a missing data
    // module gets the same message.
    if (lbSelectedFunds->count() == 0 || !dm) {
        MessageDlgCtr(noSecuritiesMessage());
        btnSelectFunds->setFocus();
        return;
    }
    // completeExportName may change the typed name using the remembered filter, and an empty
    // result means there is no usable name. The completed name is written back so the field shows
    // the file that will be written.
    const QString name = completeExportName(c.edFileName->text(), prnFilter_);
    if (name.isEmpty()) {
        MessageDlgCtr(noFileNameMessage(false));
        selectName(c.edFileName);
        return;
    }
    c.edFileName->setText(name);
    if (!browsed_) {
        // Typed names get the overwrite question here; any answer but Yes returns focus to the
        // field.
        if (QFileInfo::exists(name) && MessageDlgCtr(overwriteQuestion()) != MR::Yes) {
            selectName(c.edFileName);
            return;
        }
        // A probe open for append checks that the path can be written without truncating an
        // existing file.
        QFile test(name);
        if (!test.open(QIODevice::WriteOnly | QIODevice::Append)) {
            MessageDlgCtr(invalidFileNameMessage(name, false));
            selectName(c.edFileName);
            return;
        }
    }
    ExportOptions o;
    o.distributions = c.rbDistributions->isChecked();
    o.layout = c.layout();
    o.id = c.idField();
    o.date = c.dateFormat();
    // With All Dates checked, o.from keeps the default from ExportOptions.
    if (rbFromDate->isChecked())
        o.from = dayFromDate(edFromDate->date());
    o.locale = formatsLocale();
    // The exported securities come from the Selected marks in the master list at this moment, in
    // master-list order, not from the list widget.
    std::vector<MasterListRec> chosen;
    for (const MasterListRec& e : store::masterList(*dm))
        if (e.Selected)
            chosen.push_back(e);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuiProgress bar(ProgressBar1, stbSecurity);
    // One progress step per chosen security.
    ProgressBar1->setRange(0, int(chosen.size()));
    const auto n = exportData(*dm, name, chosen, o, bar);
    // The cursor is restored before the result is checked, so the error and success paths both
    // restore it.
    QApplication::restoreOverrideCursor();
    if (!n) {
        MessageDlgCtr(n.message());
        return;
    }
    // Only on success is the count kept for written() and the dialog closed; on failure the
    // message is shown and the dialog stays open.
    written_ = *n;
    accept();
}

// ---- Import ----------------------------------------------------------------------

TfrmImportData::TfrmImportData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportData"));
    setWindowTitle(QStringLiteral("Import Data"));
    c.build(this, false);
    // Import stacks only the two kind buttons; it has no date-range or fund controls.
    auto* what = new QVBoxLayout(c.whatBox);
    what->addWidget(c.rbPrices);
    what->addWidget(c.rbDistributions);

    auto* top = new QHBoxLayout;
    top->addWidget(c.whatBox);
    top->addWidget(c.formatBox, 1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(c.idBox);
    groups->addWidget(c.dateBox, 1);
    auto* file = new QHBoxLayout;
    file->addWidget(c.edFileName, 1);
    file->addWidget(c.btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(c.bbtnOK);
    buttons->addWidget(c.bbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(groups);
    main->addWidget(new QLabel(QStringLiteral("Drive\\Path\\Name of Import Text File"), this));
    main->addLayout(file);
    main->addLayout(buttons);

    connect(c.btnBrowse, &QToolButton::clicked, this, [this] { btnBrowseClick(); });
    connect(c.bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(c.bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(c.edFileName, &QLineEdit::textEdited, this, [this] { browsed_ = false; });

    resize(560, 420);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmImportData::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmImportData::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmImportData::btnBrowseClick()
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Import Data"), c.edFileName->text().trimmed(),
                                                      QStringLiteral("Text files (*.TXT *.PRN *.ASC *.txt *.prn *.asc)"));
    if (name.isEmpty())
        return;
    c.edFileName->setText(name.trimmed());
    browsed_ = true;
}

void TfrmImportData::refused(const Message& m)
{
    MessageDlgCtr(m);
    selectName(c.edFileName);
}

void TfrmImportData::bbtnOKClick()
{
    ORVDataModule* dm = session::dataModule();
    const QString name = c.edFileName->text().trimmed();
    // A missing data module is refused with the same no-file-name message as an empty name.
    if (name.isEmpty() || !dm)
        return refused(noFileNameMessage(true));
    // The whole file is read before any import starts; a read failure is reported as an invalid
    // file name.
    const auto lines = readTextFile(name);
    if (!lines)
        return refused(invalidFileNameMessage(name, true));
    ImportOptions o;
    o.layout = c.layout();
    o.id = c.idField();
    o.date = c.dateFormat();
    o.locale = formatsLocale();
    // The dialog stays disabled while the progress window runs and is re-enabled below on both
    // outcomes.
    setEnabled(false);
    // Starts as an empty summary, so r holds a value before either branch assigns it.
    Result<ImportSummary> r = ImportSummary{};
    if (c.rbDistributions->isChecked()) {
        TfrmDispEnteredDsbs w(this);
        w.start();
        // The third argument lets the import poll the progress window's StopRequested flag.
        GuiProgress bar(w.ProgressBar1, w.stbText, [&w] { return w.StopRequested; });
        r = importDistributions(*dm, *lines, o, bar);
        // finish runs after the import returns, whether it succeeded or failed.
        w.finish();
    } else {
        TfrmDispEnteredPrices w(this);
        w.start();
        GuiProgress bar(w.status->progress, w.status->panel1, [&w] { return w.StopRequested; });
        r = importPrices(*dm, *lines, o, bar);
        w.finish();
    }
    setEnabled(true);
    // On failure the message is shown and the dialog stays open; summary_ keeps the previous
    // import.
    if (!r) {
        MessageDlgCtr(r.message());
        return;
    }
    summary_ = *r;
    // The outcome comes first, then the reinvest dialogs, then the dialog closes.
    showImportOutcome(this, summary_.skipped, importCountsText(summary_));
    automaticEntries();
    accept();
}

void TfrmImportData::automaticEntries()
{
    AppState& s = appState();
    ORVDataModule* dm = session::dataModule();
    // Nothing is offered without an active portfolio (ActivePfID below 0) or without a data
    // module.
    if (s.ActivePfID < 0 || !dm)
        return;
    for (const DistributionRec& d : summary_.distributions) {
        const dsb::DsbAmounts a = dsb::DsbAmounts::of(d);
        // Only distributions whose amounts call for an automatic entry get a reinvest dialog. The
        // rest are passed over silently, as are those whose security is not found in the master
        // list.
        if (!dsb::CallsForAutoEntry(a))
            continue;
        const auto e = store::masterListEntry(*dm, d.MLID);
        if (!e)
            continue;
        // The security is made current in the app state before its own reinvest dialog is built;
        // after the loop these fields hold the last one handled.
        s.CurMLID = e->MLID;
        s.CurMLShortName = e->ShortName;
        s.CurMLLongName = e->LongName;
        s.CurMLType = e->Type;
        TfrmDsbAutoReinvest w(a, this);
        // Each dialog is modal, so they come one at a time in the order of summary_.distributions;
        // their results are not checked.
        w.exec();
    }
}

void showImportOutcome(QWidget* parent, const std::vector<SkippedLine>& skipped, const QString& counts)
{
    // The error log appears only when lines were skipped; the counts message always follows.
    if (!skipped.empty()) {
        TfrmErrorLog log(parent);
        QStringList lines;
        for (const SkippedLine& l : skipped) {
            QString text = l.line;
            // NUL characters in a skipped line are shown as U+FFFD.
            text.replace(QChar(0), QChar(0xFFFD));
            // Long lines are cut: a 250-character line shows its first 200 characters followed by
            // "...".
            if (text.size() > 200)
                text = text.left(200) + QStringLiteral("...");
            lines << QStringLiteral("Line %1: %2:  %3").arg(l.lineNo).arg(l.reason, text);
        }
        log.addLines(lines);
        log.exec();
    }
    MessageDlgCtr(counts, MsgType::Information, Btn::OK);
}

}  // namespace orv
