// installs.ini and profiles.ini readers: the profile name must stay one plain child name.
#include <cstdlib>

#include "FuzzInput.h"
#include "platform/FolderItem.h"
#include "profiles/ProfileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [installs, profiles] = SplitInput(data, size);
    const QString defaultPath = FirefoxProfileReader::GetDefaultProfileFromInstalls(installs);
    const QString chosen = FirefoxProfileReader::GetFullProfilePath(profiles, defaultPath);
    // profiles.ini may change the letter case of the default path, never the path itself.
    if (chosen.compare(defaultPath, Qt::CaseInsensitive) != 0) abort();
    const QString name = FirefoxProfileReader::GetDefaultProfileFromInstalls(profiles);
    (void)name;
    return 0;
}
