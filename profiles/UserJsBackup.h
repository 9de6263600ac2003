#pragma once
#include <QString>

#include "platform/FolderItem.h"

// user.js is cut back to the header at each Apply; lines the user put there by hand are kept in a
// copy beside it first.
namespace UserJs {

// Whether the text holds nothing but what the application writes into user.js: the header, empty
// lines, the diagnostic lines, section headings and the preference lines of their blocks.
bool HoldsOnlyOwnLines(const QString& content);

// When user.js holds anything else, copies it byte for byte to the first free name among
// user.js.bak, user.js.bak-2, user.js.bak-3 ... in its folder and returns the copy; a null item
// when there is nothing of the user's to keep. Throws FileError, and then user.js must be left
// as it is.
platform::FolderItem BackUpForeignLines(const platform::FolderItem& userJs);

}  // namespace UserJs
