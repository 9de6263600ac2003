#include "profiles/TextMap.h"

#include "profiles/Ascii.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// The values that stand for "true", "false" and a null QString, which need no text of their own.
// No text starts there: the text block would have to be as large as the address space.
constexpr quint64 kTrue = ~quint64(0);
constexpr quint64 kFalse = ~quint64(0) - 1;
constexpr quint64 kNull = ~quint64(0) - 2;

using Ascii::kHighBits;
using Ascii::load;

bool allBelow(const char16_t* at, qsizetype n, char16_t limit) {
    for (qsizetype i = 0; i < n; ++i) {
        if (at[i] >= limit) return false;
    }
    return true;
}

void narrow(char* out, const char16_t* at, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) out[i] = char(at[i]);
}

// The hash of bytes, eight at a time; with `Lower`, of the bytes with A-Z lowered, which is only
// that when they are all ASCII: `ored` gets every byte or-ed together, to tell.
template <bool Lower>
quint32 hashBytes(const char* at, qsizetype n, quint64* ored = nullptr) {
    quint64 h = quint64(n) * 0x9E3779B97F4A7C15ULL;
    quint64 bits = 0;
    const auto mix = [&h, &bits](quint64 word) {
        bits |= word;
        if (Lower) word = Ascii::lower8(word);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    };
    if (n < 8) {
        if (n > 0) mix(load(at, n));
    } else {
        const char* const end = at + n;
        for (; end - at >= 8; at += 8) mix(load(at, 8));
        // The last bytes, loaded with some before them that are shifted out: the same word as
        // loading them alone, whatever the byte order, for a given length.
        if (at < end) mix(load(end - 8, 8) >> (8 * (8 - (end - at))));
    }
    h *= 0x94D049BB133111EBULL;
    if (ored) *ored = bits;
    return quint32(h >> 32);
}

bool equalIgnoringAsciiCase(const char* a, const char* b, qsizetype n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        if (Ascii::lower8(load(a, 8) & ~kHighBits) != Ascii::lower8(load(b, 8) & ~kHighBits)) return false;
        if ((load(a, 8) | load(b, 8)) & kHighBits) return false;
    }
    for (; n > 0; ++a, ++b, --n) {
        if (Ascii::lower(*a) != Ascii::lower(*b)) return false;
    }
    return true;
}

}  // namespace

// The characters of a stored text, which may stand at any address.
QString TextMap::toString(const Text& t) {
    if (!t.wide) return QString::fromLatin1(static_cast<const char*>(t.data), t.size);
    QString out(t.size, Qt::Uninitialized);
    if (t.size > 0) std::memcpy(out.data(), t.data, size_t(t.size) * 2);
    return out;
}

