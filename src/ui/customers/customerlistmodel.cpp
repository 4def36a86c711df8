/*
 * Presents customer query rows as a fixed ten-column table. kColumns gives each column's caption,
 * width and the query field it reads, and setRows resolves each field to an index once, so reading
 * a cell only indexes. value types a cell as a date-time, a double, an integer, text or null. cell
 * turns that value into locale text, and data returns that text for display and tooltip, while the
 * window's export reads value to keep numbers numeric.
 */
#include "customers/customerlistmodel.h"

#include <QDateTime>

namespace quillerby {

namespace {
// One list column: its translatable caption, its default width in pixels and the query field it
// shows.
struct ColumnDef {
    const char* caption;
    int width;
    const char* field;
};
// Captions are marked under this class's translation context so that tr(caption) in headerData
// finds them.
const ColumnDef kColumns[] = {{QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "ID"), 65, "id"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Last Date Purchase"), 140, "last_order_date"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Customer"), 120, "billing_first_name"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Total Order"), 80, "total_order_amount"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "State"), 45, "CityName"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Addresss"), 290, "billing_address_1"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Phone"), 100, "mobile"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Email"), 200, "billing_email"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Device"), 140, "Device"},
                              {QT_TRANSLATE_NOOP("quillerby::CustomerListModel", "Country"), 80, "country"}};
constexpr int kColumnCount = int(std::size(kColumns));
} // namespace

CustomerListModel::CustomerListModel(QObject* parent)
    : QAbstractTableModel(parent), m_locale(QLocale::system()) {
    // Plain numbers, as the list showed them: no thousands grouping.
    m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
}

void CustomerListModel::setRows(const TableRows& rows) {
    beginResetModel();
    m_rows = rows;
    m_fieldIndex.clear();
    // One index per kColumns entry, in the same order, so m_fieldIndex[column] belongs to that
    // column.
    for (const ColumnDef& c : kColumns) {
        int f = m_rows.fieldIndex(QLatin1String(c.field));
        // Rows made without the city table's name show the stored city.
        if (f < 0 && qstrcmp(c.field, "CityName") == 0)
            f = m_rows.fieldIndex(QStringLiteral("City"));
        // This is -1 when neither field is in the query; value then gives null for that column.
        m_fieldIndex << f;
    }
    endResetModel();
}

int CustomerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int CustomerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CustomerListModel::value(int row, int column) const {
    // Out-of-range cells give a null QVariant, which cell shows as empty text.
    if (row < 0 || row >= m_rows.rows.size() || column < 0 || column >= m_fieldIndex.size())
        return {};
    const int f = m_fieldIndex[column];
    const QVariantList& r = m_rows.rows[row];
    // A field the query lacks, a row shorter than the field index, or a null value all give null.
    if (f < 0 || f >= r.size() || r[f].isNull())
        return {};
    const QVariant& v = r[f];
    const QString field = QLatin1String(kColumns[column].field);
    if (field == QLatin1String("last_order_date"))
        return storedDateTime(v);
    // Amounts become doubles and ids 64-bit integers; every other field stays text.
    if (field == QLatin1String("total_order_amount"))
        return v.toDouble();
    if (field == QLatin1String("id"))
        return v.toLongLong();
    return v.toString();
}

QString CustomerListModel::cell(int row, int column) const {
    const QVariant v = value(row, column);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QDateTime:
        return m_locale.toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::Double:
        // 'g' with 15 significant digits drops trailing zeros: 1234.50 shows as 1234.5 with the
        // locale's decimal mark, and without grouping because of the constructor's option.
        return m_locale.toString(v.toDouble(), 'g', 15);
    case QMetaType::LongLong:
        return m_locale.toString(v.toLongLong());
    default:
        return v.toString();
    }
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // The tooltip repeats the cell text, so a value cut off by a narrow column can still be read
    // whole.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cell(index.row(), index.column());
    return {};
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    return tr(kColumns[section].caption);
}

// Static, so the window can size its columns from the table before any rows exist; unknown columns
// get 0.
int CustomerListModel::columnWidth(int column) {
    return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

QString CustomerListModel::fieldOf(int column) {
    return column >= 0 && column < kColumnCount ? QLatin1String(kColumns[column].field) : QString();
}

} // namespace quillerby
