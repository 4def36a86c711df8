#pragma once

#include "config/connectionconfig.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtGlobal>

#include <cstdio>

namespace quillerby::testing {

// The database engine a test program runs on. CTest runs every database test program twice: on the embedded
// engine, and with QUILLERBY_TEST_ENGINE=mssql on the T-SQL server that TSQL_HOST, TSQL_PORT, TSQL_USER and
// TSQL_PASSWORD name (a real SQL Server works the same way). The test code is the same for both.
struct TestEngine {
    static Engine current() {
        return qEnvironmentVariable("QUILLERBY_TEST_ENGINE") == QLatin1String("mssql") ? Engine::MsSql
                                                                                      : Engine::Sqlite;
    }
    static bool isServer() { return current() == Engine::MsSql; }

    // Why this program cannot run here (empty when it can).
    static QString unavailable() {
        if (!isServer())
            return {};
        for (const char* v : {"TSQL_HOST", "TSQL_PORT", "TSQL_USER", "TSQL_PASSWORD"})
            if (qEnvironmentVariableIsEmpty(v))
                return QStringLiteral("%1 is not set").arg(QLatin1String(v));
        return {};
    }

    // A database name of its own for each fixture of this process, so runs in parallel never meet.
    static QString uniqueDatabaseName() {
        static QAtomicInt counter;
        return QStringLiteral("qvt_%1_%2_%3")
            .arg(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("t")
                                                               : QCoreApplication::applicationName())
            .arg(QCoreApplication::applicationPid())
            .arg(counter.fetchAndAddRelaxed(1))
            .replace(QLatin1Char('-'), QLatin1Char('_'));
    }

    // Connection parameters for the engine under test; on the server, the program's own database is
    // `localDatabase` and the server is written "host,port", as users write it.
    static ConnectionParams params(const QString& localDatabase) {
        ConnectionParams p;
        p.engine = current();
        if (p.engine == Engine::MsSql) {
            p.server = qEnvironmentVariable("TSQL_HOST") + QLatin1Char(',') + qEnvironmentVariable("TSQL_PORT");
            p.windowsAuth = 1;
            p.username = qEnvironmentVariable("TSQL_USER");
            p.password = qEnvironmentVariable("TSQL_PASSWORD");
            p.localDatabase = localDatabase;
        }
        return p;
    }

    // Runs each statement of `sql` on one of the server's databases (no-op on the embedded engine).
    static void onServer(const QString& database, const QStringList& sql) {
        if (!isServer())
            return;
        static QAtomicInt counter;
        const QString name = QStringLiteral("test-admin-%1").arg(counter.fetchAndAddRelaxed(1));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
            db.setDatabaseName(DataModule::odbcConnectionString(params(QString()), database));
            if (!db.open())
                qFatal("T-SQL server: %s", qPrintable(db.lastError().text()));
            // Test programs set up side by side: the server's catalogue may be busy with another's.
            for (const QString& s : sql)
                retriedOnLockConflict([&] { execSql(db, s); });
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    static void onMaster(const QString& sql) { onServer(QStringLiteral("master"), {sql}); }

    // The columns of a table or view as a query sees them (the ODBC catalogue calls behind
    // QSqlDatabase::record() are not served by every server).
    static QSqlRecord columns(const QSqlDatabase& db, const QString& table) {
        QSqlQuery q = execSql(db, QStringLiteral("select * from %1 where 1 = 0").arg(table));
        return q.record();
    }

    // A trigger that makes the database refuse inserts into `table` (only rows whose `column` holds `value`,
    // when a column is given), with `message` as the error.
    static void refuseInserts(const QSqlDatabase& db, const QString& table, const QString& message,
                              const QString& column = QString(), const QString& value = QString()) {
        const QString name = QStringLiteral("refuse_") + table;
        if (isServer()) {
            const QString when = column.isEmpty()
                                     ? QStringLiteral("1 = 1")
                                     : QStringLiteral("exists (select 1 from inserted where %1 = N'%2')").arg(column, value);
            execSql(db, QStringLiteral("create trigger %1 on %2 after insert as if %3 throw 50000, N'%4', 1;")
                            .arg(name, table, when, message));
        } else {
            const QString when =
                column.isEmpty() ? QString() : QStringLiteral("when new.%1 = '%2' ").arg(column, value);
            execSql(db, QStringLiteral("create trigger %1 before insert on %2 %3begin select raise(abort, '%4'); end")
                            .arg(name, table, when, message));
        }
    }

    // A SQL function of ours as a statement names it: schema-qualified on the server.
    static QString fn(const char* name) {
        return isServer() ? QStringLiteral("dbo.") + QLatin1String(name) : QLatin1String(name);
    }

    static void dropDatabase(const QString& name) {
        try {
            onMaster(QStringLiteral("IF DB_ID(N'%1') IS NOT NULL DROP DATABASE [%1]").arg(name));
        } catch (const Error& e) {
            std::fprintf(stderr, "could not drop test database %s: %s\n", qPrintable(name), qPrintable(e.message()));
        }
    }
};

} // namespace quillerby::testing

// Like QTEST_MAIN, but a program for the server engine without a server says so in one line and reports
// itself skipped to CTest (exit code 77).
#define QUILLERBY_TEST_MAIN_IMPL(TestObject, AppClass)                                                          \
    int main(int argc, char** argv) {                                                                           \
        const QString why = quillerby::testing::TestEngine::unavailable();                                      \
        if (!why.isEmpty()) {                                                                                   \
            std::printf("SKIPPED: %s on the T-SQL server: %s\n", #TestObject, qPrintable(why));                 \
            return 77;                                                                                          \
        }                                                                                                       \
        AppClass app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                \
        TestObject tc;                                                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                                   \
    }
#define QUILLERBY_TEST_GUILESS_MAIN(TestObject) QUILLERBY_TEST_MAIN_IMPL(TestObject, QCoreApplication)
#define QUILLERBY_TEST_GUI_MAIN(TestObject) QUILLERBY_TEST_MAIN_IMPL(TestObject, QApplication)
