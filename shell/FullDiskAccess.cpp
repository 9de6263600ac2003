#include "platform/FolderItem.h"
#include "platform/gui/GuiServices.h"
#include "shell/App.h"
#include "shell/Commands.h"

QString Commands::TccDatabasePath() {
    // HOME as it is: an empty one must give the system-wide database, not a guessed home.
    return QString::fromLocal8Bit(qgetenv("HOME")) +
           QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db");
}

bool App::CheckFullDiskAccessPermission() {
    const platform::OsVersion version = platform::desktop().osVersion();
    // Before 10.14 the system has no such permission.
    if (version.major < 10 || (version.major == 10 && version.minor < 14)) return true;
    const platform::FolderItem database(Commands::TccDatabasePath());
    if (database.isNull() || !database.exists()) {
        platform::dialogs().messageBox(
            QStringLiteral("Impossible de déterminer si l'application a un accès complet au disque."));
        return false;
    }
    return database.isReadable();
}
