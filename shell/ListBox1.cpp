#include "shell/ListBox1.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <limits>

namespace {
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kTypeRole = Qt::UserRole + 2;

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(ListBox1* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QColor background;
        if (list_->paintCellBackground) {
            painter->save();
            painter->translate(option.rect.topLeft());
            CellSurface surface(painter, QRect(QPoint(0, 0), option.rect.size()));
            list_->paintCellBackground(surface, index.row(), index.column());
            background = surface.filledColor();
            painter->restore();
        }
        // As QStyledItemDelegate::paint, less the display feature: with it the style measures
        // the whole text only to size the text area, which drawing gives the cell's width
        // anyway. Shaping a label (its colour emoji above all) is the dearest part of a paint.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        // A painted background keeps its colour in either appearance, so the text and the check
        // box take the colours that read on it rather than the appearance's.
        if (background.isValid()) {
            const bool light = background.lightnessF() > 0.5;
            opt.palette.setColor(QPalette::Text, light ? Qt::black : Qt::white);
            opt.palette.setColor(QPalette::Base, light ? Qt::white : Qt::black);
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    // Qt's line editor keeps 32,767 characters unless told otherwise: it would cut a longer value
    // as it opens it, or a longer text pasted into it, and the cut value would be taken as an edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }

    // A text its column cuts shows whole in its tooltip, measured at the moment it is asked for,
    // so that a column the user widened no longer offers one.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString whole = index.data(Qt::DisplayRole).toString();
        if (!isCut(option, index, whole)) {
            QToolTip::hideText();
            return false;
        }
        // Capped like the drawn text: a tooltip lays its whole text out too.
        const QString shown =
            whole.size() > kMaxShownCharacters ? whole.left(kMaxShownCharacters) + QChar(0x2026) : whole;
        QToolTip::showText(event->globalPos(), shown, view->viewport(), option.rect);
        return true;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A cell shows a line's worth of text at most, but the style lays out the whole text
        // before it elides it: a value of megabytes would hold the window for tens of seconds.
        if (option->text.size() > kMaxShownCharacters) option->text.truncate(kMaxShownCharacters);
    }

private:
    static constexpr qsizetype kMaxShownCharacters = 1000;

    // Whether the style elides the text when it draws the cell: the text area, less the margins
    // the style keeps on either side, is narrower than the text.
    bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index, const QString& whole) const {
        if (whole.size() > kMaxShownCharacters) return true;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.features &= ~QStyleOptionViewItem::HasDisplay;  // laid out as paint lays it out
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        return opt.fontMetrics.horizontalAdvance(whole) > area.width() - 2 * margin;
    }

    ListBox1* list_;
};
}  // namespace

void CellSurface::fillRect(int left, int top, int width, int height) {
    if (painter_) painter_->fillRect(QRect(left, top, width, height), color_);
    filled_ = color_;
}

ListBox1::ListBox1(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    // A selected row would turn every caption bold, and a bold caption outgrows a narrow column.
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::SelectedClicked);
    // One stop of the window's focus chain: Tab leaves the list, the arrows move within it.
    setTabKeyNavigation(false);
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!updating_) emit CellAction(item->row(), item->column());
    });
}

QTableWidgetItem* ListBox1::ensureItem(int row, int column) {
    // Outside the table Qt would neither take nor free a new item.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem();
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, it);
    }
    return it;
}

void ListBox1::CommitOpenEdit() {
    // A refusal shows a message while the commit runs; the editor may close itself then, on
    // losing the focus, and nothing may commit it a second time.
    if (committing_ || state() != QAbstractItemView::EditingState || !editor_) return;
    const QScopedValueRollback<bool> once(committing_, true);
    const QPointer<QWidget> editor = editor_;
    commitData(editor);
    if (editor && state() == QAbstractItemView::EditingState) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ListBox1::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool handled = QTableWidget::edit(index, trigger, event);
    if (handled && state() == QAbstractItemView::EditingState) editor_ = indexWidget(index);
    return handled;
}

void ListBox1::keyPressEvent(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Space && toggleSelectedRowCheckBox()) return;
    // Before any row is selected the cursor frames a cell without selecting it: the first Down
    // selects that row, the first one, rather than moving past it.
    if (plain && event->key() == Qt::Key_Down && rowCount() > 0 && !selectionModel()->hasSelection()) {
        selectRow(currentIndex().isValid() ? currentIndex().row() : 0);
        scrollTo(currentIndex());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool ListBox1::toggleSelectedRowCheckBox() {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) return false;
    const int row = selected.first().row();
    for (int column = 0; column < columnCount(); ++column) {
        QTableWidgetItem* it = item(row, column);
        if (!it || CellTypeAt(row, column) != CellType::CheckBox || !(it->flags() & Qt::ItemIsEnabled)) continue;
        // The change a click makes, raising the same cell action.
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }
    return false;
}

