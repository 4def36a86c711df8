/*
 * Runs SQL text on a Qt connection and turns every failure into Error or DatabaseError, carrying
 * the database's own text and native code. execSql sends text without parameters directly. Text
 * with parameters is prepared after its line comments are stripped, then bound by the :names found
 * in it. execBatch on SQLite walks the text with the C API and binds each statement by itself.
 * isLockConflict and the growing pauses let callers retry work that met another connection's lock.
 */
#include "db/sqlexec.h"

#include "common/error.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>
#include <QCoreApplication>

namespace quillerby {

namespace {
struct DatabaseTexts {
    Q_DECLARE_TR_FUNCTIONS(Database)
};
} // namespace

namespace {

// Prefers the database's own message, then the driver's, and only then QSqlError::text(), which
// joins both.
QString errorText(const QSqlError& e) {
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        t = d;
    return t.isEmpty() ? e.text() : t;
}

// A value keyed "name" wins over one keyed ":name"; when neither is present, the result is an
// invalid QVariant.
QVariant paramValue(const QVariantMap& params, const QString& name) {
    auto it = params.constFind(name);
    if (it != params.constEnd())
        return it.value();
    it = params.constFind(QLatin1Char(':') + name);
    if (it != params.constEnd())
        return it.value();
    return {};
}

bool hasParam(const QVariantMap& params, const QString& name) {
    return params.contains(name) || params.contains(QLatin1Char(':') + name);
}

void bindSqlite(sqlite3_stmt* stmt, const QVariantMap& params) {
    const int n = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= n; ++i) {
        // SQLite numbers parameters from 1. A nameless "?" parameter is left unbound, and raw + 1
        // drops the prefix character, so ":id" looks up "id".
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        if (!raw)
            continue;
        const QString name = QString::fromUtf8(raw + 1);
        // Here a named parameter without a value is an error, whereas execSql simply skips it.
        if (!hasParam(params, name))
            throw Error(QStringLiteral("No value for parameter :%1").arg(name));
        const QVariant v = paramValue(params, name);
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, i);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                   v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::UInt) {
            // Bool goes in as 0 or 1. Every type not listed here, dates included, is bound as its
            // toString() text.
            rc = sqlite3_bind_int64(stmt, i, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(stmt, i, v.toDouble());
        } else {
            const QByteArray utf8 = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so `utf8` may go out of scope before
            // the statement runs.
            rc = sqlite3_bind_text(stmt, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw Error(QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

// Qt scans a statement for ":name" placeholders itself, and its scan knows quotes but not comments: an
// apostrophe in a "--" comment would hide every later placeholder. Comments go before such a text is
// prepared; quoted text, bracketed names and comments inside them stay.
QString withoutLineComments(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    QChar quote; // '\'', '"' or ']' while inside one
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside a quote, characters are copied unchanged until the closing one. A doubled ''
        // closes and at once reopens, so it comes out unchanged.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            // Example: "SELECT 1 -- it's\nWHERE a = :a" becomes "SELECT 1 \nWHERE a = :a". The
            // newline is kept so that the next line does not join the text before the comment.
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            if (i < sql.size())
                out += QLatin1Char('\n');
            continue;
        }
        out += c;
    }
    return out;
}

QString preparable(const QSqlDatabase&, const QString& sql) { return withoutLineComments(sql); }

// A server batch reports its statements one after the other (row counts of SET and INSERT first); the
// caller wants the first one that has rows. An error in a later statement is raised.
void toFirstRows(QSqlQuery& q) {
    // SQLite gives one result per query, so there is nothing to skip.
    if (q.driver()->dbmsType() == QSqlDriver::SQLite)
        return;
    while (!q.isSelect()) {
        if (!q.nextResult()) {
            if (q.lastError().isValid())
                throw DatabaseError(errorText(q.lastError()), q.lastError().nativeErrorCode());
            return;
        }
    }
}

} // namespace

bool isLockConflict(const Error& e) {
    const auto* d = dynamic_cast<const DatabaseError*>(&e);
    if (!d)
        return false;
    // SQL Server: 1205 deadlock victim, 1222 lock request time-out. The T-SQL server (Babelfish) reports
    // PostgreSQL's deadlock and lock time-out under these numbers or by their text. SQLite: 5 busy, 6 locked
    // (QSqlError carries them as text).
    static const QSet<QString> codes{QStringLiteral("1205"), QStringLiteral("1222"), QStringLiteral("5"),
                                     QStringLiteral("6")};
    // The native code may hold several numbers separated by ';', and each one is checked by
    // itself. The message text is the fallback for servers that report only words.
    for (const QString& code : d->nativeCode().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (codes.contains(code.trimmed()))
            return true;
    const QString& text = d->message();
    return text.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Lock request time out"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive) ||
           // The T-SQL server's catalogue met another set-up's change (two CREATE DATABASE at once).
           text.contains(QLatin1String("tuple concurrently updated"), Qt::CaseInsensitive);
}

int lockConflictPauseMs(int attempt) {
    // Grows with the square: attempts 2, 3 and 4 wait 100, 400 and 900 ms, and attempt 1 would
    // wait 0.
    return 100 * (attempt - 1) * (attempt - 1);
}

void pauseForLockConflict(int attempt) {
    QThread::msleep(lockConflictPauseMs(attempt));
}

QString lockConflictText(const Error& last) {
    // States kLockConflictTries rather than a counted number, because retriedOnLockConflict raises
    // this only after its last try.
    return QCoreApplication::translate("DatabaseLock", "The database stayed busy with other work (tried %1 times): %2")
        .arg(kLockConflictTries)
        .arg(last.message());
}

bool isSqlite(const QSqlDatabase& db) { return db.driverName() == QLatin1String("QSQLITE"); }

QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantMap& params) {
    if (!db.isOpen())
        throw Error(DatabaseTexts::tr("The database connection is not open."));
    QSqlQuery q(db);
    // Forward-only lets the driver stream rows without caching them for moving back.
    q.setForwardOnly(true);
    // Text without parameters goes to the server as it is (SQLExecDirect on ODBC): server batches with
    // IF/BEGIN/END and dynamic SQL are meant to be sent that way, not prepared.
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DatabaseError(errorText(q.lastError()), q.lastError().nativeErrorCode());
        toFirstRows(q);
        return q;
    }
    // Only prepared text loses its line comments; text sent directly above keeps them.
    if (!q.prepare(preparable(db, sql)))
        throw DatabaseError(errorText(q.lastError()), q.lastError().nativeErrorCode());
    {
        // The look-behind skips "::" casts and names glued to a word, as in "x::int" or "a:b".
        // Each name found is bound once, and names with no value are left unbound.
        static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
        auto it = placeholder.globalMatch(sql);
        QSet<QString> bound;
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (bound.contains(name) || !hasParam(params, name))
                continue;
            bound.insert(name);
            q.bindValue(QLatin1Char(':') + name, paramValue(params, name));
        }
    }
    if (!q.exec())
        throw DatabaseError(errorText(q.lastError()), q.lastError().nativeErrorCode());
    toFirstRows(q);
    return q;
}

