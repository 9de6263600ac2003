#include "profiles/PrefsJs.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "profiles/Ascii.h"
#include "profiles/JsString.h"

namespace PrefsJs {

namespace {

const QLatin1String kCall("user_pref(");

bool isQuoted(QStringView text) {
    return text.size() >= 2 && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"');
}

QStringView between(QStringView quoted) { return quoted.mid(1, quoted.size() - 2); }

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
        if (::Ascii::lower(char16_t(text[i].unicode())) != word[i].unicode()) return false;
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

// Integer text already in the form numbers are kept in.
bool isKeptInteger(QStringView text) {
    const auto* units = text.utf16();
    return ::Ascii::isPlainInteger(units, units + text.size());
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

// The bytes of a line of prefs.js are read here without decoding them first. A line ends at LF or
// CR, which are ASCII: cutting the UTF-8 bytes there gives the very lines that cutting the decoded
// text gives, because the decoder never lets a sequence run over an ASCII byte, and decoding a
// stretch that starts and ends next to ASCII bytes alone gives the characters that the whole
// content's decoding has there, but for a byte order mark at its start, which decoding alone
// drops. An all-ASCII line, the usual one, is parsed on its bytes as ParseLine parses its text;
// so is a line whose other bytes all stand between the quotes of its value, which alone is
// decoded; any other line goes through ParseLine.

const char kByteOrderMark[] = "\xEF\xBB\xBF";
using ::Ascii::kHighBits;
using ::Ascii::load;

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first byte from 0x80 on, or `end`.
const char* firstNonAscii(const char* at, const char* end) {
    for (; end - at >= 32; at += 32) {
        if ((load(at) | load(at + 8) | load(at + 16) | load(at + 24)) & kHighBits) break;
    }
    for (; end - at >= 8; at += 8) {
        if (const quint64 high = load(at) & kHighBits) return at + std::countr_zero(high) / 8;
    }
    while (at < end && uchar(*at) < 0x80) ++at;
    return at;
}

// A stretch of a line's bytes, trimmed and compared as QStringView does with its text where that
// text is ASCII. Other bytes count as neither space nor punctuation.
struct Ascii {
    const char* begin;
    const char* end;

    qsizetype size() const { return end - begin; }
    Ascii trimmed() const {
        Ascii t = *this;
        while (t.begin < t.end && isAsciiSpace(*t.begin)) ++t.begin;
        while (t.end > t.begin && isAsciiSpace(t.end[-1])) --t.end;
        return t;
    }
    bool isQuoted() const { return size() >= 2 && *begin == '"' && end[-1] == '"'; }
    Ascii between() const { return {begin + 1, end - 1}; }
    // Equal to a lowercase ASCII word ignoring letter case.
    bool equalsIgnoringCase(QLatin1StringView word) const {
        if (size() != word.size()) return false;
        for (qsizetype i = 0; i < size(); ++i) {
            if (::Ascii::lower(begin[i]) != word[i]) return false;
        }
        return true;
    }
    const char* find(char c) const {
        return size() > 0 ? static_cast<const char*>(std::memchr(begin, c, size_t(size()))) : nullptr;
    }
    QLatin1StringView view() const { return QLatin1StringView(begin, size()); }
    QString toString() const { return QString::fromLatin1(begin, size()); }
};

// Whether the line starts with "user_pref(" in any letter case; eight bytes compared at once.
bool startsWithCallBytes(Ascii line) {
    if (line.size() < kCall.size()) return false;
    const quint64 word = load(line.begin);
    if (word & kHighBits) return false;
    const quint64 lowered = ::Ascii::lower8(word);
    return lowered == load("user_pre") && ::Ascii::lower(line.begin[8]) == 'f' && line.begin[9] == '(';
}

using Scratch = QVarLengthArray<char, 1024>;

// JsString::Decode for ASCII text, into Latin-1 bytes; false for text with a \u escape, which
// may stand for any character and is left to JsString::Decode.
bool decodeAsciiEscapes(Ascii inner, Scratch& out) {
    out.clear();
    const char* at = inner.begin;
    for (const char* escape; (escape = Ascii{at, inner.end}.find('\\'));) {
        out.append(at, escape - at);
        // A lone trailing backslash stays.
        if (escape + 1 == inner.end) {
            at = escape;
            break;
        }
        const char e = escape[1];
        at = escape + 2;
        switch (e) {
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case 't': out.append('\t'); break;
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case 'v': out.append('\v'); break;
        case '0': out.append('\0'); break;
        case 'u': return false;
        case 'x': {
            // Two hex digits, or the letter alone when they are not both there.
            const int high = inner.end - at >= 2 ? ::Ascii::hexDigit(at[0]) : -1;
            const int low = high >= 0 ? ::Ascii::hexDigit(at[1]) : -1;
            if (low < 0) {
                out.append('x');
                break;
            }
            out.append(char(high * 16 + low));
            at += 2;
            break;
        }
        default:  // \" \\ \' \/ and any unknown escape: the escaped character itself
            out.append(e);
            break;
        }
    }
    out.append(at, inner.end - at);
    return true;
}

// A "user_pref(" line as ParseLine cuts it up, on its bytes.
struct Call {
    enum Kind { NotACall, Parsed, ExactPathOnly } kind;
    Ascii name{};
    Ascii value{};
};

Call parseCall(Ascii line) {
    line = line.trimmed();
    if (!startsWithCallBytes(line)) return {Call::NotACall};
    Ascii rest{line.begin + kCall.size(), line.end};
    if (rest.size() >= 2 && rest.end[-2] == ')' && rest.end[-1] == ';') {
        rest.end -= 2;
    } else {
        // The ");" is cut out of the middle of the line: left to ParseLine.
        for (const char* at = rest.begin; at + 1 < rest.end; ++at) {
            if (at[0] == ')' && at[1] == ';') return {Call::ExactPathOnly};
        }
    }
    rest = rest.trimmed();

    const char* comma = rest.begin;
    for (;; ++comma) {
        comma = Ascii{comma, rest.end}.find(',');
        if (!comma || comma + 1 >= rest.end) return {Call::NotACall};  // no ", "
        if (comma[1] == ' ') break;
    }
    Ascii name = Ascii{rest.begin, comma}.trimmed();
    if (name.isQuoted()) name = name.between();
    return {Call::Parsed, name, Ascii{comma + 2, rest.end}.trimmed()};
}

// ParseLine's value for an all-ASCII value, into the map.
void insertAsciiValue(TextMap::Batch& map, QLatin1StringView key, Ascii value, Scratch& scratch) {
    if (value.isQuoted()) {
        const Ascii inner = value.between();
        if (!inner.find('\\'))
            map.insertLatin1(key, inner.view());
        else if (decodeAsciiEscapes(inner, scratch))
            map.insertLatin1(key, QLatin1StringView(scratch.constData(), scratch.size()));
        else
            map.insertLatin1(key, JsString::Decode(inner.toString()));
    } else if (value.equalsIgnoringCase(QLatin1StringView("true")) ||
               value.equalsIgnoringCase(QLatin1StringView("false")) ||
               ::Ascii::isPlainInteger(value.begin, value.end) || !::Ascii::isDecimal(value.begin, value.end)) {
        // "true" and "false" among them, which the map keeps without text of their own.
        map.insertLatin1(key, value.view());
    } else {
        map.insertLatin1(key, NormalisedNumber(value.toString()));
    }
}

// One line, without its line end, whose first byte from 0x80 on is `nonAscii` (`end` for none);
// never the start of the content, whose byte order mark the reader has already dropped.
void readLine(TextMap::Batch& map, const char* begin, const char* end, const char* nonAscii, Scratch& scratch) {
    const Ascii line{begin, end};
    const Call call = parseCall(line);
    if (nonAscii == end) {
        if (call.kind == Call::NotACall) return;
        if (call.kind == Call::Parsed) {
            insertAsciiValue(map, call.name.view(), call.value, scratch);
            return;
        }
    } else if (call.kind == Call::Parsed && call.value.isQuoted() && nonAscii > call.value.begin &&
               firstNonAscii(call.value.end - 1, end) == end) {
        // Every other byte stands between the value's quotes: the rest of the line is cut up as
        // its text would be, and the value alone is decoded, unless it starts with what decoding
        // alone would drop.
        const Ascii inner = call.value.between();
        const QByteArrayView bytes(inner.begin, inner.size());
        if (!bytes.startsWith(QByteArrayView(kByteOrderMark))) {
            const QString text = QString::fromUtf8(bytes);
            map.insertLatin1(call.name.view(), inner.find('\\') ? JsString::Decode(text) : text);
            return;
        }
    }
    const QByteArrayView bytes(begin, end - begin);
    // Decoded within the whole content, a byte order mark at the start of a line stays there as
    // U+FEFF, which no call starts with; decoded alone it would be dropped.
    if (bytes.startsWith(QByteArrayView(kByteOrderMark))) return;
    if (auto entry = ParseLine(QString::fromUtf8(bytes))) map.insert(entry->first, entry->second);
}

// Where the line from `at` ends (its LF or CR), or `end`. `lf` and `cr` keep the next line feed
// and carriage return found, so that each search resumes where it stopped.
const char* lineEnd(const char* at, const char* end, const char*& lf, const char*& cr) {
    if (!lf || lf < at) {
        lf = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        if (!lf) lf = end;
    }
    if (!cr || cr < at) {
        cr = static_cast<const char*>(std::memchr(at, '\r', size_t(end - at)));
        if (!cr) cr = end;
    }
    return std::min(lf, cr);
}

}  // namespace

void ReadInto(TextMap& map, const QByteArray& content) {
    Reader reader(map);
    reader.feed(content);
    reader.finish();
}

void Reader::feed(QByteArrayView block) {
    if (block.isEmpty()) return;
    if (atStart_) {
        // Whether the content starts with a byte order mark is known from its third byte on.
        if (pending_.isEmpty() && block.size() >= 3) {
            atStart_ = false;
            feedLines(block.startsWith(kByteOrderMark) ? block.sliced(3) : block);
            return;
        }
        pending_.append(block);
        if (pending_.size() < 3) return;
        atStart_ = false;
        if (pending_.startsWith(kByteOrderMark)) pending_.remove(0, 3);
        const QByteArray start = std::exchange(pending_, QByteArray());
        feedLines(start);
        return;
    }
    feedLines(block);
}

void Reader::feedLines(QByteArrayView block) {
    const char* at = block.data();
    const char* const end = at + block.size();
    const char* lf = nullptr;
    const char* cr = nullptr;
    const char* nonAscii = nullptr;  // the next byte from 0x80 on, found as for lf and cr
    Scratch scratch;
    if (!pending_.isEmpty()) {
        // The line begun in an earlier block ends in this one, or goes on past it.
        const char* stop = lineEnd(at, end, lf, cr);
        pending_.append(QByteArrayView(at, stop - at));
        if (stop == end) return;
        const char* line = pending_.cbegin();
        readLine(batch_, line, pending_.cend(), firstNonAscii(line, pending_.cend()), scratch);
        pending_.resize(0);
        at = stop + 1;
    }
    for (const char* stop; (stop = lineEnd(at, end, lf, cr)) < end; at = stop + 1) {
        if (!nonAscii || nonAscii < at) nonAscii = firstNonAscii(at, end);
        readLine(batch_, at, stop, std::min(nonAscii, stop), scratch);
    }
    pending_.append(QByteArrayView(at, end - at));
}

void Reader::finish() {
    if (atStart_ && pending_.startsWith(kByteOrderMark)) pending_.remove(0, 3);
    atStart_ = false;
    Scratch scratch;
    readLine(batch_, pending_.cbegin(), pending_.cend(), firstNonAscii(pending_.cbegin(), pending_.cend()), scratch);
    pending_.clear();
    batch_.flush();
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
    for (qsizetype at = 0; at + m <= bytes.size(); at += skip[::Ascii::lower(text[at + m - 1])]) {
        qsizetype j = m - 1;
        while (j >= 0 && ::Ascii::lower(text[at + j]) == pattern[j]) --j;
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
