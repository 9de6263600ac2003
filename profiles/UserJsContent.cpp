#include "profiles/UserJsContent.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

#include "catalogue/Catalogue.h"
#include "profiles/JsString.h"
#include "profiles/PrefsJs.h"
#include "profiles/UserJsFormat.h"

namespace UserJs {

namespace {

// ---- Firefox's preference reader, over the file's bytes.

// A stretch of the file, from its first byte to the one after its last.
struct Span {
    qsizetype from;
    qsizetype to;
};

struct Token {
    enum Kind { Punctuation, Word, String, Integer, Error, End };
    Token(Kind kind, qsizetype from, char punctuation = 0, QByteArray text = {}, quint32 integer = 0)
        : kind(kind), from(from), punctuation(punctuation), text(std::move(text)), integer(integer) {}
    Kind kind;
    qsizetype from;
    char punctuation;
    QByteArray text;   // a word, or a string's value
    quint32 integer;   // an integer's digits, without a sign
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Lexer {
public:
    // A NUL byte ends the file for Firefox.
    explicit Lexer(QByteArrayView bytes) : text_(bytes.first(bytes.contains('\0') ? bytes.indexOf('\0') : bytes.size())) {}

    Token next() {
        for (;;) {
            const qsizetype from = at_;
            if (at_ >= text_.size()) return {Token::End, from};
            const char c = text_[at_++];
            if (isBlank(c) || isLineEnd(c)) continue;
            switch (c) {
                case '(': case ')': case '+': case ',': case '-': case ';':
                    return {Token::Punctuation, from, c};
                case '"': case '\'':
                    return string(c, from);
                case '#':
                    skipLine();
                    continue;
                case '/':
                    if (peek() == '/') {
                        skipLine();
                        continue;
                    }
                    if (peek() == '*') {
                        const qsizetype close = text_.indexOf("*/", at_ + 1);
                        at_ = close < 0 ? text_.size() : close + 2;
                        if (close < 0) return {Token::Error, from};  // a comment left open
                        blockComments_.append({from, at_});
                        continue;
                    }
                    if (at_ < text_.size()) ++at_;  // taken with the '/'
                    return {Token::Error, from};
                default:
                    break;
            }
            if (isDigit(c)) return integer(c, from);
            if (isWordChar(c)) {
                while (isWordChar(peek())) ++at_;
                return {Token::Word, from, 0, text_.sliced(from, at_ - from).toByteArray()};
            }
            return {Token::Error, from};
        }
    }

    QByteArrayView text() const { return text_; }
    const QList<Span>& blockComments() const { return blockComments_; }
    // The strings, which may run over line ends as /* */ comments do.
    const QList<Span>& strings() const { return strings_; }

private:
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    void skipLine() {
        while (at_ < text_.size() && !isLineEnd(text_[at_])) ++at_;
    }

    Token integer(char first, qsizetype from) {
        quint64 value = quint64(first - '0');
        bool overflow = false;
        while (isDigit(peek())) {
            value = value * 10 + quint64(text_[at_++] - '0');
            overflow = overflow || value > std::numeric_limits<quint32>::max();
            if (overflow) value = 0;
        }
        if (overflow || isWordChar(peek())) return {Token::Error, from};  // "123abc" is read again from "abc"
        return {Token::Integer, from, 0, {}, quint32(value)};
    }

    // Hexadecimal digits of an escape; a character that is none is left to be read again.
    std::optional<char16_t> hex(int count) {
        char16_t value = 0;
        for (int k = 0; k < count; ++k) {
            const char c = peek();
            const int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (digit < 0) return std::nullopt;
            value = char16_t(value * 16 + digit);
            ++at_;
        }
        return value;
    }

    // A string literal up to its closing quote, over line ends; a bad escape spoils it but not
    // where it ends.
    Token string(char quote, qsizetype from) {
        QByteArray value;
        bool spoiled = false;
        for (;;) {
            if (at_ >= text_.size()) {
                spoiled = true;  // never closed
                break;
            }
            const char c = text_[at_++];
            if (c == quote) break;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size()) continue;
            const char e = text_[at_++];
            switch (e) {
                case '"': case '\'': case '\\': value += e; break;
                case 'n': value += '\n'; break;
                case 'r': value += '\r'; break;
                case 'x': {
                    const std::optional<char16_t> byte = hex(2);
                    if (byte && *byte != 0)
                        value += char(*byte);
                    else
                        spoiled = true;
                    break;
                }
                case 'u': {
                    const std::optional<char16_t> unit = hex(4);
                    if (!unit || *unit == 0 || QChar::isLowSurrogate(*unit)) {
                        spoiled = true;
                    } else if (QChar::isHighSurrogate(*unit)) {
                        std::optional<char16_t> low;
                        if (peek() == '\\') {
                            ++at_;
                            if (peek() == 'u') {
                                ++at_;
                                low = hex(4);
                            }
                        }
                        if (low && QChar::isLowSurrogate(*low)) {
                            const QChar pair[2] = {QChar(*unit), QChar(*low)};
                            value += QString(pair, 2).toUtf8();
                        } else {
                            spoiled = true;
                        }
                    } else {
                        value += QString(QChar(*unit)).toUtf8();
                    }
                    break;
                }
                default:
                    --at_;  // read again as a character of the string
                    spoiled = true;
            }
        }
        strings_.append({from, at_});
        return {spoiled ? Token::Error : Token::String, from, 0, value};
    }

