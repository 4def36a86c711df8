#include "store/pagefetcher.h"

#include "common/error.h"

#include "store/requestwindow.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <set>
#include <QCoreApplication>

namespace quillerby {

namespace {
struct OrderSyncTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderSync)
};
} // namespace

namespace {
// A plugin's error page, a host's "account suspended" page or a login wall: HTML where JSON belongs, often
// with status 200.
bool isWebPage(const ShopResponse& reply) {
    if (reply.header("Content-Type").toLower().contains("html"))
        return true;
    const QByteArray start = reply.body.left(512).trimmed().toLower();
    return start.startsWith("<!doctype") || start.startsWith("<html") || start.startsWith("<head") ||
           start.startsWith("<body");
}

QString pageTitle(const QByteArray& body) {
    const QByteArray head = body.left(64 * 1024);
    const qsizetype open = head.toLower().indexOf("<title");
    const qsizetype start = open < 0 ? -1 : head.indexOf('>', open);
    const qsizetype end = start < 0 ? -1 : head.toLower().indexOf("</title", start);
    if (end < 0)
        return {};
    return QString::fromUtf8(head.mid(start + 1, end - start - 1)).simplified().left(120);
}

JsonDocument arrayFrom(const ShopResponse& reply, int page) {
    if (isWebPage(reply)) {
        const QString title = pageTitle(reply.body);
        throw Error(OrderSyncTexts::tr("The shop answered page %1 with a web page (%2 %3%4) instead of JSON: a "
                                   "plugin, the host or a firewall answered in its place.")
                        .arg(page)
                        .arg(reply.status)
                        .arg(QString::fromUtf8(reply.header("Content-Type")),
                             title.isEmpty() ? QString() : QStringLiteral(", \"%1\"").arg(title)));
    }
    JsonDocument d;
    try {
        d = reply.document();
    } catch (const Error& e) {
        throw Error(OrderSyncTexts::tr("The shop's answer for page %1 is not valid JSON (%2 bytes): %3")
                        .arg(page)
                        .arg(reply.body.size())
                        .arg(e.message()));
    }
    if (!d.root().isArray())
        throw Error(OrderSyncTexts::tr("The shop's answer for page %1 is not a JSON array.").arg(page));
    return d;
}
} // namespace

struct PageFetcher::State {
    explicit State(int connections) : window(connections) {}

    // Takes the lowest failure: the caller meets the pages in order, so that is the one it is told.
    void fail(int page, const QString& text) {
        if (failedPage < 0 || page < failedPage) {
            failedPage = page;
            error = text;
        }
    }
    bool failedBefore(int page) const { return failedPage >= 0 && failedPage < page; }

    QMutex mutex;
    QWaitCondition changed;
    bool started = false;
    PageInfo info;
    std::map<int, ShopResponse> answers; // pages downloaded, not yet taken
    int failedPage = -1;                 // the lowest page whose fetch failed (0 = first request); -1: none
    QString error;
    bool stop = false;
    int consumed = 0;
    int wanted = 0; // the last page to download
    int next = 1;   // the next page to start
    int requests = 0;
    int working = 0;      // pages started and neither handed over nor failed yet
    int inFlight = 0;     // requests holding a place in the window
    std::set<int> queued; // pages waiting for a place, lowest first
    RequestWindow window;
    QDeadlineTimer pausedUntil; // no request starts before (a shop's Retry-After); expired: none
    int waits = 0;              // waits before a retry under way
    QStringList notices;        // waits before a retry and their ends (empty texts), not yet told
};

