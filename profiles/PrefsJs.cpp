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

bool isBoolText(QStringView text) {
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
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

    const qsizetype comma = rest.indexOf(QLatin1String(", "));
    if (comma < 0) return std::nullopt;
    QStringView name = rest.left(comma).trimmed();
    if (isQuoted(name)) name = between(name);
    const QStringView value = rest.mid(comma + 2).trimmed();

    QString text;
    if (isQuoted(value))
        text = JsString::Decode(between(value).toString());
    else if (isBoolText(value))
        text = value.toString();
    else
        text = NormalisedNumber(value.toString());
    return std::make_pair(name.toString(), text);
}

void ReadInto(TextMap& map, const QByteArray& content) {
    // One decoding of the whole file; the lines are views into it.
    const QString text = QString::fromUtf8(content);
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
        if (auto entry = ParseLine(all.mid(start, end - start))) map.insert(entry->first, entry->second);
        start = end + 1;
    }
}

QString NormalisedNumber(const QString& text) {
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
    if (isBoolText(value)) return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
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

OptionalPrefValue FindConfigValue(const QString& content, const QString& key) {
    const QRegularExpressionMatch match = callPattern(key, false).match(content);
    if (!match.hasMatch()) return std::nullopt;
    const QString captured = match.captured(1);
    if (isBoolText(captured)) return captured.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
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
