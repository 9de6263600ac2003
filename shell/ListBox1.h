#pragma once
#include <QColor>
#include <QPointer>
#include <QTableWidget>
#include <QVariant>
#include <functional>

class QPainter;

// The drawing surface handed to the cell-background event: origin at the cell's top-left.
class CellSurface {
public:
    CellSurface(QPainter* painter, const QRect& cell) : painter_(painter), cell_(cell) {}
    void setColor(int red, int green, int blue) { color_ = QColor(red, green, blue); }
    int width() const { return cell_.width(); }
    int height() const { return cell_.height(); }
    void fillRect(int left, int top, int width, int height);
    // The colour of the last fill; invalid while nothing was filled.
    QColor filledColor() const { return filled_; }

private:
    QPainter* painter_;
    QRect cell_;
    QColor color_ = Qt::black;
    QColor filled_;
};

// The main list: a multi-column list over QTableWidget offering the operations the
// application uses. Rows and columns are numbered from 0.
class ListBox1 : public QTableWidget {
    Q_OBJECT
public:
    enum class CellType { Default, CheckBox, TextField };

    explicit ListBox1(QWidget* parent = nullptr);

    // Commits an open cell editor first, as Return would, so that what was typed is not lost.
    void RemoveAllRows();
    // Ends an open cell edit as Return does: the typed text reaches the cell action, with its
    // checks and refusals, before anything replaces the rows.
    void CommitOpenEdit();
    using QTableWidget::edit;
    // Lays the rows out and shows or hides the scroll bar now rather than at the next paint,
    // where a scroll bar appearing would relayout and repaint the whole window a second time.
    void SettleLayout();
    void AddRow(const QStringList& texts);
    int LastAddedRowIndex() const { return lastAdded_; }
    int RowCount() const { return rowCount(); }
    int LastRowIndex() const { return rowCount() - 1; }
    void RemoveRowAt(int row);

    QString CellTextAt(int row, int column) const;
    void SetCellTextAt(int row, int column, const QString& text);
    CellType CellTypeAt(int row, int column) const;
    void SetCellTypeAt(int row, int column, CellType type);
    bool CellCheckBoxValueAt(int row, int column) const;
    void SetCellCheckBoxValueAt(int row, int column, bool ticked);

    QVariant RowTagAt(int row) const;
    void SetRowTagAt(int row, const QVariant& tag);

    void SetColumnCount(int count);
    // Widths as a text such as "70%, 15%, 15%", in percent of the list's width.
    void SetColumnWidths(const QString& widths);
    QString ColumnWidths() const { return widthsText_; }
    void SetHeaderAt(int column, const QString& text);
    QString HeaderAt(int column) const;
    void SetColumnsResizable(bool resizable);
    bool ColumnsResizable() const { return resizable_; }

    // The cell-background event: returns true when the handler drew the whole background.
    std::function<bool(CellSurface&, int row, int column)> paintCellBackground;

signals:
    // After the user toggled a check-box cell or finished editing a text cell.
    void CellAction(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    QTableWidgetItem* ensureItem(int row, int column);
    void applyWidths();
    // Space ticks or unticks the selected row's check box, as a click on it would; false when
    // the row has none.
    bool toggleSelectedRowCheckBox();

    int lastAdded_ = -1;
    bool updating_ = false;  // programmatic changes raise no cell action
    QString widthsText_;
    bool resizable_ = true;
    QPointer<QWidget> editor_;  // the cell editor last opened
    bool committing_ = false;
};