    QByteArrayView text_;
    qsizetype at_ = 0;
    QList<Span> blockComments_;
    QList<Span> strings_;
};

// One "user_pref" of a file: the value Firefox uses over its default.
struct Assignment {
    qsizetype from = 0;
    QByteArray name;
    enum Type { Boolean, Integer, String } type = Boolean;
    QByteArray string;
    qint64 number = 0;  // a Boolean's too
};

// The "user_pref" assignments Firefox takes, in file order; on a syntax error it skips to the next
// ';'. A "pref" or "sticky_pref" sets a default, which a user value overrides: it is read past.
QList<Assignment> parse(Lexer& lexer) {
    QList<Assignment> out;
    Token token = lexer.next();
    const auto is = [&token](char c) { return token.kind == Token::Punctuation && token.punctuation == c; };
    const auto recover = [&] {
        while (token.kind != Token::End && !is(';')) token = lexer.next();
        if (token.kind != Token::End) token = lexer.next();
    };
    while (token.kind != Token::End) {
        Assignment a;
        a.from = token.from;
        if (token.kind != Token::Word ||
            (token.text != "user_pref" && token.text != "pref" && token.text != "sticky_pref")) {
            recover();
            continue;
        }
        const bool user = token.text == "user_pref";
        token = lexer.next();
        if (!is('(')) { recover(); continue; }
        token = lexer.next();
        if (token.kind != Token::String) { recover(); continue; }
        a.name = token.text;
        token = lexer.next();
        if (!is(',')) { recover(); continue; }
        token = lexer.next();
        constexpr qint64 largest = std::numeric_limits<qint32>::max();
        if (token.kind == Token::Word && (token.text == "true" || token.text == "false")) {
            a.number = token.text == "true";
        } else if (token.kind == Token::String) {
            a.type = Assignment::String;
            a.string = token.text;
        } else if (token.kind == Token::Integer && token.integer <= largest) {
            a.type = Assignment::Integer;
            a.number = token.integer;
        } else if (is('-') || is('+')) {
            const bool negative = is('-');
            token = lexer.next();
            if (token.kind != Token::Integer || token.integer > largest + (negative ? 1 : 0)) { recover(); continue; }
            a.type = Assignment::Integer;
            a.number = negative ? -qint64(token.integer) : qint64(token.integer);
        } else {
            recover();
            continue;
        }
        token = lexer.next();
        if (!is(')')) { recover(); continue; }
        token = lexer.next();
        if (!is(';')) { recover(); continue; }
        if (user) out.append(a);
        token = lexer.next();
    }
    return out;
}

// ---- The application's blocks within what Firefox reads.

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) return std::nullopt;
    return text;
}

