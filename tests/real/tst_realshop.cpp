// The shop client, the store test and the synchronisations against a real WooCommerce shop (not our demo
// shop): REAL_SHOP_URL (https), REAL_SHOP_HTTP_URL (http), REAL_SHOP_CK, REAL_SHOP_CS and REAL_SHOP_CERT (the
// shop's own certificate, PEM) name it. Without them the program says so in one line and reports itself
// skipped (exit code 77).
//
// The test seeds the shop through its REST API first (categories, taxes, products, and more than one sync
// page of orders in every status), each run with its own marker, and compares what the program stores with
// what the shop reports at that moment, so it passes again and again on the same shop.
#include "common/error.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"
#include "store/ordersync.h"
#include "store/productsync.h"
#include "store/shopclient.h"
#include "orders/orderretrieval.h"
#include "orders/statusactions.h"
#include "reconcile/reconciliation.h"
#include "store/storetest.h"
#include "support/testhome.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QSslConfiguration>
#include <QUrlQuery>
#include <QtTest>

#include <cstdio>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

const char* const kVariables[] = {"REAL_SHOP_URL", "REAL_SHOP_HTTP_URL", "REAL_SHOP_CK", "REAL_SHOP_CS",
                                  "REAL_SHOP_CERT"};
const QString kRest = QStringLiteral("/wp-json/wc/v3");

// Returns an empty string for an unset variable. main has already refused to run when any of
// kVariables is empty, so the checks in initTestCase see real values.
QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// A plain REST client for seeding the shop and reading what it reports. It shares nothing with ShopClient
// and JsonValue (it reads with QJsonDocument), so what it reads can serve as the reference: https, Basic
// authentication, trusting the shop's certificate and nothing else.
class RestApi {
public:
    // One finished request. status stays 0 when no HTTP answer arrived, because the status
    // attribute is then invalid and toInt() gives 0. error holds Qt's error string whenever the
    // network layer reports an error, which includes HTTP error statuses.
    struct Reply {
        int status = 0;
        QByteArray body;
        QList<QNetworkReply::RawHeaderPair> headers;
        QString error;

        // An array body stays an array. Any other body becomes an object. A body that does not
        // parse yields an empty object, so callers see missing keys rather than a parse failure.
        QJsonValue json() const {
            const QJsonDocument doc = QJsonDocument::fromJson(body);
            return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
        }
        QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
        // The first header whose name matches case-insensitively, read as an int. An absent header
        // gives -1 and a non-numeric one gives 0. In all(), either value ends the paging after the
        // first page.
        int header(const char* name) const {
            for (const auto& h : headers)
                if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                    return h.second.toInt();
            return -1;
        }
        // Status, Qt's error text and at most the first 400 bytes of the body, for the failure
        // messages of QVERIFY2 and qFatal.
        QString describe() const {
            return QStringLiteral("HTTP %1 %2 %3").arg(status).arg(error, QString::fromUtf8(body.left(400)));
        }
    };

    // The Basic credential is the base64 of "key:secret". setCaCertificates replaces the default
    // CA list with whatever the PEM path holds. If the file yields no certificate, no https peer
    // can be verified.
    RestApi(const QString& base, const QString& key, const QString& secret, const QString& certFile)
        : m_base(base), m_auth("Basic " + (key + u':' + secret).toUtf8().toBase64()) {
        m_ssl = QSslConfiguration::defaultConfiguration();
        m_ssl.setCaCertificates(QSslCertificate::fromPath(certFile));
    }

    // Sends the request synchronously: it spins a local event loop until the reply is finished. An
    // undefined body sends nothing. An array or object is sent as compact JSON. Any other JSON
    // type goes through toObject() and is sent as an empty object.
    Reply send(const QByteArray& method, const QString& path, const QUrlQuery& query = {},
               const QJsonValue& body = QJsonValue::Undefined) {
        QUrl url(m_base + kRest + path);
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", m_auth);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setSslConfiguration(m_ssl);
        request.setTransferTimeout(180000); // a batch of 100 orders takes about 15 s
        const QByteArray data = body.isUndefined() ? QByteArray()
                                : body.isArray()
                                    ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        QNetworkReply* reply = m_nam.sendCustomRequest(request, method, data);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished would never emit finished again, so entering the loop
        // then would block for good.
        if (!reply->isFinished())
            loop.exec();
        Reply r;
        // Missing when the connection itself failed, so status becomes 0 and describe() shows the
        // error string instead.
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        r.headers = reply->rawHeaderPairs();
        if (reply->error() != QNetworkReply::NoError)
            r.error = reply->errorString();
        // The reply is freed once control returns to an event loop. Everything needed has already
        // been copied into r.
        reply->deleteLater();
        return r;
    }

    // Every element of a list, page by page (100 a page).
    QJsonArray all(const QString& path, QUrlQuery query = {}) {
        QJsonArray out;
        // Pages are counted from 1. Each request repeats the caller's query and adds per_page=100
        // and the page number. With 145 matching items the shop reports 2 total pages, so pages 1
        // and 2 are read and the loop stops when page reaches 2. Any non-200 answer aborts the
        // whole run through qFatal.
        for (int page = 1;; ++page) {
            QUrlQuery q = query;
            q.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
            q.addQueryItem(QStringLiteral("page"), QString::number(page));
            const Reply r = send("GET", path, q);
            if (r.status != 200)
                qFatal("GET %s: %s", qPrintable(path), qPrintable(r.describe()));
            for (const QJsonValue& v : r.json().toArray())
                out.append(v);
            if (page >= r.header("X-WP-TotalPages"))
                return out;
        }
    }

    // A failed GET is not detected here: the returned object is the error body, so a caller
    // reading "status" then compares an empty or unrelated string.
    QJsonObject order(qint64 id) { return send("GET", QStringLiteral("/orders/%1").arg(id)).object(); }

private:
    QString m_base;
    QByteArray m_auth;
    QSslConfiguration m_ssl;
    QNetworkAccessManager m_nam;
};

// ---- what the program is to store for what the shop reports

QString shopDate(const QJsonValue& v) {
    // Replaces the ISO 'T' between date and time with a space, the form the stored date columns
    // are compared in after cell() renders them. A missing or null value gives an empty string.
    return v.toString().replace(u'T', u' ');
}

// A JSON value as the program's JSON reader renders it in text: JSON null is "null", numbers as written.
QString shopText(const QJsonValue& v) {
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Numbers use up to 17 significant digits in 'g' form. An id of 1234 gives "1234", and a line
    // price of 100/3 gives "33.333333333333336".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    // Strings are returned as they are. Arrays, objects and undefined values give an empty string.
    return v.toString();
}

// The order sync and the retrieval store a JSON null as the empty text (the product catalogue keeps "null").
QString orderText(const QJsonValue& v) {
    // So an order with "sku": null is expected to store an empty sku, while shopText would give
    // "null".
    return v.isNull() ? QString() : shopText(v);
}

