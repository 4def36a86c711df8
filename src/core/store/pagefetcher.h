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
#include <vector>

namespace quillerby {

// Where and as whom a synchronisation reaches the shop.
struct ShopAccess {
    QString website; // the shop's address as stored; paths are appended directly
    QString key;
    QString secret;
    NetworkSettings network;
};

// Downloads a paged list on threads of its own while the caller reads and writes the pages it already has:
// the shop's answer time hides the caller's work. The first request gives the paging headers; then pages
// 1..N follow (with `firstIsPageOne` the first answer's body is page 1 and is not asked for again), up to
// `NetworkSettings::connections` of them in flight at once, each worker on a connection of its own. Pages
// are started in page order and handed to the caller in page order, whatever order they arrive in.
//
// Memory: at most kPagesAhead answers are held at once, those in flight included, however many connections
// there are (plus the page the caller is working on). A shop that asks to come back later (429, 503) is asked
// again as NetworkSettings::retry says; meanwhile no other request starts, and the number in flight is
// halved (see RequestWindow). The wait is told through the notice callback. A page whose request fails ends
// the download: no further page is started, the pages before it are still handed over, and asking for the
// failed page raises its error once every request in flight has ended. The caller's thread owns the object.
class PageFetcher {
public:
    static constexpr int kPagesAhead = 16;

    PageFetcher(ShopAccess access, ShopOperation operation, std::function<UriBuilder(int page)> uriForPage,
                bool firstIsPageOne);
    ~PageFetcher(); // stops after the requests in flight and waits for the threads

    // Runs on the caller's thread while it waits for start() or page(): the text of a wait before a request
    // is tried again ("The shop is busy ...; trying again in 2 seconds ..."), and an empty text when no wait
    // is left.
    void setNotice(std::function<void(const QString&)> notice);
    // Waits for the first answer; raises its Error. `idle` runs while waiting (to keep a window painted).
    PageInfo start(const std::function<void()>& idle);
    // Waits for page `page` (1..totalPages, in order; beyond that only after more()) and returns it read, a
    // JSON array; raises the fetch's Error (a failed request) or the reading's (a body that is not JSON, a
    // web page, not an array), naming the page.
    JsonDocument page(int page, const std::function<void()>& idle);
    // The same answer unread. With `firstIsPageOne` page 1 is the first answer even when it counted no page.
    ShopResponse answer(int page, const std::function<void()>& idle);
    // Asks for pages up to `lastPage` although the first answer counted fewer: a shop whose count falls
    // short (a caching proxy, a plugin) still hands over every page while its pages come back full.
    void more(int lastPage);
    int requestsMade() const;

private:
    class Worker;
    struct State;
    void waitFor(const std::function<bool()>& ready, const std::function<void()>& idle);

    std::shared_ptr<State> m_state;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::function<void(const QString&)> m_notice;
};

} // namespace quillerby
