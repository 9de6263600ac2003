#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "profiles/TextMap.h"

// The pending-changes store: at most one line per preference, in the order the preferences got
// their present lines.
namespace PendingStore {

// Index of the preference's line, or -1. Only the start of a line names its preference: a typed
// value may hold another preference's prefix, and must not make that line look like its own.
qsizetype IndexOf(const QStringList& store, const QString& name);

// The message refusing a value that one of the row's names cannot take, each name checked
// against its own kind; nullopt when every name takes it.
std::optional<QString> Refusal(const QString& rowLabel, const QStringList& names, const QString& value);

// Whether the store holds a line for any of the names.
bool HoldsAny(const QStringList& store, const QStringList& names);

// One edit of a row: every name takes the value; a name back at the value Firefox gets without a
// line loses its line, any other gets its line replaced where it stands or appended, in the form
// its kind gives. Firefox gets the name's value in nextStartValues, else its first-seen value.
void ApplyEdit(const QStringList& names, const QString& value, const QString& section, TextMap& prefsDict,
               const std::optional<TextMap>& initialStates, const TextMap& nextStartValues, QStringList& store);

}  // namespace PendingStore