// Stored amounts: two decimals, "," between thousands, whatever the machine's regional format.
QString grouped(double value) {
    // QString::number ignores the system locale, which keeps '.' as the decimal point. Example:
    // 1234567.891 becomes "1234567.89". The '.' sits at 7, so commas go in at 4 and then 1, giving
    // "1,234,567.89".
    QString s = QString::number(value, 'f', 2);
    // A leading minus is skipped so that -125.00 does not become "-,125.00". For -1250 the '.' is
    // at 5, the first insert is at 2 (> 1), giving "-1,250.00".
    const int start = s.startsWith(u'-') ? 1 : 0;
    // Inserting at i only moves characters to the right of i, so stepping left by 3 still lands on
    // the correct boundaries. 125.00 has its '.' at 3, so i starts at 0 and no comma is added.
    for (qsizetype i = s.indexOf(u'.') - 3; i > start; i -= 3)
        s.insert(i, u',');
    return s;
}

// A database NULL becomes "<NULL>" so it can never compare equal to an empty string. With date
// set, the value is rendered by DataModule::filterDateText before comparison.
QString cell(const QVariant& v, bool date = false) {
    if (v.isNull())
        return QStringLiteral("<NULL>");
    return date ? DataModule::filterDateText(v) : v.toString();
}

using Row = QList<QPair<QString, QString>>; // column, value

// Compares column by column in list order, so both rows must list the same columns in the same
// sequence. A column count mismatch is reported before any value. Only the first differing column
// is named, and an empty result means the rows agree.
QString firstDifference(const QString& what, const Row& expected, const Row& actual) {
    if (expected.size() != actual.size())
        return QStringLiteral("%1: %2 columns expected, %3 stored")
            .arg(what)
            .arg(expected.size())
            .arg(actual.size());
    for (int i = 0; i < expected.size(); ++i)
        if (expected[i] != actual[i])
            return QStringLiteral("%1, %2: shop says \"%3\", stored \"%4\"")
                .arg(what, expected[i].first, expected[i].second, actual[i].second);
    return {};
}

// The select in orderDifference reads exactly these columns in this order, and expectedOrderRow
// must list its pairs in the same order for the positional comparison.
const QStringList kOrderColumns = {"Order_id",
                                   "Status",
                                   "Currency",
                                   "Post_date",
                                   "Customer_note",
                                   "Order_total",
                                   "Order_shipping",
                                   "Payment_method",
                                   "Customer_user_agent",
                                   "_billing_first_name",
                                   "_billing_city",
                                   "Country",
                                   "_billing_address_1",
                                   "Mobile",
                                   "Billing_email",
                                   "Delivery_date"};

Row expectedOrderRow(const QJsonObject& o) {
    const QString none = QStringLiteral("<NULL>");
    const QJsonObject b = o["billing"].toObject();
    // Billing counts only when it is an object that carries first_name. Otherwise every billing
    // column, and Delivery_date, is expected to be NULL in storage.
    const bool withBilling = o["billing"].isObject() && b.contains(QLatin1String("first_name"));
    const auto billing = [&](const QString& value) { return withBilling ? value : none; };
    // Money fields are expected as the shop's own text, not re-formatted. Customer_user_agent is
    // expected as OrderSync::deviceClass renders the shop's user agent.
    return {{"Order_id", orderText(o["id"])},
            {"Status", o["status"].toString()},
            {"Currency", o["currency"].toString()},
            {"Post_date", shopDate(o["date_created"])},
            {"Customer_note", o["customer_note"].toString()},
            {"Order_total", o["total"].toString()},
            {"Order_shipping", o["shipping_total"].toString()},
            {"Payment_method", o["payment_method"].toString()},
            {"Customer_user_agent", OrderSync::deviceClass(o["customer_user_agent"].toString())},
            {"_billing_first_name", billing(b["first_name"].toString() + u' ' + b["last_name"].toString())},
            {"_billing_city", billing(b["state"].toString())},
            {"Country", billing(b["country"].toString())},
            {"_billing_address_1", billing(b["address_1"].toString() + u' ' + b["address_2"].toString())},
            {"Mobile", billing(b["phone"].toString())},
            {"Billing_email", billing(b["email"].toString())},
            {"Delivery_date", withBilling && b.contains(QLatin1String("delivery_date"))
                                  ? b["delivery_date"].toString()
                                  : none}};
}

// The line items of an order, sorted (orderitems keeps no line id).
QStringList expectedItems(const QJsonObject& o) {
    QStringList items;
    for (const QJsonValue& v : o["line_items"].toArray()) {
        const QJsonObject line = v.toObject();
        const QJsonValue image = line["image"];
        // An image object with a string src gives that src, an image object without one gives an
        // empty string, and a non-object image gives "NA". A deleted product's line therefore
        // expects an empty src.
        const QString src =
            image.isObject()
                ? (image.toObject()["src"].isString() ? image.toObject()["src"].toString() : QString())
                : QStringLiteral("NA");
        // The eight fields follow the column order of the select in storedItems, so both lists
        // join the same field sequence with " | ".
        items << QStringList{orderText(o["id"]),
                             shopDate(o["date_created"]),
                             orderText(line["quantity"]),
                             grouped(line["total"].toString().toDouble()),
                             orderText(line["sku"]),
                             line["name"].toString(),
                             grouped(line["price"].toDouble()),
                             src}
                     .join(QStringLiteral(" | "));
    }
    // Both sides are sorted because stored items carry no line id to order them by, and
    // QStringList equality is positional.
    items.sort();
    return items;
}

// Reads every item row of one order. The id is bound as a parameter and post_date is rendered as a
// date. NULL values show as "<NULL>", so they differ from the shop's empty text.
QStringList storedItems(const QSqlDatabase& db, const QString& orderId) {
    QSqlQuery q =
        execSql(db,
                QStringLiteral("select order_id, post_date, qty, line_total, sku, item_name, price, src "
                               "from orderitems where order_id = :id"),
                {{QStringLiteral("id"), orderId}});
    QStringList items;
    while (q.next())
        items << QStringList{cell(q.value(0)), cell(q.value(1), true), cell(q.value(2)), cell(q.value(3)),
                             cell(q.value(4)), cell(q.value(5)),       cell(q.value(6)), cell(q.value(7))}
                     .join(QStringLiteral(" | "));
    items.sort();
    return items;
}

// The stored order and its items against the shop's order; empty when they agree.
QString orderDifference(const QSqlDatabase& db, const QJsonObject& o) {
    const QString id = orderText(o["id"]);
    QSqlQuery q = execSql(
        db, QStringLiteral("select %1 from Orders000 where Order_id = :id").arg(kOrderColumns.join(u',')),
        {{QStringLiteral("id"), id}});
    // The checks run in this order: presence, then a duplicate row, then the order columns, then
    // the items. Only the first problem found is returned.
    if (!q.next())
        return QStringLiteral("order %1 (%2) is not stored").arg(id, o["status"].toString());
    Row actual;
    for (int c = 0; c < kOrderColumns.size(); ++c)
        actual.append({kOrderColumns[c], cell(q.value(c), kOrderColumns[c] == u"Post_date")});
    // The first row has already been consumed, so a second next() succeeding means two rows carry
    // this Order_id.
    if (q.next())
        return QStringLiteral("order %1 is stored twice").arg(id);
    const QString rowDifference = firstDifference(QStringLiteral("order ") + id, expectedOrderRow(o), actual);
    if (!rowDifference.isEmpty())
        return rowDifference;
    const QStringList expected = expectedItems(o), stored = storedItems(db, id);
    // On a mismatch both sorted item lists are shown, one line per item, aligned under each other.
    if (expected != stored)
        return QStringLiteral("order %1 items:\nshop:   %2\nstored: %3")
            .arg(id, expected.join(QStringLiteral("\n        ")), stored.join(QStringLiteral("\n        ")));
    return {};
}

