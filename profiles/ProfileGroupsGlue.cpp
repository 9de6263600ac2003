// Glue of the profiles submenu: the profiles that profiles/ProfileGroups.h reads from the stores
// of profiles/StoreList.h become menu items, and a chosen one becomes the active profile folder.
#include <QMenu>

#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "profiles/ProfileGroups.h"
#include "profiles/StoreList.h"
#include "shell/App.h"
#include "shell/Window1.h"

namespace {
bool EndsInActiveFolder(const QString& path) {
    const platform::FolderItem profile = ActiveProfileFolder();
    if (profile.isNull()) return false;
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return last.compare(profile.name(), Qt::CaseInsensitive) == 0;
}
}  // namespace

qint64 Window1::HasCustomFirefoxProfiles() {
    const auto ids = StoreList::Read();
    return ids ? ProfileGroups::CountProfiles(*ids) : 0;
}

void Window1::LoadFirefoxProfilesIntoMenu(QAction* parent) {
    QMenu* menu = parent ? parent->menu() : nullptr;
    if (!menu) return;
    // Deletes the items, which the menu owns.
    menu->clear();

    const auto ids = StoreList::Read();
    if (!ids || ProfileGroups::CountProfiles(*ids) == 0) return;

    for (const ProfileGroups::Profile& profile : ProfileGroups::DistinctProfiles(*ids)) {
        // "&" marks a shortcut in a menu item's text; doubled, it shows as written.
        auto* item = new QAction(QString(profile.name).replace(QLatin1Char('&'), QStringLiteral("&&")), menu);
        item->setData(profile.path);
        item->setCheckable(true);
        item->setChecked(EndsInActiveFolder(profile.path));
        menu->addAction(item);
        connect(item, &QAction::triggered, this, [this, item](bool checked) {
            // The toolkit has already flipped the mark; only a completed switch may move it.
            item->setChecked(!checked);
            ProfileMenuItemSelected(item);
        });
    }
}

bool Window1::ProfileMenuItemSelected(QAction* item) {
    QString folderName = item->data().toString();
    folderName.remove(QStringLiteral("Profiles/"), Qt::CaseInsensitive);

    const platform::FolderItem profiles = platform::firefoxDataFolder().child(QStringLiteral("Profiles"));
    if (!profiles.exists()) {
        platform::dialogs().messageBox(QStringLiteral("Le dossier des profils Firefox est introuvable."));
        return false;
    }
    // A path from a store names one folder inside Profiles and nothing outside it.
    const platform::FolderItem folder =
        platform::FolderItem::isPlainName(folderName) ? profiles.child(folderName) : platform::FolderItem();
    if (!folder.exists()) {
        platform::dialogs().messageBox(QStringLiteral("Le dossier du profil est introuvable : ") + folderName);
        return false;
    }
    if (!folder.child(QStringLiteral("prefs.js")).exists()) {
        platform::dialogs().messageBox(QStringLiteral("Ce dossier de profil est invalide (prefs.js introuvable)."));
        return false;
    }

    App* app = App::Instance();
    if (!app) return false;
    app->FirefoxProfileFolder = folder;
    UpdateProfileMenuChecks(item, LoadNewProfileItem());
    Window1::Instance()->ReloadFirefoxProfile();
    platform::log().write(QStringLiteral("Nouveau profil actif : ") + app->FirefoxProfileFolder.nativePath());
    return true;
}

void Window1::UpdateProfileMenuChecks(QAction* selected, QAction* parent) {
    if (!parent || !parent->menu()) return;
    for (QAction* child : parent->menu()->actions()) child->setChecked(child == selected);
}
