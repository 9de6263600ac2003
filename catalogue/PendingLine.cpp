#include "profiles/PendingLine.h"

// Placeholder until cell editing lands.
namespace PendingLine {
bool IsBare(const QString&) { return false; }
QString Make(const QString&, const QString&, const QString&) { return {}; }
QString PrefixFor(const QString& name) { return QStringLiteral("user_pref('") + name + QStringLiteral("', "); }
}  // namespace PendingLine
