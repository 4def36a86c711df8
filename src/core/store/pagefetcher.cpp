#include "store/pagefetcher.h"

#include "common/error.h"

#include <QDeadlineTimer>

namespace quillerby {

namespace {
// Enough to keep downloading while the caller commits what it wrote (a checkpoint waits for the disk).
constexpr int kPagesAhead = 16;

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
        throw Error(QStringLiteral("The shop answered page %1 with a web page (%2 %3%4) instead of JSON: a "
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
        throw Error(QStringLiteral("The shop's answer for page %1 is not valid JSON (%2 bytes): %3")
                        .arg(page)
                        .arg(reply.body.size())
                        .arg(e.message()));
    }
    if (!d.root().isArray())
        throw Error(QStringLiteral("The shop's answer for page %1 is not a JSON array.").arg(page));
    return d;
}
} // namespace

class PageFetcher::Worker : public QThread {
public:
    Worker(std::shared_ptr<State> state, ShopAccess access, ShopOperation operation,
           std::function<UriBuilder(int)> uriForPage, bool firstIsPageOne)
        : m_state(std::move(state)), m_access(std::move(access)), m_operation(operation),
          m_uriForPage(std::move(uriForPage)), m_firstIsPageOne(firstIsPageOne) {}

protected:
    void run() override {
        int current = 0;
        try {
            ShopClient client(m_access.website, m_access.key, m_access.secret, m_operation, m_access.network);
            client.setRetryWaiter([this](const RetryWait& wait) { return waitBeforeRetry(wait); });
            ShopResponse first = client.get(m_uriForPage(1));
            const PageInfo info = PageInfo::from(first);
            {
                QMutexLocker lock(&m_state->mutex);
                ++m_state->requests;
                m_state->info = info;
                m_state->wanted = std::max(m_state->wanted, info.totalPages);
                m_state->started = true;
                if (m_firstIsPageOne && info.totalPages > 0)
                    m_state->answers.emplace(1, std::move(first));
                m_state->changed.wakeAll();
            }
            first = ShopResponse();
            for (int page = m_firstIsPageOne ? 2 : 1;; ++page) {
                current = page;
                {
                    QMutexLocker lock(&m_state->mutex);
                    while (!m_state->stop &&
                           (page - m_state->consumed > kPagesAhead || page > m_state->wanted))
                        m_state->changed.wait(&m_state->mutex);
                    if (m_state->stop)
                        return;
                }
                ShopResponse answer = client.get(m_uriForPage(page));
                QMutexLocker lock(&m_state->mutex);
                ++m_state->requests;
                m_state->answers.emplace(page, std::move(answer));
                m_state->changed.wakeAll();
            }
        } catch (const Error& e) {
            QMutexLocker lock(&m_state->mutex);
            m_state->failed = true;
            m_state->failedPage = current;
            m_state->error = e.message();
            m_state->started = true;
            m_state->changed.wakeAll();
        }
    }

private:
    // The wait is told to the caller and ends early when the fetcher is destroyed.
    bool waitBeforeRetry(const RetryWait& wait) {
        QMutexLocker lock(&m_state->mutex);
        m_state->notices.append(wait.text);
        m_state->changed.wakeAll();
        QDeadlineTimer deadline(wait.milliseconds);
        while (!m_state->stop && !deadline.hasExpired())
            m_state->changed.wait(&m_state->mutex, deadline);
        m_state->notices.append(QString());
        m_state->changed.wakeAll();
        return !m_state->stop;
    }

    std::shared_ptr<State> m_state;
    ShopAccess m_access;
    ShopOperation m_operation;
    std::function<UriBuilder(int)> m_uriForPage;
    bool m_firstIsPageOne;
};

PageFetcher::PageFetcher(ShopAccess access, ShopOperation operation,
                         std::function<UriBuilder(int)> uriForPage, bool firstIsPageOne)
    : m_state(std::make_shared<State>()) {
    m_thread = std::make_unique<Worker>(m_state, std::move(access), operation, std::move(uriForPage),
                                        firstIsPageOne);
}

PageFetcher::~PageFetcher() {
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->stop = true;
        m_state->changed.wakeAll();
    }
    m_thread->wait();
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
    m_thread->start();
    waitFor([this] { return m_state->started; }, idle);
    QMutexLocker lock(&m_state->mutex);
    if (m_state->failed && m_state->failedPage == 0)
        throw Error(m_state->error);
    return m_state->info;
}

JsonDocument PageFetcher::page(int page, const std::function<void()>& idle) {
    waitFor([this, page] { return m_state->answers.count(page) > 0 || m_state->failed; }, idle);
    QMutexLocker lock(&m_state->mutex);
    auto it = m_state->answers.find(page);
    if (it == m_state->answers.end())
        throw Error(m_state->error);
    const ShopResponse answer = std::move(it->second);
    m_state->answers.erase(it);
    m_state->consumed = page;
    m_state->changed.wakeAll();
    lock.unlock();
    // Read here rather than on the download thread: there the reading would hold up the next request.
    return arrayFrom(answer, page);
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
