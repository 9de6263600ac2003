#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>

#include "profiles/PrefValue.h"
#include "profiles/TextMap.h"

// Reading the "user_pref(" lines of prefs.js (and of other files written the same way).
namespace PrefsJs {

// The name and value text of one line as the prefs map keeps them; nullopt for a line that is
// not such a call (no "user_pref(" at its start, no ", " after the name).
std::optional<std::pair<QString, QString>> ParseLine(QStringView line);

// Every "user_pref(" line of a prefs.js content, UTF-8, into the map; a later line for a name
// replaces an earlier one. Lines end at LF or CR. The map gets what parsing each line of the
// whole decoded content with ParseLine gives, but the bytes are read as they are: only a line
// with other bytes than ASCII ones outside its quoted value is decoded and given to ParseLine.
void ReadInto(TextMap& map, const QByteArray& content);

// The same reading for a content that arrives in blocks of any size: the map gets what ReadInto
// gives for all the blocks put together once finish() has run (or the reader has ended), and is
// not to be used before. Only the line being read is held at a time.
class Reader {
public:
    explicit Reader(TextMap& map) : batch_(map) {}
    void feed(QByteArrayView block);
    void finish();

private:
    void feedLines(QByteArrayView block);

    TextMap::Batch batch_;
    QByteArray pending_;    // read, not yet parsed: the start of a line whose end has not come
    bool atStart_ = true;   // whether a byte order mark may still be dropped (fewer than 3 bytes read)
};

// Numeric text in the one form the application keeps numbers in: plain decimal, no exponent,
// integral values as plain digits (1.0 -> 1), others in the shortest form that reads back as
// the same double. Other text, and a number a double cannot hold, comes back unchanged.
QString NormalisedNumber(const QString& text);

// The typed value of a preference in a prefs.js content, the name matched literally and
// ignoring letter case; nullopt when no line sets it.
OptionalPrefValue FindPreference(const QString& content, const QString& name);

// FindPreference for a UTF-8 content that arrives in blocks, keeping and decoding only the content
// from the first place the name can be set on. finish() answers as FindPreference on the whole
// decoded content does, unless needsWholeContent() tells that this content needs that slower
// way (a name outside ASCII, or a character that case folding may turn into an ASCII letter).
class PreferenceSearch {
public:
    explicit PreferenceSearch(const QString& name);
    bool needsWholeContent() const { return wholeContent_; }
    void feed(QByteArrayView block);
    OptionalPrefValue finish() const;

private:
    void search(QByteArrayView bytes);

    QString name_;
    QByteArray needle_;      // user_pref("<name>", with A-Z lowered
    bool wholeContent_ = false;
    bool found_ = false;
    QByteArray kept_;        // the content from the first possible call on, once found
    QByteArray scanned_;     // while searching: the end of what was searched, then the new block
};

// The typed value of a key in a file written like prefs.js, read the looser way of the
// configuration look-up; nullopt when no line sets it.
OptionalPrefValue FindConfigValue(const QString& content, const QString& key);

}  // namespace PrefsJs
