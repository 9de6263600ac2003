#include "profiles/PrefsJs.h"

#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringMatcher>
#include <algorithm>
#include <cmath>

#include "platform/FolderItem.h"
#include "profiles/JsString.h"
#include "profiles/PrefKinds.h"

namespace PrefsJs {

namespace {

const QLatin1String kCall("user_pref(");
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool isQuoted(QStringView text) {
    return text.size() >= 2 && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"');
}

QStringView between(QStringView quoted) { return quoted.mid(1, quoted.size() - 2); }

// Integer text already in the form numbers are kept in: digits without a leading zero (or a lone
// 0), an optional minus sign, and few enough digits that a double holds the value exactly.
bool isKeptInteger(QStringView text) {
    const bool negative = text.startsWith(u'-');
    if (negative) text = text.sliced(1);
    if (text.isEmpty() || text.size() > 15) return false;
    if (text.front() == u'0') return text.size() == 1 && !negative;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// What follows a call's name and comma, up to the ");" that closes the call. A quoted value is
// taken as a whole string literal first, so a ");" inside it does not cut it short; any other
// value runs to the first ");". The capture stays within a line.
QString valuePattern(bool valueMayBeEmpty) {
    return QStringLiteral("\\s*(\"(?:[^\"\\\\\\n]|\\\\.)*+\"\\s*|.") +
           (valueMayBeEmpty ? QStringLiteral("*?") : QStringLiteral("+?")) + QStringLiteral(")\\);");
}

// The call of that exact name (escaped: a name is never read as a pattern) with a value.
QRegularExpression callPattern(const QString& name) {
    const QString pattern = QStringLiteral("user_pref\\(\"") + QRegularExpression::escape(name) +
                            QStringLiteral("\",") + valuePattern(false);
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

std::optional<std::pair<QString, QString>> ParseLine(QStringView rawLine) {
    const QStringView line = rawLine.trimmed();
    if (!line.startsWith(kCall, Qt::CaseInsensitive)) return std::nullopt;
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

    const qsizetype comma = rest.indexOf(u", ");
    if (comma < 0) return std::nullopt;
    QStringView name = rest.left(comma).trimmed();
    if (isQuoted(name)) name = between(name);
    const QStringView value = rest.mid(comma + 2).trimmed();

    QString text;
    if (isQuoted(value))
        text = JsString::Decode(between(value).toString());
    else if (PrefKinds::IsBooleanText(value))
        text = value.toString();
    else
        text = NormalisedNumber(value.toString());
    return std::make_pair(name.toString(), text);
}

void ReadInto(TextMap& map, QIODevice& device) {
    // Sized once from the file (its lines run to some 70 bytes), up to a million entries: growing a
    // large map step by step costs more than reading the file.
    constexpr qint64 kMostReserved = 1 << 20;
    map.reserve(map.size() + std::min(device.size() / 64, kMostReserved));
    // Lines are cut at LF and CR in the bytes: UTF-8 never uses those bytes within a character,
    // so each line decoded alone has the characters that decoding the whole file gives there. A
    // byte order mark is the file's own only at its start; at the start of a later line it stays
    // a character, which no call starts with.
    bool firstLine = true;
    // Each line is decoded alone, and a mark left after the file's own stays a character, as in
    // the whole file decoded (QString::fromUtf8 would drop it). One buffer serves every line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded;
    const auto parse = [&map, &firstLine, &decoder, &decoded](QByteArrayView line) {
        if (line.startsWith(kByteOrderMark)) {
            if (!firstLine) return;
            line = line.sliced(kByteOrderMark.size());
        }
        firstLine = false;
        const qsizetype needed = decoder.requiredSpace(line.size());
        if (decoded.size() < needed) decoded.resize(needed);
        const QChar* end = decoder.appendToBuffer(decoded.data(), line);
        if (auto entry = ParseLine(QStringView(decoded.constData(), end))) map.insert(entry->first, entry->second);
    };
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    QByteArray pending;  // read, not yet parsed: the start of a line whose end has not come
    char block[64 * 1024];
    for (qint64 read; (read = device.read(block, sizeof block)) != 0;) {
        if (read < 0) throw platform::FileError(device.errorString());
        const qsizetype searched = pending.size();  // holds no line end
        pending.append(block, read);
        const char* start = pending.cbegin();
        const char* from = start + searched;
        for (const char* end; (end = std::find_if(from, pending.cend(), isLineEnd)) != pending.cend();
             start = from = end + 1)
            parse(QByteArrayView(start, end));
        pending.remove(0, start - pending.cbegin());
    }
    parse(pending);
}

QString NormalisedNumber(const QString& text) {
    if (isKeptInteger(text)) return text;
    if (!PrefKinds::IsNumericText(text)) return text;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return text;
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

namespace {
// The typed value of a look-up's trimmed capture.
PrefValue typedValue(const QString& value) {
    if (PrefKinds::IsBooleanText(value)) return PrefKinds::IsTrueText(value);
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
}  // namespace

OptionalPrefValue FindPreference(const QString& content, const QString& name) {
    // The call's start, the name in it, is found literally and the pattern reads only the value
    // after it: a pattern holding a name of some 30,000 characters would be too large to compile.
    const QString start = QStringLiteral("user_pref(\"") + name + QStringLiteral("\",");
    const QStringMatcher call(start, Qt::CaseInsensitive);
    const QRegularExpression value(valuePattern(true));
    for (qsizetype at = call.indexIn(content); at >= 0; at = call.indexIn(content, at + 1)) {
        const QRegularExpressionMatch match = value.match(content, at + start.size(), QRegularExpression::NormalMatch,
                                                          QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch()) return typedValue(match.captured(1).trimmed());
    }
    return std::nullopt;
}

OptionalPrefValue FindConfigValue(const QString& content, const QString& key) {
    const QRegularExpressionMatch match = callPattern(key).match(content);
    if (!match.hasMatch()) return std::nullopt;
    const QString captured = match.captured(1);
    if (PrefKinds::IsBooleanText(captured)) return PrefKinds::IsTrueText(captured);
    if (PrefKinds::IsNumericText(captured)) {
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
