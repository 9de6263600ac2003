/*
 * Builds the exact bytes the user.js header must have, so tests can compare the program's header
 * against them. It takes a fixed list of lines, encodes each as UTF-8 and ends each with a line
 * feed.
 */
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The user.js header as it must be, written out here line by line.
inline QByteArray expectedHeader() {
    // Each literal is read as UTF-8, so the accented French text keeps its characters.
    const auto str = [](const char* utf8) { return QString::fromUtf8(utf8); };
    // The space counts pad each boxed line so its closing asterisk sits in the same column. For
    // example, " * Vantirel" is 11 characters, plus 65 spaces and "*", which makes 77, the same as
    // " * version: 1.1" (15) plus 61 plus 1.
    const QStringList lines = {
        str("//"),
        str("/* Vous pouvez copier+coller ce fichier et l'utiliser tel quel."),
        str(" *"),
        str(" * Si vous modifiez votre about:config pendant que le programme est en cours d'exécution, les modifications"),
        str(" * seront écrasées par le fichier user.js au redémarrage de l'application."),
        str(" * Si vous modifiez votre about:config pendant que le programme est en cours d'exécution, les modifications"),
        str(" * seront écrasées par le user.js lorsque l'application redémarrera."),
        str(" *"),
        str(" * Pour modifier durablement les préférences, vous devrez éditer le fichier user.js."),
        str(" */"),
        str(""),
        str("/****************************************************************************"),
        str(" * Vantirel") + QString(65, QLatin1Char(' ')) + str("*"),
        str(" * version: 1.1") + QString(61, QLatin1Char(' ')) + str("*"),
        str(" * url: https://www.torvik.fr") + QString(47, QLatin1Char(' ')) + str("*"),
        str(" ****************************************************************************/"),
    };
    QByteArray bytes;
    // Every line, the last one included, gets a '\n', so the bytes end with a line feed and hold
    // no carriage return.
    for (const QString& line : lines) bytes += line.toUtf8() + '\n';
    return bytes;
}
