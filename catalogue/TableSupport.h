#pragma once
#include "catalogue/Catalogue.h"

// Shorthands for the version conditions of the category tables.
namespace Catalogue {
inline constexpr VersionCondition Always{};
constexpr VersionCondition From(int version) { return {VersionCondition::Kind::AtLeast, version}; }
constexpr VersionCondition Below(int version) { return {VersionCondition::Kind::Below, version}; }
}  // namespace Catalogue
