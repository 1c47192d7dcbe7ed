// The Edit menu's "&Distributions" command of the main window.
#include "core/config/AppState.h"
#include "core/config/Session.h"
#include "core/distributions/Distributions.h"
#include "core/store/DataModule.h"
#include "gui/base/MessageDlg.h"
#include "gui/distributions/EditDsbs.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"

namespace orv {

namespace {

void installDistributionCommands(TfrmMain& main)
{
    // Each failed precondition (no entry, no data module, no master-list record for CurMLID)
    // returns without a message from this code. A failed issue check shows its own message, so the
    // editor opens only for an issue that passes checkIssueForDistributions.
    main.provideCommand(QStringLiteral("mmDistributions"), [&main] {
        if (!main.requireEntry())
            return;
        ORVDataModule* dm = session::dataModule();
        if (!dm)
            return;
        const auto issue = store::masterListEntry(*dm, appState().CurMLID);
        if (!issue)
            return;
        if (const Status st = dsb::checkIssueForDistributions(*dm, *issue); !st) {
            MessageDlgCtr(st.message());
            return;
        }
        // The editor is modal, so the command returns only after it closes.
        TfrmEditDsbs w(&main);
        w.exec();
    });
}

}  // namespace

ORV_MAIN_COMMANDS(installDistributionCommands);

}  // namespace orv
