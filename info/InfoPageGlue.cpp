// Glue of the information page: the rows of the main list from the gatherers of info/Gatherers.h,
// the file status of info/FileStatus.h and the number formats of info/NumberPattern.h.
#include <exception>

#include "info/FileStatus.h"
#include "info/Gatherers.h"
#include "info/NumberPattern.h"
#include "platform/Paths.h"
#include "platform/gui/GuiServices.h"
#include "shell/App.h"
#include "shell/Window1.h"

namespace {

QStringList placesSqliteRow(const platform::FolderItem& profileFolder) {
    const QString label = QStringLiteral("places.sqlite");
    const platform::FolderItem file = profileFolder.child(label);
    const info::FileStatus status = info::StatFollowingLinks(file.nativePath());
    switch (status.kind) {
    case info::FileStatus::Kind::Missing:
        return {label, QStringLiteral("Fichier non trouvé")};
    case info::FileStatus::Kind::Failed:
        return {QStringLiteral("Erreur"), status.error};
    case info::FileStatus::Kind::Folder:
        // A folder's length says nothing about the bookmarks and history it stands in for.
        return {QStringLiteral("Erreur"), QStringLiteral("places.sqlite est un dossier")};
    case info::FileStatus::Kind::File:
    case info::FileStatus::Kind::Special:
        break;
    }
    return {QStringLiteral("Taille de places.sqlite (marque-pages et historiques)"),
            info::FormatNumber(static_cast<double>(status.length) / 1000000.0, QStringLiteral("#0.0")) +
                QStringLiteral(" Mo")};
}

}  // namespace

void Window1::InfosListBoxHeader() {
    ::ListBox1* list = ListBox1();
    list->SetColumnCount(2);
    list->SetColumnWidths(QStringLiteral("40%, 60%"));
    list->SetHeaderAt(0, QStringLiteral("Information"));
    list->SetHeaderAt(1, QStringLiteral("Valeur"));
    list->SetColumnsResizable(true);
}

void Window1::LoadInformationOptions() {
    ::ListBox1* list = ListBox1();
    const platform::FolderItem profile = ActiveProfileFolder();

    list->AddRow({QStringLiteral("Version de Firefox"), FirefoxVersion});
    list->AddRow({QStringLiteral("Profil en cours d'utilisation"),
                  !profile.isNull() && profile.exists() ? profile.nativePath()
                                                        : QStringLiteral("Profil actif non trouvé")});

    const QVariantMap prefs = GetPrefsFileInfo();
    if (prefs.contains(QStringLiteral("error"))) {
        list->AddRow({QStringLiteral("Erreur"), prefs.value(QStringLiteral("error")).toString()});
    } else {
        QString size = info::FormatNumber(prefs.value(QStringLiteral("size")).toDouble(), QStringLiteral("-#,##0.0"));
        if (const qsizetype point = size.indexOf(QLatin1Char('.')); point >= 0) size[point] = QLatin1Char(',');
        list->AddRow({QStringLiteral("Fichier Prefs.js"),
                      size + QStringLiteral("Ko (") +
                          QString::number(prefs.value(QStringLiteral("commandCount")).toLongLong()) +
                          QStringLiteral(" entrées)")});
    }

    if (profile.isNull()) {
        list->AddRow({QStringLiteral("places.sqlite"), QStringLiteral("non défini")});
        return;
    }
    try {
        list->AddRow(placesSqliteRow(profile));
    } catch (const std::exception& e) {
        list->AddRow({QStringLiteral("Erreur"), QString::fromLocal8Bit(e.what())});
    }

    const QVariantMap cache = ObtenirInfosCacheFirefox();
    if (cache.contains(QStringLiteral("erreur"))) {
        platform::dialogs().messageBox(cache.value(QStringLiteral("erreur")).toString());
        return;
    }
    list->AddRow({QStringLiteral("Cache disque utilisé"),
                  info::FormatNumber(cache.value(QStringLiteral("tailleKiB")).toDouble(), QStringLiteral("#,###")) +
                      QStringLiteral(" KiB")});
    list->AddRow({QStringLiteral("Nombre d'entrées du cache disque"),
                  QString::number(cache.value(QStringLiteral("nombreEntrees")).toLongLong())});
}

QVariantMap Window1::GetPrefsFileInfo() {
    try {
        return info::MeasurePrefsFile(ActiveProfileFolder());
    } catch (const std::exception& e) {
        QVariantMap result;
        result.insert(QStringLiteral("error"), QStringLiteral("Erreur : ") + QString::fromLocal8Bit(e.what()));
        return result;
    }
}

QVariantMap Window1::ObtenirInfosCacheFirefox() {
    try {
        return info::MeasureDiskCache(ActiveProfileFolder(), platform::homePath());
    } catch (const std::exception& e) {
        QVariantMap result;
        result.insert(QStringLiteral("erreur"),
                      QStringLiteral("Impossible de mesurer le cache disque : ") + QString::fromLocal8Bit(e.what()));
        return result;
    }
}
