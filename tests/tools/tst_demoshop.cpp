// The demo shop stands in for real WooCommerce shops in every other test and benchmark, so these tests
// hold it to what real shops do: paging headers, parameter checks, authentication rules, order changes,
// the relay, injected faults, and realistic, reproducible data.
#include "demoshop/demoshop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <algorithm>

using namespace quillerby::demo;

namespace {

const QString kOrders = QStringLiteral("/wp-json/wc/v3/orders");
const QString kProducts = QStringLiteral("/wp-json/wc/v3/products");
const QString kSettings = QStringLiteral("/wp-json/wc/v3/settings/general");
// Key and secret for shops that require credentials; tests build wrong credentials by swapping in
// other text such as "cs_wrong".
const QString kKey = QStringLiteral("ck_4f2b9d0c1e");
const QString kSecret = QStringLiteral("cs_8a7e6d5c4b");

// One HTTP reply as Client read it. status stays 0 when no HTTP status arrived, such as after a
// failed TLS handshake, and errorText then holds Qt's message.
struct Answer {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QString errorText;

    // Case-insensitive lookup returning the first match, or an empty array when the header is
    // absent, so a missing header compares equal to "".
    QByteArray header(const QByteArray& name) const {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        }
        return {};
    }
    // Both return an empty array or object when the body is not JSON of that shape, so list checks
    // on an error body see no ids.
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    // Empty when the body has no "code" member, which is how successful answers compare against an
    // empty expected code.
    QString code() const { return object().value(QLatin1String("code")).toString(); }
    // Reads each "id" as a JSON number and truncates it to an integer; an entry that is not an
    // object yields 0.
    QList<qint64> ids() const {
        QList<qint64> out;
        for (const QJsonValue& v : array())
            out << qint64(v.toObject().value(QLatin1String("id")).toDouble());
        return out;
    }
};

// Qt's client, trusting only the test CA for HTTPS.
class Client {
public:
    // Sets a JSON content type on every request, GET included. The spy is made before isFinished
    // is checked, so a reply that finished early is seen and a later one is awaited for at most 15
    // s.
    Answer send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        for (const auto& h : headers)
            request.setRawHeader(h.first, h.second);
        // Only for HTTPS: the test CA replaces the default list, so a server certificate not
        // signed by it fails the handshake and status stays 0.
        if (url.scheme() == u"https") {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setCaCertificates(
                QSslCertificate::fromPath(QStringLiteral(QUILLERBY_TLS_FIXTURES "/ca.pem")));
            request.setSslConfiguration(ssl);
        }
        QNetworkReply* reply = m_nam.sendCustomRequest(request, method, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(15000);
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.headers = reply->rawHeaderPairs();
        if (reply->error() != QNetworkReply::NoError)
            a.errorText = reply->errorString();
        // The reply is freed once the event loop runs again; its data has already been copied into
        // the Answer.
        reply->deleteLater();
        return a;
    }
    Answer get(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        return send("GET", url, {}, headers);
    }

private:
    QNetworkAccessManager m_nam;
};

// Keeps the shop's scheme, host and port and replaces the path; an empty query leaves the base
// address's query as it was.
QUrl urlOf(const DemoShop& shop, const QString& path, const QString& query = {}) {
    QUrl url = shop.baseUrl();
    url.setPath(path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

// Standard Basic credentials: "ck:cs" is encoded to "Y2s6Y3M=".
QPair<QByteArray, QByteArray> basicAuth(const QString& user, const QString& password) {
    return {"Authorization", "Basic " + (user + u':' + password).toUtf8().toBase64()};
}

// One-legged OAuth 1.0a written from RFC 5849 independently of the shop's code (and checked against a
// signature computed elsewhere in oauthSignerMatchesKnownAnswer).
QByteArray rfc3986(const QByteArray& text) {
    return text.toPercentEncoding(); // leaves exactly the unreserved ALPHA DIGIT - . _ ~
}

// Encodes every name and value, sorts the pairs by encoded name then value, joins them as
// name=value with '&', and signs method&uri&params with HMAC-SHA1. The key is the secret plus '&'
// with an empty token secret. For params b=2 and a=1 the last part is "a%3D1%26b%3D2".
QByteArray oauthSignature(const QByteArray& method, const QByteArray& baseUri,
                          QList<QPair<QByteArray, QByteArray>> params, const QByteArray& secret) {
    for (auto& p : params)
        p = {rfc3986(p.first), rfc3986(p.second)};
    // Sorting after encoding orders pairs by their encoded bytes, which the signature base string
    // requires; sorting raw values could order differently.
    std::sort(params.begin(), params.end());
    QByteArrayList pairs;
    for (const auto& p : params)
        pairs << p.first + '=' + p.second;
    const QByteArray base = method + '&' + rfc3986(baseUri) + '&' + rfc3986(pairs.join('&'));
    return QMessageAuthenticationCode::hash(base, secret + '&', QCryptographicHash::Sha1).toBase64();
}

// What the request needs beyond a plain GET: the URL to fetch and any headers to add.
struct OAuthRequest {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// Signs GET `url`; the oauth parameters go into the query or into an "Authorization: OAuth" header.
OAuthRequest signRequest(QUrl url, const QString& key, const QString& secret, qint64 timestamp,
                         const QByteArray& nonce, bool inHeader) {
    // The query is taken fully decoded, so each value enters the signature exactly once encoded by
    // rfc3986, whatever encoding the URL carried.
    QList<QPair<QByteArray, QByteArray>> query;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        query.append({item.first.toUtf8(), item.second.toUtf8()});
    const QList<QPair<QByteArray, QByteArray>> oauth = {
        {"oauth_consumer_key", key.toUtf8()},
        {"oauth_nonce", nonce},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", QByteArray::number(timestamp)},
        {"oauth_version", "1.0"},
    };
    // The base URI is the URL without its query: scheme, host, port and path as encoded text.
    QUrl base = url;
    base.setQuery(QString());
    const QByteArray signature = oauthSignature("GET", base.toEncoded(), query + oauth, secret.toUtf8());
    OAuthRequest out;
    // Header form: only the oauth parameters and the signature go into the header, each value
    // percent-encoded and quoted, e.g. oauth_nonce="n1"; the URL keeps its original query.
    if (inHeader) {
        QByteArrayList parts;
        for (const auto& p : oauth + QList<QPair<QByteArray, QByteArray>>{{"oauth_signature", signature}})
            parts << p.first + "=\"" + rfc3986(p.second) + '"';
        out.headers.append({"Authorization", "OAuth " + parts.join(", ")});
        out.url = url;
    } else {
        // Query form: the original parameters, the oauth ones and the signature are re-encoded
        // into a fresh query; StrictMode keeps QUrl from altering that encoding, so a '+' in the
        // Base64 signature travels as %2B.
        QByteArrayList parts;
        for (const auto& p :
             query + oauth + QList<QPair<QByteArray, QByteArray>>{{"oauth_signature", signature}})
            parts << rfc3986(p.first) + '=' + rfc3986(p.second);
        url.setQuery(QString::fromLatin1(parts.join('&')), QUrl::StrictMode);
        out.url = url;
    }
    return out;
}

// A minimal order: date_modified equals date_created unless given, and the total and billing
// details are the same for every order.
QJsonObject fixtureOrder(qint64 id, const QString& created, const QString& status,
                         const QString& modified = {}) {
    QJsonObject o{{"id", id},
                  {"status", status},
                  {"currency", "SAR"},
                  {"date_created", created},
                  {"date_modified", modified.isEmpty() ? created : modified},
                  {"total", "115.00"},
                  {"billing", QJsonObject{{"first_name", "Reem"}, {"phone", "0501234567"}}}};
    return o;
}

// Returns null after logging why the shop did not start, so each test's QVERIFY(shop) stops there
// instead of using a dead shop.
std::unique_ptr<DemoShop> started(DemoShopOptions options) {
    auto shop = std::make_unique<DemoShop>(std::move(options));
    QString error;
    if (!shop->start(&error)) {
        qWarning() << "demo shop did not start:" << error;
        return nullptr;
    }
    return shop;
}

// 25 orders, ids 101..125; two orders share each creation date, so ties are ordered by id.
std::unique_ptr<DemoShop> pagingShop() {
    // A shop with no generated orders, so only the 25 put below exist.
    auto shop = started({});
    if (!shop)
        return nullptr;
    // The day is 1 + i / 2: id 101 falls on 2024-01-01, ids 102 and 103 on 2024-01-02, and ids 124
    // and 125 on 2024-01-13.
    for (int i = 1; i <= 25; ++i)
        shop->putOrder(fixtureOrder(100 + i,
                                    QStringLiteral("2024-01-%1T10:00:00").arg(1 + i / 2, 2, 10, QChar(u'0')),
                                    QStringLiteral("completed")));
    return shop;
}

// Counts down from `to` to `from`, both included: (116, 125) gives 125 down to 116, ten ids; from
// > to gives an empty list.
QList<qint64> descendingIds(qint64 from, qint64 to) {
    QList<qint64> ids;
    for (qint64 id = to; id >= from; --id)
        ids << id;
    return ids;
}

} // namespace

// Each test starts its own shop on a free port, so no state carries over from one test to the
// next.
class TestDemoShop : public QObject {
    Q_OBJECT

private slots:
    void paging_data();
    void paging();
    void parameterChecks_data();
    void parameterChecks();
    void modifiedAfterIsStrict_data();
    void modifiedAfterIsStrict();
    void statusFilter_data();
    void statusFilter();
    void creationDatesAndFields_data();
    void creationDatesAndFields();

    void httpsAuthentication_data();
    void httpsAuthentication();
    void httpAuthentication_data();
    void httpAuthentication();
    void oauthSignerMatchesKnownAnswer();
    void oauthNonceCannotBeReplayed();

    void statusChangeAndTrash();
    void settingsCarryTheCurrency();
    void unknownRoutes_data();
    void unknownRoutes();
    void keepAliveAndPipelining();

    void relayOrders_data();
    void relayOrders();
    void relayRegistersCredentials();

    void injectedFaults_data();
    void injectedFaults();
    void faultsForTheFirstRequestsOnly_data();
    void faultsForTheFirstRequestsOnly();
    void delayDoesNotBlockOtherClients();

    void generatedDataIsDeterministic();
    void generatedDataLooksLikeARealShop();
    void generatedProductsLookReal();
    void twoHundredThousandOrders();
    void dataFileIsServed();
    void executableUsage();
};

// ---- lists ----

void TestDemoShop::paging_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<int>("totalPages");
    QTest::addColumn<QStringList>("links");

    // Without per_page the shop answers ten per page here: 25 orders make 3 pages, and the first
    // page holds the newest, 125 to 116.
    QTest::newRow("default page size") << QString() << descendingIds(116, 125) << 3 << QStringList{"next"};
    QTest::newRow("middle page") << "per_page=10&page=2" << descendingIds(106, 115) << 3
                                 << QStringList{"prev", "next"};
    QTest::newRow("last, short page")
        << "per_page=10&page=3" << descendingIds(101, 105) << 3 << QStringList{"prev"};
    QTest::newRow("one page holds all") << "per_page=100" << descendingIds(101, 125) << 1 << QStringList{};
    // A page past the end is an empty list, but the totals still describe the whole list and a
    // prev link is still given.
    QTest::newRow("beyond the last page")
        << "per_page=10&page=4" << QList<qint64>{} << 3 << QStringList{"prev"};
    // Five per page makes 25 / 5 = 5 pages; asc starts from the oldest id.
    QTest::newRow("oldest first") << "per_page=5&order=asc" << QList<qint64>{101, 102, 103, 104, 105} << 5
                                  << QStringList{"next"};
}

// Checks one page of the 25-order shop: its ids, the JSON content type, the totals and which of
// the prev and next links the Link header carries.
void TestDemoShop::paging() {
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);
    QFETCH(int, totalPages);
    QFETCH(QStringList, links);
    auto shop = pagingShop();
    QVERIFY(shop);
    Client client;
    const Answer a = client.get(urlOf(*shop, kOrders, query));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
    QCOMPARE(a.ids(), ids);
    // The total counts all matching orders, not those on this page, so it is 25 on every row.
    QCOMPARE(a.header("X-WP-Total"), QByteArray("25"));
    QCOMPARE(a.header("X-WP-TotalPages"), QByteArray::number(totalPages));

    const QString link = QString::fromLatin1(a.header("Link"));
    // Each rel must be present exactly when the row lists it.
    for (const QString& rel : {QStringLiteral("prev"), QStringLiteral("next")}) {
        const QRegularExpression re(QStringLiteral("<([^>]+)>; rel=\"%1\"").arg(rel));
        const auto m = re.match(link);
        QCOMPARE(m.hasMatch(), links.contains(rel));
        if (m.hasMatch()) { // a followed link asks for a neighbouring page with the same size
            const QUrlQuery target(QUrl(m.captured(1)));
            // Links are absolute and point back at the orders route of this shop.
            QVERIFY(QUrl(m.captured(1)).toString().startsWith(shop->baseUrl().toString() + kOrders));
            // The link repeats the request's per_page; when the request had none, both sides read
            // as empty, so the link must not add a per_page of its own.
            QCOMPARE(target.queryItemValue(QStringLiteral("per_page")),
                     QUrlQuery(query).queryItemValue(QStringLiteral("per_page")));
        }
    }
}

