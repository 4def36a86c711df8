#include "orders/orderlistmodel.h"

#include <QCoreApplication>

namespace quillerby {

OrderListModel::OrderListModel(QObject* parent) : QAbstractTableModel(parent) {}

void OrderListModel::setRows(QList<WorkingOrderRow> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_checked = QVector<bool>(m_rows.size(), false);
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
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    m_checked.remove(row);
    endRemoveRows();
}

void OrderListModel::setChecked(int row, bool checked) {
    if (row < 0 || row >= m_rows.size() || m_checked[row] == checked)
        return;
    m_checked[row] = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void OrderListModel::setAllChecked(bool checked) {
    if (m_rows.isEmpty())
        return;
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

int OrderListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int OrderListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kOrderColumnCount; }

QVariant OrderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[index.row()].cells.value(index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return m_checked[index.row()] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool OrderListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant OrderListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kOrderColumnCount)
        return {};
    return QCoreApplication::translate("ProcessedOrdersWindow", kOrderColumns[section].caption);
}

Qt::ItemFlags OrderListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace quillerby
