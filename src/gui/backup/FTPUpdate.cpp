/*
 * Builds the "Update ORV" dialog: a bold label with the running version, download labels and a
 * progress bar that are laid out but hidden, a status bar, and two buttons. "Download Now" shows
 * the download message and then hides itself, and "Exit" calls update::removeInstaller with the
 * user path before accepting. Window placement is restored in the constructor, initialised on each
 * show and saved in done only once the dialog has been shown.
 */
#include "gui/backup/FTPUpdate.h"

#include "core/config/AppState.h"
#include "core/update/ProgramUpdate.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orv {

TfrmFTPUpdate::TfrmFTPUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFTPUpdate"));
    setWindowTitle(QStringLiteral("Update ORV"));
    // Each label is parented to the dialog, so Qt deletes it with the dialog, and gets an object
    // name that tests can find it by.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblVersion_ = label("lblVersion", update::currentVersionText());
    QFont f = lblVersion_->font();
    f.setBold(true);
    lblVersion_->setFont(f);
    lblDownloadVersion_ = label("lblDownloadVersion", QStringLiteral("Download Version:  Build "));
    lblBytesLabel_ = label("lblBytesLabel", QStringLiteral("Bytes transferred:"));
    lblBytesTransferred_ = label("lblBytesTransferred", QString());
    lblFileSize_ = label("lblFileSize", QStringLiteral("File Size: "));
    progress_ = new QProgressBar(this);
    // The range 0..100 makes the bar's value a percentage, starting at 0.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    stb_ = new QStatusBar(this);
    stb_->setSizeGripEnabled(false);
    btnDownloadNow_ = new QPushButton(QStringLiteral("&Download Now"), this);
    btnDownloadNow_->setObjectName(QStringLiteral("btnDownloadNow"));
    auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
    exit->setObjectName(QStringLiteral("btnExit"));
    connect(btnDownloadNow_, &QPushButton::clicked, this, &TfrmFTPUpdate::btnDownloadNowClick);
    connect(exit, &QPushButton::clicked, this, &TfrmFTPUpdate::btnExitClick);

    auto* grid = new QGridLayout;
    grid->addWidget(lblVersion_, 0, 0, 1, 2);
    grid->addWidget(lblDownloadVersion_, 1, 0, 1, 2);
    grid->addWidget(lblBytesLabel_, 2, 0);
    grid->addWidget(lblBytesTransferred_, 2, 1);
    grid->addWidget(lblFileSize_, 3, 0, 1, 2);
    grid->addWidget(progress_, 4, 0, 1, 2);
    // Column 1 holds the byte count, so it takes the spare width.
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDownloadNow_);
    buttons->addWidget(exit);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    lay->addWidget(stb_);
    // The bottom margin is 0 so the status bar sits flush with the dialog's bottom edge.
    lay->setContentsMargins(16, 16, 16, 0);
    lay->setSpacing(12);
    setMinimumWidth(420);

    // Nothing is downloaded by the program: the download figures stay hidden.
    lblDownloadVersion_->hide();
    lblBytesLabel_->hide();
    lblBytesTransferred_->hide();
    lblFileSize_->hide();
    lblBytesTransferred_->clear();
    // SaveWindowPositions is passed through, so stored positions are applied only when that
    // setting asks for it.
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmFTPUpdate::btnDownloadNowClick()
{
    MessageDlgCtr(update::downloadMessage());
    // Hiding the button means the message can be asked for once per dialog.
    btnDownloadNow_->hide();
}

void TfrmFTPUpdate::btnExitClick()
{
    update::removeInstaller(appState().UserPath);
    accept();
}

void TfrmFTPUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // From here on, done saves the placement.
    shown_ = true;
    InitWindowPlacement(this, objectName());
}

void TfrmFTPUpdate::done(int r)
{
    // A dialog closed before it was ever shown leaves the stored placement untouched.
    if (shown_)
        SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

}  // namespace orv
