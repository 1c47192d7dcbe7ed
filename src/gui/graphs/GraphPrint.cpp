/*
 * Shows the print settings for a graph and records whether the user chose Print or Preview. The
 * printer list and setup come from the shared report print dialog, and a change of printer is
 * pushed back to it. Margins, unit and the paper and graph size labels are worked out by the
 * core/graphs helpers. prepare() runs inside exec() before each showing. filling_ stops values set
 * from code from recalculating the labels or converting units. done() stores the unit and margins
 * however the dialog closes.
 */
#include "gui/graphs/GraphPrint.h"

#include "core/config/AppState.h"
#include "core/reports/TextRender.h"
#include "gui/reports/PrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orv {

using graphs::PageOrientation;

// heightPerWidth_ is kept because both the opening margins and the default margins are fitted to
// the graph's proportions.
TfrmGraphPrint::TfrmGraphPrint(double heightPerWidth, QWidget* parent)
    : QDialog(parent), heightPerWidth_(heightPerWidth)
{
    setObjectName(QStringLiteral("frmGraphPrint"));
    setWindowTitle(QStringLiteral("Print Graph"));
    setModal(true);

    // The printer list is a copy of the shared combo's items and selection, taken here. Index i in
    // this combo is assumed to name the same printer as index i in the shared one.
    TfrmPrint& shared = TfrmPrint::instance();
    grpSelectedPrinter = new QGroupBox(QStringLiteral("Selected Printer"), this);
    cbxPrinter = new QComboBox(grpSelectedPrinter);
    cbxPrinter->setObjectName(QStringLiteral("cbxPrinter"));
    cbxPrinter->setPlaceholderText(shared.cbxPrinter->placeholderText());
    for (int i = 0; i < shared.cbxPrinter->count(); ++i)
        cbxPrinter->addItem(shared.cbxPrinter->itemText(i));
    cbxPrinter->setCurrentIndex(shared.cbxPrinter->currentIndex());
    lblSelectedPrinter = new QLabel(QStringLiteral("(none)"), grpSelectedPrinter);
    lblSelectedPrinter->setObjectName(QStringLiteral("lblSelectedPrinter"));
    lblSelectedPrinter->setTextFormat(Qt::PlainText);
    auto* pl = new QVBoxLayout(grpSelectedPrinter);
    pl->addWidget(cbxPrinter);
    pl->addWidget(lblSelectedPrinter);

    btnPrinterSetup = new QPushButton(QStringLiteral("Printer Set&up..."), this);
    btnPrintPreview = new QPushButton(QStringLiteral("Print Pre&view..."), this);
    btnDefaultMargins = new QPushButton(QStringLiteral("Default Margins"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnPrinterSetup, btnPrintPreview, btnDefaultMargins, btnOK, btnCancel})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* grpOptions = new QGroupBox(QStringLiteral("Options"), this);
    OvcNumericFieldCopies = new QSpinBox(grpOptions);
    OvcNumericFieldCopies->setObjectName(QStringLiteral("OvcNumericFieldCopies"));
    OvcNumericFieldCopies->setRange(1, 99);
    auto* lblCopies = new QLabel(QStringLiteral("Copies:"), grpOptions);
    lblCopies->setBuddy(OvcNumericFieldCopies);
    chkboxBlackWhite = new QCheckBox(QStringLiteral("Black && White Only"), grpOptions);
    chkboxBlackWhite->setObjectName(QStringLiteral("chkboxBlackWhite"));
    cboxNoLabels = new QCheckBox(QStringLiteral("No Bottom Labels"), grpOptions);
    cboxNoLabels->setObjectName(QStringLiteral("cboxNoLabels"));
    auto* og = new QGridLayout(grpOptions);
    og->addWidget(lblCopies, 0, 0);
    og->addWidget(OvcNumericFieldCopies, 0, 1);
    og->addWidget(chkboxBlackWhite, 1, 0, 1, 3);
    og->addWidget(cboxNoLabels, 2, 0, 1, 3);
    og->setColumnStretch(2, 1);

    auto* grpMargins = new QGroupBox(QStringLiteral("Margins"), this);
    auto* mg = new QGridLayout(grpMargins);
    // The same names give the labels and the object names (edtTop and so on). Their order sets the
    // margin index used by choice() and setMargins().
    const char* const names[] = {"Top", "Left", "Bottom", "Right"};
    for (int i = 0; i < 4; ++i) {
        auto* e = new QDoubleSpinBox(grpMargins);
        e->setObjectName(QStringLiteral("edt%1").arg(QString::fromLatin1(names[i])));
        e->setRange(0, 99.99);
        e->setDecimals(2);
        e->setSingleStep(0.05);
        edMargins[std::size_t(i)] = e;
        mg->addWidget(new QLabel(QString::fromLatin1(names[i]), grpMargins), i, 0);
        mg->addWidget(e, i, 1);
    }
    cboxUnits = new QComboBox(grpMargins);
    cboxUnits->setObjectName(QStringLiteral("cboxUnits"));
    cboxUnits->addItems(graphs::marginUnitCaptions());
    mg->addWidget(cboxUnits, 4, 0, 1, 2);
    lblPaperSize = new QLabel(grpMargins);
    lblPaperSize->setObjectName(QStringLiteral("lblPaperSize"));
    lblWidth = new QLabel(grpMargins);
    lblWidth->setObjectName(QStringLiteral("lblWidth"));
    lblHeight = new QLabel(grpMargins);
    lblHeight->setObjectName(QStringLiteral("lblHeight"));
    mg->addWidget(new QLabel(QStringLiteral("Paper Size:"), grpMargins), 0, 2);
    mg->addWidget(lblPaperSize, 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("Graph Width"), grpMargins), 1, 2);
    mg->addWidget(lblWidth, 1, 3);
    mg->addWidget(new QLabel(QStringLiteral("Graph"), grpMargins), 2, 2);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(new QLabel(QStringLiteral("Height"), grpMargins));
    heightRow->addWidget(lblHeight);
    heightRow->addStretch();
    mg->addLayout(heightRow, 3, 2, 1, 2);
    mg->setColumnMinimumWidth(3, 80);
    mg->setColumnStretch(3, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(grpSelectedPrinter);
    left->addWidget(grpOptions);
    left->addWidget(grpMargins);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);
    // The dialog is fixed at its natural size, but never narrower than 480 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));

    // Only the copies field and the four margin fields are filtered; see eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(OvcNumericFieldCopies), static_cast<QWidget*>(edMargins[0]),
                       static_cast<QWidget*>(edMargins[1]), static_cast<QWidget*>(edMargins[2]),
                       static_cast<QWidget*>(edMargins[3])})
        w->installEventFilter(this);

    connect(cbxPrinter, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The printer is the one the reports print on too.
        TfrmPrint::instance().cbxPrinter->setCurrentIndex(i);
        refreshPrinter();
        refreshLabels();
    });
    connect(btnPrinterSetup, &QPushButton::clicked, this, [this] { btnPrinterSetupClick(); });
    connect(btnPrintPreview, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::Preview;
        accept();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::Print;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDefaultMargins, &QPushButton::clicked, this, &TfrmGraphPrint::defaultMarginsClick);
    connect(OvcNumericFieldCopies, &QSpinBox::valueChanged, this, [this] { refreshLabels(); });
    for (QDoubleSpinBox* e : edMargins)
        connect(e, &QDoubleSpinBox::valueChanged, this, [this] { refreshLabels(); });
    connect(cboxUnits, &QComboBox::currentIndexChanged, this, &TfrmGraphPrint::unitChosen);
}

