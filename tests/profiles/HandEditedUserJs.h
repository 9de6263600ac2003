#pragma once
// user.js files as the program writes them and as a user may have edited them since, with what the
// program must take for its own lines and what Firefox takes from each. Each rule of Firefox's
// reader has a file that comes out otherwise when the rule alone is broken. Every value differs
// from Firefox's own default, which Firefox would not save in prefs.js.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "profiles/UserJsFormat.h"

namespace handedited {

inline QString S(const char* utf8) { return QString::fromUtf8(utf8); }

inline const QByteArray kNoCertDb = "user_pref(\"security.nocertdb\", true);";
inline const QByteArray kShortcuts = "user_pref(\"permissions.default.shortcuts\", 2);";
inline const QByteArray kPopups = "user_pref(\"dom.popup_allowed_events\", \"click\");";
inline const QByteArray kWarnOnQuit = "user_pref(\"browser.warnOnQuit\", false);";
// Preferences the program did not write there: one on the Security page, one on the Privacy page
// and on the Zen page.
inline const QByteArray kKeyword = "user_pref(\"keyword.enabled\", false);";
inline const QByteArray kSuggest = "user_pref(\"browser.search.suggest.enabled\", false);";
inline QByteArray shortcuts(const char* value) {
    return QByteArray("user_pref(\"permissions.default.shortcuts\", ") + value + ");";
}

inline QByteArray securityHeading() { return UserJs::SectionHeading(S("Security & Protection")).toUtf8(); }
inline QByteArray zenHeading() { return UserJs::SectionHeading(S("Zen")).toUtf8(); }

// Two blocks, as the program writes them.
inline QByteArray written() {
    return UserJs::HeaderAndEmptyLine().toUtf8() + "\n" + securityHeading() + "\n" + kNoCertDb + "\n" + kShortcuts +
           "\n\n" + zenHeading() + "\n" + kPopups + "\n" + kWarnOnQuit + "\n\n";
}

struct Case {
    const char* what;
    QByteArray bytes;
    QStringList own;  // the own lines the program takes, in file order, in the form it writes them
    // What Firefox holds afterwards, by name, beside the own lines' values: a preference of no
    // catalogue row, or a catalogue preference that Firefox takes and the program leaves to the
    // user; an empty value: nothing.
    QMap<QString, QString> firefox{};
};

inline std::vector<Case> Cases() {
    const QByteArray base = written();
    const auto edited = [&base](const QByteArray& from, const QByteArray& to) { return QByteArray(base).replace(from, to); };
    const auto texts = [](std::initializer_list<QByteArray> lines) {
        QStringList out;
        for (const QByteArray& line : lines) out.append(QString::fromUtf8(line));
        return out;
    };
    const QStringList all = texts({kNoCertDb, kShortcuts, kPopups, kWarnOnQuit});
    const QStringList allButNoCertDb = all.mid(1);
    // The own lines once a later line sets the shortcuts again.
    const auto shortcutsLast = [&texts](const QByteArray& line) { return texts({kNoCertDb, kPopups, kWarnOnQuit, line}); };
    const QByteArray header = UserJs::Header().toUtf8();
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray nul(1, '\0');
    QByteArray latin1 = base;
    latin1.replace("exécution", "ex\xE9" "cution").replace("écrasées", "\xE9" "cras\xE9" "es");
    QByteArray farBelow = base;
    for (int i = 0; i < 40; ++i) farBelow += "user_pref(\"my.pref." + QByteArray::number(i) + "\", " + QByteArray::number(i) + ");\n";

    return {
        {"as written", base, all},
        // Comments and strings run over line ends.
        {"a /* note left open above the blocks, closed by the first heading", edited(header, header + "/* notes\n"), all},
        {"a string over line ends whose inner lines would be read outside it",
         edited(kShortcuts + "\n", kShortcuts + "\nuser_pref(\"my.note\", \"a\n\n" + zenHeading() +
                                       "\nuser_pref('permissions.default.shortcuts', 3);\n\");\n"),
         all, {{S("my.note"), S("a\n\n/*** [SECTION Zen] ***/\nuser_pref('permissions.default.shortcuts', 3);\n")}}},
        {"an own line within /* */ over lines", edited(kNoCertDb, "/*\n" + kNoCertDb + "\n*/"), allButNoCertDb},
        {"an own line behind //", edited(kNoCertDb, "// " + kNoCertDb), allButNoCertDb},
        {"an own line behind #, and a # note in the block", edited(kNoCertDb, "# " + kNoCertDb + "\n# réglages"),
         allButNoCertDb},
        {"a # note after a line", edited(kShortcuts, kShortcuts + " # mes réglages"), all},
        {"an own line after a // that holds /*", edited(kNoCertDb, "// a /* b\n" + kNoCertDb), all},
        {"a /* within a string", edited(kNoCertDb, "user_pref(\"my.note\", \"a /* b\");\n" + kNoCertDb), all,
         {{S("my.note"), S("a /* b")}}},
        // Blanks and escapes.
        {"indents, trailing blanks, a comment after a line, a heading with a blank after it",
         edited(kNoCertDb, "  " + kNoCertDb + "  // mine")
             .replace(kShortcuts, "\t" + kShortcuts + "   ")
             .replace(zenHeading(), zenHeading() + " "),
         all},
        {"a vertical tab and a form feed as blanks", edited(kShortcuts, "user_pref(\v\"permissions.default.shortcuts\",\f3);"),
         texts({kNoCertDb, shortcuts("3"), kPopups, kWarnOnQuit})},
        {"escapes and single quotes",
         edited(kPopups, "user_pref('dom.popup_allowed_events', 'cl\\x69ck \\u00e9t\\u00e9 \\\"q\\\" \\ud83d\\ude00');"),
         {S(kNoCertDb), S(kShortcuts), S("user_pref(\"dom.popup_allowed_events\", \"click été \\\"q\\\" 😀\");"),
          S(kWarnOnQuit)}},
        {"escapes of line ends, a backslash and a quote",
         base + "user_pref(\"dom.popup_allowed_events\", \"dbl\\nclick\\r \\\\ \\' \\\"\");\n",
         texts({kNoCertDb, kShortcuts, kWarnOnQuit}) +
             QStringList{S("user_pref(\"dom.popup_allowed_events\", \"dbl\\nclick\\r \\\\ ' \\\"\");")}},
        {"escapes Firefox refuses",
         base + "user_pref(\"dom.popup_allowed_events\", \"a\\x00b\");\nuser_pref(\"dom.popup_allowed_events\", \"a\\u0000b\");\n"
                "user_pref(\"dom.popup_allowed_events\", \"a\\ud800b\");\nuser_pref(\"dom.popup_allowed_events\", \"a\\udc00b\");\n"
                "user_pref(\"dom.popup_allowed_events\", \"a\\ud800\\u0041b\");\n"
                "user_pref(\"dom.popup_allowed_events\", \"a\\tb\");\nuser_pref(\"dom.popup_allowed_events\", \"a\\x4\");\n",
         all},
        // Which assignment Firefox takes, wherever it stands.
        {"an empty line between a heading and its lines", edited(securityHeading() + "\n", securityHeading() + "\n\n"), all},
        {"a line of spaces and a form feed between headings and their lines",
         edited(securityHeading() + "\n", securityHeading() + "\n   \n").replace(zenHeading() + "\n", zenHeading() + "\n\f\n"),
         all},
        {"a note between a heading and its lines", edited(securityHeading() + "\n", securityHeading() + "\n// Mes réglages\n"),
         all},
        {"a heading's section name retyped", edited("SECTION Zen", "SECTION Tranquillité"), all},
        {"a heading deleted", edited(zenHeading() + "\n", ""), all},
        {"two blocks merged", edited(kShortcuts + "\n\n" + zenHeading() + "\n", kShortcuts + "\n"), all},
        {"an own line below the mark",
         base + "user_pref(\"vantirel_user.js.written\", \"2026-12-14T10:00:00.000Z 01234567 89abcdef\");\n" + kSuggest + "\n",
         all + texts({kSuggest}), {{S("vantirel_user.js.written"), S("2026-12-14T10:00:00.000Z 01234567 89abcdef")}}},
        {"a user's line right below a block, after its empty line",
         edited(kShortcuts + "\n\n", kShortcuts + "\n\n" + kKeyword + "\n"), texts({kNoCertDb, kShortcuts, kKeyword, kPopups, kWarnOnQuit})},
        {"a catalogue line of the user's far below the blocks", farBelow + kKeyword + "\n", all + texts({kKeyword})},
        {"a later line with another value", base + shortcuts("1") + "\n", shortcutsLast(shortcuts("1"))},
        {"a later line with the same value", base + kShortcuts + "\n", shortcutsLast(kShortcuts)},
        {"later lines of the wrong kind",
         base + "user_pref(\"permissions.default.shortcuts\", \"1\");\nuser_pref(\"security.nocertdb\", 0);\n"
                "user_pref(\"dom.popup_allowed_events\", true);\n",
         all},
        {"pref and sticky_pref set no user value",
         base + "pref(\"permissions.default.shortcuts\", 3);\nsticky_pref(\"dom.popup_allowed_events\", \"dblclick\");\n", all},
        {"names that differ in letter case", base + "user_pref(\"Permissions.default.shortcuts\", 3);\n", all,
         {{S("Permissions.default.shortcuts"), S("3")}}},
        {"signs and digits",
         base + "user_pref(\"permissions.default.shortcuts\", +3);\nuser_pref(\"permissions.default.shortcuts\", 1abc);\n"
                "user_pref(\"permissions.default.shortcuts\", 4294967297);\nuser_pref(\"permissions.default.shortcuts\", 2147483648);\n"
                "user_pref(\"permissions.default.shortcuts\", -2147483649);\n",
         shortcutsLast(shortcuts("3"))},
        {"the smallest integer", base + shortcuts("-2147483648") + "\n", shortcutsLast(shortcuts("-2147483648"))},
        // Syntax errors: Firefox skips to the next ';'.
        {"a syntax error above an own line", edited(kNoCertDb, "user_pref(\"my.broken\", 1)\n" + kNoCertDb), allButNoCertDb},
        {"a syntax error skips an assignment after it on the line, and no further",
         base + "user_pref(\"my.broken\" 1, user_pref(\"permissions.default.shortcuts\", 1); " + kSuggest + "\n",
         all + texts({kSuggest})},
        {"a lone / takes the character after it", base + "/\"; " + shortcuts("3") + "\n", shortcutsLast(shortcuts("3"))},
        // Line ends and bytes.
        {"CR LF line ends", edited("\n", "\r\n"), all},
        {"CR line ends", edited("\n", "\r"), all},
        {"the header's first line deleted", base.mid(3), all},
        {"the whole file in Latin-1", latin1, all},
        {"no header", base.mid(header.size()), all},
        {"no line end after the last line", base.chopped(2), all},
        {"a byte-order mark", bom + base, all},
        {"a byte-order mark, CR LF line ends", bom + edited("\n", "\r\n"), all},
        {"a byte-order mark and a heading on the first line", bom + base.mid(header.size() + 2), all},
        {"a byte-order mark and a heading on the first line, CR LF line ends",
         bom + edited("\n", "\r\n").mid(header.size() + header.count('\n') + 4), all},
        {"a NUL between tokens above the blocks", edited(header + "\n", header + nul + "\n"), {}},
        {"a NUL between tokens in a block", edited(kShortcuts, kShortcuts + nul), texts({kNoCertDb, kShortcuts})},
        {"a NUL in a string", edited(kNoCertDb, "user_pref(\"my.note\", 'a" + nul + " b;\n" + kNoCertDb), all},
        {"a NUL in a /* */ comment in a block", edited("[SECTION Zen]", "[SECTION" + nul + " Zen]"),
         texts({kNoCertDb, kShortcuts, kWarnOnQuit})},
        // Past the NUL, Firefox reads the comment's words to the next ';': up to the end of the first
        // line in a block, or of the whole file when the apostrophes of the text open strings.
        {"a NUL in the header's box", edited(" * Vantirel", " *" + nul + " Vantirel"), allButNoCertDb},
        {"a NUL in the header's first comment", edited("Vous pouvez", "Vous" + nul + "pouvez"), {}},
        {"a NUL in a // comment above the blocks", edited(header + "\n", header + "\n// note" + nul + kSuggest + "\n"),
         texts({kSuggest}) + all},
        {"a NUL in a // comment in a block", edited(kNoCertDb, "// mine" + nul + kNoCertDb), all},
        {"an incomplete UTF-8 sequence at the end of a text value",
         edited(kPopups, "user_pref(\"dom.popup_allowed_events\", \"click\xE9\");"),
         texts({kNoCertDb, kShortcuts, kWarnOnQuit}), {{S("dom.popup_allowed_events"), S("click\uFFFD")}}},
        {"an incomplete UTF-8 sequence at the end of a name",
         edited(kShortcuts, "user_pref(\"permissions.default.shortcuts\xE9\", 2);"),
         texts({kNoCertDb, kPopups, kWarnOnQuit}), {{S("permissions.default.shortcuts\uFFFD"), S("2")}}},
    };
}

}  // namespace handedited
