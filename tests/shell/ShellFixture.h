#pragma once
// A fixture for the shell's tests: fresh platform fakes in a sandbox home, no main window, and the
// shared menu bar (which lives for the whole test run) put back as it was built.

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "shell/MainMenuBar.h"
#include "shell/Window1.h"
#include "support/Fakes.h"

namespace shelltest {

inline QList<Window1*> mainWindows() {
    QList<Window1*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window1*>(w)) windows.append(window);
    return windows;
}

inline void deletePendingWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

inline void resetShell() {
    deletePendingWidgets();
    for (Window1* window : mainWindows()) delete window;
    for (QAction* top : MainMenuBar::Instance()->actions()) {
        top->setVisible(true);
        QMenu* menu = top->menu();
        if (!menu) continue;
        for (QAction* item : menu->actions()) {
            item->setVisible(true);
            if (item->isCheckable()) item->setChecked(false);
            if (QMenu* sub = item->menu()) sub->clear();
        }
    }
}

// Runs the event loop the way a modal box does while it is open, then lets it end.
inline void spinLikeAModalBox() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the application's event loop with a guard that ends it with 99 should nothing else.
template <typename Start>
int runEventLoop(Start start) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    return start();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { resetShell(); }
    void TearDown() override { resetShell(); }

    QString installsIni() const { return sandbox.firefoxData() + QStringLiteral("/installs.ini"); }

    fakes::Sandbox sandbox;
};

}  // namespace shelltest
