#include "profiles/StoreList.h"

#include <QRegularExpression>

#include "platform/Paths.h"

namespace StoreList {

QStringList FromProfilesIni(const QString& text) {
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    const QString storeKey = QStringLiteral("StoreID=");
    QStringList ids;
    QString section;
    for (const QString& raw : text.split(lineEnds)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line;
        } else if (line.startsWith(storeKey, Qt::CaseInsensitive) &&
                   section.startsWith(QStringLiteral("[Profile"), Qt::CaseInsensitive)) {
            ids.append(line.mid(storeKey.size()).trimmed());
        }
    }
    return ids;
}

std::optional<QStringList> Read() {
    const platform::FolderItem ini = platform::firefoxDataFolder().child(QStringLiteral("profiles.ini"));
    if (!ini.exists()) return std::nullopt;
    try {
        return FromProfilesIni(ini.readText());
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

platform::FolderItem StoreFile(const QString& id) {
    const QString name = id + QStringLiteral(".sqlite");
    if (!platform::FolderItem::isPlainName(name)) return {};
    return platform::firefoxDataFolder().child(QStringLiteral("Profile Groups")).child(name);
}

}  // namespace StoreList
