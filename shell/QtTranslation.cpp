#include "shell/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void LoadQtFrenchTranslation() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    const QString name = QStringLiteral("qtbase_fr");
    if (application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return;
    // A Mac bundle carries the file in its own Resources; elsewhere it sits with Qt.
    const QStringList folders = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    auto* translator = new QTranslator(application);
    translator->setObjectName(name);
    for (const QString& folder : folders) {
        if (translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                             folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}
