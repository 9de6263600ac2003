#include "profiles/PrefsJs.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "profiles/JsString.h"

namespace PrefsJs {

namespace {

const QLatin1String kCall("user_pref(");

bool isQuoted(QStringView text) {
    return text.size() >= 2 && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"');
}

QStringView between(QStringView quoted) { return quoted.mid(1, quoted.size() - 2); }

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// `text` against an ASCII word ignoring letter case, as QStringView::compare with
// Qt::CaseInsensitive answers it; the usual all-ASCII text is compared here without Qt's general
// case folding, which would otherwise dominate the time of a large file's load.
bool equalsIgnoringCase(QStringView text, QLatin1String word) {
    if (text.size() != word.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Folding may map a non-ASCII character onto an ASCII letter (U+017F onto s).
        if (text[i].unicode() >= 0x80) return text.compare(word, Qt::CaseInsensitive) == 0;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (asciiLower(text[i].unicode()) != word[i].unicode()) return false;
    }
    return true;
}

bool startsWithCall(QStringView line) {
    return line.size() >= kCall.size() && equalsIgnoringCase(line.first(kCall.size()), kCall);
}

// The first ", " of the text, found through its commas.
qsizetype indexOfCommaSpace(QStringView text) {
    for (qsizetype at = text.indexOf(u','); at >= 0 && at + 1 < text.size(); at = text.indexOf(u',', at + 1)) {
        if (text[at + 1] == u' ') return at;
    }
    return -1;
}

// Integer text already in the kept form: digits without a leading zero (or a lone 0), with an
// optional minus sign, and few enough digits that a double holds the value exactly.
bool isKeptInteger(QStringView text) {
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - start;
    if (digits < 1 || digits > 15) return false;
    if (text[start] == u'0') return digits == 1 && start == 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
    }
    return true;
}

// The call of that exact name (escaped: a name is never read as a pattern), up to the ");" that
// closes it. A quoted value is taken as a whole string literal first, so a ");" inside it does
// not cut it short; any other value runs to the first ");". The capture stays within a line.
QRegularExpression callPattern(const QString& name, bool valueMayBeEmpty) {
    const QString pattern = QStringLiteral("user_pref\\(\"") + QRegularExpression::escape(name) +
                            QStringLiteral("\",\\s*(\"(?:[^\"\\\\\\n]|\\\\.)*+\"\\s*|.") +
                            (valueMayBeEmpty ? QStringLiteral("*?") : QStringLiteral("+?")) + QStringLiteral(")\\);");
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

std::optional<std::pair<QString, QString>> ParseLine(QStringView rawLine) {
    const QStringView line = rawLine.trimmed();
    if (!startsWithCall(line)) return std::nullopt;
    QStringView rest = line.mid(kCall.size());
    QString cut;  // only built for the rare line whose ");" is not at its end
    if (rest.endsWith(QLatin1String(");"))) {
        // The call closes at the end of the line; a ");" inside a quoted value belongs to it.
        rest.chop(2);
    } else if (const qsizetype close = rest.indexOf(QLatin1String(");")); close >= 0) {
        cut = rest.left(close).toString() + rest.mid(close + 2).toString();
        rest = cut;
    }
    rest = rest.trimmed();

    const qsizetype comma = indexOfCommaSpace(rest);
    if (comma < 0) return std::nullopt;
    QStringView name = rest.left(comma).trimmed();
    if (isQuoted(name)) name = between(name);
    const QStringView value = rest.mid(comma + 2).trimmed();

    QString text;
    if (isQuoted(value))
        text = JsString::Decode(between(value).toString());
    else if (value == u"true")
        text = QStringLiteral("true");  // the usual spellings need no string of their own
    else if (value == u"false")
        text = QStringLiteral("false");
    else if (IsBooleanText(value))
        text = value.toString();
    else
        text = NormalisedNumber(value.toString());
    return std::make_pair(name.toString(), text);
}

namespace {

// Pieces of about this size are decoded one at a time, so the decoded text stays small.
constexpr qsizetype kPieceBytes = 32 * 1024;

// The length of the next piece of `bytes`: up to just after the first line feed from `target`
// bytes on that is followed by a byte other than 0xEF; all of `bytes` when there is none.
// Decoding such pieces one by one gives the very characters that decoding the whole content
// gives: a line feed byte always decodes to itself and ends any sequence before it, and the
// decoder drops a byte order mark (EF BB BF) only at the start of what it decodes, which is
// why no piece but the first may start with 0xEF.
qsizetype pieceLength(QByteArrayView bytes, qsizetype target) {
    if (bytes.size() <= target) return bytes.size();
    for (qsizetype lineFeed = bytes.indexOf('\n', target - 1); lineFeed >= 0 && lineFeed + 1 < bytes.size();
         lineFeed = bytes.indexOf('\n', lineFeed + 1)) {
        if (uchar(bytes[lineFeed + 1]) != 0xEF) return lineFeed + 1;
    }
    return bytes.size();
}

void readPiece(TextMap& map, QByteArrayView piece) {
    const QString text = QString::fromUtf8(piece);
    const QStringView all(text);
    const qsizetype n = all.size();
    // A line ends at LF or CR, as the prefs.js statistics count them: a file with CR-only line
    // ends is read line by line too, not as one line. Each search resumes where it stopped.
    qsizetype lf = -1;
    qsizetype cr = -1;
    const auto nextEnd = [&all, n](QChar c, qsizetype& at, qsizetype from) {
        if (at < from) {
            at = all.indexOf(c, from);
            if (at < 0) at = n;
        }
        return at;
    };
    qsizetype start = 0;
    while (start < n) {
        const qsizetype end = std::min(nextEnd(QLatin1Char('\n'), lf, start), nextEnd(QLatin1Char('\r'), cr, start));
        if (auto entry = ParseLine(all.mid(start, end - start)))
            map.insert(std::move(entry->first), std::move(entry->second));
        start = end + 1;
    }
}

}  // namespace

void ReadInto(TextMap& map, const QByteArray& content) {
    QByteArrayView rest(content);
    while (!rest.isEmpty()) {
        const qsizetype length = pieceLength(rest, kPieceBytes);
        readPiece(map, rest.first(length));
        rest = rest.sliced(length);
    }
}

void Reader::feed(QByteArrayView block) {
    // Pieces are cut from the block itself; only the start of one whose end is not known yet is
    // copied and kept for the next block.
    if (!pending_.isEmpty()) {
        // The kept start ends where the block's first allowed cut is, or in a line feed of its own.
        qsizetype end = -1;
        if (pending_.endsWith('\n') && !block.isEmpty() && uchar(block.front()) != 0xEF) end = 0;
        for (qsizetype lineFeed = block.indexOf('\n'); end < 0 && lineFeed >= 0 && lineFeed + 1 < block.size();
             lineFeed = block.indexOf('\n', lineFeed + 1)) {
            if (uchar(block[lineFeed + 1]) != 0xEF) end = lineFeed + 1;
        }
        if (end < 0) {
            pending_.append(block);
            return;
        }
        pending_.append(block.first(end));
        readPiece(map_, pending_);
        pending_.clear();
        block = block.sliced(end);
    }
    while (block.size() > kPieceBytes) {
        const qsizetype length = pieceLength(block, kPieceBytes);
        // Without a later byte, where the piece may end is not known yet.
        if (length == block.size()) break;
        readPiece(map_, block.first(length));
        block = block.sliced(length);
    }
    pending_.append(block);
}

void Reader::finish() {
    readPiece(map_, pending_);
    pending_.clear();
}

QString NormalisedNumber(const QString& text) {
    if (isKeptInteger(text)) return text;
    if (!IsNumericText(text)) return text;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return text;
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

OptionalPrefValue FindPreference(const QString& content, const QString& name) {
    const QRegularExpressionMatch match = callPattern(name, true).match(content);
    if (!match.hasMatch()) return std::nullopt;
    const QString value = match.captured(1).trimmed();
    if (IsBooleanText(value)) return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (isQuoted(value)) return JsString::Decode(between(value).toString());
    bool ok = false;
    if (value.contains(QLatin1Char('.'))) {
        const double number = value.toDouble(&ok);
        if (ok) return number;
        return value;
    }
    const qint64 integer = value.toLongLong(&ok);
    if (ok) return integer;
    return value;
}

namespace {

uchar lowerAscii(uchar c) { return c >= 'A' && c <= 'Z' ? uchar(c + ('a' - 'A')) : c; }

// The first place `needle` (already lowered) stands in `bytes`, ASCII letters matched
// ignoring case; -1 when none. Boyer-Moore-Horspool, skipping on the folded byte.
qsizetype indexIgnoringAsciiCase(QByteArrayView bytes, QByteArrayView needle) {
    const qsizetype m = needle.size();
    if (m == 0 || bytes.size() < m) return m == 0 ? 0 : -1;
    qsizetype skip[256];
    for (qsizetype& s : skip) s = m;
    for (qsizetype i = 0; i + 1 < m; ++i) skip[uchar(needle[i])] = m - 1 - i;
    const uchar* text = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* pattern = reinterpret_cast<const uchar*>(needle.data());
    for (qsizetype at = 0; at + m <= bytes.size(); at += skip[lowerAscii(text[at + m - 1])]) {
        qsizetype j = m - 1;
        while (j >= 0 && lowerAscii(text[at + j]) == pattern[j]) --j;
        if (j < 0) return at;
    }
    return -1;
}

// Whether the UTF-8 bytes hold U+017F or U+212A, the only characters that case folding turns into
// ASCII letters (s and k): where they stand, an ASCII search ignoring case is not enough.
bool holdsFoldingIntoAscii(QByteArrayView bytes) {
    const auto holds = [&bytes](char lead, QByteArrayView sequence) {
        for (qsizetype at = bytes.indexOf(lead); at >= 0; at = bytes.indexOf(lead, at + 1)) {
            if (bytes.sliced(at).startsWith(sequence)) return true;
        }
        return false;
    };
    return holds('\xC5', "\xC5\xBF") || holds('\xE2', "\xE2\x84\xAA");
}

}  // namespace

PreferenceSearch::PreferenceSearch(const QString& name) : name_(name) {
    for (QChar c : name) {
        if (c.unicode() >= 0x80) {
            wholeContent_ = true;
            return;
        }
    }
    needle_ = ("user_pref(\"" + name.toLatin1() + "\",").toLower();
}

void PreferenceSearch::feed(QByteArrayView block) {
    if (wholeContent_) return;
    if (found_) {
        kept_.append(block);
        return;
    }
    // The searched bytes carry over a needle's length, so that a call or a character split
    // between two blocks is still seen whole.
    scanned_.append(block);
    search(scanned_);
    if (!found_ && !wholeContent_) scanned_.remove(0, qMax<qsizetype>(0, scanned_.size() - (needle_.size() + 2)));
}

void PreferenceSearch::search(QByteArrayView bytes) {
    const qsizetype at = indexIgnoringAsciiCase(bytes, needle_);
    // A match that starts before the first ASCII occurrence would need one of those characters
    // before that occurrence's end; after it, the pattern itself sees them.
    if (holdsFoldingIntoAscii(at < 0 ? bytes : bytes.first(at + needle_.size()))) {
        wholeContent_ = true;
        return;
    }
    if (at < 0) return;
    found_ = true;
    kept_ = bytes.sliced(at).toByteArray();
    scanned_.clear();
}

OptionalPrefValue PreferenceSearch::finish() const {
    if (wholeContent_ || !found_) return std::nullopt;
    // Decoding from an ASCII byte on gives the characters the whole content's decoding has there.
    return FindPreference(QString::fromUtf8(kept_), name_);
}

OptionalPrefValue FindConfigValue(const QString& content, const QString& key) {
    const QRegularExpressionMatch match = callPattern(key, false).match(content);
    if (!match.hasMatch()) return std::nullopt;
    const QString captured = match.captured(1);
    if (IsBooleanText(captured)) return captured.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (IsNumericText(captured)) {
        bool ok = false;
        if (const qint64 integer = captured.toLongLong(&ok); ok) return integer;
        // A decimal, or an integer past 64 bits, keeps its value rather than being cut.
        if (const double number = captured.toDouble(&ok); ok && std::isfinite(number)) return number;
    }
    const QStringView text = QStringView(captured).trimmed();
    if (isQuoted(text)) return JsString::Decode(between(text).toString());
    return text.toString();
}

}  // namespace PrefsJs
