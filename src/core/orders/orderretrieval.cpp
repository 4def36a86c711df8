#include "orders/orderretrieval.h"

#include "common/amounts.h"
#include "common/error.h"
#include "common/utf8text.h"
#include "config/datamodule.h"
#include "db/catalogue.h"
#include "db/databaselock.h"
#include "db/positionalstatement.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "db/transaction.h"
#include "orders/taxsplit.h"
#include "store/json.h"
#include "store/jsonmembers.h"
#include "store/shopclient.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSysInfo>
#include <QSqlError>
#include <QThread>
#include <QWaitCondition>

#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <QCoreApplication>

namespace quillerby {

namespace {
struct OrderRetrievalTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderRetrieval)
};
} // namespace

namespace {

// The tax switch: "yes" splits the shop's gross amounts with our own factors; "no" keeps the shop's figures
// and records its tax lines; anything else keeps the figures without tax lines.
enum class TaxMode { Own, ShopWithLines, ShopOnly };

TaxMode taxMode(const QString& setting) {
    if (setting == QLatin1String("yes"))
        return TaxMode::Own;
    if (setting == QLatin1String("no"))
        return TaxMode::ShopWithLines;
    return TaxMode::ShopOnly;
}

double number(const QString& text, const char* member) {
    // Plain decimals, which nearly all are (ours included: they are only grouped from 1,000 on), are read
    // without the general rule.
    if (text.size() <= 40) {
        char ascii[40];
        qsizetype n = 0;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                break;
            ascii[n++] = char(c.unicode());
        }
        double value;
        if (n == text.size() && parsePlainDecimal(QByteArrayView(ascii, n), &value))
            return value;
    }
    const auto v = parseAmount(text);
    if (!v)
        throw Error(QStringLiteral("\"%1\" is not a valid number (%2).").arg(text, QLatin1String(member)));
    return *v;
}

// The same for a text of the answer, read in place when it is a plain decimal, as nearly all are.
double number(QByteArrayView utf8, const char* member) {
    double value;
    if (parsePlainDecimal(utf8, &value))
        return value;
    return number(textFromUtf8(utf8), member);
}

struct OrderNames {
    enum Name {
        Id,
        DateCreated,
        Currency,
        Status,
        CustomerNote,
        Total,
        ShippingTotal,
        ShippingTax,
        DiscountTotal,
        DiscountTax,
        FeeLines,
        PaymentMethod,
        UserAgent,
        LineItems,
        CartTax,
        TotalTax,
        TaxLines,
        Billing
    };
    static constexpr QByteArrayView names[] = {"id",
                                               "date_created",
                                               "currency",
                                               "status",
                                               "customer_note",
                                               "total",
                                               "shipping_total",
                                               "shipping_tax",
                                               "discount_total",
                                               "discount_tax",
                                               "fee_lines",
                                               "payment_method",
                                               "customer_user_agent",
                                               "line_items",
                                               "cart_tax",
                                               "total_tax",
                                               "tax_lines",
                                               "billing"};
};

struct BillingNames {
    enum Name {
        FirstName,
        LastName,
        Address1,
        Address2,
        State,
        City,
        Postcode,
        Country,
        Phone,
        Email,
        DeliveryDate
    };
    static constexpr QByteArrayView names[] = {"first_name", "last_name", "address_1",    "address_2",
                                               "state",      "city",      "postcode",     "country",
                                               "phone",      "email",     "delivery_date"};
};

struct ItemNames {
    enum Name { Sku, Quantity, Name_, Price, Total, TotalTax, Image };
    static constexpr QByteArrayView names[] = {"sku",   "quantity",  "name", "price",
                                               "total", "total_tax", "image"};
};

struct TaxLineNames {
    enum Name { Compound, RatePercent, Label, TaxTotal, ShippingTaxTotal };
    static constexpr QByteArrayView names[] = {"compound", "rate_percent", "label", "tax_total",
                                               "shipping_tax_total"};
};

// The columns of copyfromexcel the retrieval writes, in the order of `kOrderParameters`.
enum OrderParameter {
    POrderId,
    PCurrency,
    PStatus,
    PPostDate,
    PCustomerNote,
    POrderTotal,
    POrderShipping,
    PShippingTax,
    PShippingTotal,
    PDiscountTotal,
    PDiscountTax,
    PDiscount,
    POrderFee,
    PPaymentMethod,
    PUserAgent,
    PCartSubtotal,
    PCartTax,
    PTaxTotal,
    PFirstName,
    PLastName,
    PState,
    PCity,
    PPostcode,
    PCountry,
    PAddress1,
    PAddress2,
    PMobile,
    PEmail,
    PDeliveryDate,
    POrderFeeTotal,
    POrderFeeNames,
    PCount
};
constexpr QByteArrayView kOrderParameters[PCount] = {
    "order_id",           "currency",          "status",
    "post_date",          "customer_note",     "order_total",
    "order_shipping",     "shipping_tax",      "shipping_total",
    "discount_total",     "discount_tax",      "discount",
    "order_fee",          "payment_method",    "customer_user_agent",
    "cart_subtotal",      "cart_tax",          "tax_total",
    "billing_first_name", "billing_last_name", "billing_state",
    "billing_city",       "billing_postcode",  "country",
    "billing_address_1",  "billing_address_2", "mobile",
    "billing_email",      "delivery_date",     "order_fee_total",
    "order_fee_names"};

