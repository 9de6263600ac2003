#include "shell/Window1.h"

// Placeholder until this part lands.
QVariantMap Window1::GetPrefsFileInfo() { return {}; }
