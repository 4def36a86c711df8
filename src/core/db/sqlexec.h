#pragma once

#include "common/error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace quillerby {

// A failure the database reported, with its own error number ("1205"; SQLite's result code) besides the text.
class DatabaseError : public Error {
public:
    DatabaseError(const QString& message, QString nativeCode) : Error(message), m_nativeCode(std::move(nativeCode)) {}
    const QString& nativeCode() const { return m_nativeCode; }

private:
    QString m_nativeCode;
};

// Whether the work failed only because another connection was in its way: chosen as a deadlock victim, a
// lock time-out, SQLite's busy database. Rolled back and run again, such work succeeds.
bool isLockConflict(const Error& e);
// How often work that meets a lock conflict is run at most (the first run included).
constexpr int kLockConflictTries = 4;
// The pause before run `attempt` (2, 3, ...) of work that met a lock conflict, in milliseconds.
int lockConflictPauseMs(int attempt);
// The message of work that met lock conflicts every time it ran.
QString lockConflictText(const Error& last);

// Runs one statement with named parameters (":name" in the text, "name" or ":name" as the map key; keys the
// text does not use are ignored). Raises Error with the database's own message on failure.
QSqlQuery execSql(const QSqlDatabase& db, const QString& sql, const QVariantMap& params = {});

// Runs a batch of several statements sent whole. On SQLite each statement is prepared in turn from the text
// (binding the parameters it names); on SQL Server the batch goes to the server as one text. Returns no rows.
void execBatch(const QSqlDatabase& db, const QString& sql, const QVariantMap& params = {});

// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantMap& params = {});

bool isSqlite(const QSqlDatabase& db);

// A statement prepared once and run many times (a synchronisation writes thousands of rows).
class Statement {
public:
    // Raises Error when the text does not prepare.
    Statement(const QSqlDatabase& db, const QString& sql);
    // `name` without the leading ":".
    Statement& bind(const QString& name, const QVariant& value);
    // Runs with the values bound so far; raises Error with the database's message.
    QSqlQuery& exec();
    QSqlQuery& query() { return m_query; }

private:
    QSqlQuery m_query;
};

// Runs `work` in a transaction: committed when it returns, rolled back when it throws (and rethrown).
template <typename F> void inTransaction(const QSqlDatabase& db, F&& work) {
    QSqlDatabase d = db;
    if (!d.transaction()) {
        work();
        return;
    }
    try {
        work();
    } catch (...) {
        d.rollback();
        throw;
    }
    if (!d.commit()) {
        // Raised as the database's own failure, so that a commit that met a busy database is run again.
        const QSqlError why = d.lastError();
        d.rollback();
        throw DatabaseError(why.text(), why.nativeErrorCode());
    }
}

// `work` run again while it fails with a lock conflict (isLockConflict), kLockConflictTries times in all,
// with a growing pause between: the work must be able to run again from its start. Raises the last failure,
// with lockConflictText when it was a conflict every time. For work outside a transaction (CREATE DATABASE
// cannot run inside one); inRetriedTransaction below is the same around a transaction.
void pauseForLockConflict(int attempt);
template <typename F> void retriedOnLockConflict(F&& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const Error& e) {
            if (!isLockConflict(e))
                throw;
            if (attempt >= kLockConflictTries)
                throw Error(lockConflictText(e));
        }
        pauseForLockConflict(attempt + 1);
    }
}

// inTransaction, run again as retriedOnLockConflict runs its work: rolled back each time it fails.
template <typename F> void inRetriedTransaction(const QSqlDatabase& db, F&& work) {
    retriedOnLockConflict([&] { inTransaction(db, work); });
}

} // namespace quillerby
