/*
 * Adjusts the in-flight limit per epoch: with most 4, a busy answer drops it to 2, and two
 * successes started in the new epoch raise it to 3.
 */
#include "store/requestwindow.h"

#include <algorithm>

namespace quillerby {

RequestWindow::RequestWindow(int most) : m_most(std::max(1, most)), m_limit(m_most) {}

void RequestWindow::busy(int startedAt) {
    if (startedAt != m_epoch)
        return;
    m_limit = std::max(1, m_limit / 2);
    ++m_epoch;
    m_successes = 0;
}

void RequestWindow::success(int startedAt) {
    if (startedAt != m_epoch || m_limit >= m_most)
        return;
    if (++m_successes >= m_limit) {
        ++m_limit;
        m_successes = 0;
    }
}

} // namespace quillerby