// One order as it will be written: the values of its rows and its line in the list, read from the answer
// and converted, so that the writing has nothing left to do but bind them. Points into the answer's
// document, which must outlive it.
struct PreparedOrder {
    struct Item {
        QByteArrayView qty, sku, name;
        QString totalTax, lineTotal, price, src;
        QString vatRatio;
    };
    struct TaxLine {
        QString label, taxTotal, shippingTaxTotal;
        bool compound;
        QVariant ratePercent;
    };
    QString id;
    QString values[PCount];     // a null text binds NULL: columns the order does not provide
    QByteArrayView raw[PCount]; // where not null, the value's own bytes in the answer, bound in its place
    QVariant postDate;
    QList<Item> items;
    QList<TaxLine> taxLines;
    WorkingOrderRow row;
};

// Reads orders out of an answer and converts their figures by the tax rules. Touches no database, so it runs
// on the download's thread while the orders before are being written.
class OrderPreparer {
public:
    OrderPreparer(const DataModule& dm, TaxMode mode, const TaxFactors& factors)
        : m_dm(dm), m_format(dm.storedAmountFormatter()), m_mode(mode), m_factors(factors),
          // The ratio goes into a text column as the same text on every engine: "5", never the engine's own
          // text of a double ("5.0", "5.000000000000004").
          m_vatRatio(mode == TaxMode::Own ? plainDecimal(factors.vatRatio()) : QStringLiteral("1")) {}

    // Raises Error "Order 12: ..." for a missing member or a number that does not convert.
    PreparedOrder prepare(const JsonView& order);

private:
    // Orders repeat the same few amounts: each is formatted once per run (keyed by its bits, so that -0 and 0
    // stay apart).
    QString fmt(double v) {
        quint64 key;
        std::memcpy(&key, &v, sizeof key);
        if (const auto it = m_formatted.constFind(key); it != m_formatted.constEnd())
            return it.value();
        if (m_formatted.size() > 100'000)
            m_formatted.clear();
        return m_formatted.insert(key, m_format(v)).value();
    }

    const DataModule& m_dm;
    AmountFormatter m_format;
    TaxMode m_mode;
    TaxFactors m_factors;
    QString m_vatRatio;
    QHash<quint64, QString> m_formatted;
};

// Writes prepared orders into copyfromexcel, copyitems and OrderProductsTaxes with statements prepared once.
// Runs on the thread of the data module's connections.
class OrderWriter {
public:
    explicit OrderWriter(DataModule& dm)
        : m_db(dm.local()),
          m_insertOrder(m_db, dm.catalogue().statement(QStringLiteral("working_order_insert"))),
          m_insertItem(m_db, dm.catalogue().statement(QStringLiteral("working_item_insert"))),
          m_insertTaxLine(m_db, dm.catalogue().statement(QStringLiteral("order_tax_line_insert"))),
          m_savepoint(m_db, dm.catalogue().statement(QStringLiteral("order_savepoint"))),
          m_rollback(m_db, dm.catalogue().statement(QStringLiteral("order_savepoint_rollback"))) {
        if (dm.catalogue().contains(QStringLiteral("order_savepoint_release")))
            m_release = std::make_unique<PositionalStatement>(
                m_db, dm.catalogue().statement(QStringLiteral("order_savepoint_release")));
        for (int p = 0; p < PCount; ++p)
            m_orderPosition[p] = m_insertOrder.position(kOrderParameters[p]);
        m_item = {m_insertItem.position("order_id"),   m_insertItem.position("post_date"),
                  m_insertItem.position("qty"),        m_insertItem.position("total_tax"),
                  m_insertItem.position("line_total"), m_insertItem.position("sku"),
                  m_insertItem.position("Item_name"),  m_insertItem.position("price"),
                  m_insertItem.position("src"),        m_insertItem.position("vatratio")};
        m_taxLine = {
            m_insertTaxLine.position("order_id"),           m_insertTaxLine.position("label"),
            m_insertTaxLine.position("compound"),           m_insertTaxLine.position("tax_total"),
            m_insertTaxLine.position("shipping_tax_total"), m_insertTaxLine.position("rate_percent")};
    }

