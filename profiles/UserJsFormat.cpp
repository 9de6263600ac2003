/*
 * Builds the fixed texts of every user.js the application writes: the header, the assignment line
 * of a preference, the mark line, the diagnostic lines and the section blocks. Each assignment
 * goes through PrefLine, which always passes the name through StringLiteral and so through
 * JsString::Encode. The diagnostic lines all assign ParrotPref. Section names come from the
 * catalogue's category pages and are gathered once, and Blocks places the caller's lines by their
 * position in that list. A written file is Header, then HeaderAndEmptyLine's extra empty line,
 * then what Blocks returns.
 */
#include "profiles/UserJsFormat.h"

#include "catalogue/Catalogue.h"
#include "profiles/JsString.h"
#include "profiles/Maker.h"

namespace UserJs {

namespace {
// The star box closes in this column; its last line puts the "/" one column further.
constexpr int kBoxWidth = 77;

// " * <text>", blanks up to the column before the edge, then the edge "*". A text too long for
// the box pushes the edge out rather than being cut.
QString boxLine(const QString& text) {
    // leftJustified does not truncate by default. For "Vantirel", " * Vantirel" is 11 characters,
    // which are padded with blanks to 76, so the edge "*" lands in column 77.
    return (QStringLiteral(" * ") + text).leftJustified(kBoxWidth - 1, QLatin1Char(' ')) + QLatin1Char('*');
}

QString parrotLine(const QString& value) { return PrefLine(ParrotPref, StringLiteral(value)); }
}  // namespace

QString Header() {
    // This opening line is used twice in the header, each time followed by a different ending
    // line.
    const QString about = QStringLiteral(
        " * Si vous modifiez votre about:config pendant que le programme est en cours d'exécution, les modifications");
    const QStringList lines = {
        QStringLiteral("//"),
        QStringLiteral("/* Vous pouvez copier+coller ce fichier et l'utiliser tel quel."),
        QStringLiteral(" *"),
        about,
        QStringLiteral(" * seront écrasées par le fichier user.js au redémarrage de l'application."),
        about,
        QStringLiteral(" * seront écrasées par le user.js lorsque l'application redémarrera."),
        QStringLiteral(" *"),
        QStringLiteral(" * Pour modifier durablement les préférences, vous devrez éditer le fichier user.js."),
        QStringLiteral(" */"),
        QString(),
        QLatin1Char('/') + QString(kBoxWidth - 1, QLatin1Char('*')),
        boxLine(QStringLiteral("Vantirel")),
        // The format's version, not the program's: a user.js written by any version of the
        // program must still begin with this header, or it would no longer count as its own.
        boxLine(QStringLiteral("version: 1.1")),
        boxLine(QStringLiteral("url: ") + QLatin1String(Maker::WebSite)),
        QLatin1Char(' ') + QString(kBoxWidth - 1, QLatin1Char('*')) + QLatin1Char('/'),
    };
    // Joining the 16 lines and adding a final LF makes every line, the last one included, end in a
    // line feed. The box top is "/" plus 76 stars, which is 77 columns wide. The bottom is a
    // blank, 76 stars and "/", which is 78 columns wide.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Header already ends in LF, so the second LF adds an empty line.
QString HeaderAndEmptyLine() { return Header() + QLatin1Char('\n'); }

// For example, a mark m gives user_pref("vantirel_user.js.written", "<m encoded>");
QString MarkLine(const QString& mark) { return PrefLine(WrittenPref, StringLiteral(mark)); }

QString PrefLine(const QString& name, const QString& literal) {
    // The literal is inserted as given. For example, PrefLine("a.b", "true") gives
    // user_pref("a.b", true);
    return QStringLiteral("user_pref(") + StringLiteral(name) + QStringLiteral(", ") + literal + QStringLiteral(");");
}

QString StringLiteral(const QString& text) { return QLatin1Char('"') + JsString::Encode(text) + QLatin1Char('"'); }

const QString D1 = QStringLiteral("/* START: Préférence interne personnalisée pour tester les erreurs de syntaxe");
const QString D2 = QStringLiteral(
    " * [NOTE] Toutes les erreurs de syntaxe ne provoquent pas l'interruption de l'analyse, c'est-à-dire que le fait");
const QString D3 = QStringLiteral(
    " * d'atteindre la dernière préférence de déboggage ne signifie pas nécessairement que toutes les préférences ont "
    "été appliquées. ***/");
// D4, each SectionMarker line and E2 all assign the same preference. Firefox keeps the last
// assignment of a name, so the value it holds names the last of these lines it reached.
const QString D4 = parrotLine(QStringLiteral("START: Voyons si quelque chose ne vas pas..."));
const QString E1 = QStringLiteral("/* END: Préférence interne personnalisée pour tester les erreurs de syntaxe ***/");
const QString E2 = parrotLine(QStringLiteral("SUCCÈS: Tout fonctionne correctement !"));

QString SectionMarker(const QString& sectionName) {
    return parrotLine(QStringLiteral("Une erreur de syntaxe a été détectée dans la section ") + sectionName +
                      QLatin1Char('!'));
}

QString SectionHeading(const QString& sectionName) {
    return QStringLiteral("/*** [SECTION ") + sectionName + QStringLiteral("] ***/");
}

const QStringList& SectionNames() {
    // The list is built on the first call only, in CategoryPages order, and later calls return the
    // same list.
    static const QStringList names = [] {
        QStringList out;
        for (const Catalogue::Page& page : Catalogue::CategoryPages()) out.append(page.sectionName);
        return out;
    }();
    return names;
}

QString Blocks(const QList<QStringList>& linesBySection, bool diagnostics) {
    QString text;
    const auto add = [&text](const QString& line) { text += line + QLatin1Char('\n'); };
    if (diagnostics) {
        for (const QString* line : {&D1, &D2, &D3, &D4}) add(*line);
    }
    // This empty line is written even when no section has lines.
    add(QString());
    const QStringList& sections = SectionNames();
    for (qsizetype i = 0; i < sections.size() && i < linesBySection.size(); ++i) {
        if (linesBySection[i].isEmpty()) continue;
        add(SectionHeading(sections[i]));
        if (diagnostics) add(SectionMarker(sections[i]));
        for (const QString& line : linesBySection[i]) add(line);
        add(QString());
    }
    if (diagnostics) {
        add(E1);
        add(E2);
    }
    return text;
}

}  // namespace UserJs
