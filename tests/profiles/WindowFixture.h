#pragma once
#include <QMenu>
#include <gtest/gtest.h>

#include "platform/FolderItem.h"
#include "shell/App.h"
#include "shell/Window1.h"
#include "support/Fakes.h"

// A message dialog as the user sees it.
inline platform::MessageDialog Dialog(platform::DialogIcon icon, const QString& title, const QString& message,
                                      const QString& explanation, const QString& action, bool cancelVisible,
                                      const QString& cancelCaption = QString()) {
    platform::MessageDialog d;
    d.icon = icon;
    d.title = title;
    d.message = message;
    d.explanation = explanation;
    d.actionCaption = action;
    d.cancelVisible = cancelVisible;
    d.cancelCaption = cancelCaption;
    return d;
}

// Every field that a message dialog shows, compared at once.
inline void ExpectDialog(const platform::MessageDialog& shown, const platform::MessageDialog& expected) {
    EXPECT_EQ(shown.icon, expected.icon);
    EXPECT_EQ(shown.title, expected.title);
    EXPECT_EQ(shown.message, expected.message);
    EXPECT_EQ(shown.explanation, expected.explanation);
    EXPECT_EQ(shown.actionCaption, expected.actionCaption);
    EXPECT_EQ(shown.cancelVisible, expected.cancelVisible);
    EXPECT_EQ(shown.cancelCaption, expected.cancelCaption);
}

// A sandbox, the application object and a main window built directly (no opening work).
// The menu bar is shared by every window of the run, so what a test changes on it is undone.
class WindowTest : public ::testing::Test {
protected:
    fakes::Sandbox sandbox;
    App app;
    Window1 w;

    const bool debugCheckable = w.DebugItem()->isCheckable();

    void TearDown() override {
        w.DebugItem()->setChecked(false);
        w.DebugItem()->setCheckable(debugCheckable);
        qDeleteAll(w.LoadNewProfileItem()->menu()->actions());
    }

    // Makes Profiles/<name> (with a prefs.js) the active profile folder and returns its path.
    QString useProfile(const QString& name, const QByteArray& prefsJs = "user_pref(\"a.b\", 1);\n") {
        const QString path = sandbox.makeProfile(name, &prefsJs);
        app.FirefoxProfileFolder = platform::FolderItem(path);
        return path;
    }

    void forgetCalls() {
        sandbox.dialogs->boxes.clear();
        sandbox.dialogs->dialogs.clear();
        sandbox.dialogs->shown.clear();
        sandbox.log->lines.clear();
        sandbox.commands->lines.clear();
    }
};
