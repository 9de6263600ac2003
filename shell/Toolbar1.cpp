#include "shell/Toolbar1.h"

#include <QEvent>

#include "catalogue/Catalogue.h"
#include "shell/Images.h"

namespace {
// The buttons' members, in toolbar order.
QAction* Toolbar1::* const kButtons[] = {&Toolbar1::ToolbarItemSecure,      &Toolbar1::ToolbarItemPrivacy,
                                         &Toolbar1::ToolbarItemPesky,       &Toolbar1::ToolbarItemNetwork,
                                         &Toolbar1::ToolbarItemParamSystem, &Toolbar1::ToolbarItemPerf,
                                         &Toolbar1::ToolIbartemInfos};
static_assert(std::size(kButtons) == decltype(Catalogue::Pages())::extent);
}  // namespace

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    // No menu that could hide the toolbar and with it the way to the pages.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    const std::span<const Catalogue::Page, 7> pages = Catalogue::Pages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto* button = new QAction(this);
        this->*kButtons[i] = button;
        button->setObjectName(pages[i].itemName);
        button->setText(pages[i].caption);
        button->setEnabled(true);
        button->setCheckable(true);
        button->setToolTip(QString());
        button->setIcon(Images::Icon(pages[i].imageName));
        addAction(button);
        // Qt shows the caption as the tooltip of an action without one; an empty tooltip shows none.
        if (QWidget* widget = widgetForAction(button)) widget->installEventFilter(this);
    }
    connect(this, &QToolBar::actionTriggered, this, &Toolbar1::Pressed);
}

Toolbar1::~Toolbar1() {
    for (QAction* Toolbar1::* button : kButtons) this->*button = nullptr;
}

QList<QAction*> Toolbar1::Buttons() const {
    QList<QAction*> buttons;
    for (QAction* Toolbar1::* button : kButtons) buttons.append(this->*button);
    return buttons;
}

bool Toolbar1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) return true;
    return QToolBar::eventFilter(watched, event);
}
