#include "profiles/UserJsContent.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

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

// The header's lines, without their line ends.
const QStringList& headerLines() {
    static const QStringList lines = [] {
        QStringList out = Header().split(QLatin1Char('\n'));
        out.removeLast();  // what follows the last line end
        return out;
    }();
    return lines;
}

// Firefox records the second each of its runs started; it reads user.js after it.
constexpr QLatin1String kLastStart("toolkit.startup.last_success");

std::optional<qint64> lastStart(const TextMap& prefsJs) {
    bool number = false;
    const qint64 second = prefsJs.value(kLastStart).toLongLong(&number);
    return number ? std::optional(second) : std::nullopt;
}
}  // namespace

Content Read(const QByteArray& bytes) {
    Content content;
    if (bytes.isEmpty()) return content;
    // Each line decoded alone, so that bytes that are not UTF-8 spoil only their own line
    // (nullopt); a CR before the LF is no part of the line.
    QList<QByteArray> raw = bytes.split('\n');
    if (raw.last().isEmpty())
        raw.removeLast();
    else
        content.onlyOwn = false;  // the last line has no line end
    QList<std::optional<QString>> lines;
    lines.reserve(raw.size());
    for (QByteArray& line : raw) {
        if (line.endsWith('\r')) {
            line.chop(1);
            content.onlyOwn = false;
        }
        QStringDecoder decode(QStringDecoder::Utf8);
        QString text = decode(line);
        if (decode.hasError()) content.onlyOwn = false;
        lines.append(decode.hasError() ? std::nullopt : std::optional(std::move(text)));
    }

    const QStringList& header = headerLines();
    const auto headerAt = std::search(lines.cbegin(), lines.cend(), header.cbegin(), header.cend(),
                                      [](const std::optional<QString>& line, const QString& expected) {
                                          return line == expected;
                                      });
    if (headerAt != lines.cbegin()) content.onlyOwn = false;
    if (headerAt == lines.cend()) return content;

    qsizetype section = -1;  // the block the line stands in, none outside
    for (auto it = headerAt + header.size(); it != lines.cend(); ++it) {
        if (!*it) continue;
        const QString& line = **it;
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

QList<OwnLine> Waiting(const Snapshot& userJs, const TextMap& prefsJs) {
    const std::optional<qint64> started = lastStart(prefsJs);
    if (started && userJs.modified.isValid() && *started > userJs.modified.toSecsSinceEpoch()) return {};
    QList<OwnLine> waiting = userJs.ownLines;
    waiting.removeIf([&prefsJs](const OwnLine& line) {
        return prefsJs.contains(line.name) && CatalogueRows::SameInFirefox(line.name, prefsJs.value(line.name), line.value);
    });
    return waiting;
}

TextMap NextStartValues(const TextMap& prefsJs, const std::optional<Snapshot>& userJs) {
    TextMap values = prefsJs;
    if (userJs) {
        for (const OwnLine& line : Waiting(*userJs, prefsJs)) values.insert(line.name, line.value);
    }
    return values;
}

std::optional<Snapshot> TakeSnapshot(const platform::FolderItem& userJs) {
    if (!userJs.isFile()) return std::nullopt;
    try {
        // The bytes first: a write between the two readings then dates them later, which keeps
        // their lines rather than taking them for read.
        const QByteArray bytes = userJs.readBytes();
        const QDateTime modified = userJs.lastModified();
        return Snapshot{bytes, modified, Read(bytes).ownLines};
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

void PutBack(const platform::FolderItem& userJs, const Snapshot& snapshot) {
    if (!userJs.isFile()) return;
    if (userJs.readBytes() != snapshot.bytes) userJs.writeBytes(snapshot.bytes);
    if (userJs.lastModified() != snapshot.modified) userJs.setLastModified(snapshot.modified);
}

}  // namespace UserJs