// One row per query; rows with an empty badParams must be answered with 200.
void TestDemoShop::parameterChecks_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("badParams");  // as the message names them; empty: accepted
    QTest::addColumn<QString>("detailCode"); // of the first bad parameter
    QTest::addColumn<QString>("detail");     // its text, as WooCommerce 7.9 words it

    // The same wording serves every out-of-range per_page, whether 0, 101 or negative.
    const QString perPageRange = QStringLiteral("per_page must be between 1 (inclusive) and 100 (inclusive)");
    QTest::newRow("per_page 1") << "per_page=1" << QString() << QString() << QString();
    QTest::newRow("per_page 100") << "per_page=100" << QString() << QString() << QString();
    QTest::newRow("per_page 0") << "per_page=0"
                                << "per_page"
                                << "rest_out_of_bounds" << perPageRange;
    QTest::newRow("per_page 101") << "per_page=101"
                                  << "per_page"
                                  << "rest_out_of_bounds" << perPageRange;
    QTest::newRow("per_page negative") << "per_page=-5"
                                       << "per_page"
                                       << "rest_out_of_bounds" << perPageRange;
    QTest::newRow("per_page not a number") << "per_page=ten"
                                           << "per_page"
                                           << "rest_invalid_type"
                                           << "per_page is not of type integer.";
    QTest::newRow("page 0") << "page=0"
                            << "page"
                            << "rest_out_of_bounds"
                            << "page must be greater than or equal to 1";
    QTest::newRow("modified_after not a date") << "modified_after=yesterday"
                                               << "modified_after"
                                               << "rest_invalid_date"
                                               << "Invalid date.";
    QTest::newRow("modified_after without time") << "modified_after=2024-03-05"
                                                 << "modified_after"
                                                 << "rest_invalid_date"
                                                 << "Invalid date.";
    // %2B decodes to '+', so the value ends in "+0300", an offset without a colon, which is
    // refused.
    QTest::newRow("offset without colon") << "modified_after=2024-03-05T17:42:10%2B0300"
                                          << "modified_after"
                                          << "rest_invalid_date"
                                          << "Invalid date.";
    QTest::newRow("lower-case z") << "modified_after=2024-03-05T17:42:10z"
                                  << "modified_after"
                                  << "rest_invalid_date"
                                  << "Invalid date.";
    // A lower-case t separator is accepted, while a lower-case z offset is refused.
    QTest::newRow("lower-case t") << "modified_after=2024-03-05t17:42:10" << QString() << QString()
                                  << QString();
    QTest::newRow("order sideways") << "order=up"
                                    << "order"
                                    << "rest_not_in_enum"
                                    << "order is not one of asc and desc.";
    QTest::newRow("unknown status in a list") << "status=completed,shipped"
                                              << "status"
                                              << "rest_not_in_enum"
                                              << "status[1] is not one of any, trash, auto-draft, pending, "
                                                 "processing, on-hold, completed, cancelled, "
                                                 "refunded, failed, and checkout-draft.";
    // Products take a single status.
    QTest::newRow("one product status") << "products?status=draft" << QString() << QString() << QString();
    // A comma list is refused for products even though orders accept one.
    QTest::newRow("product status list")
        << "products?status=publish,draft"
        << "status"
        << "rest_not_in_enum"
        << "status is not one of any, future, trash, draft, pending, private, and publish.";
    // All five parameters are bad; the message names them in the shop's declaration order, not in
    // the query's order, and the detail texts belong to the first name, page.
    QTest::newRow("named in declaration order") << "status=x&order=x&modified_after=x&per_page=0&page=0"
                                                << "page, per_page, modified_after, order, status"
                                                << "rest_out_of_bounds"
                                                << "page must be greater than or equal to 1";
}

