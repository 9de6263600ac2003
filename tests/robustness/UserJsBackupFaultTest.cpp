// The copy of user.js kept before Apply rewrites it or the reset deletes it, and the rewrite itself,
// under the faults that could lose the user's lines, at each step: the copy, the new file, its
// writing, the disk's confirming it, its taking user.js's place, and the disk's confirming that in
// the folder. Each case ends with the profile folder's whole listing (a new file left behind,
// whatever its name, would be in it), the exact bytes of user.js and of every file named after it,
// their modes (a copy is readable by no more people than user.js), user.js's times when it is to
// stay as it was, and the messages shown.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

#include "profiles/UserJsFormat.h"
#include "support/Faults.h"
#include "support/WindowFixture.h"
#include "support/WrittenUserJs.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kZenBlock = UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Zen")) + S("\n");
QByteArray inZen(const char* lines) { return (kZenBlock + S(lines) + S("\n\n")).toUtf8(); }

// What each press writes: the one pending line below in its block.
const QString kPending = S("user_pref('browser.warnOnQuit', true); // Section: Zen");
const QByteArray kWritten = inZen("user_pref(\"browser.warnOnQuit\", true);");

const QString kWrittenOne = S("1 nouvel élément a été ajouté dans user.js.");
const QString kNotPrepared = S("Erreur : Impossible de préparer le fichier user.js.");
const QString kRenamed = S("Le fichier prefs.js a été renommé en prefs.js-old.");
// "%1" stands for the profile folder.
const QString kSavedIn = S("\nVotre ancien user.js a été sauvegardé dans %1/");

// Hand-written lines past the 64 KiB that a failing disk lets through.
QByteArray largeHandWritten() {
    QByteArray bytes = inZen("user_pref(\"browser.warnOnQuit\", false);");
    while (bytes.size() < 100 * 1024) bytes += "user_pref(\"my.hand.added\", \"keep me, and all of my lines\");\n";
    return bytes;
}

enum class Fault {
    None,
    ShortRead,       // reading user.js fails past its first 64 KiB
    ReadOnlyUserJs,  // user.js can be neither opened for writing nor replaced
    ReadOnlyFolder,  // no new file can be made in the profile folder
    SizeLimit,       // no file may grow past half of user.js
    SyncFails,       // no file written in the profile folder is confirmed by its sync
    CloseFails,      // nor by its close
    FolderSyncFails, // nor the profile folder by its own sync, after a file is renamed in it
};
enum class Action { Apply, Reset };

