#include "shell/Window1.h"

// Placeholder until this part lands.
bool Window1::RestartFirefox() { return false; }
