// Pending-change line to user.js: whatever the user types, the written line reads back (with a
// parser that accepts only the escapes Firefox's preference reader knows) as exactly that name
// and value, and the neighbouring line is written unchanged.
#include <QStringList>
#include <cstdlib>
#include <optional>

#include "profiles/Ascii.h"
#include "profiles/PendingLine.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"

namespace {

struct Assignment {
    QString name;
    QString value;
    bool quoted = false;
};

// A string literal starting at text[i] (a double quote); advances i past it.
std::optional<QString> readString(const QString& text, qsizetype& i) {
    if (i >= text.size() || text[i] != QLatin1Char('"')) return std::nullopt;
    QString out;
    for (++i; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            ++i;
            return out;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) return std::nullopt;
        if (c != QLatin1Char('\\')) {
            out.append(c);
            continue;
        }
        if (++i >= text.size()) return std::nullopt;
        const QChar e = text[i];
        if (e == QLatin1Char('"') || e == QLatin1Char('\'') || e == QLatin1Char('\\')) {
            out.append(e);
        } else if (e == QLatin1Char('n')) {
            out.append(QLatin1Char('\n'));
        } else if (e == QLatin1Char('r')) {
            out.append(QLatin1Char('\r'));
        } else if (e == QLatin1Char('x') || e == QLatin1Char('u')) {
            const int digits = e == QLatin1Char('x') ? 2 : 4;
            int code = 0;
            for (int k = 0; k < digits; ++k) {
                if (++i >= text.size()) return std::nullopt;
                const int h = Ascii::hexDigit(text[i].unicode());
                if (h < 0) return std::nullopt;
                code = code * 16 + h;
            }
            out.append(QChar(static_cast<char16_t>(code)));
        } else {
            return std::nullopt;  // an escape Firefox would reject
        }
    }
    return std::nullopt;
}

// One line of the form user_pref("name", value);
std::optional<Assignment> parseLine(const QString& line) {
    const QString head = QStringLiteral("user_pref(");
    if (!line.startsWith(head)) return std::nullopt;
    qsizetype i = head.size();
    Assignment a;
    auto name = readString(line, i);
    if (!name) return std::nullopt;
    a.name = *name;
    if (line.mid(i, 2) != QLatin1String(", ")) return std::nullopt;
    i += 2;
    if (i < line.size() && line[i] == QLatin1Char('"')) {
        auto value = readString(line, i);
        if (!value) return std::nullopt;
        a.value = *value;
        a.quoted = true;
    } else {
        const qsizetype end = line.indexOf(QLatin1Char(')'), i);
        if (end < 0) return std::nullopt;
        a.value = line.mid(i, end - i);
        i = end;
    }
    if (line.mid(i) != QLatin1String(");")) return std::nullopt;
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const QStringList names = {QStringLiteral("browser.startup.homepage"), QStringLiteral("network.trr.mode"),
                                      QStringLiteral("intl.accept_languages"), QStringLiteral("media.autoplay.default")};
    const QString name = names[data[0] % names.size()];
    const QString section = UserJs::SectionNames()[data[1] % UserJs::SectionNames().size()];
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const QString neighbour = PendingLine::Make(QStringLiteral("privacy.donottrack.header.enabled"), QStringLiteral("true"), section);
    const QStringList pending = {neighbour, PendingLine::Make(name, value, section)};
    const UserJsWriter::Body body = UserJsWriter::Compose(pending, false);
    if (body.count != 2) abort();

    const QStringList lines = body.text.split(QLatin1Char('\n'));
    // Layout: empty line, section heading, the two preference lines, empty line of the block.
    if (lines.size() != 6 || !lines[0].isEmpty() || lines[1] != UserJs::SectionHeading(section) || !lines[4].isEmpty() ||
        !lines[5].isEmpty())
        abort();
    if (lines[2] != QStringLiteral("user_pref(\"privacy.donottrack.header.enabled\", true);")) abort();

    const std::optional<Assignment> written = parseLine(lines[3]);
    if (!written || written->name != name) abort();
    if (written->quoted) {
        if (written->value != value) abort();
    } else {
        // Bare only for Booleans and integers, written as typed.
        if (!PendingLine::IsBare(value) || written->value != value) abort();
    }
    return 0;
}
