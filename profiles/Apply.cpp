#include "shell/Window1.h"

// Placeholder until this part lands.
void Window1::Btn_Apply_Pressed() {}
