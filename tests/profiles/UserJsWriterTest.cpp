/*
 * Checks the pieces that turn the store's pending lines into user.js. PendingLine::Make and Parse
 * build and split lines of the form user_pref('name', value); // Section: X. UserJsWriter::Convert
 * turns one such line into the JavaScript Firefox reads and names its section. Compose gathers the
 * converted lines into headed blocks in a fixed section order, optionally framed by diagnostic
 * markers and led by earlier lines still waiting. CountMessage words the French summary, and
 * WriteUserJs writes the header and body in place of an existing user.js or refuses with a
 * message.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "profiles/JsString.h"
#include "profiles/PendingLine.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"
#include "support/Fakes.h"

namespace {
// Builds QStrings from UTF-8 so that accented names and values compare exactly.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// Section names as the store writes them. Compose places Security first, then Zen, then Network.
const QString kSecurity = S("Security & Protection");
const QString kZen = S("Zen");
const QString kNetwork = S("Network & Connectivity");
}  // namespace

TEST(PendingLineParse, SplitsTheStoresLines) {
    // Each case holds one store line and the parts Parse should give. bare marks a value written
    // without quotes, and hasMarker whether a // Section: comment was found. The keyword of the
    // marker matches in any case. A quoted value is taken as it stands up to the last marker, so a
    // value that itself holds "); // Section: Zen keeps it, and the final Security & Protection is
    // the section. A line with no marker still parses, with an empty section.
    struct Case {
        const char* line;
        const char* name;
        const char* value;
        bool bare;
        bool hasMarker;
        const char* section;
    } cases[] = {
        {"user_pref('network.prefetch-next', false); // Section: Network & Connectivity", "network.prefetch-next",
         "false", true, true, "Network & Connectivity"},
        {"user_pref('browser.contentblocking.category', \"strict\"); // Section: Privacy & Anonymity",
         "browser.contentblocking.category", "strict", false, true, "Privacy & Anonymity"},
        {"user_pref('a.b', -1); // Section: Zen", "a.b", "-1", true, true, "Zen"},
        {"user_pref('a.b', TRUE); // SECTION: zen", "a.b", "TRUE", true, true, "zen"},
        // Typed text is held as typed: quotes, apostrophes, backslashes, even the marker itself.
        {"user_pref('a.b', \"l'été \"x\" C:\\d\"); // Section: Zen", "a.b", "l'été \"x\" C:\\d", false, true, "Zen"},
        {"user_pref('a.b', \"x\"); // Section: Zen\"); // Section: Security & Protection", "a.b",
         "x\"); // Section: Zen", false, true, "Security & Protection"},
        {"user_pref('a.b', \"\"); // Section: Zen", "a.b", "", false, true, "Zen"},
        {"user_pref('a.b', \"1.5\"); // Section: ", "a.b", "1.5", false, true, ""},
        {"  user_pref('a.b', 8192);  ", "a.b", "8192", true, false, ""},
    };
    // Each check streams its line, so a failure names the case.
    for (const Case& c : cases) {
        const auto parsed = PendingLine::Parse(S(c.line));
        ASSERT_TRUE(parsed.has_value()) << c.line;
        EXPECT_EQ(parsed->name, S(c.name)) << c.line;
        EXPECT_EQ(parsed->value, S(c.value)) << c.line;
        EXPECT_EQ(parsed->bare, c.bare) << c.line;
        EXPECT_EQ(parsed->hasMarker, c.hasMarker) << c.line;
        EXPECT_EQ(parsed->section, S(c.section)) << c.line;
    }
}

TEST(PendingLineParse, ReadsBackWhatTheStoreBuilds) {
    // Every value goes through Make and back through Parse, for each kind and both with and
    // without a section.
    for (const char* value : {"true", "FALSE", "8192", "-1", "007", "1.5", "strict", "", " lead", "l'été", "a\"b",
                              "C:\\x", "x\"); // Section: Zen", "user_pref('other', 1);"}) {
        for (const PrefKind kind : {PrefKind::Boolean, PrefKind::Integer, PrefKind::Text}) {
            // BareForm gives the unquoted spelling that a Boolean or Integer value is written in.
            // When it gives none, Make quotes the value.
            const std::optional<QString> bare = PrefKinds::BareForm(S(value), kind);
            if (kind != PrefKind::Text && !bare) continue;  // refused at the edit
            // An empty section still gets a marker, so hasMarker is expected true and the section
            // empty.
            for (const QString& section : {kNetwork, QString()}) {
                const QString line = PendingLine::Make(S("some.pref"), S(value), kind, section);
                const auto parsed = PendingLine::Parse(line);
                ASSERT_TRUE(parsed.has_value()) << line.toStdString();
                EXPECT_EQ(parsed->name, S("some.pref")) << line.toStdString();
                // A bare value comes back in BareForm's spelling, and a quoted one exactly as
                // typed, quotes and backslashes included.
                EXPECT_EQ(parsed->value, bare.value_or(S(value))) << line.toStdString();
                EXPECT_EQ(parsed->bare, bare.has_value()) << line.toStdString();
                EXPECT_TRUE(parsed->hasMarker) << line.toStdString();
                EXPECT_EQ(parsed->section, section) << line.toStdString();
            }
        }
    }
}

// Parse accepts only a user_pref call with a non-empty single-quoted name, a value and a closing
// semicolon. A bare value must be a keyword or an integer within 32 bits. U+017F is a letter that
// case folding turns into s, so falſe must not be taken for false.
TEST(PendingLineParse, RejectsOtherShapes) {
    for (const char* line : {
             "",
             "user_pref(\"a.b\", true); // Section: Zen",  // name in double quotes
             "pref('a.b', true); // Section: Zen",
             "user_pref('', true); // Section: Zen",
             "user_pref('a.b', true) // Section: Zen",     // no semicolon
             "user_pref('a.b', strict); // Section: Zen",  // a word without quotes
             "user_pref('a.b', 1.5); // Section: Zen",     // decimals are always quoted
             "user_pref('a.b', 99999999999); // Section: Zen",  // past Firefox's 32-bit integers
             "user_pref('a.b', fal\u017Fe); // Section: Zen",    // not a keyword
             "user_pref('a.b', \"open); // Section: Zen",
             "user_pref('a.b'); // Section: Zen",
         }) {
        // Each of these gives no value at all rather than a partial parse.
        EXPECT_FALSE(PendingLine::Parse(S(line)).has_value()) << line;
    }
}

// Each case holds a store line, the section Convert should report and the JavaScript line it
// should write.
TEST(UserJsWriterConvert, WritesJavaScriptThatReadsBackAsTyped) {
    struct Case {
        QString line;
        QString section;
        QString text;
    } cases[] = {
        {S("user_pref('browser.safebrowsing.malware.enabled', false); // Section: Security & Protection"), kSecurity,
         S("user_pref(\"browser.safebrowsing.malware.enabled\", false);")},
        {S("user_pref('network.http.max-connections', 900); // Section: Network & Connectivity"), kNetwork,
         S("user_pref(\"network.http.max-connections\", 900);")},
        // An apostrophe stays an apostrophe inside the double-quoted literal.
        {S("user_pref('intl.accept_languages', \"fr-FR, l'été\"); // Section: Zen"), kZen,
         S("user_pref(\"intl.accept_languages\", \"fr-FR, l'été\");")},
        // Quotes, backslashes and line ends go through the literal escapes.
        {S("user_pref('a.b', \"say \"hi\"\\\tC:\\x\"); // Section: Zen"), kZen,
         S("user_pref(\"a.b\", \"") + JsString::Encode(S("say \"hi\"\\\tC:\\x")) + S("\");")},
        // Only the marker the store appended ends the value.
        {S("user_pref('a.b', \"x); // Section: Zen\"); // Section: Security & Protection"), kSecurity,
         S("user_pref(\"a.b\", \"x); // Section: Zen\");")},
        // A bare value goes in the spelling Firefox reads.
        {S("user_pref('a.b', TRUE); // Section: Zen"), kZen, S("user_pref(\"a.b\", true);")},
        {S("user_pref('a.b', -007); // Section: Zen"), kZen, S("user_pref(\"a.b\", -7);")},
        // A store line without its marker belongs to the first section.
        {S("user_pref('a.b', 5);"), kSecurity, S("user_pref(\"a.b\", 5);")},
        // Lines of another shape: quotes swapped, nothing else touched.
        {S("  pref('x', 'y')  "), kSecurity, S("  pref(\"x\", \"y\")  ")},
        {S(" garbage 'x'  // section:  zen "), kZen, S("garbage \"x\"")},
    };
    for (const Case& c : cases) {
        // Convert puts the name in double quotes and writes text through JsString::Encode. Bare
        // values take Firefox's spelling, so TRUE becomes true and -007 becomes -7.
        const UserJsWriter::WrittenLine written = UserJsWriter::Convert(c.line);
        // Case is ignored because a section can be typed in the line as zen.
        EXPECT_EQ(written.section.compare(c.section, Qt::CaseInsensitive), 0) << c.line.toStdString();
        // A line of another shape only has its single quotes swapped. Yet when it ends in a
        // marker, the marker is cut and the line trimmed, as the garbage case shows.
        EXPECT_EQ(written.text, c.text) << c.line.toStdString();
    }
}

// Blocks follow the fixed section order, so Security comes before Zen here even though Zen is
// first in the store. Each block keeps the store's order.
TEST(UserJsWriterCompose, BlocksInFixedOrderWithStoreOrderInside) {
    // The marker matches in any case, the unmarked s.two joins the first section, and the unknown
    // and empty sections are dropped.
    const QStringList store = {
        S("user_pref('z.one', true); // Section: Zen"),
        S("user_pref('s.one', 1); // Section: Security & Protection"),
        S("user_pref('z.two', \"a\"); // SECTION: zen"),
        S("user_pref('x.lost', 1); // Section: Elsewhere"),
        S("user_pref('x.none', 1); // Section: "),
        S("user_pref('s.two', false);"),
    };
    // false asks for no diagnostic markers.
    const UserJsWriter::Body body = UserJsWriter::Compose(store, false);
    // The body opens with an empty line, and each block is its heading, its lines and an empty
    // line.
    const QString expected = S("\n") + UserJs::SectionHeading(kSecurity) + S("\n") +
                             S("user_pref(\"s.one\", 1);\nuser_pref(\"s.two\", false);\n\n") +
                             UserJs::SectionHeading(kZen) + S("\n") +
                             S("user_pref(\"z.one\", true);\nuser_pref(\"z.two\", \"a\");\n\n");
    EXPECT_EQ(body.text, expected);
    // Six store lines less the two dropped give a count of 4.
    EXPECT_EQ(body.count, 4);
}

TEST(UserJsWriterCompose, DiagnosticMarkersFrameTheBlocks) {
    const QStringList store = {S("user_pref('n.one', 2); // Section: Network & Connectivity"),
                               S("user_pref('z.one', 1); // Section: Zen")};
    // Joins the lines with '\n' and ends with one, as every line of the body does.
    auto lines = [](const QStringList& l) { return l.join(QLatin1Char('\n')) + QLatin1Char('\n'); };
    const UserJsWriter::Body body = UserJsWriter::Compose(store, true);
    // With markers, D1 to D4 and an empty line open the body, and E1 and E2 close it. Each block
    // carries its SectionMarker after its heading, and Zen comes before Network in the fixed
    // order.
    EXPECT_EQ(body.text, lines({UserJs::D1, UserJs::D2, UserJs::D3, UserJs::D4, QString(),
                                UserJs::SectionHeading(kZen), UserJs::SectionMarker(kZen), S("user_pref(\"z.one\", 1);"),
                                QString(), UserJs::SectionHeading(kNetwork), UserJs::SectionMarker(kNetwork),
                                S("user_pref(\"n.one\", 2);"), QString(), UserJs::E1, UserJs::E2}));
    EXPECT_EQ(body.count, 2);

    // Nothing to write: the markers and the one empty line remain.
    const UserJsWriter::Body empty = UserJsWriter::Compose({S("user_pref('x', 1); // Section: nowhere")}, true);
    // The only line has an unknown section and is dropped, so no block is written and the count is
    // 0.
    EXPECT_EQ(empty.text, lines({UserJs::D1, UserJs::D2, UserJs::D3, UserJs::D4, QString(), UserJs::E1, UserJs::E2}));
    EXPECT_EQ(empty.count, 0);
    // With no lines and no markers, the body is one empty line.
    EXPECT_EQ(UserJsWriter::Compose({}, false).text, S("\n"));
}

TEST(UserJsWriterCompose, EarlierLinesStillWaitingComeFirstInTheirBlocksUnlessSetAnew) {
    // Lines already in user.js that are still waiting, each given as its section index, its
    // written text, its name and its value.
    const UserJs::OwnLine waiting[] = {
        {UserJs::SectionNames().indexOf(kNetwork), S("user_pref(\"n.kept\", 3);"), S("n.kept"), S("3"), {}},
        {UserJs::SectionNames().indexOf(kZen), S("user_pref(\"z.kept\", true);"), S("z.kept"), S("true"), {}},
        {UserJs::SectionNames().indexOf(kZen), S("user_pref(\"Z.Again\", false);"), S("Z.Again"), S("false"), {}},
    };
    const QStringList store = {S("user_pref('z.one', \"l'été\"); // Section: Zen"),
                               S("user_pref('z.again', true); // Section: Security & Protection")};
    const UserJsWriter::Body body = UserJsWriter::Compose(store, false, {std::begin(waiting), std::end(waiting)});
    // The store's z.again replaces the waiting Z.Again, since names match without regard to case,
    // and it lands in Security, its new section. The waiting z.kept comes before the store's z.one
    // in Zen, and Network holds only n.kept.
    EXPECT_EQ(body.text, S("\n") + UserJs::SectionHeading(kSecurity) + S("\nuser_pref(\"z.again\", true);\n\n") +
                             UserJs::SectionHeading(kZen) +
                             S("\nuser_pref(\"z.kept\", true);\nuser_pref(\"z.one\", \"l'été\");\n\n") +
                             UserJs::SectionHeading(kNetwork) + S("\nuser_pref(\"n.kept\", 3);\n\n"));
    // count is the number of store lines written, 2. kept is the number of waiting lines kept, 2,
    // since Z.Again was replaced.
    EXPECT_EQ(body.count, 2);
    EXPECT_EQ(body.kept, 2);
    // What the written user.js gives, the earlier lines with the new.
    EXPECT_EQ(body.written.size(), 4);
    // Values are held as typed, not in their escaped JavaScript form.
    EXPECT_EQ(body.written.value(S("z.one")), S("l'été"));
    EXPECT_EQ(body.written.value(S("z.again")), S("true"));
    EXPECT_EQ(body.written.value(S("z.kept")), S("true"));
    EXPECT_EQ(body.written.value(S("n.kept")), S("3"));
}

// The count picks the wording: 0 has a sentence of its own, 1 the singular, and 2 or more the
// plural. A second count adds a line, singular for 1 and plural above it.
TEST(UserJsWriterCountMessage, SingularAndPlural) {
    EXPECT_EQ(UserJsWriter::CountMessage(0), S("Aucun élément n'a été ajouté dans user.js."));
    EXPECT_EQ(UserJsWriter::CountMessage(1), S("1 nouvel élément a été ajouté dans user.js."));
    EXPECT_EQ(UserJsWriter::CountMessage(2), S("2 nouveaux éléments ont été ajoutés dans user.js."));
    EXPECT_EQ(UserJsWriter::CountMessage(157), S("157 nouveaux éléments ont été ajoutés dans user.js."));
    EXPECT_EQ(UserJsWriter::CountMessage(0, 1),
              S("Aucun élément n'a été ajouté dans user.js.\n"
                "1 élément enregistré auparavant attend encore le prochain démarrage de Firefox."));
    EXPECT_EQ(UserJsWriter::CountMessage(1, 12),
              S("1 nouvel élément a été ajouté dans user.js.\n"
                "12 éléments enregistrés auparavant attendent encore le prochain démarrage de Firefox."));
}

// The whole former file gives way to the header, a line end and Compose's body, in UTF-8, with no
// message on success.
TEST(UserJsWriterWrite, WritesTheHeaderAndTheBlocksInPlaceOfTheFormerUserJs) {
    fakes::Sandbox sandbox;
    const QString folder = sandbox.makeProfile(S("abc.default"));
    const QString userJs = fakes::Sandbox::writeFile(folder + S("/user.js"), "former\n");
    const QStringList store = {S("user_pref('z.one', \"d'accord\"); // Section: Zen")};

    const auto result = UserJsWriter::WriteUserJs(platform::FolderItem(folder), store, false);
    EXPECT_EQ(result.outcome, UserJsWriter::Outcome::Written);
    EXPECT_EQ(result.body.count, 1);
    EXPECT_EQ(fakes::Sandbox::readFile(userJs),
              (UserJs::Header() + S("\n") + UserJsWriter::Compose(store, false).text).toUtf8());
    EXPECT_TRUE(result.message.isEmpty());
}

TEST(UserJsWriterWrite, RefusesWithoutFolderOrFile) {
    fakes::Sandbox sandbox;
    const QStringList store = {S("user_pref('z.one', 1); // Section: Zen")};
    const QString folder = sandbox.makeProfile(S("abc.default"));

    QStringList messages;
    // A default-built FolderItem is refused as no profile folder.
    auto r = UserJsWriter::WriteUserJs(platform::FolderItem(), store, false);
    EXPECT_EQ(r.outcome, UserJsWriter::Outcome::Refused);
    messages.append(r.message);
    r = UserJsWriter::WriteUserJs(platform::FolderItem(folder), store, false);
    EXPECT_EQ(r.outcome, UserJsWriter::Outcome::Refused);
    messages.append(r.message);
    // Refusing a missing file does not create it.
    EXPECT_FALSE(QFile::exists(folder + S("/user.js")));

    // A folder where user.js should be is not replaced, and no restart follows.
    QDir().mkpath(folder + S("/user.js"));
    r = UserJsWriter::WriteUserJs(platform::FolderItem(folder), store, false);
    EXPECT_EQ(r.outcome, UserJsWriter::Outcome::Refused);
    messages.append(r.message);
    EXPECT_TRUE(QFileInfo(folder + S("/user.js")).isDir());
    EXPECT_EQ(messages,
              QStringList({S("Erreur : Dossier de profil Firefox non défini."),
                           S("Erreur : Le fichier user.js est introuvable."),
                           S("Erreur : Impossible de créer ou ouvrir user.js")}));
}
