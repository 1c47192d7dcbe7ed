/*
 * Builds and runs the program's single Print dialog, reached through instance(), and keeps the
 * chosen QPrinter inside it between showings. choosePrinter makes a fresh QPrinter for the chosen
 * list entry. refreshPrinter applies or reads the remembered orientation and enables only the
 * controls that printer supports. Every button ends in closeWith, which records the outcome before
 * accepting. After exec returns, a report reads outcome(), then calls preparePrinter and uses
 * printer(), or calls askPdfFileName for the PDF entry. Only the outcome, the setup flag and the
 * file name are reset at each showing; the printer, the orientation and the copies count carry
 * over.
 */
#include "gui/reports/PrintDialog.h"

#include "core/reports/TextRender.h"
#include "gui/base/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

// The "PDF file" entry is always added last, after the system's printers.
QString TfrmPrint::pdfFileEntry() { return QStringLiteral("PDF file"); }

TfrmPrint::TfrmPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));
    setModal(true);

    grpSelectedPrinter = new QGroupBox(QStringLiteral("Selected Printer"), this);
    cbxPrinter = new QComboBox(grpSelectedPrinter);
    cbxPrinter->setObjectName(QStringLiteral("cbxPrinter"));
    cbxPrinter->setPlaceholderText(QStringLiteral("Choose a printer"));
    lblSelectedPrinter = new QLabel(grpSelectedPrinter);
    lblSelectedPrinter->setObjectName(QStringLiteral("lblSelectedPrinter"));
    lblSelectedPrinter->setTextFormat(Qt::PlainText);
    btnPrinterSetup = new QPushButton(QStringLiteral("Printer Set&up..."), grpSelectedPrinter);
    auto* pl = new QVBoxLayout(grpSelectedPrinter);
    pl->addWidget(cbxPrinter);
    pl->addWidget(lblSelectedPrinter);
    pl->addWidget(btnPrinterSetup, 0, Qt::AlignLeft);

    btnPrintPreview = new QPushButton(QStringLiteral("Print Pre&view..."), this);
    chkboxCollate = new QCheckBox(QStringLiteral("C&ollate"), this);
    chkboxDuplex = new QCheckBox(QStringLiteral("&Duplex"), this);
    OvcSimpleFieldCopies = new QSpinBox(this);
    OvcSimpleFieldCopies->setObjectName(QStringLiteral("OvcSimpleFieldCopies"));
    // Copies are limited to 1 through 99.
    OvcSimpleFieldCopies->setRange(1, 99);
    auto* lblCopies = new QLabel(QStringLiteral("&Copies"), this);
    lblCopies->setBuddy(OvcSimpleFieldCopies);
    chkboxMultiplePfs = new QCheckBox(QStringLiteral("Multiple Portfolios"), this);
    chkboxMultiplePfs->hide();

    auto* lblSave = new QLabel(QStringLiteral("Save as text file"), this);
    OvcSimpleFieldSaveAsFileName = new QLineEdit(this);
    OvcSimpleFieldSaveAsFileName->setObjectName(QStringLiteral("OvcSimpleFieldSaveAsFileName"));
    OvcSimpleFieldSaveAsFileName->setMaxLength(255);
    sbtnSaveAsFile = new QToolButton(this);
    sbtnSaveAsFile->setText(QStringLiteral("..."));
    sbtnSaveAsFile->setToolTip(QStringLiteral("Choose the text file"));
    btnSaveAsFile = new QPushButton(QStringLiteral("&Save"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(lblCopies, 0, 0);
    grid->addWidget(OvcSimpleFieldCopies, 0, 1);
    grid->addWidget(chkboxCollate, 1, 0, 1, 2);
    grid->addWidget(chkboxDuplex, 2, 0, 1, 2);
    grid->addWidget(chkboxMultiplePfs, 3, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(btnPrintPreview);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(grid);
    middle->addStretch();
    middle->addLayout(side);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(OvcSimpleFieldSaveAsFileName, 1);
    saveRow->addWidget(sbtnSaveAsFile);
    saveRow->addWidget(btnSaveAsFile);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(grpSelectedPrinter);
    all->addLayout(middle);
    all->addWidget(lblSave);
    all->addLayout(saveRow);
    all->addLayout(buttons);
    // The size is fixed from the layout's hint, widened to at least 420 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    for (const QString& name : QPrinterInfo::availablePrinterNames())
        cbxPrinter->addItem(name);
    cbxPrinter->addItem(pdfFileEntry());
    const QString def = QPrinterInfo::defaultPrinterName();
    // With no system printer nothing is chosen, so the line says so; "PDF file"
    // stays in the list.
    cbxPrinter->setCurrentIndex(hasSystemPrinter() ? std::max(0, cbxPrinter->findText(def)) : -1);
    // This runs before the signal is connected, so building the dialog sets up a printer without
    // refreshing the line; exec refreshes it at every showing. When the default printer's name is
    // not found, findText gives -1 and the first entry is chosen.
    choosePrinter(cbxPrinter->currentIndex());

    connect(cbxPrinter, &QComboBox::currentIndexChanged, this, [this](int i) {
        choosePrinter(i);
        refreshPrinter();
    });
    connect(btnPrinterSetup, &QPushButton::clicked, this, [this] { btnPrinterSetupClick(); });
    connect(btnPrintPreview, &QPushButton::clicked, this, [this] { closeWith(Outcome::Preview); });
    connect(btnOK, &QPushButton::clicked, this, [this] { closeWith(Outcome::Print); });
    connect(btnSaveAsFile, &QPushButton::clicked, this, [this] { closeWith(Outcome::SaveText); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbtnSaveAsFile, &QToolButton::clicked, this, [this] { sbtnSaveAsFileClick(); });
    // Typing in the field drops the picker's confirmation, so a hand-edited name gets the replace
    // question again.
    connect(OvcSimpleFieldSaveAsFileName, &QLineEdit::textChanged, this, [this] {
        pickerConfirmed_ = false;
        updateSaveButton();
    });
}

TfrmPrint::~TfrmPrint() = default;

TfrmPrint& TfrmPrint::instance()
{
    // Created without a parent and never deleted.
    static TfrmPrint* dlg = nullptr;
    if (!dlg)
        dlg = new TfrmPrint;  // lives for the whole run, like the main window
    return *dlg;
}

bool TfrmPrint::hasSystemPrinter() const { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

// An index of -1 (nothing chosen) never counts as PDF output.
bool TfrmPrint::printsToPdf() const { return cbxPrinter->currentText() == pdfFileEntry() && cbxPrinter->currentIndex() >= 0; }

int TfrmPrint::copies() const { return OvcSimpleFieldCopies->value(); }

QString TfrmPrint::saveAsFileName() const { return OvcSimpleFieldSaveAsFileName->text().trimmed(); }

// A new QPrinter is made for every choice, so page setup from the previous printer does not carry
// over; refreshPrinter then applies the remembered orientation to it. With index -1 the printer
// stays unnamed, at its defaults.
void TfrmPrint::choosePrinter(int index)
{
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (index < 0)
        return;
    if (printsToPdf())
        printer_->setOutputFormat(QPrinter::PdfFormat);
    else
        printer_->setPrinterName(cbxPrinter->itemText(index));
}

// With no printer chosen, the line shows the no-printers text and every printing control is turned
// off, leaving only the text-file save and Cancel.
void TfrmPrint::refreshPrinter()
{
    const bool chosen = cbxPrinter->currentIndex() >= 0;
    if (!chosen) {
        lblSelectedPrinter->setText(report::noPrintersText());
        for (QWidget* w : {static_cast<QWidget*>(chkboxCollate), static_cast<QWidget*>(chkboxDuplex),
                           static_cast<QWidget*>(OvcSimpleFieldCopies), static_cast<QWidget*>(btnPrintPreview),
                           static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnPrinterSetup)})
            w->setEnabled(false);
        return;
    }
    // The first refresh, and the first one after Printer Setup, reads the printer's own
    // orientation and remembers it. Later refreshes push the remembered orientation onto the
    // current printer, so it survives a change of printer; Default is left to the printer.
    if (orientationKnown_) {
        if (orientation_ != Orientation::Default)
            printer_->setPageOrientation(orientation_ == Orientation::Landscape ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait);
    } else {
        orientation_ = printer_->pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                                     : Orientation::Portrait;
        orientationKnown_ = true;
    }
    // Indexed by the Orientation values 0, 1 and 2; a pending landscape request shows as Landscape
    // whatever is remembered.
    static const char* const words[] = {"Portrait", "Landscape", "Default"};
    const QString word = landscapeRequest_ ? QStringLiteral("Landscape") : QString::fromLatin1(words[int(orientation_)]);
    lblSelectedPrinter->setText(QStringLiteral("%1,   %2").arg(cbxPrinter->currentText(), word));
    const bool pdf = printsToPdf();
    const QPrinterInfo info(*printer_);
    // Collate and duplex stay off for PDF output; collate also needs a printer that supports
    // multiple copies.
    chkboxCollate->setEnabled(!pdf && printer_->supportsMultipleCopies());
    // Duplex is offered only when the printer lists more than one duplex mode.
    chkboxDuplex->setEnabled(!pdf && info.supportedDuplexModes().size() > 1);
    for (QWidget* w : {static_cast<QWidget*>(OvcSimpleFieldCopies), static_cast<QWidget*>(btnPrintPreview),
                       static_cast<QWidget*>(btnOK), static_cast<QWidget*>(btnPrinterSetup)})
        w->setEnabled(true);
}

// With a file name typed, Enter presses Save; otherwise it presses OK.
void TfrmPrint::updateSaveButton()
{
    const bool named = !saveAsFileName().isEmpty();
    btnSaveAsFile->setEnabled(named);
    btnSaveAsFile->setDefault(named);
    btnOK->setDefault(!named);
}

// Resets only the state that belongs to one showing. The refresh runs here because the printer may
// have been set up elsewhere since the last showing.
int TfrmPrint::exec()
{
    outcome_ = Outcome::None;
    setupUsed_ = false;
    OvcSimpleFieldSaveAsFileName->clear();
    updateSaveButton();
    refreshPrinter();
    OvcSimpleFieldCopies->setFocus();
    OvcSimpleFieldCopies->selectAll();
    return QDialog::exec();
}

void TfrmPrint::done(int r)
{
    // Any close other than accept reports no outcome.
    if (r != QDialog::Accepted)
        outcome_ = Outcome::None;
    landscapeRequest_ = false;
    QDialog::done(r);
}

// QPageSetupDialog edits printer_ itself; after OK the orientation is read back from it by the
// refresh. setupUsed_ tells the caller that Printer Setup was used during this showing.
bool TfrmPrint::btnPrinterSetupClick()
{
    QPageSetupDialog dlg(printer_.get(), this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    orientationKnown_ = false;
    refreshPrinter();
    setupUsed_ = true;
    OvcSimpleFieldCopies->setFocus();
    return true;
}

// When set, the test hook replaces the file dialog. A cancelled picker keeps the name already in
// the field, and any name in the field, picked or typed, closes the dialog as Save.
void TfrmPrint::sbtnSaveAsFileClick()
{
    QString chosen;
    if (chooseFileName) {
        chosen = chooseFileName();
    } else {
        QFileDialog dlg(this, QStringLiteral("Save as text file"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("Text Files (*.prn)")});
        dlg.setDefaultSuffix(QStringLiteral("TXT"));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().first();
    }
    chosen = chosen.trimmed();
    if (!chosen.isEmpty()) {
        OvcSimpleFieldSaveAsFileName->setText(chosen);
        // This is set after setText because the textChanged handler clears the flag; in the
        // reverse order the confirmation would be lost.
        pickerConfirmed_ = true;  // the picker asked before replacing a file
    }
    if (!saveAsFileName().isEmpty())
        closeWith(Outcome::SaveText);
}

// Checks the name that report::textFileName derives from the field. It returns true for a new
// file, or for an existing one the user agreed to replace; otherwise the name is selected again so
// it can be corrected.
bool TfrmPrint::testFileName()
{
    const QString name = report::textFileName(saveAsFileName());
    switch (report::checkTextFile(name)) {
    case report::TextFileCheck::New: return true;
    case report::TextFileCheck::Existing:
        // Replaced by the report only once the user agreed (the picker asks itself).
        if (pickerConfirmed_ || MessageDlgCtr(report::replaceFileQuestion(name)) == MR::Yes)
            return true;
        break;
    case report::TextFileCheck::Invalid:
        MessageDlgCtr(report::invalidFileNameText(saveAsFileName()), MsgType::Custom, Btn::OK);
        break;
    }
    OvcSimpleFieldSaveAsFileName->setFocus();
    OvcSimpleFieldSaveAsFileName->selectAll();
    return false;
}

// The outcome is set before the file test and put back to None when the test fails, so the dialog
// stays open with no outcome.
void TfrmPrint::closeWith(Outcome o)
{
    outcome_ = o;
    if (o == Outcome::SaveText && !testFileName()) {
        outcome_ = Outcome::None;
        return;
    }
    accept();
}

// A landscape report forces landscape; otherwise a remembered Portrait or Landscape is applied,
// and Default leaves the printer's own. Collation and duplex count only when their boxes are
// enabled, so a PDF printer never gets them; an unchecked duplex box leaves the printer's duplex
// setting as it is.
void TfrmPrint::preparePrinter(bool landscapeReport)
{
    if (landscapeReport)
        printer_->setPageOrientation(QPageLayout::Landscape);
    else if (orientation_ != Orientation::Default)
        printer_->setPageOrientation(orientation_ == Orientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    printer_->setCollateCopies(chkboxCollate->isEnabled() && chkboxCollate->isChecked());
    if (chkboxDuplex->isEnabled() && chkboxDuplex->isChecked())
        printer_->setDuplex(QPrinter::DuplexAuto);
}

// The test hook's answer is used as given, only trimmed. From the file dialog, a name without a
// suffix gets ".pdf": "report" becomes "report.pdf", while "report.v2" stays as typed. Empty means
// cancelled.
QString TfrmPrint::askPdfFileName(QWidget* parent)
{
    if (choosePdfName)
        return choosePdfName().trimmed();
    QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("Print to PDF file"), QString(),
                                                QStringLiteral("PDF Files (*.pdf)"));
    name = name.trimmed();
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pdf");
    return name;
}

}  // namespace orv
