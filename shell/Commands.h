#pragma once
#include <QString>

// Paths and command lines that the menu commands build from the environment.
namespace Commands {

// The system's privacy database under HOME; the system-wide one when HOME is empty.
QString TccDatabasePath();
// Firefox's own executable with the safe-mode switch.
QString SafeModeCommandLine();

}  // namespace Commands
