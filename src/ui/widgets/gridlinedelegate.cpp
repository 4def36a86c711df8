#include "widgets/gridlinedelegate.h"

#include <QApplication>
#include <QPainter>

namespace quillerby {

QColor GridLineDelegate::lineColor(const QWidget* widget, const QStyleOptionViewItem& option) {
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
}

void GridLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(lineColor(option.widget, option));
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

} // namespace quillerby
