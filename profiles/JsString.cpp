#include "profiles/JsString.h"

namespace JsString {

namespace {

// The value of an ASCII hexadecimal digit, or -1 for any other character.
int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The value of `count` hex digits at `at`, or -1 when they are not all there.
long hexValue(const QString& text, qsizetype at, int count) {
    if (at + count > text.size()) return -1;
    long value = 0;
    for (int k = 0; k < count; ++k) {
        const int d = hexDigit(text[at + k].unicode());
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

void appendCodePoint(QString& out, char32_t code) {
    if (code > 0xFFFF) {
        const QChar pair[2] = {QChar::highSurrogate(code), QChar::lowSurrogate(code)};
        out.append(pair, 2);
    } else {
        out.append(QChar(static_cast<char16_t>(code)));
    }
}

// \xXX or \uXXXX with `i` after the letter: the character, or the letter alone when the digits
// are not all there.
void appendFixedHex(QString& out, const QString& text, qsizetype& i, int count, QChar letter) {
    const long v = hexValue(text, i, count);
    if (v < 0) {
        out.append(letter);
        return;
    }
    out.append(QChar(static_cast<char16_t>(v)));
    i += count;
}

void appendUnicodeEscape(QString& out, char16_t unit) {
    out.append(QStringLiteral("\\u"));
    out.append(QString::number(unit, 16).rightJustified(4, QLatin1Char('0')));
}

}  // namespace

QString Decode(const QString& inner) {
    const qsizetype n = inner.size();
    if (!inner.contains(QLatin1Char('\\'))) return inner;
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        // The text up to the next escape is copied at once; a lone trailing backslash stays.
        const qsizetype escape = inner.indexOf(QLatin1Char('\\'), i);
        if (escape < 0 || escape + 1 == n) {
            out.append(QStringView(inner).sliced(i));
            break;
        }
        out.append(QStringView(inner).sliced(i, escape - i));
        const QChar e = inner[escape + 1];
        i = escape + 2;
        switch (e.unicode()) {
        case 'n': out.append(QLatin1Char('\n')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'b': out.append(QLatin1Char('\b')); break;
        case 'f': out.append(QLatin1Char('\f')); break;
        case 'v': out.append(QLatin1Char('\v')); break;
        case '0': out.append(QChar(0)); break;
        case 'x':
            appendFixedHex(out, inner, i, 2, e);
            break;
        case 'u': {
            if (i < n && inner[i] == QLatin1Char('{')) {
                // \u{X} to \u{XXXXXX}: the closing brace is looked for only that far.
                const qsizetype close = QStringView(inner).mid(i + 1, 7).indexOf(QLatin1Char('}'));
                const long v = close > 0 ? hexValue(inner, i + 1, int(close)) : -1;
                if (v >= 0 && v <= 0x10FFFF) {
                    appendCodePoint(out, char32_t(v));
                    i += close + 2;
                } else {
                    out.append(e);
                }
                break;
            }
            appendFixedHex(out, inner, i, 4, e);
            break;
        }
        case '\n':  // a line continuation stands for nothing
            break;
        default:  // \" \\ \' \/ and any unknown escape: the escaped character itself
            out.append(e);
            break;
        }
    }
    return out;
}

QString Encode(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\\') {
            out.append(QStringLiteral("\\\\"));
        } else if (u == '"') {
            out.append(QStringLiteral("\\\""));
        } else if (u == '\n') {
            out.append(QStringLiteral("\\n"));
        } else if (u == '\r') {
            out.append(QStringLiteral("\\r"));
        } else if (c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029) {
            // Every other control and line separator as \uXXXX, the escape every reader of
            // JavaScript strings knows, so a line of user.js never breaks.
            appendUnicodeEscape(out, u);
        } else if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
        } else if (c.isSurrogate()) {
            // A lone half of a pair has no UTF-8 form: keep it as an escape.
            appendUnicodeEscape(out, u);
        } else {
            out.append(c);
        }
    }
    return out;
}

}  // namespace JsString
