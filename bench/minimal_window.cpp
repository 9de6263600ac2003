// The reference for start-up time and memory: a Qt Widgets program that shows an empty
// 830 x 640 window and exits once the window has been painted.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
class PaintedProbe : public QObject {
public:
    explicit PaintedProbe(QWidget* target) : target_(target) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == target_ && !quitting_) {
            quitting_ = true;
            // After this paint has finished.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    QWidget* target_;
    bool quitting_ = false;
};
}  // namespace

int main(int argc, char* argv[]) {
    // As the application sets it up.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(830, 640);
    PaintedProbe probe(&window);
    qApp->installEventFilter(&probe);
    window.show();
    return QCoreApplication::exec();
}
