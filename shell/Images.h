#pragma once
#include <QIcon>
#include <QPixmap>

// The application's images, each loaded from the resources once on first use and shared.
// A name that yields no image gives a null icon and is tried again at the next use.
namespace Images {
QIcon security_x48();
QIcon Privacy_x48();
QIcon ZenUser_x48();
QIcon NetworkLanConnect_x48();
QIcon System_Settings_x48();
QIcon performance_x48();
QIcon Informations_x48();
QPixmap icon32x32();
// Loads (once) the image of that name from the resources; null when there is none.
QPixmap Named(const QString& name);
}  // namespace Images
