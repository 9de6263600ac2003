// The block-wise readers and the fast paths give what the plain way of reading gives: the whole
// content decoded at once, split at line feeds, each line parsed; the pattern search on the whole text.

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "profiles/PrefsJs.h"

namespace {

QString str(const char* utf8) { return QString::fromUtf8(utf8); }

QString describe(const OptionalPrefValue& value) {
    if (!value) return QStringLiteral("none");
    return QString::number(value->index()) + QLatin1Char(':') + PrefValueToText(*value);
}

QStringList entries(const TextMap& map) {
    QStringList out;
    for (const QString& key : map.keys()) out.append(key + QLatin1Char('=') + map.value(key));
    return out;
}

// The plain way: one decoding of the whole content, then line by line, a line ending at LF or CR.
TextMap readWhole(const QByteArray& content) {
    TextMap map;
    const QString text = QString::fromUtf8(content);
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    for (const QStringView line : QStringView(text).split(lineEnd)) {
        if (auto entry = PrefsJs::ParseLine(line)) map.insert(entry->first, entry->second);
    }
    return map;
}

TextMap readInBlocks(const QByteArray& content, qsizetype blockSize) {
    TextMap map;
    PrefsJs::Reader reader(map);
    for (qsizetype at = 0; at < content.size(); at += blockSize)
        reader.feed(QByteArrayView(content).sliced(at, qMin(blockSize, content.size() - at)));
    reader.finish();
    return map;
}

// Lines meant to sit at piece boundaries: byte order marks, broken UTF-8 sequences right before
// a line feed, carriage returns, letters that fold onto ASCII.
QByteArray trickyContent(int lines) {
    const QByteArray kinds[] = {
        "user_pref(\"plain.%1\", %1);\n",
        "\xEF\xBB\xBFuser_pref(\"after.bom.%1\", true);\n",
        "user_pref(\"broken.%1\", \"\xE2\x84\");\n\xE2\x84\n",
        "user_pref(\"crlf.%1\", \"v\");\r\n",
        "user_pref(\"cr.%1\", 1);\ruser_pref(\"cr.second.%1\", 2);\r",
        "u\xC5\xBF" "er_pref(\"long.s.%1\", FALSE);\n",
        "user_pref(\"Kelvin.\xE2\x84\xAA.%1\", \"x\");\n",
        "user_pref(\"ESCAPED.%1\", \"a\\\"b\\\\c\\u00e9\");\n",
        "user_pref(\"num.%1\", 007);\nuser_pref(\"num.big.%1\", 12345678901234567);\n",
        "\xC3\n\xF0\x9F\n\xFF user_pref(\"x\", 1);\n",
    };
    QByteArray out;
    for (int i = 0; i < lines; ++i) {
        QByteArray line = kinds[i % std::size(kinds)];
        out += line.replace("%1", QByteArray::number(i));
        if (i % 97 == 0) out += QByteArray(40000, 'a') + '\n';  // a line longer than a piece
    }
    return out;
}

}  // namespace

TEST(PrefsReadingEquivalence, PiecesAndBlocksReadAsTheWholeContent) {
    const QByteArray contents[] = {
        QByteArray(),
        QByteArray("user_pref(\"a\", 1);"),
        QByteArray("\xEF\xBB\xBFuser_pref(\"a\", 1);\n\xEF\xBB\xBFuser_pref(\"b\", 2);\n"),
        trickyContent(5000),
        trickyContent(5000) + "user_pref(\"no.final.line.feed\", 3);",
    };
    for (const QByteArray& content : contents) {
        const QStringList expected = entries(readWhole(content));
        TextMap map;
        PrefsJs::ReadInto(map, content);
        EXPECT_EQ(entries(map), expected);
        for (qsizetype blockSize : {1, 7, 4096, 32 * 1024 - 1, 32 * 1024, 32 * 1024 + 1, 100000}) {
            if (blockSize == 1 && content.size() > 100000) continue;
            EXPECT_EQ(entries(readInBlocks(content, blockSize)), expected) << blockSize;
        }
    }
}

