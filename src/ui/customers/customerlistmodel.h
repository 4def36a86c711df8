#pragma once

#include "analytics/tablerows.h"

#include <QAbstractTableModel>
#include <QLocale>

namespace quillerby {

// The customer list's rows as the list shows them: ten columns (ID, Last Date Purchase, Customer, Total
// Order, State, Addresss, Phone, Email, Device, Country) over the list query's fields. Cells are the fields'
// plain text: dates and numbers in the user's regional format, nulls empty. UI thread.
class CustomerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CustomerListModel(QObject* parent = nullptr);

    // Replaces every row (the list is emptied and refilled).
    void setRows(const TableRows& rows);
    const TableRows& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cell(int row, int column) const;
    // The value behind a cell: numbers as numbers, dates as date-times, texts as texts, null when empty.
    QVariant value(int row, int column) const;

    static int columnWidth(int column);
    static QString fieldOf(int column);

private:
    TableRows m_rows;
    QVector<int> m_fieldIndex; // per column, the field's index in m_rows (-1 when the query lacks it)
    QLocale m_locale;
};

} // namespace quillerby