namespace {

// A block from 1 MiB on is mapped on its own, in whole 2 MiB huge pages where the system has them
// (Linux's transparent huge pages, asked for with MADV_HUGEPAGE), each had with one page fault
// when first touched: a map of 100,000 preferences takes some five faults instead of 2,000 or
// more. On a virtual machine a fault on fresh memory costs some 10 microseconds, many times the
// work of filling the page, and pre-faulting small pages in one call (MAP_POPULATE,
// MADV_POPULATE_WRITE) does not help there: the cost comes back at the first write. Only the
// huge pages actually touched are had, so a block reserved larger than needed costs no memory.
// Elsewhere, or where the system declines huge pages, the block is ordinary memory. Its size
// alone tells how a block was had.
constexpr qsizetype kMappedFrom = qsizetype(1) << 20;
constexpr qsizetype kHugePage = qsizetype(2) << 20;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr bool kMapping = true;
#else
constexpr bool kMapping = false;
#endif

bool mapped(qsizetype bytes) { return kMapping && bytes >= kMappedFrom; }

// The bytes a block asked for `bytes` gets: mapped ones in whole huge pages.
qsizetype blockBytes(qsizetype bytes) {
    return mapped(bytes) ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes;
}

// Memory for a block of at least `bytes` bytes, which become the bytes it has; zero-filled when
// asked.
char* allocate(qsizetype& bytes, bool zeroed = false) {
    bytes = blockBytes(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (mapped(bytes)) {
        // Mapped with room to start it on a huge page boundary; the ends beyond go back.
        const size_t length = size_t(bytes);
        void* region =
            ::mmap(nullptr, length + size_t(kHugePage), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region == MAP_FAILED) throw std::bad_alloc();
        char* const first = static_cast<char*>(region);
        const quintptr huge = quintptr(kHugePage);
        char* const start = reinterpret_cast<char*>((reinterpret_cast<quintptr>(first) + huge - 1) & ~(huge - 1));
        char* const last = first + length + size_t(kHugePage);
        if (start > first) ::munmap(first, size_t(start - first));
        if (last > start + length) ::munmap(start + length, size_t(last - (start + length)));
        ::madvise(start, length, MADV_HUGEPAGE);  // declined: small pages, which still work
        return start;  // mapped memory comes zero-filled
    }
#endif
    void* memory = zeroed ? std::calloc(size_t(bytes), 1) : std::malloc(size_t(bytes));
    if (!memory) throw std::bad_alloc();
    return static_cast<char*>(memory);
}

void release(char* memory, qsizetype bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (mapped(bytes)) {
        ::munmap(memory, size_t(bytes));
        return;
    }
#endif
    std::free(memory);
}

}  // namespace

// A key as looked up: its hash over the case-folded text, and what it is compared with. An ASCII
// key, the usual one, is folded by lowering A-Z; any other goes through Qt's case folding.
class TextMap::Key {
public:
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // An ASCII key whose hash is known.
    Key(const char* ascii, qsizetype size, quint32 hash) : hash_(hash), ascii_(ascii), asciiSize_(size) {}
    explicit Key(const Text& t) {
        if (!t.wide) {
            const char* bytes = static_cast<const char*>(t.data);
            quint64 ored = 0;
            const quint32 hash = hashBytes<true>(bytes, t.size, &ored);
            if (!(ored & kHighBits)) {
                ascii_ = bytes;
                asciiSize_ = t.size;
                hash_ = hash;
                return;
            }
            folded_ = QString::fromLatin1(bytes, t.size).toCaseFolded();
        } else {
            const char16_t* units = static_cast<const char16_t*>(t.data);
            if (allBelow(units, t.size, 0x80)) {
                scratch_.resize(t.size);
                narrow(scratch_.data(), units, t.size);
                setAscii(scratch_.constData(), t.size);
                return;
            }
            folded_ = QString(reinterpret_cast<const QChar*>(units), t.size).toCaseFolded();
        }
        // Folded text whose characters are all Latin-1 hashes as its bytes, as an ASCII key does.
        const char16_t* units = reinterpret_cast<const char16_t*>(folded_.constData());
        if (allBelow(units, folded_.size(), 0x100)) {
            scratch_.resize(folded_.size());
            narrow(scratch_.data(), units, folded_.size());
            hash_ = hashBytes<false>(scratch_.constData(), scratch_.size());
        } else {
            hash_ = hashBytes<false>(reinterpret_cast<const char*>(units), folded_.size() * 2) ^ 0x5BD1E995u;
        }
    }
    quint32 hash() const { return hash_; }
    bool ascii() const { return ascii_ != nullptr; }
    const char* asciiData() const { return ascii_; }
    qsizetype asciiSize() const { return asciiSize_; }
    const QString& folded() const { return folded_; }

private:
    void setAscii(const char* bytes, qsizetype n) {
        ascii_ = bytes;
        asciiSize_ = n;
        hash_ = hashBytes<true>(bytes, n);
    }

