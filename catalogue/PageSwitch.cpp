#include "shell/Window1.h"

// Placeholder until this part lands.
void Window1::ActivateToolbarItem(const QString&) {}
void Window1::ListBoxHeader() {}
void Window1::cb_ShowModifiedOnly_ValueChanged() {}
void Window1::FilterListBoxByModifiedPrefs() {}
