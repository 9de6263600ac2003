#include "profiles/ProfileReader.h"

// Placeholder until the profile reader lands.
namespace FirefoxProfileReader {
QString GetActiveFirefoxProfile() { return {}; }
QString ReadFileContent(const QString&) { return {}; }
QString GetDefaultProfileFromInstalls(const QString&) { return {}; }
QString GetFullProfilePath(const QString&, const QString& defaultPath) { return defaultPath; }
}  // namespace FirefoxProfileReader
