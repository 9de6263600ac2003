#pragma once
// Byte-level ASCII helpers shared by the prefs.js reader and the text map.
#include <QtGlobal>
#include <cstring>

namespace Ascii {

// The high bit of each of eight bytes: set in a word only where a byte is not ASCII.
inline constexpr quint64 kHighBits = 0x8080808080808080ULL;

// A-Z lowered, anything else as it is.
template <typename Char>
constexpr Char lower(Char c) {
    return c >= Char('A') && c <= Char('Z') ? Char(c + (Char('a') - Char('A'))) : c;
}

// The value of a hexadecimal digit, or -1 for any other character.
template <typename Char>
constexpr int hexDigit(Char c) {
    if (c >= Char('0') && c <= Char('9')) return int(c - Char('0'));
    if (c >= Char('a') && c <= Char('f')) return int(c - Char('a')) + 10;
    if (c >= Char('A') && c <= Char('F')) return int(c - Char('A')) + 10;
    return -1;
}

// The first n (at most eight) bytes at `at` as one word, the rest zero.
inline quint64 load(const char* at, qsizetype n = 8) {
    quint64 word = 0;
    std::memcpy(&word, at, size_t(n));
    return word;
}

// A-Z lowered in eight ASCII bytes at once.
constexpr quint64 lower8(quint64 word) {
    const quint64 aboveZ = word + 0x2525252525252525ULL;  // high bit set from 'Z' + 1 on
    const quint64 fromA = word + 0x3F3F3F3F3F3F3F3FULL;   // high bit set from 'A' on
    return word | ((fromA & ~aboveZ & kHighBits) >> 2);
}

}  // namespace Ascii