struct Case {
    const char* what;
    QByteArray userJs;
    QMap<QString, QByteArray> copiesBefore;  // by name, beside user.js
    Fault fault;
    Action action;
    int presses;
    std::optional<QByteArray> userJsAfter;  // none: deleted
    QMap<QString, QByteArray> copiesAfter;
    QStringList boxes;  // "%1": the profile folder
    mode_t userJsMode = 0644;  // which user.js keeps and each new copy takes
};

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class UserJsBackupFaults : public WindowTest {
protected:
    void run(const Case& c, const QString& profileName) {
        SCOPED_TRACE(c.what);
        const QString folder = useProfile(profileName);
        const QString userJs = folder + S("/user.js");
        fakes::Sandbox::writeFile(userJs, c.userJs);
        ASSERT_EQ(::chmod(QFile::encodeName(userJs).constData(), c.userJsMode), 0);
        for (auto it = c.copiesBefore.cbegin(); it != c.copiesBefore.cend(); ++it)
            fakes::Sandbox::writeFile(folder + S("/") + it.key(), it.value());
        const std::optional<fakes::Sandbox::Times> before = fakes::Sandbox::times(userJs);
        forgetCalls();

        for (int press = 0; press < c.presses; ++press) {
            std::optional<faults::FaultyFiles> faulty;
            std::optional<faults::FileSizeLimit> limit;
            std::optional<faults::UnconfirmedWrites> unconfirmed;
            if (c.fault == Fault::ShortRead) faulty.emplace(userJs, QString());
            if (c.fault == Fault::ReadOnlyUserJs) faulty.emplace(QString(), userJs);
            if (c.fault == Fault::ReadOnlyFolder) faulty.emplace(QString(), folder);
            if (c.fault == Fault::SizeLimit) limit.emplace(c.userJs.size() / 2);
            if (c.fault == Fault::SyncFails) unconfirmed.emplace(folder, faults::Unconfirmed::AtTheSync);
            if (c.fault == Fault::CloseFails) unconfirmed.emplace(folder, faults::Unconfirmed::AtTheClose);
            if (c.fault == Fault::FolderSyncFails) unconfirmed.emplace(folder, faults::Unconfirmed::AtTheFolderSync);
            if (c.action == Action::Apply) {
                w.modifiedPrefs = {kPending};
                sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
                w.Btn_Apply_Pressed();
            } else {
                sandbox.dialogs->answers = {platform::DialogButton::Action};
                EXPECT_TRUE(app.InitIPrefsItem_Action());
            }
        }

        if (c.userJsAfter) {
            const QByteArray after = fakes::Sandbox::readFile(userJs);
            EXPECT_EQ(c.userJsAfter == c.userJs ? after : withoutMarkLine(after), *c.userJsAfter);
            EXPECT_EQ(modeOf(userJs), c.userJsMode);
        } else
            EXPECT_FALSE(QFileInfo::exists(userJs));
        if (c.userJsAfter == c.userJs) {
            EXPECT_EQ(fakes::Sandbox::times(userJs)->modified, before->modified);
            EXPECT_EQ(fakes::Sandbox::times(userJs)->statusChanged, before->statusChanged);
        }
        QStringList listing = c.copiesAfter.keys();
        listing.append(c.action == Action::Reset ? S("prefs.js-old") : S("prefs.js"));
        if (c.userJsAfter) listing.append(S("user.js"));
        listing.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                  listing);
        QMap<QString, QByteArray> copies;
        for (const QString& name : QDir(folder).entryList({S("user.js.*")}, QDir::Files | QDir::Hidden))
            copies.insert(name, fakes::Sandbox::readFile(folder + S("/") + name));
        EXPECT_TRUE(copies == c.copiesAfter);
        for (const QString& name : copies.keys()) {
            if (!c.copiesBefore.contains(name)) {
                EXPECT_EQ(modeOf(folder + S("/") + name), c.userJsMode) << name.toStdString();
            }
        }
        QStringList boxes;
        for (const QString& box : c.boxes) boxes.append(box.contains(S("%1")) ? box.arg(folder) : box);
        EXPECT_EQ(sandbox.dialogs->boxes.join(S("\n--\n")).toStdString(), boxes.join(S("\n--\n")).toStdString());
    }

    void run(const std::vector<Case>& cases) {
        int n = 0;
        for (const Case& c : cases) run(c, S("faults%1.default").arg(++n));
    }
};

class UserJsBackupFaultsUnderFaultShim : public UserJsBackupFaults {};

}  // namespace