// Same positional rule as kOrderColumns: the select in productSyncStoresWhatTheShopReports and
// expectedProductRow both follow this order.
const QStringList kProductColumns = {"id",
                                     "Pname",
                                     "slug",
                                     "permalink",
                                     "Ptype",
                                     "pstatus",
                                     "catalog_visibility",
                                     "pdescription",
                                     "short_description",
                                     "sku",
                                     "price",
                                     "regular_price",
                                     "sale_price",
                                     "tax_status",
                                     "tax_class",
                                     "stock_quantity",
                                     "stock_status",
                                     "date_created",
                                     "date_modified",
                                     "featured",
                                     "pvirtual",
                                     "manage_stock",
                                     "categories"};

Row expectedProductRow(const QJsonObject& p) {
    QString categories;
    // Each category name gets a " ," prefix, in the order the shop lists them. Two categories
    // Lamps and X give " ,Lamps ,X". An empty category list gives an empty string.
    for (const QJsonValue& c : p["categories"].toArray())
        categories += QStringLiteral(" ,") + c.toObject()["name"].toString();
    // Booleans are expected as "1" or "0". A missing key reads as false and therefore expects "0".
    const auto flag = [&](const char* name) { return p[QLatin1String(name)].toBool() ? "1" : "0"; };
    return {{"id", shopText(p["id"])},
            {"Pname", p["name"].toString()},
            {"slug", p["slug"].toString()},
            {"permalink", p["permalink"].toString()},
            {"Ptype", p["type"].toString()},
            {"pstatus", p["status"].toString()},
            {"catalog_visibility", p["catalog_visibility"].toString()},
            {"pdescription", p["description"].toString()},
            {"short_description", p["short_description"].toString()},
            {"sku", p["sku"].toString()},
            {"price", p["price"].toString()},
            {"regular_price", p["regular_price"].toString()},
            {"sale_price", p["sale_price"].toString()},
            {"tax_status", p["tax_status"].toString()},
            {"tax_class", p["tax_class"].toString()},
            {"stock_quantity", shopText(p["stock_quantity"])},
            {"stock_status", p["stock_status"].toString()},
            {"date_created", shopDate(p["date_created"])},
            {"date_modified", shopDate(p["date_modified"])},
            {"featured", flag("featured")},
            {"pvirtual", flag("virtual")},
            {"manage_stock", flag("manage_stock")},
            {"categories", categories}};
}

// The first value of the query as an int. A NULL or non-numeric value gives 0.
int count(const QSqlDatabase& db, const QString& sql) {
    return scalar(db, sql).toInt();
}

// A per-user home with the embedded database, whose config.ini trusts the shop's certificate the way a shop
// owner would: a TrustedCertificates line added by hand.
struct RealHome : TestHome {
    // The network settings read back after the trust line was written; access() hands them to
    // every ShopAccess of this home.
    NetworkSettings network;

    bool setUpTrusting(const QString& certFile) {
        if (!setUp())
            return false;
        // An empty path leaves config.ini untouched, so the shop's certificate stays untrusted.
        // The last storeTest row relies on this.
        if (!certFile.isEmpty()) {
            QFile config(dm.configFile());
            if (!config.open(QIODevice::Append | QIODevice::Text))
                return false;
            // The QFile closes at the end of this block, before the settings are read back below,
            // so the appended line is already on disk.
            config.write("TrustedCertificates=" + certFile.toUtf8() + '\n');
        }
        network = NetworkSettings::from(dm.storedParamsOrDefaults());
        // Succeeds only when the certificate was accepted and untrusted certificates are not
        // allowed. A passing test therefore cannot come from accepting any certificate.
        return network.certificateProblem.isEmpty() && !network.acceptUntrustedCertificates;
    }
};

} // namespace

// QtTest runs the slots in declaration order: initTestCase seeds the shop, and each test then
// builds its own RealHome with an empty local database. The shop, by contrast, is shared, and
// tests change it (status changes, trashing, a refund). takeOrder hands each seeded order to at
// most one test or data row.
class TestRealShop : public QObject {
    Q_OBJECT

    QString m_https, m_http, m_key, m_secret, m_cert;
    // Created in initTestCase, after the variables are known to be set; every later slot uses it
    // as the reference reader.
    std::unique_ptr<RestApi> m_api;
    // Base-36 of the current milliseconds. It goes into product names, SKUs, order meta data and
    // the refund reason, so runs on the same shop do not collide.
    QString m_marker;                         // this run's mark on what it creates
    QHash<QString, QList<qint64>> m_byStatus; // this run's orders by the status they were created with
    QElapsedTimer m_clock;

    // The same key and secret at either address, with the trust settings of that particular home.
    ShopAccess access(const QString& url, const RealHome& home) const {
        return ShopAccess{url, m_key, m_secret, home.network};
    }

    // Hands out the first remaining seeded order of that status and removes it, so no two tests or
    // data rows change the same order. When none is left, qFatal ends the whole run.
    qint64 takeOrder(const QString& status) {
        QList<qint64>& ids = m_byStatus[status];
        if (ids.isEmpty())
            qFatal("no %s order left", qPrintable(status));
        return ids.takeFirst();
    }

    // A category of that name: created, or the one the shop already has (a term must be unique).
    qint64 category(const QString& name) {
        // A 201 answer returns the new id. A term_exists error carries the existing term's id in
        // data.resource_id, which lets unmarked names such as "Lamps" be reused on every run.
        // Anything else is fatal.
        const RestApi::Reply r =
            m_api->send("POST", QStringLiteral("/products/categories"), {}, QJsonObject{{"name", name}});
        if (r.status == 201)
            return r.object()["id"].toInteger();
        if (r.object()["code"].toString() == u"term_exists")
            return r.object()["data"].toObject()["resource_id"].toInteger();
        qFatal("category %s: %s", qPrintable(name), qPrintable(r.describe()));
    }

    qint64 product(QJsonObject p) {
        // Any answer other than 201 Created aborts the run, naming the product.
        const RestApi::Reply r = m_api->send("POST", QStringLiteral("/products"), {}, p);
        if (r.status != 201)
            qFatal("product %s: %s", qPrintable(p["name"].toString()), qPrintable(r.describe()));
        return r.object()["id"].toInteger();
    }

    void seedShop();

private slots:
    void initTestCase();
    void storeTest_data();
    void storeTest();
    void orderSyncStoresWhatTheShopReports();
    void productSyncStoresWhatTheShopReports();
    void processingOrdersComeFromTheShop_data();
    void processingOrdersComeFromTheShop();
    void statusActionsAndTheNextSync_data();
    void statusActionsAndTheNextSync();
    void reconciliationFindsARefund();
    void cleanupTestCase();
};

