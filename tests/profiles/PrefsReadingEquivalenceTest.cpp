// The block-wise readers and the fast paths give what the plain way of reading gives: the whole
// content decoded at once, split at line feeds, each line parsed; the pattern search on the whole text.

#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "profiles/PrefsJs.h"
#include "support/PrefsReading.h"

namespace {

// Reads the literal as UTF-8, so the byte escapes in these tests stand for UTF-8 sequences, broken
// ones included.
QString str(const char* utf8) { return QString::fromUtf8(utf8); }

// Renders an optional value as "none", or as the index of the alternative it holds, a colon and
// its text. Two results therefore compare equal only when both the kind of value and its text
// match.
QString describe(const OptionalPrefValue& value) {
    if (!value) return QStringLiteral("none");
    return QString::number(value->index()) + QLatin1Char(':') + PrefValueToText(*value);
}

using prefsreading::Entries;
using prefsreading::ReadInBlocks;

// The map as it was written before it kept its texts compactly: a hash of the case-folded keys
// onto a list of (key as first spelled, value) in insertion order.
class ReferenceMap {
public:
    // Keys are matched by their case-folded form, and a key already present keeps its first
    // spelling and place; only its value is replaced. For example, inserting "A.b" = 1 and then
    // "a.B" = 2 leaves the one entry "A.b=2".
    void insert(const QString& key, const QString& value) {
        const QString folded = key.toCaseFolded();
        if (auto it = index_.constFind(folded); it != index_.constEnd()) {
            entries_[*it].second = value;
            return;
        }
        // The new entry's position is entries_.size() taken before the append, which is the index
        // it will sit at.
        index_.insert(folded, entries_.size());
        entries_.append({key, value});
    }
    // Asked keys are folded the same way as stored ones, so "A.B" finds "a.b".
    bool contains(const QString& key) const { return index_.contains(key.toCaseFolded()); }
    // A missing key gives a null QString, which the tests keep apart from an empty stored value.
    QString value(const QString& key) const {
        auto it = index_.constFind(key.toCaseFolded());
        return it == index_.constEnd() ? QString() : entries_[*it].second;
    }
    // Entries are listed as "key=value" in first-insertion order; this is the list the tests
    // compare with Entries of a TextMap.
    QStringList entries() const {
        QStringList out;
        for (const auto& [key, value] : entries_) out.append(key + QLatin1Char('=') + value);
        return out;
    }
    qsizetype size() const { return entries_.size(); }

private:
    // Maps each folded key to its position in entries_.
    QHash<QString, qsizetype> index_;
    // Holds each key as first spelled with its latest value, in insertion order.
    QList<QPair<QString, QString>> entries_;
};

// The plain way, into the reference map.
QStringList readWhole(const QByteArray& content) {
    // The plain reading, prefsreading::ReadWhole into the reference map, is the expected result
    // for every other way of reading.
    ReferenceMap map;
    prefsreading::ReadWhole(content, map);
    return map.entries();
}

// Every way of reading `content` gives the entries of the plain way, each value also found by its
// key spelled in another letter case.
void expectReadAsTheWholeContent(const QByteArray& content, const std::string& what) {
    const QStringList expected = readWhole(content);
    TextMap whole;
    PrefsJs::ReadInto(whole, content);
    // ASSERT ends the helper on a mismatch, so the letter-case checks below do not report every
    // key again.
    ASSERT_EQ(Entries(whole), expected) << what;
    // Each stored key must be found under its upper- and lower-case forms, and give the same
    // value.
    for (const QString& key : whole.keys()) {
        EXPECT_EQ(whole.value(key.toUpper()), whole.value(key)) << what;
        EXPECT_TRUE(whole.contains(key.toLower())) << what;
    }
    // Block sizes from 1 byte to 32 KiB put the block boundaries inside tokens, multibyte
    // sequences, CR LF pairs and line ends.
    for (qsizetype blockSize : {1, 2, 3, 5, 64, 4096, 32 * 1024}) {
        // Blocks under 64 bytes are skipped for contents over 20000 bytes, to keep the run short.
        if (blockSize < 64 && content.size() > 20000) continue;
        EXPECT_EQ(Entries(ReadInBlocks(content, blockSize)), expected) << what << ", blocks of " << blockSize;
    }
}

// Lines meant to sit at piece boundaries: byte order marks, broken UTF-8 sequences right before
// a line feed, carriage returns, letters that fold onto ASCII.
QByteArray trickyContent(int lines) {
    // Each %1 becomes the line's index, so names stay distinct. The broken kind leaves a cut
    // "\xE2\x84" both in a value and on a line of its own, and the long s in "uſer_pref" and the
    // Kelvin sign are letters that fold onto ASCII. The last kind, with no %1, sets "x" again and
    // again after stray lead bytes.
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
        // i % 10 cycles through the kinds in order.
        QByteArray line = kinds[i % std::size(kinds)];
        out += line.replace("%1", QByteArray::number(i));
        // At i = 0, 97, 194 and so on, a 40000-byte line is added, longer than a 32 KiB block. In
        // 5000 lines that makes 52 such lines.
        if (i % 97 == 0) out += QByteArray(40000, 'a') + '\n';  // a line longer than a piece
    }
    return out;
}

}  // namespace

