#pragma once

class QScreen;
class QWidget;

namespace platform {
// Puts the window in the middle of the screen's available area; the main screen by default.
void CentreOnScreen(QWidget* window, QScreen* screen = nullptr);
}  // namespace platform
