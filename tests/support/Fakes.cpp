#include "support/Fakes.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#ifdef VANTIREL_GUI_TESTS
#include "platform/gui/HostGuiServices.h"
#endif

namespace fakes {

Sandbox::Sandbox() {
    oldHome_ = qgetenv("HOME");
    hadRoot_ = qEnvironmentVariableIsSet("VANTIREL_ROOT");
    oldRoot_ = qgetenv("VANTIREL_ROOT");
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("VANTIREL_ROOT", root_.path().toLocal8Bit());

    auto s = std::make_unique<platform::Services>();
    auto c = std::make_unique<Commands>();
    auto a = std::make_unique<AppleEvents>();
    auto l = std::make_unique<Log>();
    auto d = std::make_unique<Dialogs>();
    auto k = std::make_unique<Desktop>();
    commands = c.get();
    appleEvents = a.get();
    log = l.get();
    dialogs = d.get();
    desktop = k.get();
    s->commands = std::move(c);
    s->appleEvents = std::move(a);
    s->log = std::move(l);
    platform::install(std::move(s));
    platform::GuiServices& gui = platform::guiServices();
    gui.dialogs = std::move(d);
    gui.desktop = std::move(k);
#ifdef VANTIREL_GUI_TESTS
    gui.http = std::make_unique<platform::HostHttpClient>();
#endif
}

Sandbox::~Sandbox() {
    platform::install(nullptr);
    platform::guiServices() = {};
    qputenv("HOME", oldHome_);
    if (hadRoot_)
        qputenv("VANTIREL_ROOT", oldRoot_);
    else
        qunsetenv("VANTIREL_ROOT");
}

QString Sandbox::firefoxData() const { return home() + QStringLiteral("/Library/Application Support/Firefox"); }

void Sandbox::installFirefoxApp() { QDir().mkpath(root() + QStringLiteral("/Applications/Firefox.app/Contents/MacOS")); }

QString Sandbox::makeProfile(const QString& name, const QByteArray* prefsJs) {
    const QString path = firefoxData() + QStringLiteral("/Profiles/") + name;
    QDir().mkpath(path);
    if (prefsJs) writeFile(path + QStringLiteral("/prefs.js"), *prefsJs);
    return path;
}

QString Sandbox::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return path;
}

QByteArray Sandbox::readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<Sandbox::Times> Sandbox::times(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
#ifdef __APPLE__
    const timespec modified = st.st_mtimespec;
    const timespec statusChanged = st.st_ctimespec;
#else
    const timespec modified = st.st_mtim;
    const timespec statusChanged = st.st_ctim;
#endif
    const auto nanoseconds = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Times{nanoseconds(modified), nanoseconds(statusChanged)};
}

qint64 Sandbox::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Sandbox::setModified(const QString& path, qint64 time) {
    constexpr qint64 second = 1000000000;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(time / second), long(time % second)}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        ADD_FAILURE() << "cannot date " << path.toStdString();
}

}  // namespace fakes
