#pragma once
#include <QIcon>
#include <QPixmap>

// The application's images, each loaded once on first use and then shared. A name that yields
// no image gives a null image and is tried again at the next use.
namespace Images {
QPixmap icon32x32();
// The image <name>.png found through the search prefix "images:" (the resources' /images
// folder first); null when there is none.
QPixmap Named(const QString& name);
// The same image as an icon; a null icon when there is none.
QIcon Icon(const QString& name);
}  // namespace Images
