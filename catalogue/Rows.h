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

// Two values of a preference that the user sees as one: for a Boolean or an integer preference,
// values of the same written form ("025" and "25", "-0" and "0", "TRUE" and "true"); otherwise, and
// for a value that does not fit the kind, texts equal ignoring letter case. The comparison of the
// change mark and the pending lines.
bool SameValue(const QString& name, const QString& a, const QString& b);

// Put in front of the label of a row whose preferences changed since they were first shown, or
// that has a pending line.
inline const QString ChangeMark = QStringLiteral("\u2022 ");

// A row's current-value cell: the value of the row's first name, in a check box when that name
// is a Boolean preference holding "true" or "false", in an editable text otherwise.
struct ValueCell {
    QString text;
    bool checkBox = false;
    bool ticked = false;
};
// The cell of a row whose first name holds that value, or has that default.
ValueCell CellFor(const QString& firstName, const QString& value);

// What one catalogue row shows in the list.
struct RowView {
    QString label;  // with the change mark when the row counts as changed
    QString defaultValue;
    ValueCell current;
};

// The row's view from the editing state; records the first-seen value of each name that has none.
// A name without a default (a short defaults list) falls back to the empty text.
RowView Build(const QString& label, const QStringList& names, const QStringList& defaults,
              const TextMap& prefsDict, TextMap& initialStates, const QStringList& pendingLines);

// Whether a row counts as changed: one of its preferences now holds another value than when first
// shown (never one that the dictionary does not hold), or has a pending line.
bool IsChanged(const QStringList& names, const TextMap& prefsDict, const TextMap& initialStates,
               const QStringList& pendingLines);

// The label text with the mark put on or taken off; unchanged when it already agrees.
QString Relabel(const QString& shown, bool changed);

// The names a row tag carries; nullopt when the row has no tag or the tag is not a list of names.
std::optional<QStringList> TagNames(const QVariant& tag);

}  // namespace CatalogueRows
