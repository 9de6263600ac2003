#include "shell/Window1.h"

// Placeholder until this part lands.
void Window1::InfosListBoxHeader() {}
void Window1::LoadInformationOptions() {}
