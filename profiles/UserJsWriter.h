#pragma once
#include <QStringList>

#include "platform/FolderItem.h"
#include "profiles/TextMap.h"
#include "profiles/UserJsContent.h"

// From the pending-change lines to user.js.
namespace UserJsWriter {

struct WrittenLine {
    QString section;  // as found in the line; the block is chosen ignoring letter case
    QString text;     // the preference line as it goes into user.js
};
// The section and the user.js form of one pending-change line.
WrittenLine Convert(const QString& pendingLine);

struct Body {
    QString text;     // the blocks, as they follow the header and its empty line
    int count = 0;    // preference lines of the pending lines in it
    int kept = 0;     // earlier lines written again
    TextMap written;  // the value each preference line in it gives its preference
};
// The blocks in the fixed section order; lines of an unknown section are left out. Each block
// starts with the earlier lines of its section that still wait for Firefox, in their order, less
// those whose preference a pending line sets anew.
Body Compose(const QStringList& pendingLines, bool diagnostics, const QList<UserJs::OwnLine>& waiting = {});

// The message that reports how many preference lines were written, and how many earlier ones are
// kept for Firefox's next start.
QString CountMessage(int count, int kept = 0);

enum class Outcome { Refused, Written, WriteError };
struct Result {
    Outcome outcome = Outcome::Refused;
    Body body{};        // what was written
    QString message{};  // the refusal or the write error, for the caller to show; empty when written
};
// Replaces the user.js of that profile folder, whole or not at all, with the header, its empty
// line and the composed body, and when that holds own lines, the line of a new mark, which names
// the earlier writes of the `waiting` lines it carries. A refusal (no folder, no user.js, not a
// plain file) or a write error comes back as a message naming the copy of the former user.js when
// the press made or found one. A write error leaves user.js as it was, save when only the sync of
// its folder failed: the new bytes are then in place, unconfirmed by the disk, and the lines are to
// be written again.
Result WriteUserJs(const platform::FolderItem& profileFolder, const QStringList& pendingLines, bool diagnostics,
                   const platform::FolderItem& formerCopy = {}, const QList<UserJs::OwnLine>& waiting = {});

}  // namespace UserJsWriter
