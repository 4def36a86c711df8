#include "store/ordersync.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "db/databaselock.h"
#include "db/positionalstatement.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "db/transaction.h"
#include "store/indexdeferral.h"
#include "store/jsonmembers.h"
#include "store/resumepoint.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <QCoreApplication>

namespace quillerby {

namespace {
struct OrderSyncTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderSync)
};
} // namespace

namespace {

// Amounts as the program stores them. A page repeats many prices, so each text is converted once per run.
class StoredAmounts {
public:
    explicit StoredAmounts(const DataModule& dm) : m_dm(dm) {}

    QByteArray operator()(QByteArrayView shopText, const char* member) {
        const QByteArray key = QByteArray::fromRawData(shopText.data(), shopText.size());
        if (const auto it = m_known.constFind(key); it != m_known.constEnd())
            return it.value();
        const QString text = QString::fromUtf8(shopText);
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok); // the shop writes "." decimals
        // "inf" and "nan" convert too, and would be stored as "INF" and "NAN", which no sum can read.
        if (!ok || !std::isfinite(value))
            throw Error(
                QStringLiteral("\"%1\" is not a valid number (%2).").arg(text, QLatin1String(member)));
        QByteArray stored = m_dm.formatStoredAmount(value).toUtf8();
        if (m_known.size() > 100'000)
            m_known.clear();
        m_known.insert(QByteArray(shopText.data(), shopText.size()), stored);
        return stored;
    }

private:
    const DataModule& m_dm;
    QHash<QByteArray, QByteArray> m_known;
};

struct OrderNames {
    enum Name {
        Status,
        Id,
        DateCreated,
        Currency,
        CustomerNote,
        Total,
        ShippingTotal,
        PaymentMethod,
        UserAgent,
        Billing,
        LineItems
    };
    static constexpr QByteArrayView names[] = {"status",
                                               "id",
                                               "date_created",
                                               "currency",
                                               "customer_note",
                                               "total",
                                               "shipping_total",
                                               "payment_method",
                                               "customer_user_agent",
                                               "billing",
                                               "line_items"};
};

struct BillingNames {
    enum Name { FirstName, LastName, State, Country, Address1, Address2, Phone, Email, DeliveryDate };
    static constexpr QByteArrayView names[] = {"first_name", "last_name", "state",
                                               "country",    "address_1", "address_2",
                                               "phone",      "email",     "delivery_date"};
};

struct ItemNames {
    enum Name { Quantity, Total, Sku, Name_, Price, Image };
    static constexpr QByteArrayView names[] = {"quantity", "total", "sku", "name", "price", "image"};
};

QByteArray joined(QByteArrayView a, QByteArrayView b) {
    QByteArray out;
    out.reserve(a.size() + 1 + b.size());
    out.append(a).append(' ').append(b);
    return out;
}

// The statements of the order history, prepared once per run, with their parameters' positions.
struct OrderStatements {
    OrderStatements(const QSqlDatabase& db, const Catalogue& sql)
        : lookup(db, sql.statement(QStringLiteral("order_lookup"))),
          updateStatus(db, sql.statement(QStringLiteral("order_update_status"))),
          remove(db, sql.statement(QStringLiteral("order_delete"))),
          insertOrder(db, sql.statement(QStringLiteral("order_insert"))),
          removeItems(db, sql.statement(QStringLiteral("orderitem_delete"))),
          insertItem(db, sql.statement(QStringLiteral("orderitem_insert"))) {}

