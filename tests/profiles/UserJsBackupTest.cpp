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
    const QString own[] = {
        QString(),
        header,
        header + str("\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", false);\nuser_pref(\"dom.popup_allowed_events\", \"x \\\"y\\\" "
                    "\\\\ é\");\n\n") +
            network + str("\nuser_pref(\"network.http.speculative-parallel-limit\", -7);\n\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 2147483647);\n"
                        "user_pref(\"network.http.speculative-parallel-limit\", -2147483648);\n"
                        "user_pref(\"network.http.speculative-parallel-limit\", 0);\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"\");\nuser_pref(\"dom.popup_allowed_events\", \"true\");\n"
                    "user_pref(\"dom.popup_allowed_events\", \"a\\u0001b\");\n"),
        header + str("\n") + UserJs::D1 + str("\n") + UserJs::D2 + str("\n") + UserJs::D3 + str("\n") + UserJs::D4 +
            str("\n\n") + zen + str("\n") + UserJs::SectionMarker(str("Zen")) +
            str("\nuser_pref(\"browser.warnOnQuit\", true);\n\n") + UserJs::E1 + str("\n") + UserJs::E2 + str("\n"),
    };
    for (const QString& content : own) EXPECT_TRUE(UserJs::Read(content.toUtf8()).onlyOwn) << content.toStdString();

    const QString foreign[] = {
        str("user_pref(\"browser.warnOnQuit\", true);\n"),                          // no header
        header.left(header.size() - 3) + str("\n"),                                 // header edited
        header + str("\nuser_pref(\"browser.warnOnQuit\", true);\n"),               // outside any block
        inZen + str("// mine\n"),                                                   // a comment
        inZen + str("user_pref(\"browser.warnOnQuit\", true); // mine\n"),          // after a line
        inZen + str("user_pref(\"browser.warnOnQuit\", true);\r\n"),                // another line end
        inZen + str("user_pref(\"browser.warnOnQuit\", true); user_pref(\"browser.warnOnQuit\", false);\n"),
        inZen + str("pref(\"browser.warnOnQuit\", true);\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"x\"y\");\n"),        // unescaped quote
        header + str("\n\n/*** [SECTION Elsewhere] ***/\nuser_pref(\"browser.warnOnQuit\", true);\n"),
        // Names the application never writes, or not in that block.
        inZen + str("user_pref(\"my.hand.added\", \"keep me\");\n"),
        inNetwork + str("user_pref(\"network.trr.uri\", \"https://my.doh/\");\n"),
        inNetwork + str("user_pref(\"browser.warnOnQuit\", true);\n"),              // a Zen preference
        inZen + str("user_pref(\"Browser.warnOnQuit\", true);\n"),                  // another name for Firefox
        inZen + str("user_pref(\"vantirel_user.js.parrot\", \"mine\");\n"),
        // Values the application never writes for that preference's kind.
        inZen + str("user_pref(\"browser.warnOnQuit\", 5);\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", TRUE);\n"),
        inZen + str("user_pref(\"browser.warnOnQuit\", \"true\");\n"),
        inZen + str("user_pref(\"my.int\", 99999999999999999999);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 99999999999999999999);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 2147483648);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 007);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", -0);\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", \"20\");\n"),
        inNetwork + str("user_pref(\"network.http.speculative-parallel-limit\", 1.5);\n"),
        inZen + str("user_pref(\"dom.popup_allowed_events\", true);\n"),            // a text written bare
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"\\x41\");\n"),        // another escape
        inZen + str("user_pref(\"dom.popup_allowed_events\", \"a\\\");\n"),        // a lone backslash
    };
    for (const QString& content : foreign) EXPECT_FALSE(UserJs::Read(content.toUtf8()).onlyOwn) << content.toStdString();
}