TEST(PrefsReadingEquivalence, PiecesAndBlocksReadAsTheWholeContent) {
    // The contents are the empty one, one line with no line feed, BOMs at the start of two lines,
    // and two large tricky contents, the second ending without a line feed.
    const QByteArray contents[] = {
        QByteArray(),
        QByteArray("user_pref(\"a\", 1);"),
        QByteArray("\xEF\xBB\xBFuser_pref(\"a\", 1);\n\xEF\xBB\xBFuser_pref(\"b\", 2);\n"),
        trickyContent(5000),
        trickyContent(5000) + "user_pref(\"no.final.line.feed\", 3);",
    };
    for (const QByteArray& content : contents) {
        const QStringList expected = readWhole(content);
        TextMap map;
        PrefsJs::ReadInto(map, content);
        EXPECT_EQ(Entries(map), expected);
        // The sizes 7, 4096, just under, at and just over 32 * 1024, and 100000 put the boundaries
        // at many different offsets.
        for (qsizetype blockSize : {1, 7, 4096, 32 * 1024 - 1, 32 * 1024, 32 * 1024 + 1, 100000}) {
            // One-byte blocks are skipped for the tricky contents; their 52 long lines alone pass
            // 2 MB.
            if (blockSize == 1 && content.size() > 100000) continue;
            EXPECT_EQ(Entries(ReadInBlocks(content, blockSize)), expected) << blockSize;
        }
    }
}

TEST(PrefsReadingEquivalence, LineStartAndBooleansFoldAsQtDoes) {
    // The four line starts are a long s, all capitals, ü, and a Kelvin sign after the call name.
    // ParseLine must accept a line exactly when Qt's case-insensitive startsWith of "user_pref("
    // does, so its folding of the call name agrees with Qt's.
    for (const char* line : {"u\xC5\xBF" "er_pref(\"a\", 1);", "USER_PREF(\"a\", 1);", "\xC3\xBCser_pref(\"a\", 1);",
                             "user_pref\xE2\x84\xAA(\"a\", 1);"}) {
        const QString text = str(line);
        EXPECT_EQ(PrefsJs::ParseLine(text).has_value(),
                  QStringView(text).startsWith(QLatin1String("user_pref("), Qt::CaseInsensitive))
            << line;
    }
    // A value Qt's case-insensitive compare takes for true or false must be kept as written,
    // whatever that compare makes of the long s; every other value must come out as
    // NormalisedNumber gives it, "1" and also "tru".
    for (const char* value : {"true", "false", "TRUE", "FaLsE", "fal\xC5\xBF" "e", "tru", "truee", "1"}) {
        const auto parsed = PrefsJs::ParseLine(str("user_pref(\"a\", ") + str(value) + str(");"));
        ASSERT_TRUE(parsed.has_value());
        const bool boolText = str(value).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                              str(value).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(parsed->second, boolText ? str(value) : PrefsJs::NormalisedNumber(str(value))) << value;
    }
}