// The section headings, as bytes, by position in SectionNames().
const QList<QByteArray>& headings() {
    static const QList<QByteArray> out = [] {
        QList<QByteArray> list;
        for (const QString& section : SectionNames()) list.append(SectionHeading(section).toUtf8());
        return list;
    }();
    return out;
}

// Where each block starts (its heading, at the end of the /* */ comment that ends with it: a
// comment left open above closes there too) and ends (an empty line outside any string or
// comment), in file order: the offset and the section's position, -1 for an end.
QList<std::pair<qsizetype, qsizetype>> blockBounds(const Lexer& lexer) {
    const QByteArrayView text = lexer.text();
    QList<std::pair<qsizetype, qsizetype>> bounds;
    const auto blanksOnly = [](QByteArrayView part) { return std::all_of(part.begin(), part.end(), isBlank); };

    // Each step looks no further than the blanks around the heading, so that many comments on a
    // long line cost no more than the line.
    for (const Span& comment : lexer.blockComments()) {
        qsizetype after = comment.to;
        while (after < text.size() && isBlank(text[after])) ++after;
        if (after < text.size() && !isLineEnd(text[after])) continue;
        const QByteArrayView before = text.first(comment.to);
        for (qsizetype section = 0; section < headings().size(); ++section) {
            if (!before.endsWith(headings()[section])) continue;
            qsizetype start = comment.to - headings()[section].size();
            while (start > 0 && isBlank(text[start - 1])) --start;
            if (start == 0 || isLineEnd(text[start - 1])) bounds.append({comment.to, section});
        }
    }

    // The strings and comments that run over line ends, to pass over the empty lines within them.
    QList<Span> sorted = lexer.strings() + lexer.blockComments();
    std::sort(sorted.begin(), sorted.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    const auto inside = [&sorted](qsizetype at) {
        const auto after = std::upper_bound(sorted.cbegin(), sorted.cend(), at, [](qsizetype x, const Span& s) { return x < s.from; });
        return after != sorted.cbegin() && std::prev(after)->to > at;
    };
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = start;
        while (end < text.size() && !isLineEnd(text[end])) ++end;
        if (end < text.size() && blanksOnly(text.sliced(start, end - start)) && !inside(start)) bounds.append({start, -1});
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    std::sort(bounds.begin(), bounds.end());
    return bounds;
}

// The text an own line is written in, when the assignment sets a preference of the section's page
// to a value of its kind.
std::optional<OwnLine> ownLine(const Assignment& a, qsizetype section) {
    const std::optional<QString> name = strictUtf8(a.name);
    if (!name || !Catalogue::PageNames(section, *name)) return std::nullopt;
    QString value;
    switch (Catalogue::KindOf(*name)) {
        case PrefKind::Boolean:
            if (a.type != Assignment::Boolean) return std::nullopt;
            value = a.number ? QStringLiteral("true") : QStringLiteral("false");
            break;
        case PrefKind::Integer:
            if (a.type != Assignment::Integer) return std::nullopt;
            value = QString::number(a.number);
            break;
        case PrefKind::Text: {
            const std::optional<QString> string = a.type == Assignment::String ? strictUtf8(a.string) : std::nullopt;
            if (!string) return std::nullopt;
            value = QLatin1Char('"') + JsString::Encode(*string) + QLatin1Char('"');
            break;
        }
    }
    const QString text = QStringLiteral("user_pref(\"") + JsString::Encode(*name) + QStringLiteral("\", ") + value +
                         QStringLiteral(");");
    return OwnLine{section, text, *name, PrefsJs::ParseLine(text)->second};
}

// Of the lines whatever their order, which a rewrite may change.
QString digestOf(const QList<OwnLine>& ownLines) {
    QStringList texts;
    for (const OwnLine& line : ownLines) texts.append(line.text);
    texts.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& text : std::as_const(texts)) hash.addData((text + QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(hash.result().left(4).toHex());
}

// The mark a write gives (see NewMark), with its digest captured.
const QRegularExpression& markShape() {
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [0-9a-f]{8} ([0-9a-f]{8})$)"));
    return shape;
}

bool heldInPrefsJs(const QString& name, const QString& value, const TextMap& prefsJs) {
    return prefsJs.contains(name) && prefsJs.value(name) == value;
}

}  // namespace

