#include "profiles/UserJsFormat.h"

// Placeholder until the user.js format lands.
namespace UserJs {
QString Header() { return {}; }
const QString D1, D2, D3, D4, E1, E2;
QString SectionMarker(const QString&) { return {}; }
QString SectionHeading(const QString&) { return {}; }
const QStringList& SectionNames() {
    static const QStringList names = {QStringLiteral("Security & Protection"), QStringLiteral("Privacy & Anonymity"),
                                      QStringLiteral("Zen"), QStringLiteral("Network & Connectivity"),
                                      QStringLiteral("System & customization"), QStringLiteral("Optimization & Performance")};
    return names;
}
}  // namespace UserJs
