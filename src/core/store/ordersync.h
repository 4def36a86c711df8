#pragma once

#include "store/pagefetcher.h"

#include <QString>
#include <QStringList>
#include <vector>
#include <functional>

namespace quillerby {

class DataModule;

// What a synchronisation reports while it runs (all called on the caller's thread).
struct SyncProgress {
    std::function<void()> step;            // one progress step
    std::function<void(int)> setMaximum;   // the number of items the shop reports
    std::function<void()> idle;            // while waiting for the shop: keep the screen alive
    std::function<void(int)> pageDone;     // a page was written, with its number of items
    // A text for the progress display while the shop makes us wait ("The shop is busy (503 Service
    // Unavailable); trying again in 2 seconds (try 2 of 5)."); an empty text when the wait is over.
    std::function<void(const QString&)> notice;
};

struct OrderSyncStart {
    int storedOrders = 0;
    QString modifiedAfter; // "yyyy-mm-dd HH:nn:ss", empty when nothing is stored
    QString lastOrderId;   // the greatest stored order number in text order
};

struct OrderSyncResult {
    bool upToDate = false; // the shop reported no page
    int pages = 0;
    int ordersReported = 0;
    int added = 0;
    int statusChanges = 0;
    int removed = 0;       // stored orders that went back to "processing"
    int items = 0;
};

// Brings the local order history (Orders000, orderitems) up to date with the shop: every order created or
// changed since the newest stored one, 60 per page. New finished orders are added with their line items,
// changed statuses are updated, an order back in "processing" leaves the history (its items stay until it
// comes back, with the items the shop has then), and the month-totals view is rebuilt. Pages are written in
// transactions of whole pages (up to kPagesPerTransaction, open for about kTransactionMs at most). Runs on
// the caller's thread (the data module's); pages are downloaded ahead on a thread of their own.
// Raises Error where it stops: a failed download keeps every page written before it, a failure while writing
// rolls back the open transaction, and the next run starts where this one started (ResumePoint), skipping
// what is stored: nothing is lost and nothing stored twice. One run per database at a time, whichever
// computer starts it: a second one is refused at once with LockBusy ("Another synchronisation of this
// database is running on PC-NAME since 10:42"). A transaction chosen as a deadlock victim or timed out on a
// lock is written again, a few times at most.
class OrderSync {
public:
    OrderSync(DataModule& dm, ShopAccess shop);

    OrderSyncStart startPoint() const;
    OrderSyncResult run(const SyncProgress& progress);
    // Writes one page of the shop's answer (a JSON array of orders) as run() writes it, in one transaction,
    // for answers already at hand. Raises Error as run() does; nothing of the page stays written then.
    OrderSyncResult storePage(const JsonView& orders);
    // Writes these orders (each a document holding one order object) as a new order is written, in place of
    // what the history holds under their numbers: row and line items are replaced by the shop's current ones
    // (a run only ever updates a stored order's status). An order waiting again ("processing") and the numbers
    // in `gone` leave the history with their items. One transaction, under the synchronisation's lock
    // (LockBusy while a synchronisation runs); raises Error, and then nothing of it stays written.
    // `added` counts the orders written, `removed` those that left.
    OrderSyncResult storeAgain(const std::vector<JsonDocument>& orders, const QStringList& gone);

    // The device class of a browser's user-agent text.
    static QString deviceClass(const QString& userAgent);
    static QByteArrayView deviceClass(QByteArrayView userAgentUtf8);
    static constexpr int kPageSize = 60;
    static constexpr int kPagesPerTransaction = 20;
    static constexpr int kTransactionMs = 1000;

private:
    DataModule& m_dm;
    ShopAccess m_shop;
};

} // namespace quillerby