void execBatch(const QSqlDatabase& db, const QString& sql, const QVariantMap& params) {
    if (!db.isOpen())
        throw Error(DatabaseTexts::tr("The database connection is not open."));
    if (!isSqlite(db)) {
        execSql(db, sql, params);
        return;
    }
    const QVariant h = db.driver()->handle();
    // The QSQLITE driver's handle() holds a sqlite3* inside the QVariant.
    sqlite3* handle = h.isValid() ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
    if (!handle)
        throw Error(QStringLiteral("The SQLite connection has no handle."));
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    const char* end = tail + text.size();
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        // sqlite3_prepare_v2 compiles one statement and moves `tail` to the start of the next, so
        // the loop walks the batch statement by statement.
        if (sqlite3_prepare_v2(handle, tail, int(end - tail), &stmt, &tail) != SQLITE_OK)
            throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
        if (!stmt) // only blanks or comments were left
            continue;
        try {
            bindSqlite(stmt, params);
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        int rc;
        // Stepping to the end is what runs the statement; any rows it yields are discarded.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
        // Masking the extended code with 0xff gives the primary result code, so SQLITE_BUSY
        // reaches isLockConflict as "5" and SQLITE_LOCKED as "6".
        if (rc != SQLITE_DONE)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)), QString::number(sqlite3_extended_errcode(handle) & 0xff));
    }
}

Statement::Statement(const QSqlDatabase& db, const QString& sql) : m_query(db) {
    if (!db.isOpen())
        throw Error(DatabaseTexts::tr("The database connection is not open."));
    m_query.setForwardOnly(true);
    // Prepared once here; bind() and exec() then reuse the compiled statement for each row.
    if (!m_query.prepare(preparable(db, sql)))
        throw DatabaseError(errorText(m_query.lastError()), m_query.lastError().nativeErrorCode());
}

Statement& Statement::bind(const QString& name, const QVariant& value) {
    // Values stay bound between exec() calls, so a value that is not rebound repeats from the
    // previous run.
    m_query.bindValue(QLatin1Char(':') + name, value);
    return *this;
}

QSqlQuery& Statement::exec() {
    if (!m_query.exec())
        throw DatabaseError(errorText(m_query.lastError()), m_query.lastError().nativeErrorCode());
    return m_query;
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& params) {
    QSqlQuery q = execSql(db, sql, params);
    if (!q.next())
        return {};
    return q.value(0);
}

} // namespace quillerby
