#include "profiles/PendingLine.h"

#include "profiles/PrefValue.h"

namespace PendingLine {

bool IsBare(const QString& value) {
    return IsBooleanText(value) || (IsNumericText(value) && !value.contains(QLatin1Char('.')));
}

QString Make(const QString& name, const QString& value, const QString& section) {
    // Written as typed, nothing escaped: the apply step relies on this exact shape.
    const QString shown = IsBare(value) ? value : QLatin1Char('"') + value + QLatin1Char('"');
    return PrefixFor(name) + shown + QStringLiteral("); ") + Marker + section;
}

QString PrefixFor(const QString& name) { return QStringLiteral("user_pref('") + name + QStringLiteral("', "); }

}  // namespace PendingLine
