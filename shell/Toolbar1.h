#pragma once
#include <QAction>
#include <QToolBar>

// The category toolbar: seven toggle buttons, one per page of the main list (Catalogue::Pages).
class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);
    ~Toolbar1() override;

    QAction* ToolbarItemSecure = nullptr;
    QAction* ToolbarItemPrivacy = nullptr;
    QAction* ToolbarItemPesky = nullptr;
    QAction* ToolbarItemNetwork = nullptr;
    QAction* ToolbarItemParamSystem = nullptr;
    QAction* ToolbarItemPerf = nullptr;
    QAction* ToolIbartemInfos = nullptr;

    // The seven buttons in toolbar order.
    QList<QAction*> Buttons() const;

signals:
    void Pressed(QAction* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