    // Writes the orders of a page and appends their list lines to `rows`; `beforeEach` runs before each
    // order. A failing order leaves the orders before it written, each one whole, and raises Error "Order 12:
    // ..." with the database's message.
    void write(std::vector<PreparedOrder>& orders, QList<WorkingOrderRow>& rows,
               const std::function<void()>& beforeEach);

private:
    void writeOne(const PreparedOrder& order);

    QSqlDatabase m_db;
    PositionalStatement m_insertOrder;
    PositionalStatement m_insertItem;
    PositionalStatement m_insertTaxLine;
    PositionalStatement m_savepoint;
    PositionalStatement m_rollback;
    std::unique_ptr<PositionalStatement> m_release;
    int m_orderPosition[PCount];
    struct {
        int orderId, postDate, qty, totalTax, lineTotal, sku, name, price, src, vatRatio;
    } m_item;
    struct {
        int orderId, label, compound, taxTotal, shippingTaxTotal, ratePercent;
    } m_taxLine;
};

PreparedOrder OrderPreparer::prepare(const JsonView& order) {
    if (!order.isObject())
        throw Error(OrderRetrievalTexts::tr("An element of the answer is not an order object."));
    const JsonMembers<OrderNames> m(order, JsonNull::AsEmpty);
    PreparedOrder prepared;
    prepared.row.cells = QStringList(kOrderColumnCount, QString());
    QStringList& cell = prepared.row.cells;
    QString* v = prepared.values;
    QByteArrayView* raw = prepared.raw;
    // A value taken from the answer as it stands: bound from its own bytes, kept as text for the list.
    const auto take = [&](OrderParameter p, QByteArrayView text) -> const QString& {
        raw[p] = text;
        v[p] = textFromUtf8(text);
        return v[p];
    };
    QVariant& postDate = prepared.postDate;
    QList<PreparedOrder::Item>& items = prepared.items;
    QList<PreparedOrder::TaxLine>& taxLines = prepared.taxLines;

    const QString id = m.string(OrderNames::Id);
    prepared.id = id;
    try {
        const QString created = m.string(OrderNames::DateCreated);
        postDate = m_dm.dateParameter(created, QStringLiteral("date_created"));
        v[POrderId] = id;
        take(PCurrency, m.text(OrderNames::Currency));
        take(PStatus, m.text(OrderNames::Status));
        take(PCustomerNote, m.text(OrderNames::CustomerNote));
        v[POrderTotal] = fmt(number(m.text(OrderNames::Total), "total"));
        cell[CellOrderNo] = id;
        cell[CellDate] = created;
        cell[3] = v[PCustomerNote];
        cell[CellTotal] = v[POrderTotal];
        cell[CellStatus] = v[PStatus];
        cell[CellCurrency] = v[PCurrency];

        // Shipping: the shop's gross figure split by our factors, or the shop's own two figures.
        const QString shippingTotal = m.string(OrderNames::ShippingTotal);
        QString orderShipping = QStringLiteral("0.00");
        QString shippingTax = QStringLiteral("0.00");
        if (!shippingTotal.isEmpty()) {
            if (m_mode == TaxMode::Own) {
                const double gross = number(shippingTotal, "shipping_total");
                orderShipping = fmt(gross / m_factors.shipping);
                shippingTax = fmt(gross - number(orderShipping, "shipping_total"));
            } else {
                orderShipping = shippingTotal;
                shippingTax = m.string(OrderNames::ShippingTax);
            }
        }
        v[POrderShipping] = orderShipping;
        v[PShippingTax] = shippingTax;
        v[PShippingTotal] =
            fmt(number(orderShipping, "shipping_total") + number(shippingTax, "shipping_tax"));
        cell[4] = orderShipping;
        cell[5] = shippingTax;
        cell[6] = v[PShippingTotal];

        take(PDiscountTotal, m.text(OrderNames::DiscountTotal));
        take(PDiscountTax, m.text(OrderNames::DiscountTax));
        v[PDiscount] =
            fmt(number(raw[PDiscountTotal], "discount_total") + number(raw[PDiscountTax], "discount_tax"));

        // Order_Fee keeps the first fee line's own text; the invoice needs every fee, so all of them are
        // summed beside it, with their names.
        QString fee = QStringLiteral("0.00");
        double feeTotal = 0;
        QStringList feeNames;
        if (const JsonView& fees = m[OrderNames::FeeLines]; fees.isArray()) {
            for (const JsonView line : fees.elements()) {
                requiredUtf8(line, "total"); // raises when it is missing
                if (const JsonView total = line.find("total"); !total.isNull())
                    feeTotal += number(total.utf8(), "fee_lines total");
                const JsonView name = line.find("name");
                const QString text = name.isValid() && !name.isNull() && !name.isArray() && !name.isObject()
                                         ? name.text().trimmed()
                                         : QString();
                if (!text.isEmpty())
                    feeNames << text;
            }
            if (fees.size() > 0) {
                const JsonView total = (*fees.elements().begin()).find("total");
                fee = total.isNull() ? QString(QLatin1String("")) : total.text();
            }
        }
        v[POrderFee] = fee;
        v[POrderFeeTotal] = fmt(feeTotal);
        v[POrderFeeNames] = feeNames.join(QStringLiteral(", "));
        cell[10] = fee;

        take(PPaymentMethod, m.text(OrderNames::PaymentMethod));
        cell[20] = v[PPaymentMethod];
        v[PUserAgent] = OrderRetrieval::deviceText(m.string(OrderNames::UserAgent));
        cell[CellDevice] = v[PUserAgent];

        // Line items: read and checked first, then written with the order under one savepoint.
        double cartSubtotal = 0, itemTaxes = 0;
        if (const JsonView& lines = m[OrderNames::LineItems]; lines.isArray()) {
            items.reserve(lines.size());
            for (const JsonView line : lines.elements()) {
                const JsonMembers<ItemNames> l(line, JsonNull::AsEmpty);
                PreparedOrder::Item item;
                item.sku = l.text(ItemNames::Sku);
                item.qty = l.text(ItemNames::Quantity);
                item.name = l.text(ItemNames::Name_);
                const double price = number(l.text(ItemNames::Price), "price");
                const QByteArrayView total = l.text(ItemNames::Total);
                if (m_mode == TaxMode::Own) {
                    const double gross = number(total, "total");
                    item.price = fmt(price / m_factors.result);
                    item.lineTotal = plainDecimal(gross / m_factors.result);
                    item.totalTax = plainDecimal(gross - number(item.lineTotal, "total"));
                    item.vatRatio = m_vatRatio;
                } else {
                    item.price = fmt(price);
                    item.lineTotal = textFromUtf8(total);
                    item.totalTax = fmt(number(l.text(ItemNames::TotalTax), "total_tax"));
                    item.vatRatio = m_vatRatio;
                }
                const JsonView& image = l[ItemNames::Image];
                if (!image.isObject())
                    item.src = QStringLiteral("NA");
                else if (const JsonView src = image.find("src"); src.isValid() && !src.isNull())
                    item.src = src.text(); // otherwise NULL
                cartSubtotal += number(item.lineTotal, "total");
                itemTaxes += number(item.totalTax, "total_tax");
                items.append(std::move(item));
            }
        }
        if (!items.isEmpty()) {
            QString cartTax, taxTotal;
            if (m_mode == TaxMode::Own) {
                cartTax = fmt(itemTaxes);
                taxTotal = fmt(itemTaxes + number(shippingTax, "shipping_tax"));
            } else {
                cartTax = m.string(OrderNames::CartTax);
                taxTotal = m.string(OrderNames::TotalTax);
            }
            v[PCartSubtotal] = fmt(cartSubtotal);
            v[PCartTax] = cartTax;
            v[PTaxTotal] = taxTotal;
            cell[7] = v[PCartSubtotal];
            cell[8] = cartTax;
            cell[9] = taxTotal;
        }

        if (m_mode == TaxMode::ShopWithLines) {
            if (const JsonView& lines = m[OrderNames::TaxLines]; lines.isArray()) {
                for (const JsonView line : lines.elements()) {
                    const JsonMembers<TaxLineNames> t(line, JsonNull::AsEmpty);
                    const QByteArrayView compound = t.text(TaxLineNames::Compound);
                    // Older shops leave the rate out; the row then has none.
                    const JsonView& rate = t[TaxLineNames::RatePercent];
                    taxLines.append(
                        {t.string(TaxLineNames::Label),
                         fmt(number(t.string(TaxLineNames::TaxTotal), "tax_total")),
                         fmt(number(t.string(TaxLineNames::ShippingTaxTotal), "shipping_tax_total")),
                         compound == "true" || compound == "1",
                         rate.isValid() && !rate.isNull() ? QVariant(rate.text())
                                                          : QVariant(QMetaType::fromType<QString>())});
                }
            }
        }

        const JsonView& billing = m[OrderNames::Billing];
        if (!billing.isObject()) {
            cell[CellDate] = QStringLiteral("N/A");
        } else if (const JsonMembers<BillingNames> b(billing, JsonNull::AsEmpty);
                   b[BillingNames::FirstName].isValid()) {
            const QString& first = take(PFirstName, b.text(BillingNames::FirstName));
            const QString& last = take(PLastName, b.text(BillingNames::LastName));
            const QString& address1 = take(PAddress1, b.text(BillingNames::Address1));
            const QString& address2 = take(PAddress2, b.text(BillingNames::Address2));
            take(PState, b.text(BillingNames::State));
            take(PCity, b.text(BillingNames::City));
            take(PPostcode, b.text(BillingNames::Postcode));
            take(PCountry, b.text(BillingNames::Country));
            take(PMobile, b.text(BillingNames::Phone));
            take(PEmail, b.text(BillingNames::Email));
            // A list or an object gives no text and is stored as NULL; a null is the empty text.
            if (const JsonView& delivery = b[BillingNames::DeliveryDate]; delivery.isValid())
                v[PDeliveryDate] = delivery.isNull() ? QString(QLatin1String("")) : delivery.text();
            cell[CellCustomer] = first + QLatin1Char(' ') + last;
            cell[12] = v[PMobile];
            cell[13] = v[PEmail];
            cell[15] = v[PState];
            cell[16] = v[PCity];
            cell[17] = address1 + QLatin1Char(' ') + address2;
            cell[18] = v[PPostcode];
            cell[19] = v[PCountry];
            cell[23] = v[PDeliveryDate].isNull() ? QString() : v[PDeliveryDate];
        }

    } catch (const Error& e) {
        throw Error(OrderRetrievalTexts::tr("Order %1: %2").arg(id, e.message()));
    }
    return prepared;
}

void OrderWriter::writeOne(const PreparedOrder& order) {
    const QString& id = order.id;
    const QString* v = order.values;
    const QVariant& postDate = order.postDate;
    try {
        for (int p = 0; p < PCount; ++p) {
            if (p == PPostDate)
                m_insertOrder.bindValue(m_orderPosition[p], postDate);
            else if (!order.raw[p].isNull())
                m_insertOrder.bindText(m_orderPosition[p], order.raw[p]);
            else
                m_insertOrder.bindString(m_orderPosition[p], v[p]);
        }
        m_insertOrder.exec();
        for (const PreparedOrder::Item& item : std::as_const(order.items)) {
            m_insertItem.bindString(m_item.orderId, id);
            m_insertItem.bindValue(m_item.postDate, postDate);
            m_insertItem.bindText(m_item.qty, item.qty);
            m_insertItem.bindString(m_item.totalTax, item.totalTax);
            m_insertItem.bindString(m_item.lineTotal, item.lineTotal);
            m_insertItem.bindText(m_item.sku, item.sku);
            m_insertItem.bindText(m_item.name, item.name);
            m_insertItem.bindString(m_item.price, item.price);
            m_insertItem.bindString(m_item.src, item.src);
            m_insertItem.bindString(m_item.vatRatio, item.vatRatio);
            m_insertItem.exec();
        }
        for (const PreparedOrder::TaxLine& t : std::as_const(order.taxLines)) {
            m_insertTaxLine.bindString(m_taxLine.orderId, id);
            m_insertTaxLine.bindString(m_taxLine.label, t.label);
            m_insertTaxLine.bindValue(m_taxLine.compound, t.compound ? 1 : 0);
            m_insertTaxLine.bindString(m_taxLine.taxTotal, t.taxTotal);
            m_insertTaxLine.bindString(m_taxLine.shippingTaxTotal, t.shippingTaxTotal);
            m_insertTaxLine.bindValue(m_taxLine.ratePercent, t.ratePercent);
            m_insertTaxLine.exec();
        }
    } catch (const Error& e) {
        throw Error(OrderRetrievalTexts::tr("Order %1: %2").arg(id, e.message()));
    }
}

// The page is written under one savepoint. When an order fails, the savepoint undoes the page and the orders
// before the failing one are written again: the orders before it are kept, and no part of it (a savepoint per
// order would copy every table page it touches to the statement journal, order after order).
void OrderWriter::write(std::vector<PreparedOrder>& orders, QList<WorkingOrderRow>& rows,
                        const std::function<void()>& beforeEach) {
    m_savepoint.exec();
    std::size_t done = 0;
    try {
        for (; done < orders.size(); ++done) {
            beforeEach();
            writeOne(orders[done]);
        }
    } catch (...) {
        m_rollback.exec();
        try {
            for (std::size_t i = 0; i < done; ++i)
                writeOne(orders[i]);
        } catch (...) {
            m_rollback.exec(); // they went in once; if they no longer do, the page is left out whole
            done = 0;
        }
        if (m_release)
            m_release->exec();
        for (std::size_t i = 0; i < done; ++i)
            rows.append(std::move(orders[i].row));
        throw;
    }
    if (m_release)
        m_release->exec();
    for (PreparedOrder& order : orders)
        rows.append(std::move(order.row));
}

// Pages handed from one thread to the next, in order. The giving side ends with finish() (with the fault
// that ended it, if any); the taking side with stop(), after which put() raises so the giver ends too.
template <typename T> class Handover {
public:
    // With a limit, at most that many pages wait: the giver waits for the taker beyond it, so that pages are
    // not all held in memory at once when the taker is the slower one.
    explicit Handover(std::size_t limit = 0) : m_limit(limit) {}

    void put(T item) {
        QMutexLocker lock(&m_mutex);
        while (m_limit > 0 && m_items.size() >= m_limit && !m_stopped)
            m_changed.wait(&m_mutex);
        if (m_stopped)
            throw Error(OrderRetrievalTexts::tr("The retrieval was stopped."));
        m_items.push_back(std::move(item));
        m_changed.wakeAll();
    }
    void finish(std::exception_ptr error = nullptr) {
        QMutexLocker lock(&m_mutex);
        m_error = error;
        m_finished = true;
        m_changed.wakeAll();
    }
    void stop() {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_changed.wakeAll();
    }
    // Waits for the next page: false when the giver finished and everything was taken (or the taker stopped);
    // raises the giver's fault once everything before it was taken. `idle` runs about every 15 ms meanwhile.
    bool take(T& out, const std::function<void()>& idle = {}) {
        QMutexLocker lock(&m_mutex);
        while (m_items.empty() && !m_finished && !m_stopped) {
            if (idle) {
                m_changed.wait(&m_mutex, 15);
                lock.unlock();
                idle();
                lock.relock();
            } else {
                m_changed.wait(&m_mutex);
            }
        }
        if (m_items.empty()) {
            if (m_error && !m_stopped)
                std::rethrow_exception(m_error);
            return false;
        }
        out = std::move(m_items.front());
        m_items.pop_front();
        m_changed.wakeAll();
        return true;
    }
    // Waits at most `ms` for take() to have something to say (a page, the end or a fault); false when it
    // would still wait. `idle` runs about every 15 ms meanwhile.
    bool waitFor(qint64 ms, const std::function<void()>& idle = {}) {
        QDeadlineTimer deadline(std::max<qint64>(ms, 0));
        QMutexLocker lock(&m_mutex);
        while (m_items.empty() && !m_finished && !m_stopped && !deadline.hasExpired()) {
            m_changed.wait(&m_mutex, QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 15)));
            if (idle) {
                lock.unlock();
                idle();
                lock.relock();
            }
        }
        return !m_items.empty() || m_finished || m_stopped;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    std::deque<T> m_items;
    std::size_t m_limit = 0;
    bool m_finished = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

OrderPreparer makePreparer(DataModule& dm) {
    const TaxMode mode = taxMode(dm.settings().programWillProcessTax);
    return OrderPreparer(dm, mode,
                         mode == TaxMode::Own ? TaxFactors::read(dm.local(), dm.catalogue()) : TaxFactors());
}

// Orders of one answer, read and converted; `error` is the fault of the order after the last one, if any.
struct PreparedBatch {
    std::shared_ptr<const JsonDocument> document; // what the orders point into
    std::vector<PreparedOrder> orders;
    std::exception_ptr error;
};

PreparedBatch prepareBatch(OrderPreparer& preparer, RelayClient::OrderBatch batch) {
    PreparedBatch prepared;
    prepared.document = std::move(batch.document);
    prepared.orders.reserve(batch.orders.size());
    try {
        for (const JsonView& order : std::as_const(batch.orders))
            prepared.orders.push_back(preparer.prepare(order));
    } catch (...) {
        prepared.error = std::current_exception();
    }
    return prepared;
}

// The writing's transaction: pages are written inside one until it is committed. A failure commits what was
// written before it (each order whole, by its savepoint) and raises.
class WriteTransaction {
public:
    explicit WriteTransaction(const QSqlDatabase& db) : m_transaction(db) {}
    ~WriteTransaction() { keepWritten(); }
    bool isOpen() const { return m_transaction.isOpen(); }
    qint64 age() const { return m_since.elapsed(); }
    void begin() {
        if (m_transaction.isOpen())
            return;
        m_transaction.begin();
        m_since.start();
    }
    void commit() { m_transaction.commit(); }
    // Inside the transaction; an order that fails leaves the orders before it written.
    void write(OrderWriter& writer, PreparedBatch& batch, QList<WorkingOrderRow>& rows,
               const RetrievalProgress& progress) {
        begin();
        try {
            writer.write(batch.orders, rows, [&] {
                if (progress.step)
                    progress.step();
            });
            if (batch.error) {
                if (progress.step)
                    progress.step();
                std::rethrow_exception(batch.error);
            }
        } catch (...) {
            keepWritten();
            throw;
        }
    }

private:
    // On the way out with a fault: what was written stays (a commit that fails leaves it rolled back).
    void keepWritten() noexcept {
        try {
            m_transaction.commit();
        } catch (const Error&) {
        }
    }

