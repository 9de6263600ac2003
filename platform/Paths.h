#pragma once
#include "platform/FolderItem.h"

namespace platform {

// The user's home folder, from HOME.
QString homePath();
FolderItem homeFolder();
// ~/Library
FolderItem libraryFolder();
// ~/Library/Application Support/Firefox
FolderItem firefoxDataFolder();
// "/Applications", or under $VANTIREL_ROOT when that is set (sandbox runs and tests, on every system).
QString applicationsPath();
// <applications>/Firefox.app
QString firefoxAppPath();
// Whether Firefox.app is there.
bool firefoxInstalled();

}  // namespace platform
