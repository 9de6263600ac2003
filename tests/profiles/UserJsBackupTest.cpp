#include <gtest/gtest.h>

#include "profiles/UserJsContent.h"
#include "profiles/UserJsFormat.h"

namespace {
QString str(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(UserJsBackup, OnlyWhatTheApplicationCanHaveWrittenNeedsNoCopy) {
    const QString header = UserJs::Header();
    const QString zen = UserJs::SectionHeading(str("Zen"));
    const QString network = UserJs::SectionHeading(str("Network & Connectivity"));
    // A Boolean, a text and an integer preference of the Zen and Network pages.
    const QString inZen = header + str("\n\n") + zen + str("\n");
    const QString inNetwork = header + str("\n\n") + network + str("\n");
    QStringList own = {
        QString(),
        header,
        header + str("\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", false);\nuser_pref(\"dom.popup_allowed_events\", \"x \\\"y\\\" "
                    "\\\\ é\");\n\n") +
            network + str("\nuser_pref(\"network.http.speculative-parallel-limit\", -7);\n\n"),
        header + str("\n") + UserJs::D1 + str("\n") + UserJs::D2 + str("\n") + UserJs::D3 + str("\n") + UserJs::D4 +
            str("\n\n") + zen + str("\n") + UserJs::SectionMarker(str("Zen")) +
            str("\nuser_pref(\"browser.warnOnQuit\", true);\n\n") + UserJs::E1 + str("\n") + UserJs::E2 + str("\n"),
    };
    for (const char* value : {"2147483647", "-2147483648", "0"})
        own.append(inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", ") + str(value) + str(");\n\n"));
    for (const char* value : {"", "true", "a\\u0001b"})
        own.append(inZen + str("user_pref(\"dom.popup_allowed_events\", \"") + str(value) + str("\");\n\n"));
    for (const QString& content : own) EXPECT_TRUE(UserJs::Read(content.toUtf8()).onlyOwn) << content.toStdString();

    const QString foreign[] = {
        str("user_pref(\"browser.warnOnQuit\", true);\n"),                          // no header
        header.left(header.size() - 3) + str("\n"),                                 // header edited
        header + str("\nuser_pref(\"browser.warnOnQuit\", true);\n"),               // outside any block
        inZen + str("// mine\n\n"),                                                   // a comment
        inZen + str("user_pref(\"browser.warnOnQuit\", true); // mine\n\n"),          // after a line
        inZen + str("user_pref(\"browser.warnOnQuit\", true);\r\n\n"),                // another line end
        inZen + str("user_pref(\"browser.warnOnQuit\", true); user_pref(\"browser.warnOnQuit\", false);\n\n"),
        inZen + str("pref(\"browser.warnOnQuit\", true);\n\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"x\"y\");\n\n"),        // unescaped quote
        header + str("\n\n/*** [SECTION Elsewhere] ***/\nuser_pref(\"browser.warnOnQuit\", true);\n"),
        // Names the application never writes, or not in that block.
        inZen + str("user_pref(\"my.hand.added\", \"keep me\");\n\n"),
        inNetwork + str("user_pref(\"network.trr.uri\", \"https://my.doh/\");\n\n"),
        inNetwork + str("user_pref(\"browser.warnOnQuit\", true);\n\n"),              // a Zen preference
        inZen + str("user_pref(\"Browser.warnOnQuit\", true);\n\n"),                  // another name for Firefox
        inZen + str("user_pref(\"vantirel_user.js.parrot\", \"mine\");\n\n"),
        // Values the application never writes for that preference's kind.
        inZen + str("user_pref(\"browser.warnOnQuit\", 5);\n\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", TRUE);\n\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", \"true\");\n\n"),
        inZen + str("user_pref(\"my.int\", 99999999999999999999);\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 99999999999999999999);\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 2147483648);\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 007);\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", -0);\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", \"20\");\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 1.5);\n\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", true);\n\n"),            // a text written bare
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"\\x41\");\n\n"),        // another escape
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"a\\\");\n\n"),        // a lone backslash
    };
    for (const QString& content : foreign) EXPECT_FALSE(UserJs::Read(content.toUtf8()).onlyOwn) << content.toStdString();
}