void TestRealShop::initTestCase() {
    // Started first so that both the seeding time and the total time in cleanupTestCase include
    // the seeding.
    m_clock.start();
    m_https = env("REAL_SHOP_URL");
    m_http = env("REAL_SHOP_HTTP_URL");
    m_key = env("REAL_SHOP_CK");
    m_secret = env("REAL_SHOP_CS");
    m_cert = env("REAL_SHOP_CERT");
    // The data rows pair https with Basic and http with OAuth 1.0a, so each variable must carry
    // the matching scheme.
    QVERIFY2(m_https.startsWith(QLatin1String("https://")), qPrintable(m_https));
    QVERIFY2(m_http.startsWith(QLatin1String("http://")), qPrintable(m_http));
    // Only the file's existence is checked here; RealHome and RestApi both read it later.
    QVERIFY2(QFile::exists(m_cert), qPrintable(m_cert));
    // The reference client always uses the https address, whichever address a test row drives the
    // program through.
    m_api = std::make_unique<RestApi>(m_https, m_key, m_secret, m_cert);
    m_marker = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    // A failing check inside seedShop returns from seedShop only. The failure is still recorded
    // against initTestCase, and QtTest then skips the remaining tests.
    seedShop();
    qInfo("seeded in %.1f s (run %s)", m_clock.elapsed() / 1000.0, qPrintable(m_marker));
}

void TestRealShop::seedShop() {
    // Taxes on, with Saudi VAT that applies to shipping too, so orders to Saudi Arabia get tax lines.
    RestApi::Reply r = m_api->send("PUT", QStringLiteral("/settings/general/woocommerce_calc_taxes"), {},
                                   QJsonObject{{"value", "yes"}});
    // Setting the option on every run keeps it in place regardless of the shop's earlier state.
    QVERIFY2(r.status == 200, qPrintable(r.describe()));
    bool haveVat = false;
    // A rate counts as present only for country SA with a numeric rate of 15, so "15.0000"
    // matches, and with shipping taxed. A new rate is added only when none matches, so repeated
    // runs do not pile up rates.
    for (const QJsonValue& t : m_api->all(QStringLiteral("/taxes"))) {
        const QJsonObject rate = t.toObject();
        haveVat = haveVat || (rate["country"].toString() == u"SA" &&
                              rate["rate"].toString().toDouble() == 15 && rate["shipping"].toBool());
    }
    if (!haveVat) {
        r = m_api->send(
            "POST", QStringLiteral("/taxes"), {},
            QJsonObject{{"country", "SA"}, {"rate", "15.0000"}, {"name", "VAT"}, {"shipping", true}});
        QVERIFY2(r.status == 201, qPrintable(r.describe()));
    }

    // Category names carry no marker, so every run shares the same two categories through
    // category().
    const qint64 clothes = category(QStringLiteral("ملابس"));
    const qint64 lamps = category(QStringLiteral("Lamps"));
    // For example "QB-<MARKER>-" followed by SHIRT or VASE. SKUs must not clash across runs, which
    // the marker ensures.
    const QString sku = QStringLiteral("QB-%1-").arg(m_marker.toUpper());

    // The shirt carries an image the shop downloads from itself (over http: it does not trust its own
    // certificate either).
    QJsonObject shirt{
        {"name", QStringLiteral("قميص قطن %1").arg(m_marker)},
        {"sku", sku + QStringLiteral("SHIRT")},
        {"regular_price", "1250.00"},
        {"description", QStringLiteral("قميص قطني فاخر")},
        {"short_description", QStringLiteral("<b>جديد</b>")},
        {"categories", QJsonArray{QJsonObject{{"id", clothes}}}},
        {"images",
         QJsonArray{QJsonObject{{"src", m_http + QStringLiteral("/wp-includes/images/w-logo-blue.png")}}}}};
    // The first attempt includes the image. If the shop rejects it, the shirt is created again
    // without images, and the item comparisons then expect whatever image the shop reports.
    RestApi::Reply created = m_api->send("POST", QStringLiteral("/products"), {}, shirt);
    if (created.status != 201) {
        qWarning("the shop could not sideload the product image, going on without: %s",
                 qPrintable(created.describe()));
        shirt.remove("images");
        created = m_api->send("POST", QStringLiteral("/products"), {}, shirt);
    }
    QVERIFY2(created.status == 201, qPrintable(created.describe()));
    const qint64 shirtId = created.object()["id"].toInteger();
    // The stock of 400 exceeds the lamps these orders take: 24 orders with i % 3 == 0 take 2 each
    // (48) and 14 with i % 5 == 4 take 3 each (42), 90 in all.
    const qint64 lamp = product({{"name", QStringLiteral("Desk lamp %1").arg(m_marker)},
                                 {"regular_price", "18.50"},
                                 {"sale_price", "15.00"},
                                 {"featured", true},
                                 {"manage_stock", true},
                                 {"stock_quantity", 400},
                                 {"categories", QJsonArray{QJsonObject{{"id", lamps}}}}});
    // Arabic with a character outside the BMP: the shop writes it as a \u surrogate pair.
    const qint64 bulb =
        product({{"name", QStringLiteral("مصباح ذكي 💡 %1").arg(m_marker)},
                 {"regular_price", "99.99"},
                 {"virtual", true},
                 {"categories", QJsonArray{QJsonObject{{"id", clothes}}, QJsonObject{{"id", lamps}}}}});
    // Its id is not needed; it only has to exist for the product comparison.
    product({{"name", QStringLiteral("Draft sample %1").arg(m_marker)}, {"status", "draft"}});
    // Ordered, then deleted: its order lines keep no product (the shop sends "sku": null).
    const qint64 vase = product({{"name", QStringLiteral("Discontinued vase %1").arg(m_marker)},
                                 {"sku", sku + QStringLiteral("VASE")},
                                 {"regular_price", "300.00"}});

    // Order i gets statuses[i % 7], so the 70 orders give 10 of each status for takeOrder to hand
    // out.
    const QStringList statuses = {"pending",   "processing", "on-hold", "completed",
                                  "cancelled", "refunded",   "failed"};
    constexpr int kOrders = 70; // more than one sync page of 60
    QJsonArray create;
    for (int i = 0; i < kOrders; ++i) {
        // Even orders use Arabic names, addresses, cash on delivery, an Arabic shipping title and
        // a fee line; odd ones use English and bank transfer.
        const bool arabic = i % 2 == 0;
        // i = 8, 17, …, 62 gives 7 orders to the US; the other 63 go to Saudi Arabia and are
        // expected to carry VAT lines.
        const QString country = i % 9 == 8 ? QStringLiteral("US") : QStringLiteral("SA"); // US: no tax lines
        QJsonObject billing{
            {"first_name", arabic ? QStringLiteral("ريم") : QStringLiteral("John")},
            {"last_name", arabic ? QStringLiteral("العتيبي") : QStringLiteral("Smith")},
            {"address_1", arabic ? QStringLiteral("شارع الملك فهد") : QStringLiteral("1 Main St")},
            {"address_2", arabic ? QStringLiteral("مبنى %1").arg(i) : QString()},
            {"city", arabic ? QStringLiteral("الرياض") : QStringLiteral("Jeddah")},
            {"state", country == u"US" ? QStringLiteral("CA")
                      : arabic         ? QStringLiteral("منطقة الرياض")
                                       : QStringLiteral("Makkah")},
            {"postcode", "12211"},
            {"country", country},
            {"email", QStringLiteral("buyer%1@example.com").arg(i)},
            {"phone", QStringLiteral("05%1").arg(10000000 + i)}};
        // Order 5 is an odd, English order, so with the first name removed it is expected as "
        // Smith".
        if (i == 5)
            billing.remove("first_name"); // a checkout without a first name
        QJsonArray lines;
        // Every order except those with i % 7 == 3 carries the shirt at 1250.00, once or twice.
        // Those others get four vases instead (1200.00), so every total stays above 1000.
        if (i % 7 != 3)
            lines.append(QJsonObject{{"product_id", shirtId}, {"quantity", 1 + i % 2}});
        if (i % 3 == 0)
            lines.append(QJsonObject{{"product_id", lamp}, {"quantity", 2}});
        if (i % 4 == 1)
            lines.append(QJsonObject{{"product_id", bulb}, {"quantity", 1}});
        if (i % 10 == 2)
            lines.append(QJsonObject{{"product_id", vase}, {"quantity", 4}});
        // Three lamps with a line total of 100.00 give a unit price of 100/3, which storage is
        // expected to show as "33.33".
        if (i % 5 == 4) // a line price of 33.333333333333336
            lines.append(QJsonObject{
                {"product_id", lamp}, {"quantity", 3}, {"subtotal", "100.00"}, {"total", "100.00"}});
        if (i % 7 == 3) // small, but still above 1,000
            lines.append(QJsonObject{{"product_id", vase}, {"quantity", 4}});
        // The meta data tags every order with this run's marker, alongside the marked product
        // names.
        QJsonObject order{
            {"status", statuses[i % statuses.size()]},
            {"currency", "SAR"},
            {"payment_method", i % 2 == 0 ? "cod" : "bacs"},
            {"payment_method_title", i % 2 == 0 ? "الدفع عند الاستلام" : "Direct bank transfer"},
            {"customer_note", i % 3 == 0   ? QStringLiteral("يرجى الاتصال قبل التوصيل")
                              : i % 3 == 1 ? QStringLiteral("Leave it at the door")
                                           : QString()},
            {"billing", billing},
            {"shipping", QJsonObject{{"first_name", billing["first_name"]},
                                     {"last_name", billing["last_name"]},
                                     {"address_1", billing["address_1"]},
                                     {"city", billing["city"]},
                                     {"country", country}}},
            {"line_items", lines},
            {"shipping_lines", QJsonArray{QJsonObject{{"method_id", "flat_rate"},
                                                      {"method_title", arabic ? "شحن سريع" : "Flat rate"},
                                                      {"total", "25.00"}}}},
            {"meta_data", QJsonArray{QJsonObject{{"key", "quillerby_test_run"}, {"value", m_marker}}}}};
        // Fee lines exist on even orders only; the batch check expects fee_lines to be empty
        // exactly when i is odd.
        if (i % 2 == 0)
            order["fee_lines"] = QJsonArray{QJsonObject{
                {"name", "رسوم الدفع عند الاستلام"}, {"total", "10.00"}, {"tax_status", "taxable"}}};
        create.append(order);
    }
    // All 70 orders are created in one batch request; the 180 s transfer timeout in send covers
    // its duration.
    r = m_api->send("POST", QStringLiteral("/orders/batch"), {}, QJsonObject{{"create", create}});
    QVERIFY2(r.status == 200, qPrintable(r.describe()));
    // The checks below assume the answer lists the created orders in the order they were sent,
    // since the i-th answer is compared with statuses[i % 7].
    const QJsonArray made = r.object()["create"].toArray();
    QCOMPARE(made.size(), kOrders);
    int withTax = 0;
    for (int i = 0; i < made.size(); ++i) {
        const QJsonObject o = made[i].toObject();
        // An item of a batch can fail inside a 200 answer and then comes back as an object with an
        // error key, so each item is checked.
        QVERIFY2(!o.contains("error"), qPrintable(QJsonDocument(o).toJson()));
        QCOMPARE(o["status"].toString(), statuses[i % statuses.size()]);
        QVERIFY2(o["total"].toString().toDouble() > 1000, qPrintable(o["total"].toString()));
        QVERIFY(!o["shipping_lines"].toArray().isEmpty());
        QCOMPARE(o["fee_lines"].toArray().isEmpty(), i % 2 != 0);
        withTax += o["tax_lines"].toArray().isEmpty() ? 0 : 1;
        // The ids are filed under the status the shop confirmed, in creation order, which is the
        // order takeOrder hands them out.
        m_byStatus[o["status"].toString()].append(o["id"].toInteger());
    }
    // 70 * 8 / 9 is 62 in integer arithmetic, and the 63 Saudi orders are expected to reach it.
    QVERIFY2(withTax >= kOrders * 8 / 9, qPrintable(QString::number(withTax)));
    // force=true asks for a permanent deletion, so the order lines of the vase refer to a product
    // that no longer exists.
    r = m_api->send("DELETE", QStringLiteral("/products/%1").arg(vase),
                    {{QStringLiteral("force"), QStringLiteral("true")}});
    QVERIFY2(r.status == 200, qPrintable(r.describe()));
}