TEST(PrefsReadingEquivalence, KeptIntegersAreTheirOwnNormalForm) {
    // "-007" must come out as -7 and "00" as 0, the shortest forms of their double values.
    QStringList numbers = {QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("00"), QStringLiteral("-007")};
    QString digits;
    // For n = 1 to 17, these are: the digits cycling from 1 (n = 12 gives "123456789012"), its
    // negative, a 1 followed by n − 1 zeros, and n nines with its negative. At 17 digits the nines
    // pass what a double holds exactly, so they must normalise as the rounded double does.
    for (int n = 1; n <= 17; ++n) {
        digits += QChar(u'0' + n % 10);
        numbers << digits << QStringLiteral("-") + digits << QStringLiteral("1") + QString(n - 1, u'0')
                << QString(n, u'9') << QStringLiteral("-") + QString(n, u'9');
    }
    QRandomGenerator random(7);
    // These are 20000 random values below 10^15, which a double holds exactly.
    for (int i = 0; i < 20000; ++i) numbers << QString::number(random.generate64() % 1000000000000000ULL);
    for (const QString& number : numbers) {
        // The expected form is the double printed in fixed notation with the fewest digits that
        // read back to the same value.
        const QString plain = QString::number(number.toDouble(), 'f', QLocale::FloatingPointShortest);
        EXPECT_EQ(PrefsJs::NormalisedNumber(number), plain) << number.toStdString();
    }
}

TEST(PrefsReadingEquivalence, MapKeysFoldAsUnicodeCaseFolding) {
    // The keys include an accented ÉTÉ, a long s, a Kelvin sign and Σις with its final sigma. A
    // stored key must be found under another spelling exactly when both have the same Unicode case
    // folding, e.g. "K.X" for the Kelvin-sign key, both folding to "k.x".
    const QStringList keys = {str("a.B"), str("\xC3\x89T\xC3\x89"), str("a.\xC5\xBF"), str("\xE2\x84\xAA.x"), str("K.X"),
                              str("MiXeD.Case_1"), str("\xCE\xA3\xCE\xB9\xCF\x82")};
    for (const QString& stored : keys) {
        TextMap map;
        map.insert(stored, QStringLiteral("v"));
        // The stored key's own upper- and lower-case forms are asked too; for Σις, the upper form
        // ΣΙΣ folds the same, because the final sigma folds to σ.
        for (const QString& asked : keys + QStringList{stored.toUpper(), stored.toLower()}) {
            EXPECT_EQ(map.contains(asked), stored.toCaseFolded() == asked.toCaseFolded())
                << stored.toStdString() << " / " << asked.toStdString();
        }
    }
}

TEST(PrefsReadingEquivalence, BlockSearchFindsWhatThePatternFinds) {
    // The contents are an unclosed first call, a value on the next line, an upper-case call, a
    // BOM, a long s in the call name, a Kelvin sign in a name, broken UTF-8, two calls on one
    // line, and a call after 70000 spaces.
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
    // The names cover other letter cases of one name, a missing name, one made of pattern
    // metacharacters, a non-ASCII name and a null QString.
    const QStringList names = {QStringLiteral("a.b"), QStringLiteral("A.B"), QStringLiteral("a.k"), QStringLiteral("a.K"),
                               QStringLiteral("plain.2997"), QStringLiteral("ESCAPED.2988"), QStringLiteral("missing"),
                               QStringLiteral("(unbalanced[\\"), str("\xC3\xA9t\xC3\xA9"), QString()};
    for (const QByteArray& content : contents) {
        const QString text = QString::fromUtf8(content);
        for (const QString& name : names) {
            // FindPreference on the whole decoded text gives the expected answer.
            const QString expected = describe(PrefsJs::FindPreference(text, name));
            for (qsizetype blockSize : {1, 5, 64, 32 * 1024}) {
                if (blockSize == 1 && content.size() > 100000) continue;
                // Each block size starts a new search over the content from its first byte.
                PrefsJs::PreferenceSearch search(name);
                // Feeding stops as soon as the search reports that it needs the whole content; the
                // last block is cut to the bytes that remain.
                for (qsizetype at = 0; at < content.size() && !search.needsWholeContent(); at += blockSize)
                    search.feed(QByteArrayView(content).sliced(at, qMin(blockSize, content.size() - at)));
                // Whatever needs the whole content is answered the plain way by the caller.
                if (!search.needsWholeContent()) {
                    // finish is asked only when every block was fed without a hand-over.
                    EXPECT_EQ(describe(search.finish()), expected) << name.toStdString() << " " << blockSize;
                }
            }
        }
    }
}