    PositionalStatement lookup, updateStatus, remove, insertOrder, removeItems, insertItem;
    const int lookupId = lookup.position("id");
    const int updateStatusStatus = updateStatus.position("status"),
              updateStatusId = updateStatus.position("id");
    const int removeId = remove.position("id");
    const int removeItemsId = removeItems.position("id");
    struct {
        int orderId, status, currency, postDate, customerNote, orderTotal, orderShipping, paymentMethod,
            userAgent, billingName, billingCity, country, billingAddress, mobile, billingEmail, deliveryDate;
    } order{insertOrder.position("order_id"),
            insertOrder.position("status"),
            insertOrder.position("currency"),
            insertOrder.position("post_date"),
            insertOrder.position("customer_note"),
            insertOrder.position("order_total"),
            insertOrder.position("order_shipping"),
            insertOrder.position("payment_method"),
            insertOrder.position("customer_user_agent"),
            insertOrder.position("billing_first_name"),
            insertOrder.position("billing_city"),
            insertOrder.position("country"),
            insertOrder.position("billing_address_1"),
            insertOrder.position("mobile"),
            insertOrder.position("billing_email"),
            insertOrder.position("delivery_date")};
    struct {
        int orderId, postDate, qty, lineTotal, sku, name, price, src;
    } item{insertItem.position("order_id"), insertItem.position("post_date"),
           insertItem.position("qty"),      insertItem.position("line_total"),
           insertItem.position("sku"),      insertItem.position("Item_name"),
           insertItem.position("price"),    insertItem.position("src")};
};

// Writes the orders of a run, one after the other, with the statements prepared once.
class OrderWriter {
public:
    OrderWriter(const DataModule& dm, const OrderSyncStart& start, OrderSyncResult& result)
        : m_dm(dm), m_sql(dm.local(), dm.catalogue()), m_amounts(dm), m_result(result),
          m_lastOrderId(start.lastOrderId.toUtf8()),
          // When nothing was stored as the run began, only this run has written: on the embedded engine an
          // order number the run has not met yet cannot be stored, as SQLite's NOCASE tells only ASCII
          // letters' case apart. SQL Server's collations compare more loosely (trailing blanks, other
          // letters), so there it always looks. Line items may outlive their order, so they are looked for
          // unless none was stored either.
          m_lookAlways(start.storedOrders > 0 || !isSqlite(dm.local())),
          m_itemsStored(
              m_lookAlways ||
              scalar(dm.local(), dm.catalogue().statement(QStringLiteral("orderitems_present"))).toInt() !=
                  0) {}

    // Raises Error "Order <id>: <cause>" (or "An order without an id: ...").
    void write(const JsonView& order);

private:
    void writeOrder(const JsonView& order);
    // False when nothing can be stored under `id` yet: the run began with nothing stored (embedded engine)
    // and meets the number for the first time. Notes the number.
    bool mayBeStored(QByteArrayView id);

    struct Item {
        QByteArrayView qty, sku, name, src;
        QByteArray lineTotal, price;
    };

