/*
 * Runs the customer list's catalogue statements on one connection. Each list query goes through
 * run(), which lets withShownCityNames rewrite the statement's text, binds the parameters and
 * reads the result into TableRows. ensureView() runs the view script and prepares the city table,
 * which the lists join in. forPrinting() rearranges rows that are already read into the fixed
 * field order of fieldNames().
 */
#include "analytics/customerlist.h"

#include "cities/citytable.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"

namespace quillerby {

// Keeps a copy of the local connection handle and a reference to the data module's catalogue, so
// the catalogue must outlive the list.
CustomerList::CustomerList(const DataModule& dm) : m_db(dm.local()), m_catalogue(dm.catalogue()) {}

void CustomerList::ensureView() const {
    execBatch(m_db, m_catalogue.statement(QStringLiteral("customer_view_script")));
    // The lists join the city table in.
    CityTable(m_db, m_catalogue).prepare();
}

TableRows CustomerList::run(const QString& statement, const QVariantMap& params) const {
    QSqlQuery q = execSql(m_db, withShownCityNames(m_catalogue.statement(statement)), params);
    return TableRows::read(q);
}

TableRows CustomerList::all() const {
    return run(QStringLiteral("customer_list_all"));
}

// cityOf() gives 0 for a text that names no city, which chooses the plain text query.
TableRows CustomerList::inCity(const QString& city) const {
    // A text that names a city of the table finds every spelling of it; any other text only itself.
    if (const int id = CityTable(m_db, m_catalogue).cityOf(city))
        return run(QStringLiteral("customer_list_city_id"), {{QStringLiteral("city_id"), id}});
    return run(QStringLiteral("customer_list_city"), {{QStringLiteral("city"), city}});
}

TableRows CustomerList::search(const QString& text) const {
    // The text is wrapped as "%text%", so "ali" matches anywhere in the name or the mobile; the
    // same pattern is bound to both parameters.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    return run(QStringLiteral("customer_list_search"),
               {{QStringLiteral("name_pattern"), pattern}, {QStringLiteral("mobile_pattern"), pattern}});
}

// Column 0 of each row is taken as the city's text.
QStringList CustomerList::cities() const {
    QStringList out;
    QSqlQuery q = execSql(m_db, withShownCityNames(m_catalogue.statement(QStringLiteral("customer_cities"))));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

TableRows CustomerList::perCity() const {
    return run(QStringLiteral("customer_chart"));
}

// Each output row is built by field name in fieldNames() order, so the columns of `rows` may come
// in any order. A non-null `last_order_date` is converted by storedDateTime. A `CityName` that is
// invalid, as when `rows` has no such column, takes the row's `City`.
TableRows CustomerList::forPrinting(const TableRows& rows) {
    TableRows out;
    out.fields = fieldNames();
    out.rows.reserve(rows.rows.size());
    for (int r = 0; r < rows.rows.size(); ++r) {
        QVariantList row;
        row.reserve(out.fields.size());
        for (const QString& f : out.fields) {
            const QVariant v = rows.value(r, f);
            if (f == QLatin1String("last_order_date") && !v.isNull())
                row << QVariant(storedDateTime(v));
            else if (f == QLatin1String("CityName") && !v.isValid())
                row << rows.value(r, QStringLiteral("City"));
            else
                row << v;
        }
        out.rows << row;
    }
    return out;
}

// Eleven fields; their order here is the printed column order.
QStringList CustomerList::fieldNames() {
    return {QStringLiteral("id"),
            QStringLiteral("billing_email"),
            QStringLiteral("last_order_date"),
            QStringLiteral("total_order_amount"),
            QStringLiteral("billing_first_name"),
            QStringLiteral("billing_address_1"),
            QStringLiteral("mobile"),
            QStringLiteral("City"),
            QStringLiteral("Device"),
            QStringLiteral("country"),
            QStringLiteral("CityName")};
}

} // namespace quillerby
