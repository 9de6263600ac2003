#pragma once
#include <QString>

namespace platform {

// The French text of an operating-system error number (errno), the one wording every file error
// of the program carries; a number without a text of its own still gets a French one.
QString SystemErrorText(int errorNumber);

}  // namespace platform
