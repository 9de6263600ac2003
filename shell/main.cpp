#include <QApplication>

#include "shell/App.h"
#include "shell/Window1.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Vantirel"));
    application.setApplicationVersion(QStringLiteral("1.1"));
    application.setQuitOnLastWindowClosed(true);

    App app;
    // The opening work runs to its end before the main window exists.
    app.Event_Opening();
    Window1::Instance();
    return application.exec();
}