// Sends the row's query to orders, or to products when it starts with "products?", and compares
// the error body member by member.
void TestDemoShop::parameterChecks() {
    QFETCH(QString, query);
    QFETCH(QString, badParams);
    QFETCH(QString, detailCode);
    QFETCH(QString, detail);
    auto shop = pagingShop();
    QVERIFY(shop);
    Client client;
    // mid(9) drops exactly the nine characters of "products?", leaving the query proper.
    const bool products = query.startsWith(u"products?");
    const Answer a =
        client.get(urlOf(*shop, products ? kProducts : kOrders, products ? query.mid(9) : query));
    // Accepted rows check only the status.
    if (badParams.isEmpty()) {
        QCOMPARE(a.status, 200);
        return;
    }
    QCOMPARE(a.status, 400);
    QCOMPARE(a.code(), QStringLiteral("rest_invalid_param"));
    QCOMPARE(a.object()["message"].toString(), QStringLiteral("Invalid parameter(s): ") + badParams);
    const QJsonObject data = a.object()["data"].toObject();
    QCOMPARE(data["status"].toInt(), 400);
    const QStringList names = badParams.split(QStringLiteral(", "));
    // The params object has one key per bad parameter named in the message.
    QCOMPARE(data["params"].toObject().keys().size(), names.size());
    const QString first = names.first();
    QCOMPARE(data["params"].toObject()[first].toString(), detail);
    // WordPress 6.1 repeats each problem under "details" with its own code.
    const QJsonObject details = data["details"].toObject()[first].toObject();
    QCOMPARE(details["code"].toString(), detailCode);
    QCOMPARE(details["message"].toString(), detail);
    // Only a type error carries data.param naming the parameter; for the other codes data is null.
    if (detailCode == u"rest_invalid_type")
        QCOMPARE(details["data"].toObject()["param"].toString(), first);
    else
        QVERIFY(details["data"].isNull());
}

// Three orders modified one second apart; each row gives the orders that modified_after keeps,
// newest created first.
void TestDemoShop::modifiedAfterIsStrict_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");

    // Orders 1, 2, 3 were modified at 17:42:09, :10 and :11 shop time (14:42:0x GMT).
    QTest::newRow("equal is not after") << "modified_after=2024-03-05 17:42:10" << QList<qint64>{3};
    // 17:42:09 is equal to order 1's time and thus excluded; orders 3 and 2 are later.
    QTest::newRow("T separator") << "modified_after=2024-03-05T17:42:09" << QList<qint64>{3, 2};
    // A value with an offset is converted to shop time (UTC+3 here) first, as WooCommerce does.
    QTest::newRow("offset converted") << "modified_after=2024-03-05T16:42:09%2B02:00" << QList<qint64>{3, 2};
    QTest::newRow("Z converted") << "modified_after=2024-03-05T14:42:10Z" << QList<qint64>{3};
    QTest::newRow("hours-only offset") << "modified_after=2024-03-05T16:42:09%2B02" << QList<qint64>{3, 2};
    // 11:42:09-03:00 is also 14:42:09 GMT, so the same two orders.
    QTest::newRow("negative offset") << "modified_after=2024-03-05T11:42:09-03:00" << QList<qint64>{3, 2};
    // The Z value becomes 17:42:08 shop time and is then compared against the GMT times 14:42:09
    // to :11, none of which is later.
    QTest::newRow("Z converted, then against GMT")
        << "modified_after=2024-03-05T14:42:08Z&dates_are_gmt=true" << QList<qint64>{};
    // Dropping .999 leaves 17:42:08, so all three orders are later.
    QTest::newRow("fraction dropped") << "modified_after=2024-03-05T17:42:08.999" << QList<qint64>{3, 2, 1};
    QTest::newRow("nothing newer") << "modified_after=2024-03-05 17:42:11" << QList<qint64>{};
    // With dates_are_gmt the value is compared against the GMT twins 14:42:09 to :11, so orders 2
    // and 3.
    QTest::newRow("against GMT on request")
        << "modified_after=2024-03-05 14:42:09&dates_are_gmt=true" << QList<qint64>{3, 2};
}

// Puts the three orders and checks both the ids and the totals the headers give.
void TestDemoShop::modifiedAfterIsStrict() {
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);
    auto shop = started({});
    QVERIFY(shop);
    for (int i = 1; i <= 3; ++i)
        shop->putOrder(fixtureOrder(i, QStringLiteral("2024-03-0%1T08:00:00").arg(i),
                                    QStringLiteral("completed"),
                                    QStringLiteral("2024-03-05T17:42:%1").arg(8 + i, 2, 10, QChar(u'0'))));
    Client client;
    const Answer a = client.get(urlOf(*shop, kOrders, query));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.ids(), ids);
    QCOMPARE(a.header("X-WP-Total"), QByteArray::number(ids.size()));
    // With no match the shop reports 0 pages, not 1.
    QCOMPARE(a.header("X-WP-TotalPages"), QByteArray(ids.isEmpty() ? "0" : "1"));
}

// Orders 1 to 5 carry trash, processing, completed, on-hold and processing, set in the test below.
void TestDemoShop::statusFilter_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");

    // A trashed order shows only when trash is asked for by name.
    QTest::newRow("default hides trash") << QString() << QList<qint64>{5, 4, 3, 2};
    QTest::newRow("any hides trash") << "status=any" << QList<qint64>{5, 4, 3, 2};
    QTest::newRow("one status") << "status=processing" << QList<qint64>{5, 2};
    QTest::newRow("comma list") << "status=completed,on-hold" << QList<qint64>{4, 3};
    QTest::newRow("trash on request") << "status=trash" << QList<qint64>{1};
    QTest::newRow("known status, no orders") << "status=refunded" << QList<qint64>{};
}

// Puts five orders, one per status, and compares the ids the filter keeps.
void TestDemoShop::statusFilter() {
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);
    auto shop = started({});
    QVERIFY(shop);
    const QStringList statuses = {"trash", "processing", "completed", "on-hold", "processing"};
    for (int i = 1; i <= 5; ++i)
        shop->putOrder(fixtureOrder(i, QStringLiteral("2024-03-0%1T08:00:00").arg(i), statuses[i - 1]));
    Client client;
    const Answer a = client.get(urlOf(*shop, kOrders, query));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.ids(), ids);
}

// Creation filters include their boundary, unlike modified_after; _fields trims each order to the
// named members.
void TestDemoShop::creationDatesAndFields_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QStringList>("members"); // of each order; empty: all of them

    // Orders 1, 2, 3 were created at 08:00:00 on 1, 2 and 3 March, shop time (UTC+3).
    QTest::newRow("after includes the moment") << "after=2024-03-02T08:00:00" << QList<qint64>{3, 2} << QStringList();
    // 08:00:00 on 2 March is order 2's creation time exactly, so order 2 appears on both sides.
    QTest::newRow("before includes the moment") << "before=2024-03-02T08:00:00" << QList<qint64>{2, 1} << QStringList();
    // Both bounds on the same day leave only the order created that day.
    QTest::newRow("one day") << "after=2024-03-02T00:00:00&before=2024-03-02T23:59:59" << QList<qint64>{2}
                             << QStringList();
    // 05:00:01Z is 08:00:01 shop time on 2 March, one second after order 2, so only order 3.
    QTest::newRow("Z converted to shop time") << "after=2024-03-02T05:00:01Z" << QList<qint64>{3} << QStringList();
    // A member the order does not have is left out, as WordPress does.
    QTest::newRow("fields") << "_fields=id,status,refunds" << QList<qint64>{3, 2, 1}
                            << QStringList{"id", "status"};
    // Naming billing.email keeps the whole billing member; QJsonObject lists keys sorted, hence
    // billing before id.
    QTest::newRow("nested field keeps its member") << "_fields=id,billing.email" << QList<qint64>{3, 2, 1}
                                                   << QStringList{"billing", "id"};
}

// Compares ids and totals, then the members of each returned order.
void TestDemoShop::creationDatesAndFields() {
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);
    QFETCH(QStringList, members);
    auto shop = started({});
    QVERIFY(shop);
    for (int i = 1; i <= 3; ++i)
        shop->putOrder(fixtureOrder(i, QStringLiteral("2024-03-0%1T08:00:00").arg(i), QStringLiteral("completed")));
    Client client;
    const Answer a = client.get(urlOf(*shop, kOrders, query));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.ids(), ids);
    QCOMPARE(a.header("X-WP-Total"), QByteArray::number(ids.size()));
    // With no _fields the full order comes back, judged by a member the trimmed rows drop.
    for (const QJsonValue& o : a.array()) {
        if (members.isEmpty())
            QVERIFY(o.toObject().contains(QStringLiteral("currency")));
        else
            QCOMPARE(o.toObject().keys(), members);
    }
}

// ---- authentication ----

