/*
 * Centres a window's frame on the primary screen's available area, and does nothing without a
 * window or a screen.
 */
#include "shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnMainScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!window || !screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
