#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "platform/FolderItem.h"
#include "profiles/TextMap.h"

// What a user.js holds, as far as the application wrote it, and which of it Firefox has read.
namespace UserJs {

// A preference line of one of the application's own section blocks.
struct OwnLine {
    qsizetype section = 0;  // position in SectionNames()
    QString text;           // as it stands in the file, without its line end
    QString name;
    QString value;          // as the prefs map keeps values
};

struct Content {
    // Nothing but what the application writes: UTF-8 lines ending in LF, the header first, then
    // empty lines, the diagnostic lines, section headings, and in each section's block the lines
    // that set a preference of that section's catalogue page to a value in the form written for
    // its kind.
    bool onlyOwn = true;
    // The preference lines of the own blocks, those after the header, in file order, only the last
    // one for each name: it is the one Firefox keeps. They are found also in a file the user has
    // edited: with lines above the header, CR LF line ends or lines that are not UTF-8.
    QList<OwnLine> ownLines;
};
Content Read(const QByteArray& bytes);

// A user.js as it stands before it is rewritten.
struct Snapshot {
    QByteArray bytes;
    QDateTime modified;  // tells whether Firefox has started since it was written
    QList<OwnLine> ownLines;
};
// nullopt when the file is missing, is not a plain file or cannot be read.
std::optional<Snapshot> TakeSnapshot(const platform::FolderItem& userJs);

// The own lines of the snapshot that Firefox has not read yet. Firefox reads user.js at each start
// and records in prefs.js the second it started: every line has been read once that second is
// later than the second the file was written (in the same second it may not have been). Without
// that record a line has been read when prefs.js holds its value, as Firefox compares values.
QList<OwnLine> Waiting(const Snapshot& userJs, const TextMap& prefsJs);

// What Firefox holds at its next start on the profile, without any pending line: the prefs read
// from its prefs.js, overlaid with the lines of its user.js that it has not read yet.
TextMap NextStartValues(const TextMap& prefsJs, const std::optional<Snapshot>& userJs);

// Writes the snapshot's bytes and modification time back when the file, still a plain file, now
// holds other bytes or has another time: a rewrite that did not happen must not count as a newer
// user.js for Firefox to read. Throws FileError.
void PutBack(const platform::FolderItem& userJs, const Snapshot& snapshot);

}  // namespace UserJs
