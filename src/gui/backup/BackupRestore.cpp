/*
 * Implements the "Backup or Restore Data" dialog as two tabs. The Backup page writes its
 * automatic-backup choices straight into appState().Config as they change, and runs a manual
 * backup into a chosen folder through backup::makeBackup. The Restore page lists the archives of a
 * folder in RestoreListModel, keeps the highlighted row's file name in restoreFile_, and hands it
 * to backup::restoreArchive. Both jobs report progress through progressTo. A backup closes the
 * dialog with MR::Yes, a restore with MR::All, and Exit rejects, so the caller can tell a restore
 * from the other outcomes.
 */
#include "gui/backup/BackupRestore.h"

#include "core/config/AppState.h"
#include "core/config/Paths.h"
#include "core/config/Session.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

// ---- RestoreListModel --------------------------------------------------------

void RestoreListModel::setArchives(const QList<backup::ArchiveEntry>& list)
{
    // The whole model is reset at once. cells_ is built in step with rows_, so row i of both
    // describes the same archive and data() only looks up text that is already formatted.
    beginResetModel();
    rows_ = list;
    cells_.clear();
    for (const backup::ArchiveEntry& e : rows_)
        cells_ << backup::restoreListCells(e);
    endResetModel();
}

int RestoreListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RestoreListModel::columnCount(const QModelIndex& parent) const
{
    // Four fixed columns, matching the four header titles.
    return parent.isValid() ? 0 : 4;
}

