/*
 * Builds the Services Setup dialog: one tab holds user ID, password, host and port fields, filled
 * from the stored service settings when the dialog is constructed. OK collects the fields into a
 * new settings value, stores it into a copy of the app config and writes that copy to the config
 * file in the user path. The copy replaces the live config, and the dialog closes, only when both
 * steps succeed. Cancel rejects without storing anything, and every close saves the window
 * placement.
 */
#include "gui/download/ServicesSetup.h"

#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/Paths.h"
#include "core/download/ServiceSettings.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

TfrmModemServicesSetup::TfrmModemServicesSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModemServicesSetup"));
    setWindowTitle(QStringLiteral("Services Setup"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Dial Data"));

    edtUserID = new QLineEdit(page);
    edtUserID->setObjectName(QStringLiteral("edtUserID"));
    // Both account fields are capped at 40 characters; the host field has no cap.
    edtUserID->setMaxLength(40);
    edtPassword = new QLineEdit(page);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setMaxLength(40);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtHost = new QLineEdit(page);
    edtHost->setObjectName(QStringLiteral("edtHost"));
    edtPort = new QSpinBox(page);
    edtPort->setObjectName(QStringLiteral("edtPort"));
    // Keeps the port within 1..65535; a stored value outside that range is clamped by QSpinBox
    // when set below, so 0 shows as 1.
    edtPort->setRange(1, 65535);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID"), edtUserID);
    form->addRow(QStringLiteral("Password"), edtPassword);
    form->addRow(QStringLiteral("Host"), edtHost);
    form->addRow(QStringLiteral("Port"), edtPort);

    auto* device = new QGroupBox(QStringLiteral("Selected Device"), page);
    auto* dl = new QVBoxLayout(device);
    dl->addWidget(new QLabel(QStringLiteral("Internet Connection"), device));
    auto* royalty = new QLabel(QStringLiteral("QZ"), page);
    royalty->setFrameShape(QFrame::Panel);
    royalty->setFrameShadow(QFrame::Sunken);
    royalty->setAlignment(Qt::AlignCenter);

    auto* pl = new QVBoxLayout(page);
    pl->addLayout(form);
    pl->addWidget(device);
    pl->addWidget(royalty);
    pl->addStretch(1);

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tabs, 1);
    main->addLayout(buttons);
    // OK closes the dialog only when storing succeeded; on failure the message has already been
    // shown and the dialog stays open with the entered values.
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        if (bbtnOKClick())
            accept();
    });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    const AppState& s = appState();
    const download::ServiceSettings set = download::ReadServiceSettings(s.UserPath, s.Config);
    edtUserID->setText(set.userId);
    edtPassword->setText(set.password);
    edtHost->setText(set.host);
    edtPort->setValue(set.port);
    // The default size is applied first, so anything RestoreWindowPlacement sets comes after it
    // and takes effect.
    resize(380, 330);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

void TfrmModemServicesSetup::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmModemServicesSetup::done(int r)
{
    // QDialog's accept and reject both end in done, so the placement is saved on OK, on Cancel and
    // on closing the window alike.
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

bool TfrmModemServicesSetup::bbtnOKClick()
{
    AppState& s = appState();
    download::ServiceSettings set;
    set.userId = edtUserID->text();
    set.password = edtPassword->text();
    set.host = edtHost->text();
    set.port = edtPort->value();
    // Works on a copy: s.Config is replaced only after both the store and the file write succeed,
    // so a failure leaves the live config as it was.
    ConfigRecord cfg = s.Config;
    Status st = download::StoreServiceSettings(s.UserPath, cfg, set);
    // The file write runs only if storing into the copy succeeded; either failure ends in the same
    // message below.
    if (st)
        st = WriteConfig(QDir(s.UserPath).filePath(QString::fromLatin1(kConfigFileName)), cfg);
    if (!st) {
        MessageDlgCtr(st.message());
        return false;
    }
    s.Config = cfg;
    return true;
}

}  // namespace orv
