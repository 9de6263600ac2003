#include "profiles/UserJsContent.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "catalogue/Catalogue.h"
#include "profiles/PrefsJs.h"
#include "profiles/UserJsFormat.h"

namespace UserJs {

namespace {

// ---- Firefox's preference reader, over the file's bytes.

struct Token {
    enum Kind { Punctuation, Word, String, Integer, Error, End };
    Kind kind;
    char punctuation = 0;
    QByteArray text{};    // a word, or a string's value
    quint32 integer = 0;  // an integer's digits, without a sign
};

bool isWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a token would start, a NUL byte ends the file for Firefox, as the end does. Within a
// comment or a string, Firefox reads past it (see each).
class Lexer {
public:
    explicit Lexer(QByteArrayView bytes) : text_(bytes) {}

    Token next() {
        for (;;) {
            const char c = get();
            switch (c) {
                case '\0':
                    return {Token::End};
                case ' ': case '\t': case '\v': case '\f': case '\n': case '\r':
                    continue;
                case '(': case ')': case '+': case ',': case '-': case ';':
                    return {Token::Punctuation, c};
                case '"': case '\'':
                    return string(c);
                case '#':
                    skipLine();
                    continue;
                case '/': {
                    const char after = get();
                    if (after == '/') {
                        skipLine();
                        continue;
                    }
                    if (after == '*') {
                        if (!skipComment()) return {Token::Error};
                        continue;
                    }
                    // Whatever follows a lone '/' is taken with it, but a line end.
                    if (after == '\n' || after == '\r') unget();
                    return {Token::Error};
                }
                default:
                    break;
            }
            if (isDigit(c)) return integer(c);
            if (isWordChar(c)) {
                const qsizetype from = at_ - 1;
                while (isWordChar(peek())) ++at_;
                return {Token::Word, 0, text_.sliced(from, at_ - from).toByteArray()};
            }
            return {Token::Error};
        }
    }

private:
    // Past the end, the file reads as NUL bytes.
    char get() {
        const char c = peek();
        ++at_;
        return c;
    }
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void unget() { --at_; }

    // A // or # comment runs to the line's end; a NUL ends it too, and what follows on the line is
    // read.
    void skipLine() {
        for (char c = get(); c != '\n' && c != '\r' && c != '\0'; c = get()) {
        }
    }

    // A /* comment, up to its first */; false when a NUL comes first, which leaves the reader past
    // the NUL.
    bool skipComment() {
        for (;;) {
            const char c = get();
            if (c == '\0') return false;
            if (c == '*' && peek() == '/') {
                ++at_;
                return true;
            }
        }
    }

    Token integer(char first) {
        std::optional<quint32> value = quint32(first - '0');
        for (;;) {
            const char c = get();
            if (isDigit(c)) {
                const quint64 next = value ? quint64(*value) * 10 + quint64(c - '0') : 0;
                if (!value || next > std::numeric_limits<quint32>::max()) value.reset();
                else value = quint32(next);
                continue;
            }
            unget();
            if (isWordChar(c)) return {Token::Error};  // "123abc" is read again from "abc"
            break;
        }
        if (!value) return {Token::Error};
        return {Token::Integer, 0, {}, *value};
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

    // A string literal up to its closing quote, over line ends, or up to a NUL; a bad escape spoils
    // it but not where it ends.
    Token string(char quote) {
        QByteArray value;
        bool spoiled = false;
        for (;;) {
            const char c = get();
            if (c == quote) break;
            if (c == '\0') {
                spoiled = true;  // never closed
                break;
            }
            if (c != '\\') {
                value += c;
                continue;
            }
            const char e = get();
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
                    // Any other character is taken with the backslash, a NUL too; a line end is
                    // read again as a character of the string.
                    if (e == '\n' || e == '\r') unget();
                    spoiled = true;
            }
        }
        return {spoiled ? Token::Error : Token::String, 0, value};
    }

