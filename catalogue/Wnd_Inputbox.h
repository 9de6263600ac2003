#pragma once
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "profiles/PrefValue.h"

// The dialog that looks one preference up by name in the active profile's prefs.js.
class Wnd_Inputbox : public QDialog {
    Q_OBJECT
public:
    Wnd_Inputbox();

    QLineEdit* PreferenceTextField() const;
    QLabel* Label1() const;
    QPushButton* Button1() const;
    QPushButton* Button2() const;

    void Button1_Pressed(QPushButton* button);
    void Button2_Pressed(QPushButton* button);

    // The look-up; when unset, the main window's GetFirefoxPreference.
    std::function<OptionalPrefValue(const QString&)> LookUp;

    // The message that shows a found value.
    static QString ResultMessage(const QString& name, const PrefValue& value);

private:
    void Layout();
    void CreateControls();
    void CreateControls0();
    OptionalPrefValue find(const QString& name);
};
