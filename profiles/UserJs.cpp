#include "shell/Window1.h"

// Placeholder until this part lands.
QString Window1::GetUserJSHeader() { return {}; }
bool Window1::CleanUserJS() { return false; }
bool Window1::InitUserJSFile(bool) { return false; }
