#include "shell/Window1.h"

// Placeholder until this part lands.
qint64 Window1::HasCustomFirefoxProfiles() { return 0; }
void Window1::LoadFirefoxProfilesIntoMenu(QAction*) {}
bool Window1::ProfileMenuItemSelected(QAction*) { return false; }
void Window1::UpdateProfileMenuChecks(QAction*, QAction*) {}
