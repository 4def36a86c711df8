/*
 * Builds and updates the program's database objects from named statements of the catalogue,
 * differently per engine: on SQL Server each job is one server batch, while on SQLite each table
 * is checked and created by itself. installSchema creates tables, seed rows and indexes, then adds
 * late columns to copyfromexcel and prepares the city table. installCopyTables gives the
 * accounting database the same two working tables. The month-totals view gets its per-year column
 * list built here from the years found in the orders.
 */
#include "db/schema.h"

#include "cities/citytable.h"
#include "common/error.h"
#include "db/sqlexec.h"

#include <QDir>
#include <QSqlQuery>

namespace quillerby {

// Example: "D:/Docs" and "A4 Design" give D:/Docs/Quillerby/2.0/Reports/A4 Design.fr3, with
// backslashes where the platform uses them.
QString SchemaInstaller::templatePath(const QString& documentsPath, const QString& templateName) {
    return QDir::toNativeSeparators(documentsPath + QStringLiteral("/Quillerby/2.0/Reports/") + templateName +
                                    QStringLiteral(".fr3"));
}

QString SchemaInstaller::monthTotalsColumns(Engine engine, const QList<int>& years) {
    QStringList cols;
    // Two columns per year, in the order of `years`: for {2022, 2023} they are "2022",
    // order_shipping_total_2022, "2023", order_shipping_total_2023. Each one adds an order's
    // amount only when its post date falls in that year and 0 otherwise.
    for (int y : years) {
        // SQLite rounds to 2 places and quotes the name with double quotes; SQL Server casts to
        // decimal(18, 2) and brackets it. Either way the name must be quoted, because a bare
        // number is not a valid column name.
        if (engine == Engine::Sqlite) {
            const QString when = QStringLiteral("CAST(strftime('%Y', o.post_date) AS INTEGER) = %1").arg(y);
            cols << QStringLiteral(
                        "SUM(CASE WHEN %1 THEN round(qv_amount(o.order_total), 2) ELSE 0 END) AS \"%2\"")
                        .arg(when)
                        .arg(y)
                 << QStringLiteral(
                        "SUM(CASE WHEN %1 THEN round(qv_amount(o.order_shipping), 2) ELSE 0 END) AS "
                        "\"order_shipping_total_%2\"")
                        .arg(when)
                        .arg(y);
        } else {
            const QString when = QStringLiteral("DATEPART(year, o.post_date) = %1").arg(y);
            cols << QStringLiteral(
                        "SUM(CASE WHEN %1 THEN CAST(dbo.qv_amount(o.order_total) AS decimal(18, 2)) "
                        "ELSE 0 END) AS [%2]")
                        .arg(when)
                        .arg(y)
                 << QStringLiteral(
                        "SUM(CASE WHEN %1 THEN CAST(dbo.qv_amount(o.order_shipping) AS decimal(18, 2)) "
                        "ELSE 0 END) AS [order_shipping_total_%2]")
                        .arg(when)
                        .arg(y);
        }
    }
    return cols.join(QStringLiteral(", "));
}

bool SchemaInstaller::sqliteObjectExists(const QSqlDatabase& db, const QString& name) const {
    // The catalogue's table_exists query counts matches for :name. No row gives an invalid
    // QVariant, whose toInt() is 0, so the object reads as missing.
    return scalar(db, m_catalogue.statement(QStringLiteral("table_exists")), {{QStringLiteral("name"), name}})
               .toInt() > 0;
}

void SchemaInstaller::createDatabase(const QSqlDatabase& master, const QString& name) const {
    if (m_catalogue.engine() == Engine::Sqlite)
        return;
    // An identifier cannot be a parameter; the name was checked to hold letters, digits and "_" only.
    QString sql = m_catalogue.statement(QStringLiteral("create_database"));
    sql.replace(QStringLiteral("{database}"), name);
    // Two set-ups at once (two PCs, or two programs) may meet in the server's catalogue: tried again.
    retriedOnLockConflict([&] { execBatch(master, sql); });
}

void SchemaInstaller::installSchema(const QSqlDatabase& local, const QString& documentsPath) const {
    const QString a4 = templatePath(documentsPath, QStringLiteral("A4 Design"));
    const QString thermal = templatePath(documentsPath, QStringLiteral("Thermal paper size"));
    // On SQL Server the whole schema is one batch. It gets the documents folder as :s and the
    // separator as :sep, not the three ready paths that the SQLite steps use.
    if (m_catalogue.engine() == Engine::MsSql) {
        execBatch(
            local, m_catalogue.statement(QStringLiteral("schema")),
            {{QStringLiteral("s"), documentsPath}, {QStringLiteral("sep"), QString(QDir::separator())}});
        CityTable(local, m_catalogue).prepare();
        return;
    }
    struct Step {
        const char* table; // created when missing; nullptr for a statement that always runs
        const char* statement;
    };
    // The two clear steps come right after their tables' creation check, so they also empty tables
    // that already existed. seed_packing_slip and create_indexes run after every table is there.
    static const Step steps[] = {
        {"Orders000", "create_orders000"},
        {"copyitems", "create_copyitems"},
        {nullptr, "clear_copyitems"},
        {"copyfromexcel", "create_copyfromexcel"},
        {nullptr, "clear_copyfromexcel"},
        {"orderitems", "create_orderitems"},
        {"Products000", "create_products000"},
        {"set000", "create_set000"},
        {"HiddenColumns000", "create_hiddencolumns000"},
        {"OrderProductsTaxes", "create_orderproductstaxes"},
        {"reports000", "create_reports000"},
        {"taxes000", "create_taxes000"},
        {"websites000", "create_websites000"},
        {nullptr, "seed_packing_slip"},
        {nullptr, "create_indexes"},
    };
    // Every step receives all three template paths. On SQLite, execBatch binds only the names a
    // statement uses and raises if a statement names one missing from this map.
    const QVariantMap params{
        {QStringLiteral("a4"), a4},
        {QStringLiteral("thermal"), thermal},
        {QStringLiteral("packing"), templatePath(documentsPath, QStringLiteral("Packing slip"))}};
    for (const Step& step : steps) {
        // A table that already exists is skipped together with its seed rows, so a re-run creates
        // nothing twice.
        if (step.table && sqliteObjectExists(local, QLatin1String(step.table)))
            continue;
        // A table and its seed rows go in together, so an interrupted run never leaves a table without them.
        QSqlDatabase db = local;
        db.transaction();
        try {
            execBatch(local, m_catalogue.statement(QLatin1String(step.statement)), params);
        } catch (...) {
            db.rollback();
            throw;
        }
        db.commit();
    }
    // Runs after the loop because a copyfromexcel that existed from before was skipped above and
    // may lack the later columns.
    addMissingWorkingColumns(local);
    CityTable(local, m_catalogue).prepare();
}

void SchemaInstaller::installCopyTables(const QSqlDatabase& accounting) const {
    if (m_catalogue.engine() == Engine::MsSql) {
        execBatch(accounting, m_catalogue.statement(QStringLiteral("copy_tables")));
        return;
    }
    if (!sqliteObjectExists(accounting, QStringLiteral("copyitems")))
        execBatch(accounting, m_catalogue.statement(QStringLiteral("create_copyitems")));
    if (!sqliteObjectExists(accounting, QStringLiteral("copyfromexcel")))
        execBatch(accounting, m_catalogue.statement(QStringLiteral("create_copyfromexcel")));
    addMissingWorkingColumns(accounting);
}

void SchemaInstaller::addMissingWorkingColumns(const QSqlDatabase& db) const {
    if (m_catalogue.engine() == Engine::MsSql) {
        execBatch(db, m_catalogue.statement(QStringLiteral("working_fee_columns")));
        return;
    }
    // In the order a new table has them: the accounting copy is filled with SELECT *.
    static const std::pair<const char*, const char*> columns[] = {{"Order_Fee_total", "add_order_fee_total"},
                                                                  {"Order_Fee_names", "add_order_fee_names"}};
    // Asks the catalogue's column_exists query about copyfromexcel only, the one table these
    // columns belong to.
    const auto exists = [&](const char* column) {
        return scalar(db, m_catalogue.statement(QStringLiteral("column_exists")),
                      {{QStringLiteral("table"), QStringLiteral("copyfromexcel")},
                       {QStringLiteral("column"), QLatin1String(column)}})
                   .toInt() > 0;
    };
    for (const auto& [column, statement] : columns) {
        if (exists(column))
            continue;
        // If the ALTER fails, the column is looked up again. The failure is swallowed only when
        // the column is now there, so any other error still propagates.
        try {
            execSql(db, m_catalogue.statement(QLatin1String(statement)));
        } catch (const Error&) {
            // Another program sharing the file may have added it meanwhile.
            if (!exists(column))
                throw;
        }
    }
}

void SchemaInstaller::createMonthTotalsView(const QSqlDatabase& local, bool recreate) const {
    if (recreate)
        execBatch(local, m_catalogue.statement(QStringLiteral("drop_month_totals_view")));
    else if (scalar(local, m_catalogue.statement(QStringLiteral("month_totals_view_exists"))).toInt() > 0)
        return;
    // Years come from the catalogue's month_totals_years query. NULL years are skipped, and the
    // list keeps the order the query returns.
    QList<int> years;
    QSqlQuery q = execSql(local, m_catalogue.statement(QStringLiteral("month_totals_years")));
    while (q.next())
        if (!q.value(0).isNull())
            years << q.value(0).toInt();
    // Releases the open result before the view's batch runs on the same connection.
    q.finish();
    if (years.isEmpty())
        return;
    QString sql = m_catalogue.statement(QStringLiteral("month_totals_view"));
    // {columns} in the catalogue text becomes the generated list, e.g. four columns for two years.
    sql.replace(QStringLiteral("{columns}"), monthTotalsColumns(m_catalogue.engine(), years));
    execBatch(local, sql);
}

void SchemaInstaller::createReturnCustomerView(const QSqlDatabase& local) const {
    execBatch(local, m_catalogue.statement(QStringLiteral("return_customer_view")));
}

} // namespace quillerby