QVariant RestoreListModel::data(const QModelIndex& index, int role) const
{
    // Rows are checked against cells_ because that is what gets read. An out-of-range column
    // yields an empty string through value().
    if (!index.isValid() || index.row() >= cells_.size())
        return {};
    if (role == Qt::DisplayRole)
        return cells_[index.row()].value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignVCenter | (index.column() == 3 ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant RestoreListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* titles[] = {"File", "Date", "Time", "Size (KB)"};
    // Only horizontal display headers for sections 0 to 3 are supplied here; every other request
    // falls through to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString::fromLatin1(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- TfrmBackupRestore -------------------------------------------------------

namespace {

// A sunken, framed label that serves as a read-only field whose text can still be selected with
// the mouse.
QLabel* panel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(300);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Spin box for a number of backup sets, limited to 1 through 99.
QSpinBox* setsField(QWidget* parent, const char* name, const QString& hint)
{
    auto* e = new QSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setRange(1, 99);
    e->setToolTip(hint);
    e->setFixedWidth(56);
    return e;
}

// The out-parameters receive the new label and bars so the caller can keep them for progressTo.
// Both bars count percent, from 0 to 100.
QGroupBox* progressGroup(const QString& title, QWidget* parent, QLabel** file, QProgressBar** item, QProgressBar** total)
{
    auto* g = new QGroupBox(title, parent);
    auto* lay = new QVBoxLayout(g);
    *file = new QLabel(g);
    *item = new QProgressBar(g);
    *total = new QProgressBar(g);
    for (QProgressBar* b : {*item, *total}) {
        b->setRange(0, 100);
        b->setValue(0);
    }
    lay->addWidget(*file);
    lay->addWidget(*item);
    lay->addWidget(*total);
    return g;
}

}  // namespace

// Both pages are built first, because the settings below fill widgets they create.
// setRestoreFolder in particular needs model_, grid_ and lblRestoreFile_ from the Restore page.
TfrmBackupRestore::TfrmBackupRestore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackupRestore"));
    setWindowTitle(QStringLiteral("Backup or Restore Data"));
    setProperty("helpContext", 2000);
    pages_ = new QTabWidget(this);
    pages_->addTab(buildBackupPage(), QStringLiteral("Backup"));
    pages_->addTab(buildRestorePage(), QStringLiteral("Restore"));

    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("bbtnExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages_);
    lay->addLayout(buttons);

    const AppState& s = appState();
    // The restore folder starts at the same backup path, so its archives are listed as soon as the
    // dialog opens.
    backupFolder_ = withoutTrailingSeparator(s.BackupPath);
    pnlBackupFolder_->setText(QDir::toNativeSeparators(backupFolder_));
    lblRestoreTo_->setText(QDir::toNativeSeparators(withoutTrailingSeparator(s.DataPath)));
    setRestoreFolder(backupFolder_);
    updateBackupFileName();
    // Placement is only restored when SaveWindowPositions is set; showEvent and done handle the
    // rest of the placement cycle.
    RestoreWindowPlacement(this, objectName(), s.Config.SaveWindowPositions);
}

QWidget* TfrmBackupRestore::buildBackupPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsBackup"));
    // Changes on this page go into the in-memory settings immediately, not when the dialog closes.
    const ConfigRecord& c = appState().Config;

    auto* autoBox = new QGroupBox(QStringLiteral("Automatic Backup Features"), page);
    cbEnabled_ = new QCheckBox(QStringLiteral("Enabled"), autoBox);
    cbEnabled_->setObjectName(QStringLiteral("cbAutoBackupEnabled"));
    cbEnabled_->setChecked(c.AutoBackupEnabled);
    rgFrequency_ = new QGroupBox(QStringLiteral("Frequency"), autoBox);
    rgFrequency_->setObjectName(QStringLiteral("rgFrequency"));
    auto* freqLay = new QGridLayout(rgFrequency_);
    // A button's index is the AutoBackupFrequency value, from 0 for every startup to 3 for
    // monthly. Placing it at (i % 2, i / 2) puts 0 and 1 in the first column and 2 and 3 in the
    // second.
    const char* words[] = {"Every program startup", "Daily, at startup", "Weekly, at startup", "Monthly, at startup"};
    for (int i = 0; i < 4; ++i) {
        rbFrequency_[i] = new QRadioButton(QString::fromLatin1(words[i]), rgFrequency_);
        rbFrequency_[i]->setChecked(c.AutoBackupFrequency == i);
        freqLay->addWidget(rbFrequency_[i], i % 2, i / 2);
        // clicked fires only on user action, so checking buttons while building stores nothing.
        connect(rbFrequency_[i], &QRadioButton::clicked, this, [i] { appState().Config.AutoBackupFrequency = quint8(i); });
    }
    lblAutoSets_ = new QLabel(QStringLiteral("Backup sets in rotation:"), autoBox);
    edAutoSets_ = setsField(autoBox, "edAutoSets",
                            QStringLiteral("After maximum reached, next backup will overwrite backup set #1."));
    // A stored count outside the range, for example 0, is shown as 1. The setting itself stays
    // unchanged until the field is edited.
    edAutoSets_->setValue(std::clamp<int>(c.AutoBackupMaxSets, 1, 99));
    // editingFinished fires only when the field loses focus or Enter is pressed, which is why
    // btnBackupNowClick reads the field again.
    connect(edAutoSets_, &QSpinBox::editingFinished, this,
            [this] { appState().Config.AutoBackupMaxSets = edAutoSets_->value(); });
    connect(cbEnabled_, &QCheckBox::clicked, this, &TfrmBackupRestore::cbEnabledClick);
    auto* autoLay = new QGridLayout(autoBox);
    autoLay->addWidget(cbEnabled_, 0, 0);
    autoLay->addWidget(rgFrequency_, 1, 0, 1, 3);
    autoLay->addWidget(lblAutoSets_, 2, 0);
    autoLay->addWidget(edAutoSets_, 2, 1);
    autoLay->setColumnStretch(2, 1);

    auto* manual = new QGroupBox(QStringLiteral("Manual Backup"), page);
    pnlBackupFolder_ = panel(manual);
    pnlBackupFolder_->setObjectName(QStringLiteral("pnlBackupFolder"));
    btnBackupChange_ = new QPushButton(QStringLiteral("&Change"), manual);
    btnBackupChange_->setObjectName(QStringLiteral("btnBackupChange"));
    btnBackupChange_->setToolTip(QStringLiteral("Browse directories..."));
    connect(btnBackupChange_, &QPushButton::clicked, this, [this] {
        // An empty result means the browse was cancelled, and the old folder stays.
        const QString folder = askFolder(backupFolder_);
        if (!folder.isEmpty())
            setBackupFolder(folder);
    });
    lblBackupFile_ = new QLabel(manual);
    lblBackupFile_->setObjectName(QStringLiteral("lblBackupFile"));
    edManualSets_ = setsField(manual, "edManualSets",
                              QStringLiteral("After maximum in directory reached, next backup will overwrite backup set #1."));
    edManualSets_->setValue(std::clamp<int>(c.ManualBackupMaxSets, 1, 99));
    // The set count goes into the next archive name, so the shown name is recomputed.
    connect(edManualSets_, &QSpinBox::editingFinished, this, [this] {
        appState().Config.ManualBackupMaxSets = edManualSets_->value();
        updateBackupFileName();
    });
    btnBackupNow_ = new QPushButton(QStringLiteral("Backup Now"), manual);
    btnBackupNow_->setObjectName(QStringLiteral("btnBackupNow"));
    connect(btnBackupNow_, &QPushButton::clicked, this, &TfrmBackupRestore::btnBackupNowClick);
    auto* manualLay = new QGridLayout(manual);
    manualLay->addWidget(new QLabel(QStringLiteral("Backup To Folder:"), manual), 0, 0);
    manualLay->addWidget(pnlBackupFolder_, 0, 1, 1, 2);
    manualLay->addWidget(btnBackupChange_, 0, 3);
    manualLay->addWidget(new QLabel(QStringLiteral("Backup File:"), manual), 1, 0);
    manualLay->addWidget(lblBackupFile_, 1, 1, 1, 3);
    manualLay->addWidget(new QLabel(QStringLiteral("Backup sets in rotation:"), manual), 2, 0);
    manualLay->addWidget(edManualSets_, 2, 1);
    manualLay->addWidget(btnBackupNow_, 2, 3);
    manualLay->setColumnStretch(2, 1);
    manualLay->addWidget(progressGroup(QStringLiteral("Backup Progress"), manual, &lblBackupProgressFile_,
                                       &pbBackupItem_, &pbBackupTotal_),
                         3, 0, 1, 4);

    auto* lay = new QVBoxLayout(page);
    lay->addWidget(autoBox);
    lay->addWidget(manual);
    lay->addStretch();
    // Run once so the frequency and set controls are enabled to match the loaded checkbox; it also
    // writes that same value back to the settings.
    cbEnabledClick();
    return page;
}

QWidget* TfrmBackupRestore::buildRestorePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsRestore"));
    page->setProperty("helpContext", 2010);
    auto* lay = new QGridLayout(page);
    auto bold = [page](const QString& t) {
        auto* l = new QLabel(t, page);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };

    pnlRestoreFolder_ = panel(page);
    pnlRestoreFolder_->setObjectName(QStringLiteral("pnlRestoreFolder"));
    auto* change = new QPushButton(QStringLiteral("&Change"), page);
    change->setObjectName(QStringLiteral("btnRestoreChange"));
    change->setToolTip(QStringLiteral("Browse directories..."));
    // Choosing a folder rebuilds the list and clears any earlier choice through setRestoreFolder.
    connect(change, &QPushButton::clicked, this, [this] {
        const QString folder = askFolder(restoreFolder_);
        if (!folder.isEmpty())
            setRestoreFolder(folder);
    });
    lay->addWidget(bold(QStringLiteral("Step 1:")), 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("Enter Folder Location of Backup Files"), page), 0, 1, 1, 2);
    lay->addWidget(pnlRestoreFolder_, 1, 1);
    lay->addWidget(change, 1, 2);

    model_ = new RestoreListModel(this);
    grid_ = new QTableView(page);
    grid_->setObjectName(QStringLiteral("OvcTableRestore"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    // Rows are the font height plus 6 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    const int widths[] = {185, 100, 90, 65};
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        grid_->setColumnWidth(i, widths[i]);
        total += widths[i];
    }
    // The column widths add up to 440, so the table is at least 464 pixels wide.
    grid_->setMinimumWidth(total + 24);
    grid_->setMinimumHeight(160);
    // lblRestoreFile_ is created below this connection. That works only because the signal first
    // fires from setRestoreFolder, after the page is built. value() gives an empty entry for a row
    // outside the list.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        restoreFile_ = i.isValid() ? model_->archives().value(i.row()).name : QString();
        lblRestoreFile_->setText(restoreFile_);
    });
    lblRestoreFile_ = new QLabel(page);
    lblRestoreFile_->setObjectName(QStringLiteral("lblRestoreFile"));
    lay->addWidget(bold(QStringLiteral("Step 2:")), 2, 0);
    lay->addWidget(new QLabel(QStringLiteral("Highlight File to Restore"), page), 2, 1, 1, 2);
    lay->addWidget(grid_, 3, 1, 1, 2);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File To Restore"), page));
    fileRow->addWidget(lblRestoreFile_, 1);
    lay->addLayout(fileRow, 4, 1, 1, 2);

    // Shows the data folder, the fixed target of a restore; the constructor fills it in.
    lblRestoreTo_ = panel(page);
    lblRestoreTo_->setObjectName(QStringLiteral("pnlRestoreTo"));
    btnRestoreNow_ = new QPushButton(QStringLiteral("Restore Now"), page);
    btnRestoreNow_->setObjectName(QStringLiteral("btnRestoreNow"));
    connect(btnRestoreNow_, &QPushButton::clicked, this, &TfrmBackupRestore::btnRestoreNowClick);
    lay->addWidget(bold(QStringLiteral("Step 3:")), 5, 0);
    lay->addWidget(new QLabel(QStringLiteral("Restoring to:"), page), 5, 1, 1, 2);
    lay->addWidget(lblRestoreTo_, 6, 1);
    lay->addWidget(btnRestoreNow_, 6, 2);
    lay->addWidget(progressGroup(QStringLiteral("Restore Progress"), page, &lblRestoreProgressFile_, &pbRestoreItem_,
                                 &pbRestoreTotal_),
                   7, 0, 1, 3);
    lay->setColumnStretch(1, 1);
    return page;
}

