#include "catalogue/Wnd_Inputbox.h"

#include <QLocale>
#include <exception>
#include <limits>

#include "platform/gui/GuiServices.h"
#include "platform/gui/HostGuiServices.h"
#include "shell/Window1.h"

namespace {
// White and black in the light and the dark appearance alike: the field draws its own background.
void setFixedColours(QLineEdit* field) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

// The value as the result message writes it.
QString textForm(const PrefValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? QStringLiteral("True") : QStringLiteral("False");
    // Plain decimal, never an exponent.
    if (const double* d = std::get_if<double>(&value)) return QString::number(*d, 'f', QLocale::FloatingPointShortest);
    return PrefValueToText(value);
}
}  // namespace

Wnd_Inputbox::Wnd_Inputbox() : QDialog(nullptr) {
    Layout();
    CreateControls();
}

void Wnd_Inputbox::Layout() {
    setObjectName(QStringLiteral("Wnd_Inputbox"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(600, 100);
    platform::CentreOnScreen(this);
}

void Wnd_Inputbox::CreateControls() { CreateControls0(); }

void Wnd_Inputbox::CreateControls0() {
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("PreferenceTextField"));
    field->setGeometry(20, 32, 560, 22);
    // Qt's line editor keeps 32,767 characters unless told otherwise: a longer name pasted in would
    // be searched cut, and not found.
    field->setMaxLength(std::numeric_limits<int>::max());
    setFixedColours(field);

    auto* label = new QLabel(QStringLiteral("Rechercher une préférence :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(20, 7, 331, 20);
    // Drawn on the window's own background, which the dark appearance darkens.
    platform::SetReadableTextColour(label, Qt::black);
    label->setTextInteractionFlags(Qt::NoTextInteraction);

    QPushButton* ok = makeButton(this, QStringLiteral("Button1"), QStringLiteral("OK"), QRect(500, 66, 80, 20));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this, ok] { Button1_Pressed(ok); });

    QPushButton* close = makeButton(this, QStringLiteral("Button2"), QStringLiteral("Fermer"), QRect(408, 66, 80, 20));
    connect(close, &QPushButton::clicked, this, [this, close] { Button2_Pressed(close); });
}

QLineEdit* Wnd_Inputbox::PreferenceTextField() const {
    return findChild<QLineEdit*>(QStringLiteral("PreferenceTextField"));
}
QLabel* Wnd_Inputbox::Label1() const { return findChild<QLabel*>(QStringLiteral("Label1")); }
QPushButton* Wnd_Inputbox::Button1() const { return findChild<QPushButton*>(QStringLiteral("Button1")); }
QPushButton* Wnd_Inputbox::Button2() const { return findChild<QPushButton*>(QStringLiteral("Button2")); }

QString Wnd_Inputbox::ResultMessage(const QString& name, const PrefValue& value) {
    // The kind is the one the look-up read in prefs.js: a quoted "true" or "42" is a text, and
    // every number, a decimal one too, is reported as an integer.
    const QString text = textForm(value);
    QString heading;
    QString shown = text;
    if (std::holds_alternative<bool>(value)) {
        heading = QStringLiteral("Résultat (Booléen) trouvé pour '");
    } else if (std::holds_alternative<QString>(value)) {
        heading = QStringLiteral("Résultat (Chaîne) trouvé pour '");
        if (text.isEmpty()) shown = QStringLiteral("(chaîne vide)");
    } else {
        heading = QStringLiteral("Résultat (Entier) trouvé pour '");
    }
    return heading + name + QStringLiteral("' :\n\n") + shown;
}

OptionalPrefValue Wnd_Inputbox::find(const QString& name) {
    // An unreadable prefs.js or a name the search cannot take is reported as not found: the
    // dialog must stay usable.
    try {
        return LookUp ? LookUp(name) : Window1::Instance()->GetFirefoxPreference(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void Wnd_Inputbox::Button1_Pressed(QPushButton*) {
    const QString name = PreferenceTextField()->text().trimmed();
    if (name.isEmpty()) {
        platform::dialogs().messageBox(QStringLiteral("Veuillez entrer un nom de préférence Firefox à rechercher."));
        return;
    }
    const OptionalPrefValue value = find(name);
    if (!value) {
        platform::dialogs().messageBox(QStringLiteral("La préférence '") + name +
                                       QStringLiteral("' n'a pas été trouvée dans Firefox."));
        return;
    }
    platform::dialogs().messageBox(ResultMessage(name, *value));
}

void Wnd_Inputbox::Button2_Pressed(QPushButton*) { close(); }
