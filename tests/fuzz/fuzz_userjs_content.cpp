// A user.js holding the application's header amid arbitrary bytes (the input's part before its
// first NUL byte above the header, the rest after it): no crash, one own line a name, each in a
// section, and the own lines written again by the next Apply, with the mark of that write, are read
// back as the same lines and the same mark, in a file that holds nothing else; written once more,
// their mark names the first write for each of them, whose mark in prefs.js tells them all read.
#include <QSet>
#include <cstdlib>

#include "profiles/UserJsContent.h"
#include "profiles/UserJsFormat.h"
#include "profiles/UserJsWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = input.indexOf('\0');
    const QByteArray above = cut < 0 ? QByteArray() : input.left(cut);
    const QByteArray after = cut < 0 ? input : input.mid(cut + 1);
    const UserJs::Content content = UserJs::Read(above + UserJs::Header().toUtf8() + after);

    QSet<QString> names;
    for (const UserJs::OwnLine& line : content.ownLines) {
        if (names.contains(line.name) || line.section < 0 || line.section >= UserJs::SectionNames().size()) abort();
        names.insert(line.name);
    }

    const UserJsWriter::Body body = UserJsWriter::Compose({}, false, content.ownLines);
    const QString mark = UserJs::NewMark(content.ownLines);
    const UserJs::Content again =
        UserJs::Read((UserJs::HeaderAndEmptyLine() + body.text + UserJs::MarkLine(mark) + QLatin1Char('\n')).toUtf8());
    if (!again.onlyOwn || again.mark != mark || body.kept != content.ownLines.size() ||
        again.ownLines.size() != content.ownLines.size())
        abort();
    for (const UserJs::OwnLine& line : again.ownLines) {
        const auto same = [&line](const UserJs::OwnLine& first) {
            return first.name == line.name && first.value == line.value && first.section == line.section &&
                   first.text == line.text;
        };
        if (std::none_of(content.ownLines.cbegin(), content.ownLines.cend(), same)) abort();
    }

    const QString nextMark = UserJs::NewMark(again.ownLines, again.ownLines);
    const UserJs::Content next = UserJs::Read(
        (UserJs::HeaderAndEmptyLine() + UserJsWriter::Compose({}, false, again.ownLines).text + UserJs::MarkLine(nextMark) +
         QLatin1Char('\n'))
            .toUtf8());
    TextMap prefsJs;
    prefsJs.insert(UserJs::WrittenPref, mark);
    if (next.mark != nextMark || !UserJs::Waiting(next, prefsJs).isEmpty()) abort();
    for (const UserJs::OwnLine& line : next.ownLines) {
        if (line.writes != QStringList({nextMark.section(u' ', 0, 1), mark.section(u' ', 0, 1)})) abort();
    }
    return 0;
}