    const DataModule& m_dm;
    OrderStatements m_sql;
    StoredAmounts m_amounts;
    OrderSyncResult& m_result;
    const QByteArray m_lastOrderId;
    const bool m_lookAlways;
    const bool m_itemsStored; // line items were stored as the run began
    QSet<QByteArray> m_met;   // order numbers of this run, ASCII letters in lower case
    QList<Item> m_items;
};

bool OrderWriter::mayBeStored(QByteArrayView id) {
    if (m_lookAlways)
        return true;
    QByteArray key = id.toByteArray();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (m_met.contains(key))
        return true;
    m_met.insert(key);
    return false;
}

// The order a message is about, as the shop numbers it.
QString describe(const char* what, const JsonView& object) {
    const JsonView id = object.find("id");
    if (!id.isValid() || id.isArray() || id.isObject() || id.isNull())
        return QStringLiteral("%1 without an id").arg(QLatin1String(what));
    return QStringLiteral("%1 %2").arg(QLatin1String(what),
                                       QString::fromUtf8(id.utf8().toByteArray().left(40)));
}

void OrderWriter::write(const JsonView& order) {
    try {
        writeOrder(order);
    } catch (const DatabaseError& e) {
        throw DatabaseError(describe("Order", order) + QStringLiteral(": ") + e.message(), e.nativeCode());
    } catch (const Error& e) {
        throw Error(describe("Order", order) + QStringLiteral(": ") + e.message());
    }
}

void OrderWriter::writeOrder(const JsonView& order) {
    const JsonMembers<OrderNames> m(order, JsonNull::AsEmpty);
    const QByteArrayView status = m.text(OrderNames::Status);
    const QByteArrayView id = m.text(OrderNames::Id);

    bool stored = false;
    QByteArray storedStatus;
    const bool known = mayBeStored(id);
    if (known) {
        m_sql.lookup.bindText(m_sql.lookupId, id);
        if (m_sql.lookup.exec()) {
            stored = m_sql.lookup.text(0) == id;
            if (stored)
                storedStatus = m_sql.lookup.text(1).toByteArray();
            m_sql.lookup.finish();
        }
    }

    if (stored) {
        if (storedStatus == status)
            return;
        m_sql.updateStatus.bindText(m_sql.updateStatusStatus, status);
        m_sql.updateStatus.bindText(m_sql.updateStatusId, id);
        m_sql.updateStatus.exec();
        ++m_result.statusChanges;
        if (status == "processing") {
            m_sql.remove.bindText(m_sql.removeId, id);
            m_sql.remove.exec();
            ++m_result.removed;
        }
        return;
    }
    if (status == "processing" || id == m_lastOrderId || id == "NULL")
        return;

    const auto& o = m_sql.order;
    PositionalStatement& insertOrder = m_sql.insertOrder;
    const QByteArray postDate =
        m_dm.dateParameter(QString::fromUtf8(m.text(OrderNames::DateCreated)), QStringLiteral("date_created"))
            .toString()
            .toUtf8();
    insertOrder.bindText(o.orderId, id);
    insertOrder.bindText(o.status, status);
    insertOrder.bindText(o.currency, m.text(OrderNames::Currency));
    insertOrder.bindText(o.postDate, postDate);
    insertOrder.bindText(o.customerNote, m.text(OrderNames::CustomerNote));
    insertOrder.bindText(o.orderTotal, m.text(OrderNames::Total));
    insertOrder.bindText(o.orderShipping, m.text(OrderNames::ShippingTotal));
    insertOrder.bindText(o.paymentMethod, m.text(OrderNames::PaymentMethod));
    insertOrder.bindText(o.userAgent, OrderSync::deviceClass(m.text(OrderNames::UserAgent)));
    const JsonMembers<BillingNames> b(m[OrderNames::Billing], JsonNull::AsEmpty);
    QByteArray billingName, billingAddress; // bound by reference: they live until the order is written
    if (b.object.isObject() && b[BillingNames::FirstName].isValid()) {
        billingName = joined(b.text(BillingNames::FirstName), b.text(BillingNames::LastName));
        insertOrder.bindText(o.billingName, billingName);
        insertOrder.bindText(o.billingCity, b.text(BillingNames::State));
        insertOrder.bindText(o.country, b.text(BillingNames::Country));
        billingAddress = joined(b.text(BillingNames::Address1), b.text(BillingNames::Address2));
        insertOrder.bindText(o.billingAddress, billingAddress);
        insertOrder.bindText(o.mobile, b.text(BillingNames::Phone));
        insertOrder.bindText(o.billingEmail, b.text(BillingNames::Email));
        // A list or an object gives no text and is stored as NULL; a null is the empty text.
        const JsonView& delivery = b[BillingNames::DeliveryDate];
        insertOrder.bindText(o.deliveryDate, !delivery.isValid() ? QByteArrayView()
                                             : delivery.isNull() ? QByteArrayView("", 0)
                                                                 : delivery.utf8());
    } else {
        for (int column : {o.billingName, o.billingCity, o.country, o.billingAddress, o.mobile,
                           o.billingEmail, o.deliveryDate})
            insertOrder.bindNull(column);
    }

    // The items are read and checked before anything of the order is written.
    m_items.clear();
    if (const JsonView& lines = m[OrderNames::LineItems]; lines.isArray()) {
        for (const JsonView line : lines.elements()) {
            const JsonMembers<ItemNames> l(line, JsonNull::AsEmpty);
            Item item;
            item.qty = l.text(ItemNames::Quantity);
            item.lineTotal = m_amounts(l.text(ItemNames::Total), "total");
            item.sku = l.text(ItemNames::Sku);
            item.name = l.text(ItemNames::Name_);
            item.price = m_amounts(l.text(ItemNames::Price), "price");
            const JsonView& image = l[ItemNames::Image];
            if (!image.isObject())
                item.src = "NA";
            else if (const JsonView src = image.find("src"); src.isValid() && !src.isNull())
                item.src = src.utf8(); // otherwise NULL
            m_items.append(item);
        }
    }
    // An order that went back to "processing" left the history but kept its items; when it comes back (on a
    // shop the usual way: on-hold, processing, completed) its items are the shop's current ones.
    if (m_itemsStored || known) { // a number met before may have items (NOCASE matches "A1" and "a1")
        m_sql.removeItems.bindText(m_sql.removeItemsId, id);
        m_sql.removeItems.exec();
    }
    const auto& i = m_sql.item;
    PositionalStatement& insertItem = m_sql.insertItem;
    for (const Item& item : m_items) {
        insertItem.bindText(i.orderId, id);
        insertItem.bindText(i.postDate, postDate);
        insertItem.bindText(i.qty, item.qty);
        insertItem.bindText(i.lineTotal, item.lineTotal);
        insertItem.bindText(i.sku, item.sku);
        insertItem.bindText(i.name, item.name);
        insertItem.bindText(i.price, item.price);
        insertItem.bindText(i.src, item.src);
        insertItem.exec();
    }
    insertOrder.exec();
    ++m_result.added;
    m_result.items += int(m_items.size());
}

} // namespace