// An empty key or secret stands for the real credential; storeTest substitutes it. A message
// ending in '=' is a fragment that only needs to appear in the text shown; any other message must
// match the whole text after the error prefix.
void TestRealShop::storeTest_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("key"); // "" = the real one
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("trustCertificate");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message"); // after "An error occurred.\r\n"; "" = the success text

    // The environment is read again here rather than taken from the members filled in by
    // initTestCase.
    const QString https = env("REAL_SHOP_URL"), http = env("REAL_SHOP_HTTP_URL");
    // Every expected error message names the request the store test makes: the row's link followed
    // by this path.
    const QString settings = QStringLiteral("/wp-json/wc/v3/settings/general");
    const QString unknownKey = QStringLiteral("ck_") + QString(40, u'0');
    QTest::newRow("https, Basic") << https << ""
                                  << "" << true << int(StoreTestOutcome::Connected) << "";
    QTest::newRow("http, OAuth 1.0a") << http << ""
                                      << "" << true << int(StoreTestOutcome::Connected) << "";
    QTest::newRow("https, unknown key")
        << https << unknownKey << "" << true << int(StoreTestOutcome::Failed)
        << QStringLiteral(
               "The shop answered \"401 Unauthorized\" to GET %1: Sorry, you cannot list resources.")
               .arg(https + settings);
    QTest::newRow("https, wrong secret")
        << https << ""
        << "cs_wrong" << true << int(StoreTestOutcome::Failed)
        << QStringLiteral("The shop answered \"401 Unauthorized\" to GET %1: Consumer secret is invalid.")
               .arg(https + settings);
    QTest::newRow("http, wrong secret")
        << http << ""
        << "cs_wrong" << true << int(StoreTestOutcome::Failed)
        << QStringLiteral("The shop answered \"401 Unauthorized\" to GET %1: Invalid signature - provided "
                          "signature does not match.")
               .arg(http + settings);
    QTest::newRow("http, unknown key")
        << http << unknownKey << "" << true << int(StoreTestOutcome::Failed)
        << QStringLiteral("The shop answered \"401 Unauthorized\" to GET %1: Consumer key is invalid.")
               .arg(http + settings);
    // A wrong path under the real host, so the settings request gets a 404 at the typo address.
    QTest::newRow("https, not the shop's address")
        << https + QStringLiteral("/shop-typo") << ""
        << "" << true << int(StoreTestOutcome::Failed)
        << QStringLiteral("The shop answered \"404 Not Found\" to GET %1.")
               .arg(https + "/shop-typo" + settings);
    // The shop's certificate is its own: without TrustedCertificates it is refused, and the message says how
    // to trust it.
    QTest::newRow("https, certificate not trusted")
        << https << ""
        << "" << false << int(StoreTestOutcome::Failed) << "TrustedCertificates=";
}

