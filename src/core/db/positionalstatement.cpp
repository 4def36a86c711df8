/*
 * Runs one prepared statement either through SQLite's C interface or, on other engines, through a
 * Statement; the constructor picks the way, and every method then branches on whether m_stmt
 * exists. On SQLite, positions go straight to the sqlite3_bind calls, exec() and next() step the
 * statement, and text() gives views into SQLite's own row. Otherwise the constructor collects the
 * parameter names so that a position maps to a name, and text() converts each value to UTF-8 into
 * m_columns. The order of calls is construct, position(), bind, exec(), text() and next(), then
 * finish().
 */
#include "db/positionalstatement.h"

#include "common/error.h"
#include "common/utf8text.h"
#include "db/sqlexec.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>
#include <sqlite3.h>
#include <QCoreApplication>

namespace quillerby {

namespace {
struct DatabaseTexts {
    Q_DECLARE_TR_FUNCTIONS(Database)
};
} // namespace

namespace {

// The mask keeps the primary result code, e.g. 2067 (a unique constraint) gives 19, the general
// constraint code.
[[noreturn]] void raise(sqlite3* handle) {
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)),
                        QString::number(sqlite3_extended_errcode(handle) & 0xff));
}

} // namespace

PositionalStatement::PositionalStatement(const QSqlDatabase& db, const QString& sql) {
    if (!db.isOpen())
        throw Error(DatabaseTexts::tr("The database connection is not open."));
    if (!isSqlite(db)) {
        m_statement = std::make_unique<Statement>(db, sql);
        // The distinct names in the order of their first use, as SQLite numbers them.
        static const QRegularExpression placeholder(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
        auto it = placeholder.globalMatch(sql);
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
                m_names.push_back(name);
        }
        return;
    }
    // The QSQLITE driver's handle holds a sqlite3 pointer, read out of the variant.
    const QVariant h = db.driver()->handle();
    m_handle = h.isValid() ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
    if (!m_handle)
        throw Error(QStringLiteral("The SQLite connection has no handle."));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        raise(m_handle);
    // SQLite leaves the statement null when the text holds only whitespace or comments.
    if (!m_stmt)
        throw Error(QStringLiteral("The statement is empty."));
    // SQLite converts a UTF-16 text to the database's encoding as it is bound; in a UTF-8 database (ours)
    // nothing then points at the caller's characters, so they need no copy of their own.
    sqlite3_stmt* encoding = nullptr;
    if (sqlite3_prepare_v2(m_handle, "PRAGMA encoding", -1, &encoding, nullptr) == SQLITE_OK && encoding &&
        sqlite3_step(encoding) == SQLITE_ROW)
        m_utf8Database =
            qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(encoding, 0)), "UTF-8") == 0;
    sqlite3_finalize(encoding);
}

PositionalStatement::~PositionalStatement() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

int PositionalStatement::position(QByteArrayView name) const {
    int at = 0;
    if (m_stmt) {
        // SQLite's parameter names include the colon. On both paths 0 means the name is absent.
        at = sqlite3_bind_parameter_index(m_stmt, (':' + name.toByteArray()).constData());
    } else {
        const auto it = std::find(m_names.begin(), m_names.end(), QString::fromUtf8(name));
        // Plus 1, as positions count from 1.
        at = it == m_names.end() ? 0 : int(it - m_names.begin()) + 1;
    }
    if (at == 0)
        throw Error(QStringLiteral("The statement has no parameter :%1").arg(QString::fromUtf8(name)));
    return at;
}

void PositionalStatement::bindText(int position, QByteArrayView utf8) {
    if (!m_stmt) {
        m_statement->bind(m_names.at(position - 1), utf8.isNull() ? QString() : textFromUtf8(utf8));
        return;
    }
    // A null pointer binds NULL.
    if (sqlite3_bind_text(m_stmt, position, utf8.data(), int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
        raise(m_handle);
}

void PositionalStatement::bindString(int position, const QString& text) {
    if (!m_stmt) {
        m_statement->bind(m_names.at(position - 1), text);
        return;
    }
    // Only a null QString binds NULL; an empty one binds the empty text.
    if (text.isNull()) {
        bindNull(position);
        return;
    }
    // As QSqlQuery binds a QString: as UTF-16, which SQLite converts.
    if (sqlite3_bind_text16(m_stmt, position, text.utf16(), int(text.size() * sizeof(char16_t)),
                            m_utf8Database ? SQLITE_STATIC : SQLITE_TRANSIENT) != SQLITE_OK)
        raise(m_handle);
}

void PositionalStatement::bindNull(int position) {
    if (!m_stmt) {
        // A null variant of type QString, so QSqlQuery sends NULL as a text value.
        m_statement->bind(m_names.at(position - 1), QVariant(QMetaType::fromType<QString>()));
        return;
    }
    if (sqlite3_bind_null(m_stmt, position) != SQLITE_OK)
        raise(m_handle);
}

void PositionalStatement::bindValue(int position, const QVariant& value) {
    if (!m_stmt) {
        m_statement->bind(m_names.at(position - 1), value);
        return;
    }
    int rc = SQLITE_OK;
    // A Bool true binds the integer 1. A type not listed, such as a date, takes the default case
    // and binds its toString() text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        // A null number binds NULL, not 0.
        rc = value.isNull() ? sqlite3_bind_null(m_stmt, position)
                            : sqlite3_bind_int64(m_stmt, position, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = value.isNull() ? sqlite3_bind_null(m_stmt, position)
                            : sqlite3_bind_double(m_stmt, position, value.toDouble());
        break;
    case QMetaType::QString:
        bindString(position, value.toString());
        return;
    default:
        if (!value.isValid() || value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, position);
        } else {
            bindString(position, value.toString());
            return;
        }
    }
    if (rc != SQLITE_OK)
        raise(m_handle);
}

bool PositionalStatement::exec() {
    if (!m_stmt) {
        // One buffer per column for text(). The first row is fetched here, so exec() can tell
        // whether there is one.
        QSqlQuery& q = m_statement->exec();
        m_columns.assign(std::size_t(q.record().count()), QByteArray());
        return q.isSelect() && q.next();
    }
    // The reset lets a statement whose previous run stopped midway run again. The bound values
    // stay.
    sqlite3_reset(m_stmt);
    m_pendingRow = false;
    const int rc = sqlite3_step(m_stmt);
    // m_pendingRow lets next() step on only while a run is still on a row.
    if (rc == SQLITE_ROW)
        return m_pendingRow = true;
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        raise(m_handle);
    return false;
}

bool PositionalStatement::next() {
    if (!m_stmt)
        return m_statement->query().next();
    // After a run has ended, next() does not step, as that would start a new run.
    if (!m_pendingRow)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    finish();
    if (rc != SQLITE_DONE)
        raise(m_handle);
    return false;
}

QByteArrayView PositionalStatement::text(int column) {
    if (!m_stmt) {
        const QVariant v = m_statement->query().value(column);
        // The copy lives until the next text() call for the same column; other columns keep
        // theirs.
        QByteArray& held = m_columns.at(std::size_t(column));
        held = v.isNull() ? QByteArray() : v.toString().toUtf8();
        return v.isNull() ? QByteArrayView() : QByteArrayView(held.constData(), held.size());
    }
    // SQLite's bytes stay valid until the statement steps or is reset.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!text)
        return QByteArrayView();
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

void PositionalStatement::finish() {
    if (!m_stmt) {
        m_statement->query().finish();
        return;
    }
    // next() then returns false until exec() runs the statement again.
    m_pendingRow = false;
    sqlite3_reset(m_stmt);
}

} // namespace quillerby
