#pragma once
// Icons of the main window's speed buttons: the desktop's icon theme where it has
// a fitting icon, otherwise a small picture drawn here, so a button always shows
// what it does (and the toolkit greys it out while its command is disabled).

#include <QIcon>
#include <QString>

namespace orv {

// The icon of the speed button that performs the given menu command
// (mmBackupRestore, mmFind, ...); a null icon for a command without one.
QIcon speedButtonIcon(const QString& command);

// The drawn picture alone (what the button shows without an icon theme).
QIcon drawnSpeedButtonIcon(const QString& command);

}  // namespace orv
