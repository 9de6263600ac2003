#pragma once
#include <QString>

#include "platform/FolderItem.h"

// user.js is rewritten at each Apply, which writes again only the application's own lines that
// Firefox has not read yet, and deleted by the reset; lines the user put there by hand are kept in
// a copy beside it first.
namespace UserJs {

// What is about to be done to user.js once its copy is made; the failure message says it.
enum class Before { Rewriting, Deleting };

// When user.js is a plain file holding anything but what the application writes (UserJs::Content),
// copies it byte for byte, whole or not at all and with its permissions, to the first free name
// among user.js.bak, user.js.bak-2, user.js.bak-3 ... in its folder and returns the copy; a copy
// met on the way that holds the same bytes is returned instead of making another. A null item when
// there is nothing of the user's to keep.
// When user.js cannot be read whole or the copy cannot be written, throws FileError ("Impossible
// de sauvegarder user.js avant de le réécrire : " and the reason), and then user.js must be left
// as it is.
platform::FolderItem BackUpForeignLines(const platform::FolderItem& userJs, Before before);

// The sentence that names the copy, on a line of its own, for the end of a message; empty
// without a copy.
QString CopyNote(const platform::FolderItem& copy);

}  // namespace UserJs