TEST_F(UserJsBackupFaults, HandWrittenLinesAreKeptWholeAndOnlyOnce) {
    const QByteArray handInBlock = inZen("user_pref(\"browser.warnOnQuit\", false);\n"
                                         "user_pref(\"my.hand.added\", \"keep me\");");
    const QByteArray handBlock = (UserJs::Header() + S("\n\n") + UserJs::SectionHeading(S("Network & Connectivity")) +
                                  S("\nuser_pref(\"network.trr.uri\", \"https://my.doh/\");\n\n"))
                                     .toUtf8();
    const QByteArray wrongKind = inZen("user_pref(\"browser.warnOnQuit\", 5);");
    const QByteArray hugeInteger = inZen("user_pref(\"my.int\", 99999999999999999999);");
    const QByteArray ownLines = inZen("user_pref(\"browser.warnOnQuit\", false);\n"
                                      "user_pref(\"dom.popup_allowed_events\", \"click dblclick\");");
    const QByteArray handLine = (UserJs::Header() + S("\nuser_pref(\"my.own\", \"kept\");\n")).toUtf8();
    const QString savedBak = kSavedIn + S("user.js.bak");
    const QString cannotSave = S("Impossible de sauvegarder user.js avant de le ");

    run({
        {"lines the application wrote, one set anew", ownLines, {}, Fault::None, Action::Apply, 1,
         inZen("user_pref(\"dom.popup_allowed_events\", \"click dblclick\");\n"
               "user_pref(\"browser.warnOnQuit\", true);"),
         {}, {kWrittenOne + S("\n1 élément enregistré auparavant attend encore le prochain démarrage de Firefox.")}},
        {"a hand-added line in the Zen block", handInBlock, {}, Fault::None, Action::Apply, 1, kWritten,
         {{S("user.js.bak"), handInBlock}}, {kWrittenOne + savedBak}},
        {"a private user.js", handInBlock, {}, Fault::None, Action::Apply, 1, kWritten,
         {{S("user.js.bak"), handInBlock}}, {kWrittenOne + savedBak}, 0600},
        {"a user.js its group reads", handInBlock, {}, Fault::None, Action::Apply, 1, kWritten,
         {{S("user.js.bak"), handInBlock}}, {kWrittenOne + savedBak}, 0640},
        {"a hand-added Network block", handBlock, {}, Fault::None, Action::Apply, 1, kWritten,
         {{S("user.js.bak"), handBlock}}, {kWrittenOne + savedBak}},
        {"a Boolean preference set to 5", wrongKind, {}, Fault::None, Action::Apply, 1, kWritten,
         {{S("user.js.bak"), wrongKind}}, {kWrittenOne + savedBak}},
        {"an integer past 64 bits", hugeInteger, {}, Fault::None, Action::Apply, 1, kWritten,
         {{S("user.js.bak"), hugeInteger}}, {kWrittenOne + savedBak}},
        {"a copy holding the same bytes already", handLine,
         {{S("user.js.bak"), "older"}, {S("user.js.bak-2"), handLine}}, Fault::None, Action::Apply, 1, kWritten,
         {{S("user.js.bak"), "older"}, {S("user.js.bak-2"), handLine}}, {kWrittenOne + kSavedIn + S("user.js.bak-2")}},
        {"a copy that cannot be written", handLine, {}, Fault::SizeLimit, Action::Apply, 1, handLine, {},
         {S("Erreur : ") + cannotSave + S("réécrire : Fichier trop volumineux"), kNotPrepared}},
        {"a new user.js that cannot be written whole", ownLines, {}, Fault::SizeLimit, Action::Apply, 1, ownLines, {},
         {S("Erreur d'écriture dans user.js : Fichier trop volumineux")}},
        {"reset with a hand-written line", handLine, {}, Fault::None, Action::Reset, 1, std::nullopt,
         {{S("user.js.bak"), handLine}}, {kRenamed, S("Le fichier user.js a été supprimé avec succès.") + savedBak}},
        {"reset of a private user.js", handLine, {}, Fault::None, Action::Reset, 1, std::nullopt,
         {{S("user.js.bak"), handLine}}, {kRenamed, S("Le fichier user.js a été supprimé avec succès.") + savedBak}, 0600},
        {"reset with lines of the application's own", ownLines, {}, Fault::None, Action::Reset, 1, std::nullopt, {},
         {kRenamed, S("Le fichier user.js a été supprimé avec succès.")}},
        {"reset when the copy cannot be written", handLine, {}, Fault::SizeLimit, Action::Reset, 1, handLine, {},
         {kRenamed, S("Erreur lors de la suppression de user.js : ") + cannotSave + S("supprimer : Fichier trop volumineux")}},
    });
}

