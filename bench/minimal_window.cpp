// The reference for start-up time and memory: a Qt Widgets program that shows an empty
// 830 x 640 window and exits once the window has been painted.

#include <QApplication>
#include <QWidget>

#include "QuitAfterPaint.h"

int main(int argc, char* argv[]) {
    // As the application sets it up.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(830, 640);
    QuitAfterPaint probe(&window, [] { return true; });
    window.show();
    return QCoreApplication::exec();
}
