/*
 * Reads the rows of the three sales reports from the program's local connection, each through a
 * catalogue statement and TableRows::read. monthlySales() first checks that the month-totals view
 * exists, then turns an empty result into the same Error, and then puts the months' English names
 * from the query into the interface's language.
 */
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
    // A missing view means there are no completed orders, so the user gets the no-data message
    // rather than the database's error about an unknown view.
    if (scalar(m_dm.local(), c.statement(QStringLiteral("month_totals_view_exists"))).toInt() == 0)
        throw Error(noMonthlyDataText());
    QSqlQuery q = execSql(m_dm.local(), c.statement(QStringLiteral("report_monthly_sales")));
    TableRows t = TableRows::read(q);
    if (t.rows.isEmpty())
        throw Error(noMonthlyDataText());
    // The query names the months in English; the report shows them in the interface's language.
    static const char* const months[] = {
        QT_TRANSLATE_NOOP("SalesReports", "January"),   QT_TRANSLATE_NOOP("SalesReports", "February"),
        QT_TRANSLATE_NOOP("SalesReports", "March"),     QT_TRANSLATE_NOOP("SalesReports", "April"),
        QT_TRANSLATE_NOOP("SalesReports", "May"),       QT_TRANSLATE_NOOP("SalesReports", "June"),
        QT_TRANSLATE_NOOP("SalesReports", "July"),      QT_TRANSLATE_NOOP("SalesReports", "August"),
        QT_TRANSLATE_NOOP("SalesReports", "September"), QT_TRANSLATE_NOOP("SalesReports", "October"),
        QT_TRANSLATE_NOOP("SalesReports", "November"),  QT_TRANSLATE_NOOP("SalesReports", "December")};
    // fieldIndex gives -1 without a `month_name` column, and the loop then stops at the first row,
    // leaving every row as the query returned it; a row too short for the column also stops it.
    const int name = t.fieldIndex(QStringLiteral("month_name"));
    for (QVariantList& row : t.rows) {
        if (name < 0 || name >= row.size())
            break;
        // The name is trimmed and compared without case, so " march" still matches "March".
        const QString english = row[name].toString().trimmed();
        for (const char* month : months) {
            if (english.compare(QLatin1String(month), Qt::CaseInsensitive) != 0)
                continue;
            // Untranslated (English), the value stays exactly as the query gave it.
            const QString shown = QCoreApplication::translate("SalesReports", month);
            if (shown != QLatin1String(month))
                row[name] = shown;
        }
    }
    return t;
}

// Rows go to the report exactly as the query returns them.
TableRows SalesReportData::bestSelling() const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("report_best_selling")));
    return TableRows::read(q);
}

TableRows SalesReportData::paymentMethods() const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("report_payment_methods")));
    return TableRows::read(q);
}

} // namespace quillerby
