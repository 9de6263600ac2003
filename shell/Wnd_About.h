#pragma once
#include <QDialog>
#include <QLabel>

// The About box: icon, product name, version, a link to the maker's site and a copyright notice.
class Wnd_About : public QDialog {
    Q_OBJECT
public:
    // The open About window, or a newly built one; a closed window is gone.
    static Wnd_About* Instance();

    QLabel* Canvas1() const;
    QLabel* lb_Title() const;
    QLabel* lb_Version() const;
    QLabel* lb_Copyright() const;
    QLabel* lb_url() const;

    void lb_Title_Opening(QLabel* label);
    void lb_Version_Opening(QLabel* label);
    void lb_Copyright_Opening(QLabel* label);
    void lb_url_Opening(QLabel* label);
    bool lb_url_MouseDown(QLabel* label, qint64 x, qint64 y);
    void lb_url_MouseEnter(QLabel* label);
    void lb_url_MouseExit(QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Wnd_About();
    void Layout();
    void CreateControls();
    void CreateControls0();
    QLabel* addLabel(const QString& name, const QRect& geometry, const QString& text);
};
