#include "profiles/PendingLine.h"

// Placeholder until Apply lands.
namespace PendingLine {
std::optional<Parsed> Parse(const QString&) { return std::nullopt; }
}  // namespace PendingLine