// In the filtered fields, Space and the keypad minus key are swallowed by returning true, so the
// spin boxes never see them. Every other event goes on to the base class.
bool TfrmGraphPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Space || (k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

PageOrientation TfrmGraphPrint::orientation() const
{
    // The cast relies on the shared dialog's orientation values matching PageOrientation
    // numerically.
    return PageOrientation(int(TfrmPrint::instance().rememberedOrientation()));
}

// The whole sheet in inches is divided by the inches per unit. For example, an 8.5-inch width with
// an inchesPerUnit of 0.5 reports 17. The result depends on unit_, so unit_ must be set before
// this is called.
graphs::PageSize TfrmGraphPrint::pageSize() const
{
    TfrmPrint& shared = TfrmPrint::instance();
    shared.preparePrinter(false);
    const QRectF sheet = shared.printer().pageLayout().fullRect(QPageLayout::Inch);
    const double k = 1.0 / graphs::inchesPerUnit(unit_);
    return {sheet.width() * k, sheet.height() * k};
}

void TfrmGraphPrint::refreshPrinter()
{
    TfrmPrint& shared = TfrmPrint::instance();
    shared.refreshPrinter();
    const int i = cbxPrinter->currentIndex();
    // No printer is selected. Copies, OK and Printer Setup are disabled, but Print Preview stays
    // enabled.
    if (i < 0) {
        lblSelectedPrinter->setText(report::noPrintersText());
        OvcNumericFieldCopies->setEnabled(false);
        btnOK->setEnabled(false);
        btnPrinterSetup->setEnabled(false);
        return;
    }
    const QString name = cbxPrinter->currentText();
    QString port;
    // Printing to PDF shows the port as FILE:. A printer with no location shows (local).
    if (shared.printsToPdf())
        port = QStringLiteral("FILE:");
    else
        port = QPrinterInfo::printerInfo(name).location();
    if (port.isEmpty())
        port = QStringLiteral("(local)");
    lblSelectedPrinter->setText(graphs::graphPrinterLine(name, port, orientation()));
    OvcNumericFieldCopies->setEnabled(true);
    btnOK->setEnabled(true);
    btnPrinterSetup->setEnabled(true);
}

graphs::GraphPrintChoice TfrmGraphPrint::choice() const
{
    graphs::GraphPrintChoice c;
    // The unit comes from unit_, not from the combo, because the combo is changed before
    // unitChosen converts the margins.
    c.unit = unit_;
    for (std::size_t i = 0; i < 4; ++i)
        c.margins[i] = edMargins[i]->value();
    c.copies = OvcNumericFieldCopies->value();
    c.blackWhite = chkboxBlackWhite->isChecked();
    c.noLabels = cboxNoLabels->isChecked();
    return c;
}

void TfrmGraphPrint::setMargins(const graphs::Margins& m)
{
    // Each setValue fires valueChanged. Without the flag, the labels would be recalculated four
    // times from half-updated margins. Callers call refreshLabels() once afterwards.
    filling_ = true;
    for (std::size_t i = 0; i < 4; ++i)
        edMargins[i]->setValue(m[i]);
    filling_ = false;
}

void TfrmGraphPrint::refreshLabels()
{
    if (filling_)
        return;
    const graphs::PrintSizeLabels l = graphs::printSizeLabels(pageSize(), choice().margins);
    lblPaperSize->setText(l.paperSize);
    lblWidth->setText(l.graphWidth);
    lblHeight->setText(l.graphHeight);
}

void TfrmGraphPrint::unitChosen(int index)
{
    // An index of -1 means the combo has no selection, so there is nothing to convert to.
    if (filling_ || index < 0)
        return;
    // The margins are converted from the old unit to the new one before unit_ changes, so the
    // numbers stay the same physical length.
    graphs::GraphPrintChoice c = choice();
    graphs::changeUnit(c, index, appState().Config);
    unit_ = c.unit;
    setMargins(c.margins);
    refreshLabels();
}

void TfrmGraphPrint::prepare()
{
    refreshPrinter();
    // The page is measured in the stored unit, which the dialog opens with.
    unit_ = appState().Config.GraphPrintUnits == 1 ? 1 : 0;
    const graphs::GraphPrintChoice c = graphs::openingChoice(appState().Config, orientation(), pageSize(), heightPerWidth_);
    // Without the flag, setting the combo would run unitChosen and convert margins that are not
    // loaded yet.
    filling_ = true;
    cboxUnits->setCurrentIndex(c.unit);
    filling_ = false;
    unit_ = c.unit;
    setMargins(c.margins);
    refreshLabels();
    OvcNumericFieldCopies->setFocus();
    // outcome_ is reset so an earlier Print or Preview cannot carry over to this showing.
    outcome_ = Outcome::None;
}

int TfrmGraphPrint::exec()
{
    // Each showing re-reads the printer and the stored choice before the dialog appears.
    prepare();
    return QDialog::exec();
}

void TfrmGraphPrint::defaultMarginsClick()
{
    // The defaults depend on the unit, whether the page is landscape, the page size and the
    // graph's height-to-width ratio.
    setMargins(graphs::defaultMargins(unit_, orientation() == PageOrientation::Landscape, pageSize(),
                                      heightPerWidth_));
    refreshLabels();
}

bool TfrmGraphPrint::btnPrinterSetupClick()
{
    // Without a chosen printer there is nothing to set up.
    if (cbxPrinter->currentIndex() < 0 || !TfrmPrint::instance().btnPrinterSetupClick())
        return false;
    refreshPrinter();
    // The setup may have changed the paper or orientation, so the margins are reset to the
    // defaults for the new page.
    defaultMarginsClick();
    OvcNumericFieldCopies->setFocus();
    return true;
}

void TfrmGraphPrint::done(int r)
{
    // The caller sees Print or Preview only after an accepted close. Any other result leaves
    // Outcome::None.
    if (r != QDialog::Accepted)
        outcome_ = Outcome::None;
    // Any closing, Cancel too, keeps the unit and margins as they stand.
    graphs::storeChoice(choice(), appState().Config);
    QDialog::done(r);
}

}  // namespace orv