void TestDemoShop::httpsAuthentication_data() {
    QTest::addColumn<QString>("credentials"); // basic:USER:PASS, query:KEY:SECRET, oauth, none
    QTest::addColumn<int>("status");

    // Over HTTPS, Basic credentials and key parameters in the query are both accepted.
    QTest::newRow("Basic") << "basic:" + kKey + ':' + kSecret << 200;
    QTest::newRow("Basic, wrong secret") << "basic:" + kKey + ":cs_wrong" << 401;
    QTest::newRow("Basic, wrong key") << "basic:ck_wrong:" + kSecret << 401;
    QTest::newRow("key parameters") << "query:" + kKey + ':' + kSecret << 200;
    QTest::newRow("key parameters, wrong secret") << "query:" + kKey + ":cs_wrong" << 401;
    // A correctly signed OAuth request is still refused, since over HTTPS the shop reads only
    // Basic or key parameters.
    QTest::newRow("OAuth is not read over HTTPS") << "oauth" << 401;
    QTest::newRow("none") << "none" << 401;
}

// Starts a TLS shop with the test certificate and sends one settings request with the row's
// credentials.
void TestDemoShop::httpsAuthentication() {
    QFETCH(QString, credentials);
    QFETCH(int, status);
    DemoShopOptions options;
    options.tls = true;
    options.certFile = QStringLiteral(QUILLERBY_TLS_FIXTURES "/server.pem");
    options.certKeyFile = QStringLiteral(QUILLERBY_TLS_FIXTURES "/server.key");
    options.key = kKey;
    options.secret = kSecret;
    auto shop = started(options);
    QVERIFY(shop);
    QCOMPARE(shop->baseUrl().scheme(), QStringLiteral("https"));

    // Splitting on ':' works because the keys hold no colon; "oauth" and "none" give one part, and
    // only parts[0] is read for them.
    const QStringList parts = credentials.split(u':');
    QUrl url = urlOf(*shop, kSettings);
    QList<QPair<QByteArray, QByteArray>> headers;
    if (parts[0] == u"basic")
        headers << basicAuth(parts[1], parts[2]);
    else if (parts[0] == u"query")
        url.setQuery(QStringLiteral("consumer_key=%1&consumer_secret=%2").arg(parts[1], parts[2]));
    else if (parts[0] == u"oauth")
        url = signRequest(url, kKey, kSecret, QDateTime::currentSecsSinceEpoch(), "n1", false).url;
    Client client;
    const Answer a = client.get(url, headers);
    QVERIFY2(a.status != 0, qPrintable(a.errorText)); // the TLS handshake with the test CA worked
    QCOMPARE(a.status, status);
    // Every refusal over HTTPS carries the same code, message and data.status.
    if (status == 401) {
        QCOMPARE(a.code(), QStringLiteral("woocommerce_rest_cannot_view"));
        QCOMPARE(a.object()["message"].toString(), QStringLiteral("Sorry, you cannot list resources."));
        QCOMPARE(a.object()["data"].toObject()["status"].toInt(), 401);
    }
}

// Rows cross strict or lenient HTTP, a configured key or none, the credential form, the secret
// used and a clock skew.
void TestDemoShop::httpAuthentication_data() {
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("keyConfigured");
    QTest::addColumn<QString>("credentials"); // oauth-query, oauth-header, basic, none
    QTest::addColumn<QString>("secretUsed");
    QTest::addColumn<int>("clockSkew"); // seconds added to the OAuth timestamp
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    // ok is empty because a successful list has no "code" member.
    const QString ok, cannotView = QStringLiteral("woocommerce_rest_cannot_view"),
                      authError = QStringLiteral("woocommerce_rest_authentication_error");
    QTest::newRow("OAuth in query") << true << true << "oauth-query" << kSecret << 0 << 200 << ok;
    QTest::newRow("OAuth header") << true << true << "oauth-header" << kSecret << 0 << 200 << ok;
    // Fourteen minutes old is accepted, while sixteen minutes old or ahead is refused.
    QTest::newRow("OAuth, 14 minutes old")
        << true << true << "oauth-query" << kSecret << -14 * 60 << 200 << ok;
    QTest::newRow("OAuth, bad signature") << true << true << "oauth-query"
                                          << "cs_wrong" << 0 << 401 << authError;
    QTest::newRow("OAuth header, bad signature") << true << true << "oauth-header"
                                                 << "cs_wrong" << 0 << 401 << authError;
    QTest::newRow("OAuth, 16 minutes old")
        << true << true << "oauth-query" << kSecret << -16 * 60 << 401 << authError;
    QTest::newRow("OAuth, 16 minutes ahead")
        << true << true << "oauth-query" << kSecret << 16 * 60 << 401 << authError;
    // Strict refuses Basic with cannot_view, while failed OAuth answers authentication_error.
    QTest::newRow("strict refuses Basic") << true << true << "basic" << kSecret << 0 << 401 << cannotView;
    QTest::newRow("lenient takes Basic") << false << true << "basic" << kSecret << 0 << 200 << ok;
    QTest::newRow("lenient, wrong Basic") << false << true << "basic"
                                          << "cs_wrong" << 0 << 401 << cannotView;
    QTest::newRow("no credentials") << false << true << "none" << QString() << 0 << 401 << cannotView;
    // Without a configured key any request passes, unless strict mode refuses Basic as in the last
    // row.
    QTest::newRow("open shop, no credentials") << false << false << "none" << QString() << 0 << 200 << ok;
    QTest::newRow("open shop, any Basic") << false << false << "basic"
                                          << "cs_wrong" << 0 << 200 << ok;
    QTest::newRow("open strict shop, Basic") << true << false << "basic" << kSecret << 0 << 401 << cannotView;
}

// Builds the shop from the row, signs or authenticates one list request, and checks status, code
// and page size.
void TestDemoShop::httpAuthentication() {
    QFETCH(bool, strict);
    QFETCH(bool, keyConfigured);
    QFETCH(QString, credentials);
    QFETCH(QString, secretUsed);
    QFETCH(int, clockSkew);
    QFETCH(int, status);
    QFETCH(QString, code);
    DemoShopOptions options;
    options.strictHttp = strict;
    if (keyConfigured) {
        options.key = kKey;
        options.secret = kSecret;
    }
    // Thirty generated orders fill a five-order page completely.
    options.orders = 30;
    auto shop = started(options);
    QVERIFY(shop);

    // Query values that need percent-encoding exercise the signature base string.
    QUrl url = urlOf(*shop, kOrders, QStringLiteral("per_page=5&modified_after=2000-01-01%2000:00:00"));
    QList<QPair<QByteArray, QByteArray>> headers;
    if (credentials.startsWith(u"oauth")) {
        // The nonce holds '+', '/', a space and '~', so the first three are percent-encoded and
        // '~' stays literal in the base string and on the wire.
        const OAuthRequest signedRequest =
            signRequest(url, kKey, secretUsed, QDateTime::currentSecsSinceEpoch() + clockSkew,
                        QByteArrayLiteral("a1b2+c3/d4 e5~"), credentials == u"oauth-header");
        url = signedRequest.url;
        headers = signedRequest.headers;
    } else if (credentials == u"basic") {
        headers << basicAuth(kKey, secretUsed);
    }
    Client client;
    const Answer a = client.get(url, headers);
    QCOMPARE(a.status, status);
    // Checked on every row: a success must carry no code.
    QCOMPARE(a.code(), code);
    if (status == 200)
        QCOMPARE(a.array().size(), 5);
}

// Pins oauthSignature to a fixed request and signature, so the signer the other tests rely on is
// checked against a value computed apart from it.
void TestDemoShop::oauthSignerMatchesKnownAnswer() {
    // Computed independently (Python, hmac + urllib.parse.quote(safe="-._~")) for this exact request.
    const QList<QPair<QByteArray, QByteArray>> params = {
        {"per_page", "5"},
        {"modified_after", "2024-03-05 17:42:10"},
        {"status", "on-hold,completed"},
        {"oauth_consumer_key", "ck_test"},
        {"oauth_nonce", "n0nce~1"},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "1700000000"},
        {"oauth_version", "1.0"},
    };
    QCOMPARE(oauthSignature("GET", "http://127.0.0.1:8080/wp-json/wc/v3/orders", params, "cs_secret"),
             QByteArray("10br1od3Nc2wdea48yzjgyduutQ="));
}

