#pragma once
#include <QString>
#include <QStringList>

// The fixed texts of every user.js the application writes: UTF-8, LF line ends.
namespace UserJs {

// The 16 header lines, each followed by a line feed.
QString Header();

// Diagnostic marker lines; they all assign the application's own preference below.
inline const QString ParrotPref = QStringLiteral("vantirel_user.js.parrot");
extern const QString D1;
extern const QString D2;
extern const QString D3;
extern const QString D4;
extern const QString E1;
extern const QString E2;
// Line S of a section block.
QString SectionMarker(const QString& sectionName);
// "/*** [SECTION <name>] ***/"
QString SectionHeading(const QString& sectionName);

// The six section names, those of Catalogue::CategoryPages, in their order.
const QStringList& SectionNames();

}  // namespace UserJs
