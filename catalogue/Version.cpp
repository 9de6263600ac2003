#include <cmath>

#include "catalogue/Catalogue.h"

namespace Catalogue {

namespace {
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

double LeadingVersionNumber(const QString& version) {
    // Only ASCII digits count: QChar::isDigit would also take other scripts' digits, which
    // toDouble then rejects.
    qsizetype end = 0;
    while (end < version.size() && isAsciiDigit(version[end])) ++end;
    if (end == 0) return 0;
    if (end + 1 < version.size() && version[end] == u'.' && isAsciiDigit(version[end + 1])) {
        end += 2;
        while (end < version.size() && isAsciiDigit(version[end])) ++end;
    }
    bool ok = false;
    const double number = QStringView(version).first(end).toDouble(&ok);
    // Digits beyond a double's range come back as infinity, not ok; that still passes every lower
    // bound, as so large a version would.
    return ok || std::isinf(number) ? number : 0;
}

bool Admits(const VersionCondition& condition, double versionNumber) {
    switch (condition.kind) {
    case VersionCondition::Kind::None: return true;
    case VersionCondition::Kind::AtLeast: return versionNumber >= condition.threshold;
    case VersionCondition::Kind::Below: return versionNumber < condition.threshold;
    }
    return false;
}

std::vector<const CatalogueRow*> AdmittedRows(const std::vector<CatalogueRow>& rows, const QString& firefoxVersion) {
    const double number = LeadingVersionNumber(firefoxVersion);
    std::vector<const CatalogueRow*> admitted;
    admitted.reserve(rows.size());
    for (const CatalogueRow& row : rows)
        if (Admits(row.condition, number)) admitted.push_back(&row);
    return admitted;
}

}  // namespace Catalogue
