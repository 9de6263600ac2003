#pragma once
#include <QString>

namespace platform {

// The French text of an operating-system error number (errno), the one wording every file error
// of the program carries; a number without a text of its own still gets a French one.
QString SystemErrorText(int errorNumber);

// The French text of a system error that Qt reported in its own words (those of qt_error_string);
// a text that no error number gives is returned as it is.
QString SystemErrorTextOfQt(const QString& qtText);

}  // namespace platform
