#include "profiles/PendingLine.h"

namespace PendingLine {

// A line does not say its preference's kind: a value stands bare in the form of the kind it would
// give as a default.
std::optional<QString> BareForm(const QString& value) { return PrefKinds::BareForm(value, PrefKinds::OfDefault(value)); }

bool IsBare(const QString& value) { return BareForm(value).has_value(); }

QString Make(const QString& name, const QString& value, PrefKind kind, const QString& section) {
    // A text is held as typed, nothing escaped: the writer reads it back from between the quotes.
    const QString shown = PrefKinds::BareForm(value, kind).value_or(QLatin1Char('"') + value + QLatin1Char('"'));
    return PrefixFor(name) + shown + QStringLiteral("); ") + Marker + section;
}

QString PrefixFor(const QString& name) { return QStringLiteral("user_pref('") + name + QStringLiteral("', "); }

std::optional<Parsed> Parse(const QString& line) {
    const QString opening = QStringLiteral("user_pref('");
    const QString afterName = QStringLiteral("', ");
    const QString closing = QStringLiteral(");");

    // Trailing blanks are kept: an empty section leaves the line ending in the marker's blank.
    qsizetype start = 0;
    while (start < line.size() && line[start].isSpace()) ++start;
    const QString text = line.mid(start);
    if (!text.startsWith(opening, Qt::CaseInsensitive)) return std::nullopt;
    const qsizetype nameEnd = text.indexOf(afterName, opening.size());
    if (nameEnd <= opening.size()) return std::nullopt;

    Parsed parsed;
    parsed.name = text.mid(opening.size(), nameEnd - opening.size());
    QString assignment = text.mid(nameEnd + afterName.size());
    // The store appends the marker after the value, so its own marker is the last one; a typed
    // value may hold the same text.
    const qsizetype marker = assignment.lastIndexOf(Marker, -1, Qt::CaseInsensitive);
    if (marker >= 0) {
        parsed.hasMarker = true;
        parsed.section = assignment.mid(marker + Marker.size()).trimmed();
        assignment = assignment.left(marker);
    }
    assignment = assignment.trimmed();
    if (!assignment.endsWith(closing)) return std::nullopt;
    const QString value = assignment.chopped(closing.size());

    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        parsed.value = value.mid(1, value.size() - 2);
        parsed.bare = false;
    } else if (IsBare(value)) {
        parsed.value = value;
        parsed.bare = true;
    } else {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace PendingLine
