#include "orders/orderretrieval.h"

#include "common/amounts.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "db/catalogue.h"
#include "db/schema.h"
#include "db/sqlexec.h"
#include "orders/taxsplit.h"
#include "store/json.h"
#include "store/shopclient.h"

#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QSqlError>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <exception>
#include <memory>
#include <QRegularExpression>
#include <QSqlQuery>

#include <optional>

namespace quillerby {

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
    const auto v = parseAmount(text);
    if (!v)
        throw Error(QStringLiteral("\"%1\" is not a valid number (%2).").arg(text, QLatin1String(member)));
    return *v;
}

// The values of one order written to copyfromexcel, by parameter name.
class OrderWriter {
public:
    OrderWriter(DataModule& dm, TaxMode mode, const TaxFactors& factors)
        : m_dm(dm), m_mode(mode), m_factors(factors), m_db(dm.local()),
          m_insertOrder(m_db, dm.catalogue().statement(QStringLiteral("working_order_insert"))),
          m_insertItem(m_db, dm.catalogue().statement(QStringLiteral("working_item_insert"))),
          m_insertTaxLine(m_db, dm.catalogue().statement(QStringLiteral("order_tax_line_insert"))) {}

    WorkingOrderRow write(const JsonValue& order);

private:
    QString fmt(double v) const { return m_dm.formatStoredAmount(v); }

    // Inside the page's transaction each order is written under a savepoint of its own: a failing statement
    // undoes that order alone, the orders before it are kept.
    template <typename F> void inSavepoint(F&& work) {
        const Catalogue& sql = m_dm.catalogue();
        execSql(m_db, sql.statement(QStringLiteral("order_savepoint")));
        try {
            work();
        } catch (...) {
            execSql(m_db, sql.statement(QStringLiteral("order_savepoint_rollback")));
            throw;
        }
        if (sql.contains(QStringLiteral("order_savepoint_release")))
            execSql(m_db, sql.statement(QStringLiteral("order_savepoint_release")));
    }

    DataModule& m_dm;
    TaxMode m_mode;
    TaxFactors m_factors;
    QSqlDatabase m_db;
    Statement m_insertOrder;
    Statement m_insertItem;
    Statement m_insertTaxLine;
};

