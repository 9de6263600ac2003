#include "catalogue/Catalogue.h"

// Placeholder until the category tables land.
namespace Catalogue {
const std::vector<CatalogueRow>& SecurityRows() { static const std::vector<CatalogueRow> rows; return rows; }
const std::vector<CatalogueRow>& PrivacyRows() { static const std::vector<CatalogueRow> rows; return rows; }
const std::vector<CatalogueRow>& ZenRows() { static const std::vector<CatalogueRow> rows; return rows; }
const std::vector<CatalogueRow>& NetworkRows() { static const std::vector<CatalogueRow> rows; return rows; }
const std::vector<CatalogueRow>& SystemRows() { static const std::vector<CatalogueRow> rows; return rows; }
const std::vector<CatalogueRow>& PerformanceRows() { static const std::vector<CatalogueRow> rows; return rows; }
}  // namespace Catalogue