// A nonce is accepted once; a second use is refused whatever the timestamp or the place of the
// parameters, and a refused signature does not use it up.
void TestDemoShop::oauthNonceCannotBeReplayed() {
    DemoShopOptions options;
    options.key = kKey;
    options.secret = kSecret;
    auto shop = started(options);
    QVERIFY(shop);
    Client client;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const OAuthRequest first = signRequest(urlOf(*shop, kSettings), kKey, kSecret, now, "same-nonce", false);
    // First use of "same-nonce" is accepted.
    QCOMPARE(client.get(first.url).status, 200);

    const Answer replay = client.get(first.url);
    QCOMPARE(replay.status, 401);
    QCOMPARE(replay.object()["message"].toString(),
             QStringLiteral("Invalid nonce - nonce has already been used."));
    // Signed again with a new timestamp, the nonce is still spent.
    const OAuthRequest later =
        signRequest(urlOf(*shop, kSettings), kKey, kSecret, now + 1, "same-nonce", true);
    // Same nonce with a newer timestamp and in the header is still refused.
    QCOMPARE(client.get(later.url, later.headers).status, 401);
    // A forged request must not burn a nonce that the real client has yet to use.
    const OAuthRequest forged =
        signRequest(urlOf(*shop, kSettings), kKey, QStringLiteral("cs_guess"), now, "fresh", false);
    // Signed with a wrong secret and nonce "fresh": refused.
    QCOMPARE(client.get(forged.url).status, 401);
    // The same "fresh" nonce, now correctly signed, is accepted, so the refused request did not
    // record it.
    QCOMPARE(client.get(signRequest(urlOf(*shop, kSettings), kKey, kSecret, now, "fresh", false).url).status,
             200);
}

// ---- order changes, settings, routes ----

void TestDemoShop::statusChangeAndTrash() {
    // Two processing orders; 727 is changed and 728 trashed.
    auto shop = started({});
    QVERIFY(shop);
    shop->putOrder(fixtureOrder(727, QStringLiteral("2024-03-05T17:42:09"), QStringLiteral("processing")));
    shop->putOrder(fixtureOrder(728, QStringLiteral("2024-03-06T09:00:00"), QStringLiteral("processing")));
    Client client;
    const QUrl order727 = urlOf(*shop, kOrders + QStringLiteral("/727"));

    // The body is the JSON text as written; the answer is the changed order.
    const Answer put = client.send("PUT", order727, R"({"status":"completed"})");
    QCOMPARE(put.status, 200);
    QCOMPARE(put.object()["status"].toString(), QStringLiteral("completed"));
    QCOMPARE(put.object()["id"].toInt(), 727);
    // The shop's own store holds the new status as well as the answer.
    QCOMPARE(shop->order(727)->value("status").toString(), QStringLiteral("completed"));
    // The change moves date_modified (+ GMT twin) to now, so an incremental sync sees it.
    const QString modified = put.object()["date_modified"].toString();
    // The new modification time is now, so it sorts after any fixture date as ISO text.
    QVERIFY2(modified > QStringLiteral("2025-01-01"), qPrintable(modified));
    // The GMT twin lies three hours earlier, the shop running at UTC+3.
    QCOMPARE(QDateTime::fromString(modified, Qt::ISODate).addSecs(-3 * 3600),
             QDateTime::fromString(put.object()["date_modified_gmt"].toString(), Qt::ISODate));
    QVERIFY(!put.object()["date_completed"].isNull());
    // Only 727 was modified after the end of 2024, so only it is listed.
    QCOMPARE(client.get(urlOf(*shop, kOrders, "modified_after=2024-12-31 00:00:00")).ids(),
             QList<qint64>{727});

    // An unknown id gives the invalid-id code with status 404, checked by two separate requests.
    QCOMPARE(
        client.send("PUT", urlOf(*shop, kOrders + QStringLiteral("/999")), R"({"status":"on-hold"})").code(),
        QStringLiteral("woocommerce_rest_shop_order_invalid_id"));
    QCOMPARE(
        client.send("PUT", urlOf(*shop, kOrders + QStringLiteral("/999")), R"({"status":"on-hold"})").status,
        404);
    // An unknown status is refused; the allowed list here leaves out any and trash, unlike the
    // list filter's message.
    const Answer owl = client.send("PUT", order727, R"({"status":"shipped-by-owl"})");
    QCOMPARE(owl.status, 400);
    QCOMPARE(
        owl.object()["data"].toObject()["params"].toObject()["status"].toString(),
        QStringLiteral("status is not one of auto-draft, pending, processing, on-hold, completed, cancelled, "
                       "refunded, failed, and checkout-draft."));
    // Truncated JSON is refused with rest_invalid_json.
    QCOMPARE(client.send("PUT", order727, R"({"status":)").code(), QStringLiteral("rest_invalid_json"));

    // force=false asks for the trash instead of deletion.
    const QUrl trash728 = urlOf(*shop, kOrders + QStringLiteral("/728"), QStringLiteral("force=false"));
    const Answer deleted = client.send("DELETE", trash728);
    QCOMPARE(deleted.status, 200);
    // The answer is the order as it was; only a later read shows it trashed, and changed now.
    QCOMPARE(deleted.object()["id"].toInt(), 728);
    // The delete answer still shows processing and the old modification time.
    QCOMPARE(deleted.object()["status"].toString(), QStringLiteral("processing"));
    QCOMPARE(deleted.object()["date_modified"].toString(), QStringLiteral("2024-03-06T09:00:00"));
    const Answer trashed = client.get(urlOf(*shop, kOrders + QStringLiteral("/728")));
    QCOMPARE(trashed.object()["status"].toString(), QStringLiteral("trash"));
    QVERIFY(trashed.object()["date_modified"].toString() > QStringLiteral("2025-01-01"));
    // The trashed order drops out of the default list, leaving 727.
    QCOMPARE(client.get(urlOf(*shop, kOrders)).ids(), QList<qint64>{727});
    const Answer again = client.send("DELETE", trash728);
    // Trashing an already trashed order answers 410.
    QCOMPARE(again.status, 410);
    QCOMPARE(again.code(), QStringLiteral("woocommerce_rest_already_trashed"));
    QCOMPARE(
        client.send("DELETE", urlOf(*shop, kOrders + QStringLiteral("/999"), QStringLiteral("force=false")))
            .status,
        404);
    // Both orders are still stored, the trashed one included.
    QCOMPARE(shop->orderCount(), 2); // trashed, not deleted
}

// The currency setting, the shop's currency and the currency of a generated order must all agree.
void TestDemoShop::settingsCarryTheCurrency() {
    DemoShopOptions options;
    options.orders = 5;
    auto shop = started(options);
    QVERIFY(shop);
    Client client;
    const Answer a = client.get(urlOf(*shop, kSettings));
    QCOMPARE(a.status, 200);
    QString currency;
    for (const QJsonValue& v : a.array()) {
        // Every setting entry carries both a label and a value.
        QVERIFY(v.toObject().contains("label") && v.toObject().contains("value"));
        if (v.toObject()["id"].toString() == u"woocommerce_currency")
            currency = v.toObject()["value"].toString();
    }
    QCOMPARE(currency, shop->currency());
    // Judged on the first id orderIds gives.
    QCOMPARE(currency, shop->order(shop->orderIds().first())->value("currency").toString());
}

// Each row is a method, a path and the status the shop answers.
void TestDemoShop::unknownRoutes_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");

    QTest::newRow("unknown path") << QByteArray("GET") << "/wp-json/wc/v3/coupons" << 404;
    QTest::newRow("site root") << QByteArray("GET") << "/" << 404;
    QTest::newRow("POST to a list") << QByteArray("POST") << kOrders << 404;
    QTest::newRow("non-numeric id") << QByteArray("GET") << kOrders + "/abc" << 404;
    // The relay path answers only POST; a GET is routed nowhere.
    QTest::newRow("relay wants POST") << QByteArray("GET") << "/api/orders" << 404;
    // A trailing slash on the list still reaches the order list.
    QTest::newRow("trailing slash") << QByteArray("GET") << kOrders + "/" << 200;
    // "/" + kOrders gives a leading double slash, as from a base address ending in '/', and is
    // still served.
    QTest::newRow("double slash of an address ending in /") << QByteArray("GET") << "/" + kOrders << 200;
}

// Every refusal of a route carries rest_no_route.
void TestDemoShop::unknownRoutes() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    auto shop = pagingShop();
    QVERIFY(shop);
    Client client;
    const Answer a =
        client.send(method, urlOf(*shop, path), method == "POST" ? QByteArray("{}") : QByteArray());
    QCOMPARE(a.status, status);
    if (status == 404)
        QCOMPARE(a.code(), QStringLiteral("rest_no_route"));
}