TEST(PrefsReadingEquivalence, BlockSearchHandsOverOnlyWhatItCannotAnswer) {
    // A search for an ASCII name that is fed an ASCII line followed by the bytes of é still
    // answers by itself.
    PrefsJs::PreferenceSearch ascii(QStringLiteral("a.b"));
    ascii.feed("user_pref(\"a.b\", 1);\n\xC3\xA9");
    EXPECT_FALSE(ascii.needsWholeContent());
    // A non-ASCII name needs the whole content before any byte is fed.
    EXPECT_TRUE(PrefsJs::PreferenceSearch(str("\xC3\xA9t\xC3\xA9")).needsWholeContent());
    PrefsJs::PreferenceSearch folding(QStringLiteral("a.b"));
    // The bytes of ſ, which folds onto an ASCII s, make even a search for an ASCII name hand over.
    folding.feed("\xC5\xBF");
    EXPECT_TRUE(folding.needsWholeContent());
}

// The lines around the byte-wise reading's limits: what it reads itself (ASCII lines, and lines
// whose other bytes stand between the quotes of their value) and what it hands to ParseLine.
TEST(PrefsReadingEquivalence, LinesAtTheLimitsOfTheByteWiseReading) {
    const QByteArray lines[] = {
        // Letter case, spaces and the shape of the call.
        "USER_PREF(\"Upper.Call\", 1);",
        "User_Pref(\"mixed.call\", 2);",
        "  \t user_pref(\"indented\", 3);  \t",
        "\x0B\x0Cuser_pref(\"vertical.tab.form.feed\", 4);\x0B",
        "\x1Fuser_pref(\"unit.separator.is.no.space\", 5);",
        "user_pref( \"spaced.call\" ,   6 ) ;",
        "user_pref(\"no.space.after.comma\",7);",
        "user_pref(\"tab.after.comma\",\t8);",
        "user_pref(\"first, \", \"comma space inside the name\");",
        "user_pref(unquoted.name, 9);",
        "user_pref(\"\", \"empty name\");",
        "user_pref(\"empty.value\", );",
        "user_pref(\"empty.quoted\", \"\");",
        "user_pref(\"lone.quote\", \");",
        "user_pref(\"no.close\", 10)",
        "user_pref(\"close.early\", 11); // comment",
        "user_pref(\"close.inside\", \"a); b\");",
        "user_pref(\"close.inside.and.after\", \"a); b\"); x",
        "user_pref(\"close.twice\", 12););",
        "user_pref(",
        "user_pref(\"a\", 1",
        "user_pre(\"short\", 1);",
        "// user_pref(\"commented\", 1);",
        // Values: Booleans, numbers, strings and escapes.
        "user_pref(\"b1\", true);", "user_pref(\"b2\", FALSE);", "user_pref(\"b3\", True );",
        "user_pref(\"b4\", \"true\");", "user_pref(\"b5\", truee);", "user_pref(\"b6\", tru);",
        "user_pref(\"n1\", 007);", "user_pref(\"n2\", -0);", "user_pref(\"n3\", 1.50);", "user_pref(\"n4\", 1e5);",
        "user_pref(\"n5\", .5);", "user_pref(\"n6\", 5.);", "user_pref(\"n7\", 123456789012345678);",
        "user_pref(\"n8\", -999999999999999);", "user_pref(\"n9\", 0.1000);", "user_pref(\"n10\", --1);",
        "user_pref(\"n11\", 1.7976931348623157e308);", "user_pref(\"n12\", 99999999999999999999999);",
        "user_pref(\"e1\", \"a\\\"b\\\\c\\/d\\'e\");", "user_pref(\"e2\", \"\\n\\r\\t\\b\\f\\v\\0\");",
        "user_pref(\"e3\", \"\\x41\\xe9\\xFF\\x4\\xZZ\\x\");",
        "user_pref(\"e4\", \"\\u00e9\\u20AC\\uD83D\\uDE00\\u{1F600}\");",
        "user_pref(\"e5\", \"trailing\\\\\");", "user_pref(\"e6\", \"lone trailing\\\");",
        "user_pref(\"e7\", \"\\q\\%\");",
        "user_pref(\"e8\", \"\\u12\\u{110000}\\u{}\");",
        // Other bytes than ASCII: in the value only (read byte-wise), or anywhere else (ParseLine).
        "user_pref(\"path\", \"/Users/\xC3\xA9lodie/T\xC3\xA9l\xC3\xA9" "chargements\");",
        "user_pref(\"emoji\", \"\xF0\x9F\x98\x80 and \\u00e9\");",
        "user_pref(\"broken\", \"\xE2\x84\");", "user_pref(\"broken.end\", \"x\xF0\x9F\");",
        "user_pref(\"lone.continuation\", \"\x80\xBF\");", "user_pref(\"overlong\", \"\xC0\xAF\xED\xA0\x80\");",
        "user_pref(\"bom.in.value\", \"\xEF\xBB\xBFstarts with a BOM\");",
        "user_pref(\"bom.later\", \"a\xEF\xBB\xBF\");",
        "user_pref(\"cl\xC3\xA9\", \"accented name\");",
        "user_pref(\"CL\xC3\x89\", \"accented name again\");",
        "user_pref(\"\xC5\xBF" "hort\", \"long s in the name\");",
        "user_pref(\"SHORT\", \"folds onto it\");",
        "user_pref(\"Kelvin.\xE2\x84\xAA\", 1);", "user_pref(\"kelvin.k\", 2);",
        "\xC2\xA0user_pref(\"after.no.break.space\", 1);",
        "user_pref(\"before.no.break.space\", 1);\xC2\xA0",
        "\xC2\x85user_pref(\"after.next.line\", 1);",
        "\xE2\x80\xA8user_pref(\"after.line.separator\", 1);",
        "user_pref(\"nbsp.before.value\",\xC2\xA0\"v\");",
        "user_pref(\"nbsp.after.comma\", \xC2\xA0\"v\");",
        "user_pref(\"nbsp.before.close\", \"v\"\xC2\xA0);",
        "user_pref(\"number.with.nbsp\", 1\xC2\xA0);",
        "user_pref(\"nbsp.comma\",\xC2\xA0 1);",
        "u\xC5\xBF" "er_pref(\"long.s.call\", 1);",
        "\xEF\xBB\xBFuser_pref(\"bom.line\", 1);",
        "user_pref(\"unquoted.accent\", \xC3\xA9t\xC3\xA9);",
        "user_pref(\"vrai\", TRU\xC3\x89);",
        "user_pref(\"\xFF\", 1);",
        // The same names again, in other letter cases: the first spelling and the last value stay.
        "user_pref(\"upper.call\", \"again\");", "user_pref(\"B1\", false);", "user_pref(\"PATH\", \"C:\\\\\");",
        "user_pref(\"Path\", \"\xC3\xA9\");", "USER_PREF(\"N1\", 8);",
    };
    // The five line ends include "\n\r" and an empty line after the line.
    const char* ends[] = {"\n", "\r", "\r\n", "\n\r", "\n\n"};
    QByteArray all;
    // Each line is read with every line end, with none and after a BOM. The lines then go into one
    // content, with the ends taken in turn by index.
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        for (const char* end : ends)
            expectReadAsTheWholeContent(lines[i] + QByteArray(end), std::string(lines[i].constData()));
        expectReadAsTheWholeContent(lines[i], std::string(lines[i].constData()) + " (no line end)");
        expectReadAsTheWholeContent("\xEF\xBB\xBF" + lines[i], std::string(lines[i].constData()) + " (after a BOM)");
        all += lines[i] + ends[i % std::size(ends)];
    }
    expectReadAsTheWholeContent(all, "all the lines");
    expectReadAsTheWholeContent("\xEF\xBB\xBF" + all, "all the lines after a BOM");
    // With two BOMs, the second BOM stands before the first line's text.
    expectReadAsTheWholeContent("\xEF\xBB\xBF\xEF\xBB\xBF" + all, "all the lines after two BOMs");
    QByteArray crOnly = all;
    // Every LF turns into CR, so the CR LF ends become CR CR.
    crOnly.replace('\n', '\r');
    expectReadAsTheWholeContent(crOnly, "all the lines, CR only");
}

