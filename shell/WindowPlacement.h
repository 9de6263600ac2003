#pragma once

class QWidget;

// Puts a window that is about to open in the middle of the main screen.
void CentreOnMainScreen(QWidget* window);