void TfrmBackupRestore::cbEnabledClick()
{
    // Checking or clearing the box both stores the flag and enables or disables the controls that
    // depend on it.
    const bool on = cbEnabled_->isChecked();
    appState().Config.AutoBackupEnabled = on;
    rgFrequency_->setEnabled(on);
    edAutoSets_->setEnabled(on);
    lblAutoSets_->setEnabled(on);
}

void TfrmBackupRestore::updateBackupFileName()
{
    // The name is derived from the settings, so it is refreshed after the manual set count changes
    // and again before each backup.
    lblBackupFile_->setText(backup::nextManualArchiveName(appState().Config));
}

QString TfrmBackupRestore::askFolder(const QString& start)
{
    // When chooseFolder is set, it is asked in place of the directory dialog.
    if (chooseFolder)
        return chooseFolder(start);
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Browse directories..."), start);
}

void TfrmBackupRestore::setBackupFolder(const QString& folder)
{
    backupFolder_ = withoutTrailingSeparator(folder);
    pnlBackupFolder_->setText(QDir::toNativeSeparators(backupFolder_));
}

void TfrmBackupRestore::setRestoreFolder(const QString& folder)
{
    restoreFolder_ = withoutTrailingSeparator(folder);
    pnlRestoreFolder_->setText(QDir::toNativeSeparators(restoreFolder_));
    // The old choice is cleared first, so it cannot outlive a folder that has no archives.
    restoreFile_.clear();
    lblRestoreFile_->clear();
    model_->setArchives(backup::restoreList(restoreFolder_));
    // The newest archive is the one chosen until a row is clicked.
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));
}

