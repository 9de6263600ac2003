#include "profiles/UserJsBackup.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "catalogue/Catalogue.h"
#include "profiles/JsString.h"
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

// The position of the section whose heading the line is, or -1.
qsizetype headingSection(const QString& line) {
    const QStringList& sections = SectionNames();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (line == SectionHeading(sections[i])) return i;
    }
    return -1;
}

// A string literal exactly as the writer encodes its text.
bool isWrittenLiteral(const QString& value) {
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"'))) return false;
    const QString inner = value.mid(1, value.size() - 2);
    return JsString::Encode(JsString::Decode(inner)) == inner;
}

// A line the writer can have put into the block of the section at that position: a preference of
// the section's page, its value in the written form of the preference's kind.
bool isOwnPreferenceLine(const QString& line, qsizetype section) {
    static const QRegularExpression assignment(QStringLiteral(R"re(^user_pref\("([^"\\]*)", (.*)\);$)re"));
    const QRegularExpressionMatch match = assignment.match(line);
    if (!match.hasMatch()) return false;
    const QString name = match.captured(1);
    if (!Catalogue::PageNames(section, name)) return false;
    const QString value = match.captured(2);
    const PrefKind kind = Catalogue::KindOf(name);
    if (kind == PrefKind::Text) return isWrittenLiteral(value);
    return PrefKinds::BareForm(value, kind) == value;
}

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

bool HoldsOnlyOwnLines(const QString& content) {
    if (content.isEmpty()) return true;
    const QString header = Header();
    if (!content.startsWith(header)) return false;
    qsizetype section = -1;  // the block the line stands in, none outside
    for (const QString& line : content.mid(header.size()).split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            section = -1;
        } else if (const qsizetype heading = headingSection(line); heading >= 0) {
            section = heading;
        } else if (isOwnMarker(line)) {
            continue;
        } else if (section < 0 || !isOwnPreferenceLine(line, section)) {
            return false;
        }
    }
    return true;
}

platform::FolderItem BackUpForeignLines(const platform::FolderItem& userJs, Before before) {
    // A folder or a device holds no lines; what follows refuses it with its own message.
    if (!userJs.isFile()) return {};
    try {
        const QByteArray bytes = userJs.readBytes();
        QStringDecoder decode(QStringDecoder::Utf8);
        const QString content = decode(bytes);
        if (!decode.hasError() && HoldsOnlyOwnLines(content)) return {};
        // Pressing again while user.js cannot be rewritten makes no pile of the same copy: a copy
        // already holding these bytes is named instead of a new one.
        const QString base = userJs.nativePath() + QStringLiteral(".bak");
        QString path = base;
        for (int n = 2; taken(path); ++n) {
            if (holds(path, bytes)) return platform::FolderItem(path);
            path = base + QLatin1Char('-') + QString::number(n);
        }
        const platform::FolderItem copy(path);
        copy.createBytes(bytes);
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
