#pragma once
class QAction;

namespace macOSExtra {
// Makes the item's submenu the application's Windows menu, which the system then manages.
void AddMacOSWindowMenu(QAction* item);
}  // namespace macOSExtra