OrderSync::OrderSync(DataModule& dm, ShopAccess shop) : m_dm(dm), m_shop(std::move(shop)) {}

QByteArrayView OrderSync::deviceClass(QByteArrayView ua) {
    if (ua.contains("Windows"))
        return "Windows";
    if (ua.contains("Android"))
        return "Android";
    if (ua.contains("iPhone") || ua.contains("iPad"))
        return "iPhone";
    if (ua.contains("Macintosh"))
        return "Macintosh";
    return "Unknown";
}

QString OrderSync::deviceClass(const QString& ua) {
    return QString::fromLatin1(deviceClass(QByteArrayView(ua.toUtf8())));
}

OrderSyncStart OrderSync::startPoint() const {
    OrderSyncStart s;
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("order_sync_start")));
    if (!q.next())
        return s;
    const QSqlRecord r = q.record();
    s.storedOrders = q.value(r.indexOf(QStringLiteral("orderstotal"))).toInt();
    if (s.storedOrders > 0) {
        s.modifiedAfter = DataModule::filterDateText(q.value(r.indexOf(QStringLiteral("post_date"))));
        s.lastOrderId = q.value(r.indexOf(QStringLiteral("order_id"))).toString();
    }
    return s;
}

OrderSyncResult OrderSync::storePage(const JsonView& orders) {
    if (!orders.isArray())
        throw Error(OrderSyncTexts::tr("The shop's answer is not a list of orders."));
    OrderSyncResult result;
    const OrderSyncStart start = startPoint();
    OrderWriter writer(m_dm, start, result);
    inTransaction(m_dm.local(), [&] {
        for (const JsonView order : orders.elements())
            writer.write(order);
    });
    return result;
}

OrderSyncResult OrderSync::storeAgain(const std::vector<JsonDocument>& orders, const QStringList& gone) {
    DatabaseLock lock(m_dm, ConnectionRole::Local, locks::kOrderSync);
    takeSyncLock(lock);
    OrderSyncResult result;
    // Looked up always and nothing skipped as "the last stored order": each of these replaces its own row.
    OrderSyncStart start;
    start.storedOrders = 1;
    OrderWriter writer(m_dm, start, result);
    const QSqlDatabase db = m_dm.local();
    const Catalogue& sql = m_dm.catalogue();
    const auto forget = [&](const QString& id) {
        const QVariantMap p{{QStringLiteral("id"), id}};
        // Looked up rather than counted from the delete: not every ODBC driver reports affected rows.
        const bool had = execSql(db, sql.statement(QStringLiteral("order_lookup")), p).next();
        execSql(db, sql.statement(QStringLiteral("order_delete")), p);
        execSql(db, sql.statement(QStringLiteral("orderitem_delete")), p);
        return had;
    };
    inTransaction(db, [&] {
        for (const JsonDocument& document : orders) {
            const JsonView order = document.root();
            const JsonView id = order.find("id");
            if (!id.isValid() || id.isNull() || id.isArray() || id.isObject())
                throw Error(OrderSyncTexts::tr("The shop's answer is not an order."));
            const QString number = id.text();
            forget(number);
            if (order.find("status").text() == QLatin1String("processing")) {
                ++result.removed;
                continue;
            }
            writer.write(order);
        }
        for (const QString& id : gone)
            if (forget(id))
                ++result.removed;
    });
    return result;
}