    QByteArrayView text_;
    qsizetype at_ = 0;
};

// One "user_pref" of a file: the value Firefox uses over its default.
struct Assignment {
    QByteArray name;
    enum Type { Boolean, Integer, String } type = Boolean;
    QByteArray string;
    qint64 number = 0;  // a Boolean's too
};

// The "user_pref" assignments of the file, in file order. On a syntax error, and at anything but
// "user_pref" where an assignment starts ("pref" and "sticky_pref" have no place in user.js),
// Firefox skips to the next ';'.
QList<Assignment> parse(Lexer& lexer) {
    QList<Assignment> out;
    Token token = lexer.next();
    const auto is = [&token](char c) { return token.kind == Token::Punctuation && token.punctuation == c; };
    const auto recover = [&] {
        while (token.kind != Token::End && !is(';')) token = lexer.next();
        if (token.kind != Token::End) token = lexer.next();
    };
    while (token.kind != Token::End) {
        if (token.kind != Token::Word || token.text != "user_pref") {
            recover();
            continue;
        }
        Assignment a;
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
        out.append(a);
        token = lexer.next();
    }
    return out;
}

// ---- What the application takes for its own.

// The text of bytes that are whole UTF-8 and come back the same from it.
std::optional<QString> wholeUtf8(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) return std::nullopt;
    return text;
}

// Firefox takes a value for a preference only when it is of the preference's kind.
bool ofKind(const Assignment& a, PrefKind kind) {
    switch (kind) {
        case PrefKind::Boolean: return a.type == Assignment::Boolean;
        case PrefKind::Integer: return a.type == Assignment::Integer;
        case PrefKind::Text: return a.type == Assignment::String;
    }
    return false;
}

// The own line of an assignment Firefox takes for that catalogue preference, in the form the
// application writes it; none when its text is not whole UTF-8.
std::optional<OwnLine> ownLine(const Assignment& a, const QString& name) {
    QString literal;
    switch (a.type) {
        case Assignment::Boolean:
            literal = a.number ? QStringLiteral("true") : QStringLiteral("false");
            break;
        case Assignment::Integer:
            literal = QString::number(a.number);
            break;
        case Assignment::String: {
            const std::optional<QString> text = wholeUtf8(a.string);
            if (!text) return std::nullopt;
            literal = StringLiteral(*text);
            break;
        }
    }
    const QString text = PrefLine(name, literal);
    return OwnLine{*Catalogue::PageOf(name), text, name, PrefsJs::ParseLine(text)->second, {}};
}

// ---- The mark of a write: "<time> <random> <digest>", then for each earlier write the lines come
// from, most recent first, ", <time> <random> <lines>". A write is named by its time and random
// part; its lines are a hexadecimal number whose bit i stands for the i-th own line in sorted order.

constexpr qsizetype kEarlierWrites = 8;

const QRegularExpression& markShape() {
    static const QRegularExpression shape(QStringLiteral(
        R"(^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [0-9a-f]{8}) ([0-9a-f]{8})((?:, \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [0-9a-f]{8} [0-9a-f]+)*)$)"));
    return shape;
}

QString writeOf(const QString& mark) { return mark.section(QLatin1Char(' '), 0, 1); }

// Of all the mark says: the write's name, the lines in sorted order, which a rewrite may change,
// and the earlier writes, so that an edit of any shows.
QString digestOf(const QString& write, const QStringList& sortedTexts, const QString& earlier) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData((write + QLatin1Char('\n')).toUtf8());
    for (const QString& text : sortedTexts) hash.addData((text + QLatin1Char('\n')).toUtf8());
    hash.addData(earlier.toUtf8());
    return QString::fromLatin1(hash.result().left(4).toHex());
}

QStringList sortedTexts(const QList<OwnLine>& ownLines) {
    QStringList texts;
    for (const OwnLine& line : ownLines) texts.append(line.text);
    texts.sort();
    return texts;
}

// Lines by their positions among the sorted own lines, as a hexadecimal number whose bit i stands
// for position i.
QString linesNumber(const QList<qsizetype>& positions) {
    QList<int> digits;  // the lowest first
    for (const qsizetype position : positions) {
        if (digits.size() <= position / 4) digits.resize(position / 4 + 1);
        digits[position / 4] |= 1 << (position % 4);
    }
    QString number;
    for (auto digit = digits.crbegin(); digit != digits.crend(); ++digit) number += QString::number(*digit, 16);
    return number;
}

