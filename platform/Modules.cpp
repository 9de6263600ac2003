#include "platform/Modules.h"

#include <QCoreApplication>

namespace platform {

QStringList moduleFolders() {
    return {QCoreApplication::applicationDirPath(), QStringLiteral(VANTIREL_MODULE_DIR)};
}

QFunctionPointer loadModule(const QStringList& folders, const char* name, const char* symbol, QLibrary& library) {
    for (const QString& folder : folders) {
        library.setFileName(folder + QLatin1Char('/') + QLatin1String(name));
        if (const QFunctionPointer found = library.resolve(symbol)) return found;
        library.unload();
    }
    return nullptr;
}

}  // namespace platform
