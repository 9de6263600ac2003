#pragma once
#include <QString>
#include <vector>

#include "catalogue/Catalogue.h"

namespace Catalogue {
// The rows of a table that a page shows for the given Firefox version text, in table order.
// Each pointer points into `rows`.
std::vector<const CatalogueRow*> AdmittedRows(const std::vector<CatalogueRow>& rows, const QString& firefoxVersion);
}  // namespace Catalogue
