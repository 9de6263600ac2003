#include "profiles/ProfileReader.h"

#include <QStringList>

#include "platform/FolderItem.h"
#include "platform/Paths.h"

namespace FirefoxProfileReader {

QString GetActiveFirefoxProfile() {
    const QString dataFolder = platform::homePath() + QStringLiteral("/Library/Application Support/Firefox/");
    const QString installs = ReadFileContent(dataFolder + QStringLiteral("installs.ini"));
    const QString defaultPath = GetDefaultProfileFromInstalls(installs);
    const QString profiles = ReadFileContent(dataFolder + QStringLiteral("profiles.ini"));
    const QString chosen = GetFullProfilePath(profiles, defaultPath);
    if (chosen.isEmpty()) return {};
    const QString name = chosen.split(QLatin1Char('/')).last();
    // The caller takes the name as a child of the Profiles folder: it must name one child there.
    return platform::FolderItem::isPlainName(name) ? name : QString();
}

QString ReadFileContent(const QString& nativePath) {
    const platform::FolderItem file(nativePath);
    if (!file.exists()) return {};
    try {
        return file.readText();
    } catch (const platform::FileError&) {
        // A file that is there but cannot be read tells no more than a missing one.
        return {};
    }
}

QString GetDefaultProfileFromInstalls(const QString& installsIni) {
    const QString key = QStringLiteral("Default=");
    for (const QStringView line : QStringView(installsIni).split(QLatin1Char('\n'))) {
        if (line.startsWith(key, Qt::CaseInsensitive)) return line.mid(key.size()).trimmed().toString();
    }
    return {};
}

// profiles.ini's lines cut at LF only and headers taken untrimmed: the active profile's rules,
// which differ from the store list's (profiles/StoreList.cpp).
QString GetFullProfilePath(const QString& profilesIni, const QString& defaultPath) {
    const QString pathKey = QStringLiteral("Path=");
    QStringView section;
    for (const QStringView line : QStringView(profilesIni).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        if (section.startsWith(QLatin1String("Profile"), Qt::CaseInsensitive) &&
            line.startsWith(pathKey, Qt::CaseInsensitive)) {
            const QStringView path = line.mid(pathKey.size()).trimmed();
            if (path.compare(defaultPath, Qt::CaseInsensitive) == 0) return path.toString();
        }
    }
    return defaultPath;
}

}  // namespace FirefoxProfileReader