void TestRealShop::storeTest() {
    QFETCH(QString, link);
    QFETCH(QString, key);
    QFETCH(QString, secret);
    QFETCH(bool, trustCertificate);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    // The real credentials are filled in only for rows that left the column empty.
    if (key.isEmpty())
        key = m_key;
    if (secret.isEmpty())
        secret = m_secret;
    // Each row gets a new home, so a shop stored by an earlier row cannot make a failing row look
    // stored.
    RealHome home;
    QVERIFY(home.setUpTrusting(trustCertificate ? m_cert : QString()));
    QStringList shown;
    StoreTestServices services;
    services.database = [&] { return home.dm.local(); };
    services.catalogue = &home.dm.catalogue();
    services.network = &home.network;
    services.message = [&](const QString& text) { shown << text; };

    // Exactly one message is expected, whatever the outcome.
    QCOMPARE(int(runStoreTest({link, key, secret}, services)), outcome);
    QCOMPARE(shown.size(), 1);
    const auto stored = firstStoredShop(home.dm.local(), home.dm.catalogue());
    // On success the stored shop must hold the inputs as given. Its currency must equal the shop's
    // currency setting, read through the reference client. websites000 must hold exactly one row.
    if (outcome == int(StoreTestOutcome::Connected)) {
        QCOMPARE(shown.first(), storeTestSuccessText());
        QVERIFY(stored);
        QCOMPARE(stored->website, link);
        QCOMPARE(stored->key, key);
        QCOMPARE(stored->secret, secret);
        const QJsonObject currency =
            m_api->send("GET", QStringLiteral("/settings/general/woocommerce_currency")).object();
        QCOMPARE(stored->currency, currency["value"].toString());
        QCOMPARE(count(home.dm.local(), QStringLiteral("select count(*) from websites000")), 1);
        return;
    }
    // On failure nothing may be stored, and the message must start with the fixed prefix.
    QVERIFY(!stored);
    const QString prefix = QStringLiteral("An error occurred.\r\n");
    QVERIFY2(shown.first().startsWith(prefix), qPrintable(shown.first()));
    if (message.endsWith(u'='))
        QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
    else
        QCOMPARE(shown.first(), prefix + message);
}

void TestRealShop::orderSyncStoresWhatTheShopReports() {
    RealHome home;
    QVERIFY(home.setUpTrusting(m_cert));
    QElapsedTimer timer;
    timer.start();
    const OrderSyncResult result = OrderSync(home.dm, access(m_https, home)).run({});
    qInfo("order sync: %d orders reported, %d pages, %.1f s", result.ordersReported, result.pages,
          timer.elapsed() / 1000.0);

    const QJsonArray orders = m_api->all(QStringLiteral("/orders"));
    // The sync must see every order in the shop, all statuses and all earlier runs included, not
    // just this run's.
    QCOMPARE(result.ordersReported, orders.size());
    QVERIFY2(orders.size() > OrderSync::kPageSize, "the shop must hold more than one sync page of orders");
    // A ceiling division: 70 orders with a page size of 60 give (70 + 59) / 60 = 2 pages.
    QCOMPARE(result.pages, (orders.size() + OrderSync::kPageSize - 1) / OrderSync::kPageSize);
    const QSqlDatabase db = home.dm.local();
    QSet<QString> statuses;
    int stored = 0, items = 0;
    for (const QJsonValue& v : orders) {
        const QJsonObject o = v.toObject();
        // shopText gives the id in the same text form the stored Order_id is compared in.
        const QString id = shopText(o["id"]);
        statuses.insert(o["status"].toString());
        // Processing orders must leave no trace in either the history or its items.
        if (o["status"].toString() == u"processing") {
            // Orders waiting to be processed come from the relay, never from the history.
            QCOMPARE(
                count(db, QStringLiteral("select count(*) from Orders000 where Order_id = '%1'").arg(id)), 0);
            QCOMPARE(
                count(db, QStringLiteral("select count(*) from orderitems where order_id = '%1'").arg(id)),
                0);
            continue;
        }
        const QString difference = orderDifference(db, o);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        ++stored;
        items += o["line_items"].toArray().size();
    }
    // Every compared order counts as added, and the table counts prove that nothing besides the
    // compared orders and their line items was stored.
    QCOMPARE(result.added, stored);
    QCOMPARE(count(db, QStringLiteral("select count(*) from Orders000")), stored);
    QCOMPARE(count(db, QStringLiteral("select count(*) from orderitems")), items);
    // Across all runs the shop must hold every status, including processing, which the loop above
    // skips.
    for (const char* status :
         {"pending", "processing", "on-hold", "completed", "cancelled", "refunded", "failed"})
        QVERIFY2(statuses.contains(QLatin1String(status)), status);

    // What this run seeded is in there, Arabic included, and the shop's own quirks with it.
    QVERIFY(
        count(db, QStringLiteral("select count(*) from Orders000 where _billing_first_name = 'ريم العتيبي' "
                                 "and Customer_note = 'يرجى الاتصال قبل التوصيل'")) > 0);
    // The seeded order without a first name is stored with only the space and the last name.
    QVERIFY(count(db, QStringLiteral("select count(*) from Orders000 where _billing_first_name = ' Smith'")) >
            0);
    // Lines of a deleted product: the shop sends "sku": null and an image without address; both are empty.
    QVERIFY(count(db, QStringLiteral("select count(*) from orderitems where item_name like "
                                     "'Discontinued vase%' and sku = '' and src = ''")) > 0);
    // The three-lamp lines of 100.00 priced at 100/3, grouped to two decimals.
    QVERIFY(count(db, QStringLiteral("select count(*) from orderitems where price = '33.33'")) > 0);
}