void ListBox1::RemoveAllRows() {
    CommitOpenEdit();
    const QScopedValueRollback<bool> quiet(updating_, true);
    setRowCount(0);
    lastAdded_ = -1;
}

void ListBox1::SettleLayout() {
    executeDelayedItemsLayout();
    // Qt applies a scroll bar's new range through a queued call to the list.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ListBox1::AddRow(const QStringList& texts) {
    const QScopedValueRollback<bool> quiet(updating_, true);
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c) ensureItem(row, c)->setText(c < texts.size() ? texts[c] : QString());
    lastAdded_ = row;
}

void ListBox1::RemoveRowAt(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QScopedValueRollback<bool> quiet(updating_, true);
    removeRow(row);
    // Keep pointing at the same row, or at none once it is gone.
    if (row == lastAdded_)
        lastAdded_ = -1;
    else if (row < lastAdded_)
        --lastAdded_;
}

QString ListBox1::CellTextAt(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void ListBox1::SetCellTextAt(int row, int column, const QString& text) {
    const QScopedValueRollback<bool> quiet(updating_, true);
    if (QTableWidgetItem* it = ensureItem(row, column)) it->setText(text);
}

ListBox1::CellType ListBox1::CellTypeAt(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? static_cast<CellType>(it->data(kTypeRole).toInt()) : CellType::Default;
}

void ListBox1::SetCellTypeAt(int row, int column, CellType type) {
    const QScopedValueRollback<bool> quiet(updating_, true);
    QTableWidgetItem* it = ensureItem(row, column);
    if (!it) return;
    it->setData(kTypeRole, static_cast<int>(type));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (type == CellType::CheckBox) {
        flags |= Qt::ItemIsUserCheckable;
        if (!it->data(Qt::CheckStateRole).isValid()) it->setCheckState(Qt::Unchecked);
    } else {
        it->setData(Qt::CheckStateRole, QVariant());
        if (type == CellType::TextField) flags |= Qt::ItemIsEditable;
    }
    it->setFlags(flags);
}

bool ListBox1::CellCheckBoxValueAt(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it && it->checkState() == Qt::Checked;
}

void ListBox1::SetCellCheckBoxValueAt(int row, int column, bool ticked) {
    const QScopedValueRollback<bool> quiet(updating_, true);
    if (QTableWidgetItem* it = ensureItem(row, column)) it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QVariant ListBox1::RowTagAt(int row) const {
    const QTableWidgetItem* it = item(row, 0);
    return it ? it->data(kTagRole) : QVariant();
}

void ListBox1::SetRowTagAt(int row, const QVariant& tag) {
    const QScopedValueRollback<bool> quiet(updating_, true);
    if (QTableWidgetItem* it = ensureItem(row, 0)) it->setData(kTagRole, tag);
}

void ListBox1::SetColumnCount(int count) {
    const QScopedValueRollback<bool> quiet(updating_, true);
    setColumnCount(count);
    applyWidths();
}

void ListBox1::SetColumnWidths(const QString& widths) {
    widthsText_ = widths;
    applyWidths();
}

void ListBox1::SetHeaderAt(int column, const QString& text) {
    QTableWidgetItem* header = horizontalHeaderItem(column);
    if (!header) {
        header = new QTableWidgetItem();
        setHorizontalHeaderItem(column, header);
    }
    header->setText(text);
}

QString ListBox1::HeaderAt(int column) const {
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

void ListBox1::SetColumnsResizable(bool resizable) {
    resizable_ = resizable;
    horizontalHeader()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void ListBox1::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    applyWidths();
}

void ListBox1::applyWidths() {
    const QStringList parts = widthsText_.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int available = viewport()->width();
    for (int c = 0; c < columnCount() && c < parts.size(); ++c) {
        QString p = parts[c].trimmed();
        const bool percent = p.endsWith(QLatin1Char('%'));
        if (percent) p.chop(1);
        bool ok = false;
        const double v = p.toDouble(&ok);
        if (!ok) continue;
        setColumnWidth(c, percent ? static_cast<int>(available * v / 100.0) : static_cast<int>(v));
    }
}
