#include "profiles/UserJsContent.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "catalogue/Catalogue.h"
#include "catalogue/Rows.h"
#include "profiles/JsString.h"
#include "profiles/PrefsJs.h"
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
std::optional<OwnLine> ownPreferenceLine(const QString& line, qsizetype section) {
    static const QRegularExpression assignment(QStringLiteral(R"re(^user_pref\("([^"\\]*)", (.*)\);$)re"));
    const QRegularExpressionMatch match = assignment.match(line);
    if (!match.hasMatch()) return std::nullopt;
    const QString name = match.captured(1);
    if (!Catalogue::PageNames(section, name)) return std::nullopt;
    const QString value = match.captured(2);
    const PrefKind kind = Catalogue::KindOf(name);
    const bool written = kind == PrefKind::Text ? isWrittenLiteral(value) : PrefKinds::BareForm(value, kind) == value;
    if (!written) return std::nullopt;
    return OwnLine{section, line, name, PrefsJs::ParseLine(line)->second};
}
}  // namespace

Content Read(const QString& text) {
    Content content;
    if (text.isEmpty()) return content;
    const QString header = Header();
    if (!text.startsWith(header)) {
        content.onlyOwn = false;
        return content;
    }
    qsizetype section = -1;  // the block the line stands in, none outside
    for (const QString& line : text.mid(header.size()).split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            section = -1;
        } else if (const qsizetype heading = headingSection(line); heading >= 0) {
            section = heading;
        } else if (isOwnMarker(line)) {
            continue;
        } else if (std::optional<OwnLine> own = section < 0 ? std::nullopt : ownPreferenceLine(line, section)) {
            content.ownLines.removeIf([&own](const OwnLine& earlier) { return earlier.name == own->name; });
            content.ownLines.append(*own);
        } else {
            content.onlyOwn = false;
        }
    }
    return content;
}

Content Read(const QByteArray& bytes) {
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) return {.onlyOwn = false, .ownLines = {}};
    return Read(text);
}

QList<OwnLine> Waiting(const QList<OwnLine>& ownLines, const TextMap& prefsJs) {
    QList<OwnLine> waiting = ownLines;
    waiting.removeIf([&prefsJs](const OwnLine& line) {
        return prefsJs.contains(line.name) && CatalogueRows::SameValue(line.name, prefsJs.value(line.name), line.value);
    });
    return waiting;
}

std::optional<Snapshot> TakeSnapshot(const platform::FolderItem& userJs) {
    if (!userJs.isFile()) return std::nullopt;
    try {
        const QByteArray bytes = userJs.readBytes();
        return Snapshot{bytes, Read(bytes).ownLines};
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

void PutBack(const platform::FolderItem& userJs, const Snapshot& snapshot) {
    if (!userJs.isFile() || userJs.readBytes() == snapshot.bytes) return;
    userJs.writeBytes(snapshot.bytes);
}

}  // namespace UserJs