void TestDemoShop::keepAliveAndPipelining() {
    // A shop on its own thread, so this thread may block on a raw socket.
    DemoShopOptions options;
    options.orders = 3;
    // The shop runs on its own thread, so the waits on the raw socket below do not stall it.
    DemoShopThread thread(options);
    QString error;
    QVERIFY2(thread.start(&error), qPrintable(error));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, thread.shop()->port());
    QVERIFY(socket.waitForConnected(5000));
    // HTTP/1.1 without a Connection header, so the connection is to stay open.
    const QByteArray get = "GET " + kOrders.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    socket.write(get + get); // two requests at once on one connection

    QByteArray received;
    // Cuts one answer out of the bytes received: header end plus four plus Content-Length, e.g. a
    // header ending at 120 and length 300 make 424 bytes. Bytes after it stay for the next call;
    // no length or 5 s of silence gives an empty answer.
    const auto readAnswer = [&]() -> QByteArray {
        for (;;) {
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QRegularExpression length(QStringLiteral("Content-Length: (\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
                const auto m = length.match(QString::fromLatin1(received.left(end)));
                if (!m.hasMatch())
                    return {};
                const qsizetype total = end + 4 + m.captured(1).toLongLong();
                if (received.size() >= total) {
                    const QByteArray answer = received.left(total);
                    received.remove(0, total);
                    return answer;
                }
            }
            if (!socket.waitForReadyRead(5000))
                return {};
            received += socket.readAll();
        }
    };
    // Both pipelined requests get full 200 answers with keep-alive and the three orders.
    for (int i = 0; i < 2; ++i) {
        const QByteArray answer = readAnswer();
        QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.left(100).constData());
        QVERIFY(answer.contains("Connection: keep-alive\r\n"));
        QCOMPARE(QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).array().size(), 3);
    }
    // Asking for close must be confirmed in the answer, and the server must then close the
    // connection.
    socket.write("GET " + kOrders.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QVERIFY(readAnswer().contains("Connection: close\r\n"));
    // The socket may already have seen the close, or it must see it within 5 s.
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
    // All three requests on the one connection were counted.
    QCOMPARE(thread.shop()->requestCount(), 3);
}

// ---- relay ----

void TestDemoShop::relayOrders_data() {
    // Rows give whether a key is configured, the body sent to the relay and the expected status.
    QTest::addColumn<bool>("keyConfigured");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    // Three lines separated by CRLF carry key, secret and site name.
    const QByteArray good = "{\"consumer_key\":\"" + kKey.toUtf8() + "\",\r\n\"consumer_secret\":\"" +
                            kSecret.toUtf8() + "\",\r\n\"website_name\":\"https://shop.example\"}";
    QTest::newRow("three lines, CRLF") << true << good << 200;
    QTest::newRow("wrong secret") << true << QByteArray(good).replace(kSecret.toUtf8(), "cs_nope") << 401;
    QTest::newRow("not JSON") << true << QByteArray("consumer_key=ck") << 400;
    // With no key configured, a wrong secret still gets the orders.
    QTest::newRow("open shop, any keys")
        << false << QByteArray(good).replace(kSecret.toUtf8(), "cs_nope") << 200;
}

// Posts the row's body to the relay and, on success, checks which orders it returns.
void TestDemoShop::relayOrders() {
    QFETCH(bool, keyConfigured);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    DemoShopOptions options;
    if (keyConfigured) {
        options.key = kKey;
        options.secret = kSecret;
    }
    auto shop = started(options);
    QVERIFY(shop);
    // Ids 500 to 505 get these statuses in turn, so 500, 502 and 504 are processing and 505 is
    // trashed.
    const QStringList statuses = {"processing", "completed", "processing", "on-hold", "processing", "trash"};
    for (int i = 0; i < statuses.size(); ++i)
        shop->putOrder(fixtureOrder(500 + i, QStringLiteral("2024-05-%1T12:00:00").arg(10 + i), statuses[i]));
    Client client;
    // Sent with a Postman user agent rather than Qt's own.
    const Answer a = client.send("POST", urlOf(*shop, QStringLiteral("/api/orders")), body,
                                 {{"User-Agent", "PostmanRuntime/7.32.3"}});
    QCOMPARE(a.status, status);
    if (status == 200)
        QCOMPARE(a.ids(), (QList<qint64>{504, 502, 500})); // every processing order, newest first
}

// A credentials post is answered with status "ok" and recorded with its JSON decoded.
void TestDemoShop::relayRegistersCredentials() {
    auto shop = started({});
    QVERIFY(shop);
    Client client;
    // The secret holds escaped quotes, so the decoded value is cs_"q".
    const QByteArray body = "{\"consumer_key\":\"ck_1\",\r\n\"consumer_secret\":\"cs_\\\"q\\\"\",\r\n"
                            "\"website_name\":\"https://shop.example/ar\"}";
    const Answer a = client.send("POST", urlOf(*shop, QStringLiteral("/api/getcred")), body);
    QCOMPARE(a.status, 200);
    QCOMPARE(a.object()["status"].toString(), QStringLiteral("ok"));
    const auto registrations = shop->credentialRegistrations();
    QCOMPARE(registrations.size(), 1);
    QCOMPARE(registrations[0].consumerKey, QStringLiteral("ck_1"));
    QCOMPARE(registrations[0].consumerSecret, QStringLiteral("cs_\"q\""));
    QCOMPARE(registrations[0].websiteName, QStringLiteral("https://shop.example/ar"));
    // The request log keeps the body byte for byte as sent.
    QCOMPARE(shop->requests().last().body, body);
}

// ---- faults ----

void TestDemoShop::injectedFaults_data() {
    QTest::addColumn<QString>("failure"); // failure key, or "malformed"
    QTest::addColumn<int>("failStatus");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("validJson");

    // A bare path fails every request to it, page 3 included.
    QTest::newRow("whole path fails") << kOrders << 500 << "page=3" << 500 << true;
    // path@page=3 fails only that page.
    QTest::newRow("chosen page fails") << kOrders + "@page=3" << 503 << "per_page=5&page=3" << 503 << true;
    QTest::newRow("other pages still work")
        << kOrders + "@page=3" << 503 << "per_page=5&page=2" << 200 << true;
    // A request without page counts as page 1 and so matches @page=1.
    QTest::newRow("page 1 without a page parameter")
        << kOrders + "@page=1" << 429 << "per_page=5" << 429 << true;
    // A failure on products leaves the orders route untouched.
    QTest::newRow("other paths untouched") << kProducts << 500 << "per_page=5" << 200 << true;
    // Malformed answers 200 with a body that is not valid JSON.
    QTest::newRow("malformed answer") << "malformed" << 0 << "per_page=5" << 200 << false;
}

// Sets the row's fault through the options, checks the answer, then switches faults at run time on
// the same shop.
void TestDemoShop::injectedFaults() {
    QFETCH(QString, failure);
    QFETCH(int, failStatus);
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(bool, validJson);
    DemoShopOptions options;
    options.orders = 30;
    // Malformed paths are a list; failures map a key to a status.
    if (failure == u"malformed")
        options.malformed << kOrders;
    else
        options.failures.insert(failure, failStatus);
    auto shop = started(options);
    QVERIFY(shop);
    Client client;
    const Answer a = client.get(urlOf(*shop, kOrders, query));
    QCOMPARE(a.status, status);
    QJsonParseError parse;
    QJsonDocument::fromJson(a.body, &parse);
    QCOMPARE(parse.error == QJsonParseError::NoError, validJson);
    // Content-Length matches the body even for faults and malformed answers.
    QCOMPARE(a.header("Content-Length").toInt(), a.body.size());
    if (status != 200)
        QCOMPARE(a.object()["data"].toObject()["status"].toInt(), status);
    // Retry-After comes exactly with 503 and 429.
    QCOMPARE(a.header("Retry-After").isEmpty(), status != 503 && status != 429);

    // Faults are switched at run time too.
    shop->clearFailures();
    // With no failure and no malformed path left, the same query succeeds.
    shop->setMalformed(kOrders, false);
    QCOMPARE(client.get(urlOf(*shop, kOrders, query)).status, 200);
    // A failure set at run time without a count applies at once.
    shop->setFailure(kOrders, 502);
    QCOMPARE(client.get(urlOf(*shop, kOrders, query)).status, 502);
}

// A failure with a count answers only that many matching requests; requests it does not match leave the
// count alone.
void TestDemoShop::faultsForTheFirstRequestsOnly_data() {
    // Each row sets one failure with a count, sends queries in turn and lists the statuses
    // expected.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("failStatus");
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("queries");
    QTest::addColumn<QList<int>>("statuses");
    // Page 1 in between leaves the count alone, so page 2 fails on its first and third requests
    // and works on the fourth.
    QTest::newRow("a page, twice") << kOrders + "@page=2" << 503 << 2
                                   << QStringList{"page=2", "page=1", "page=2", "page=2"}
                                   << QList<int>{503, 200, 503, 200};
    // A path failure matches any page, so only the first request fails.
    QTest::newRow("a path, once") << kOrders << 429 << 1 << QStringList{"page=3", "page=3", "page=1"}
                                  << QList<int>{429, 200, 200};
    // A count of -1 fails every matching request.
    QTest::newRow("without a count, always")
        << kOrders << 500 << -1 << QStringList{"page=1", "page=1"} << QList<int>{500, 500};
}

