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
    void insert(QString key, QString value) {
        // One hash look-up: a new key shows as a grown index.
        const qsizetype before = index_.size();
        qsizetype& slot = index_[fold(key)];
        if (index_.size() == before) {
            entries_[slot].second = std::move(value);
            return;
        }
        slot = entries_.size();
        entries_.append({std::move(key), std::move(value)});
    }
    qsizetype size() const { return index_.size(); }
    // Room for that many keys, so that a large load does not grow the map step by step.
    void reserve(qsizetype count) {
        index_.reserve(count);
        entries_.reserve(count);
    }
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
    // Unicode case folding, which for ASCII text only lowers A-Z: the usual ASCII key is folded
    // here without going through Qt's tables.
    static QString fold(const QString& key) {
        const char16_t* text = reinterpret_cast<const char16_t*>(key.constData());
        const qsizetype n = key.size();
        qsizetype upper = -1;
        for (qsizetype i = 0; i < n; ++i) {
            if (text[i] >= 0x80) return key.toCaseFolded();
            if (upper < 0 && text[i] >= u'A' && text[i] <= u'Z') upper = i;
        }
        if (upper < 0) return key;
        QString folded = key;
        char16_t* out = reinterpret_cast<char16_t*>(folded.data());
        for (qsizetype i = upper; i < n; ++i) {
            if (out[i] >= u'A' && out[i] <= u'Z') out[i] = char16_t(out[i] + (u'a' - u'A'));
        }
        return folded;
    }
    QHash<QString, qsizetype> index_;
    QList<QPair<QString, QString>> entries_;
};
