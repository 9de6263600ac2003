#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>

// Splits a fuzz input at its first NUL byte into two texts (the second empty when there is none).
inline std::pair<QString, QString> SplitInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf('\0');
    if (cut < 0) return {QString::fromUtf8(bytes), QString()};
    return {QString::fromUtf8(bytes.left(cut)), QString::fromUtf8(bytes.mid(cut + 1))};
}