WorkingOrderRow OrderWriter::write(const JsonValue& order) {
    if (!order.isObject())
        throw Error(QStringLiteral("An element of the answer is not an order object."));
    WorkingOrderRow row;
    row.cells = QStringList(kOrderColumnCount, QString());
    QStringList& cell = row.cells;
    const QVariant none(QMetaType::fromType<QString>());
    QVariantMap v; // parameter -> value; columns the order does not provide stay NULL

    const QString id = requiredText(order, u"id");
    try {
        const QString created = requiredText(order, u"date_created");
        const QVariant postDate = m_dm.dateParameter(created, QStringLiteral("date_created"));
        v[QStringLiteral("order_id")] = id;
        v[QStringLiteral("currency")] = requiredText(order, u"currency");
        v[QStringLiteral("status")] = requiredText(order, u"status");
        v[QStringLiteral("post_date")] = postDate;
        v[QStringLiteral("customer_note")] = requiredText(order, u"customer_note");
        v[QStringLiteral("order_total")] = fmt(number(requiredText(order, u"total"), "total"));
        cell[CellOrderNo] = id;
        cell[CellDate] = created;
        cell[3] = v[QStringLiteral("customer_note")].toString();
        cell[CellTotal] = v[QStringLiteral("order_total")].toString();
        cell[CellStatus] = v[QStringLiteral("status")].toString();
        cell[CellCurrency] = v[QStringLiteral("currency")].toString();

        // Shipping: the shop's gross figure split by our factors, or the shop's own two figures.
        const QString shippingTotal = requiredText(order, u"shipping_total");
        QString orderShipping = QStringLiteral("0.00");
        QString shippingTax = QStringLiteral("0.00");
        if (!shippingTotal.isEmpty()) {
            if (m_mode == TaxMode::Own) {
                const double gross = number(shippingTotal, "shipping_total");
                orderShipping = fmt(gross / m_factors.shipping);
                shippingTax = fmt(gross - number(orderShipping, "shipping_total"));
            } else {
                orderShipping = shippingTotal;
                shippingTax = requiredText(order, u"shipping_tax");
            }
        }
        const QString shippingSum =
            fmt(number(orderShipping, "shipping_total") + number(shippingTax, "shipping_tax"));
        v[QStringLiteral("order_shipping")] = orderShipping;
        v[QStringLiteral("shipping_tax")] = shippingTax;
        v[QStringLiteral("shipping_total")] = shippingSum;
        cell[4] = orderShipping;
        cell[5] = shippingTax;
        cell[6] = shippingSum;

        const QString discountTotal = requiredText(order, u"discount_total");
        const QString discountTax = requiredText(order, u"discount_tax");
        v[QStringLiteral("discount_total")] = discountTotal;
        v[QStringLiteral("discount_tax")] = discountTax;
        v[QStringLiteral("discount")] = fmt(number(discountTotal, "discount_total") + number(discountTax, "discount_tax"));

        QString fee = QStringLiteral("0.00");
        if (const JsonValue* fees = order.find(u"fee_lines"); fees && fees->isArray() && fees->size() > 0)
            fee = requiredText(fees->at(0), u"total");
        v[QStringLiteral("order_fee")] = fee;
        cell[10] = fee;

        v[QStringLiteral("payment_method")] = requiredText(order, u"payment_method");
        cell[20] = v[QStringLiteral("payment_method")].toString();
        const QString device = OrderRetrieval::deviceText(requiredText(order, u"customer_user_agent"));
        v[QStringLiteral("customer_user_agent")] = device;
        cell[CellDevice] = device;

        // Line items: read and checked first, then written with the order in one transaction.
        struct Item {
            QString qty, totalTax, lineTotal, sku, name, price, src;
            QVariant vatRatio;
        };
        QList<Item> items;
        double cartSubtotal = 0, itemTaxes = 0;
        if (const JsonValue* lines = order.find(u"line_items"); lines && lines->isArray()) {
            for (const JsonValue& line : lines->elements()) {
                Item item;
                item.sku = requiredText(line, u"sku");
                item.qty = requiredText(line, u"quantity");
                item.name = requiredText(line, u"name");
                const double price = number(requiredText(line, u"price"), "price");
                const QString total = requiredText(line, u"total");
                if (m_mode == TaxMode::Own) {
                    const double gross = number(total, "total");
                    item.price = fmt(price / m_factors.result);
                    item.lineTotal = plainDecimal(gross / m_factors.result);
                    item.totalTax = plainDecimal(gross - number(item.lineTotal, "total"));
                    item.vatRatio = m_factors.vatRatio();
                } else {
                    item.price = fmt(price);
                    item.lineTotal = total;
                    item.totalTax = fmt(number(requiredText(line, u"total_tax"), "total_tax"));
                    item.vatRatio = 1;
                }
                const JsonValue* image = line.find(u"image");
                item.src = image && image->isObject() ? optionalText(*image, u"src") : QStringLiteral("NA");
                cartSubtotal += number(item.lineTotal, "total");
                itemTaxes += number(item.totalTax, "total_tax");
                items.append(item);
            }
        }
        if (!items.isEmpty()) {
            QString cartTax, taxTotal;
            if (m_mode == TaxMode::Own) {
                cartTax = fmt(itemTaxes);
                taxTotal = fmt(itemTaxes + number(shippingTax, "shipping_tax"));
            } else {
                cartTax = requiredText(order, u"cart_tax");
                taxTotal = requiredText(order, u"total_tax");
            }
            v[QStringLiteral("cart_subtotal")] = fmt(cartSubtotal);
            v[QStringLiteral("cart_tax")] = cartTax;
            v[QStringLiteral("tax_total")] = taxTotal;
            cell[7] = fmt(cartSubtotal);
            cell[8] = cartTax;
            cell[9] = taxTotal;
        }

        struct TaxLine {
            QString label, taxTotal, shippingTaxTotal;
            bool compound;
            QVariant ratePercent;
        };
        QList<TaxLine> taxLines;
        if (m_mode == TaxMode::ShopWithLines) {
            if (const JsonValue* lines = order.find(u"tax_lines"); lines && lines->isArray()) {
                for (const JsonValue& line : lines->elements()) {
                    const QString compound = requiredText(line, u"compound");
                    // Older shops leave the rate out; the row then has none.
                    const JsonValue* rate = line.find(u"rate_percent");
                    taxLines.append({requiredText(line, u"label"),
                                     fmt(number(requiredText(line, u"tax_total"), "tax_total")),
                                     fmt(number(requiredText(line, u"shipping_tax_total"), "shipping_tax_total")),
                                     compound == QLatin1String("true") || compound == QLatin1String("1"),
                                     rate && !rate->isNull() ? QVariant(rate->text()) : none});
                }
            }
        }

        const JsonValue* billing = order.find(u"billing");
        if (!billing || !billing->isObject()) {
            cell[CellDate] = QStringLiteral("N/A");
        } else if (billing->contains(u"first_name")) {
            const JsonValue& b = *billing;
            const QString first = requiredText(b, u"first_name"), last = requiredText(b, u"last_name");
            const QString address1 = requiredText(b, u"address_1"), address2 = requiredText(b, u"address_2");
            v[QStringLiteral("billing_first_name")] = first;
            v[QStringLiteral("billing_last_name")] = last;
            v[QStringLiteral("billing_state")] = requiredText(b, u"state");
            v[QStringLiteral("billing_city")] = requiredText(b, u"city");
            v[QStringLiteral("billing_postcode")] = requiredText(b, u"postcode");
            v[QStringLiteral("country")] = requiredText(b, u"country");
            v[QStringLiteral("billing_address_1")] = address1;
            v[QStringLiteral("billing_address_2")] = address2;
            v[QStringLiteral("mobile")] = requiredText(b, u"phone");
            v[QStringLiteral("billing_email")] = requiredText(b, u"email");
            if (b.contains(u"delivery_date"))
                v[QStringLiteral("delivery_date")] = b[u"delivery_date"].text();
            cell[CellCustomer] = first + QLatin1Char(' ') + last;
            cell[12] = v[QStringLiteral("mobile")].toString();
            cell[13] = v[QStringLiteral("billing_email")].toString();
            cell[15] = v[QStringLiteral("billing_state")].toString();
            cell[16] = v[QStringLiteral("billing_city")].toString();
            cell[17] = address1 + QLatin1Char(' ') + address2;
            cell[18] = v[QStringLiteral("billing_postcode")].toString();
            cell[19] = v[QStringLiteral("country")].toString();
            cell[23] = v.value(QStringLiteral("delivery_date")).toString();
        }

        for (const char* name : {"order_id", "currency", "status", "post_date", "customer_note", "order_total",
                                 "order_shipping", "shipping_tax", "shipping_total", "discount_total",
                                 "discount_tax", "discount", "order_fee", "payment_method", "customer_user_agent",
                                 "cart_subtotal", "cart_tax", "tax_total", "billing_first_name",
                                 "billing_last_name", "billing_state", "billing_city", "billing_postcode",
                                 "country", "billing_address_1", "billing_address_2", "mobile", "billing_email",
                                 "delivery_date"}) {
            const QString key = QLatin1String(name);
            m_insertOrder.bind(key, v.contains(key) ? v.value(key) : none);
        }
        inSavepoint([&] {
            m_insertOrder.exec();
            for (const Item& item : items) {
                m_insertItem.bind(QStringLiteral("order_id"), id)
                    .bind(QStringLiteral("post_date"), postDate)
                    .bind(QStringLiteral("qty"), item.qty)
                    .bind(QStringLiteral("total_tax"), item.totalTax)
                    .bind(QStringLiteral("line_total"), item.lineTotal)
                    .bind(QStringLiteral("sku"), item.sku)
                    .bind(QStringLiteral("Item_name"), item.name)
                    .bind(QStringLiteral("price"), item.price)
                    .bind(QStringLiteral("src"), item.src)
                    .bind(QStringLiteral("vatratio"), item.vatRatio)
                    .exec();
            }
            for (const TaxLine& t : taxLines) {
                m_insertTaxLine.bind(QStringLiteral("order_id"), id)
                    .bind(QStringLiteral("label"), t.label)
                    .bind(QStringLiteral("compound"), t.compound ? 1 : 0)
                    .bind(QStringLiteral("tax_total"), t.taxTotal)
                    .bind(QStringLiteral("shipping_tax_total"), t.shippingTaxTotal)
                    .bind(QStringLiteral("rate_percent"), t.ratePercent)
                    .exec();
            }
        });
    } catch (const Error& e) {
        throw Error(QStringLiteral("Order %1: %2").arg(id, e.message()));
    }
    return row;
}