class PageFetcher::Worker : public QThread {
public:
    Worker(std::shared_ptr<State> state, const ShopAccess& access, ShopOperation operation,
           std::function<UriBuilder(int)> uriForPage, bool firstIsPageOne, bool makesFirstRequest)
        : m_state(std::move(state)), m_access(access), m_operation(operation),
          m_uriForPage(std::move(uriForPage)), m_firstIsPageOne(firstIsPageOne),
          m_makesFirstRequest(makesFirstRequest) {}

protected:
    void run() override {
        State& s = *m_state;
        ShopClient client(m_access.website, m_access.key, m_access.secret, m_operation, m_access.network);
        client.setRetryWaiter([this](const RetryWait& wait) { return waitBeforeRetry(wait); });
        if (m_makesFirstRequest) {
            if (!fetchFirst(client))
                return;
        } else {
            QMutexLocker lock(&s.mutex);
            while (!s.stop && !s.started)
                s.changed.wait(&s.mutex);
        }
        for (;;) {
            {
                QMutexLocker lock(&s.mutex);
                while (!s.stop && !s.failedBefore(s.next) &&
                       (s.next > s.wanted || s.next - s.consumed > kPagesAhead))
                    s.changed.wait(&s.mutex);
                if (s.stop || s.failedBefore(s.next))
                    return;
                m_page = s.next++;
                ++s.working;
                if (!acquire()) {
                    --s.working;
                    s.changed.wakeAll();
                    return;
                }
            }
            try {
                ShopResponse answer = client.get(m_uriForPage(m_page));
                QMutexLocker lock(&s.mutex);
                release();
                s.window.success(m_epoch);
                ++s.requests;
                s.answers.emplace(m_page, std::move(answer));
                --s.working;
                s.changed.wakeAll();
            } catch (const Error& e) {
                QMutexLocker lock(&s.mutex);
                release();
                s.fail(m_page, e.message());
                --s.working;
                s.changed.wakeAll();
            }
        }
    }

private:
    // The request for the paging headers, alone. False when it failed.
    bool fetchFirst(ShopClient& client) {
        State& s = *m_state;
        m_page = 0;
        {
            QMutexLocker lock(&s.mutex);
            ++s.inFlight;
            m_holding = true;
            m_epoch = s.window.epoch();
        }
        ShopResponse first;
        QString error;
        try {
            first = client.get(m_uriForPage(1));
        } catch (const Error& e) {
            error = e.message();
        }
        QMutexLocker lock(&s.mutex);
        release();
        s.started = true;
        s.changed.wakeAll();
        if (!error.isNull()) {
            s.fail(0, error);
            return false;
        }
        s.window.success(m_epoch);
        ++s.requests;
        s.info = PageInfo::from(first);
        s.wanted = std::max(s.wanted, s.info.totalPages);
        if (m_firstIsPageOne) {
            s.answers.emplace(1, std::move(first));
            s.next = 2;
        }
        return true;
    }

    // Waits, with the lock held, for a place in the window for m_page: pages in order, no more in flight than
    // the window allows, none while the shop asked us to wait. False when the page is no longer wanted.
    bool acquire() {
        State& s = *m_state;
        s.queued.insert(m_page);
        for (;;) {
            if (s.stop || s.failedBefore(m_page)) {
                s.queued.erase(m_page);
                s.changed.wakeAll();
                return false;
            }
            if (!s.pausedUntil.hasExpired())
                s.changed.wait(&s.mutex, s.pausedUntil);
            else if (*s.queued.begin() == m_page && s.inFlight < s.window.limit())
                break;
            else
                s.changed.wait(&s.mutex);
        }
        s.queued.erase(m_page);
        ++s.inFlight;
        m_holding = true;
        m_epoch = s.window.epoch();
        s.changed.wakeAll();
        return true;
    }

    void release() {
        if (!m_holding)
            return;
        m_holding = false;
        --m_state->inFlight;
        m_state->changed.wakeAll();
    }

