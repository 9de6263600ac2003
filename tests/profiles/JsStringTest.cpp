/*
 * Tests the JavaScript string-literal escaping. Decode is checked against a table of escaped
 * inputs and Encode against a table of expected escapes. A round trip then requires every encoded
 * text to decode back whole, both directly and as the value of a user_pref line read by
 * PrefsJs::ParseLine.
 */
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "profiles/JsString.h"
#include "profiles/PrefsJs.h"

namespace {
QString str(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(JsStringDecode, EscapesOfAStringLiteral) {
    const QList<QPair<QString, QString>> cases = {
        {str("plain text, no escape"), str("plain text, no escape")},
        {str(R"(say \"hi\")"), str("say \"hi\"")},
        {str(R"(C:\\Users\\me)"), str("C:\\Users\\me")},
        {str(R"(a\nb\rc\td\be\ff\vg)"), str("a\nb\rc\td\be\ff\vg")},
        {str(R"(\'single\' \/)"), str("'single' /")},
        {str(R"(\u00e9t\u00C9)"), str("étÉ")},
        {str(R"(\uD83D\uDE00 and \u{1F600})"), str("😀 and 😀")},
        {str(R"(\x41\x7a)"), str("Az")},
        {str(R"(\q\%)"), str("q%")},
        {str(R"(bad \u12 \x4 \u{110000} \u{} \u{1234567})"), str("bad u12 x4 u{110000} u{} u{1234567}")},
        {str("trailing \\"), str("trailing \\")},
        {str(R"(\\u0041)"), str("\\u0041")},
        {str(R"(a\0b)"), QString::fromUtf8("a\0b", 3)},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(JsString::Decode(in), out) << in.toStdString();
}

TEST(JsStringEncode, EscapesWhatWouldBreakTheLiteralOrTheLine) {
    const QList<QPair<QString, QString>> cases = {
        {str("fr-FR, fr"), str("fr-FR, fr")},
        {str("say \"hi\" C:\\dir"), str(R"(say \"hi\" C:\\dir)")},
        {str("a\nb\rc\td"), str(R"(a\nb\rc\u0009d)")},
        {QString::fromUtf8("\0\x01\x1f\x7f", 4), str(R"(\u0000\u0001\u001f\u007f)")},
        {str("\u0085 \u2028\u2029"), str(R"(\u0085 \u2028\u2029)")},
        {str("été 😀 ');"), str("été 😀 ');")},
        {QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00), str(R"(\ud800x\udc00)")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(JsString::Encode(in), out) << out.toStdString();
}

TEST(JsStringEncode, DecodeGivesBackAnyText) {
    // These texts are built from backslashes, quotes and escape-like letters, which a decoder
    // would misread if Encode left them bare.
    QStringList texts = {QString(), str("\\"), str("\\\\\""), str("\\u0041 is not A"), str("\\x41"), str("\");"),
                         str("value\\")};
    QString everyAscii;
    // Covers all 128 ASCII units, NUL and every control included.
    for (char16_t c = 0; c < 0x80; ++c) everyAscii.append(QChar(c));
    texts.append(everyAscii);
    // The fixed seed gives the same 300 random texts on every run.
    QRandomGenerator random(7);
    for (int i = 0; i < 300; ++i) {
        QString t;
        // Random lengths run from 0 to 39 units.
        const int length = random.bounded(40);
        for (int k = 0; k < length; ++k) {
            // Mostly the characters that matter here, now and then any UTF-16 unit at all.
            static const char16_t special[] = {u'\\', u'"', u'\n', u'\r', u'\t', 0, u'u', u'x', u'{', u'}', u'0',
                                               u'a', u' ', u',', u')', u';', 0x2028, 0xD83D, 0xDE00, 0xE9};
            // One unit in four is any 16-bit value, lone surrogates included; the other three come
            // from the special list.
            t.append(random.bounded(4) == 0 ? QChar(char16_t(random.bounded(0x10000)))
                                            : QChar(special[random.bounded(int(std::size(special)))]));
        }
        texts.append(t);
    }
    for (const QString& t : texts) {
        const QString encoded = JsString::Encode(t);
        EXPECT_EQ(JsString::Decode(encoded), t);
        // Written as a user.js line and read back as prefs.js is read, the text is whole.
        const auto line = PrefsJs::ParseLine(QStringLiteral("user_pref(\"x\", \"") + encoded + QStringLiteral("\");"));
        // The line must parse at all before its value can be compared.
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->second, t);
        // No raw line feed may remain, or the written user.js line would split in two.
        EXPECT_FALSE(encoded.contains(QLatin1Char('\n')));
    }
}
