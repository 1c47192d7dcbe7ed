// The main window's backup commands: File > "&Backup or Restore Data..." (and its
// speed button), Help > "Get Latest ORV Update", and the automatic backup at
// start-up with its progress on the splash screen.
#include "core/backup/Backup.h"
#include "core/config/AppState.h"
#include "core/config/ConfigFile.h"
#include "core/config/Session.h"
#include "gui/backup/BackupRestore.h"
#include "gui/backup/FTPUpdate.h"
#include "gui/base/MessageDlg.h"
#include "gui/main/Commands.h"
#include "gui/main/MainWindow.h"
#include "gui/main/StartupWindows.h"

#include <QApplication>
#include <QPointer>

namespace orv {

namespace {

Status writeSettings()
{
    AppState& s = appState();
    return WriteConfig(s.UserPath + QLatin1String(kConfigFileName), s.Config);
}

}  // namespace

static void installBackupCommands(TfrmMain& main)
{
    main.provideCommand(QStringLiteral("mmBackupRestore"), [&main] {
        if (!session::dataModule())
            return;
        // The archive holds the settings as they are now.
        if (Status st = writeSettings(); !st)
            MessageDlgCtr(st.message());
        main.storeColumnWidths();
        TfrmBackupRestore w(&main);
        const int result = w.exec();
        if (result == MR::All) {
            // The restored settings replace the ones in memory.
            main.reloadAfterRestore();
            MessageDlgCtr(backup::restoreDone());
            return;
        }
        // The new set counter and the settings changed on the Backup page are kept.
        if (Status st = writeSettings(); !st)
            MessageDlgCtr(st.message());
    });
    main.provideCommand(QStringLiteral("mmUpdate"), [&main] {
        TfrmFTPUpdate w(&main);
        w.exec();
    });
    main.runStartupBackup = [](SplashScreen* splashScreen) {
        AppState& s = appState();
        QPointer<SplashScreen> splash(splashScreen);
        QString caption;
        // A failed automatic backup is not reported on its own: start-up goes on.
        (void)backup::runAutoBackup(
            {s.DataPath, s.UserPath, s.BackupPath}, s.Config, QDate::currentDate(), session::dataModule(),
            [&](const QString& c) {
                caption = c;
                if (splash)
                    splash->showBackupProgress(caption, QString(), 0, 0);
            },
            [&](const QString& file, int filePercent, int totalPercent) {
                if (splash)
                    splash->showBackupProgress(caption, file, filePercent, totalPercent);
            });
    };
}
ORV_MAIN_COMMANDS(installBackupCommands);

}  // namespace orv
