// The prefs.js loader on arbitrary bytes: no crash, normalising any stored value idempotent, and
// the map holding what parsing each line of the whole decoded content with ParseLine gives.
#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <cstdlib>

#include "profiles/PrefsJs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file;
    file.setData(content);
    file.open(QIODevice::ReadOnly);
    TextMap map;
    PrefsJs::ReadInto(map, file);

    QHash<QString, QString> expected;  // by folded name, the last line's value
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    const QString text = QString::fromUtf8(content);
    for (const QStringView line : QStringView(text).split(lineEnd)) {
        if (auto entry = PrefsJs::ParseLine(line)) expected.insert(entry->first.toCaseFolded(), entry->second);
    }
    if (map.size() != expected.size()) abort();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (map.value(it.key(), QStringLiteral("<missing>")) != it.value()) abort();
        // Normalising is idempotent. (A value read back need not be in the kept form itself: a
        // quoted "09" is text, kept as written.)
        const QString normalised = PrefsJs::NormalisedNumber(it.value());
        if (PrefsJs::NormalisedNumber(normalised) != normalised) abort();
    }
    return 0;
}