// The returned callback rewrites the file label only when the name changes. processEvents lets the
// bars repaint during the blocking job while user input is held back, so the dialog cannot be
// clicked again mid-run.
backup::ArchiveProgress TfrmBackupRestore::progressTo(QLabel* file, QProgressBar* item, QProgressBar* total)
{
    return [file, item, total](const QString& name, int itemPct, int totalPct) {
        if (file->text() != name)
            file->setText(name);
        item->setValue(itemPct);
        total->setValue(totalPct);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void TfrmBackupRestore::btnBackupNowClick()
{
    // The chosen folder must exist as a directory; otherwise focus goes to Change so another can
    // be picked.
    if (!QFileInfo(backupFolder_).isDir()) {
        MessageDlgCtr(backup::backupFolderMissing());
        btnBackupChange_->setFocus();
        return;
    }
    AppState& s = appState();
    // The number fields keep what was typed even when the button is clicked
    // without leaving them first.
    s.Config.ManualBackupMaxSets = edManualSets_->value();
    s.Config.AutoBackupMaxSets = edAutoSets_->value();
    updateBackupFileName();
    // The wait cursor is restored before any message is shown, on success or failure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<QString> made = backup::makeBackup(backup::Kind::Manual, {s.DataPath, s.UserPath, backupFolder_}, s.Config,
                                              session::dataModule(),
                                              progressTo(lblBackupProgressFile_, pbBackupItem_, pbBackupTotal_));
    QApplication::restoreOverrideCursor();
    if (!made) {
        MessageDlgCtr(made.message());
        return;
    }
    MessageDlgCtr(backup::backupDone());
    // Closes with MR::Yes, which the caller treats as "not a restore".
    done(MR::Yes);
}

void TfrmBackupRestore::btnRestoreNowClick()
{
    // restoreFile_ is empty when no row is current, for example when the folder holds no archives.
    if (restoreFile_.isEmpty()) {
        MessageDlgCtr(backup::noRestoreFile());
        grid_->setFocus();
        return;
    }
    AppState& s = appState();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The archive path is the restore folder joined with the chosen file name. Its contents go to
    // the data and user folders.
    const Status st = backup::restoreArchive(QDir(restoreFolder_).filePath(restoreFile_), s.DataPath, s.UserPath,
                                             session::dataModule(),
                                             progressTo(lblRestoreProgressFile_, pbRestoreItem_, pbRestoreTotal_));
    QApplication::restoreOverrideCursor();
    if (!st) {
        MessageDlgCtr(st.message());
        return;
    }
    // MR::All tells the caller that data was restored and must be reloaded.
    done(MR::All);
}

void TfrmBackupRestore::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With shown_ set, done saves the placement only for a window that was actually shown, so
    // closing an unshown dialog leaves the stored placement alone.
    shown_ = true;
    InitWindowPlacement(this, objectName());
}

void TfrmBackupRestore::done(int r)
{
    // The placement is saved on every close, whether by Exit, backup or restore, before the base
    // class ends the dialog.
    if (shown_)
        SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
