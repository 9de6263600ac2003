#include <gtest/gtest.h>

#include "shell/App.h"
#include "shell/Commands.h"
#include "support/Fakes.h"

namespace {
const QString kMessage = QStringLiteral("Impossible de déterminer si l'application a un accès complet au disque.");
const QString kTcc = QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db");
}  // namespace

TEST(FullDiskAccess, OlderSystemsCountAsGrantedWithoutLooking) {
    fakes::Sandbox sandbox;
    App app;
    // No database in the sandbox home: any look at it would give false and a message.
    for (platform::OsVersion v : {platform::OsVersion{10, 13, 6}, platform::OsVersion{10, 0, 0},
                                  platform::OsVersion{9, 20, 0}, platform::OsVersion{0, 0, 0}}) {
        sandbox.desktop->version = v;
        EXPECT_TRUE(app.CheckFullDiskAccessPermission()) << v.major << "." << v.minor;
    }
    EXPECT_TRUE(sandbox.dialogs->shown.isEmpty());
}

TEST(FullDiskAccess, ReadableDatabaseGrantsAndMissingOneAsks) {
    fakes::Sandbox sandbox;
    App app;
    for (platform::OsVersion v : {platform::OsVersion{10, 14, 0}, platform::OsVersion{11, 0, 0},
                                  platform::OsVersion{15, 1, 0}, platform::OsVersion{26, 0, 0}}) {
        sandbox.desktop->version = v;
        EXPECT_FALSE(app.CheckFullDiskAccessPermission()) << v.major;
    }
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList(4, kMessage));

    sandbox.dialogs->boxes.clear();
    fakes::Sandbox::writeFile(sandbox.home() + kTcc, "db");
    for (platform::OsVersion v : {platform::OsVersion{10, 14, 0}, platform::OsVersion{15, 1, 0}}) {
        sandbox.desktop->version = v;
        EXPECT_TRUE(app.CheckFullDiskAccessPermission()) << v.major;
    }
    EXPECT_TRUE(sandbox.dialogs->boxes.isEmpty());
}

TEST(FullDiskAccess, DatabasePathFollowsHome) {
    fakes::Sandbox sandbox;
    EXPECT_EQ(Commands::TccDatabasePath(), sandbox.home() + kTcc);
    qputenv("HOME", QByteArray());
    EXPECT_EQ(Commands::TccDatabasePath(), kTcc);
    qunsetenv("HOME");
    EXPECT_EQ(Commands::TccDatabasePath(), kTcc);
}
