#include "platform/Platform.h"
#include "platform/gui/GuiServices.h"
#include "shell/App.h"
#include "shell/MainMenuBar.h"

namespace {
void setDebugMark(QAction* item, bool on) {
    // A mark shows only on a checkable item.
    item->setCheckable(true);
    item->setChecked(on);
}
}  // namespace

QString App::GetApplicationBundleID() {
    const QString id = platform::desktop().mainBundleIdentifier();
    return id.isEmpty() ? QStringLiteral("fr.torvik.Vantirel") : id;
}

void App::ReadDebugLinesSetting() {
    StartReadingDebugLinesSetting();
    FinishReadingDebugLinesSetting();
}

void App::StartReadingDebugLinesSetting() {
    FinishReadingDebugLinesSetting();
    const QString line = QStringLiteral("defaults read ") + platform::shellQuote(GetApplicationBundleID()) +
                         QStringLiteral(" DebugLinesEnabled 2>/dev/null || echo 'false'");
    debugLinesRead_ = platform::commands().start(line);
}

void App::FinishReadingDebugLinesSetting() {
    if (!debugLinesRead_) return;
    const platform::CommandResult result = debugLinesRead_->result();
    debugLinesRead_.reset();
    bool on = false;
    if (result.exitCode == 0) {
        const QString value = result.output.trimmed();
        on = value == QLatin1String("1") || value.toLower() == QLatin1String("true");
    }
    if (QAction* item = DebugItem()) setDebugMark(item, on);
}

bool App::DebugItem_Action() {
    // A choice made while the setting is still being read applies to what was read.
    FinishReadingDebugLinesSetting();
    QAction* item = DebugItem();
    if (!item) return true;
    // The menu binding undoes Qt's own flip of a checkable item, so the mark is inverted here.
    const bool on = !item->isChecked();
    setDebugMark(item, on);
    const QString line = QStringLiteral("defaults write ") + platform::shellQuote(GetApplicationBundleID()) +
                         (on ? QStringLiteral(" DebugLinesEnabled -bool true")
                             : QStringLiteral(" DebugLinesEnabled -bool false"));
    const platform::CommandResult result = platform::commands().run(line);
    if (result.exitCode != 0) {
        platform::log().write(QStringLiteral("Erreur lors de l'enregistrement de la préférence. Code: ") +
                              QString::number(result.exitCode));
    }
    return true;
}
