#pragma once

// Installs Qt's own French texts (standard buttons, text-field menus, the application menu that
// Qt names on macOS) in the running application, once. Without the translation file those texts
// stay in English.
void LoadQtFrenchTranslation();
