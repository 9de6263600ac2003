#pragma once
// A main window in a sandbox for feeding hostile files to the real operations, with a record of
// every item under the sandbox's home and root so that a test can tell what an operation
// created, changed or removed.

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>

#include "profiles/WindowFixture.h"

namespace hostile {

// What one item of the file system is: its kind, and for a file its size and a hash of its
// bytes, for a link where it points. Links are never followed, so a cycle is listed once.
struct Item {
    QString kind;
    qint64 size = 0;
    QByteArray digest;
    bool operator==(const Item&) const = default;
};
using Snapshot = QMap<QString, Item>;

inline Snapshot TakeSnapshot(const QStringList& roots) {
    Snapshot items;
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info(path);
            Item item;
            if (info.isSymLink()) {
                item.kind = QStringLiteral("link to ") + info.symLinkTarget();
            } else if (info.isDir()) {
                item.kind = QStringLiteral("folder");
            } else if (info.isFile()) {
                item.kind = QStringLiteral("file");
                item.size = info.size();
                QFile file(path);
                QCryptographicHash hash(QCryptographicHash::Sha256);
                if (file.open(QIODevice::ReadOnly) && hash.addData(&file)) item.digest = hash.result();
            } else {
                item.kind = QStringLiteral("other");
            }
            items.insert(path, item);
        }
    }
    return items;
}

// Every item created, changed or removed between the two records, except the paths allowed.
inline QStringList Differences(const Snapshot& before, const Snapshot& after, const QStringList& allowed = {}) {
    QStringList out;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (allowed.contains(it.key())) continue;
        if (!after.contains(it.key()))
            out.append(QStringLiteral("removed ") + it.key());
        else if (after.value(it.key()) != it.value())
            out.append(QStringLiteral("changed ") + it.key());
    }
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (!allowed.contains(it.key()) && !before.contains(it.key()))
            out.append(QStringLiteral("created ") + it.key());
    }
    return out;
}

// Texts one to a line, so that a failure shows them readably.
inline std::string Lines(const QStringList& texts) { return texts.join(QLatin1Char('\n')).toStdString(); }

// Milliseconds that one operation took.
inline qint64 Timed(const std::function<void()>& operation) {
    QElapsedTimer timer;
    timer.start();
    operation();
    return timer.elapsed();
}

class HostileInput : public WindowTest {
protected:
    HostileInput() {
        sandbox.installFirefoxApp();
        // The Full Disk Access test answers yes, so a file that cannot be made gives its message.
        fakes::Sandbox::writeFile(sandbox.home() + QStringLiteral("/Library/Application Support/com.apple.TCC/TCC.db"),
                                  "tcc");
    }

    Snapshot snapshot() const { return TakeSnapshot({sandbox.home(), sandbox.root()}); }

    QString profilePath(const QString& name) const {
        return sandbox.firefoxData() + QStringLiteral("/Profiles/") + name;
    }

    // The value cell of the information page's row with that label; empty when there is none.
    QString infoRow(const QString& label) {
        for (int r = 0; r < w.ListBox1()->RowCount(); ++r)
            if (w.ListBox1()->CellTextAt(r, 0) == label) return w.ListBox1()->CellTextAt(r, 1);
        return {};
    }
};

}  // namespace hostile
