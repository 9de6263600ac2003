#include "profiles/JsString.h"

// Placeholder until the prefs.js reader lands.
namespace JsString {
QString Decode(const QString& inner) { return inner; }
QString Encode(const QString& text) { return text; }
}  // namespace JsString
