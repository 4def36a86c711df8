#pragma once

#include <QSqlDatabase>

namespace quillerby {

// A transaction that is begun and committed explicitly, for work that decides as it goes where to commit;
// one still open when the object goes (an exception on its way) is rolled back. A connection that cannot
// begin a transaction runs the work without one, as inTransaction() does. Thread of the connection only.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db) : m_db(db) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    // Begins one unless one is open.
    void begin();
    // Commits the open one, if any; raises Error with the database's message (the work is then rolled back).
    void commit();
    // Rolls the open one back, if any; never raises.
    void rollback() noexcept;

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace quillerby
