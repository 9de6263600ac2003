#pragma once
#include <QStringList>

#include "platform/FolderItem.h"

// From the pending-change lines to the text that follows the header in user.js.
namespace UserJsWriter {

struct WrittenLine {
    QString section;  // as found in the line; the block is chosen ignoring letter case
    QString text;     // the preference line as it goes into user.js
};
// The section and the user.js form of one pending-change line.
WrittenLine Convert(const QString& pendingLine);

struct Body {
    QString text;   // everything after the header and its empty line
    int count = 0;  // preference lines in it
};
// The blocks in the fixed section order; lines of an unknown section are left out.
Body Compose(const QStringList& pendingLines, bool diagnostics);

// The message that reports how many preference lines were written.
QString CountMessage(int count);

enum class Outcome { Refused, Written, WriteError };
struct Result {
    Outcome outcome = Outcome::Refused;
    int count = 0;
    QString message{};  // the refusal or the write error, for the caller to show; empty when written
};
// Appends the composed body to the user.js of that profile folder, which must already hold the
// header. A refusal (no folder, no user.js, nothing to open a stream on) or a write error comes
// back as a message naming the copy of the former user.js when the press made or found one.
Result AppendToUserJs(const platform::FolderItem& profileFolder, const QStringList& pendingLines, bool diagnostics,
                      const platform::FolderItem& formerCopy = {});

}  // namespace UserJsWriter
