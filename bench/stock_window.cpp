// The floor of the start-up measure: the window Vantirel opens on, built from stock Qt widgets
// with the same texts and icons, and none of the application's work (no profile, prefs.js,
// store or command). Exits once the list has been painted with its rows.
// Usage: stock_window <file written by `vantirel_bench labels`>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <cstdio>

#include "QuitAfterPaint.h"

namespace {
QTableWidgetItem* cell(const QString& field) {
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    const QString kind = field.left(colon);
    auto* item = new QTableWidgetItem(field.mid(colon + 1));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (kind.startsWith(QLatin1Char('C'))) {
        flags |= Qt::ItemIsUserCheckable;
        item->setCheckState(kind == QLatin1String("C1") ? Qt::Checked : Qt::Unchecked);
    } else if (kind == QLatin1String("T")) {
        flags |= Qt::ItemIsEditable;
    }
    item->setFlags(flags);
    return item;
}
}  // namespace

int main(int argc, char* argv[]) {
    // As the application sets it up.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    QFile input(argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: stock_window <labels file>\n");
        return 64;
    }

    QMainWindow window;
    auto* menuBar = new QMenuBar(&window);
    window.setMenuBar(menuBar);
    auto* toolbar = new QToolBar(&window);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    window.addToolBar(Qt::TopToolBarArea, toolbar);
    auto* content = new QWidget(&window);
    content->setFixedSize(830, 640);
    window.setCentralWidget(content);
    auto* apply = new QPushButton(content);
    apply->setGeometry(690, 603, 120, 20);
    apply->setDefault(true);
    auto* separator = new QFrame(content);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(20, 571, 790, 20);
    auto* list = new QTableWidget(content);
    list->setGeometry(20, 20, 790, 539);
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* check = new QCheckBox(content);
    check->setGeometry(20, 592, 332, 20);

    int tools = 0;
    QMenu* menu = nullptr;
    for (const QByteArray& raw : input.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char('\t'));
        const QString& kind = fields[0];
        const QString text = fields.value(1);
        if (kind == QLatin1String("title")) {
            window.setWindowTitle(text);
        } else if (kind == QLatin1String("menu")) {
            menu = menuBar->addMenu(text);
        } else if (kind == QLatin1String("item") && menu) {
            if (text == QLatin1String("-"))
                menu->addSeparator();
            else
                menu->addAction(text);
        } else if (kind == QLatin1String("tool")) {
            QAction* button = toolbar->addAction(text);
            button->setCheckable(true);
            button->setChecked(tools == 0);
            button->setIcon(QIcon(QPixmap(QStringLiteral(":/images/%1.png").arg(fields.value(2)))));
            ++tools;
        } else if (kind == QLatin1String("header")) {
            list->setColumnCount(int(fields.size() - 1));
            list->setHorizontalHeaderLabels(fields.mid(1));
        } else if (kind == QLatin1String("row")) {
            const int row = list->rowCount();
            list->insertRow(row);
            for (int c = 1; c < fields.size(); ++c) list->setItem(row, c - 1, cell(fields[c]));
        } else if (kind == QLatin1String("check")) {
            check->setText(text);
        } else if (kind == QLatin1String("button")) {
            apply->setText(text);
        }
    }
    const int width = list->viewport()->width();
    const int percents[] = {70, 15, 15};
    for (int c = 0; c < list->columnCount() && c < 3; ++c) list->setColumnWidth(c, width * percents[c] / 100);

    window.adjustSize();
    window.setFixedSize(window.sizeHint());
    QuitAfterPaint probe(list->viewport(), [list] { return list->rowCount() > 0; });
    window.show();
    return QCoreApplication::exec();
}
