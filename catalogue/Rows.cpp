#include "shell/Window1.h"

// Placeholder until this part lands.
void Window1::AddPrefToListBox(const QString&, const QStringList&, const QStringList&) {}
void Window1::UpdateRowDisplay(int) {}
bool Window1::IsPrefModified(const QStringList&) const { return false; }
bool Window1::ListBox1_PaintCellBackground(CellSurface&, int, int) { return false; }
