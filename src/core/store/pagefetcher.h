#pragma once

#include "store/json.h"
#include "store/shopclient.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <functional>
#include <map>
#include <memory>

namespace quillerby {

// Where and as whom a synchronisation reaches the shop.
struct ShopAccess {
    QString website; // the shop's address as stored; paths are appended directly
    QString key;
    QString secret;
    NetworkSettings network;
};

// Downloads a paged list on a thread of its own, one request after the other and in page order, while the
// caller reads and writes the pages it already has: the shop's answer time hides the caller's work. The first
// request gives the paging headers; then pages 1..N follow (with `firstIsPageOne` the first answer's body is
// page 1 and is not asked for again). At most a few pages wait unread. A shop that asks to come back later
// (429, 503) is asked again as NetworkSettings::retry says; the wait is told through the notice callback. The
// caller's thread owns the object.
class PageFetcher {
public:
    PageFetcher(ShopAccess access, ShopOperation operation, std::function<UriBuilder(int page)> uriForPage,
                bool firstIsPageOne);
    ~PageFetcher(); // stops after the request in flight and waits for the thread

    // Runs on the caller's thread while it waits for start() or page(): the text of a wait before a request
    // is tried again ("The shop is busy ...; trying again in 2 seconds ..."), and an empty text when the
    // wait is over.
    void setNotice(std::function<void(const QString&)> notice);
    // Waits for the first answer; raises its Error. `idle` runs while waiting (to keep a window painted).
    PageInfo start(const std::function<void()>& idle);
    // Waits for page `page` (1..totalPages, in order; beyond that only after more()) and returns it read, a
    // JSON array; raises the fetch's Error (a failed request) or the reading's (a body that is not JSON, a
    // web page, not an array), naming the page.
    JsonDocument page(int page, const std::function<void()>& idle);
    // Asks for pages up to `lastPage` although the first answer counted fewer: a shop whose count falls
    // short (a caching proxy, a plugin) still hands over every page while its pages come back full.
    void more(int lastPage);
    int requestsMade() const;

private:
    class Worker;
    struct State {
        QMutex mutex;
        QWaitCondition changed;
        bool started = false;
        PageInfo info;
        std::map<int, ShopResponse> answers; // pages downloaded, not yet taken
        int failedPage = 0;                  // page whose fetch failed (0 = first request)
        bool failed = false;
        QString error;
        bool stop = false;
        int consumed = 0;
        int wanted = 0; // the last page to download
        int requests = 0;
        QStringList notices; // waits before a retry and their ends (empty texts), not yet told
    };
    void waitFor(const std::function<bool()>& ready, const std::function<void()>& idle);

    std::shared_ptr<State> m_state;
    std::unique_ptr<QThread> m_thread;
    std::function<void(const QString&)> m_notice;
};

} // namespace quillerby
