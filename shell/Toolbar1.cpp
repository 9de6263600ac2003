#include "shell/Toolbar1.h"

#include <QEvent>

#include "shell/Images.h"

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    // No menu that could hide the toolbar and with it the way to the pages.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    struct Spec {
        QAction** slot;
        const char* name;
        QString caption;
        QIcon (*icon)();
    };
    const Spec specs[] = {
        {&ToolbarItemSecure, "ToolbarItemSecure", QStringLiteral("Sécurité"), &Images::security_x48},
        {&ToolbarItemPrivacy, "ToolbarItemPrivacy", QStringLiteral("Vie privée"), &Images::Privacy_x48},
        {&ToolbarItemPesky, "ToolbarItemPesky", QStringLiteral("Zen"), &Images::ZenUser_x48},
        {&ToolbarItemNetwork, "ToolbarItemNetwork", QStringLiteral("Réseau"), &Images::NetworkLanConnect_x48},
        {&ToolbarItemParamSystem, "ToolbarItemParamSystem", QStringLiteral("Système"), &Images::System_Settings_x48},
        {&ToolbarItemPerf, "ToolbarItemPerf", QStringLiteral("Performance"), &Images::performance_x48},
        {&ToolIbartemInfos, "ToolIbartemInfos", QStringLiteral("Informations"), &Images::Informations_x48},
    };
    for (const Spec& s : specs) {
        auto* button = new QAction(this);
        *s.slot = button;
        button->setObjectName(QLatin1String(s.name));
        button->setText(s.caption);
        button->setEnabled(true);
        button->setCheckable(true);
        button->setToolTip(QString());
        button->setIcon(s.icon());
        addAction(button);
        // Qt shows the caption as the tooltip of an action without one; an empty tooltip shows none.
        if (QWidget* widget = widgetForAction(button)) widget->installEventFilter(this);
    }
    connect(this, &QToolBar::actionTriggered, this, &Toolbar1::Pressed);
}

Toolbar1::~Toolbar1() {
    ToolbarItemSecure = ToolbarItemPrivacy = ToolbarItemPesky = ToolbarItemNetwork = nullptr;
    ToolbarItemParamSystem = ToolbarItemPerf = ToolIbartemInfos = nullptr;
}

QList<QAction*> Toolbar1::Buttons() const {
    return {ToolbarItemSecure, ToolbarItemPrivacy, ToolbarItemPesky, ToolbarItemNetwork,
            ToolbarItemParamSystem, ToolbarItemPerf, ToolIbartemInfos};
}

bool Toolbar1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) return true;
    return QToolBar::eventFilter(watched, event);
}
