#pragma once
#include <QAction>
#include <QList>
#include <QMenuBar>

// The application's one menu bar. Every menu and item carries a name (its objectName) unique in
// the bar; commands are bound to names and every change at run time finds its item by name.
class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // The shared instance, built on first use and kept for the whole run.
    static MainMenuBar* Instance();

    // The menu or item of that name anywhere in the bar (a menu is found as its menu action).
    QAction* Item(const QString& name) const;
    // The menu of that name.
    QMenu* Menu(const QString& name) const;

private:
    MainMenuBar();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    QMenu* addNamedMenu(const QString& name, const QString& text);
    // shortcutKey: the letter that goes with Command, or 0 for none.
    QAction* addNamedItem(const QString& menuName, const QString& name, const QString& text, int shortcutKey = 0,
                          QAction::MenuRole role = QAction::NoRole);
    // The Edit items act on the text field that has the keyboard focus (the list's cell editor,
    // the search field), and are enabled only while there is something there for them to do.
    void FollowFocusedTextField();
    void WatchTextField(QWidget* focused);
    void UpdateEditItems();

    QList<QMetaObject::Connection> fieldWatch_;
};

// Global accessors over the application's menu bar.
QAction* WindowMenu();
QAction* Separator2();
QAction* CenterWindowItem();
QAction* DebugItem();