void TestRealShop::productSyncStoresWhatTheShopReports() {
    RealHome home;
    QVERIFY(home.setUpTrusting(m_cert));
    // A fresh home, so the first run fetches the whole catalogue.
    const ProductSyncResult result = ProductSync(home.dm, access(m_https, home)).run({});
    const QJsonArray products = m_api->all(QStringLiteral("/products"));
    // result.products must count every product the shop lists, and Products000 must hold exactly
    // as many rows.
    QCOMPARE(result.products, products.size());
    const QSqlDatabase db = home.dm.local();
    QCOMPARE(count(db, QStringLiteral("select count(*) from Products000")), products.size());
    for (const QJsonValue& v : products) {
        const QJsonObject p = v.toObject();
        QSqlQuery q = execSql(
            db, QStringLiteral("select %1 from Products000 where id = :id").arg(kProductColumns.join(u',')),
            {{QStringLiteral("id"), shopText(p["id"])}});
        QVERIFY2(q.next(), qPrintable(shopText(p["id"])));
        Row actual;
        for (int c = 0; c < kProductColumns.size(); ++c)
            actual.append({kProductColumns[c], cell(q.value(c), kProductColumns[c].startsWith(u"date_"))});
        const QString difference =
            firstDifference(QStringLiteral("product ") + shopText(p["id"]), expectedProductRow(p), actual);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    // The bulb's name is unique to this run, so exactly one product carries it.
    const auto arabic = scalar(db, QStringLiteral("select categories from Products000 where Pname = :n"),
                               {{QStringLiteral("n"), QStringLiteral("مصباح ذكي 💡 %1").arg(m_marker)}});
    QCOMPARE(arabic.toString(), QStringLiteral(" ,Lamps ,ملابس")); // the shop lists them by name

    // Nothing changed since: the next run asks for products changed after the newest one and gets none.
    QCOMPARE(ProductSync(home.dm, access(m_https, home)).run({}).products, 0);
}

void TestRealShop::processingOrdersComeFromTheShop_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("https, Basic") << env("REAL_SHOP_URL");
    QTest::newRow("http, OAuth 1.0a") << env("REAL_SHOP_HTTP_URL");
}

// Without a relay service of its own, the program asks the shop for the orders waiting to be processed.
void TestRealShop::processingOrdersComeFromTheShop() {
    QFETCH(QString, link);
    RealHome home;
    QVERIFY(home.setUpTrusting(m_cert));
    // The relay client is given an empty first argument and asked for the processing orders
    // directly from the shop.
    const JsonValue orders =
        RelayClient(QString(), home.network).fetchProcessingOrders(m_key, m_secret, link);
    QList<qint64> fetched, reported;
    // Every fetched order must be a processing order, collected in the order received.
    for (const JsonValue& o : orders.elements()) {
        QCOMPARE(o[u"status"].text(), QStringLiteral("processing"));
        fetched << o[u"id"].text().toLongLong();
    }
    for (const QJsonValue& v :
         m_api->all(QStringLiteral("/orders"), {{QStringLiteral("status"), QStringLiteral("processing")}}))
        reported << v.toObject()["id"].toInteger();
    QVERIFY(!reported.isEmpty());
    QCOMPARE(fetched, reported); // newest first, each once

    // The retrieval writes them into the working tables, with the shop's tax lines; the list is the shop's.
    const WorkingOrders working = OrderRetrieval(home.dm, access(link, home), QString()).run();
    QList<qint64> listed;
    for (const WorkingOrderRow& row : working.rows)
        listed << row.orderId().toLongLong();
    QCOMPARE(listed, reported);
    QCOMPARE(count(home.dm.local(), QStringLiteral("select count(*) from copyfromexcel")), int(reported.size()));
    QVERIFY(count(home.dm.local(), QStringLiteral("select count(*) from OrderProductsTaxes")) > 0);
    QCOMPARE(working.summary.orders, int(reported.size()));

    // "Apply" on one of them: the shop sees the new status.
    const QString first = working.rows.first().orderId();
    applyStatusAction(access(link, home), StatusAction::OnHold, {first}, {});
    QCOMPARE(m_api->order(first.toLongLong())["status"].toString(), QStringLiteral("on-hold"));
    // Moving it on to completed takes it out of the processing list.
    applyStatusAction(access(link, home), StatusAction::Completed, {first}, {});
}

// Both rows run the whole scenario; takeOrder gives the second row its own orders, since the first
// row has already changed its own.
void TestRealShop::statusActionsAndTheNextSync_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("https, Basic") << env("REAL_SHOP_URL");
    QTest::newRow("http, OAuth 1.0a") << env("REAL_SHOP_HTTP_URL");
}

