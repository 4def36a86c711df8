#pragma once

#include "db/databaselock.h"
#include "orders/workingorders.h"
#include "store/pagefetcher.h"
#include "store/shopclient.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

namespace quillerby {

class DataModule;

// Progress of a retrieval: `step` is one progress step (the loading window advances by 4 and repaints);
// `idle` runs often while the download is under way, off the caller's thread.
struct RetrievalProgress {
    std::function<void()> step;
    std::function<void()> idle;
};

// The orders waiting to be processed, fetched from the relay service (or, with the built-in relay, from the
// shop) into the working tables `copyfromexcel` and `copyitems`, with amounts split by the tax rules, the
// shop's tax lines into `OrderProductsTaxes` when the tax switch is "no", and a copy of both working tables
// in the accounting database when the integration is on.
//
// Runs on the thread that owns the data module's connections; the download itself runs on a thread of its
// own. Raises Error with the cause (the relay or the shop, an answer that is not a list, "Order 12: ..." for
// a missing member or a number that does not convert, a database error). Orders written before a failure
// stay in the working tables, each one whole with its items.
class OrderRetrieval {
public:
    OrderRetrieval(DataModule& dm, ShopAccess shop, QString relayUrl);

    // Waits (kWorkingTablesWaitMs at most) while another program retrieves or posts; then raises LockBusy.
    WorkingOrders run(const RetrievalProgress& progress = {});

    // The program (another one) whose window shows the orders now in the working tables, which a retrieval
    // would replace under it; nullopt when there is none. Its host is empty when it did not say who it is.
    static std::optional<LockHolder> processingElsewhere(const DataModule& dm);
    // Marks this program as the one that shows the orders of the working tables, until the lock goes (held
    // by a window for as long as it shows them). A program already marked keeps its mark.
    static std::unique_ptr<DatabaseLock> claimProcessingList(const DataModule& dm);

    // The device part of a user agent: the text between its first "(" and first ")" once every "Linux; " is
    // removed (letter case ignored); empty without both brackets.
    static QString deviceText(const QString& userAgent);

    // Writes the orders of one relay answer into the working tables, read and written as `run` reads and
    // writes what it downloads; the list rows in array order.
    QList<WorkingOrderRow> store(const ShopResponse& answer, const RetrievalProgress& progress);
    // The same for an answer whose body is `ordersJson` (UTF-8, no headers).
    QList<WorkingOrderRow> store(const QByteArray& ordersJson, const RetrievalProgress& progress);

private:
    DataModule& m_dm;
    ShopAccess m_shop;
    QString m_relayUrl;
};

} // namespace quillerby
