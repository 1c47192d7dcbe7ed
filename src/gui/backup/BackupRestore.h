#pragma once
// TfrmBackupRestore: "Backup or Restore Data". The Backup page holds the
// automatic backup settings (written to the settings record at once) and the
// manual backup; the Restore page lists the archives of a folder, newest first,
// and restores the chosen one over the data folder. Closes with MR::Yes after a
// backup and MR::All after a restore (the main window then reloads).

#include "core/backup/Backup.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace orv {

// The restore grid's rows: "File", "Date", "Time", "Size (KB)".
class RestoreListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setArchives(const QList<backup::ArchiveEntry>& list);
    const QList<backup::ArchiveEntry>& archives() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<backup::ArchiveEntry> rows_;
    QList<QStringList> cells_;
};

class TfrmBackupRestore : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackupRestore(QWidget* parent = nullptr);

    // Chooses a folder instead of the folder browser (tests); empty = cancelled.
    std::function<QString(const QString& start)> chooseFolder;

    // The restore page's folder and its list (also what "&Change" does once a
    // folder is chosen).
    void setRestoreFolder(const QString& folder);
    void setBackupFolder(const QString& folder);
    QString chosenRestoreFile() const { return restoreFile_; }

    void btnBackupNowClick();
    void btnRestoreNowClick();

    QTabWidget* pages() const { return pages_; }
    QCheckBox* cbEnabled() const { return cbEnabled_; }
    QRadioButton* rbFrequency(int i) const { return rbFrequency_[i]; }
    QSpinBox* edAutoSets() const { return edAutoSets_; }
    QSpinBox* edManualSets() const { return edManualSets_; }
    QLabel* lblBackupFile() const { return lblBackupFile_; }
    QLabel* pnlBackupFolder() const { return pnlBackupFolder_; }
    QPushButton* btnBackupChange() const { return btnBackupChange_; }
    QPushButton* btnBackupNow() const { return btnBackupNow_; }
    QPushButton* btnRestoreNow() const { return btnRestoreNow_; }
    QTableView* restoreGrid() const { return grid_; }
    RestoreListModel* restoreModel() const { return model_; }
    QLabel* lblRestoreFile() const { return lblRestoreFile_; }
    QLabel* lblRestoreTo() const { return lblRestoreTo_; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBackupPage();
    QWidget* buildRestorePage();
    void cbEnabledClick();
    void updateBackupFileName();
    QString askFolder(const QString& start);
    backup::ArchiveProgress progressTo(QLabel* file, QProgressBar* item, QProgressBar* total);

    QTabWidget* pages_ = nullptr;
    QCheckBox* cbEnabled_ = nullptr;
    QGroupBox* rgFrequency_ = nullptr;
    QRadioButton* rbFrequency_[4] = {};
    QSpinBox* edAutoSets_ = nullptr;
    QLabel* lblAutoSets_ = nullptr;
    QLabel* pnlBackupFolder_ = nullptr;
    QPushButton* btnBackupChange_ = nullptr;
    QLabel* lblBackupFile_ = nullptr;
    QSpinBox* edManualSets_ = nullptr;
    QPushButton* btnBackupNow_ = nullptr;
    QLabel* lblBackupProgressFile_ = nullptr;
    QProgressBar* pbBackupItem_ = nullptr;
    QProgressBar* pbBackupTotal_ = nullptr;

    QLabel* pnlRestoreFolder_ = nullptr;
    QTableView* grid_ = nullptr;
    RestoreListModel* model_ = nullptr;
    QLabel* lblRestoreFile_ = nullptr;
    QLabel* lblRestoreTo_ = nullptr;
    QPushButton* btnRestoreNow_ = nullptr;
    QLabel* lblRestoreProgressFile_ = nullptr;
    QProgressBar* pbRestoreItem_ = nullptr;
    QProgressBar* pbRestoreTotal_ = nullptr;

    QString backupFolder_;
    QString restoreFolder_;
    QString restoreFile_;
    bool shown_ = false;
};

}  // namespace orv
