#pragma once

#include "orders/workingorders.h"

#include <QAbstractTableModel>
#include <QVector>

namespace quillerby {

// The list of orders waiting to be processed: 24 text columns, a check box on every row (in the first
// column). Rows start unchecked. Every cell's tooltip holds its whole text (the Date cell's as date and
// time), every header's its whole caption. UI thread.
class OrderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OrderListModel(QObject* parent = nullptr);

    void setRows(QList<WorkingOrderRow> rows);
    const QList<WorkingOrderRow>& rows() const { return m_rows; }
    QString cell(int row, int column) const { return m_rows.value(row).cells.value(column); }
    void setCell(int row, int column, const QString& text);
    void removeRowAt(int row);

    // What the last action did to a row: its status changed on the shop, or the shop refused it (with why).
    // A marked row is tinted and its tooltip says so. Marks go with their rows and are cleared by setRows().
    enum class RowMark { None, Changed, Failed };
    void markRow(int row, RowMark mark, const QString& note);
    RowMark rowMark(int row) const { return m_marks.value(row).mark; }
    QString rowNote(int row) const { return m_marks.value(row).note; }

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
    struct Mark {
        RowMark mark = RowMark::None;
        QString note;
    };
    QList<WorkingOrderRow> m_rows;
    QVector<bool> m_checked;
    QVector<Mark> m_marks;
};

} // namespace quillerby
