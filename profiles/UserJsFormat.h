#pragma once
#include <QString>
#include <QStringList>

// The fixed texts of every user.js the application writes: UTF-8, LF line ends.
namespace UserJs {

// The 16 header lines, each followed by a line feed.
QString Header();
// The header followed by its empty line: a user.js made ready for the blocks.
QString HeaderAndEmptyLine();

// Diagnostic marker lines; they all assign the application's own preference below.
inline const QString ParrotPref = QStringLiteral("vantirel_user.js.parrot");
extern const QString D1;
extern const QString D2;
extern const QString D3;
extern const QString D4;
extern const QString E1;
extern const QString E2;
// The preference of the line that ends every write holding own lines: its value, a mark unique to
// that write, is kept by Firefox in prefs.js once it has read the file.
inline const QString WrittenPref = QStringLiteral("vantirel_user.js.written");
QString MarkLine(const QString& mark);

// The line that gives a preference a value: user_pref("<name>", <literal>); with the name escaped
// as a string literal and `literal` as Firefox reads it (true, false, an integer or a string
// literal).
QString PrefLine(const QString& name, const QString& literal);
// A text as a double-quoted string literal that Firefox reads back exactly.
QString StringLiteral(const QString& text);
// Line S of a section block.
QString SectionMarker(const QString& sectionName);
// "/*** [SECTION <name>] ***/"
QString SectionHeading(const QString& sectionName);

// The six section names, those of Catalogue::CategoryPages, in their order.
const QStringList& SectionNames();

// What follows the header and its empty line: with diagnostics D1 to D4, an empty line, each
// section's block that has lines (`linesBySection`, by position in SectionNames()): its heading,
// with diagnostics its line S, its lines and an empty line; with diagnostics E1 and E2.
QString Blocks(const QList<QStringList>& linesBySection, bool diagnostics);

}  // namespace UserJs
