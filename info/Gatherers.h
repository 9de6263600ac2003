#pragma once
#include <QVariantMap>
#include <cstddef>

#include "platform/FolderItem.h"

namespace info {

// Counts the lines that begin, after blanks and tabs, with "user_pref" in any letter case.
// Fed in chunks of any size, so a huge or binary file is read in constant memory.
// Lines end at LF or CR.
class PrefLineCounter {
public:
    void feed(const char* bytes, std::size_t size);
    qint64 count() const { return count_; }

private:
    enum class State { Leading, Matching, Rest };
    State state_ = State::Leading;
    int matched_ = 0;
    qint64 count_ = 0;
};

// prefs.js of the profile folder: "size" (length / 1024) and "commandCount", or "error"
// (with "size" kept when the failure came after the length was taken).
QVariantMap MeasurePrefsFile(const platform::FolderItem& profileFolder);

// The disk-cache entries of the profile of that name under the home's caches tree:
// "tailleKiB" and "nombreEntrees" (with an "info" note for an absent or empty cache), or "erreur".
QVariantMap MeasureDiskCache(const platform::FolderItem& profileFolder, const QString& homePath);

}  // namespace info
