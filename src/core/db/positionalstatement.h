#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quillerby {

class Statement;

// A statement prepared once and run many times, its values bound by position: the writing loops of the
// synchronisations, which run a few statements for every row of a page. On the embedded engine it runs
// through SQLite's own interface and takes texts as UTF-8 without converting them; on SQL Server it runs as a
// Statement (QSqlQuery, named parameters) and converts. Either way a text stored through it is stored
// exactly as the same text bound as a QString through QSqlQuery.
//
// Positions count from 1 and number the distinct ":name" parameters in the order the text first names them
// (SQLite's own numbering); position() gives the one of a name. Raises Error with the database's message.
// Belongs to the thread of its connection; destroy it before the connection closes.
class PositionalStatement {
public:
    PositionalStatement(const QSqlDatabase& db, const QString& sql);
    ~PositionalStatement();
    PositionalStatement(const PositionalStatement&) = delete;
    PositionalStatement& operator=(const PositionalStatement&) = delete;

    // The position of `:name` (`name` without the colon). Raises Error when the text does not name it.
    int position(QByteArrayView name) const;

    // UTF-8 text; a null view (data() == nullptr) binds NULL, an empty one the empty text. The statement
    // keeps a reference to the bytes, not a copy: they must stay as they are until the statement has run.
    void bindText(int position, QByteArrayView utf8);
    // A QString, copied; a null QString binds NULL, as QSqlQuery does.
    void bindString(int position, const QString& text);
    void bindNull(int position);
    // Any value as QSqlQuery would bind it (null variants give NULL, numbers stay numbers), copied.
    void bindValue(int position, const QVariant& value);

    // Runs the statement with the values bound. True when it gave a row: read it with text(), move on with
    // next(), and call finish() when done with the rows.
    bool exec();
    bool next();
    // Column `column` (from 0) of the current row as UTF-8; valid until the next call on the statement. NULL
    // gives a null view.
    QByteArrayView text(int column);
    // Ends a run that still has rows, so the statement no longer holds the database.
    void finish();

private:
    // Embedded engine
    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_pendingRow = false;
    bool m_utf8Database = false;
    // SQL Server
    std::unique_ptr<Statement> m_statement;
    std::vector<QString> m_names; // by position - 1
    std::vector<QByteArray> m_columns;
};

} // namespace quillerby