TEST_F(UserJsBackupFaultsUnderFaultShim, AFailingDiskOrAFileThatCannotBeWrittenLosesNothing) {
    REQUIRE_FAULT_SHIM();
    const QByteArray large = largeHandWritten();
    const QByteArray handLine = (UserJs::Header() + S("\nuser_pref(\"my.own\", \"kept\");\n")).toUtf8();
    const QByteArray ownLines = inZen("user_pref(\"browser.warnOnQuit\", false);");
    const QString readOnly = S("Système de fichiers en lecture seule");
    const QString notReplaced = S("Erreur d'écriture dans user.js : ") + readOnly;
    const QString noNewFile = S("Impossible de créer un fichier dans le dossier %1 : ") + readOnly;
    const QString ioError = S("Erreur d'entrée-sortie");
    const QString copyLost = S("Erreur : Impossible de sauvegarder user.js avant de le réécrire : ") + ioError;
    const QString resetCopyLost =
        S("Erreur lors de la suppression de user.js : Impossible de sauvegarder user.js avant de le supprimer : ") + ioError;
    const QString userJsLost = S("Erreur d'écriture dans user.js : ") + ioError;

    run({
        {"a read that fails past 64 KiB", large, {}, Fault::ShortRead, Action::Apply, 1, large, {},
         {copyLost, kNotPrepared}},
        {"no new file for the copy", handLine, {}, Fault::ReadOnlyFolder, Action::Apply, 1, handLine, {},
         {S("Erreur : Impossible de sauvegarder user.js avant de le réécrire : ") + noNewFile, kNotPrepared}},
        {"no new file for user.js", ownLines, {}, Fault::ReadOnlyFolder, Action::Apply, 1, ownLines, {},
         {S("Erreur d'écriture dans user.js : ") + noNewFile}},
        {"a user.js that cannot be replaced, pressed three times", handLine, {}, Fault::ReadOnlyUserJs, Action::Apply,
         3, handLine, {{S("user.js.bak"), handLine}},
         {notReplaced + kSavedIn + S("user.js.bak"), notReplaced + kSavedIn + S("user.js.bak"),
          notReplaced + kSavedIn + S("user.js.bak")}},
        {"the copy's sync fails", handLine, {}, Fault::SyncFails, Action::Apply, 1, handLine, {}, {copyLost, kNotPrepared}},
        {"the copy's close fails", handLine, {}, Fault::CloseFails, Action::Apply, 1, handLine, {}, {copyLost, kNotPrepared}},
        {"the new user.js's sync fails", ownLines, {}, Fault::SyncFails, Action::Apply, 1, ownLines, {}, {userJsLost}},
        {"the new user.js's close fails", ownLines, {}, Fault::CloseFails, Action::Apply, 1, ownLines, {}, {userJsLost}},
        {"the reset's copy's sync fails", handLine, {}, Fault::SyncFails, Action::Reset, 1, handLine, {},
         {kRenamed, resetCopyLost}},
        {"the reset's copy's close fails", handLine, {}, Fault::CloseFails, Action::Reset, 1, handLine, {},
         {kRenamed, resetCopyLost}},
        // The sync of the folder comes after the rename: the new file has taken its name, but the
        // disk has not confirmed it, and the write fails all the same.
        {"the folder's sync fails after the new user.js", ownLines, {}, Fault::FolderSyncFails, Action::Apply, 1,
         kWritten, {}, {userJsLost}},
        {"the folder's sync fails after the copy", handLine, {}, Fault::FolderSyncFails, Action::Apply, 1, handLine,
         {{S("user.js.bak"), handLine}}, {copyLost, kNotPrepared}},
        {"the folder's sync fails after the copy of a private user.js", handLine, {}, Fault::FolderSyncFails,
         Action::Apply, 1, handLine, {{S("user.js.bak"), handLine}}, {copyLost, kNotPrepared}, 0600},
        {"the folder's sync fails after the reset's copy", handLine, {}, Fault::FolderSyncFails, Action::Reset, 1,
         handLine, {{S("user.js.bak"), handLine}}, {kRenamed, resetCopyLost}},
    });
}

// The press whose write the disk did not confirm keeps its line pending; the next press, once the
// disk works again, writes it once, as a line of its own and not as one written before.
TEST_F(UserJsBackupFaultsUnderFaultShim, AWriteWhoseFolderIsNotConfirmedIsWrittenAgainOnce) {
    REQUIRE_FAULT_SHIM();
    const QString folder = useProfile(S("unconfirmed.default"));
    const QString userJs = folder + S("/user.js");
    fakes::Sandbox::writeFile(userJs, UserJs::HeaderAndEmptyLine().toUtf8());
    w.modifiedPrefs = {kPending};

    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    {
        const faults::UnconfirmedWrites unconfirmed(folder, faults::Unconfirmed::AtTheFolderSync);
        w.Btn_Apply_Pressed();
    }
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{S("Erreur d'écriture dans user.js : Erreur d'entrée-sortie")});
    EXPECT_EQ(w.modifiedPrefs, QStringList{kPending});
    // The new bytes took user.js's place before the folder's sync failed.
    EXPECT_EQ(withoutMarkLine(fakes::Sandbox::readFile(userJs)), kWritten);

    forgetCalls();
    sandbox.dialogs->answers = {platform::DialogButton::Action, platform::DialogButton::Cancel};
    w.Btn_Apply_Pressed();
    EXPECT_EQ(sandbox.dialogs->boxes, QStringList{kWrittenOne});
    EXPECT_TRUE(w.modifiedPrefs.isEmpty());
    const QByteArray written = fakes::Sandbox::readFile(userJs);
    EXPECT_EQ(withoutMarkLine(written), kWritten);
    EXPECT_EQ(written.count("browser.warnOnQuit"), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({S("prefs.js"), S("user.js")}));
}
