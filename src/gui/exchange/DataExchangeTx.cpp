/*
 * Builds the Export Transactions and Import Transactions dialogs. Export clears the portfolio
 * Selected marks on opening and fills its two lists from the Selected marks after Select
 * Portfolios and Select Funds. It then checks the target folder and runs exportTransactions on the
 * marked portfolios and securities. Import checks a folder when it is browsed or on OK, lists the
 * portfolio names found there, then runs importTransactions and shows any stop message, the
 * skipped lines and the counts. Both dialogs show progress in a status bar made of a label and a
 * progress bar, and both save their window placement on closing.
 */
#include "gui/exchange/DataExchangeTx.h"

#include "core/base/Format.h"
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/portfolios/PortfolioDirectory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/exchange/DataExchange.h"
#include "gui/portfolios/PfDirectory.h"
#include "gui/select/SelectFunds.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

using namespace exchange;

namespace {

// Creates a status bar holding a label at least textWidth pixels wide and a progress bar taking
// the rest; both children are handed back through the reference arguments.
QStatusBar* statusBar(QWidget* owner, QLabel*& text, QProgressBar*& bar, int textWidth)
{
    auto* s = new QStatusBar(owner);
    s->setSizeGripEnabled(false);
    text = new QLabel(s);
    text->setMinimumWidth(textWidth);
    bar = new QProgressBar(s);
    bar->setTextVisible(false);
    s->addWidget(text);
    s->addWidget(bar, 1);
    return s;
}

QToolButton* browseButton(QWidget* owner, const QString& hint)
{
    auto* b = new QToolButton(owner);
    b->setObjectName(QStringLiteral("btnBrowse"));
    b->setText(QStringLiteral("..."));
    b->setToolTip(hint);
    return b;
}

// Focuses the field and selects its text after a refusal.
void selectName(QLineEdit* ed)
{
    ed->setFocus();
    ed->selectAll();
}

}  // namespace

// ---- Export ----------------------------------------------------------------------

