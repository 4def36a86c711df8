#pragma once

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QVector>

namespace quillerby {

class Catalogue;

// The taxes the program applies itself (taxes000), in ID order, for the settings grid. Edits stay pending
// until post() (the page's "Save", the window's close question, or a move to another row). The two yes/no
// columns are check boxes (Qt::CheckStateRole). Reads and writes through the statement catalogue only, so it
// needs nothing of the driver's catalogue functions. UI thread.
class TaxTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TaxTableModel(const QSqlDatabase& db, const Catalogue& catalogue, QObject* parent = nullptr);

    enum Column { Id = 0, Name, Rate, Priority, Compound, Shipping, ColumnCount };

    // Loads the rows, dropping pending edits; raises Error when the table cannot be read.
    void open();
    bool isOpen() const { return m_open; }

    // Inserts an empty row at `row` (clamped) and returns its index; a pending edit is posted first.
    int addRow(int row);
    bool isNewRow(int row) const { return row >= 0 && row < m_rows.size() && m_rows[row].isNew; }
    bool hasPendingEdit() const;
    // Writes the pending edits and inserts (unset columns of a new row take the table's defaults: rate 1,
    // priority 0, no compound, no shipping); raises Error with the database's message.
    void post();
    // Drops the pending edits and inserts.
    void cancel();
    // Deletes a stored row at once; raises Error.
    void deleteRow(int row);
    // Flips a yes/no cell, leaving the row pending.
    void toggle(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QVariant values[ColumnCount];
        bool dirty = false;
        bool isNew = false;
    };
    static bool isFlagColumn(int column) { return column == Compound || column == Shipping; }

    QSqlDatabase m_db;
    const Catalogue& m_catalogue;
    QVector<Row> m_rows;
    bool m_open = false;
};

} // namespace quillerby
