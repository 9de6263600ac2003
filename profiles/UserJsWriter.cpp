#include "profiles/UserJsWriter.h"

#include "profiles/PendingLine.h"
#include "profiles/PrefsJs.h"
#include "profiles/UserJsBackup.h"
#include "profiles/UserJsFormat.h"

namespace UserJsWriter {

WrittenLine Convert(const QString& pendingLine) {
    const QString defaultSection = UserJs::SectionNames().first();
    if (const auto parsed = PendingLine::Parse(pendingLine)) {
        // Rebuilt as a JavaScript literal so that any typed text reads back exactly: replacing
        // quotes alone would let an apostrophe or a quote end the string, and Firefox pass the line over.
        // A bare value goes in the one spelling Firefox's reader takes ("TRUE" is a parse error).
        const QString value =
            parsed->bare ? *PendingLine::BareForm(parsed->value) : UserJs::StringLiteral(parsed->value);
        return {parsed->hasMarker ? parsed->section : defaultSection, UserJs::PrefLine(parsed->name, value)};
    }
    // A line of another shape: quotes swapped and written as it stands.
    WrittenLine out;
    const qsizetype marker = pendingLine.indexOf(PendingLine::Marker, 0, Qt::CaseInsensitive);
    if (marker >= 0) {
        out.section = pendingLine.mid(marker + PendingLine::Marker.size()).trimmed();
        out.text = pendingLine.left(marker).trimmed();
    } else {
        out.section = defaultSection;
        out.text = pendingLine;
    }
    out.text.replace(QLatin1Char('\''), QLatin1Char('"'));
    return out;
}

Body Compose(const QStringList& pendingLines, bool diagnostics, const QList<UserJs::OwnLine>& waiting) {
    const QStringList& sections = UserJs::SectionNames();
    Body body;
    QList<QStringList> fresh(sections.size());
    for (const QString& line : pendingLines) {
        const WrittenLine written = Convert(line);
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (written.section.compare(sections[i], Qt::CaseInsensitive) == 0) {
                fresh[i].append(written.text);
                if (const auto assignment = PrefsJs::ParseLine(written.text))
                    body.written.insert(assignment->first, assignment->second);
                break;
            }
        }
    }
    QList<QStringList> kept(sections.size());
    for (const UserJs::OwnLine& line : waiting) {  // one line a name
        if (body.written.contains(line.name)) continue;
        kept[line.section].append(line.text);
        body.written.insert(line.name, line.value);
        ++body.kept;
    }

    QList<QStringList> blocks(sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        blocks[i] = kept[i] + fresh[i];
        body.count += int(fresh[i].size());
    }
    body.text = UserJs::Blocks(blocks, diagnostics);
    return body;
}

QString CountMessage(int count, int kept) {
    QString message;
    if (count == 0)
        message = QStringLiteral("Aucun élément n'a été ajouté dans user.js.");
    else if (count == 1)
        message = QStringLiteral("1 nouvel élément a été ajouté dans user.js.");
    else
        message = QString::number(count) + QStringLiteral(" nouveaux éléments ont été ajoutés dans user.js.");
    if (kept == 1)
        message += QStringLiteral("\n1 élément enregistré auparavant attend encore le prochain démarrage de Firefox.");
    else if (kept > 1)
        message += QLatin1Char('\n') + QString::number(kept) +
                   QStringLiteral(" éléments enregistrés auparavant attendent encore le prochain démarrage de Firefox.");
    return message;
}

Result WriteUserJs(const platform::FolderItem& profileFolder, const QStringList& pendingLines, bool diagnostics,
                   const platform::FolderItem& formerCopy, const QList<UserJs::OwnLine>& waiting) {
    auto refuse = [&formerCopy](const QString& message) { return Result{.message = message + UserJs::CopyNote(formerCopy)}; };
    if (profileFolder.isNull()) return refuse(QStringLiteral("Erreur : Dossier de profil Firefox non défini."));
    const platform::FolderItem userJs = profileFolder.child(QStringLiteral("user.js"));
    if (!userJs.exists()) return refuse(QStringLiteral("Erreur : Le fichier user.js est introuvable."));

    // A folder or a device where user.js should be is not replaced.
    if (!userJs.isFile()) return refuse(QStringLiteral("Erreur : Impossible de créer ou ouvrir user.js"));

    Body body = Compose(pendingLines, diagnostics, waiting);
    QString text = UserJs::HeaderAndEmptyLine() + body.text;
    // Last, so that a read of the file cut short above it keeps no mark.
    if (const QList<UserJs::OwnLine> own = UserJs::Read(text.toUtf8()).ownLines; !own.isEmpty())
        text += UserJs::MarkLine(UserJs::NewMark(own, waiting)) + QLatin1Char('\n');
    try {
        userJs.replaceText(text);
    } catch (const platform::FileError& e) {
        return {Outcome::WriteError, {},
                QStringLiteral("Erreur d'écriture dans user.js : ") + e.message() + UserJs::CopyNote(formerCopy)};
    }
    return {Outcome::Written, std::move(body)};
}

}  // namespace UserJsWriter
