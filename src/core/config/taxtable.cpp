/*
 * Qt table model over the taxes000 table. open loads every row into memory, and setData marks
 * edited rows dirty. addRow adds unsaved rows, and post writes all pending rows in one transaction
 * and reloads. cancel reloads and drops the edits, while deleteRow deletes a stored row at once.
 * Compound and Shipping are held as 0 or 1 and appear as check boxes.
 */
#include "config/taxtable.h"

#include "common/error.h"
#include "db/catalogue.h"
#include "db/sqlexec.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace quillerby {

TaxTableModel::TaxTableModel(const QSqlDatabase& db, const Catalogue& catalogue, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_catalogue(catalogue) {}

void TaxTableModel::open() {
    // Rows are gathered in a local list first, so a failing query leaves the current rows and the
    // view untouched.
    QVector<Row> rows;
    QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("tax_list")));
    while (q.next()) {
        Row r;
        // Columns are read by position, so tax_list must return them in Column order.
        for (int c = 0; c < ColumnCount; ++c)
            r.values[c] = q.value(c);
        rows.append(r);
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
    // Set only after a successful load.
    m_open = true;
}

bool TaxTableModel::hasPendingEdit() const {
    return std::any_of(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.dirty || r.isNew; });
}

int TaxTableModel::addRow(int row) {
    // post reloads the model, so the clamp below uses the reloaded row count.
    if (hasPendingEdit())
        post();
    // -5 becomes 0; a row past the end appends.
    row = qBound(0, row, int(m_rows.size()));
    Row r;
    r.isNew = true;
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, r);
    endInsertRows();
    return row;
}

void TaxTableModel::post() {
    if (!hasPendingEdit())
        return;
    // An unset rate becomes 1.0 and an unset priority 0. Unset flags read as 0 through toInt.
    const auto orDefault = [](const QVariant& v, const QVariant& fallback) { return v.isNull() ? fallback : v; };
    inTransaction(m_db, [&] {
        for (const Row& r : std::as_const(m_rows)) {
            if (!r.dirty && !r.isNew)
                continue;
            // A null name is sent as a typed null string; any other value is sent as its text.
            QVariantMap p{{QStringLiteral("name"), r.values[Name].isNull() ? QVariant(QMetaType::fromType<QString>())
                                                                          : QVariant(r.values[Name].toString())},
                          {QStringLiteral("rate"), orDefault(r.values[Rate], 1.0)},
                          {QStringLiteral("priority"), orDefault(r.values[Priority], 0)},
                          {QStringLiteral("compound"), r.values[Compound].toInt() != 0 ? 1 : 0},
                          {QStringLiteral("shipping"), r.values[Shipping].toInt() != 0 ? 1 : 0}};
            if (r.isNew) {
                execSql(m_db, m_catalogue.statement(QStringLiteral("tax_insert")), p);
            } else {
                p.insert(QStringLiteral("id"), r.values[Id]);
                execSql(m_db, m_catalogue.statement(QStringLiteral("tax_update")), p);
            }
        }
    });
    // The reload after the transaction gives new rows their IDs and clears every dirty and new
    // flag.
    open(); // new rows get their ID
}

void TaxTableModel::cancel() {
    open();
}

void TaxTableModel::deleteRow(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    // An unsaved row exists only in memory, so it is removed with no SQL.
    if (m_rows[row].isNew) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.remove(row);
        endRemoveRows();
        return;
    }
    // A stored row is deleted at once, without waiting for post; other pending edits stay in
    // memory. If the statement fails, the row stays.
    execSql(m_db, m_catalogue.statement(QStringLiteral("tax_delete")), {{QStringLiteral("id"), m_rows[row].values[Id]}});
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.remove(row);
    endRemoveRows();
}

void TaxTableModel::toggle(const QModelIndex& index) {
    if (!index.isValid() || !isFlagColumn(index.column()))
        return;
    // setData does the flip, so the row becomes dirty and the view is told.
    const bool on = m_rows[index.row()].values[index.column()].toInt() != 0;
    setData(index, on ? 0 : 1, Qt::EditRole);
}

int TaxTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TaxTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TaxTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariant& v = m_rows[index.row()].values[index.column()];
    // Flag columns give a check state and no display text, so the grid shows only the box.
    if (isFlagColumn(index.column())) {
        if (role == Qt::CheckStateRole)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return v;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return v;
    return {};
}

bool TaxTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The ID column never takes a value.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() == Id)
        return false;
    QVariant stored = value;
    if (isFlagColumn(index.column())) {
        // Only Qt::Checked counts as on, so a partial check state stores 0. Through EditRole, any
        // non-zero value stores 1.
        if (role == Qt::CheckStateRole)
            stored = value.toInt() == Qt::Checked ? 1 : 0;
        else if (role == Qt::EditRole)
            stored = value.toInt() != 0 ? 1 : 0;
        else
            return false;
    } else if (role != Qt::EditRole) {
        return false;
    }
    Row& r = m_rows[index.row()];
    r.values[index.column()] = stored;
    r.dirty = true;
    // Any accepted value marks the row dirty, even one equal to the old value.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    return true;
}

QVariant TaxTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The table's column names, as the grid shows them; translated with the interface.
    static const char* names[ColumnCount] = {QT_TRANSLATE_NOOP("quillerby::TaxTableModel", "ID"),
                                             QT_TRANSLATE_NOOP("quillerby::TaxTableModel", "TaxeName"),
                                             QT_TRANSLATE_NOOP("quillerby::TaxTableModel", "Rate"),
                                             QT_TRANSLATE_NOOP("quillerby::TaxTableModel", "Priority"),
                                             QT_TRANSLATE_NOOP("quillerby::TaxTableModel", "compound"),
                                             QT_TRANSLATE_NOOP("quillerby::TaxTableModel", "shipping")};
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount)
        return QCoreApplication::translate("quillerby::TaxTableModel", names[section]);
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}

Qt::ItemFlags TaxTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() != Id)
        f |= Qt::ItemIsEditable;
    // Still editable for the model's own setData(); the view's delegate opens no text editor there.
    if (isFlagColumn(index.column()))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace quillerby
