#pragma once
// What the glue of the catalogue reads back from the main list.
#include <QString>

class ListBox1;

namespace CatalogueRows {
// The current value a row shows: "true"/"false" for a check-box cell, else the cell's text.
QString CurrentValueAt(const ListBox1& list, int row);
}  // namespace CatalogueRows
