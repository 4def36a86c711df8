#include "db/transaction.h"

#include "common/error.h"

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
    m_open = false;
    if (!m_db.commit()) {
        const QString why = m_db.lastError().text();
        m_db.rollback();
        throw Error(why);
    }
}

void Transaction::rollback() noexcept {
    if (!m_open)
        return;
    m_open = false;
    m_db.rollback();
}

} // namespace quillerby
