#include "shell/MainMenuBar.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QStyleOptionMenuItem>

namespace {
// A menu whose separators keep their stored text "-" without the style drawing it on the line.
class TextlessSeparatorMenu : public QMenu {
public:
    TextlessSeparatorMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        if (action->isSeparator()) option->text.clear();
    }
};

// What each Edit item does to the focused text field, and when it has something to do there.
struct EditCommand {
    const char* name;
    bool (*applies)(const QLineEdit&);
    void (*run)(QLineEdit&);
};

bool showsText(const QLineEdit& f) { return f.echoMode() == QLineEdit::Normal; }

const EditCommand kEditCommands[] = {
    {"EditUndo", [](const QLineEdit& f) { return !f.isReadOnly() && f.isUndoAvailable(); },
     [](QLineEdit& f) { f.undo(); }},
    {"EditCut", [](const QLineEdit& f) { return !f.isReadOnly() && showsText(f) && f.hasSelectedText(); },
     [](QLineEdit& f) { f.cut(); }},
    {"EditCopy", [](const QLineEdit& f) { return showsText(f) && f.hasSelectedText(); },
     [](QLineEdit& f) { f.copy(); }},
    {"EditPaste", [](const QLineEdit& f) { return !f.isReadOnly() && !QGuiApplication::clipboard()->text().isEmpty(); },
     [](QLineEdit& f) { f.paste(); }},
    {"EditClear", [](const QLineEdit& f) { return !f.isReadOnly() && f.hasSelectedText(); },
     [](QLineEdit& f) { f.del(); }},
    {"EditSelectAll", [](const QLineEdit& f) { return !f.text().isEmpty(); }, [](QLineEdit& f) { f.selectAll(); }},
};

QLineEdit* focusedTextField() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
}  // namespace

MainMenuBar* MainMenuBar::Instance() {
    static MainMenuBar* instance = nullptr;  // never released: it outlives every window
    if (!instance) instance = new MainMenuBar();
    return instance;
}

MainMenuBar::MainMenuBar() : QMenuBar(nullptr) {
    setObjectName(QStringLiteral("MainMenuBar"));
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

QMenu* MainMenuBar::addNamedMenu(const QString& name, const QString& text) {
    auto* menu = new TextlessSeparatorMenu(text, this);
    addMenu(menu);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setVisible(true);
    return menu;
}

QAction* MainMenuBar::addNamedItem(const QString& menuName, const QString& name, const QString& text,
                                   int shortcutKey, QAction::MenuRole role) {
    QMenu* menu = Menu(menuName);
    auto* item = new QAction(text, menu);
    item->setObjectName(name);
    item->setVisible(true);
    if (text == QLatin1String("-")) item->setSeparator(true);
    // Qt's Ctrl is the Command key on macOS.
    if (shortcutKey != 0) item->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(shortcutKey))));
    // Set on every item, NoRole included, so that Qt never guesses a role from a French text.
    item->setMenuRole(role);
    menu->addAction(item);
    return item;
}

void MainMenuBar::Untitled0() {
    const QString m = QStringLiteral("FileMenu");
    addNamedMenu(m, QStringLiteral("&Fichier"));
    addNamedItem(m, QStringLiteral("SearchPrefItem"), QStringLiteral("Rechercher une préférence..."));
    addNamedItem(m, QStringLiteral("UntitledSeparator2"), QStringLiteral("-"));
    QAction* profiles = addNamedItem(m, QStringLiteral("LoadNewProfileItem"), QStringLiteral("Charger un nouveau profil Firefox"));
    auto* submenu = new QMenu(Menu(m));
    submenu->setObjectName(QStringLiteral("LoadNewProfileItemMenu"));
    profiles->setMenu(submenu);
    // The application-menu items: on macOS Qt moves them into the menu titled with the
    // application's name; elsewhere they stay in the File menu.
    addNamedItem(m, QStringLiteral("AboutItem"), QStringLiteral("À propos de Vantirel"), Qt::Key_I, QAction::AboutRole);
    addNamedItem(m, QStringLiteral("Separator0"), QStringLiteral("-"), 0, QAction::ApplicationSpecificRole);
    addNamedItem(m, QStringLiteral("mnuDonate"), QStringLiteral("Faire un don..."), 0, QAction::ApplicationSpecificRole);
    addNamedItem(m, QStringLiteral("UntitledSeparator1"), QStringLiteral("-"), 0, QAction::ApplicationSpecificRole);
    addNamedItem(m, QStringLiteral("mnuCheckUpdate"), QStringLiteral("Rechercher les mises à jour..."), 0,
                 QAction::ApplicationSpecificRole);
    addNamedItem(m, QStringLiteral("UntitledSeparator"), QStringLiteral("-"));
    QAction* quit = addNamedItem(m, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), Qt::Key_Q, QAction::QuitRole);
    // Queued: the item's own menu must close before the event loop is asked to end.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainMenuBar::Untitled1() {
    const QString m = QStringLiteral("EditMenu");
    addNamedMenu(m, QStringLiteral("&Édition"));
    addNamedItem(m, QStringLiteral("EditUndo"), QStringLiteral("Ann&uler"), Qt::Key_Z);
    addNamedItem(m, QStringLiteral("EditSeparator1"), QStringLiteral("-"));
    addNamedItem(m, QStringLiteral("EditCut"), QStringLiteral("Couper"), Qt::Key_X);
    addNamedItem(m, QStringLiteral("EditCopy"), QStringLiteral("&Copier"), Qt::Key_C);
    addNamedItem(m, QStringLiteral("EditPaste"), QStringLiteral("Coller"), Qt::Key_V);
    addNamedItem(m, QStringLiteral("EditClear"), QStringLiteral("&Delete"));
    addNamedItem(m, QStringLiteral("EditSeparator2"), QStringLiteral("-"));
    addNamedItem(m, QStringLiteral("EditSelectAll"), QStringLiteral("Tout sélectionner"), Qt::Key_A);
    FollowFocusedTextField();
}

