#pragma once
#include <QMenu>
#include <gtest/gtest.h>

#include "platform/FolderItem.h"
#include "shell/App.h"
#include "shell/Window1.h"
#include "support/Dialogs.h"
#include "support/Fakes.h"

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