    Transaction m_transaction;
    QElapsedTimer m_since;
};

// Pages that follow one another quickly are written in one transaction (a transaction per page writes the
// same table pages to the log again and again); but the database is never held longer than this waiting
// for the next page, so that the program's other connections do not wait on a slow shop.
constexpr qint64 kHoldWhileWaitingMs = 100;

// Answers downloaded ahead of their reading.
constexpr std::size_t kPagesAhead = 4;

} // namespace

OrderRetrieval::OrderRetrieval(DataModule& dm, ShopAccess shop, QString relayUrl)
    : m_dm(dm), m_shop(std::move(shop)), m_relayUrl(std::move(relayUrl)) {}

QString OrderRetrieval::deviceText(const QString& userAgent) {
    // Never a null QString: that would be stored as NULL, a group of its own beside the empty text.
    const QString none(QLatin1String(""));
    const QLatin1String linuxPart("Linux; ");
    if (!userAgent.contains(QLatin1Char('(')))
        return none;
    QString text = userAgent;
    text.remove(linuxPart, Qt::CaseInsensitive);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0 || close < open)
        return none;
    text = text.mid(open + 1, close - open - 1).remove(linuxPart, Qt::CaseInsensitive);
    return text.isNull() ? none : text;
}

QList<WorkingOrderRow> OrderRetrieval::store(const QByteArray& ordersJson,
                                             const RetrievalProgress& progress) {
    ShopResponse answer;
    answer.status = 200;
    answer.body = ordersJson;
    return store(answer, progress);
}

