#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

#include "catalogue/Wnd_Inputbox.h"
#include "platform/FolderItem.h"
#include "platform/gui/HostGuiServices.h"
#include "profiles/ProfilePrefs.h"
#include "shell/App.h"
#include "shell/Window1.h"
#include "support/Appearance.h"
#include "support/Fakes.h"

namespace {

void key(QWidget* target, int k) {
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

TEST(SearchDialog, LayoutAndControls) {
    fakes::Sandbox sandbox;
    Wnd_Inputbox dialog;
    EXPECT_EQ(dialog.size(), QSize(600, 100));
    EXPECT_EQ(dialog.minimumSize(), QSize(64, 64));
    EXPECT_EQ(dialog.maximumSize(), QSize(32000, 32000));
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);

    ASSERT_TRUE(dialog.PreferenceTextField() && dialog.Label1() && dialog.Button1() && dialog.Button2());
    EXPECT_EQ(dialog.Label1()->geometry(), QRect(20, 7, 331, 20));
    EXPECT_EQ(dialog.PreferenceTextField()->geometry(), QRect(20, 32, 560, 22));
    EXPECT_EQ(dialog.Button1()->geometry(), QRect(500, 66, 80, 20));
    EXPECT_EQ(dialog.Button2()->geometry(), QRect(408, 66, 80, 20));
    EXPECT_EQ(dialog.Label1()->text(), QStringLiteral("Rechercher une préférence :"));
    EXPECT_TRUE(dialog.PreferenceTextField()->text().isEmpty());
    EXPECT_EQ(dialog.Button1()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.Button2()->text(), QStringLiteral("Fermer"));
    EXPECT_TRUE(dialog.Button1()->isDefault());
    EXPECT_FALSE(dialog.Button2()->isDefault());
    EXPECT_EQ(dialog.PreferenceTextField()->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(dialog.PreferenceTextField()->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(dialog.Label1()->palette().color(QPalette::WindowText), QColor(Qt::black));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((dialog.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(SearchDialog, ShowsTheValueWithItsKind) {
    const QString name = QStringLiteral("browser.cache.disk.enable");
    const QString head = QStringLiteral("Résultat (%1) trouvé pour '") + name + QStringLiteral("' :\n\n");
    struct Case {
        PrefValue value;
        QString kind;
        QString shown;
    } cases[] = {
        {true, QStringLiteral("Booléen"), QStringLiteral("True")},
        {false, QStringLiteral("Booléen"), QStringLiteral("False")},
        // A text is a text, whatever it reads: prefs.js held it quoted.
        {QStringLiteral("TRUE"), QStringLiteral("Chaîne"), QStringLiteral("TRUE")},
        {QStringLiteral("1.5"), QStringLiteral("Chaîne"), QStringLiteral("1.5")},
        // Only ASCII letters fold: a long s does not make a keyword.
        {QStringLiteral("fal\u017Fe"), QStringLiteral("Chaîne"), QStringLiteral("fal\u017Fe")},
        {qint64(-1), QStringLiteral("Entier"), QStringLiteral("-1")},
        {qint64(9007199254740993), QStringLiteral("Entier"), QStringLiteral("9007199254740993")},
        {0.5, QStringLiteral("Entier"), QStringLiteral("0.5")},
        {-2.25, QStringLiteral("Entier"), QStringLiteral("-2.25")},
        {1e21, QStringLiteral("Entier"), QStringLiteral("1000000000000000000000")},
        {0.00001, QStringLiteral("Entier"), QStringLiteral("0.00001")},
        {QStringLiteral("42"), QStringLiteral("Chaîne"), QStringLiteral("42")},
        {QStringLiteral("fr-FR, en"), QStringLiteral("Chaîne"), QStringLiteral("fr-FR, en")},
        {QString(), QStringLiteral("Chaîne"), QStringLiteral("(chaîne vide)")},
        {QStringLiteral(" "), QStringLiteral("Chaîne"), QStringLiteral(" ")},
    };
    for (const Case& c : cases) {
        fakes::Sandbox sandbox;
        Wnd_Inputbox dialog;
        QStringList asked;
        dialog.LookUp = [&](const QString& n) -> OptionalPrefValue {
            asked.append(n);
            return c.value;
        };
        dialog.PreferenceTextField()->setText(QStringLiteral("  ") + name + QStringLiteral("\t"));
        dialog.Button1()->click();
        EXPECT_EQ(asked, QStringList{name});
        EXPECT_EQ(sandbox.dialogs->boxes, QStringList{head.arg(c.kind) + c.shown}) << c.shown.toStdString();
        EXPECT_EQ(dialog.PreferenceTextField()->text(), QStringLiteral("  ") + name + QStringLiteral("\t"));
    }
}

TEST(SearchDialog, BlankNameNotFoundAndFailedLookUp) {
    fakes::Sandbox sandbox;
    Wnd_Inputbox dialog;
    int lookUps = 0;
    dialog.LookUp = [&](const QString& n) -> OptionalPrefValue {
        ++lookUps;
        if (n == QLatin1String("unreadable")) throw platform::FileError(QStringLiteral("lecture impossible"));
        if (n == QLatin1String("bad(")) throw std::runtime_error("invalid pattern");
        return std::nullopt;
    };
    for (const char* typed : {"", "   \t"}) {
        dialog.PreferenceTextField()->setText(QString::fromUtf8(typed));
        dialog.Button1_Pressed(dialog.Button1());
    }
    EXPECT_EQ(lookUps, 0);
    for (const char* typed : {" no.such.pref ", "unreadable", "bad("}) {
        dialog.PreferenceTextField()->setText(QString::fromUtf8(typed));
        dialog.Button1_Pressed(dialog.Button1());
    }
    const QString empty = QStringLiteral("Veuillez entrer un nom de préférence Firefox à rechercher.");
    EXPECT_EQ(sandbox.dialogs->boxes,
              (QStringList{empty, empty,
                           QStringLiteral("La préférence 'no.such.pref' n'a pas été trouvée dans Firefox."),
                           QStringLiteral("La préférence 'unreadable' n'a pas été trouvée dans Firefox."),
                           QStringLiteral("La préférence 'bad(' n'a pas été trouvée dans Firefox.")}));
}

TEST(SearchDialog, KeysStayOpenAfterSearchAndClose) {
    fakes::Sandbox sandbox;
    Wnd_Inputbox dialog;
    int lookUps = 0;
    dialog.LookUp = [&](const QString&) -> OptionalPrefValue {
        ++lookUps;
        return qint64(lookUps);
    };
    dialog.show();
    dialog.PreferenceTextField()->setText(QStringLiteral("a.b"));
    key(dialog.PreferenceTextField(), Qt::Key_Return);
    dialog.Button1()->click();
    EXPECT_EQ(lookUps, 2);
    EXPECT_EQ(sandbox.dialogs->boxes.last(), QStringLiteral("Résultat (Entier) trouvé pour 'a.b' :\n\n2"));
    EXPECT_TRUE(dialog.isVisible());

    key(dialog.PreferenceTextField(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    dialog.Button2()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(lookUps, 2);
}

TEST(SearchDialog, ReadsTheActiveProfileAfreshAtEachSearch) {
    fakes::Sandbox sandbox;
    const QByteArray prefs = "user_pref(\"browser.startup.page\", 3);\n"
                             "user_pref(\"intl.accept_languages\", \"fr-FR, en\");\n"
                             "user_pref(\"quoted.true\", \"true\");\n"
                             "user_pref(\"quoted.decimal\", \"1.5\");\n"
                             "user_pref(\"quoted.integer\", \"-7\");\n"
                             "user_pref(\"bare.true\", TRUE);\n";
    const QString folder = sandbox.makeProfile(QStringLiteral("abc.default-release"), &prefs);
    App app;
    app.FirefoxProfileFolder = platform::FolderItem(folder);
    Wnd_Inputbox dialog;
    auto search = [&](const QString& name) {
        dialog.PreferenceTextField()->setText(name);
        dialog.Button1_Pressed(dialog.Button1());
        return sandbox.dialogs->boxes.isEmpty() ? QString() : sandbox.dialogs->boxes.last();
    };
    EXPECT_EQ(search(QStringLiteral("browser.startup.page")),
              QStringLiteral("Résultat (Entier) trouvé pour 'browser.startup.page' :\n\n3"));
    EXPECT_EQ(search(QStringLiteral("intl.accept_languages")),
              QStringLiteral("Résultat (Chaîne) trouvé pour 'intl.accept_languages' :\n\nfr-FR, en"));
    // The kind is the form prefs.js stores: only a bare keyword is a Boolean, only a bare number
    // an integer.
    EXPECT_EQ(search(QStringLiteral("quoted.true")), QStringLiteral("Résultat (Chaîne) trouvé pour 'quoted.true' :\n\ntrue"));
    EXPECT_EQ(search(QStringLiteral("quoted.decimal")),
              QStringLiteral("Résultat (Chaîne) trouvé pour 'quoted.decimal' :\n\n1.5"));
    EXPECT_EQ(search(QStringLiteral("quoted.integer")),
              QStringLiteral("Résultat (Chaîne) trouvé pour 'quoted.integer' :\n\n-7"));
    EXPECT_EQ(search(QStringLiteral("bare.true")), QStringLiteral("Résultat (Booléen) trouvé pour 'bare.true' :\n\nTrue"));
    fakes::Sandbox::writeFile(folder + QStringLiteral("/prefs.js"), "user_pref(\"browser.startup.page\", 1);\n");
    EXPECT_EQ(search(QStringLiteral("browser.startup.page")),
              QStringLiteral("Résultat (Entier) trouvé pour 'browser.startup.page' :\n\n1"));
    app.FirefoxProfileFolder = platform::FolderItem();
    EXPECT_EQ(search(QStringLiteral("browser.startup.page")),
              QStringLiteral("La préférence 'browser.startup.page' n'a pas été trouvée dans Firefox."));

    ASSERT_NE(Window1::Existing(), nullptr);
    Window1::Existing()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window1::Existing(), nullptr);
}

// A name longer than the 32,767 characters a line editor keeps unless told otherwise, pasted into
// the field, is searched whole in prefs.js.
TEST(SearchDialog, ALongPastedNameIsSearchedWholeAndFound) {
    fakes::Sandbox sandbox;
    const QString name = QStringLiteral("long.name.").repeated(4000) + QStringLiteral("end");
    const QByteArray prefs = "user_pref(\"" + name.toUtf8() + "\", 7);\n";
    const platform::FolderItem profile(sandbox.makeProfile(QStringLiteral("abc.default-release"), &prefs));
    Wnd_Inputbox dialog;
    dialog.LookUp = [&](const QString& n) { return ProfilePrefs::GetFirefoxPreference(profile, n); };

    QGuiApplication::clipboard()->setText(name);
    dialog.PreferenceTextField()->paste();
    EXPECT_EQ(dialog.PreferenceTextField()->text().size(), name.size());
    dialog.Button1()->click();

    ASSERT_EQ(sandbox.dialogs->boxes.size(), 1);
    const QString& shown = sandbox.dialogs->boxes.first();
    EXPECT_TRUE(shown == QStringLiteral("Résultat (Entier) trouvé pour '") + name + QStringLiteral("' :\n\n7"))
        << shown.left(80).toStdString() << "... (" << shown.size() << " characters)";
}

TEST(SearchDialog, LabelReadsOnTheWindowInBothAppearances) {
    fakes::Sandbox sandbox;
    for (const bool dark : {false, true}) {
        // Widgets take the appearance they are built in.
        std::optional<appearance::DarkAppearance> darkness;
        if (dark) darkness.emplace();
        Wnd_Inputbox dialog;
        EXPECT_GE(appearance::ContrastRatio(dialog.Label1()->palette().color(QPalette::WindowText),
                                            dialog.palette().color(QPalette::Window)),
                  4.5)
            << (dark ? "dark" : "light");
        // The field keeps its own white background and black text.
        EXPECT_GE(appearance::ContrastRatio(dialog.PreferenceTextField()->palette().color(QPalette::Text),
                                            dialog.PreferenceTextField()->palette().color(QPalette::Base)),
                  4.5)
            << (dark ? "dark" : "light");
        if (dark) appearance::SaveScreenshot(&dialog, "search-dark");
    }
}

// A value of thousands of characters, with blanks or without, gives a box that fits the screen,
// where the whole value can still be read.
TEST(SearchDialog, LongValueGivesABoxThatFitsTheScreen) {
    const struct {
        const char* name;
        QString value;
    } cases[] = {
        {"words", QStringLiteral("mot ").repeated(1250)},
        {"one unbroken text", QStringLiteral("a.example,").repeated(500)},
        {"a short value", QStringLiteral("fr-FR, en-US, en")},
    };
    for (const auto& c : cases) {
        fakes::Sandbox sandbox;
        platform::guiServices().dialogs = std::make_unique<platform::HostDialogs>();
        Wnd_Inputbox dialog;
        dialog.LookUp = [&](const QString&) -> OptionalPrefValue { return c.value; };
        dialog.PreferenceTextField()->setText(QStringLiteral("long.value"));

        QRect frame;
        QStringList shownTexts;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || box == &dialog) return;
            closer.stop();
            frame = box->frameGeometry();
            for (const QLabel* label : box->findChildren<QLabel*>()) shownTexts.append(label->text());
            for (const QPlainTextEdit* text : box->findChildren<QPlainTextEdit*>()) shownTexts.append(text->toPlainText());
            if (c.name == std::string("words")) appearance::SaveScreenshot(box, "long-search-result");
            box->accept();
        });
        closer.start(10);
        dialog.Button1()->click();

        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(frame.height(), screen.height()) << c.name;
        EXPECT_LE(frame.width(), screen.width()) << c.name;
        EXPECT_TRUE(shownTexts.contains(Wnd_Inputbox::ResultMessage(QStringLiteral("long.value"), c.value))) << c.name;
    }
}
