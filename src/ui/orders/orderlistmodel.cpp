/*
 * Table model over the working order rows: text cells, a check box in the first column, and a
 * per-row mark that tints the row and adds a note to its tooltips. m_rows, m_checked and m_marks
 * are parallel vectors. setRows resets all three, and removeRowAt drops the same index from each,
 * so an index names the same row in every one. setCell, markRow and setChecked each emit
 * dataChanged for only the cells and roles they touch.
 */
#include "orders/orderlistmodel.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>

namespace quillerby {

OrderListModel::OrderListModel(QObject* parent) : QAbstractTableModel(parent) {}

void OrderListModel::setRows(QList<WorkingOrderRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    // Every new row starts unchecked and unmarked.
    m_checked = QVector<bool>(m_rows.size(), false);
    m_marks = QVector<Mark>(m_rows.size());
    endResetModel();
}

void OrderListModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kOrderColumnCount)
        return;
    m_rows[row].cells[column] = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void OrderListModel::removeRowAt(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    // The same index leaves all three vectors between begin and end, keeping them parallel for the
    // view.
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    m_checked.remove(row);
    m_marks.remove(row);
    endRemoveRows();
}

void OrderListModel::markRow(int row, RowMark mark, const QString& note) {
    if (row < 0 || row >= m_rows.size())
        return;
    // The note is dropped when the mark is cleared, so an unmarked row never shows an old note.
    m_marks[row] = {mark, mark == RowMark::None ? QString() : note};
    // The whole row is repainted, since its background, text colour and every cell's tooltip
    // change.
    emit dataChanged(index(row, 0), index(row, kOrderColumnCount - 1),
                     {Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole});
}

void OrderListModel::setChecked(int row, bool checked) {
    // No signal when the row already has the requested state.
    if (row < 0 || row >= m_rows.size() || m_checked[row] == checked)
        return;
    m_checked[row] = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void OrderListModel::setAllChecked(bool checked) {
    if (m_rows.isEmpty())
        return;
    // One signal covers the whole first column instead of one per row.
    m_checked.fill(checked);
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
}

QList<int> OrderListModel::checkedRows() const {
    QList<int> rows;
    for (int i = 0; i < m_checked.size(); ++i)
        if (m_checked[i])
            rows << i;
    return rows;
}

int OrderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OrderListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kOrderColumnCount;
}

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // value() gives empty text for a column the row lacks.
    const QString text = m_rows[index.row()].cells.value(index.column());
    const Mark& mark = m_marks[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::ToolTipRole: {
        // The cell keeps the shop's text ("2024-03-05T17:42:09"); its tooltip gives the date and time whole.
        QString tip = text;
        if (index.column() == CellDate) {
            const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
            if (when.isValid())
                tip = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        if (mark.mark != RowMark::None)
            tip = tip.isEmpty() ? mark.note : tip + QStringLiteral("\n\n") + mark.note;
        // An empty tooltip is returned as null, so no empty tip appears.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::BackgroundRole:
        // Changed and Failed rows each get their own background; unmarked rows keep the view's.
        if (mark.mark == RowMark::Changed)
            return QBrush(QColor(0xdf, 0xf3, 0xe3));
        if (mark.mark == RowMark::Failed)
            return QBrush(QColor(0xfb, 0xe0, 0xdf));
        return {};
    case Qt::ForegroundRole:
        // Tinted rows keep dark text whatever the palette's text colour.
        return mark.mark == RowMark::None ? QVariant() : QVariant(QBrush(QColor(0x1f, 0x2d, 0x38)));
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return m_checked[index.row()] ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool OrderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    // Any value other than Qt::Checked, partially checked included, unchecks the row.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    // True even when the state was already the requested one.
    return true;
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kOrderColumnCount)
        return {};
    // The caption, and as the tooltip the caption whole (a narrow column shows it shortened).
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QCoreApplication::translate("ProcessedOrdersWindow", kOrderColumns[section].caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags OrderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only the first column carries the check box.
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace quillerby
