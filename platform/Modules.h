#pragma once
// The program's modules: shared libraries built beside the executable and loaded only when their
// work comes, so that what they link stays out of the process until then (platform/HttpModule.h,
// profiles/SqliteModule.h).

#include <QLibrary>
#include <QStringList>

namespace platform {

// Where modules are looked for, in order: beside the executable, then where the build put them.
QStringList moduleFolders();

// Loads the module from the first folder that has it with the symbol, into `library`, and returns
// the symbol; null when none has (`library` then holds nothing).
QFunctionPointer loadModule(const QStringList& folders, const char* name, const char* symbol, QLibrary& library);

}  // namespace platform
