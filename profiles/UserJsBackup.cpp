#include "profiles/UserJsBackup.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "profiles/UserJsFormat.h"

namespace UserJs {

namespace {
bool isOwnMarker(const QString& line) {
    if (line == D1 || line == D2 || line == D3 || line == D4 || line == E1 || line == E2) return true;
    for (const QString& section : SectionNames()) {
        if (line == SectionMarker(section)) return true;
    }
    return false;
}

// One assignment in the form the writer gives it: quoted name, then a keyword, an integer or a
// string literal.
bool isOwnPreferenceLine(const QString& line) {
    static const QRegularExpression written(QStringLiteral(
        R"(^user_pref\("(?:[^"\\]|\\.)*+", (?:true|false|-?[0-9]+|"(?:[^"\\]|\\.)*+")\);$)"));
    return written.match(line).hasMatch();
}

bool isSectionHeading(const QString& line) {
    for (const QString& section : SectionNames()) {
        if (line == SectionHeading(section)) return true;
    }
    return false;
}

// Anything at the path, a link to nothing included, keeps the name taken.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void writeNew(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // NewOnly never follows a link put at the path, nor writes over a file made meanwhile.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw platform::FileError(file.errorString());
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        const QString message = file.errorString();
        file.remove();
        throw platform::FileError(message);
    }
}
}  // namespace

bool HoldsOnlyOwnLines(const QString& content) {
    if (content.isEmpty()) return true;
    const QString header = Header();
    if (!content.startsWith(header)) return false;
    bool inBlock = false;
    for (const QString& line : content.mid(header.size()).split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            inBlock = false;
        } else if (isSectionHeading(line)) {
            inBlock = true;
        } else if (isOwnMarker(line)) {
            continue;
        } else if (!inBlock || !isOwnPreferenceLine(line)) {
            return false;
        }
    }
    return true;
}

platform::FolderItem BackUpForeignLines(const platform::FolderItem& userJs) {
    const QByteArray bytes = userJs.readBytes();
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString content = decode(bytes);
    if (!decode.hasError() && HoldsOnlyOwnLines(content)) return {};
    const QString base = userJs.nativePath() + QStringLiteral(".bak");
    QString path = base;
    for (int n = 2; taken(path); ++n) path = base + QLatin1Char('-') + QString::number(n);
    writeNew(path, bytes);
    return platform::FolderItem(path);
}

}  // namespace UserJs
