#include "analytics/salesreportdata.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"

#include <QCoreApplication>

namespace quillerby {

QString SalesReportData::noMonthlyDataText() {
    return QCoreApplication::translate(
        "SalesReports", "The monthly sales report has no data: there are no completed orders yet.");
}

TableRows SalesReportData::monthlySales() const {
    const Catalogue& c = m_dm.catalogue();
    if (scalar(m_dm.local(), c.statement(QStringLiteral("month_totals_view_exists"))).toInt() == 0)
        throw Error(noMonthlyDataText());
    QSqlQuery q = execSql(m_dm.local(), c.statement(QStringLiteral("report_monthly_sales")));
    TableRows t = TableRows::read(q);
    if (t.rows.isEmpty())
        throw Error(noMonthlyDataText());
    return t;
}

TableRows SalesReportData::bestSelling() const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("report_best_selling")));
    return TableRows::read(q);
}

TableRows SalesReportData::paymentMethods() const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("report_payment_methods")));
    return TableRows::read(q);
}

} // namespace quillerby
