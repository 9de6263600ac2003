#include "shell/Window1.h"

#include <QCloseEvent>
#include <QWidget>

#include "platform/gui/HostGuiServices.h"
#include "shell/MainMenuBar.h"

namespace {
// The registered main window. A weak reference: the window's own lifetime decides.
QPointer<Window1>& sharedWindow() {
    static QPointer<Window1> window;
    return window;
}
}  // namespace

Window1* Window1::Existing() { return sharedWindow().data(); }

Window1* Window1::Instance() {
    if (Window1* open = sharedWindow().data()) return open;
    // The constructor registers the new window, so that its opening work already finds it here.
    auto* window = new Window1();
    window->show();
    window->Event_Opening();
    return window;
}

Window1::Window1() {
    setAttribute(Qt::WA_DeleteOnClose);
    // Registered from construction on: the opening work's reload reaches the window through
    // the shared instance and must find this one, never start a second.
    if (!sharedWindow()) sharedWindow() = this;
    Layout();
    CreateControls();
}

Window1::~Window1() {
    // The menu bar is shared and outlives the window: take it back before Qt deletes children.
    if (MainMenuBar* bar = MainMenuBar::Instance(); bar->parent() == this) {
        bar->hide();
        bar->setParent(nullptr);
    }
}

void Window1::closeEvent(QCloseEvent* event) {
    // Closing asks nothing; a closed window is no longer the shared instance even while Qt has
    // yet to delete it, so the next use opens a new one.
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && sharedWindow() == this) sharedWindow() = nullptr;
}

void Window1::Layout() {
    setMenuBar(MainMenuBar::Instance());
    MainMenuBar::Instance()->show();
    setWindowTitle(QStringLiteral("Vantirel 🦊"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::CustomizeWindowHint);
}

void Window1::CreateControls() { CreateControls0(); }

void Window1::CreateControls0() {
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("Content"));
    content->setFixedSize(830, 640);
    setCentralWidget(content);

    apply_ = new QPushButton(QStringLiteral("Appliquer"), content);
    apply_->setObjectName(QStringLiteral("Btn_Apply"));
    apply_->setGeometry(690, 603, 120, 20);
    apply_->setDefault(true);
    connect(apply_, &QPushButton::clicked, this, [this] { Btn_Apply_Pressed(); });

    separator_ = new QFrame(content);
    separator_->setObjectName(QStringLiteral("Separator1"));
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    separator_->setGeometry(20, 571, 790, 20);

    toolbar_ = new Toolbar1(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar11"));
    addToolBar(Qt::TopToolBarArea, toolbar_);
    connect(toolbar_, &Toolbar1::Pressed, this, &Window1::Toolbar11_Pressed);

    list_ = new ::ListBox1(content);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setGeometry(20, 20, 790, 539);
    // The design header is the category header the page switch sets again on every page.
    ListBoxHeader();
    list_->setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(list_, &::ListBox1::CellAction, this, &Window1::ListBox1_CellAction);
    list_->paintCellBackground = [this](CellSurface& s, int row, int column) {
        return ListBox1_PaintCellBackground(s, row, column);
    };

    showModifiedOnly_ = new QCheckBox(QStringLiteral("Afficher uniquement les préférences modifiées"), content);
    showModifiedOnly_->setObjectName(QStringLiteral("cb_ShowModifiedOnly"));
    showModifiedOnly_->setGeometry(20, 592, 332, 20);
    showModifiedOnly_->setChecked(false);
    connect(showModifiedOnly_, &QCheckBox::toggled, this, [this] { cb_ShowModifiedOnly_ValueChanged(); });

    setTabOrder(apply_, list_);
    setTabOrder(list_, showModifiedOnly_);

    // Not resizable: the window keeps the size that holds the 830 x 640 content area.
    adjustSize();
    setFixedSize(sizeHint());
    // Centred on the main screen when it opens.
    platform::CentreOnScreen(this);
}

QAction* Window1::DebugItem() const { return ::DebugItem(); }

QAction* Window1::LoadNewProfileItem() const {
    return MainMenuBar::Instance()->Item(QStringLiteral("LoadNewProfileItem"));
}

void Window1::Event_Opening() {
    const qint64 profiles = HasCustomFirefoxProfiles();
    QAction* item = LoadNewProfileItem();
    if (profiles > 1) {
        item->setVisible(true);
        LoadFirefoxProfilesIntoMenu(item);
    } else {
        item->setVisible(false);
    }
    ReloadFirefoxProfile();
}

void Window1::Toolbar11_Pressed(QAction* item) { ActivateToolbarItem(item->objectName()); }
