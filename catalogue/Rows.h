#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "profiles/TextMap.h"

// The rows of a category page, worked out apart from any window.
namespace CatalogueRows {

// Texts equal ignoring letter case, as values and names are compared throughout the catalogue.
bool SameText(const QString& a, const QString& b);

// Two values of a preference that Firefox would hold alike: for a Boolean or an integer
// preference, values of the same written form ("025" and "25", "-0" and "0", "TRUE" and "true");
// otherwise, and for a value that does not fit the kind, texts equal ignoring letter case. The
// one comparison of values: for the change mark, the pending lines and a user.js line Firefox took.
bool SameValue(const QString& name, const QString& a, const QString& b);

// Put in front of the label of a row whose preferences changed since they were first shown.
inline const QString ChangeMark = QStringLiteral("\u2022 ");

// What one catalogue row shows in the list.
struct RowView {
    QString label;  // with the change mark when the row counts as changed
    QString defaultValue;
    QString current;
    bool checkBox = false;  // a Boolean preference holding "true" or "false"
    bool ticked = false;
};

// The row's view from the editing state; records the first-seen value of each name that has none.
// A name without a default (a short defaults list) falls back to the empty text.
RowView Build(const QString& label, const QStringList& names, const QStringList& defaults,
              const TextMap& prefsDict, TextMap& initialStates);

// Whether a preference now holds another value than when first shown; never for a name that
// the dictionary does not hold.
bool IsChanged(const QString& name, const std::optional<TextMap>& prefsDict,
               const std::optional<TextMap>& initialStates);
bool AnyChanged(const QStringList& names, const std::optional<TextMap>& prefsDict,
                const std::optional<TextMap>& initialStates);

// The label text with the mark put on or taken off; unchanged when it already agrees.
QString Relabel(const QString& shown, bool changed);

// The names a row tag carries; nullopt when the row has no tag or the tag is not a list of names.
std::optional<QStringList> TagNames(const QVariant& tag);

}  // namespace CatalogueRows
