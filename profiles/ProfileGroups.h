#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The profiles that the profile-groups stores list. A store that is missing is skipped; one that
// fails is logged ("Erreur SQLite: ...") and the next one follows.
namespace ProfileGroups {

// The rows of every store's Profiles table, a store named twice counting twice.
qint64 CountProfiles(const QStringList& storeIds);

struct Profile {
    QString path;
    QString name;
};
// One profile per path (letter case ignored), in store and row order.
QList<Profile> DistinctProfiles(const QStringList& storeIds);

}  // namespace ProfileGroups