void TestRealShop::statusActionsAndTheNextSync() {
    QFETCH(QString, link);
    RealHome home;
    QVERIFY(home.setUpTrusting(m_cert));
    const QSqlDatabase db = home.dm.local();
    const auto sync = [&] { return OrderSync(home.dm, access(link, home)).run({}); };
    // The first sync fills the fresh history that the later syncs are measured against.
    sync();
    // Two on-hold orders are taken: one for a single change, one for the round trip.
    const qint64 onHold = takeOrder(QStringLiteral("on-hold"));
    const qint64 processing = takeOrder(QStringLiteral("processing"));
    const qint64 pending = takeOrder(QStringLiteral("pending"));
    const qint64 roundTrip = takeOrder(QStringLiteral("on-hold")); // on-hold, processing, completed
    // cell turns a null result into "<NULL>", which for the processing order stands for its
    // absence from the history.
    const auto storedStatus = [&](qint64 id) {
        return cell(scalar(db, QStringLiteral("select Status from Orders000 where Order_id = :id"),
                           {{QStringLiteral("id"), QString::number(id)}}));
    };
    const auto storedItems = [&](qint64 id) {
        return count(db, QStringLiteral("select count(*) from orderitems where order_id = '%1'").arg(id));
    };
    // After the first sync, on-hold and pending orders are in the history under their status, and
    // the processing order is not in it at all.
    QCOMPARE(storedStatus(onHold), QStringLiteral("on-hold"));
    QCOMPARE(storedStatus(processing), QStringLiteral("<NULL>"));
    QCOMPARE(storedStatus(pending), QStringLiteral("pending"));
    QCOMPARE(storedStatus(roundTrip), QStringLiteral("on-hold"));

    // Changes made through the program's own client at the row's address, each confirmed through
    // the reference client.
    ShopClient action(link, m_key, m_secret, ShopOperation::StatusAction, home.network);
    const auto orderPath = [](qint64 id) { return QStringLiteral("/wp-json/wc/v3/orders/%1").arg(id); };
    // A failing QCOMPARE here only returns from the lambda, which is why the test checks
    // QTest::currentTestFailed after these calls.
    const auto setStatus = [&](qint64 id, const QString& status) {
        const ShopResponse answer =
            action.put(orderPath(id), QStringLiteral(R"({"status":"%1"})").arg(status).toUtf8());
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json()[u"id"].text(), QString::number(id));
        QCOMPARE(answer.json()[u"status"].text(), status);
        QCOMPARE(m_api->order(id)["status"].toString(), status);
    };
    // The order as the shop shows it at this address (image addresses follow the scheme of the request).
    const auto shopOrder = [&](qint64 id) {
        // Read through the row's address because image addresses follow the request's scheme, and
        // expectedItems compares src.
        return QJsonDocument::fromJson(action.get(UriBuilder::forShop(link, orderPath(id))).body).object();
    };
    setStatus(onHold, QStringLiteral("completed"));
    setStatus(processing, QStringLiteral("completed"));
    setStatus(roundTrip, QStringLiteral("processing"));
    if (QTest::currentTestFailed())
        return;
    // Trashing answers with the order as it was; only a later read shows it in the trash.
    const QString modifiedBefore = m_api->order(pending)["date_modified"].toString();
    const ShopResponse trashed = action.del(action.uri(orderPath(pending)));
    QCOMPARE(trashed.status, 200);
    QCOMPARE(trashed.json()[u"id"].text(), QString::number(pending));
    QCOMPARE(trashed.json()[u"status"].text(), QStringLiteral("pending"));
    // The DELETE answer shows the order as it was; only the read that follows reports "trash".
    QCOMPARE(trashed.json()[u"date_modified"].text(), modifiedBefore);
    QCOMPARE(m_api->order(pending)["status"].toString(), QStringLiteral("trash"));
    // A second DELETE of the trashed order must throw Error with the shop's 410 text, which names
    // the full address.
    try {
        action.del(action.uri(orderPath(pending)));
        QFAIL("a second trash must fail");
    } catch (const Error& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("The shop answered \"410 Gone\" to DELETE %1: The shop_order has "
                                "already been deleted.")
                     .arg(link + orderPath(pending)));
    }

    // The next sync asks only for what changed after the newest stored order, as the shop counts it.
    const OrderSyncStart start = OrderSync(home.dm, access(link, home)).startPoint();
    QVERIFY(!start.modifiedAfter.isEmpty());
    const QJsonArray changed =
        m_api->all(QStringLiteral("/orders"), {{QStringLiteral("modified_after"), start.modifiedAfter}});
    // The list must be shorter than the stored history, otherwise the start point would not narrow
    // anything.
    QVERIFY2(changed.size() < start.storedOrders, "modified_after must narrow the list");
    QSet<qint64> changedIds;
    for (const QJsonValue& v : changed)
        changedIds.insert(v.toObject()["id"].toInteger());
    QVERIFY(changedIds.contains(onHold));
    QVERIFY(changedIds.contains(processing));
    QVERIFY(changedIds.contains(roundTrip));
    QVERIFY(!changedIds.contains(pending)); // trashed orders are in no list

    // The second sync must be reported exactly the predicted orders. The completed former
    // processing order is added, the round trip order leaves the history, and status changes are
    // counted without fixing their number.
    const OrderSyncResult second = sync();
    QCOMPARE(second.ordersReported, changed.size());
    QVERIFY(second.statusChanges >= 2);
    QVERIFY(second.removed >= 1);
    QVERIFY(second.added >= 1);
    QCOMPARE(storedStatus(onHold), QStringLiteral("completed"));
    // The former processing order is now compared in full: row and items.
    QString difference = orderDifference(db, shopOrder(processing)); // left "processing": in, whole
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(storedStatus(roundTrip), QStringLiteral("<NULL>")); // back in "processing": out of the history
    // The round trip's items are still present after its row has left the history.
    QVERIFY(storedItems(roundTrip) > 0);

    // Completed at last, it comes back with one set of items.
    setStatus(roundTrip, QStringLiteral("completed"));
    // After the order is completed once more, the sync adds it again. The full comparison then
    // proves its items were not duplicated, and the distinct count proves no Order_id is stored
    // twice.
    QVERIFY(sync().added >= 1);
    difference = orderDifference(db, shopOrder(roundTrip));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(count(db, QStringLiteral("select count(*) from Orders000")),
             count(db, QStringLiteral("select count(distinct Order_id) from Orders000")));

    // Nothing changed since: the next run is reported the same changed orders again (its start point is the
    // newest order's creation) and changes nothing.
    const OrderSyncResult last = sync();
    // No additions and no status changes on the last run.
    QCOMPARE(last.added, 0);
    QCOMPARE(last.statusChanges, 0);
}

// A refund made through the shop's REST API after the synchronisation: the reconciliation of that day finds
// it, once, with the refunded amount; the history and the shop agree on the order otherwise.
void TestRealShop::reconciliationFindsARefund() {
    RealHome home;
    QVERIFY(home.setUpTrusting(m_cert));
    // One ShopAccess serves both the sync and every reconciliation below.
    const ShopAccess shop = access(m_https, home);
    OrderSync(home.dm, shop).run({});
    const qint64 id = takeOrder(QStringLiteral("completed"));
    const QString orderId = QString::number(id);
    // The reconciliation runs over the order's creation day alone, taken from the shop's ISO
    // date_created.
    const QDate day = QDateTime::fromString(m_api->order(id)["date_created"].toString(), Qt::ISODate).date();
    QVERIFY(day.isValid());
    // Keeps only the differences about this order; other orders of the same day may differ for
    // reasons of their own.
    const auto differencesOf = [&] {
        QList<ReconciliationDifference> out;
        for (const ReconciliationDifference& d : Reconciliation(home.dm, shop).run(day, day).differences)
            if (d.orderId == orderId)
                out << d;
        return out;
    };
    // Right after the sync the history and the shop must agree on this order.
    QCOMPARE(differencesOf().size(), 0);

    const RestApi::Reply refund =
        m_api->send("POST", QStringLiteral("/orders/%1/refunds").arg(id), {},
                    QJsonObject{{"amount", "1.25"}, {"reason", "reconciliation " + m_marker}, {"api_refund", false}});
    QVERIFY2(refund.status == 201, qPrintable(refund.describe()));
    const qint64 refundId = refund.object()["id"].toInteger();
    const QList<ReconciliationDifference> found = differencesOf();
    // The refund is the shop's for good only while this test needs it.
    m_api->send("DELETE", QStringLiteral("/orders/%1/refunds/%2").arg(id).arg(refundId),
                {{QStringLiteral("force"), QStringLiteral("true")}});
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].kind, DifferenceKind::RefundNotReflected);
    // The refund shows as a negative shop value of the refunded amount, on an order still
    // completed.
    QCOMPARE(found[0].shopValue, QStringLiteral("-1.25"));
    QCOMPARE(found[0].shopStatus, QStringLiteral("completed"));
}

void TestRealShop::cleanupTestCase() {
    // Measured from the start of initTestCase, so the seeding time is included.
    qInfo("tst_realshop took %.1f s", m_clock.elapsed() / 1000.0);
}

// Like QTEST_MAIN, but without the shop's variables the program says which one is missing and reports
// itself skipped to CTest.
int main(int argc, char** argv) {
    // The variables are checked in the order of kVariables, and only the first missing one is
    // named.
    for (const char* name : kVariables) {
        if (qEnvironmentVariableIsEmpty(name)) {
            std::printf("SKIPPED: tst_realshop: %s is not set\n", name);
            // Returned before any Qt object exists, so nothing touches the network without a
            // configured shop.
            return 77;
        }
    }
    // The application object must exist before RestApi's network manager and the event loops in
    // send are used.
    QCoreApplication app(argc, argv);
    TestRealShop test;
    // Records this file's source path for QtTest, as QTEST_MAIN does.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_realshop.moc"
