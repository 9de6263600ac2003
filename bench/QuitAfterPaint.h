#pragma once
// Ends the reference programs' event loop once a widget has been painted in the state they wait
// for, after that paint has finished.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <functional>

class QuitAfterPaint : public QObject {
public:
    QuitAfterPaint(QObject* target, std::function<bool()> ready) : target_(target), ready_(std::move(ready)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == target_ && !quitting_ && ready_()) {
            quitting_ = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    QObject* target_;
    std::function<bool()> ready_;
    bool quitting_ = false;
};
