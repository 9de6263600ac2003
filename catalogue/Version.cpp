#include "catalogue/Catalogue.h"

// Placeholder until the version rule lands.
namespace Catalogue {
double LeadingVersionNumber(const QString&) { return 0; }
bool Admits(const VersionCondition&, double) { return false; }
}  // namespace Catalogue
