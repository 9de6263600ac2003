#include "shell/Window1.h"

// Placeholder until this part lands.
void Window1::ReloadFirefoxProfile() {}
void Window1::GetFirefoxVersion() {}
QString Window1::GetFirefoxProfileFilePath() { return {}; }
