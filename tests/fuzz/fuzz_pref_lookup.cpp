// The single look-up with a fuzzed name and file: a name is matched literally, never as a pattern.
#include <cstdlib>

#include "FuzzInput.h"
#include "profiles/PrefsJs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [name, content] = SplitInput(data, size);
    const OptionalPrefValue found = PrefsJs::FindPreference(content, name);
    // A hit needs the name itself, between double quotes, somewhere in the file.
    if (found && !content.contains(QLatin1Char('"') + name + QLatin1Char('"'), Qt::CaseInsensitive)) abort();
    return 0;
}
