#include <QApplication>

#include "platform/gui/HostGuiServices.h"
#include "shell/App.h"

int main(int argc, char* argv[]) {
    // Qt 6 always scales for high-resolution displays and follows the system's light or dark
    // appearance; fractional scale factors are passed through unrounded.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    platform::installHostServices();
    // No document types: the application opens no files of its own.
    App app;
    return app.Run();
}
