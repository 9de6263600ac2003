#include "platform/Paths.h"

#include <QDir>

namespace platform {

QString homePath() {
    const QByteArray home = qgetenv("HOME");
    return home.isEmpty() ? QDir::homePath() : QString::fromLocal8Bit(home);
}

FolderItem homeFolder() { return FolderItem(homePath()); }

FolderItem libraryFolder() { return homeFolder().child(QStringLiteral("Library")); }

FolderItem firefoxDataFolder() {
    return libraryFolder().child(QStringLiteral("Application Support")).child(QStringLiteral("Firefox"));
}

QString applicationsPath() {
    // Honoured on a Mac too, so that the tests there never reach the real /Applications. An
    // application opened from the Finder or the Dock gets launchd's environment, which has no
    // such variable: only a start from a shell that sets it moves the folder.
    QString root = QString::fromLocal8Bit(qgetenv("VANTIREL_ROOT"));
    while (root.endsWith(QLatin1Char('/'))) root.chop(1);
    return root + QStringLiteral("/Applications");
}

QString firefoxAppPath() { return applicationsPath() + QStringLiteral("/Firefox.app"); }

bool firefoxInstalled() { return FolderItem(firefoxAppPath()).exists(); }

}  // namespace platform
