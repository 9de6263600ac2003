// The prefs.js loader on arbitrary bytes: no crash, normalising any stored value idempotent, and
// the byte-wise reading, whole or in blocks, giving what the plain way gives: the whole content
// decoded at once, cut at LF and CR, each line parsed by ParseLine.
#include <QRegularExpression>
#include <QStringList>
#include <cstdlib>

#include "profiles/PrefsJs.h"
#include "profiles/TextMap.h"

namespace {

QStringList entries(const TextMap& map) {
    QStringList out;
    for (const QString& key : map.keys()) out.append(key + QLatin1Char('=') + map.value(key));
    return out;
}

QStringList readWhole(const QByteArray& content) {
    TextMap map;
    const QString text = QString::fromUtf8(content);
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    for (const QStringView line : QStringView(text).split(lineEnd)) {
        if (auto entry = PrefsJs::ParseLine(line)) map.insert(entry->first, entry->second);
    }
    return entries(map);
}

}  // namespace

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
    const QStringList read = entries(map);
    if (read != readWhole(content)) abort();
    // In blocks of a size taken from the content, so that lines and characters are cut anywhere.
    const qsizetype blockSize = size > 0 ? 1 + data[0] % 16 : 1;
    TextMap blocks;
    PrefsJs::Reader reader(blocks);
    for (qsizetype at = 0; at < content.size(); at += blockSize)
        reader.feed(QByteArrayView(content).sliced(at, qMin(blockSize, content.size() - at)));
    reader.finish();
    if (entries(blocks) != read) abort();
    return 0;
}
