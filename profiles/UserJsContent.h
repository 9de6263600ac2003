#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/FolderItem.h"
#include "profiles/TextMap.h"

// What a user.js holds, as far as the application wrote it.
namespace UserJs {

// A preference line of one of the application's own section blocks.
struct OwnLine {
    qsizetype section = 0;  // position in SectionNames()
    QString text;           // as it stands in the file
    QString name;
    QString value;          // as the prefs map keeps values
};

struct Content {
    // Nothing but what the application can have written: the header, empty lines, the diagnostic
    // lines, section headings, and in each section's block the lines that set a preference of that
    // section's catalogue page to a value in the form written for its kind.
    bool onlyOwn = true;
    // The preference lines of the own blocks in file order, only the last one for each name: it is
    // the one Firefox keeps. None when the text does not begin with the header.
    QList<OwnLine> ownLines;
};
Content Read(const QString& text);
// The same for a file's bytes; bytes that are not UTF-8 text are not the application's.
Content Read(const QByteArray& bytes);

// The own lines Firefox has not taken yet: the prefs read from prefs.js do not hold the line's
// value. Firefox saves no value equal to its own default, so a line prefs.js does not hold at all
// may have been read already; it counts as waiting, as keeping it only sets the value once more.
QList<OwnLine> Waiting(const QList<OwnLine>& ownLines, const TextMap& prefsJs);

// A user.js as it stands before it is rewritten.
struct Snapshot {
    QByteArray bytes;
    QList<OwnLine> ownLines;
};
// nullopt when the file is missing, is not a plain file or cannot be read.
std::optional<Snapshot> TakeSnapshot(const platform::FolderItem& userJs);

// Writes the snapshot's bytes back when the file, still a plain file, now holds other bytes; throws
// FileError.
void PutBack(const platform::FolderItem& userJs, const Snapshot& snapshot);

}  // namespace UserJs