// Lines made of random pieces (syntax, spaces, letters in any case, escapes, accented and broken
// UTF-8, byte order marks, line ends) read as the plain way reads them, in blocks of any size.
TEST(PrefsReadingEquivalence, RandomLinesReadAsTheWholeContent) {
    // The pieces mix call starts, quotes, separators, spaces, letters that fold together, escapes,
    // broken and whole UTF-8, BOMs, no-break spaces, line ends, and two whole lines of one name in
    // two letter cases.
    const QByteArray pieces[] = {
        "user_pref(", "USER_PREF(", "User_pref(", "\"", "\", ", ", ", ",", " ", "\t", "\x0B", ");", ")", ";",
        "a", "B", ".", "k", "s", "true", "FALSE", "0", "1", "-", "12", "1.5", "007", "1e3", "\\", "\\\"", "\\\\",
        "\\n", "\\x41", "\\xe9", "\\u00e9", "\\u{1F600}", "\\u", "\xC3\xA9", "\xC3\x89", "\xC5\xBF", "\xE2\x84\xAA",
        "\xF0\x9F\x98\x80", "\xE2\x84", "\xC3", "\x80", "\xFF", "\xEF\xBB\xBF", "\xC2\xA0", "\xC2\x85", "\n", "\r",
        "\r\n", "user_pref(\"name\", \"value\");\n", "user_pref(\"NAME\", 2);\n",
    };
    // The fixed seed gives the same 300 contents on every run.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 300; ++round) {
        QByteArray content;
        // Each content has between 1 and 120 pieces.
        const int count = 1 + int(random.bounded(120));
        for (int i = 0; i < count; ++i) content += pieces[random.bounded(int(std::size(pieces)))];
        expectReadAsTheWholeContent(content, "round " + std::to_string(round) + ": " + content.toStdString());
        // The test stops at the first failing round, so a single fault prints one content rather
        // than many long ones.
        if (HasFailure()) return;
    }
}

