#pragma once
// The splash screen shown during start-up, the Welcome window and the About window.

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace orv {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    void setStatus(const QString& text);  // progress of start-up work (backup check)
    // The automatic backup's panels: its caption, the current file and two bars
    // (the file, the whole archive); shown from the first call.
    void showBackupProgress(const QString& caption, const QString& file, int filePercent, int totalPercent);

private:
    QLabel* status_;
    QLabel* backupFile_ = nullptr;
    QProgressBar* backupItem_ = nullptr;
    QProgressBar* backupTotal_ = nullptr;
};

class TfrmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWelcome(bool showWelcome, QWidget* parent = nullptr);
    bool showWelcome() const;
    QCheckBox* showCheck() const { return cbShowWelcome_; }

private:
    QCheckBox* cbShowWelcome_;
};

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(const QString& programPath, const QString& dataPath, QWidget* parent = nullptr);
    QLabel* programLabel() const { return lblProgram_; }
    QLabel* dataLabel() const { return lblData_; }

    static constexpr int kPathLabelWidth = 265;

private:
    QLabel* lblProgram_;
    QLabel* lblData_;
};

}  // namespace orv
