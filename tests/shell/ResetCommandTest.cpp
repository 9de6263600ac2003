/*
 * Tests the reset command InitIPrefsItem_Action on a profile folder in the sandbox. It asks for
 * confirmation first. It then removes any prefs.js-old, renames prefs.js to prefs.js-old and
 * deletes user.js, reporting each step in a message box. Profile bundles the sandbox, the App and
 * the folder with small file helpers. Folders put where files should be make single steps fail,
 * and the tests follow which later steps still run.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "profiles/UserJsFormat.h"
#include "shell/App.h"
#include "support/Fakes.h"

using platform::DialogButton;

namespace {

// The expected message boxes, compared word for word.
const QString kNoPrefs = QStringLiteral("Le fichier prefs.js n'a pas été trouvé.");
const QString kNoUser = QStringLiteral("Le fichier user.js n'a pas été trouvé.");
const QString kRenamed = QStringLiteral("Le fichier prefs.js a été renommé en prefs.js-old.");
const QString kDeleted = QStringLiteral("Le fichier user.js a été supprimé avec succès.");

struct Profile {
    fakes::Sandbox sandbox;
    App app;
    QString folder;
    // With setFolder false the folder exists on disk, but the App is never told about it.
    explicit Profile(bool setFolder = true) {
        folder = sandbox.makeProfile(QStringLiteral("abc.default-release"));
        if (setFolder) app.FirefoxProfileFolder = platform::FolderItem(folder);
    }
    QString path(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }
    void write(const char* name, const QByteArray& bytes) const { fakes::Sandbox::writeFile(path(name), bytes); }
    QByteArray read(const char* name) const { return fakes::Sandbox::readFile(path(name)); }
    bool exists(const char* name) const { return QFileInfo::exists(path(name)); }
    // Message boxes are recorded apart from the confirmation dialog.
    QStringList boxes() const { return sandbox.dialogs->boxes; }
};

// A file error's own wording comes from the platform: only the prefix is fixed.
void expectFileError(const QString& box, const QString& prefix) {
    // Passes when the box starts with the prefix and has more text after it.
    EXPECT_TRUE(box.startsWith(prefix)) << box.toStdString();
    EXPECT_GT(box.size(), prefix.size()) << box.toStdString();
}

}  // namespace

TEST(ResetCommand, AsksFirstAndCancelTouchesNothing) {
    Profile p;
    p.write("prefs.js", "prefs");
    p.write("user.js", "user");
    p.write("prefs.js-old", "old");
    // Queued answers are consumed by the dialogs in turn; a cancelled reset still returns true.
    p.sandbox.dialogs->answers = {DialogButton::Cancel};
    EXPECT_TRUE(p.app.InitIPrefsItem_Action());

    ASSERT_EQ(p.sandbox.dialogs->dialogs.size(), 1);
    const platform::MessageDialog& asked = p.sandbox.dialogs->dialogs[0];
    EXPECT_EQ(asked.message, QStringLiteral("Réinitialiser les préférences de Firefox ?"));
    EXPECT_EQ(asked.explanation, QStringLiteral("Cette action peut-être utile pour identifier et régler les "
                                                "problèmes que vous rencontrez avec Firefox."));
    EXPECT_EQ(asked.actionCaption, QStringLiteral("Réinitialiser"));
    EXPECT_TRUE(asked.cancelVisible);
    EXPECT_TRUE(asked.cancelCaption.isEmpty());
    EXPECT_TRUE(asked.title.isEmpty());
    EXPECT_EQ(asked.icon, platform::DialogIcon::None);
    EXPECT_TRUE(p.boxes().isEmpty());
    EXPECT_EQ(p.read("prefs.js"), QByteArray("prefs"));
    EXPECT_EQ(p.read("user.js"), QByteArray("user"));
    EXPECT_EQ(p.read("prefs.js-old"), QByteArray("old"));
}

TEST(ResetCommand, WithoutProfileFolderFailsAfterTheConfirmation) {
    Profile p(false);
    p.write("prefs.js", "prefs");
    // The missing folder is noticed only after the confirmation, shown as a second dialog, and the
    // action returns false.
    EXPECT_FALSE(p.app.InitIPrefsItem_Action());
    EXPECT_EQ(p.sandbox.dialogs->shown,
              (QStringList{QStringLiteral("Réinitialiser les préférences de Firefox ?"),
                           QStringLiteral("Erreur : Dossier de profil Firefox non défini.")}));
    EXPECT_EQ(p.read("prefs.js"), QByteArray("prefs"));
}

TEST(ResetCommand, PutsPrefsAsideAndDeletesUserJsTwiceInARow) {
    Profile p;
    p.write("prefs.js", "user_pref(\"a\", 1);\n");
    p.write("prefs.js-old", "former copy");
    p.write("user.js", UserJs::Header().toUtf8());  // only the application's own lines: no copy
    EXPECT_TRUE(p.app.InitIPrefsItem_Action());
    EXPECT_EQ(p.boxes(), (QStringList{kRenamed, kDeleted}));
    EXPECT_FALSE(p.exists("prefs.js"));
    EXPECT_FALSE(p.exists("user.js"));
    EXPECT_EQ(p.read("prefs.js-old"), QByteArray("user_pref(\"a\", 1);\n"));
    // Only the renamed copy is left in the folder.
    EXPECT_EQ(QDir(p.folder).entryList(QDir::Files), QStringList{QStringLiteral("prefs.js-old")});

    // Nothing new written in between: the second reset removes the copy the first one made.
    p.sandbox.dialogs->boxes.clear();
    // The second run deletes the prefs.js-old left by the first, reports both files missing, and
    // leaves no file behind.
    EXPECT_TRUE(p.app.InitIPrefsItem_Action());
    EXPECT_EQ(p.boxes(), (QStringList{kNoPrefs, kNoUser}));
    EXPECT_TRUE(QDir(p.folder).entryList(QDir::Files).isEmpty());
}

TEST(ResetCommand, EmptyOrMissingProfileFolderReportsBothFilesNotFound) {
    for (bool folderExists : {true, false}) {
        Profile p;
        // A missing folder gives the same two reports as an empty one, and it is not created.
        if (!folderExists) QDir(p.folder).removeRecursively();
        EXPECT_TRUE(p.app.InitIPrefsItem_Action());
        EXPECT_EQ(p.boxes(), (QStringList{kNoPrefs, kNoUser})) << folderExists;
        EXPECT_EQ(QFileInfo::exists(p.folder), folderExists);
    }
}

TEST(ResetCommand, UndeletableOldCopyStopsBeforeTouchingAnything) {
    Profile p;
    p.write("prefs.js", "prefs");
    p.write("user.js", "user");
    // A non-empty folder named prefs.js-old cannot be deleted, so the reset stops with one error
    // and returns false before renaming or deleting anything.
    p.write("prefs.js-old/inside", "x");  // a folder with content where the copy should be
    EXPECT_FALSE(p.app.InitIPrefsItem_Action());
    ASSERT_EQ(p.boxes().size(), 1);
    expectFileError(p.boxes()[0], QStringLiteral("Erreur lors de la suppression de prefs.js-old : "));
    EXPECT_EQ(p.read("prefs.js"), QByteArray("prefs"));
    EXPECT_EQ(p.read("user.js"), QByteArray("user"));
}

TEST(ResetCommand, FailedRenameKeepsPrefsAndUserJs) {
    Profile p;
    p.write("prefs.js/inside", "prefs");  // a folder cannot take the place of the link below
    // prefs.js is a folder and prefs.js-old a link to a path that does not exist; the rename
    // fails, and both prefs.js and user.js keep their contents.
    QFile::link(p.folder + QStringLiteral("/nowhere"), p.path("prefs.js-old"));
    p.write("user.js", "user");
    EXPECT_FALSE(p.app.InitIPrefsItem_Action());
    ASSERT_EQ(p.boxes().size(), 1);
    expectFileError(p.boxes()[0], QStringLiteral("Erreur lors du renommage de prefs.js : "));
    EXPECT_EQ(p.read("prefs.js/inside"), QByteArray("prefs"));
    EXPECT_EQ(p.read("user.js"), QByteArray("user"));
}

TEST(ResetCommand, UndeletableUserJsIsReportedAndTheResetStillSucceeds) {
    Profile p;
    p.write("prefs.js", "prefs");
    // A user.js that is a non-empty folder cannot be deleted. The error is the second box, and the
    // action still returns true because prefs.js was already set aside.
    p.write("user.js/inside", "x");
    EXPECT_TRUE(p.app.InitIPrefsItem_Action());
    ASSERT_EQ(p.boxes().size(), 2);
    EXPECT_EQ(p.boxes()[0], kRenamed);
    expectFileError(p.boxes()[1], QStringLiteral("Erreur lors de la suppression de user.js : "));
    EXPECT_EQ(p.read("prefs.js-old"), QByteArray("prefs"));
}

// prefs.js-old is removed even when there is no prefs.js to rename.
TEST(ResetCommand, OldCopyGoesEvenWithoutPrefsJs) {
    Profile p;
    p.write("prefs.js-old", "old");
    p.write("user.js", UserJs::Header().toUtf8());
    EXPECT_TRUE(p.app.InitIPrefsItem_Action());
    EXPECT_EQ(p.boxes(), (QStringList{kNoPrefs, kDeleted}));
    EXPECT_FALSE(p.exists("prefs.js-old"));
    EXPECT_FALSE(p.exists("user.js"));
}
