#include "profiles/StoreList.h"

#include <QStringView>

#include "platform/Paths.h"

namespace StoreList {

// profiles.ini's lines cut at CR and LF and trimmed: the store list's rules, which differ from the
// active profile's (profiles/ProfileReader.cpp).
QStringList FromProfilesIni(const QString& text) {
    const QString storeKey = QStringLiteral("StoreID=");
    QStringList ids;
    QString section;
    // Lines end at CR, LF or CR LF; cut at every CR and LF, a CR LF leaves an empty line between,
    // which changes nothing. Text with an unpaired surrogate stays one line, as it did when a
    // regular expression cut it. None is used here: this runs at start-up, where it would be the
    // only one, and PCRE's code and tables would be paged in for it alone.
    const QStringView all(text);
    const bool cut = all.isValidUtf16();
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = cut ? start : all.size();
        while (end < all.size() && all[end] != u'\r' && all[end] != u'\n') ++end;
        const QStringView line = all.sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.toString();
        } else if (line.startsWith(storeKey, Qt::CaseInsensitive) &&
                   section.startsWith(QStringLiteral("[Profile"), Qt::CaseInsensitive)) {
            ids.append(line.sliced(storeKey.size()).trimmed().toString());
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
