#pragma once
// The plain way of reading prefs.js that the byte-wise reader is checked against, and the
// reader fed in blocks, for the equivalence tests and the prefs.js fuzz target.

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include "profiles/PrefsJs.h"
#include "profiles/TextMap.h"

namespace prefsreading {

// The map's entries in insertion order, as key=value.
inline QStringList Entries(const TextMap& map) {
    QStringList out;
    for (const QString& key : map.keys()) out.append(key + QLatin1Char('=') + map.value(key));
    return out;
}

// The whole content decoded at once, cut at LF and CR, each line parsed by ParseLine into `map`.
template <typename Map>
void ReadWhole(const QByteArray& content, Map& map) {
    const QString text = QString::fromUtf8(content);
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    for (const QStringView line : QStringView(text).split(lineEnd)) {
        if (auto entry = PrefsJs::ParseLine(line)) map.insert(entry->first, entry->second);
    }
}

// The content fed to the byte-wise reader in blocks of `blockSize` bytes.
inline TextMap ReadInBlocks(const QByteArray& content, qsizetype blockSize) {
    TextMap map;
    PrefsJs::Reader reader(map);
    for (qsizetype at = 0; at < content.size(); at += blockSize)
        reader.feed(QByteArrayView(content).sliced(at, qMin(blockSize, content.size() - at)));
    reader.finish();
    return map;
}

}  // namespace prefsreading