// The map itself against the way it was written before, through every kind of key and value, the
// same names spelled in other letter cases within a batch's reach, replaced values (which it
// compacts away), copies, moves and clearing.
TEST(TextMapCompact, BehavesAsTheMapOfQStringsItReplaced) {
    // The names hold pairs that fold together: a and A, é and É, ſ and S, the Kelvin sign and k,
    // the Angstrom sign and å, ÿ and Ÿ. They also hold Σις, an emoji, and both a null and an empty
    // QString.
    const QStringList names = {
        str("a"), str("A"), str("b.c"), str("B.C"), str("\xC3\xA9t\xC3\xA9"), str("\xC3\x89T\xC3\x89"), str("\xC5\xBF"),
        str("S"), str("\xE2\x84\xAA"), str("k"), str("\xC3\xA5"), str("\xE2\x84\xAB"), str("\xC3\xBF"), str("\xC5\xB8"),
        str("\xCE\xA3\xCE\xB9\xCF\x82"), str("\xF0\x9F\x98\x80"), QString(), str(""),
        str("long.name.of.some.Preference.0123456789")};
    // The values keep null apart from empty and include a 300-character text, a lone surrogate and
    // embedded line ends.
    const QStringList values = {str("true"), str("false"), str("TRUE"), str(""), QString(), str("0"),
                                str("caf\xC3\xA9"), str("\xE2\x82\xAC"), str("\xF0\x9F\x98\x80"),
                                QString(300, QLatin1Char('x')), QString(QChar(0xD800)), str("with\nline\nends")};
    QRandomGenerator random(42);
    // Each key is a name plus a number from 0 to 29, so keys recur, and letter-case variants of
    // one key meet often.
    const auto anyKey = [&] { return names[random.bounded(int(names.size()))] + QString::number(random.bounded(30)); };
    const auto anyValue = [&] { return values[random.bounded(int(values.size()))]; };
    TextMap map;
    ReferenceMap reference;
    // Only the keys ending in "1" are looked up, each in three spellings. Null-ness is compared as
    // well, so a missing key and an empty value stay apart.
    const auto check = [&](int round) {
        ASSERT_EQ(Entries(map), reference.entries()) << round;
        ASSERT_EQ(map.size(), reference.size());
        ASSERT_EQ(map.isEmpty(), reference.size() == 0);
        for (const QString& name : names) {
            const QString one = QStringLiteral("1");
            for (const QString& key : {name + one, name.toUpper() + one, name.toLower() + one}) {
                ASSERT_EQ(map.contains(key), reference.contains(key)) << key.toStdString();
                ASSERT_EQ(map.value(key), reference.value(key)) << key.toStdString();
                ASSERT_EQ(map.value(key).isNull(), reference.value(key).isNull()) << key.toStdString();
            }
        }
        EXPECT_TRUE(map.value(QStringLiteral("missing")).isNull());
        EXPECT_EQ(map.value(QStringLiteral("missing"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    };
    for (int round = 0; round < 400; ++round) {
        // Of the five outcomes, two run plain inserts, one runs a batch, one runs a copy or move
        // assignment, and one clears with a chance of one in 20.
        switch (random.bounded(5)) {
        case 0:
        case 1:
            for (int i = 0; i < 60; ++i) {
                const QString key = anyKey();
                const QString value = anyValue();
                map.insert(key, value);
                reference.insert(key, value);
            }
            break;
        case 2: {
            TextMap::Batch batch(map);
            for (int i = 0; i < 60; ++i) {
                const QString key = anyKey();
                const QString value = anyValue();
                const QByteArray latin1 = key.toLatin1();
                // insertLatin1 is used only for keys that survive a round trip through Latin-1,
                // and then on a coin toss.
                if (QString::fromLatin1(latin1) == key && random.bounded(2))
                    batch.insertLatin1(QLatin1StringView(latin1), value);
                else
                    batch.insert(key, value);
                reference.insert(key, value);
            }
            break;
        }
        case 3: {
            const TextMap copy(map);
            // The map is assigned either the named copy or a temporary built from it, so both copy
            // and move assignment are run.
            map = random.bounded(2) ? copy : TextMap(copy);
            break;
        }
        default:
            // Clearing thus happens in about one round in 100; the reference is reset with it.
            if (random.bounded(20) == 0) {
                map.clear();
                reference = ReferenceMap();
            }
            break;
        }
        check(round);
        if (HasFailure()) return;
    }
}

// A large map, as a large prefs.js makes it, grown from nothing and from a reservation.
TEST(TextMapCompact, LargeMapsFindEveryKey) {
    for (const bool reserved : {false, true}) {
        TextMap map;
        // The second pass reserves first, with 150000 and 4 << 20 (4194304) as arguments.
        if (reserved) map.reserve(150000, 4 << 20);
        {
            // The batch lives in its own scope, so it is destroyed before the map is checked.
            TextMap::Batch batch(map);
            for (int i = 0; i < 200000; ++i) {
                // i % 150000 makes the first 50000 keys come twice, and the second value must win:
                // key 7 gets "7", then "150007".
                const QByteArray key = "some.Preference." + QByteArray::number(i % 150000);
                batch.insertLatin1(QLatin1StringView(key), QString::number(i));
            }
        }
        ASSERT_EQ(map.size(), 150000);
        // Every seventh key is asked for in another letter case.
        for (int i = 0; i < 150000; i += 7) {
            const QString key = QStringLiteral("SOME.preference.") + QString::number(i);
            ASSERT_EQ(map.value(key), QString::number(i < 50000 ? i + 150000 : i)) << i;
        }
        // Key 150000 was never inserted; i % 150000 only reaches 149999.
        EXPECT_FALSE(map.contains(QStringLiteral("some.preference.150000")));
        // keys() starts with the first key inserted, in its original spelling.
        EXPECT_EQ(map.keys().first(), QStringLiteral("some.Preference.0"));
    }
}