// Whether such a number holds the line at that position.
bool hasLine(QStringView number, qsizetype position) {
    const qsizetype at = number.size() - 1 - position / 4;
    return at >= 0 && (number.mid(at, 1).toInt(nullptr, 16) >> (position % 4) & 1);
}

// The mark and the writes that held each own line, when the mark is the one of the file's write.
void takeMark(Content& content, const QString& mark) {
    const QRegularExpressionMatch shape = markShape().match(mark);
    const QStringList texts = sortedTexts(content.ownLines);
    if (!shape.hasMatch() || shape.captured(2) != digestOf(shape.captured(1), texts, shape.captured(3))) return;
    content.mark = mark;
    const QStringList earlier = shape.captured(3).split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (OwnLine& line : content.ownLines) {
        const qsizetype position = texts.indexOf(line.text);
        line.writes = {shape.captured(1)};
        for (const QString& write : earlier) {
            if (hasLine(QStringView(write).sliced(write.lastIndexOf(QLatin1Char(' ')) + 1), position))
                line.writes.append(writeOf(write));
        }
    }
}

bool heldInPrefsJs(const QString& name, const QString& value, const TextMap& prefsJs) {
    return prefsJs.contains(name) && prefsJs.value(name) == value;
}

}  // namespace

Content Read(const QByteArray& bytes) {
    Content content;
    // Firefox passes over a byte-order mark at the start.
    Lexer lexer(QByteArrayView(bytes).startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes));
    const QList<Assignment> assignments = parse(lexer);

    // Of the assignments of each catalogue preference, the last of its kind, which Firefox keeps.
    QHash<QString, qsizetype> taken;
    const QByteArray markName = WrittenPref.toUtf8();
    qsizetype markAt = -1;
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        const Assignment& a = assignments[i];
        if (a.name == markName) {
            markAt = i;
            continue;
        }
        const std::optional<QString> name = wholeUtf8(a.name);
        if (name && Catalogue::PageOf(*name) && ofKind(a, Catalogue::KindOf(*name))) taken.insert(*name, i);
    }
    QList<std::pair<qsizetype, QString>> inFileOrder;
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) inFileOrder.append({it.value(), it.key()});
    std::sort(inFileOrder.begin(), inFileOrder.end());
    for (const auto& [i, name] : std::as_const(inFileOrder)) {
        if (std::optional<OwnLine> own = ownLine(assignments[i], name)) content.ownLines.append(*own);
    }

    if (markAt >= 0) {
        if (const std::optional<QString> mark = wholeUtf8(assignments[markAt].string)) takeMark(content, *mark);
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

QString NewMark(const QList<OwnLine>& ownLines, const QList<OwnLine>& carried) {
    const QStringList texts = sortedTexts(ownLines);
    // Each line lists the writes that held it from the most recent back, and a line that one write
    // held, every more recent write held too: a write stands at the same place in every list.
    QHash<QString, qsizetype> recency;
    for (const OwnLine& line : carried) {
        if (!texts.contains(line.text)) continue;
        for (qsizetype i = 0; i < line.writes.size(); ++i) recency.insert(line.writes[i], i);
    }
    QStringList writes = recency.keys();
    std::sort(writes.begin(), writes.end(), [&recency](const QString& a, const QString& b) { return recency[a] < recency[b]; });
    writes.resize(std::min(writes.size(), kEarlierWrites));

    QString earlier;
    for (const QString& write : std::as_const(writes)) {
        QList<qsizetype> positions;
        for (const OwnLine& line : carried) {
            if (line.writes.contains(write) && texts.contains(line.text)) positions.append(texts.indexOf(line.text));
        }
        earlier += QStringLiteral(", ") + write + QLatin1Char(' ') + linesNumber(positions);
    }
    const QString write = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                          QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    return write + QLatin1Char(' ') + digestOf(write, texts, earlier) + earlier;
}

QList<OwnLine> Waiting(const Content& userJs, const TextMap& prefsJs) {
    const QString read = writeOf(prefsJs.value(WrittenPref));
    QList<OwnLine> waiting = userJs.ownLines;
    // Both values are in the form Firefox writes, so a value it holds is the same text.
    waiting.removeIf([&](const OwnLine& line) {
        return (!read.isEmpty() && line.writes.contains(read)) || heldInPrefsJs(line.name, line.value, prefsJs);
    });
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
