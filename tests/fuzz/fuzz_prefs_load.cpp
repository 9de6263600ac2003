// The prefs.js loader on arbitrary bytes: no crash, and every stored number is plain numeric text.
#include <cstdlib>

#include "profiles/PrefValue.h"
#include "profiles/PrefsJs.h"
#include "profiles/TextMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TextMap map;
    PrefsJs::ReadInto(map, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const QString& key : map.keys()) {
        const QString value = map.value(key);
        const QString again = PrefsJs::NormalisedNumber(value);
        // Normalising is idempotent: a value read back is already in its kept form.
        if (IsNumericText(value) && again != value) abort();
    }
    return 0;
}
