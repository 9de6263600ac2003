#pragma once
#include <QStringList>
#include <optional>

#include "platform/FolderItem.h"

// The profile-groups stores that profiles.ini names.
namespace StoreList {

// The "StoreID=" values of the "[Profile…" sections, in file order, repeats and empty ids kept.
QStringList FromProfilesIni(const QString& text);
// The store ids of Firefox's profiles.ini; nullopt when the file is missing or cannot be read.
std::optional<QStringList> Read();
// "Profile Groups/<id>.sqlite" of Firefox's data folder; a null item when the id would name
// anything but a file of that folder.
platform::FolderItem StoreFile(const QString& id);

}  // namespace StoreList
