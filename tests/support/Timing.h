#pragma once
// How many times as long as a plain pass over the same bytes, timed just before it, an operation on
// a large input may take. Load and the sanitizers slow both sides, the long operation more than the
// short pass: a loaded machine gave up to some 25 times. The limit leaves ten times that; a cost
// that grows faster than the input goes far past it.
#include <QtGlobal>

namespace timing {
constexpr qint64 kTimesAPlainPass = 250;
}  // namespace timing
