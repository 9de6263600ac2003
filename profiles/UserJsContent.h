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
    QString text;           // in the one form the application writes it
    QString name;
    QString value;          // as the prefs map keeps values
};

struct Content {
    // Nothing but what the application writes, byte for byte: the header, alone or with its empty
    // line, or followed by the blocks of the file's own lines (with or without the diagnostic
    // lines) and the mark of their write. Anything else is the user's, which a copy keeps.
    bool onlyOwn = true;
    // The assignments Firefox takes from the own blocks, in file order. The file is read whole as
    // Firefox reads it: strings and /* */ comments run over line ends, // and # comments to the
    // line's end, a syntax error skips to the next ";", and the last assignment of a name wins,
    // so an own line that a later one sets again is none. A block runs from its section heading,
    // wherever that stands, to the next empty line; an assignment that begins within it is the
    // application's when it sets a preference of the section's page to a value of its kind.
    QList<OwnLine> ownLines;
    // The mark of the write that left these own lines, which Firefox keeps in prefs.js once it
    // has read them; empty when the file carries none, or its own lines changed since.
    QString mark;
};
Content Read(const QByteArray& bytes);

// The content of the file; nullopt when it is missing, is not a plain file or cannot be read.
std::optional<Content> ReadFile(const platform::FolderItem& userJs);

// A mark for the write of these own lines, unique to it: the present in UTC to the millisecond, a
// random part, and a digest of the lines, by which a file whose own lines were edited since no
// longer carries it.
QString NewMark(const QList<OwnLine>& ownLines);

// The own lines that Firefox has not read yet. When prefs.js holds the mark that user.js carries,
// Firefox has read and kept them all; otherwise a line has been read when prefs.js holds its value.
QList<OwnLine> Waiting(const Content& userJs, const TextMap& prefsJs);

// What Firefox holds at its next start on the profile, without any pending line, as a reload finds
// it: the values of prefs.js, overlaid with the lines of user.js that Firefox has not read yet.
TextMap NextStartValuesAtReload(const TextMap& prefsJs, const std::optional<Content>& userJs);
// The same once user.js has been written with the values `written`, where `before` was what
// Firefox was to hold: prefs.js overlaid with them. A catalogue preference that was to hold a value
// and that neither gives any more is back at Firefox's own default, which the default of the row
// shown for that Firefox version stands for, as in the rows after a reload.
TextMap NextStartValuesAfterWrite(const TextMap& prefsJs, const TextMap& written, const TextMap& before,
                                  const QString& firefoxVersion);

}  // namespace UserJs
