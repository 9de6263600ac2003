#pragma once
#include "platform/FolderItem.h"
#include "shell/App.h"

// The active profile folder as the application object holds it now; a null item when there is
// no application object or no folder. Read afresh by each operation on a profile file.
inline platform::FolderItem ActiveProfileFolder() {
    const App* app = App::Instance();
    return app ? app->FirefoxProfileFolder : platform::FolderItem();
}