    // The shop asked us to come back later: fewer requests in flight from now on, none at all until the wait
    // is over, and this one again after it. The wait is told to the caller and ends early when the fetcher
    // is destroyed or a page before this one failed.
    bool waitBeforeRetry(const RetryWait& wait) {
        State& s = *m_state;
        QMutexLocker lock(&s.mutex);
        s.window.busy(m_epoch);
        release();
        const QDeadlineTimer deadline(wait.milliseconds);
        if (deadline.deadlineNSecs() > s.pausedUntil.deadlineNSecs())
            s.pausedUntil = deadline;
        ++s.waits;
        s.notices.append(wait.text);
        s.changed.wakeAll();
        while (!s.stop && !s.failedBefore(m_page) && !deadline.hasExpired())
            s.changed.wait(&s.mutex, deadline);
        const bool again = acquire();
        if (--s.waits == 0)
            s.notices.append(QString());
        s.changed.wakeAll();
        return again;
    }

    std::shared_ptr<State> m_state;
    ShopAccess m_access;
    ShopOperation m_operation;
    std::function<UriBuilder(int)> m_uriForPage;
    bool m_firstIsPageOne;
    bool m_makesFirstRequest;
    // The page this worker is on (0: the first request), the window's epoch as its request started, and
    // whether it holds a place in the window.
    int m_page = 0;
    int m_epoch = 0;
    bool m_holding = false;
};

PageFetcher::PageFetcher(ShopAccess access, ShopOperation operation,
                         std::function<UriBuilder(int)> uriForPage, bool firstIsPageOne) {
    const int connections = std::clamp(access.network.connections, 1, NetworkSettings::kMostConnections);
    m_state = std::make_shared<State>(connections);
    for (int i = 0; i < connections; ++i)
        m_workers.push_back(
            std::make_unique<Worker>(m_state, access, operation, uriForPage, firstIsPageOne, i == 0));
}

PageFetcher::~PageFetcher() {
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->stop = true;
        m_state->changed.wakeAll();
    }
    for (const auto& worker : m_workers)
        worker->wait();
}

void PageFetcher::setNotice(std::function<void(const QString&)> notice) {
    m_notice = std::move(notice);
}

void PageFetcher::waitFor(const std::function<bool()>& ready, const std::function<void()>& idle) {
    QMutexLocker lock(&m_state->mutex);
    for (;;) {
        // Every change in order: a caller busy writing a page while a whole wait went by still shows it.
        if (!m_state->notices.isEmpty()) {
            const QString text = m_state->notices.takeFirst();
            if (m_notice) {
                lock.unlock();
                m_notice(text);
                lock.relock();
            }
            continue;
        }
        if (ready())
            break;
        if (idle) {
            m_state->changed.wait(&m_state->mutex, 15);
            lock.unlock();
            idle();
            lock.relock();
        } else {
            m_state->changed.wait(&m_state->mutex);
        }
    }
}

PageInfo PageFetcher::start(const std::function<void()>& idle) {
    for (const auto& worker : m_workers)
        worker->start();
    waitFor([this] { return m_state->started; }, idle);
    QMutexLocker lock(&m_state->mutex);
    if (m_state->failedPage == 0)
        throw Error(m_state->error);
    return m_state->info;
}

ShopResponse PageFetcher::answer(int page, const std::function<void()>& idle) {
    State& s = *m_state;
    // A failure is told only once nothing is in flight any more: a page before it may still come, and the
    // run ends after the requests it started.
    waitFor(
        [&s, page] {
            return s.answers.count(page) > 0 || (s.failedPage >= 0 && s.failedPage <= page && s.working == 0);
        },
        idle);
    QMutexLocker lock(&s.mutex);
    auto it = s.answers.find(page);
    if (it == s.answers.end())
        throw Error(s.error);
    ShopResponse answer = std::move(it->second);
    s.answers.erase(it);
    s.consumed = page;
    s.changed.wakeAll();
    return answer;
}

JsonDocument PageFetcher::page(int page, const std::function<void()>& idle) {
    // Read here rather than on a download thread: there the reading would hold up the next request.
    return arrayFrom(answer(page, idle), page);
}

void PageFetcher::more(int lastPage) {
    QMutexLocker lock(&m_state->mutex);
    m_state->wanted = std::max(m_state->wanted, lastPage);
    m_state->changed.wakeAll();
}

int PageFetcher::requestsMade() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

} // namespace quillerby