// Sets the row's failure, sends its queries in order and compares the statuses gathered.
void TestDemoShop::faultsForTheFirstRequestsOnly() {
    QFETCH(QString, failure);
    QFETCH(int, failStatus);
    QFETCH(int, times);
    QFETCH(QStringList, queries);
    QFETCH(QList<int>, statuses);
    DemoShopOptions options;
    options.orders = 30;
    auto shop = started(options);
    QVERIFY(shop);
    // Set after start, with times limiting how many matching requests fail.
    shop->setFailure(failure, failStatus, times);
    Client client;
    QList<int> got;
    for (const QString& query : queries) {
        // With five per page the 30 orders make six pages, so pages 1 to 3 all exist.
        const Answer a = client.get(urlOf(*shop, kOrders, QStringLiteral("per_page=5&") + query));
        got << a.status;
        QCOMPARE(a.header("Retry-After").isEmpty(), a.status != 503 && a.status != 429);
    }
    QCOMPARE(got, statuses);
}

// One 800 ms delayed request must not hold up a second connection.
void TestDemoShop::delayDoesNotBlockOtherClients() {
    DemoShopOptions options;
    options.orders = 5;
    options.delayMs = 800;
    auto shop = started(options);
    QVERIFY(shop);
    QNetworkAccessManager nam;
    // A bare manager, not Client, so this test does not wait for the slow reply.
    QNetworkReply* slow = nam.get(QNetworkRequest(urlOf(*shop, kOrders)));
    // Spins the event loop until the shop has read the slow request.
    QTRY_COMPARE(shop->requestCount(), 1); // the slow request has been read and is waiting
    // The quick second answer while the first is still unfinished shows the delay holds one
    // request without stalling the shop.
    shop->setDelay(0);
    Client other; // a second connection
    QCOMPARE(other.get(urlOf(*shop, kSettings)).status, 200);
    QVERIFY(!slow->isFinished());
    QSignalSpy finished(slow, &QNetworkReply::finished);
    QVERIFY(slow->isFinished() || finished.wait(5000));
    QCOMPARE(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    delete slow;
}

// ---- generated data ----

void TestDemoShop::generatedDataIsDeterministic() {
    // Fixed seed and now, so the data depends only on the seed.
    const auto make = [](quint32 seed) {
        DemoShopOptions options;
        options.orders = 400;
        options.products = 30;
        options.seed = seed;
        options.now = QDateTime(QDate(2024, 3, 5), QTime(18, 0));
        return started(options);
    };
    // a and b share seed 5 and must answer alike; c, seeded 6, must differ.
    auto a = make(5), b = make(5), c = make(6);
    QVERIFY(a && b && c);
    Client client;
    // Shop b renders its pages in another order: no answer may depend on what was asked before.
    const QStringList queries = {"per_page=100&page=3", "per_page=100&page=1", "per_page=7&page=13"};
    QHash<QString, QByteArray> fromB;
    // b is asked in reverse order, so a page must not depend on earlier requests.
    for (auto it = queries.rbegin(); it != queries.rend(); ++it)
        fromB[*it] = client.get(urlOf(*b, kOrders, *it)).body;
    for (const QString& q : queries) {
        const QByteArray fromA = client.get(urlOf(*a, kOrders, q)).body;
        QVERIFY(!fromA.isEmpty());
        QCOMPARE(fromA, fromB[q]);
        // A different seed gives a different body on every query.
        QVERIFY(fromA != client.get(urlOf(*c, kOrders, q)).body);
    }
    QCOMPARE(client.get(urlOf(*a, kProducts, "per_page=100")).body,
             client.get(urlOf(*b, kProducts, "per_page=100")).body);
    // The newest order falls within the six hours before now, 12:00 to 18:00 on 5 March.
    const QString newest =
        client.get(urlOf(*a, kOrders, "per_page=1")).array()[0].toObject()["date_created"].toString();
    QVERIFY2(newest < QStringLiteral("2024-03-05T18:00:00") && newest > QStringLiteral("2024-03-05T12:00:00"),
             qPrintable(newest));
}

// Checks 800 generated orders for WooCommerce's shape, consistent amounts and realistic spreads.
void TestDemoShop::generatedDataLooksLikeARealShop() {
    DemoShopOptions options;
    options.orders = 800;
    options.products = 40;
    options.seed = 11;
    auto shop = started(options);
    QVERIFY(shop);
    const QList<qint64> ids = shop->orderIds();
    QCOMPARE(ids.size(), 800);

    QSet<QString> statuses, devices;
    QHash<QString, int> ordersByPhone;
    int arabicNames = 0, emptyEmails = 0, withImage = 0, items = 0, withoutRatePercent = 0, above1000 = 0,
        withFees = 0, notes = 0;
    // Starts above every id and date, so the first order passes the ordering check.
    qint64 previousId = LLONG_MAX;
    QString previousDate = QStringLiteral("9999");
    int processingAmongNewest = 0;
    // Amounts in whole cents, e.g. "115.00" gives 11500, so sums compare exactly instead of as
    // floating point.
    const auto cents = [](const QJsonValue& v) { return qRound64(v.toString().toDouble() * 100); };
    for (int n = 0; n < ids.size(); ++n) {
        const QJsonObject o = *shop->order(ids[n]);
        const QString status = o["status"].toString();
        statuses << status;
        // Counts processing among the 15 newest orders.
        if (n < 15 && status == u"processing")
            ++processingAmongNewest;
        // Newest first, ids rising with the creation date.
        const QString created = o["date_created"].toString();
        // Dates never rise and ids strictly fall down the list.
        QVERIFY(created <= previousDate && ids[n] < previousId);
        previousDate = created;
        previousId = ids[n];
        // The GMT creation time lies three hours before the shop time.
        QCOMPARE(QDateTime::fromString(created, Qt::ISODate).addSecs(-3 * 3600),
                 QDateTime::fromString(o["date_created_gmt"].toString(), Qt::ISODate));
        // Compared as ISO text, which sorts as time.
        QVERIFY(o["date_modified"].toString() >= created);

        const QJsonObject billing = o["billing"].toObject();
        // WooCommerce writes every address member, empty when the checkout did not ask for it.
        for (const char* member : {"first_name", "last_name", "company", "address_1", "address_2", "city",
                                   "state", "postcode", "country", "email", "phone"})
            QVERIFY2(billing[QLatin1String(member)].isString(), member);
        // Orders per phone, used below to count returning customers.
        ++ordersByPhone[billing["phone"].toString()];
        // Arabic letters, the block U+0600 to U+06FF.
        if (billing["first_name"].toString().contains(
                QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
            ++arabicNames;
        if (billing["email"].toString().isEmpty())
            ++emptyEmails;
        const QString agent = o["customer_user_agent"].toString();
        for (const char* device : {"Windows", "Android", "iPhone", "iPad", "Macintosh"}) {
            if (agent.contains(QLatin1String(device)))
                devices << QLatin1String(device);
        }
        // An empty agent counts as a device of its own, "empty".
        if (agent.isEmpty())
            devices << QStringLiteral("empty");
        notes += !o["customer_note"].toString().isEmpty();
        // Above 1000.00 means above 100000 cents.
        above1000 += cents(o["total"]) > 100000;
        withFees += !o["fee_lines"].toArray().isEmpty();

        // The amounts add up as on a real shop, and members keep WooCommerce's types.
        qint64 sum = cents(o["shipping_total"]) + cents(o["total_tax"]);
        for (const QJsonValue& v : o["line_items"].toArray()) {
            const QJsonObject item = v.toObject();
            ++items;
            // price and quantity are JSON numbers while total is a string.
            QVERIFY(item["price"].isDouble() && item["quantity"].isDouble() && item["total"].isString());
            QVERIFY(item["taxes"].isArray() && item["sku"].isString());
            withImage += item["image"].toObject()["src"].toString().startsWith(u"https://");
            sum += cents(item["total"]);
        }
        for (const QJsonValue& v : o["fee_lines"].toArray())
            sum += cents(v.toObject()["total"]);
        QCOMPARE(sum, cents(o["total"]));
        qint64 taxes = 0;
        for (const QJsonValue& v : o["tax_lines"].toArray()) {
            const QJsonObject line = v.toObject();
            QVERIFY(line["compound"].isBool() && line["label"].isString());
            taxes += cents(line["tax_total"]) + cents(line["shipping_tax_total"]);
            // Some tax lines lack rate_percent, and the test requires at least one such line.
            withoutRatePercent += !line.contains("rate_percent");
        }
        // Tax and shipping tax over all tax lines equals total_tax.
        QCOMPARE(taxes, cents(o["total_tax"]));
    }
    // Exactly these seven statuses occur, with no trash or checkout-draft.
    QCOMPARE(statuses, (QSet<QString>{"pending", "processing", "on-hold", "completed", "cancelled",
                                      "refunded", "failed"}));
    // At least 8 of the 15 newest orders must be processing.
    QVERIFY2(processingAmongNewest >= 8, "the newest orders are the ones waiting to be processed");
    QCOMPARE(devices, (QSet<QString>{"Windows", "Android", "iPhone", "iPad", "Macintosh", "empty"}));
    // A returning customer is a phone with more than one order.
    const int returning =
        int(std::count_if(ordersByPhone.begin(), ordersByPhone.end(), [](int n) { return n > 1; }));
    QVERIFY2(returning > 50, "customers come back");
    QVERIFY(arabicNames > 100 && arabicNames < 700);
    QVERIFY(emptyEmails > 10 && emptyEmails < 200);
    // Between 2 and 4 lines per order on average: 1600 to 3200 over 800 orders.
    QVERIFY(items > 2 * 800 && items < 4 * 800);
    QVERIFY(withImage > items / 2 && withImage < items);
    QVERIFY(withoutRatePercent > 0 && above1000 > 0 && withFees > 0 && notes > 0);
}

// Checks 120 generated products for types, consistent flags and a spread of Arabic names.
void TestDemoShop::generatedProductsLookReal() {
    DemoShopOptions options;
    options.products = 120;
    auto shop = started(options);
    QVERIFY(shop);
    Client client;
    // 120 products at 100 per page leave 20 on page 2.
    const Answer a = client.get(urlOf(*shop, kProducts, QStringLiteral("per_page=100&page=2")));
    QCOMPARE(a.header("X-WP-Total"), QByteArray("120"));
    QCOMPARE(a.array().size(), 20);
    int arabic = 0, onSale = 0, managed = 0;
    for (const qint64 id : shop->productIds()) {
        const QJsonObject p = *shop->product(id);
        QVERIFY(p["price"].isString() && p["regular_price"].isString() && p["sale_price"].isString());
        QVERIFY(p["featured"].isBool() && p["virtual"].isBool() && p["manage_stock"].isBool());
        // stock_quantity is null exactly when stock is not managed.
        QCOMPARE(p["stock_quantity"].isNull(), !p["manage_stock"].toBool());
        // on_sale holds exactly when a sale price is set.
        QCOMPARE(p["on_sale"].toBool(), !p["sale_price"].toString().isEmpty());
        for (const QJsonValue& c : p["categories"].toArray())
            QVERIFY(c.toObject()["id"].isDouble() && !c.toObject()["slug"].toString().isEmpty());
        arabic += p["name"].toString().contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]")));
        onSale += p["on_sale"].toBool();
        managed += p["manage_stock"].toBool();
    }
    QVERIFY(arabic > 10 && arabic < 110);
    QVERIFY(onSale > 0 && managed > 0);
}

// 200000 orders at 100 per page make 2000 pages; the first and last pages must be full.
void TestDemoShop::twoHundredThousandOrders() {
    DemoShopOptions options;
    options.orders = 200000;
    auto shop = started(options);
    QVERIFY(shop);
    QCOMPARE(shop->orderCount(), 200000);
    Client client;
    for (const char* page : {"1", "2000"}) {
        const Answer a =
            client.get(urlOf(*shop, kOrders, QStringLiteral("per_page=100&page=") + QLatin1String(page)));
        QCOMPARE(a.status, 200);
        QCOMPARE(a.array().size(), 100);
        QCOMPARE(a.header("X-WP-Total"), QByteArray("200000"));
        QCOMPARE(a.header("X-WP-TotalPages"), QByteArray("2000"));
    }
}

// A data file fixes the whole shop: its orders, products and currency.
void TestDemoShop::dataFileIsServed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shop.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Order 10 has the status ready-to-ship, outside the usual set, and is served as stored.
    const QJsonObject data{
        {"orders", QJsonArray{fixtureOrder(10, "2023-01-01T10:00:00", "ready-to-ship"),
                              fixtureOrder(11, "2023-02-01T10:00:00", "completed")}},
        {"products",
         QJsonArray{QJsonObject{{"id", 5}, {"name", "Dates"}, {"date_created", "2022-01-01T00:00:00"}}}},
        {"settings", QJsonArray{QJsonObject{{"id", "woocommerce_currency"}, {"value", "EUR"}}}}};
    file.write(QJsonDocument(data).toJson());
    file.close();

    DemoShopOptions options;
    options.dataFile = path;
    options.orders = 50; // ignored: the file is the shop
    auto shop = started(options);
    QVERIFY(shop);
    QCOMPARE(shop->currency(), QStringLiteral("EUR"));
    Client client;
    // Listed newest first, 11 before 10.
    QCOMPARE(client.get(urlOf(*shop, kOrders)).ids(), (QList<qint64>{11, 10}));
    // The status filter accepts ready-to-ship here and keeps only order 10.
    QCOMPARE(client.get(urlOf(*shop, kOrders, "status=ready-to-ship")).ids(), QList<qint64>{10});
    QCOMPARE(client.get(urlOf(*shop, kProducts)).ids(), QList<qint64>{5});

    // Rewrites the file with an order lacking an id; start must fail with an error naming
    // orders[0].
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"orders":[{"status":"completed"}]})");
    file.close();
    DemoShop broken(options);
    QString error;
    QVERIFY(!broken.start(&error));
    QVERIFY2(error.contains(QLatin1String("orders[0]")), qPrintable(error));
}

