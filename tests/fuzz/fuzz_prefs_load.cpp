// The prefs.js loader on arbitrary bytes: no crash, normalising any stored value idempotent, and
// the byte-wise reading, whole or in blocks, giving what the plain way gives: the whole content
// decoded at once, cut at LF and CR, each line parsed by ParseLine.
#include <cstdlib>

#include "support/PrefsReading.h"

using prefsreading::Entries;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TextMap map;
    PrefsJs::ReadInto(map, content);
    for (const QString& key : map.keys()) {
        // Normalising is idempotent. (A value read back need not be in the kept form itself: a
        // quoted "09" is text, kept as written.)
        const QString normalised = PrefsJs::NormalisedNumber(map.value(key));
        if (PrefsJs::NormalisedNumber(normalised) != normalised) abort();
    }
    const QStringList read = Entries(map);
    TextMap whole;
    prefsreading::ReadWhole(content, whole);
    if (read != Entries(whole)) abort();
    // In blocks of a size taken from the content, so that lines and characters are cut anywhere.
    const qsizetype blockSize = size > 0 ? 1 + data[0] % 16 : 1;
    if (Entries(prefsreading::ReadInBlocks(content, blockSize)) != read) abort();
    return 0;
}
