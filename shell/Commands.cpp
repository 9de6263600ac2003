#include "shell/App.h"

// Placeholder until this part lands.
bool App::AboutItem_Action() { return true; }
bool App::SearchPrefItem_Action() { return true; }
bool App::_mnuDonate_Action() { return true; }
bool App::CenterWindowItem_Action() { return true; }
bool App::LoadNewProfileItem_Action() { return true; }
bool App::SafeModeItem_Action() { return true; }
bool App::OpenFirefoxItem_Action() { return true; }
QString App::GetMinimumMacOSVersion() { return {}; }
