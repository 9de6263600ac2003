#pragma once
// ASCII checks on characters, shared by the prefs.js parser, the JavaScript string decoder and the
// typed-value checks.

namespace Ascii {

// The value of a hexadecimal digit, or -1 for any other character.
template <typename Char>
constexpr int hexDigit(Char c) {
    if (c >= Char('0') && c <= Char('9')) return int(c - Char('0'));
    if (c >= Char('a') && c <= Char('f')) return int(c - Char('a')) + 10;
    if (c >= Char('A') && c <= Char('F')) return int(c - Char('A')) + 10;
    return -1;
}

// Decimal number text: an optional minus sign, digits, then optionally a point and digits.
template <typename Char>
constexpr bool isDecimal(const Char* at, const Char* end) {
    const auto digits = [&at, end] {
        const Char* start = at;
        while (at < end && *at >= Char('0') && *at <= Char('9')) ++at;
        return at > start;
    };
    if (at < end && *at == Char('-')) ++at;
    if (!digits()) return false;
    if (at < end && *at == Char('.')) {
        ++at;
        if (!digits()) return false;
    }
    return at == end;
}

// Integer text as numbers are kept: digits without a leading zero (or a lone 0), an optional
// minus sign, and few enough digits that a double holds the value exactly.
template <typename Char>
constexpr bool isPlainInteger(const Char* at, const Char* end) {
    const bool negative = at < end && *at == Char('-');
    if (negative) ++at;
    const auto digits = end - at;
    if (digits < 1 || digits > 15) return false;
    if (*at == Char('0')) return digits == 1 && !negative;
    for (; at < end; ++at) {
        if (*at < Char('0') || *at > Char('9')) return false;
    }
    return true;
}

}  // namespace Ascii
