#include "shell/Window1.h"

// Placeholder until this part lands.
void Window1::ListBox1_CellAction(int, int) {}
