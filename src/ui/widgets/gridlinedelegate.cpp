/*
 * Draws the grid lines of a list cell after the standard delegate painting. sizeHint and rowHeight
 * set a font-based minimum row height, and initStyleOption keeps left-to-right text in that
 * direction inside a right-to-left view.
 */
#include "widgets/gridlinedelegate.h"

#include "app/interfacelanguage.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace quillerby {

QColor GridLineDelegate::lineColor(const QWidget* widget, const QStyleOptionViewItem& option) {
    // Without a widget, the application style supplies the colour.
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style returns the grid colour as an int holding a QRgb, alpha included.
    return QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
}

int GridLineDelegate::rowHeight(const QFont& font) {
    return QFontMetrics(font).height() + 6;
}

QSize GridLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt(option);
    // initStyleOption gives the option the index's own font, so a row with a larger font gets a
    // taller height.
    initStyleOption(&opt, index);
    size.setHeight(qMax(size.height(), rowHeight(opt.font)));
    return size;
}

void GridLineDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // This goes through initStyleOption, so every path that uses the option's text sees the
    // adjusted text.
    if (option->direction == Qt::RightToLeft)
        option->text = keepLeftToRight(option->text);
}

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    // The painter is saved and restored so the pen set here does not leak into later painting.
    painter->save();
    painter->setPen(lineColor(option.widget, option));
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

} // namespace quillerby