void MainMenuBar::FollowFocusedTextField() {
    for (const EditCommand& command : kEditCommands) {
        connect(Item(QLatin1String(command.name)), &QAction::triggered, this, [run = command.run] {
            if (QLineEdit* field = focusedTextField()) run(*field);
        });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { WatchTextField(now); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainMenuBar::UpdateEditItems);
    connect(Menu(QStringLiteral("EditMenu")), &QMenu::aboutToShow, this, &MainMenuBar::UpdateEditItems);
    WatchTextField(QApplication::focusWidget());
}

void MainMenuBar::WatchTextField(QWidget* focused) {
    for (const QMetaObject::Connection& c : std::as_const(fieldWatch_)) disconnect(c);
    fieldWatch_.clear();
    if (auto* field = qobject_cast<QLineEdit*>(focused)) {
        // A change of text is also a change of what Annuler can undo.
        fieldWatch_ << connect(field, &QLineEdit::textChanged, this, &MainMenuBar::UpdateEditItems)
                    << connect(field, &QLineEdit::selectionChanged, this, &MainMenuBar::UpdateEditItems);
    }
    UpdateEditItems();
}

void MainMenuBar::UpdateEditItems() {
    const QLineEdit* field = focusedTextField();
    for (const EditCommand& command : kEditCommands)
        Item(QLatin1String(command.name))->setEnabled(field && command.applies(*field));
}

void MainMenuBar::Untitled2() {
    const QString m = QStringLiteral("OptionsMenu");
    addNamedMenu(m, QStringLiteral("&Options"));
    QAction* debug = addNamedItem(m, QStringLiteral("DebugItem"), QStringLiteral("Inclure les lignes de diagnostic"));
    // Able to carry a check mark; it starts cleared and only its command sets it (see App).
    debug->setCheckable(true);
    addNamedItem(m, QStringLiteral("UntitledSeparator0"), QStringLiteral("-"));
    addNamedItem(m, QStringLiteral("InitIPrefsItem"), QStringLiteral("Réinitialiser les préférences..."));
    addNamedItem(m, QStringLiteral("SafeModeItem"), QStringLiteral("Ouvrir Firefox en mode dépannage..."));
    addNamedItem(m, QStringLiteral("UntitledSeparator3"), QStringLiteral("-"));
    addNamedItem(m, QStringLiteral("OpenFirefoxItem"), QStringLiteral("Ouvrir Firefox..."));
}

void MainMenuBar::Untitled3() {
    const QString m = QStringLiteral("WindowMenu");
    addNamedMenu(m, QStringLiteral("Fenêtre"));
    addNamedItem(m, QStringLiteral("CenterWindowItem"), QStringLiteral("Centrer"));
    addNamedItem(m, QStringLiteral("Separator2"), QStringLiteral("-"));
}

void MainMenuBar::Untitled4() { addNamedMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Aide")); }

// The bar owns the menus, and each menu its items and its own menu action.
QMenu* MainMenuBar::Menu(const QString& name) const { return findChild<QMenu*>(name); }

QAction* MainMenuBar::Item(const QString& name) const { return findChild<QAction*>(name); }

QAction* WindowMenu() { return MainMenuBar::Instance()->Item(QStringLiteral("WindowMenu")); }
QAction* Separator2() { return MainMenuBar::Instance()->Item(QStringLiteral("Separator2")); }
QAction* CenterWindowItem() { return MainMenuBar::Instance()->Item(QStringLiteral("CenterWindowItem")); }
QAction* DebugItem() { return MainMenuBar::Instance()->Item(QStringLiteral("DebugItem")); }
