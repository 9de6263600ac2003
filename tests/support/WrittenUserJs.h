#pragma once
// user.js as the program writes it: when it holds own lines, the line of its write's mark comes
// last, naming the earlier writes whose lines it carries.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

// The file less its last line, which must be the line of a write's mark.
inline QByteArray withoutMarkLine(const QByteArray& written) {
    static const QRegularExpression markLine(QStringLiteral(
        R"(\nuser_pref\("vantirel_user\.js\.written", "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [0-9a-f]{8} [0-9a-f]{8})"
        R"((, \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z [0-9a-f]{8} [0-9a-f]+)*"\);\n$)"));
    const QString text = QString::fromUtf8(written);
    const QRegularExpressionMatch found = markLine.match(text);
    if (!found.hasMatch()) {
        ADD_FAILURE() << "no mark line at the end of:\n" << written.toStdString();
        return written;
    }
    return text.left(found.capturedStart() + 1).toUtf8();
}
