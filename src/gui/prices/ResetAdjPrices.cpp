/*
 * A dialog that rebuilds the adjusted prices of the securities marked Selected in the master list.
 * Select Funds opens the selector and then lists the marked names. OK collects their IDs and runs
 * the rebuild with a progress display whose stop callback reads stopRequested_. During a run,
 * Cancel, Esc and the close button only ask the run to stop. running_ blocks a second start.
 */
#include "gui/prices/ResetAdjPrices.h"

#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/prices/PriceHistory.h"
#include "core/store/DataModule.h"
#include "core/store/Records.h"
#include "gui/base/GuiProgress.h"
#include "gui/base/MessageDlg.h"
#include "gui/base/WindowPlacement.h"
#include "gui/prices/PriceGrid.h"
#include "gui/select/SelectFunds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace orv {

TfrmResetAdjPrices::TfrmResetAdjPrices(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResetAdjPrices"));
    setWindowTitle(QStringLiteral("Reset Adjusted Prices"));

    btnSelectFunds = new QPushButton(QStringLiteral("Select Funds..."), this);
    btnSelectFunds->setObjectName(QStringLiteral("btnSelectFunds"));
    lbSelectedFunds = new QListWidget(this);
    lbSelectedFunds->setObjectName(QStringLiteral("lbSelectedFunds"));
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    for (QPushButton* b : {btnSelectFunds, bbtnOK, bbtnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    // Hidden until a stop is requested during a run.
    lblStopping = new QLabel(QStringLiteral("Stopping..."), this);
    lblStopping->setObjectName(QStringLiteral("lblStopping"));
    QFont bold = lblStopping->font();
    bold.setBold(true);
    lblStopping->setFont(bold);
    lblStopping->setAlignment(Qt::AlignCenter);
    lblStopping->hide();
    // Not a QObject child: the destructor deletes it.
    status = new PriceStatusBar;
    status->build(this, 260);

    auto* right = new QVBoxLayout;
    right->addWidget(btnSelectFunds);
    right->addStretch(1);
    right->addWidget(lblStopping);
    right->addWidget(bbtnOK);
    right->addWidget(bbtnCancel);
    auto* middle = new QHBoxLayout;
    middle->addWidget(lbSelectedFunds, 1);
    middle->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 0);
    main->addLayout(middle, 1);
    main->addWidget(status->bar);

    connect(btnSelectFunds, &QPushButton::clicked, this, [this] { btnSelectFundsClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { bbtnCancelClick(); });

    resize(440, 340);
    RestoreWindowPlacement(this, objectName(), appState().Config.SaveWindowPositions);
}

TfrmResetAdjPrices::~TfrmResetAdjPrices() { delete status; }

void TfrmResetAdjPrices::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    InitWindowPlacement(this, objectName());
}

void TfrmResetAdjPrices::done(int r)
{
    SaveWindowPlacement(this, objectName());
    QDialog::done(r);
}

void TfrmResetAdjPrices::btnSelectFundsClick()
{
    TfrmSelectFunds w(this);
    w.hideAccountButtons();
    // If the selector is cancelled, the list keeps its previous contents.
    if (w.exec() == QDialog::Accepted)
        fillSelectedList();
}

// The list is rebuilt from the master list's Selected flags, not from anything the selector
// returns. The false result for an empty list is ignored by the Select Funds handler.
bool TfrmResetAdjPrices::fillSelectedList()
{
    lbSelectedFunds->clear();
    if (ORVDataModule* dm = session::dataModule())
        for (const MasterListRec& e : store::masterList(*dm))
            if (e.Selected)
                lbSelectedFunds->addItem(e.ShortName.trimmed());
    if (lbSelectedFunds->count() == 0) {
        QApplication::beep();
        MessageDlgCtr(QStringLiteral("No securities selected!"), MsgType::Error, Btn::OK);
        return false;
    }
    return true;
}

void TfrmResetAdjPrices::bbtnOKClick()
{
    // processEvents during a run can deliver another OK click; this check ignores it.
    if (running_)
        return;
    ORVDataModule* dm = session::dataModule();
    // The list only shows whether anything is marked; the IDs are read again from the master list
    // below.
    if (lbSelectedFunds->count() == 0 || !dm) {
        QApplication::beep();
        MessageDlgCtr(QStringLiteral("No Issues Selected!"), MsgType::Custom, Btn::OK);
        btnSelectFunds->setFocus();
        return;
    }
    running_ = true;
    stopRequested_ = false;
    done_ = 0;
    bbtnCancel->setText(QStringLiteral("Stop"));
    // These buttons are not re-enabled, because the dialog closes with accept once the run ends.
    bbtnOK->setEnabled(false);
    btnSelectFunds->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback returning stopRequested_ is the only way a stop request reaches the running
    // rebuild.
    GuiProgress bar(status->progress, status->panel1, [this] { return stopRequested_; });
    std::vector<int> ids;
    // This loop runs in the same master-list order as fillSelectedList, so list row i corresponds
    // to ids[i].
    for (const MasterListRec& e : store::masterList(*dm))
        if (e.Selected)
            ids.push_back(e.MLID);
    int item = 0;
    // Called once for each issue; the argument is not used. From the second call on, it clears the
    // status line and processes events, which is when a Stop click, Esc or close gets handled.
    // item then highlights the matching list row.
    const Result<int> done = prices::RebuildIssues(*dm, ids, bar, [&](int) {
        if (item > 0) {
            status->clear();
            QApplication::processEvents();
        }
        if (item < lbSelectedFunds->count())
            lbSelectedFunds->setCurrentRow(item);
        ++item;
    });
    status->clear();
    // done_ holds the count from the result, or 0 when the run fails.
    done_ = done ? *done : 0;
    // Restored before any message box, and so before the error message appears.
    QApplication::restoreOverrideCursor();
    running_ = false;
    if (!done)
        MessageDlgCtr(done.message());
    // The dialog closes with accept after every run, including a failed or stopped one.
    accept();
}

void TfrmResetAdjPrices::bbtnCancelClick()
{
    if (running_) {
        // Only sets the flag and shows the label; the dialog stays open until the rebuild returns.
        stopRequested_ = true;
        lblStopping->show();
        return;
    }
    QDialog::reject();
}

void TfrmResetAdjPrices::reject()
{
    // Esc during a run asks to stop, like the Stop button.
    bbtnCancelClick();
}

void TfrmResetAdjPrices::closeEvent(QCloseEvent* e)
{
    if (running_) {
        bbtnCancelClick();
        // A close during a run becomes a stop request and the window stays open.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

}  // namespace orv
