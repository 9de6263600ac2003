#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "platform/FolderItem.h"
#include "profiles/TextMap.h"

// What a user.js holds, as far as the application wrote it, and which of it Firefox has read.
namespace UserJs {

// An assignment of user.js that Firefox takes for a preference of the catalogue.
struct OwnLine {
    qsizetype section = 0;  // the first page that names the preference, by position in SectionNames()
    QString text;           // in the one form the application writes it
    QString name;
    QString value;          // as the prefs map keeps values
    // The writes whose file held this line as it stands, each named by the time and random part of
    // its mark: this file's own and the earlier ones its mark names. Empty when the file carries no
    // mark.
    QStringList writes;
};

struct Content {
    // Nothing but what the application writes, byte for byte: the header, alone or with its empty
    // line, or followed by the blocks of the file's own lines (with or without the diagnostic
    // lines) and the mark of their write. Anything else is the user's, which a copy keeps.
    bool onlyOwn = true;
    // What Firefox takes from the file for the preferences of the catalogue, in file order,
    // wherever the assignments stand. The file is read whole as Firefox reads it: a byte-order
    // mark passed over, strings and /* */ comments over line ends, // and # comments to the line's
    // end, a syntax error skipping to the next ";", a NUL ending the file between tokens; and of
    // the assignments of a name, Firefox keeps the last whose value is of the preference's kind.
    // One whose name or text value is not whole UTF-8 is none: its bytes could not be written
    // back as they are.
    QList<OwnLine> ownLines;
    // The mark of the write that left these own lines, which Firefox keeps in prefs.js once it
    // has read them; empty when the file carries none, or when its own lines or its mark changed
    // since.
    QString mark;
};
Content Read(const QByteArray& bytes);

// The content of the file; nullopt when it is missing, is not a plain file or cannot be read.
std::optional<Content> ReadFile(const platform::FolderItem& userJs);

// A mark for the write of these own lines, unique to it: the present in UTC to the millisecond and a
// random part, which name the write; a digest of the lines and of all the mark says after it, by
// which a file whose own lines or mark were edited since no longer carries it; and, for the lines
// that are `carried` unchanged from earlier writes, each of the eight most recent of those writes
// with the lines that came from it.
QString NewMark(const QList<OwnLine>& ownLines, const QList<OwnLine>& carried = {});

// The own lines that Firefox has not read yet. When prefs.js holds the mark of a write whose file
// held a line, Firefox has read and kept it; otherwise the line has been read when prefs.js holds
// its value.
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