QList<WorkingOrderRow> OrderRetrieval::store(const ShopResponse& answer, const RetrievalProgress& progress) {
    std::optional<RelayClient::OrderBatch> batch = RelayClient::readOrders(answer);
    if (!batch)
        throw Error(OrderRetrievalTexts::tr("The answer is not a list of orders."));
    SchemaInstaller(m_dm.catalogue()).addMissingWorkingColumns(m_dm.local());
    OrderPreparer preparer = makePreparer(m_dm);
    OrderWriter writer(m_dm);
    PreparedBatch prepared = prepareBatch(preparer, std::move(*batch));
    QList<WorkingOrderRow> rows;
    WriteTransaction transaction(m_dm.local());
    transaction.write(writer, prepared, rows, progress);
    transaction.commit();
    return rows;
}

WorkingOrders OrderRetrieval::run(const RetrievalProgress& progress) {
    // The working tables are emptied and filled by one program at a time, and never while another reads
    // them for the accounting posting; the other one is waited for.
    DatabaseLock workingTables(m_dm, ConnectionRole::Local, locks::kWorkingTables);
    if (!workingTables.acquire(kWorkingTablesWaitMs, progress.idle)) {
        const auto holder = workingTables.holder();
        throw LockBusy(workingTablesBusyText(holder), holder);
    }
    const auto step = [&] {
        if (progress.step)
            progress.step();
    };
    // Three stages, each on a thread of its own, hand the pages on as they come: the download, the reading
    // and converting of the orders (which leaves out orders met before), and, on this thread, the writing. So
    // the download never waits for the program's own work, and on a fast connection that work is shared by
    // two processors. The download starts first: the working tables are emptied while the first answer is on
    // its way.
    const auto downloaded = std::make_shared<Handover<RelayClient::OrderAnswer>>(kPagesAhead);
    const auto prepared = std::make_shared<Handover<PreparedBatch>>();
    const ShopAccess shop = m_shop;
    const QString relayUrl = m_relayUrl;
    std::unique_ptr<QThread> download(QThread::create([downloaded, shop, relayUrl] {
        try {
            RelayClient(relayUrl, shop.network)
                .fetchProcessingOrderAnswers(
                    shop.key, shop.secret, shop.website,
                    [&](RelayClient::OrderAnswer answer) { downloaded->put(std::move(answer)); });
            downloaded->finish();
        } catch (...) {
            downloaded->finish(std::current_exception());
        }
    }));
    download->start();
    const auto stopDownload = qScopeGuard([&] {
        downloaded->stop();
        download->wait();
    });

    const QSqlDatabase local = m_dm.local();
    const Catalogue& sql = m_dm.catalogue();
    // The page's savepoint keeps the table pages it changes in a statement journal, which SQLite moves to a
    // file of its own beyond 64 KiB: a few large pages. For the retrieval it stays in memory.
    QString tempStore;
    if (isSqlite(local)) {
        tempStore = scalar(local, QStringLiteral("PRAGMA temp_store")).toString();
        execSql(local, QStringLiteral("PRAGMA temp_store=MEMORY"));
    }
    const auto restoreTempStore = qScopeGuard([&] {
        try {
            if (!tempStore.isEmpty())
                execSql(local, QStringLiteral("PRAGMA temp_store=%1").arg(tempStore.toInt()));
        } catch (const Error&) {
            // the setting only moves where the journal is kept
        }
    });
    SchemaInstaller(sql).addMissingWorkingColumns(local);
    execSql(local, sql.statement(QStringLiteral("working_orders_clear")));
    execSql(local, sql.statement(QStringLiteral("working_items_clear")));
    step();
    const bool integrated = m_dm.isIntegratedWithAlameen();
    if (integrated) {
        SchemaInstaller(sql).installCopyTables(m_dm.accounting());
        execBatch(m_dm.accounting(), sql.statement(QStringLiteral("accounting_clear_working_tables")));
    }
    OrderWriter writer(m_dm);
    OrderPreparer preparer = makePreparer(m_dm);
    for (int i = 0; i < 5; ++i) // client set-up steps, as the loading window has always shown them
        step();

    std::unique_ptr<QThread> convert(QThread::create([downloaded, prepared, preparer]() mutable {
        try {
            RelayClient::OrderPageReader reader;
            RelayClient::OrderAnswer answer;
            while (downloaded->take(answer)) {
                std::optional<RelayClient::OrderBatch> orders = reader.read(answer);
                if (orders) {
                    PreparedBatch batch = prepareBatch(preparer, std::move(*orders));
                    const bool failed = bool(batch.error);
                    prepared->put(std::move(batch));
                    if (failed) // the writer raises it once the orders before it are written
                        break;
                }
                if (reader.ended())
                    break;
            }
            downloaded->stop();
            prepared->finish();
        } catch (...) {
            downloaded->stop();
            prepared->finish(std::current_exception());
        }
    }));
    convert->start();
    const auto finishThreads = qScopeGuard([&] {
        prepared->stop();
        convert->wait();
    });

    WorkingOrders result;
    PreparedBatch page;
    WriteTransaction transaction(local);
    for (;;) {
        if (transaction.isOpen() &&
            !prepared->waitFor(kHoldWhileWaitingMs - transaction.age(), progress.idle))
            transaction.commit();
        if (!prepared->take(page, progress.idle))
            break;
        transaction.write(writer, page, result.rows, progress);
    }
    transaction.commit();

    if (integrated) {
        if (m_dm.engine() == Engine::MsSql) {
            QString copy = sql.statement(QStringLiteral("accounting_copy_working_tables"));
            copy.replace(QStringLiteral("{local}"), localDatabaseName(m_dm.params()));
            execBatch(m_dm.accounting(), copy);
        } else {
            const QSqlDatabase acc = m_dm.accounting();
            try {
                execBatch(acc, sql.statement(QStringLiteral("accounting_copy_working_tables")),
                          {{QStringLiteral("file"), QFileInfo(m_dm.localDatabaseFile()).absoluteFilePath()}});
            } catch (...) {
                try {
                    execSql(acc, sql.statement(QStringLiteral("accounting_detach_local")));
                } catch (const Error&) {
                }
                throw;
            }
        }
    }
    WorkingTables tables(m_dm);
    result.columnWidths = tables.columnWidths();
    result.summary = tables.summary();
    step();
    return result;
}

std::optional<LockHolder> OrderRetrieval::processingElsewhere(const DataModule& dm) {
    DatabaseLock list(dm, ConnectionRole::Local, locks::kProcessingList);
    if (list.tryAcquire())
        return std::nullopt;
    LockHolder holder = list.holder().value_or(LockHolder());
    // A window of this program holds it on the embedded engine (its own open file): not elsewhere.
    if (holder.pid == QCoreApplication::applicationPid() && holder.host == QSysInfo::machineHostName())
        return std::nullopt;
    return holder;
}

std::unique_ptr<DatabaseLock> OrderRetrieval::claimProcessingList(const DataModule& dm) {
    auto list = std::make_unique<DatabaseLock>(dm, ConnectionRole::Local, locks::kProcessingList);
    list->tryAcquire(); // still held by a program that was told and overruled: it keeps its claim
    return list;
}

} // namespace quillerby