    quint32 hash_ = 0;
    const char* ascii_ = nullptr;
    qsizetype asciiSize_ = 0;
    QString folded_;
    QVarLengthArray<char, 256> scratch_;
};

TextMap::TextMap(const TextMap& other) : textBytes_(other.textBytes_), wasted_(other.wasted_), count_(other.count_) {
    const auto copy = [](Block& to, const Block& from, qsizetype used) {
        if (!from.data) return;
        to.bytes = from.bytes;
        to.data = allocate(to.bytes);
        std::memcpy(to.data, from.data, size_t(used));
    };
    try {
        copy(texts_, other.texts_, textBytes_);
        copy(entries_, other.entries_, count_ * qsizetype(sizeof(Entry)));
        copy(slots_, other.slots_, other.slots_.bytes);
    } catch (...) {
        clear();
        throw;
    }
}

TextMap::TextMap(TextMap&& other) noexcept
    : texts_(std::exchange(other.texts_, {})),
      textBytes_(std::exchange(other.textBytes_, 0)),
      wasted_(std::exchange(other.wasted_, 0)),
      entries_(std::exchange(other.entries_, {})),
      count_(std::exchange(other.count_, 0)),
      slots_(std::exchange(other.slots_, {})) {}

TextMap& TextMap::operator=(const TextMap& other) {
    if (this != &other) *this = TextMap(other);
    return *this;
}

TextMap& TextMap::operator=(TextMap&& other) noexcept {
    if (this != &other) {
        clear();
        texts_ = std::exchange(other.texts_, {});
        textBytes_ = std::exchange(other.textBytes_, 0);
        wasted_ = std::exchange(other.wasted_, 0);
        entries_ = std::exchange(other.entries_, {});
        count_ = std::exchange(other.count_, 0);
        slots_ = std::exchange(other.slots_, {});
    }
    return *this;
}

TextMap::~TextMap() { clear(); }

void TextMap::clear() {
    for (Block* block : {&texts_, &entries_, &slots_}) {
        if (block->data) release(block->data, block->bytes);
        *block = {};
    }
    textBytes_ = wasted_ = count_ = 0;
}

void TextMap::grow(Block& block, qsizetype bytes, qsizetype used) {
    char* data = allocate(bytes);
    if (used > 0) std::memcpy(data, block.data, size_t(used));
    if (block.data) release(block.data, block.bytes);
    block = {data, bytes};
}

void TextMap::reserve(qsizetype count, qsizetype textBytes) {
    if (textBytes > texts_.bytes) grow(texts_, textBytes, textBytes_);
    if (count * qsizetype(sizeof(Entry)) > entries_.bytes)
        grow(entries_, count * qsizetype(sizeof(Entry)), count_ * qsizetype(sizeof(Entry)));
    ensureSlots(count);
}

void TextMap::ensureSlots(qsizetype needed) {
    // At most three slots in four are taken.
    qsizetype capacity = std::max<qsizetype>(slotCount(), 8);
    while (capacity / 4 * 3 < needed) capacity *= 2;
    if (capacity > slotCount()) growSlots(capacity);
}

void TextMap::growSlots(qsizetype capacity) {
    qsizetype bytes = capacity * qsizetype(sizeof(Slot));
    char* data = allocate(bytes, true);
    const Block fresh{data, bytes};
    Slot* to = reinterpret_cast<Slot*>(fresh.data);
    // A mapped block may hold more slots than asked for, still a power of two of them.
    const qsizetype mask = bytes / qsizetype(sizeof(Slot)) - 1;
    for (qsizetype i = 0, n = slotCount(); i < n; ++i) {
        const Slot slot = table()[i];
        if (!slot.entry) continue;
        qsizetype at = slot.hash & mask;
        while (to[at].entry) at = (at + 1) & mask;
        to[at] = slot;
    }
    if (slots_.data) release(slots_.data, slots_.bytes);
    slots_ = fresh;
}

qsizetype TextMap::findSlot(const Key& key) const {
    const qsizetype n = slotCount();
    if (n == 0) return -1;
    const qsizetype mask = n - 1;
    for (qsizetype at = key.hash() & mask;; at = (at + 1) & mask) {
        const Slot slot = table()[at];
        if (!slot.entry) return at;
        if (slot.hash == key.hash() && sameKey(entries()[slot.entry - 1], key)) return at;
    }
}

bool TextMap::sameKey(const Entry& entry, const Key& key) const {
    const Text stored = storedText(entry.key);
    // Stored as Latin-1, a key holds no character that folds onto ASCII but ASCII letters, and
    // folding keeps the number of characters.
    if (key.ascii() && !stored.wide) {
        return stored.size == key.asciiSize() &&
               equalIgnoringAsciiCase(static_cast<const char*>(stored.data), key.asciiData(), stored.size);
    }
    const QString folded = toString(stored).toCaseFolded();
    if (key.ascii()) return folded == QString::fromLatin1(key.asciiData(), key.asciiSize()).toCaseFolded();
    return folded == key.folded();
}

// A text in the block: its length times two, plus one when its characters are UTF-16, as a
// variable-length number (seven bits a byte, the lowest first), then the characters; UTF-16 ones
// at an even place, after a byte of padding before the length where needed.
TextMap::Text TextMap::storedText(quint64 at) const {
    const uchar* p = reinterpret_cast<const uchar*>(texts_.data + at);
    quint64 header = 0;
    for (int shift = 0;; shift += 7) {
        header |= quint64(*p & 0x7F) << shift;
        if (!(*p++ & 0x80)) break;
    }
    return {p, qsizetype(header >> 1), bool(header & 1)};
}

qsizetype TextMap::storedBytes(quint64 at) const {
    if (at == kTrue || at == kFalse || at == kNull) return 0;
    const Text t = storedText(at);
    return (static_cast<const char*>(t.data) - (texts_.data + at)) + t.size * (t.wide ? 2 : 1);
}

QString TextMap::storedValue(quint64 value) const {
    if (value == kTrue) return QStringLiteral("true");
    if (value == kFalse) return QStringLiteral("false");
    if (value == kNull) return QString();
    return toString(storedText(value));
}

TextMap::Text TextMap::storedValueText(quint64 value) const {
    if (value == kTrue) return text(QLatin1StringView("true"));
    if (value == kFalse) return text(QLatin1StringView("false"));
    if (value == kNull) return {nullptr, 0, true, true};
    return storedText(value);
}

quint64 TextMap::store(const Text& t) {
    // UTF-16 text whose characters all fit in Latin-1 is kept as Latin-1.
    const bool wide = t.wide && !allBelow(static_cast<const char16_t*>(t.data), t.size, 0x100);
    const qsizetype dataBytes = t.size * (wide ? 2 : 1);
    const qsizetype needed = textBytes_ + 10 + dataBytes;
    if (needed > texts_.bytes) grow(texts_, std::max({needed, texts_.bytes * 2, qsizetype(256)}), textBytes_);
    quint64 header = (quint64(t.size) << 1) | (wide ? 1 : 0);
    qsizetype headerBytes = 1;
    for (quint64 rest = header; rest > 0x7F; rest >>= 7) ++headerBytes;
    // UTF-16 characters start at an even place, read in place as char16_t.
    if (wide && (textBytes_ + headerBytes) % 2) ++textBytes_;
    const quint64 at = quint64(textBytes_);
    uchar* out = reinterpret_cast<uchar*>(texts_.data + textBytes_);
    for (; header > 0x7F; header >>= 7) *out++ = uchar(header & 0x7F) | 0x80;
    *out++ = uchar(header);
    if (dataBytes == 0)
        ;  // nothing to copy, from what may be no memory at all
    else if (wide || !t.wide)
        std::memcpy(out, t.data, size_t(dataBytes));
    else
        narrow(reinterpret_cast<char*>(out), static_cast<const char16_t*>(t.data), t.size);
    textBytes_ = reinterpret_cast<char*>(out) + dataBytes - texts_.data;
    return at;
}

quint64 TextMap::storeValue(const Text& t) {
    const auto is = [&t](QLatin1StringView word) {
        if (t.size != word.size()) return false;
        if (!t.wide) return std::memcmp(t.data, word.data(), size_t(t.size)) == 0;
        const char16_t* units = static_cast<const char16_t*>(t.data);
        for (qsizetype i = 0; i < t.size; ++i) {
            if (units[i] != char16_t(word[i].unicode())) return false;
        }
        return true;
    };
    if (t.null) return kNull;
    if (is(QLatin1StringView("true"))) return kTrue;
    if (is(QLatin1StringView("false"))) return kFalse;
    return store(t);
}

void TextMap::compact() {
    TextMap fresh;
    fresh.reserve(count_, textBytes_ - wasted_ + count_ * 10);
    for (qsizetype i = 0; i < count_; ++i) {
        const Entry& e = entries()[i];
        fresh.insertText(storedText(e.key), storedValueText(e.value));
    }
    *this = std::move(fresh);
}

void TextMap::makeRoom(qsizetype more) {
    const qsizetype needed = count_ + more;
    const qsizetype entryBytes = qsizetype(sizeof(Entry));
    if (needed * entryBytes > entries_.bytes)
        grow(entries_, std::max({entries_.bytes * 2, needed * entryBytes, 8 * entryBytes}), count_ * entryBytes);
    ensureSlots(needed);
}

void TextMap::appendEntry(qsizetype slot, quint64 keyAt, quint64 valueAt, quint32 hash) {
    entries()[count_] = {keyAt, valueAt};
    table()[slot] = {quint32(count_ + 1), hash};
    ++count_;
}

void TextMap::index(const Key& key, quint64 keyAt, quint64 valueAt) {
    const qsizetype at = findSlot(key);
    if (const quint32 entry = table()[at].entry) {
        // Replaced, the value stays in the text block until the block is compacted, and so does
        // this spelling of the key.
        Entry& e = entries()[entry - 1];
        wasted_ += storedBytes(e.value) + storedBytes(keyAt);
        e.value = valueAt;
        return;
    }
    appendEntry(at, keyAt, valueAt, key.hash());
}

void TextMap::insertText(const Text& keyText, const Text& value) {
    if (wasted_ > textBytes_ / 2 && wasted_ > 4096) compact();
    makeRoom(1);
    const Key key(keyText);
    const qsizetype at = findSlot(key);
    if (const quint32 entry = table()[at].entry) {
        // Replaced, the value stays in the text block until the block is compacted.
        Entry& e = entries()[entry - 1];
        wasted_ += storedBytes(e.value);
        e.value = storeValue(value);
        return;
    }
    const quint64 keyAt = store(keyText);
    const quint64 valueAt = storeValue(value);
    appendEntry(at, keyAt, valueAt, key.hash());
}

void TextMap::insert(const QString& key, const QString& value) { insertText(text(key), text(value)); }

bool TextMap::contains(const QString& key) const {
    if (count_ == 0) return false;
    return table()[findSlot(Key(text(key)))].entry != 0;
}

QString TextMap::value(const QString& key, const QString& fallback) const {
    if (count_ == 0) return fallback;
    const Slot slot = table()[findSlot(Key(text(key)))];
    return slot.entry ? storedValue(entries()[slot.entry - 1].value) : fallback;
}

QStringList TextMap::keys() const {
    QStringList out;
    out.reserve(count_);
    for (qsizetype i = 0; i < count_; ++i) out.append(toString(storedText(entries()[i].key)));
    return out;
}

void TextMap::Batch::add(const Text& key, const Text& value) {
    quint64 ored = kHighBits;
    const quint32 hash = key.wide ? 0 : hashBytes<true>(static_cast<const char*>(key.data), key.size, &ored);
    if (ored & kHighBits) {
        // A key with other characters than ASCII ones is inserted at once, the general way.
        flush();
        map_.insertText(key, value);
        return;
    }
    // Room for every pending entry and this one, so that indexing them needs no memory.
    if ((map_.count_ + count_ + 1) > map_.slotCount() / 4 * 3) flush();
    map_.makeRoom(count_ + 1);
    const quint64 keyAt = map_.store(key);
    const quint64 valueAt = map_.storeValue(value);
    if (count_ == kAhead) indexFirst();
#if defined(__GNUC__)
    __builtin_prefetch(map_.table() + (hash & quint64(map_.slotCount() - 1)), 1);
#endif
    pending_[(first_ + count_) % kAhead] = {keyAt, valueAt, hash};
    ++count_;
}

void TextMap::Batch::indexFirst() noexcept {
    const Pending p = pending_[first_];
    first_ = (first_ + 1) % kAhead;
    --count_;
    const Text stored = map_.storedText(p.key);
    map_.index(Key(static_cast<const char*>(stored.data), stored.size, p.hash), p.key, p.value);
}

void TextMap::Batch::flush() noexcept {
    while (count_ > 0) indexFirst();
}