OrderWriter makeWriter(DataModule& dm) {
    const TaxMode mode = taxMode(dm.settings().programWillProcessTax);
    return OrderWriter(dm, mode, mode == TaxMode::Own ? TaxFactors::read(dm.local(), dm.catalogue()) : TaxFactors());
}

// One transaction per batch (a page); an order that fails leaves the orders before it written.
void writeBatch(DataModule& dm, OrderWriter& writer, const QList<JsonValue>& orders, QList<WorkingOrderRow>& rows,
                const RetrievalProgress& progress) {
    QSqlDatabase db = dm.local();
    const bool transaction = db.transaction();
    try {
        for (const JsonValue& order : orders) {
            if (progress.step)
                progress.step();
            rows.append(writer.write(order));
        }
    } catch (...) {
        if (transaction && !db.commit())
            db.rollback();
        throw;
    }
    if (transaction && !db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        throw Error(why);
    }
}

} // namespace

OrderRetrieval::OrderRetrieval(DataModule& dm, ShopAccess shop, QString relayUrl)
    : m_dm(dm), m_shop(std::move(shop)), m_relayUrl(std::move(relayUrl)) {}

QString OrderRetrieval::deviceText(const QString& userAgent) {
    static const QRegularExpression linuxPart(QStringLiteral("Linux; "), QRegularExpression::CaseInsensitiveOption);
    QString text = userAgent;
    text.remove(linuxPart);
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0)
        return {};
    if (close < open)
        return {};
    return text.mid(open + 1, close - open - 1).remove(linuxPart);
}

