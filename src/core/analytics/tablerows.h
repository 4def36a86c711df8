#pragma once

#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace quillerby {

// The rows of a query as read: field names and one value list per row, in field order. A value type.
struct TableRows {
    QStringList fields;
    QList<QVariantList> rows;

    int fieldIndex(const QString& name) const; // exact, else ignoring letter case; -1 when absent
    QVariant value(int row, const QString& field) const;

    // Reads every row of an executed query.
    static TableRows read(QSqlQuery& query);
};

// A date-time as the database hands it back (SQLite: "yyyy-MM-dd HH:mm:ss" text; the server: a date-time);
// invalid for null or another text.
QDateTime storedDateTime(const QVariant& value);

} // namespace quillerby