TEST(PrefsReadingEquivalence, LineStartAndBooleansFoldAsQtDoes) {
    for (const char* line : {"u\xC5\xBF" "er_pref(\"a\", 1);", "USER_PREF(\"a\", 1);", "\xC3\xBCser_pref(\"a\", 1);",
                             "user_pref\xE2\x84\xAA(\"a\", 1);"}) {
        const QString text = str(line);
        EXPECT_EQ(PrefsJs::ParseLine(text).has_value(),
                  QStringView(text).startsWith(QLatin1String("user_pref("), Qt::CaseInsensitive))
            << line;
    }
    for (const char* value : {"true", "false", "TRUE", "FaLsE", "fal\xC5\xBF" "e", "tru", "truee", "1"}) {
        const auto parsed = PrefsJs::ParseLine(str("user_pref(\"a\", ") + str(value) + str(");"));
        ASSERT_TRUE(parsed.has_value());
        const bool boolText = str(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                              str(value).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(parsed->second, boolText ? str(value) : PrefsJs::NormalisedNumber(str(value))) << value;
    }
}

TEST(PrefsReadingEquivalence, KeptIntegersAreTheirOwnNormalForm) {
    QStringList numbers = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("00"), QStringLiteral("-007")};
    QString digits;
    for (int n = 1; n <= 17; ++n) {
        digits += QChar(u'0' + n % 10);
        numbers << digits << QStringLiteral("-") + digits << QStringLiteral("1") + QString(n - 1, u'0')
                << QString(n, u'9') << QStringLiteral("-") + QString(n, u'9');
    }
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i) numbers << QString::number(random.generate64() % 1000000000000000ULL);
    for (const QString& number : numbers) {
        const QString plain = QString::number(number.toDouble(), 'f', QLocale::FloatingPointShortest);
        EXPECT_EQ(PrefsJs::NormalisedNumber(number), plain) << number.toStdString();
    }
}

TEST(PrefsReadingEquivalence, MapKeysFoldAsUnicodeCaseFolding) {
    const QStringList keys = {str("a.B"), str("\xC3\x89T\xC3\x89"), str("a.\xC5\xBF"), str("\xE2\x84\xAA.x"), str("K.X"),
                              str("MiXeD.Case_1"), str("\xCE\xA3\xCE\xB9\xCF\x82")};
    for (const QString& stored : keys) {
        TextMap map;
        map.insert(stored, QStringLiteral("v"));
        for (const QString& asked : keys + QStringList{stored.toUpper(), stored.toLower()}) {
            EXPECT_EQ(map.contains(asked), stored.toCaseFolded() == asked.toCaseFolded())
                << stored.toStdString() << " / " << asked.toStdString();
        }
    }
}

TEST(PrefsReadingEquivalence, BlockSearchFindsWhatThePatternFinds) {
    const QByteArray contents[] = {
        trickyContent(3000),
        "user_pref(\"a.b\", 1)\nuser_pref(\"a.b\", 2);\n",            // the first call is not closed
        "user_pref(\"a.b\",\n   \"next line\" );\n",                  // the value on the next line
        "USER_PREF(\"A.B\", \"upper\");\nuser_pref(\"a.b\", 3);\n",
        "\xEF\xBB\xBFuser_pref(\"a.b\", 4);\n",
        "u\xC5\xBF" "er_pref(\"a.b\", 5);\nuser_pref(\"a.b\", 6);\n",  // a long s spelling the call
        "user_pref(\"a.\xE2\x84\xAA\", 7);\nuser_pref(\"a.k\", 8);\n", // a Kelvin sign in a name
        "\xE2\x84\nuser_pref(\"a.b\", \"\xFF\");\n",
        "user_pref(\"a.b\", \"x\"); user_pref(\"a.b\", \"y\");\n",
        QByteArray(70000, ' ') + "user_pref(\"a.b\", 9);",
    };
    const QStringList names = {QStringLiteral("a.b"), QStringLiteral("A.B"), QStringLiteral("a.k"), QStringLiteral("a.K"),
                               QStringLiteral("plain.2997"), QStringLiteral("ESCAPED.2988"), QStringLiteral("missing"),
                               QStringLiteral("(unbalanced[\\"), str("\xC3\xA9t\xC3\xA9"), QString()};
    for (const QByteArray& content : contents) {
        const QString text = QString::fromUtf8(content);
        for (const QString& name : names) {
            const QString expected = describe(PrefsJs::FindPreference(text, name));
            for (qsizetype blockSize : {1, 5, 64, 32 * 1024}) {
                if (blockSize == 1 && content.size() > 100000) continue;
                PrefsJs::PreferenceSearch search(name);
                for (qsizetype at = 0; at < content.size() && !search.needsWholeContent(); at += blockSize)
                    search.feed(QByteArrayView(content).sliced(at, qMin(blockSize, content.size() - at)));
                // Whatever needs the whole content is answered the plain way by the caller.
                if (!search.needsWholeContent()) {
                    EXPECT_EQ(describe(search.finish()), expected) << name.toStdString() << " " << blockSize;
                }
            }
        }
    }
}

TEST(PrefsReadingEquivalence, BlockSearchHandsOverOnlyWhatItCannotAnswer) {
    PrefsJs::PreferenceSearch ascii(QStringLiteral("a.b"));
    ascii.feed("user_pref(\"a.b\", 1);\n\xC3\xA9");
    EXPECT_FALSE(ascii.needsWholeContent());
    EXPECT_TRUE(PrefsJs::PreferenceSearch(str("\xC3\xA9t\xC3\xA9")).needsWholeContent());
    PrefsJs::PreferenceSearch folding(QStringLiteral("a.b"));
    folding.feed("\xC5\xBF");
    EXPECT_TRUE(folding.needsWholeContent());
}
