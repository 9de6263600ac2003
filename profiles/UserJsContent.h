#pragma once
#include <QByteArray>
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
    // The preference lines of the own blocks, in file order, only the last one for each name: it
    // is the one Firefox keeps. A block runs from its section heading, wherever that stands, to
    // the next empty line, so they are found also in a file the user has edited, with the header
    // changed or gone. Lines are read as Firefox reads them: a LF, a CR or both end a line, and a
    // line within a comment sets nothing; a line that is not UTF-8 is none of them.
    QList<OwnLine> ownLines;
};
Content Read(const QByteArray& bytes);

// A user.js as it stands before it is rewritten.
struct Snapshot {
    QByteArray bytes;
    // When the file came to be as it is: the later of its modification and status-change times,
    // since a copy keeps the former and a copy or a move sets the latter.
    platform::FileTime cameToBe = 0;
    QList<OwnLine> ownLines;
};
// nullopt when the file is missing, is not a plain file or cannot be read.
std::optional<Snapshot> TakeSnapshot(const platform::FolderItem& userJs);

// What the profile folder tells of Firefox's starts on it.
struct FirefoxRecords {
    TextMap prefsJs;  // the values prefs.js holds, the second of Firefox's last start among them
    // Firefox takes the profile's lock at each start, before it reads user.js, and saves prefs.js
    // a few seconds later.
    std::optional<platform::FileTime> lockTaken;
    std::optional<platform::FileTime> prefsJsSaved;
    platform::FileTime readAt = 0;  // the present when they were read: a later time is no record
};
// The lock's and prefs.js's times as they are now, with the values read from that prefs.js.
FirefoxRecords ReadFirefoxRecords(const platform::FolderItem& profileFolder, TextMap prefsJs);

// The own lines of the snapshot that Firefox has not read yet. Firefox has read every line, and
// kept what it read, once it has started on the profile since user.js came to be as it is: its
// lock was taken later than that (the same time may be the same moment: not yet) and prefs.js was
// saved after the lock, or prefs.js records a start in a later second. Without such a record a
// line has been read when prefs.js holds its value.
QList<OwnLine> Waiting(const Snapshot& userJs, const FirefoxRecords& firefox);

// What Firefox holds at its next start on the profile, without any pending line: the values of its
// prefs.js, overlaid with the lines of its user.js that it has not read yet.
TextMap NextStartValues(const FirefoxRecords& firefox, const std::optional<Snapshot>& userJs);
// The same once user.js has been written with the values `written`, where `before` was what
// Firefox was to hold: prefs.js overlaid with them. A catalogue preference that was to hold a value
// and that neither gives any more is back at Firefox's own default, which the catalogue's stands
// for, as in the rows.
TextMap NextStartValues(const TextMap& prefsJs, const TextMap& written, const TextMap& before);

}  // namespace UserJs
