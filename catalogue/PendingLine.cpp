#include "profiles/PendingLine.h"

namespace PendingLine {

std::optional<QString> BareForm(const QString& value) {
    if (auto keyword = PrefKinds::BareForm(value, PrefKind::Boolean)) return keyword;
    return PrefKinds::BareForm(value, PrefKind::Integer);
}

bool IsBare(const QString& value) { return BareForm(value).has_value(); }

QString Make(const QString& name, const QString& value, PrefKind kind, const QString& section) {
    // A text is held as typed, nothing escaped: the writer reads it back from between the quotes.
    const QString shown = PrefKinds::BareForm(value, kind).value_or(QLatin1Char('"') + value + QLatin1Char('"'));
    return PrefixFor(name) + shown + QStringLiteral("); ") + Marker + section;
}

QString PrefixFor(const QString& name) { return QStringLiteral("user_pref('") + name + QStringLiteral("', "); }

}  // namespace PendingLine
