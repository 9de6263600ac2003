#include "profiles/UserJsContent.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

#include "catalogue/Catalogue.h"
#include "profiles/JsString.h"
#include "profiles/PrefKinds.h"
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

// The header's lines, as bytes, without their line ends.
const QList<QByteArray>& headerLines() {
    static const QList<QByteArray> lines = [] {
        QList<QByteArray> out = Header().toUtf8().split('\n');
        out.removeLast();  // what follows the last line end
        return out;
    }();
    return lines;
}

// Whether a /* */ comment is open at the end of the line, given whether it was at its start, as
// Firefox's reader sees comments: not inside a string, and not behind // or #, which end at the
// line's end.
bool commentOpenAfter(QByteArrayView line, bool open) {
    char quote = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (open) {
            if (c == '*' && next == '/') {
                open = false;
                ++i;
            }
        } else if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '#' || (c == '/' && next == '/')) {
            break;
        } else if (c == '/' && next == '*') {
            open = true;
            ++i;
        }
    }
    return open;
}

// A line without its end; `inComment` when it starts within a /* */ comment.
struct FileLine {
    QByteArrayView bytes;
    bool inComment = false;
};

// The lines as Firefox reads them: LF, CR LF and a CR alone each end one. `lfOnly` tells whether
// every line ends in LF alone, the last one included.
QList<FileLine> splitLines(const QByteArray& bytes, bool& lfOnly) {
    QList<FileLine> lines;
    bool inComment = false;
    const auto add = [&](qsizetype from, qsizetype to) {
        const QByteArrayView line = QByteArrayView(bytes).sliced(from, to - from);
        lines.append({line, inComment});
        inComment = commentOpenAfter(line, inComment);
    };
    lfOnly = true;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        add(start, i);
        if (bytes[i] == '\r') {
            lfOnly = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        add(start, bytes.size());
        lfOnly = false;
    }
    return lines;
}

// Firefox records in prefs.js the second its last run started, as an integer preference, at a clean
// quit or some time into the run.
constexpr QLatin1String kLastStart("toolkit.startup.last_success");

std::optional<qint64> lastStartSecond(const TextMap& prefsJs) {
    bool number = false;
    const qint64 second = prefsJs.value(kLastStart).toLongLong(&number);
    if (!number || second > std::numeric_limits<qint32>::max()) return std::nullopt;  // no Firefox wrote it
    return second;
}

qint64 secondOf(platform::FileTime time) {
    constexpr qint64 perSecond = 1000000000;
    return time / perSecond - (time % perSecond < 0 ? 1 : 0);  // down, also before 1970
}

bool readByFirefox(const Snapshot& userJs, const FirefoxRecords& firefox) {
    const bool lockTakenSince = firefox.lockTaken && *firefox.lockTaken <= firefox.readAt &&
                                *firefox.lockTaken > userJs.cameToBe && firefox.prefsJsSaved &&
                                *firefox.prefsJsSaved > *firefox.lockTaken;
    if (lockTakenSince) return true;
    const std::optional<qint64> started = lastStartSecond(firefox.prefsJs);
    return started && *started <= secondOf(firefox.readAt) && *started > secondOf(userJs.cameToBe);
}

// Both values are in the form Firefox writes, so a value it holds is the same text.
bool heldInPrefsJs(const OwnLine& line, const TextMap& prefsJs) {
    return prefsJs.contains(line.name) && prefsJs.value(line.name) == line.value;
}
}  // namespace

Content Read(const QByteArray& bytes) {
    Content content;
    if (bytes.isEmpty()) return content;
    bool lfOnly = true;
    const QList<FileLine> lines = splitLines(bytes, lfOnly);
    const QList<QByteArray>& header = headerLines();
    const bool headerFirst =
        lines.size() >= header.size() &&
        std::equal(header.cbegin(), header.cend(), lines.cbegin(), [](const QByteArray& expected, const FileLine& line) {
            return line.bytes == expected;
        });
    content.onlyOwn = lfOnly && headerFirst;

    qsizetype section = -1;  // the block the line stands in, none outside
    for (qsizetype n = headerFirst ? header.size() : 0; n < lines.size(); ++n) {
        QStringDecoder decode(QStringDecoder::Utf8);
        const QString line = decode(lines[n].bytes);
        if (decode.hasError()) {
            content.onlyOwn = false;
        } else if (line.isEmpty()) {
            section = -1;
        } else if (isOwnMarker(line)) {
            continue;
        } else if (lines[n].inComment) {
            content.onlyOwn = false;  // text of a comment, whatever it looks like
        } else if (const qsizetype heading = headingSection(line); heading >= 0) {
            section = heading;
        } else if (std::optional<OwnLine> own = section < 0 ? std::nullopt : ownPreferenceLine(line, section)) {
            content.ownLines.removeIf([&own](const OwnLine& earlier) { return earlier.name == own->name; });
            content.ownLines.append(*own);
        } else {
            content.onlyOwn = false;
        }
    }
    return content;
}

std::optional<Snapshot> TakeSnapshot(const platform::FolderItem& userJs) {
    if (!userJs.isFile()) return std::nullopt;
    try {
        // The bytes first: a write between the two readings then dates them later, which keeps
        // their lines rather than taking them for read.
        const QByteArray bytes = userJs.readBytes();
        const std::optional<platform::FileTimes> times = userJs.times();
        if (!times) return std::nullopt;
        return Snapshot{bytes, std::max(times->modified, times->statusChanged), Read(bytes).ownLines};
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

FirefoxRecords ReadFirefoxRecords(const platform::FolderItem& profileFolder, TextMap prefsJs) {
    const auto modified = [&profileFolder](const char* name) -> std::optional<platform::FileTime> {
        if (const auto times = profileFolder.child(QLatin1String(name)).times()) return times->modified;
        return std::nullopt;
    };
    FirefoxRecords records{std::move(prefsJs), modified(".parentlock"), modified("prefs.js")};
    records.readAt = platform::Now();
    return records;
}

QList<OwnLine> Waiting(const Snapshot& userJs, const FirefoxRecords& firefox) {
    if (readByFirefox(userJs, firefox)) return {};
    QList<OwnLine> waiting = userJs.ownLines;
    waiting.removeIf([&firefox](const OwnLine& line) { return heldInPrefsJs(line, firefox.prefsJs); });
    return waiting;
}

TextMap NextStartValues(const FirefoxRecords& firefox, const std::optional<Snapshot>& userJs) {
    TextMap values = firefox.prefsJs;
    if (userJs) {
        for (const OwnLine& line : Waiting(*userJs, firefox)) values.insert(line.name, line.value);
    }
    return values;
}

TextMap NextStartValues(const TextMap& prefsJs, const TextMap& written, const TextMap& before) {
    TextMap values = prefsJs;
    values.unite(written);
    for (const QString& name : before.keys()) {
        if (values.contains(name)) continue;
        if (const std::optional<QString> byDefault = Catalogue::DefaultOf(name)) values.insert(name, *byDefault);
    }
    return values;
}

}  // namespace UserJs
