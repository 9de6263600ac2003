#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// A map from text to text whose keys compare ignoring letter case, as every map of the
// application does. Keeps the spelling of a key as first inserted and the insertion order.
class TextMap {
public:
    bool contains(const QString& key) const { return index_.contains(fold(key)); }
    QString value(const QString& key, const QString& fallback = QString()) const {
        auto it = index_.constFind(fold(key));
        return it == index_.constEnd() ? fallback : entries_[*it].second;
    }
    void insert(const QString& key, const QString& value) {
        const QString k = fold(key);
        auto it = index_.constFind(k);
        if (it != index_.constEnd()) {
            entries_[*it].second = value;
            return;
        }
        index_.insert(k, entries_.size());
        entries_.append({key, value});
    }
    qsizetype size() const { return index_.size(); }
    bool isEmpty() const { return index_.isEmpty(); }
    // Keys in insertion order, as first spelled.
    QStringList keys() const {
        QStringList out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.append(e.first);
        return out;
    }
    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }
    QHash<QString, qsizetype> index_;
    QList<QPair<QString, QString>> entries_;
};