OrderSyncResult OrderSync::run(const SyncProgress& progress) {
    // One synchronisation of the history at a time, whichever computer runs it: two would both start from
    // the same point and store what they find twice.
    DatabaseLock lock(m_dm, ConnectionRole::Local, locks::kOrderSync);
    takeSyncLock(lock);
    OrderSyncResult result;
    const OrderSyncStart start = startPoint();
    ResumePoint resume(m_dm.local(), m_dm.catalogue(), QStringLiteral("orders"));
    const QString after = resume.effectiveStart(start.storedOrders > 0 ? start.modifiedAfter : QString());
    resume.begin(after);
    // Declared before the transaction: when the run fails, the open transaction is rolled back first and the
    // indexes are made again over what was stored.
    IndexDeferral indexes(m_dm.local(), m_dm.catalogue());
    indexes.restore(); // left by a run that was cut off
    const QString base = m_shop.website + QStringLiteral("/wp-json/wc/v3/orders");
    const auto uriForPage = [base, after](int page) {
        UriBuilder uri(base);
        uri.add(QStringLiteral("per_page"), QString::number(kPageSize));
        if (!after.isEmpty())
            uri.add(QStringLiteral("modified_after"), after);
        uri.add(QStringLiteral("page"), QString::number(page));
        return uri;
    };

    PageFetcher fetcher(m_shop, ShopOperation::OrderSync, uriForPage, false);
    fetcher.setNotice(progress.notice);
    const PageInfo info = fetcher.start(progress.idle);
    // The shop's page count is held as an unsigned 16-bit number.
    result.pages = quint16(info.totalPages);
    result.ordersReported = info.total;
    if (progress.setMaximum)
        progress.setMaximum(info.total);
    if (result.pages == 0) {
        resume.complete();
        result.upToDate = true;
        return result;
    }

    const QSqlDatabase db = m_dm.local();
    if (start.storedOrders == 0)
        indexes.defer();
    OrderWriter writer(m_dm, start, result);

    // Pages are written in transactions of up to kPagesPerTransaction pages, each open for about a second
    // at most (a commit writes every database page the transaction changed: one per page of orders would
    // cost more than the writing). A download that fails leaves every page written before it; a failure
    // while writing rolls back the open transaction only. The resume point makes the next run fetch
    // everything since this run's start again, finding what was stored.
    Transaction transaction(db);
    QElapsedTimer transactionAge;
    int pagesInTransaction = 0;
    // The pages of the open transaction and the counts before it: a deadlock or a lock time-out rolls the
    // transaction back, and its pages are written again (kLockConflictTries runs in all).
    std::vector<JsonDocument> transactionPages;
    OrderSyncResult resultBefore;
    const auto writePages = [&](std::size_t from) {
        for (std::size_t p = from; p < transactionPages.size(); ++p)
            for (const JsonView order : transactionPages[p].root().elements())
                writer.write(order);
    };
    // The shop's page count is not trusted beyond "nothing" (0): a page that comes back empty is past the end
    // however many pages were announced, and while pages come back full the next one is asked for even when
    // the count said there is none (the history is read newest first, so a page left out would never be
    // read again).
    bool lastPageFull = false;
    for (int page = 1;; ++page) {
        if (page > result.pages) {
            if (!lastPageFull)
                break;
            fetcher.more(page);
        }
        JsonDocument document;
        try {
            document = fetcher.page(page, progress.idle);
        } catch (const Error&) {
            transaction.commit();
            throw;
        }
        const JsonView orders = document.root();
        const int pageSize = orders.size();
        if (pageSize == 0)
            break;
        lastPageFull = pageSize >= kPageSize;
        if (!transaction.isOpen()) {
            transaction.begin();
            transactionAge.start();
            pagesInTransaction = 0;
            transactionPages.clear();
            resultBefore = result;
        }
        transactionPages.push_back(std::move(document));
        for (int attempt = 1;; ++attempt) {
            try {
                writePages(attempt == 1 ? transactionPages.size() - 1 : 0);
                break;
            } catch (const Error& e) {
                if (!isLockConflict(e))
                    throw;
                if (attempt >= kLockConflictTries)
                    throw Error(lockConflictText(e));
            }
            transaction.rollback();
            result = resultBefore;
            pauseForLockConflict(attempt + 1);
            transaction.begin();
            transactionAge.start();
        }
        if (++pagesInTransaction >= kPagesPerTransaction || transactionAge.elapsed() >= kTransactionMs)
            transaction.commit();
        if (progress.pageDone)
            progress.pageDone(pageSize);
        if (progress.step)
            progress.step();
    }
    transaction.commit();
    indexes.restore();

    SchemaInstaller(m_dm.catalogue()).createMonthTotalsView(db, true);
    resume.complete();
    return result;
}

} // namespace quillerby
