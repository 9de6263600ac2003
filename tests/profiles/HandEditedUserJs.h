#pragma once
// user.js files as the program writes them and as a user may have edited them since, with what the
// program must take for its own lines and what Firefox takes from each. Every value differs from
// Firefox's own default, which Firefox would not save in prefs.js.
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
    QStringList own;                 // the own lines the program takes, in the form it writes them
    QMap<QString, QString> firefox;  // what Firefox holds afterwards, by name; empty: nothing
};

inline std::vector<Case> Cases() {
    const QByteArray base = written();
    const auto edited = [&base](const QByteArray& from, const QByteArray& to) { return QByteArray(base).replace(from, to); };
    const QStringList all = {S(kNoCertDb), S(kShortcuts), S(kPopups), S(kWarnOnQuit)};
    const QStringList allButNoCertDb = all.mid(1);
    const QMap<QString, QString> taken = {{S("security.nocertdb"), S("true")},
                                          {S("permissions.default.shortcuts"), S("2")},
                                          {S("dom.popup_allowed_events"), S("click")},
                                          {S("browser.warnOnQuit"), S("false")}};
    const auto with = [&taken](const char* name, const char* value) {
        QMap<QString, QString> out = taken;
        out.insert(S(name), S(value));
        return out;
    };
    const QByteArray header = UserJs::Header().toUtf8();
    QByteArray latin1 = base;
    latin1.replace("exécution", "ex\xE9" "cution").replace("écrasées", "\xE9" "cras\xE9" "es");

    return {
        {"as written", base, all, taken},
        // Comments and strings run over line ends.
        {"a /* note left open above the blocks, closed by the first heading", edited(header, header + "/* notes\n"), all,
         taken},
        {"a string over line ends that holds a heading and a line",
         edited(kShortcuts + "\n", kShortcuts + "\nuser_pref(\"my.note\", \"a\n\n" + zenHeading() +
                                       "\nuser_pref(\\\"security.nocertdb\\\", false);\");\n"),
         all, with("my.note", "a\n\n/*** [SECTION Zen] ***/\nuser_pref(\"security.nocertdb\", false);")},
        {"an own line within /* */ over lines", edited(kNoCertDb, "/*\n" + kNoCertDb + "\n*/"), allButNoCertDb,
         with("security.nocertdb", "")},
        {"an own line behind //", edited(kNoCertDb, "// " + kNoCertDb), allButNoCertDb, with("security.nocertdb", "")},
        {"an own line behind #, and a # note in the block",
         edited(kNoCertDb, "# " + kNoCertDb + "\n# réglages"), allButNoCertDb, with("security.nocertdb", "")},
        {"an own line after a // that holds /*", edited(kNoCertDb, "// a /* b\n" + kNoCertDb), all, taken},
        {"a /* within a string", edited(kNoCertDb, "user_pref(\"my.note\", \"a /* b\");\n" + kNoCertDb), all,
         with("my.note", "a /* b")},
        // Blanks and comments around an assignment.
        {"indents, trailing blanks, a comment after a line, a heading with a blank after it",
         edited(kNoCertDb, "  " + kNoCertDb + "  // mine")
             .replace(kShortcuts, "\t" + kShortcuts + "   ")
             .replace(zenHeading(), zenHeading() + " "),
         all, taken},
        {"escapes and single quotes",
         edited(kPopups, "user_pref('dom.popup_allowed_events', 'cl\\x69ck \\u00e9t\\u00e9 \\\"q\\\"');"),
         {S(kNoCertDb), S(kShortcuts), S("user_pref(\"dom.popup_allowed_events\", \"click été \\\"q\\\"\");"),
          S(kWarnOnQuit)},
         with("dom.popup_allowed_events", "click été \"q\"")},
        // Which assignment Firefox takes.
        {"a later hand line sets an own name again", base + "user_pref(\"permissions.default.shortcuts\", 1);\n",
         {S(kNoCertDb), S(kPopups), S(kWarnOnQuit)}, with("permissions.default.shortcuts", "1")},
        {"a user's line right below a block, after its empty line",
         edited(kShortcuts + "\n\n", kShortcuts + "\n\nuser_pref(\"keyword.enabled\", false);\n"), all,
         with("keyword.enabled", "false")},
        {"a syntax error above an own line, which Firefox skips to its ';'",
         edited(kNoCertDb, "user_pref(\"my.broken\", 1)\n" + kNoCertDb), allButNoCertDb,
         with("security.nocertdb", "")},
        // Line ends and bytes.
        {"CR LF line ends", edited("\n", "\r\n"), all, taken},
        {"CR line ends", edited("\n", "\r"), all, taken},
        {"the header's first line deleted", base.mid(3), all, taken},
        {"the whole file in Latin-1", latin1, all, taken},
        {"no header", base.mid(header.size()), all, taken},
        {"no line end after the last line", base.chopped(2), all, taken},
    };
}

}  // namespace handedited
