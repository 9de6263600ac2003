#pragma once
#include <QIcon>
#include <QPixmap>

// The application's images, each loaded once on first use and then shared. A name that yields
// no image gives a null image and is tried again at the next use.
namespace Images {
QIcon security_x48();
QIcon Privacy_x48();
QIcon ZenUser_x48();
QIcon NetworkLanConnect_x48();
QIcon System_Settings_x48();
QIcon performance_x48();
QIcon Informations_x48();
QPixmap icon32x32();
// The image <name>.png found through the search prefix "images:" (the resources' /images
// folder first); null when there is none.
QPixmap Named(const QString& name);
}  // namespace Images
