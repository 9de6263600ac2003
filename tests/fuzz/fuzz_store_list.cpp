// The profiles.ini store list: any store id names a file of the "Profile Groups" folder or nothing.
#include <QByteArray>
#include <QFileInfo>
#include <cstdlib>

#include "platform/Paths.h"
#include "profiles/StoreList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("HOME", "/nonexistent-fuzz-home");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QString groups = platform::firefoxDataFolder().child(QStringLiteral("Profile Groups")).nativePath();
    for (const QString& id : StoreList::FromProfilesIni(text)) {
        const platform::FolderItem file = StoreList::StoreFile(id);
        if (file.isNull()) continue;
        if (QFileInfo(file.nativePath()).absolutePath() != groups) abort();
        if (file.name() != id + QStringLiteral(".sqlite")) abort();
    }
    return 0;
}
