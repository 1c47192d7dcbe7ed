#pragma once
// The program-update notice: the running version and where the user fetches the
// installer by hand.

#include "core/base/Message.h"

#include <QString>

namespace orv::update {

// "Current ORV Version:  1.2  (Build 34)" from the program's version record.
QString currentVersionText();
// The Information message of "&Download Now": where to download the installer.
Message downloadMessage();
// The installer a download would leave in the user folder ("Install-ORV.exe").
QString installerPath(const QString& userPath);
// Deletes that installer when it exists (on leaving the window).
void removeInstaller(const QString& userPath);

}  // namespace orv::update
