#pragma once
#include <QString>
#include <optional>
#include <variant>

// A typed preference value as a look-up in prefs.js gives it.
using PrefValue = std::variant<bool, QString, double, qint64>;
using OptionalPrefValue = std::optional<PrefValue>;

// A typed value as text: "true"/"false", the text itself, or the number in plain decimal.
QString PrefValueToText(const PrefValue& value);
