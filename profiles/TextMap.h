#pragma once
#include <QHash>
#include <QString>

// A map from text to text whose keys compare ignoring letter case (Unicode case folding), as every
// map of the application does: each key is folded once, when it is stored or looked up. Inserting
// a key again, in any letter case, replaces its value.
class TextMap {
public:
    bool contains(const QString& key) const { return values_.contains(key.toCaseFolded()); }
    QString value(const QString& key, const QString& fallback = QString()) const {
        return values_.value(key.toCaseFolded(), fallback);
    }
    void insert(const QString& key, const QString& value) { values_.insert(key.toCaseFolded(), value); }
    // Every entry of the other map, replacing the value of a key both hold.
    void unite(const TextMap& other) { values_.insert(other.values_); }
    void reserve(qsizetype size) { values_.reserve(size); }
    // The keys, case-folded.
    QList<QString> keys() const { return values_.keys(); }
    qsizetype size() const { return values_.size(); }
    bool isEmpty() const { return values_.isEmpty(); }
    void clear() { values_.clear(); }
    bool operator==(const TextMap& other) const = default;

private:
    QHash<QString, QString> values_;  // by folded key
};
