#include "shell/Commands.h"

#include "catalogue/Wnd_Inputbox.h"
#include "platform/FolderItem.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "profiles/Maker.h"
#include "shell/App.h"
#include "shell/Window1.h"
#include "shell/Wnd_About.h"

QString Commands::SafeModeCommandLine() {
    return platform::shellQuote(platform::firefoxAppPath() + QStringLiteral("/Contents/MacOS/firefox")) +
           QStringLiteral(" -safe-mode");
}

bool App::AboutItem_Action() {
    Wnd_About* about = Wnd_About::Instance();
    if (about->isVisible()) {
        about->raise();
        about->activateWindow();
    } else {
        about->exec();
    }
    return true;
}

bool App::SearchPrefItem_Action() {
    Wnd_Inputbox dialog;
    dialog.exec();
    return true;
}

bool App::_mnuDonate_Action() {
    platform::desktop().openUrl(QLatin1String(Maker::DonateUrl));
    platform::dialogs().messageBox(QStringLiteral(
        "Merci de soutenir mon travail ! Une fois votre don effectué, revenez dans Vantirel pour continuer 🦊"));
    return true;
}

bool App::CenterWindowItem_Action() {
    platform::desktop().centerWindow(Window1::Instance());
    return true;
}

// The item only carries the profiles submenu, whose items have their own handler.
bool App::LoadNewProfileItem_Action() { return true; }

bool App::SafeModeItem_Action() {
    // Detached: this Firefox runs until it quits and must not hold the application meanwhile.
    if (platform::firefoxInstalled()) platform::commands().startDetached(Commands::SafeModeCommandLine());
    return true;
}

bool App::OpenFirefoxItem_Action() {
    if (platform::firefoxInstalled()) {
        platform::commands().run(QStringLiteral("open -a Firefox"));
        platform::commands().run(QStringLiteral("osascript -e 'tell application \"Firefox\" to activate'"));
    }
    return true;
}

// Nothing in the application asks for a minimum system version.
QString App::GetMinimumMacOSVersion() { return {}; }