TfrmExportTransactions::TfrmExportTransactions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportTransactions"));
    setWindowTitle(QStringLiteral("Export Transactions"));
    btnSelectPortfolios = new QPushButton(QStringLiteral("Select Portfolios..."), this);
    btnSelectPortfolios->setObjectName(QStringLiteral("btnSelectPortfolios"));
    lbPortfolios = new QListWidget(this);
    lbPortfolios->setObjectName(QStringLiteral("lbPortfolios"));
    btnSelectFunds = new QPushButton(QStringLiteral("Select Funds..."), this);
    btnSelectFunds->setObjectName(QStringLiteral("btnSelectFunds"));
    lbSelectedFunds = new QListWidget(this);
    lbSelectedFunds->setObjectName(QStringLiteral("lbSelectedFunds"));
    edDirectory = new QLineEdit(this);
    edDirectory->setObjectName(QStringLiteral("edDirectory"));
    btnBrowse = browseButton(this, QStringLiteral("Browse Directories"));
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    // With auto-default off, Enter does not press whichever button Qt would otherwise choose as
    // default.
    for (QPushButton* b : {btnSelectPortfolios, btnSelectFunds, bbtnOK, bbtnCancel})
        b->setAutoDefault(false);
    StatusBar1 = statusBar(this, stbPair, ProgressBar1, 240);
    // Initial label text, shown before any export has run.
    stbPair->setText(QStringLiteral("Portfolio:Security"));

    auto* lists = new QGridLayout;
    lists->addWidget(btnSelectPortfolios, 0, 0);
    lists->addWidget(btnSelectFunds, 0, 1);
    lists->addWidget(lbPortfolios, 1, 0);
    lists->addWidget(lbSelectedFunds, 1, 1);
    auto* dir = new QHBoxLayout;
    dir->addWidget(edDirectory, 1);
    dir->addWidget(btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addLayout(lists, 1);
    main->addWidget(new QLabel(QStringLiteral("Output File Format:  ORV internal format"), this));
    main->addWidget(new QLabel(QStringLiteral("Drive\\Directory to store output files"), this));
    main->addLayout(dir);
    main->addLayout(buttons);
    main->addWidget(StatusBar1);

    connect(btnSelectPortfolios, &QPushButton::clicked, this, [this] { btnSelectPortfoliosClick(); });
    connect(btnSelectFunds, &QPushButton::clicked, this, [this] { btnSelectFundsClick(); });
    connect(btnBrowse, &QToolButton::clicked, this, [this] { btnBrowseClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only typing clears browsed_; a folder from the directory dialog keeps it set, which skips
    // the writability probe on OK.
    connect(edDirectory, &QLineEdit::textEdited, this, [this] { browsed_ = false; });

    // Nothing counts as chosen at opening.
    if (ORVDataModule* dm = session::dataModule())
        if (const Status st = ClearPfSelections(*dm); !st)
            MessageDlgCtr(st.message());

    resize(560, 440);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmExportTransactions::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmExportTransactions::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmExportTransactions::fillPortfolios()
{
    lbPortfolios->clear();
    // Lists the portfolios that carry the Selected mark, by trimmed short name; without a data
    // module the list stays empty.
    if (ORVDataModule* dm = session::dataModule())
        for (const PortfolioRec& p : store::portfolios(*dm))
            if (p.Selected)
                lbPortfolios->addItem(p.ShortName.trimmed());
}

void TfrmExportTransactions::fillFunds()
{
    lbSelectedFunds->clear();
    if (ORVDataModule* dm = session::dataModule())
        for (const MasterListRec& e : store::masterList(*dm))
            if (e.Selected)
                lbSelectedFunds->addItem(e.ShortName.trimmed());
}

void TfrmExportTransactions::btnSelectPortfoliosClick()
{
    TfrmPfDirectory dir(TfrmPfDirectory::Mode::Multiple, this);
    dir.hideIssueButtons();
    // The directory dialog opens in multiple-selection mode, with its Select and Edit tabs and its
    // issue buttons hidden.
    for (QWidget* page : {dir.tbsSelect, dir.tbsEdit})
        dir.pgcDirectory->setTabVisible(dir.pgcDirectory->indexOf(page), false);
    // The list is refreshed only when the directory dialog is accepted.
    if (dir.exec() == QDialog::Accepted)
        fillPortfolios();
}

void TfrmExportTransactions::btnSelectFundsClick()
{
    TfrmSelectFunds w(this);
    w.hideAccountButtons();
    if (w.exec() == QDialog::Accepted)
        fillFunds();
}

void TfrmExportTransactions::btnBrowseClick()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Export Transactions"),
                                                          edDirectory->text().trimmed());
    if (dir.isEmpty())
        return;
    edDirectory->setText(dir);
    browsed_ = true;
}

void TfrmExportTransactions::bbtnOKClick()
{
    ORVDataModule* dm = session::dataModule();
    // Checks run in the order portfolios, securities, folder, existing file, writability; each
    // refusal shows its message and moves focus to the matching control. A missing data module is
    // refused as "no portfolios".
    if (lbPortfolios->count() == 0 || !dm) {
        MessageDlgCtr(noPortfoliosSelectedMessage());
        btnSelectPortfolios->setFocus();
        return;
    }
    if (lbSelectedFunds->count() == 0) {
        MessageDlgCtr(noSecuritiesMessage());
        btnSelectFunds->setFocus();
        return;
    }
    const QString folder = edDirectory->text().trimmed();
    if (folder.isEmpty()) {
        MessageDlgCtr(noDirectoryMessage());
        selectName(edDirectory);
        return;
    }
    // The overwrite question is asked whether the folder was typed or browsed, because the
    // directory dialog says nothing about files inside it.
    const QString txPath = fileInFolder(folder, transactionFileName());
    if (QFileInfo::exists(txPath) && MessageDlgCtr(overwriteQuestion()) != MR::Yes) {
        selectName(edDirectory);
        return;
    }
    if (!browsed_) {
        // The probe opens the transaction file for append, which checks that the folder can be
        // written without truncating an existing file; a folder from the dialog skips the probe.
        QFile test(txPath);
        if (!test.open(QIODevice::WriteOnly | QIODevice::Append)) {
            MessageDlgCtr(invalidDirectoryMessage(folder, false));
            selectName(edDirectory);
            return;
        }
    }
    // What is exported comes from the Selected marks at this moment, not from the two list
    // widgets.
    std::vector<PortfolioRec> pfs;
    for (const PortfolioRec& p : store::portfolios(*dm))
        if (p.Selected)
            pfs.push_back(p);
    std::vector<MasterListRec> entries;
    for (const MasterListRec& e : store::masterList(*dm))
        if (e.Selected)
            entries.push_back(e);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuiProgress bar(ProgressBar1, stbPair);
    const auto n = exportTransactions(*dm, folder, pfs, entries, formatsLocale(), bar);
    // Restored before the result check, so both paths restore the cursor.
    QApplication::restoreOverrideCursor();
    if (!n) {
        MessageDlgCtr(n.message());
        return;
    }
    // On success the count is kept, the files-created message is shown and the dialog closes; on
    // failure the dialog stays open.
    written_ = *n;
    MessageDlgCtr(filesCreatedMessage());
    accept();
}

// ---- Import ----------------------------------------------------------------------

TfrmImportTransactions::TfrmImportTransactions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportTransactions"));
    setWindowTitle(QStringLiteral("Import Transactions"));
    edDirectory = new QLineEdit(this);
    edDirectory->setObjectName(QStringLiteral("edDirectory"));
    btnBrowse = browseButton(this, QStringLiteral("Browse directories"));
    lbPortfolios = new QListWidget(this);
    lbPortfolios->setObjectName(QStringLiteral("lbPortfolios"));
    cbImportPfInfo = new QCheckBox(QStringLiteral("Import Portfolio ID information"), this);
    cbImportPfInfo->setObjectName(QStringLiteral("cbImportPfInfo"));
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    for (QPushButton* b : {bbtnOK, bbtnCancel})
        b->setAutoDefault(false);
    StatusBar1 = statusBar(this, stbText, ProgressBar1, 300);

    auto* dir = new QHBoxLayout;
    dir->addWidget(edDirectory, 1);
    dir->addWidget(btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbImportPfInfo);
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addWidget(new QLabel(QStringLiteral("Drive\\Directory of Import Files"), this));
    main->addLayout(dir);
    main->addWidget(new QLabel(QStringLiteral("Portfolios to  Import"), this));
    main->addWidget(lbPortfolios, 1);
    main->addLayout(buttons);
    main->addWidget(StatusBar1);

    connect(btnBrowse, &QToolButton::clicked, this, [this] { btnBrowseClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Typing in the folder field undoes the earlier check: the portfolio list is emptied and OK
    // will check the folder again.
    connect(edDirectory, &QLineEdit::textEdited, this, [this] {
        checked_ = false;
        lbPortfolios->clear();
    });

    resize(480, 400);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmImportTransactions::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmImportTransactions::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmImportTransactions::refused(const Message& m)
{
    MessageDlgCtr(m);
    selectName(edDirectory);
}

void TfrmImportTransactions::btnBrowseClick()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Import Transactions"),
                                                          edDirectory->text().trimmed());
    if (dir.isEmpty())
        return;
    edDirectory->setText(dir);
    // A browsed folder is checked at once, so its portfolio names show before OK.
    checkFolder();
}

bool TfrmImportTransactions::checkFolder()
{
    const QString folder = edDirectory->text().trimmed();
    // The trimmed text is written back, so the field shows exactly the folder being checked.
    edDirectory->setText(folder);
    if (folder.isEmpty()) {
        refused(noDirectoryMessage());
        return false;
    }
    // A folder without the portfolio exchange file is refused before its names are read.
    if (!QFileInfo::exists(fileInFolder(folder, portfolioFileName()))) {
        refused(noExchangeFilesMessage());
        return false;
    }
    // A failure reading the names is reported as an invalid directory.
    const auto names = portfolioNamesIn(folder);
    if (!names) {
        refused(invalidDirectoryMessage(folder, true));
        return false;
    }
    lbPortfolios->clear();
    lbPortfolios->addItems(*names);
    // checked_ lets OK skip a second check of the same folder.
    checked_ = true;
    return true;
}

void TfrmImportTransactions::bbtnOKClick()
{
    ORVDataModule* dm = session::dataModule();
    // Without a data module OK does nothing and shows no message.
    if (!dm)
        return;
    // A folder typed by hand is checked here first; a refusal keeps the dialog open.
    if (!checked_ && !checkFolder())
        return;
    const QString folder = edDirectory->text().trimmed();
    setEnabled(false);
    GuiProgress bar(ProgressBar1, stbText);
    // The checkbox state is passed through as the portfolio-information flag.
    const auto r = importTransactions(*dm, folder, cbImportPfInfo->isChecked(), bar);
    setEnabled(true);
    if (!r) {
        MessageDlgCtr(r.message());
        return;
    }
    summary_ = *r;
    // When the summary carries a stop message, it is shown first, then the skipped lines and
    // counts.
    if (summary_.stop)
        MessageDlgCtr(*summary_.stop);
    showImportOutcome(this, summary_.skipped, txImportCountsText(summary_));
    accept();
}

}  // namespace orv
