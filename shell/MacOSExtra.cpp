#include "shell/MacOSExtra.h"

#include <QAction>
#include <QMenu>

#include "platform/Platform.h"

namespace macOSExtra {
void AddMacOSWindowMenu(QAction* item) { platform::desktop().setWindowsMenu(item ? item->menu() : nullptr); }
}  // namespace macOSExtra
