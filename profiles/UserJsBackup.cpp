#include "profiles/UserJsBackup.h"

#include <QFileInfo>

#include "profiles/UserJsContent.h"

namespace UserJs {

namespace {
// Anything at the path, a link to nothing included, keeps the name taken.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Whether the copy at that path is a plain file holding exactly these bytes; a link never counts.
bool holds(const QString& path, const QByteArray& bytes) {
    const QFileInfo copy(path);
    if (copy.isSymLink() || !copy.isFile() || copy.size() != bytes.size()) return false;
    try {
        return platform::FolderItem(path).readBytes() == bytes;
    } catch (const platform::FileError&) {
        return false;
    }
}
}  // namespace

platform::FolderItem BackUpForeignLines(const platform::FolderItem& userJs, Before before) {
    // A folder or a device holds no lines; what follows refuses it with its own message.
    if (!userJs.isFile()) return {};
    try {
        const QByteArray bytes = userJs.readBytes();
        if (Read(bytes).onlyOwn) return {};
        // Pressing again while user.js cannot be rewritten makes no pile of the same copy: a copy
        // already holding these bytes is named instead of a new one.
        const QString base = userJs.nativePath() + QStringLiteral(".bak");
        QString path = base;
        for (int n = 2; taken(path); ++n) {
            if (holds(path, bytes)) return platform::FolderItem(path);
            path = base + QLatin1Char('-') + QString::number(n);
        }
        const platform::FolderItem copy(path);
        // A name free of anything, a link to nothing included; what user.js keeps private, its
        // copy keeps private too.
        copy.replaceBytes(bytes, userJs);
        return copy;
    } catch (const platform::FileError& e) {
        const QString after = before == Before::Rewriting ? QStringLiteral("réécrire") : QStringLiteral("supprimer");
        throw platform::FileError(QStringLiteral("Impossible de sauvegarder user.js avant de le ") + after +
                                  QStringLiteral(" : ") + e.message());
    }
}

QString CopyNote(const platform::FolderItem& copy) {
    if (copy.isNull()) return {};
    return QStringLiteral("\nVotre ancien user.js a été sauvegardé dans ") + copy.nativePath();
}

}  // namespace UserJs
