#include <QIODevice>

#include "info/FileStatus.h"
#include "info/Gatherers.h"

namespace info {

void PrefLineCounter::feed(const char* bytes, std::size_t size) {
    static constexpr char kWord[] = "user_pref";
    static constexpr int kWordLength = 9;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            state_ = State::Leading;
            continue;
        }
        if (state_ == State::Rest) continue;
        if (state_ == State::Leading) {
            if (c == ' ' || c == '\t' || c == '\v' || c == '\f') continue;
            state_ = State::Matching;
            matched_ = 0;
        }
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kWord[matched_]) {
            state_ = State::Rest;
        } else if (++matched_ == kWordLength) {
            ++count_;
            state_ = State::Rest;
        }
    }
}

namespace {
const QString kError = QStringLiteral("error");
const QString kErrorPrefix = QStringLiteral("Erreur : ");
}  // namespace

QVariantMap MeasurePrefsFile(const platform::FolderItem& profileFolder) {
    QVariantMap result;
    if (profileFolder.isNull()) {
        result.insert(kError, QStringLiteral("Le dossier de profil Firefox n'est pas défini."));
        return result;
    }
    const platform::FolderItem file = profileFolder.child(QStringLiteral("prefs.js"));
    const FileStatus status = StatFollowingLinks(file.nativePath());
    if (status.kind == FileStatus::Kind::Missing) {
        result.insert(kError, QStringLiteral("Le fichier prefs.js n'existe pas dans le dossier de profil."));
        return result;
    }
    if (status.kind == FileStatus::Kind::Failed) {
        result.insert(kError, kErrorPrefix + status.error);
        return result;
    }
    result.insert(QStringLiteral("size"), static_cast<double>(status.length) / 1024.0);
    if (status.kind == FileStatus::Kind::Special) {
        result.insert(kError, kErrorPrefix + QStringLiteral("prefs.js n'est pas un fichier ordinaire"));
        return result;
    }
    if (status.kind == FileStatus::Kind::Folder) {
        result.insert(kError, kErrorPrefix + QStringLiteral("prefs.js est un dossier"));
        return result;
    }
    PrefLineCounter counter;
    try {
        file.read([&counter](QIODevice& device) {
            char block[64 * 1024];
            for (qint64 got; (got = device.read(block, sizeof block)) != 0;) {
                if (got < 0) throw platform::FileError(device.errorString());
                counter.feed(block, std::size_t(got));
            }
        });
    } catch (const platform::FileError& e) {
        result.insert(kError, kErrorPrefix + e.message());
        return result;
    }
    result.insert(QStringLiteral("commandCount"), counter.count());
    return result;
}

}  // namespace info