Content Read(const QByteArray& bytes) {
    Content content;
    Lexer lexer(bytes);
    const QList<Assignment> assignments = parse(lexer);
    const QList<std::pair<qsizetype, qsizetype>> bounds = blockBounds(lexer);

    QHash<QByteArray, qsizetype> lastOfName;  // the assignment Firefox keeps for each name
    for (qsizetype i = 0; i < assignments.size(); ++i) lastOfName.insert(assignments[i].name, i);
    qsizetype section = -1;
    auto bound = bounds.cbegin();
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        const Assignment& a = assignments[i];
        for (; bound != bounds.cend() && bound->first <= a.from; ++bound) section = bound->second;
        if (section < 0 || lastOfName.value(a.name, -1) != i) continue;
        if (std::optional<OwnLine> own = ownLine(a, section)) content.ownLines.append(*own);
    }

    if (const qsizetype last = lastOfName.value(WrittenPref.toUtf8(), -1); last >= 0) {
        const std::optional<QString> mark =
            assignments[last].type == Assignment::String ? strictUtf8(assignments[last].string) : std::nullopt;
        const QRegularExpressionMatch shape = mark ? markShape().match(*mark) : QRegularExpressionMatch();
        if (shape.hasMatch() && shape.captured(1) == digestOf(content.ownLines)) content.mark = *mark;
    }

    QList<QStringList> bySection(SectionNames().size());
    for (const OwnLine& line : std::as_const(content.ownLines)) bySection[line.section].append(line.text);
    const QString markLine = content.mark.isEmpty() ? QString() : MarkLine(content.mark) + QLatin1Char('\n');
    const auto written = [&](bool diagnostics) {
        return (HeaderAndEmptyLine() + Blocks(bySection, diagnostics) + markLine).toUtf8();
    };
    content.onlyOwn = bytes.isEmpty() || bytes == Header().toUtf8() || bytes == HeaderAndEmptyLine().toUtf8() ||
                      bytes == written(false) || bytes == written(true);
    return content;
}

std::optional<Content> ReadFile(const platform::FolderItem& userJs) {
    if (!userJs.isFile()) return std::nullopt;
    try {
        return Read(userJs.readBytes());
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

QString NewMark(const QList<OwnLine>& ownLines) {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) +
           QLatin1Char(' ') + digestOf(ownLines);
}

QList<OwnLine> Waiting(const Content& userJs, const TextMap& prefsJs) {
    if (!userJs.mark.isEmpty() && heldInPrefsJs(WrittenPref, userJs.mark, prefsJs)) return {};
    QList<OwnLine> waiting = userJs.ownLines;
    // Both values are in the form Firefox writes, so a value it holds is the same text.
    waiting.removeIf([&prefsJs](const OwnLine& line) { return heldInPrefsJs(line.name, line.value, prefsJs); });
    return waiting;
}

TextMap NextStartValuesAtReload(const TextMap& prefsJs, const std::optional<Content>& userJs) {
    TextMap values = prefsJs;
    if (userJs) {
        for (const OwnLine& line : Waiting(*userJs, prefsJs)) values.insert(line.name, line.value);
    }
    return values;
}

TextMap NextStartValuesAfterWrite(const TextMap& prefsJs, const TextMap& written, const TextMap& before,
                                  const QString& firefoxVersion) {
    TextMap values = prefsJs;
    values.unite(written);
    for (const QString& name : before.keys()) {
        if (values.contains(name)) continue;
        if (const std::optional<QString> byDefault = Catalogue::DefaultOf(name, firefoxVersion))
            values.insert(name, *byDefault);
    }
    return values;
}

}  // namespace UserJs
