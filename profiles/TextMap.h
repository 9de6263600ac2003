#pragma once
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

// A map from text to text whose keys compare ignoring letter case (Unicode case folding), as every
// map of the application does. Keeps the spelling of a key as first inserted and the insertion
// order; inserting a key again replaces its value.
//
// The texts are kept one after the other in a single block (as Latin-1 when every character fits,
// else as UTF-16), the entries in an array in insertion order, and the keys are found through an
// open-addressing table: a map of 100,000 preferences is a handful of allocations instead of
// several hundred thousand small ones, and about half the memory.
class TextMap {
public:
    TextMap() = default;
    TextMap(const TextMap& other);
    TextMap(TextMap&& other) noexcept;
    TextMap& operator=(const TextMap& other);
    TextMap& operator=(TextMap&& other) noexcept;
    ~TextMap();

    bool contains(const QString& key) const;
    QString value(const QString& key, const QString& fallback = QString()) const;
    void insert(const QString& key, const QString& value);
    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    // Room for that many keys, and for that many bytes of text (each Latin-1 character takes a
    // byte, any other two), so that a large load does not grow the map step by step.
    void reserve(qsizetype count, qsizetype textBytes = 0);
    // Keys in insertion order, as first spelled.
    QStringList keys() const;
    void clear();

    class Batch;

private:
    // A text to store or look up: Latin-1 bytes or UTF-16 code units.
    struct Text {
        const void* data;
        qsizetype size;
        bool wide;
        bool null = false;  // a null QString, given back as one
    };
    struct Entry {
        quint64 key;    // where the key's text starts in the text block
        quint64 value;  // the same for the value, or one of the values that stand for "true", "false" and null
    };
    struct Slot {
        quint32 entry;  // 1 + the index of the entry; 0 for a free slot
        quint32 hash;
    };
    class Key;
    // A block of memory owned by the map.
    struct Block {
        char* data = nullptr;
        qsizetype bytes = 0;
    };

    static Text text(const QString& s) { return {s.constData(), s.size(), true, s.isNull()}; }
    static Text text(QLatin1StringView s) { return {s.data(), s.size(), false}; }
    static QString toString(const Text& t);
    // Room for `more` entries beyond those there are, in the entries and in the index.
    void makeRoom(qsizetype more);
    // Slots for `needed` entries, at most three in four taken.
    void ensureSlots(qsizetype needed);
    // A new entry, last in order, indexed at the free slot given.
    void appendEntry(qsizetype slot, quint64 keyAt, quint64 valueAt, quint32 hash);
    // Indexes an entry whose texts are stored, or gives its key's entry the value; room made.
    void index(const Key& key, quint64 keyAt, quint64 valueAt);
    // The block moved to one of at least `bytes` bytes, keeping the first `used`.
    static void grow(Block& block, qsizetype bytes, qsizetype used);
    void insertText(const Text& key, const Text& value);
    // The slot that holds the key, or the free slot where it would go; -1 with no table.
    qsizetype findSlot(const Key& key) const;
    bool sameKey(const Entry& entry, const Key& key) const;
    Text storedText(quint64 at) const;
    QString storedValue(quint64 value) const;
    Text storedValueText(quint64 value) const;
    quint64 store(const Text& t);
    quint64 storeValue(const Text& t);
    qsizetype storedBytes(quint64 at) const;
    void growSlots(qsizetype capacity);
    void compact();
    const Entry* entries() const { return reinterpret_cast<const Entry*>(entries_.data); }
    Entry* entries() { return reinterpret_cast<Entry*>(entries_.data); }
    const Slot* table() const { return reinterpret_cast<const Slot*>(slots_.data); }
    Slot* table() { return reinterpret_cast<Slot*>(slots_.data); }
    qsizetype slotCount() const { return slots_.bytes / qsizetype(sizeof(Slot)); }

    Block texts_;
    qsizetype textBytes_ = 0;   // used of texts_
    qsizetype wasted_ = 0;      // of those, the bytes of replaced values
    Block entries_;
    qsizetype count_ = 0;       // entries used
    Block slots_;               // a power of two of slots, or none
};

// Insertions as TextMap::insert makes them, for a long run of them such as a file's load, with Latin-1
// text taken as it is. The texts are stored at once, but each key is looked up in the index only a
// few insertions later, its place there fetched from memory meanwhile: the load no longer waits on
// memory at each insertion. The map has every insertion once flush() has run or the batch has
// ended, and must not be used otherwise meanwhile.
class TextMap::Batch {
public:
    explicit Batch(TextMap& map) : map_(map) {}
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch() { flush(); }

    void insert(const QString& key, const QString& value) { add(text(key), text(value)); }
    void insertLatin1(QLatin1StringView key, QLatin1StringView value) { add(text(key), text(value)); }
    void insertLatin1(QLatin1StringView key, const QString& value) { add(text(key), text(value)); }
    void flush() noexcept;

private:
    void add(const Text& key, const Text& value);
    void indexFirst() noexcept;

    static constexpr int kAhead = 16;
    struct Pending {
        quint64 key;
        quint64 value;
        quint32 hash;
    };
    TextMap& map_;
    Pending pending_[kAhead];
    int first_ = 0;
    int count_ = 0;
};
