/*
 * Builds date ranges and runs the statistics statements on one connection. Every query binds the
 * same three parameters from rangeParams() (`all`, `from`, `to`) and reads its result by column
 * position into small structs, so a statement's column order must match the indexes used here.
 * days() and preset() make ranges that are half-open at whole days; everything() stands for no
 * limit. salesByCity() prepares the city table before it runs its query.
 */
#include "analytics/statistics.h"

#include "cities/citytable.h"
#include "db/sqlexec.h"

#include <QSqlQuery>

namespace quillerby {

// The range is half-open: `from` is the first day's midnight and `to` the midnight after the last
// day, so any time on the last day, up to 23:59:59, falls inside.
DateRange DateRange::days(const QDate& first, const QDate& last) {
    DateRange r;
    r.all = false;
    r.from = QDateTime(first, QTime(0, 0));
    r.to = QDateTime(last.addDays(1), QTime(0, 0));
    return r;
}

// Last30Days spans today and the 29 days before it, 30 days in all. ThisYear runs to 31 December,
// days not yet reached included. All and Custom give everything(), because a preset carries no
// custom dates.
DateRange DateRange::preset(Preset p, const QDateTime& now) {
    const QDate today = now.date();
    switch (p) {
    case Preset::Last30Days:
        return days(today.addDays(-29), today);
    case Preset::ThisYear:
        return days(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    case Preset::LastYear:
        return days(QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31));
    case Preset::All:
    case Preset::Custom:
        break;
    }
    return everything();
}

QVariantMap StatisticsQueries::rangeParams(const DateRange& range) const {
    // Compared with the stored date-time: text of the same form on the embedded engine, the "T" form that
    // SQL Server reads the same way whatever its language settings.
    const QString format = m_catalogue.engine() == Engine::MsSql ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                                 : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // With `all` set, `from` and `to` get this fixed text, so all three parameters are still
    // bound.
    const QString none = QStringLiteral("1900-01-01T00:00:00");
    return {{QStringLiteral("all"), range.all ? 1 : 0},
            {QStringLiteral("from"), range.all ? none : range.from.toString(format)},
            {QStringLiteral("to"), range.all ? none : range.to.toString(format)}};
}

int StatisticsQueries::orderCount(const DateRange& range) const {
    return scalar(m_db, m_catalogue.statement(QStringLiteral("statistics_order_count")), rangeParams(range))
        .toInt();
}

// Columns: 0 year, 1 month, 2 sales, 3 shipping. A new Year entry starts whenever a row's year
// differs from the one before, so the rows must come grouped by year. Rows whose month lies
// outside 1..12 are skipped.
MonthlySales StatisticsQueries::monthlySales(const DateRange& range) const {
    MonthlySales result;
    bool monthSeen[12] = {};
    QSqlQuery q =
        execSql(m_db, m_catalogue.statement(QStringLiteral("statistics_monthly_sales")), rangeParams(range));
    while (q.next()) {
        const int year = q.value(0).toInt();
        const int month = q.value(1).toInt();
        if (month < 1 || month > 12)
            continue;
        if (result.years.isEmpty() || result.years.last().year != year) {
            result.years.append(MonthlySales::Year{});
            result.years.last().year = year;
        }
        result.years.last().sales[month - 1] = q.value(2).toDouble();
        result.years.last().shipping[month - 1] = q.value(3).toDouble();
        monthSeen[month - 1] = true;
    }
    // `months` lists, in ascending order, each month that has a row in any year; rows for March of
    // one year and January of the next give {1, 3}.
    for (int m = 0; m < 12; ++m)
        if (monthSeen[m])
            result.months << m + 1;
    return result;
}

// Column 1 is the label and column 0 the value.
QList<LabelValue> StatisticsQueries::labelValues(const QString& name, const DateRange& range) const {
    QList<LabelValue> rows;
    QSqlQuery q = execSql(m_db, m_catalogue.statement(name), rangeParams(range));
    while (q.next())
        rows.append({q.value(1).toString(), q.value(0).toDouble()});
    return rows;
}

// The label is column 2, the city's shown name, and the value is column 0.
QList<LabelValue> StatisticsQueries::salesByCity(const DateRange& range) const {
    // The orders' city texts met for the first time are matched first, so that each city is one slice.
    CityTable(m_db, m_catalogue).prepare();
    QList<LabelValue> rows;
    QSqlQuery q =
        execSql(m_db, withShownCityNames(m_catalogue.statement(QStringLiteral("statistics_sales_by_city"))),
                rangeParams(range));
    while (q.next())
        rows.append({q.value(2).toString(), q.value(0).toDouble()});
    return rows;
}

QList<LabelValue> StatisticsQueries::topDevices(const DateRange& range) const {
    return labelValues(QStringLiteral("statistics_top_devices"), range);
}

QList<LabelValue> StatisticsQueries::paymentMethods(const DateRange& range) const {
    return labelValues(QStringLiteral("statistics_payment_methods"), range);
}

// Columns 1 and 2 are the product's two texts and column 0 its value.
QList<TopProduct> StatisticsQueries::topProducts(const DateRange& range) const {
    QList<TopProduct> rows;
    QSqlQuery q =
        execSql(m_db, m_catalogue.statement(QStringLiteral("statistics_top_products")), rangeParams(range));
    while (q.next())
        rows.append({q.value(1).toString(), q.value(2).toString(), q.value(0).toDouble()});
    return rows;
}

// Columns 0, 1, 2 and 4 are read; column 3 is not.
QList<CustomerFigure> StatisticsQueries::returningCustomers(const DateRange& range) const {
    QList<CustomerFigure> rows;
    QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("statistics_returning_customers")),
                          rangeParams(range));
    while (q.next()) {
        CustomerFigure c;
        c.mobile = q.value(0).toString();
        c.orders = q.value(1).toInt();
        c.total = q.value(2).toDouble();
        c.name = q.value(4).toString();
        rows.append(c);
    }
    return rows;
}

// The column order differs from returningCustomers(): `since` (read as text) comes first and
// `mobile` fourth.
QList<CustomerFigure> StatisticsQueries::lapsedCustomers(const DateRange& range) const {
    QList<CustomerFigure> rows;
    QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("statistics_lapsed_customers")),
                          rangeParams(range));
    while (q.next()) {
        CustomerFigure c;
        c.since = q.value(0).toString();
        c.orders = q.value(1).toInt();
        c.name = q.value(2).toString();
        c.mobile = q.value(3).toString();
        c.total = q.value(4).toDouble();
        rows.append(c);
    }
    return rows;
}

// Column 1 is the status, column 0 its count and column 2 its amount.
QList<StatusFigure> StatisticsQueries::statusSummary(const DateRange& range) const {
    QList<StatusFigure> rows;
    QSqlQuery q =
        execSql(m_db, m_catalogue.statement(QStringLiteral("statistics_status_summary")), rangeParams(range));
    while (q.next())
        rows.append({q.value(1).toString(), q.value(0).toInt(), q.value(2).toDouble()});
    return rows;
}

// The currency is looked up with the given consumer secret bound as `cs`; the first column of the
// first row is returned as text.
QString StatisticsQueries::currency(const QString& consumerSecret) const {
    return scalar(m_db, m_catalogue.statement(QStringLiteral("statistics_currency")),
                  {{QStringLiteral("cs"), consumerSecret}})
        .toString();
}

} // namespace quillerby
