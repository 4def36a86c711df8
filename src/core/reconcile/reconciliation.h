#pragma once

#include "store/ordersync.h"
#include "store/pagefetcher.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <functional>

namespace quillerby {

class DataModule;

// The kinds of difference between the shop, the local order history and the accounting books.
enum class DifferenceKind {
    MissingLocally,     // on the shop (finished, so the history should hold it), not in the history
    GoneFromShop,       // in the history, but trashed or deleted on the shop
    StatusDiffers,      // the history's status is not the shop's
    TotalDiffers,       // the history's total is not the shop's (compared as amounts)
    RefundNotReflected, // the shop refunded part of the order; the history holds the full total
    NotPosted,          // a completed order without a bill
    BillForVoidOrder,   // a bill whose order is cancelled, refunded, trashed or deleted on the shop
    BillTotalDiffers,   // a bill whose Total is not the order's total
    BilledTwice,        // more than one bill carries the order's number
};

// One difference, with its values as texts for a list (empty where a place has nothing to say).
struct ReconciliationDifference {
    DifferenceKind kind = DifferenceKind::MissingLocally;
    QString orderId;
    QString shopStatus; // the order's status on the shop; empty when the shop does not have it
    QString shopValue, localValue, accountingValue;
    // Fetching the order again and storing it as the synchronisation does puts this right.
    bool syncAgainHelps = false;
};

// Orders and their total in one place for one status.
struct PlaceTotals {
    int count = 0;
    double total = 0;
    bool operator==(const PlaceTotals& o) const;
};

struct StatusSummary {
    QString status;
    PlaceTotals shop, local, accounting; // accounting: the bills of orders in this status
    bool localCompared = true;           // false for "processing": the history never holds waiting orders
    bool accountingCompared = false; // completed (the bills must match), cancelled, refunded, trash (none)
    bool localAgrees = true;
    bool accountingAgrees = true;
};

struct ReconciliationReport {
    QDate from, to;                              // the period, both days included
    bool accountingCompared = false;             // the integration is on
    QList<StatusSummary> summary;                // by status name
    QList<ReconciliationDifference> differences; // by order number, then kind
    int shopOrders = 0, localOrders = 0, bills = 0;
    int requests = 0; // requests made to the shop

    bool agrees() const { return differences.isEmpty(); }
};

// What "Sync these orders again" did.
struct SyncAgainResult {
    int stored = 0;  // orders written again from the shop's current answer
    int removed = 0; // orders that left the history: deleted on the shop, or waiting ("processing") again
};

// Compares, for a period of order dates, the shop's orders with the local history (Orders000) and, when the
// accounting integration is on, the history with the accounting database's bills (bu000, by the order
// number in textfld1). The shop's orders are fetched light (only the members compared), 100 a page, several
// pages at once as the synchronisation fetches them, with its back-off; trashed orders in a second list.
// Runs on the data module's thread; raises Error when the shop or a database fails.
class Reconciliation {
public:
    Reconciliation(DataModule& dm, ShopAccess shop);

    // The current month of `today`.
    static QPair<QDate, QDate> defaultPeriod(const QDate& today);

    // `idle` runs while waiting for the shop; `notice` tells a wait the shop asked for (see PageFetcher).
    ReconciliationReport run(const QDate& from, const QDate& to, const std::function<void()>& idle = {},
                             const std::function<void(const QString&)>& notice = {});

    // Fetches these orders by number and stores them as the synchronisation would store a new order,
    // replacing what the history holds for them (the synchronisation itself only ever updates a stored
    // order's status). An order the shop no longer has (404), or one waiting again, leaves the history.
    // One run at a time with the synchronisation (LockBusy otherwise). Raises Error; nothing of a failed
    // run stays written.
    SyncAgainResult syncAgain(const QStringList& orderIds);

    // The order's page in the shop's administration.
    static QUrl adminUrl(const QString& website, const QString& orderId);

    // Texts of a difference, in the interface's language.
    static QString kindText(const ReconciliationDifference& d);
    static QString actionText(const ReconciliationDifference& d);
    // How a status row's places differ: "history -1 / -29.35" (the history against the shop) and "bills +1 /
    // +63.00" (the bills against the history, or against nothing for orders that were not sold), joined by
    // "; "; "0" when they agree. `money` formats an amount.
    static QString summaryDifference(const StatusSummary& s, const std::function<QString(double)>& money);
    // The two parts of it as figures: the history less the shop, the bills less what they should be (the
    // history's completed orders, nothing for orders not sold); zero where they agree or are not compared.
    static PlaceTotals historyDifference(const StatusSummary& s);
    static PlaceTotals billsDifference(const StatusSummary& s);
    // The list as a table: headers, and per difference its kind, order, the three values and what to do.
    static QStringList tableHeaders();
    static QList<QStringList> tableRows(const ReconciliationReport& report);
    // Writes the list as CSV: UTF-8 with a byte-order mark, every cell quoted, CR LF line ends; written to a
    // temporary file and renamed. Raises Error naming the file.
    static void writeCsv(const ReconciliationReport& report, const QString& path);

    static constexpr int kPageSize = 100;

private:
    DataModule& m_dm;
    ShopAccess m_shop;
};

} // namespace quillerby
