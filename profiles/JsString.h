#pragma once
#include <QString>

// JavaScript string literal escapes as prefs.js and user.js use them.
namespace JsString {
// Decodes the escapes of the text between a literal's quotes (\" \\ \n \t \r \uXXXX \xXX ...).
// An unknown escape keeps the escaped character; a lone trailing backslash stays.
QString Decode(const QString& inner);
// Encodes text to go between double quotes: \\ \" and control characters escaped.
QString Encode(const QString& text);
}  // namespace JsString