// Runs the shop program: port 0, twelve orders, a key, strict HTTP and two failures, then checks
// it at run time and its refusal of bad arguments.
void TestDemoShop::executableUsage() {
    QProcess process;
    // "=503*2" fails page 2 twice with 503; page 3 has no count and fails with 429 every time.
    process.start(QStringLiteral(QUILLERBY_DEMO_SHOP),
                  {"--port", "0", "--orders", "12", "--key", kKey, "--secret", kSecret, "--strict-http",
                   "--fail", kOrders + "@page=2=503*2", "--fail", kOrders + "@page=3=429"});
    QVERIFY(process.waitForStarted(5000));
    // The first output line announces the address actually bound.
    QVERIFY(process.waitForReadyRead(10000));
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const auto m =
        QRegularExpression(QStringLiteral("^listening on (http://127\\.0\\.0\\.1:\\d+)$")).match(line);
    QVERIFY2(m.hasMatch(), qPrintable(line));
    QUrl base(m.captured(1));
    base.setPath(kOrders);

    Client client;
    int nonce = 0;
    // Each request is OAuth-signed in the header with a new nonce, n1, n2 and so on, since the
    // program refuses Basic over HTTP and rejects reused nonces.
    const auto get = [&](const QString& query) {
        QUrl url = base;
        url.setQuery(query);
        const OAuthRequest r = signRequest(url, kKey, kSecret, QDateTime::currentSecsSinceEpoch(),
                                           "n" + QByteArray::number(++nonce), true);
        return client.get(r.url, r.headers);
    };
    const Answer first = get(QStringLiteral("per_page=10"));
    QCOMPARE(first.status, 200);
    QCOMPARE(first.header("X-WP-Total"), QByteArray("12"));
    QList<int> statuses;
    for (const char* query : {"per_page=10&page=2", "per_page=10&page=2", "per_page=10&page=2",
                              "per_page=10&page=3", "per_page=10&page=3"})
        statuses << get(QLatin1String(query)).status;
    // Page 2 fails twice and then works; page 3 fails each time.
    QCOMPARE(statuses, (QList<int>{503, 503, 200, 429, 429}));
    // Basic is refused because the program runs with --strict-http.
    QCOMPARE(client.get(base, {basicAuth(kKey, kSecret)}).status, 401); // --strict-http
    process.kill();
    process.waitForFinished(5000);

    // Each of these argument sets must end the program with exit code 2: --tls alone, a failure
    // count of 0 and a count that is not a number.
    for (const QStringList& arguments : {QStringList{"--tls"}, QStringList{"--fail", kOrders + "=503*0"},
                                         QStringList{"--fail", kOrders + "=503*x"}}) {
        QProcess wrong;
        wrong.start(QStringLiteral(QUILLERBY_DEMO_SHOP), arguments);
        QVERIFY(wrong.waitForFinished(10000));
        QCOMPARE(wrong.exitCode(), 2);
    }
}

// Only QCoreApplication is created, and no widgets are needed.
QTEST_GUILESS_MAIN(TestDemoShop)
#include "tst_demoshop.moc"
