#pragma once

#include "orders/workingorders.h"

#include <QAbstractTableModel>
#include <QVector>

namespace quillerby {

// The list of orders waiting to be processed: 24 text columns, a check box on every row (in the first column).
// Rows start unchecked. UI thread.
class OrderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OrderListModel(QObject* parent = nullptr);

    void setRows(QList<WorkingOrderRow> rows);
    const QList<WorkingOrderRow>& rows() const { return m_rows; }
    QString cell(int row, int column) const { return m_rows.value(row).cells.value(column); }
    void setCell(int row, int column, const QString& text);
    void removeRowAt(int row);

    bool isChecked(int row) const { return m_checked.value(row, false); }
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    // Rows with a check mark, in list order.
    QList<int> checkedRows() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<WorkingOrderRow> m_rows;
    QVector<bool> m_checked;
};

} // namespace quillerby
