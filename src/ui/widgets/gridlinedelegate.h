#pragma once

#include <QStyledItemDelegate>

namespace quillerby {

// Draws each cell as usual with a grid line along its right and bottom edges, in the colour the style gives
// table grids: grid lines for list views (QTreeView has none of its own). UI thread only.
class GridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // At least the cell font's whole height (descenders and underscores included) with room around it and
    // for the grid line, whatever margins the style gives: rows take their height from the font.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // That height for `font`.
    static int rowHeight(const QFont& font);
    // The colour of the lines for `widget`'s style.
    static QColor lineColor(const QWidget* widget, const QStyleOptionViewItem& option);

protected:
    // Right to left, a cell text that is not itself right to left stays left to right (see keepLeftToRight);
    // style sheets draw tree items without the application style's help, so the delegate does it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace quillerby