QList<WorkingOrderRow> OrderRetrieval::store(const JsonValue& orders, const RetrievalProgress& progress) {
    if (!orders.isArray())
        throw Error(QStringLiteral("The answer is not a list of orders."));
    OrderWriter writer = makeWriter(m_dm);
    QList<WorkingOrderRow> rows;
    writeBatch(m_dm, writer, orders.elements(), rows, progress);
    return rows;
}

WorkingOrders OrderRetrieval::run(const RetrievalProgress& progress) {
    const auto step = [&] {
        if (progress.step)
            progress.step();
    };
    const QSqlDatabase local = m_dm.local();
    const Catalogue& sql = m_dm.catalogue();
    execSql(local, sql.statement(QStringLiteral("working_orders_clear")));
    execSql(local, sql.statement(QStringLiteral("working_items_clear")));
    step();
    const bool integrated = m_dm.isIntegratedWithAlameen();
    if (integrated) {
        SchemaInstaller(sql).installCopyTables(m_dm.accounting());
        execBatch(m_dm.accounting(), sql.statement(QStringLiteral("accounting_clear_working_tables")));
    }
    OrderWriter writer = makeWriter(m_dm);
    for (int i = 0; i < 5; ++i) // client set-up steps, as the loading window has always shown them
        step();

    // The download runs on a thread of its own and hands over each page as it arrives; this thread writes
    // the pages it has meanwhile, so the writing hides behind the shop's answer time.
    struct Handover {
        QMutex mutex;
        QWaitCondition changed;
        std::deque<QList<JsonValue>> pages;
        bool done = false;
        bool stop = false; // the writer failed: the download ends after the request in flight
        std::exception_ptr error;
    };
    auto handover = std::make_shared<Handover>();
    const ShopAccess shop = m_shop;
    const QString relayUrl = m_relayUrl;
    std::unique_ptr<QThread> download(QThread::create([handover, shop, relayUrl] {
        try {
            RelayClient(relayUrl, shop.network)
                .fetchProcessingOrders(shop.key, shop.secret, shop.website, [&](QList<JsonValue> orders) {
                    QMutexLocker lock(&handover->mutex);
                    if (handover->stop)
                        throw Error(QStringLiteral("The retrieval was stopped."));
                    handover->pages.push_back(std::move(orders));
                    handover->changed.wakeAll();
                });
        } catch (...) {
            QMutexLocker lock(&handover->mutex);
            handover->error = std::current_exception();
        }
        QMutexLocker lock(&handover->mutex);
        handover->done = true;
        handover->changed.wakeAll();
    }));
    download->start();
    const auto finishDownload = qScopeGuard([&] {
        {
            QMutexLocker lock(&handover->mutex);
            handover->stop = true;
        }
        download->wait();
    });

    WorkingOrders result;
    for (;;) {
        QList<JsonValue> page;
        {
            QMutexLocker lock(&handover->mutex);
            while (handover->pages.empty() && !handover->done) {
                if (progress.idle) {
                    handover->changed.wait(&handover->mutex, 15);
                    lock.unlock();
                    progress.idle();
                    lock.relock();
                } else {
                    handover->changed.wait(&handover->mutex);
                }
            }
            if (handover->pages.empty()) {
                if (handover->error)
                    std::rethrow_exception(handover->error);
                break;
            }
            page = std::move(handover->pages.front());
            handover->pages.pop_front();
        }
        writeBatch(m_dm, writer, page, result.rows, progress);
    }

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

} // namespace quillerby
