// Typed value to user.js line: whatever the user types on a row of each kind, either the edit
// refuses it or the written line reads back (with a parser that accepts only the escapes and
// literals Firefox's preference reader knows) as that name and value in its preference's kind,
// and the neighbouring line is written unchanged.
#include <QStringList>
#include <cstdlib>
#include <limits>
#include <optional>

#include "catalogue/Catalogue.h"
#include "catalogue/PendingStore.h"
#include "profiles/PendingLine.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"

namespace {

struct Assignment {
    QString name;
    QString value;
    bool quoted = false;
};

// The value of an ASCII hexadecimal digit, or -1.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    const char16_t lower = u | 0x20;  // 'A'..'F' and 'a'..'f' alike
    return lower >= u'a' && lower <= u'f' ? lower - u'a' + 10 : -1;
}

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
                const int h = hexDigit(text[i]);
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

// An optional minus sign and ASCII digits, without a leading zero (but a lone 0).
bool isPlainDecimal(const QString& text) {
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == start) return false;
    if (text[start] == QLatin1Char('0')) return text.size() == 1;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
    }
    return true;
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
    // A catalogued preference of each kind.
    static const QStringList names = {QStringLiteral("network.prefetch-next"), QStringLiteral("network.trr.mode"),
                                      QStringLiteral("browser.contentblocking.category"),
                                      QStringLiteral("dom.popup_allowed_events")};
    const QString name = names[data[0] % names.size()];
    const QString section = UserJs::SectionNames()[data[1] % UserJs::SectionNames().size()];
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    // What the edit refuses never becomes a line; the refusal quotes the value.
    if (const auto refusal = PendingStore::Refusal(QStringLiteral("Ligne"), {name}, value)) {
        if (!refusal->startsWith(QStringLiteral("Valeur refusée pour « Ligne » : « "))) abort();
        return 0;
    }
    const PrefKind kind = Catalogue::KindOf(name);
    const QString neighbour = PendingLine::Make(QStringLiteral("privacy.donottrack.header.enabled"), QStringLiteral("true"),
                                                PrefKind::Boolean, section);
    const QStringList pending = {neighbour, PendingLine::Make(name, value, kind, section)};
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
    switch (kind) {
        case PrefKind::Text:
            // Always a string literal, whatever the text looks like; never one Firefox drops.
            if (!written->quoted || written->value != value || value.contains(QChar(0))) abort();
            break;
        case PrefKind::Boolean:
            // Only the two keywords Firefox knows, meaning what was typed.
            if (written->quoted || (written->value != QLatin1String("true") && written->value != QLatin1String("false")) ||
                written->value != value.toLower())
                abort();
            break;
        case PrefKind::Integer: {
            // Plain decimal within Firefox's signed 32-bit range, of the typed number.
            if (written->quoted || !isPlainDecimal(written->value)) abort();
            bool ok = false;
            const qint64 number = written->value.toLongLong(&ok);
            if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max()) abort();
            if (number != value.toLongLong(&ok) || !ok) abort();
            break;
        }
    }
    return 0;
}
