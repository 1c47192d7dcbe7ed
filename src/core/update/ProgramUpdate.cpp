/*
 * Builds the program-update notice: the running version read from the program's version record,
 * the message that says where to download the installer, and the installer's path in the user
 * folder, which removeInstaller deletes.
 */
#include "core/update/ProgramUpdate.h"

#include "core/base/TBXSubs.h"

#include <QDir>
#include <QFile>

namespace orv::update {

QString currentVersionText()
{
    QString major, minor, release, build;
    GetFileVersion(major, minor, release, build);
    // The release part is read but not shown; only major.minor and the build number appear in the
    // text.
    return QStringLiteral("Current ORV Version:  ") + major + QLatin1Char('.') + minor + QStringLiteral("  (Build ") +
           build + QLatin1Char(')');
}

Message downloadMessage()
{
    return Message::info(QStringLiteral("To get the latest version of ORV, go to the Quorrin Software web site,\r"
                                        "https://quorrin-software.example/orv/\r\r"
                                        "and download the latest \"Install-ORV.exe\" file from its download page."));
}

QString installerPath(const QString& userPath)
{
    return QDir(userPath).filePath(QStringLiteral("Install-ORV.exe"));
}

void removeInstaller(const QString& userPath)
{
    // An empty user path is skipped, because QDir("") stands for the current directory and the
    // delete would then aim at an installer there.
    if (!userPath.isEmpty())
        QFile::remove(installerPath(userPath));
}

}  // namespace orv::update
