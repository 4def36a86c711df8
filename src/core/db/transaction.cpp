/*
 * Tracks whether its own transaction is open, so that commit, rollback and the destructor each end
 * it at most once.
 */
#include "db/transaction.h"

#include "common/error.h"
#include "db/sqlexec.h"

#include <QSqlError>

namespace quillerby {

Transaction::~Transaction() {
    if (m_open)
        m_db.rollback();
}

void Transaction::begin() {
    if (!m_open)
        m_open = m_db.transaction();
}

void Transaction::commit() {
    if (!m_open)
        return;
    // Cleared first, so the destructor does not roll back again after a failed commit.
    m_open = false;
    if (!m_db.commit()) {
        const QSqlError why = m_db.lastError();
        m_db.rollback();
        throw DatabaseError(why.text(), why.nativeErrorCode());
    }
}

void Transaction::rollback() noexcept {
    if (!m_open)
        return;
    m_open = false;
    m_db.rollback();
}

} // namespace quillerby
