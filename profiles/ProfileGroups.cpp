#include "profiles/ProfileGroups.h"

#include <QSet>

#include "platform/Platform.h"
#include "profiles/Sqlite.h"
#include "profiles/StoreList.h"

namespace ProfileGroups {

namespace {
void LogSqliteError(const Sqlite::Error& e) { platform::log().write(QStringLiteral("Erreur SQLite: ") + e.message()); }

// Runs the work on each existing store of the list, in order; a store that fails is logged and
// the next one follows.
template <typename Work>
void ForEachStore(const QStringList& ids, Work work) {
    for (const QString& id : ids) {
        const platform::FolderItem file = StoreList::StoreFile(id);
        if (!file.exists()) continue;
        try {
            Sqlite::Database db(file.nativePath());
            work(db);
        } catch (const Sqlite::Error& e) {
            LogSqliteError(e);
        }
    }
}
}  // namespace

qint64 CountProfiles(const QStringList& storeIds) {
    qint64 total = 0;
    ForEachStore(storeIds, [&total](Sqlite::Database& db) {
        Sqlite::Statement query(db, "SELECT COUNT(*) AS count FROM Profiles");
        if (query.next()) total += query.integer("count");
    });
    return total;
}

QList<Profile> DistinctProfiles(const QStringList& storeIds) {
    QList<Profile> profiles;
    QSet<QString> seen;  // case-folded paths
    ForEachStore(storeIds, [&](Sqlite::Database& db) {
        Sqlite::Statement query(db, "SELECT path, name FROM Profiles");
        while (query.next()) {
            Profile profile{query.text("path"), query.text("name")};
            const QString key = profile.path.toCaseFolded();
            if (seen.contains(key)) continue;
            seen.insert(key);
            profiles.append(std::move(profile));
        }
    });
    return profiles;
}

}  // namespace ProfileGroups
