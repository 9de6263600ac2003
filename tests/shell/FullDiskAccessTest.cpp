/*
 * Checks CheckFullDiskAccessPermission. Before macOS 10.14 it grants access without looking at
 * anything. From 10.14 on it grants access only if the TCC database under the home folder can be
 * read, and otherwise shows one message box. TccDatabasePath builds that path from HOME.
 */
#include <gtest/gtest.h>

#include "shell/App.h"
#include "shell/Commands.h"
#include "support/Fakes.h"

namespace {
const QString kMessage = QStringLiteral("Impossible de déterminer si l'application a un accès complet au disque.");
const QString kTcc = QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db");
}  // namespace

TEST(FullDiskAccess, VersionRuleThenTheDatabaseReadability) {
    struct Case {
        platform::OsVersion version;
        bool database;
        bool granted;
    } cases[] = {
        // Before 10.14 nothing is looked at: a missing database would otherwise give false and a message.
        {{10, 13, 6}, false, true}, {{10, 0, 0}, false, true},  {{9, 20, 0}, false, true},
        {{0, 0, 0}, false, true},   {{10, 14, 0}, false, false}, {{11, 0, 0}, false, false},
        {{15, 1, 0}, false, false}, {{26, 0, 0}, false, false},  {{10, 14, 0}, true, true},
        {{15, 1, 0}, true, true},   {{26, 0, 0}, true, true},
    };
    // A fresh sandbox and App for each case, so no file or message box carries over to the next
    // case.
    for (const Case& c : cases) {
        fakes::Sandbox sandbox;
        App app;
        // Any readable file will do; its contents are not checked.
        if (c.database) fakes::Sandbox::writeFile(sandbox.home() + kTcc, "db");
        sandbox.desktop->version = c.version;
        const std::string context = std::to_string(c.version.major) + "." + std::to_string(c.version.minor) +
                                    (c.database ? " with database" : " without database");
        EXPECT_EQ(app.CheckFullDiskAccessPermission(), c.granted) << context;
        // The message box appears exactly when access is refused.
        const bool asked = !c.granted;
        EXPECT_EQ(sandbox.dialogs->boxes, asked ? QStringList{kMessage} : QStringList()) << context;
    }
}

TEST(FullDiskAccess, DatabasePathFollowsHome) {
    fakes::Sandbox sandbox;
    EXPECT_EQ(Commands::TccDatabasePath(), sandbox.home() + kTcc);
    // An empty or unset HOME leaves the path starting at /Library, at the root.
    qputenv("HOME", QByteArray());
    EXPECT_EQ(Commands::TccDatabasePath(), kTcc);
    qunsetenv("HOME");
    EXPECT_EQ(Commands::TccDatabasePath(), kTcc);
}
