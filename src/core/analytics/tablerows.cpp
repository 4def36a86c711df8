/*
 * Copies an executed query's field names and rows into memory, so values can be looked up by field
 * name after the query is gone, and turns the date-times either database engine hands back into
 * QDateTime.
 */
#include "analytics/tablerows.h"

#include <QDateTime>
#include <QSqlRecord>

namespace quillerby {

// The exact spelling wins over a case-insensitive match, so with fields "Total" and "total" each
// name finds its own column.
int TableRows::fieldIndex(const QString& name) const {
    const int exact = int(fields.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant TableRows::value(int row, const QString& field) const {
    const int i = fieldIndex(field);
    // A row or field out of range gives an invalid QVariant rather than failing, so a caller
    // cannot tell a missing field from a stored null.
    if (row < 0 || row >= rows.size() || i < 0 || i >= rows[row].size())
        return {};
    return rows[row][i];
}

QDateTime storedDateTime(const QVariant& value) {
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    // Only the first 19 characters are parsed, so trailing text such as fractional seconds is
    // ignored; a text with a 'T' between date and time fails this form and is read as ISO below.
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    return dt;
}

TableRows TableRows::read(QSqlQuery& query) {
    TableRows t;
    const QSqlRecord r = query.record();
    const int n = r.count();
    for (int i = 0; i < n; ++i)
        t.fields << r.fieldName(i);
    // The query must stand before its first row; on return it stands past the last, so reading it
    // again gives nothing.
    while (query.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << query.value(i);
        t.rows << row;
    }
    return t;
}

} // namespace quillerby
