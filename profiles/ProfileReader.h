#pragma once
#include <QString>

// Finds the name of the active Firefox profile's folder from installs.ini and profiles.ini.
namespace FirefoxProfileReader {
QString GetActiveFirefoxProfile();
QString ReadFileContent(const QString& nativePath);
QString GetDefaultProfileFromInstalls(const QString& installsIni);
QString GetFullProfilePath(const QString& profilesIni, const QString& defaultPath);
}  // namespace FirefoxProfileReader
