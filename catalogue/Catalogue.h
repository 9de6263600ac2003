#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

#include "profiles/PrefKinds.h"

// One row of the curated catalogue: a French label, one to eight preference names and their
// default values by position, and an optional condition on Firefox's version.
struct VersionCondition {
    enum class Kind { None, AtLeast, Below };
    Kind kind = Kind::None;
    int threshold = 0;
};

struct CatalogueRow {
    QString label;
    QStringList names;
    QStringList defaults;
    VersionCondition condition;
};

namespace Catalogue {
const std::vector<CatalogueRow>& SecurityRows();
const std::vector<CatalogueRow>& PrivacyRows();
const std::vector<CatalogueRow>& ZenRows();
const std::vector<CatalogueRow>& NetworkRows();
const std::vector<CatalogueRow>& SystemRows();
const std::vector<CatalogueRow>& PerformanceRows();

// The leading number of a version text: "137.0.1" reads 137.0; "" and "abc" read 0.
double LeadingVersionNumber(const QString& version);
bool Admits(const VersionCondition& condition, double versionNumber);
// The rows of a table that a page shows for the given Firefox version text, in table order.
// Each pointer points into `rows`.
std::vector<const CatalogueRow*> AdmittedRows(const std::vector<CatalogueRow>& rows, const QString& firefoxVersion);

// One page of the main list, with its toolbar button.
struct Page {
    QString itemName;     // the button's name, by which the page switch is asked for the page
    QString caption;      // the button's caption
    QString imageName;    // the button's image (shell/Images.h)
    QString loaderName;   // the main window's member that adds the page's rows
    QString sectionName;  // the user.js section of the page's edits; empty on the information page
    const std::vector<CatalogueRow>* rows;  // the page's table above; null on the information page
};
// The seven pages in toolbar order: the six category pages, in the order of the user.js
// sections, then the information page.
std::span<const Page, 7> Pages();
inline std::span<const Page, 6> CategoryPages() { return Pages().first<6>(); }

// Shorthands for the version conditions of the category tables.
inline constexpr VersionCondition Always{};
constexpr VersionCondition From(int version) { return {VersionCondition::Kind::AtLeast, version}; }
constexpr VersionCondition Below(int version) { return {VersionCondition::Kind::Below, version}; }

// The catalogue's default for a preference (names compared ignoring letter case): that of the
// first row that carries it, in page order; nullopt for a name that no row carries.
std::optional<QString> DefaultOf(const QString& name);
// The default of the row shown for that Firefox version text that carries the preference: the
// first such row, in page order; nullopt when no row shown carries it.
std::optional<QString> DefaultOf(const QString& name, const QString& firefoxVersion);
// The kind of a preference, from its default. The tables give a name that two rows carry the same
// kind. A name that no row carries is a text.
PrefKind KindOf(const QString& name);

// The first page, in the order of CategoryPages() counted from 0, one of whose rows names the
// preference spelled exactly so (Firefox tells names apart by letter case); nullopt for a name that
// no row carries.
std::optional<qsizetype> PageOf(const QString& name);
}  // namespace Catalogue
