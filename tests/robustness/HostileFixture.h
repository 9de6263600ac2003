#pragma once
// A main window in a sandbox for feeding hostile files to the real operations, with a record of
// every item under the sandbox's home and root so that a test can tell what an operation
// created, changed or removed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "support/WindowFixture.h"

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
                QCryptographicHash hash(QCryptographicHash::Md5);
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

// A named pipe where a file is expected. An operation that opened it would wait for the other
// end for ever; should one do so, the pipe's other ends are opened once `patience` has passed,
// so that the test fails on its time instead of hanging. Nothing waits when no operation opens it.
class Pipe {
public:
    Pipe(const QString& path, qint64 patienceMs) : path_(QFile::encodeName(path)) {
        EXPECT_EQ(::mkfifo(path_.constData(), 0644), 0) << path.toStdString();
        releaser_ = std::thread([this, patienceMs] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (ended_.wait_for(lock, std::chrono::milliseconds(patienceMs), [this] { return end_; })) return;
            // A reader that stays open lets a waiting writer go on; a writer that comes and goes
            // lets a waiting reader go on to the end of the file.
            const int reader = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
            do {
                const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            } while (!ended_.wait_for(lock, std::chrono::milliseconds(50), [this] { return end_; }));
            if (reader >= 0) ::close(reader);
        });
    }
    ~Pipe() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            end_ = true;
        }
        ended_.notify_all();
        releaser_.join();
    }

private:
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool end_ = false;
    std::thread releaser_;
};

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
