/*
 * Tests ShopClient, UriBuilder, the ShopResponse helpers and RelayClient against a local
 * StubServer. The stub records each raw request it receives and answers with canned bytes. Over
 * https, with certificates from the fixture directory, the client is expected to send basic
 * credentials; over plain http it signs the query with OAuth 1.0a, which expectedSignature
 * recomputes on its own. Other slots cover certificate trust, failure messages, the stall timeout,
 * Retry-After parsing, retries through a pluggable waiter, blocking use on a worker thread, the
 * relay request body and paging through the built-in relay.
 */
#include "common/error.h"
#include "config/connectionconfig.h"
#include "store/shopclient.h"
#include "store/stubserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSslKey>
#include <QUrlQuery>
#include <QtTest>

#include <algorithm>

using namespace quillerby;

// Lets ShopOperation values be stored in QTest data columns.
Q_DECLARE_METATYPE(ShopOperation)

namespace {

// Fixed credentials that every Authorization and signature check below is derived from.
const QString Key = QStringLiteral("ck_4f2b9c");
const QString Secret = QStringLiteral("cs_81d0e7");

QByteArray readFixture(const char* name) {
    // Fixture names are joined to the directory given by QUILLERBY_TLS_FIXTURES at build time.
    QFile f(QStringLiteral(QUILLERBY_TLS_FIXTURES "/") + QLatin1String(name));
    // qFatal ends the process, because none of the TLS tests can run without their fixtures.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing TLS fixture %s", name);
    return f.readAll();
}

// Turns a thrown Error into its message and returns a fixed marker when nothing is thrown, so
// success and failure compare as strings.
QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A 200 answer built by httpAnswer, with an empty JSON array as the default body.
QByteArray ok(const QByteArray& body = "[]") {
    return httpAnswer("200 OK", body);
}

// RFC 3986 percent-encoding written out here again, so that the signature check does not lean on the code
// under test.
QByteArray rfc3986(const QByteArray& raw) {
    // Bytes outside these 66 unreserved characters become % plus two uppercase hex digits. A space
    // (0x20) gives %20.
    static const QByteArray unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QByteArray out;
    for (char c : raw) {
        if (unreserved.contains(c))
            out += c;
        else
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QList<QPair<QByteArray, QByteArray>> queryPairs(const QByteArray& query) {
    QList<QPair<QByteArray, QByteArray>> pairs;
    // Each item is split at its first '=', and both halves are percent-decoded so rfc3986 can
    // encode them again in one uniform way.
    for (const QByteArray& item : query.split('&')) {
        const qsizetype eq = item.indexOf('=');
        pairs.append({QByteArray::fromPercentEncoding(item.left(eq)),
                      QByteArray::fromPercentEncoding(item.mid(eq + 1))});
    }
    return pairs;
}

// The OAuth 1.0a signature a shop computes for a received request (RFC 5849, section 3.4).
QByteArray expectedSignature(const RawRequest& r, quint16 port, const QString& secret) {
    QList<QPair<QByteArray, QByteArray>> params;
    for (const auto& p : queryPairs(r.query())) {
        // Every received parameter except the signature itself goes into the base string, and all
        // of them are encoded the same way.
        if (p.first != "oauth_signature")
            params.append({rfc3986(p.first), rfc3986(p.second)});
    }
    // Sorting the pairs orders them by encoded name and then by encoded value, which is the
    // parameter order the signature base string requires.
    std::sort(params.begin(), params.end());
    QByteArrayList joined;
    for (const auto& p : params)
        joined << p.first + '=' + p.second;
    // The base string joins the method, the encoded base URI and the encoded parameter list with
    // '&'. The base URI is built from the loopback host, the given port and the path the server
    // received.
    const QByteArray base = r.method + '&' +
                            rfc3986("http://127.0.0.1:" + QByteArray::number(port) + r.path()) + '&' +
                            rfc3986(joined.join('&'));
    // The key is the consumer secret plus '&', with no token secret after it. The HMAC-SHA1 result
    // is base64-encoded.
    return QMessageAuthenticationCode::hash(base, secret.toUtf8() + '&', QCryptographicHash::Sha1).toBase64();
}

// Builds a JSON array of minimal order objects. For example, {9, 8} gives two objects with ids 9
// and 8.
QByteArray ordersPage(const QList<int>& ids) {
    QByteArrayList items;
    for (int id : ids)
        items << "{\"id\":" + QByteArray::number(id) + ",\"status\":\"processing\",\"total\":\"18.50\"}";
    return '[' + items.join(',') + ']';
}

} // namespace

class TestShopClient : public QObject {
    Q_OBJECT

    QSslConfiguration m_serverTls;
    NetworkSettings m_trusting; // trusts the test CA

private slots:
    void initTestCase() {
        // Skipping inside initTestCase skips the whole class, since every https test needs a TLS
        // backend.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        m_serverTls = QSslConfiguration::defaultConfiguration();
        m_serverTls.setLocalCertificate(QSslCertificate(readFixture("server.pem")));
        m_serverTls.setPrivateKey(QSslKey(readFixture("server.key"), QSsl::Rsa));
        // The stub does not ask the client for a certificate.
        m_serverTls.setPeerVerifyMode(QSslSocket::VerifyNone);
        // Only this settings object trusts the test CA. ShopClient objects built without it, and
        // the params in certificateVerification, start without it.
        m_trusting.extraCaCertificates = QSslCertificate::fromData(readFixture("ca.pem"));
        QVERIFY(!m_trusting.extraCaCertificates.isEmpty());
    }

    // Every operation sends the common headers and its own user agent; over https the credentials go
    // with the first request, before any challenge.
    void headersAndBasicCredentials_data() {
        QTest::addColumn<ShopOperation>("operation");
        QTest::addColumn<QByteArray>("agent");
        QTest::addColumn<bool>("contentEncoding");
        const QByteArray x11 = "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.8.1.4) Gecko/20070531";
        QTest::newRow("order sync")
            << ShopOperation::OrderSync
            << QByteArray("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:47.0) Gecko/20100101 Firefox/47.0")
            << true;
        QTest::newRow("product sync") << ShopOperation::ProductSync << x11 << true;
        QTest::newRow("store test") << ShopOperation::StoreTest << x11 << true;
        // Status actions are the only operation expected without a Content-Encoding header.
        QTest::newRow("status action") << ShopOperation::StatusAction << x11 << false;
        // The relay operation has its own user agent, which relayExchange checks again.
        QTest::newRow("relay") << ShopOperation::Relay << QByteArray("PostmanRuntime/7.32.3") << true;
    }
    void headersAndBasicCredentials() {
        QFETCH(ShopOperation, operation);
        QFETCH(QByteArray, agent);
        QFETCH(bool, contentEncoding);
        // Answers every request with an empty JSON array over https.
        StubServer shop([](const RawRequest&) { return ok(); }, m_serverTls);
        ShopClient client(shop.base(), Key, Secret, operation, m_trusting);
        const ShopResponse answer = client.get(client.uri(QStringLiteral("/wp-json/wc/v3/settings/general")));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("[]"));

        const QList<RawRequest> seen = shop.requests();
        // One request only: the credentials must not wait for a 401 challenge.
        QCOMPARE(seen.size(), 1);
        const RawRequest& r = seen.first();
        QCOMPARE(r.target, QByteArray("/wp-json/wc/v3/settings/general")); // no keys in the query over https
        // The value is "Basic " plus the base64 of key, colon and secret.
        QCOMPARE(r.header("Authorization"), "Basic " + (Key + ':' + Secret).toUtf8().toBase64());
        QCOMPARE(r.header("User-Agent"), agent);
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.hasHeader("Content-Encoding"), contentEncoding);
        if (contentEncoding)
            QCOMPARE(r.header("Content-Encoding"), QByteArray("UTF-8"));
    }

    // `TrustedCertificates` in config.ini names a PEM file trusted besides the system's store.
    void certificateVerification_data() {
        QTest::addColumn<QString>("trustedFile"); // a file of the TLS fixtures, or none
        QTest::addColumn<bool>("acceptUntrusted");
        QTest::addColumn<QString>("error");       // the start of the error; empty: accepted
        // Without extra trust the stub's certificate has an unknown issuer, and the connection
        // fails before any request reaches the stub.
        QTest::newRow("unknown issuer refused by default") << QString() << false
                                                           << "The secure connection to 127.0.0.1 failed: ";
        QTest::newRow("trusted through the configured file") << "ca.pem" << false << QString();
        QTest::newRow("accepted when the user allows untrusted") << QString() << true << QString();
        // A configured file that cannot be read fails with its full path in the message.
        QTest::newRow("configured file missing") << "missing.pem" << false
                                                 << "The certificate file \"" QUILLERBY_TLS_FIXTURES "/missing.pem\"";
        // A readable file that holds no certificates fails the same way.
        QTest::newRow("configured file without certificates") << "README.md" << false
                                                              << "The certificate file \"" QUILLERBY_TLS_FIXTURES "/README.md\"";
    }
    void certificateVerification() {
        QFETCH(QString, trustedFile);
        QFETCH(bool, acceptUntrusted);
        QFETCH(QString, error);
        StubServer shop([](const RawRequest&) { return ok(); }, m_serverTls);
        ConnectionParams params;
        // Only a row with a file name sets one, joined to the fixture directory.
        if (!trustedFile.isEmpty())
            params.trustedCertificates = QStringLiteral(QUILLERBY_TLS_FIXTURES "/") + trustedFile;
        params.acceptUntrustedCertificates = acceptUntrusted;
        // NetworkSettings::from turns the configuration params into the client's network settings.
        ShopClient client(shop.base(), Key, Secret, ShopOperation::StoreTest, NetworkSettings::from(params));
        const QString got = errorOf([&] { client.get(client.uri(QStringLiteral("/wp-json/wc/v3/orders"))); });
        if (error.isEmpty()) {
            QCOMPARE(got, QStringLiteral("<no error>"));
            // An accepted connection delivers exactly one request.
            QCOMPARE(shop.requests().size(), 1);
            return;
        }
        QVERIFY2(got.startsWith(error), qPrintable(got));
        QVERIFY(shop.requests().isEmpty()); // credentials never left the client
        if (trustedFile.isEmpty()) // the user is told how to trust the shop's own certificate
            QVERIFY2(got.contains(QStringLiteral("TrustedCertificates=")), qPrintable(got));
    }

    // Over plain http the shop wants one-legged OAuth 1.0a; the signature is checked the way a shop does.
    void oauthOverPlainHttp_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("callerQuery");
        // The caller's query is what UriBuilder should produce for the values added below, with
        // the space as %20 and the colons as %3A.
        QTest::newRow("GET with paging")
            << QStringLiteral("GET")
            << QByteArray("per_page=60&modified_after=2024-03-05%2017%3A42%3A10&page=1");
        // PUT passes no query, so the OAuth parameters start the query.
        QTest::newRow("PUT status") << QStringLiteral("PUT") << QByteArray();
        QTest::newRow("DELETE to trash") << QStringLiteral("DELETE") << QByteArray("force=false");
    }
    void oauthOverPlainHttp() {
        QFETCH(QString, method);
        QFETCH(QByteArray, callerQuery);
        // No TLS configuration is given, so the stub serves plain http.
        StubServer shop([](const RawRequest&) { return ok("{}"); });
        ShopClient client(shop.base(), Key, Secret, ShopOperation::StatusAction);
        // Timestamps are checked against this clock reading, within 60 seconds.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        // Two identical calls, so the test can compare their connections and their nonces.
        for (int i = 0; i < 2; ++i) {
            if (method == QLatin1String("GET"))
                client.get(client.uri(QStringLiteral("/wp-json/wc/v3/orders"))
                               .add(QStringLiteral("per_page"), QStringLiteral("60"))
                               .add(QStringLiteral("modified_after"), QStringLiteral("2024-03-05 17:42:10"))
                               .add(QStringLiteral("page"), QStringLiteral("1")));
            else if (method == QLatin1String("PUT"))
                client.put(QStringLiteral("/wp-json/wc/v3/orders/727"), R"({"status":"completed"})");
            else
                client.del(client.uri(QStringLiteral("/wp-json/wc/v3/orders/727"))
                               .add(QStringLiteral("force"), QStringLiteral("false")));
        }

        const QList<RawRequest> seen = shop.requests();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].connection, seen[1].connection); // the connection is kept alive
        QByteArrayList nonces;
        for (const RawRequest& r : seen) {
            QCOMPARE(r.method, method.toLatin1());
            // There is no Authorization header; the credentials travel only as signed query
            // parameters.
            QVERIFY(!r.hasHeader("Authorization"));
            if (method == QLatin1String("PUT"))
                QCOMPARE(r.body, QByteArray(R"({"status":"completed"})"));
            // The caller's parameters come first, in their order, then OAuth's.
            QVERIFY2(
                r.query().startsWith(callerQuery.isEmpty() ? QByteArray("oauth_") : callerQuery + "&oauth_"),
                r.target);
            // All received parameters by name; only the oauth_ ones are checked.
            QMap<QByteArray, QByteArray> oauth;
            for (const auto& p : queryPairs(r.query()))
                oauth.insert(p.first, p.second);
            QCOMPARE(oauth.value("oauth_consumer_key"), Key.toLatin1());
            QCOMPARE(oauth.value("oauth_signature_method"), QByteArray("HMAC-SHA1"));
            QCOMPARE(oauth.value("oauth_version"), QByteArray("1.0"));
            QVERIFY(qAbs(oauth.value("oauth_timestamp").toLongLong() - before) < 60);
            // The nonce must be at least 16 bytes long.
            QVERIFY(oauth.value("oauth_nonce").size() >= 16);
            nonces << oauth.value("oauth_nonce");
            // The signature must match one computed from what the server received, using the
            // stub's actual port.
            QCOMPARE(oauth.value("oauth_signature"), expectedSignature(r, shop.port(), Secret));
        }
        // Each request must carry a fresh nonce.
        QVERIFY(nonces[0] != nonces[1]);
    }

    void uriBuilder_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("parameters"); // name, value, name, value, ...
        QTest::addColumn<QString>("expected");
        QTest::newRow("parameters in the order added")
            << QStringLiteral("https://shop.example/wp-json/wc/v3/orders")
            << QStringList{"per_page", "60", "modified_after", "2024-03-05 17:42:10", "page", "1"}
            << QStringLiteral("https://shop.example/wp-json/wc/v3/"
                              "orders?per_page=60&modified_after=2024-03-05%2017%3A42%3A10&page=1");
        // A space becomes %20 and not '+'. Every reserved character in the value is encoded,
        // non-ASCII is sent as percent-encoded UTF-8, and the unreserved ~ - . _ stay as they are.
        QTest::newRow("reserved and non-ASCII characters")
            << QStringLiteral("http://s/x") << QStringList{"a b", "&=+/?#%", "name", "Zo\u00eb~-._"}
            << QStringLiteral("http://s/x?a%20b=%26%3D%2B%2F%3F%23%25&name=Zo%C3%AB~-._");
        // A doubled slash in the base is kept as written.
        QTest::newRow("address with a closing slash")
            << QStringLiteral("https://shop.example//wp-json/wc/v3/orders") << QStringList{"page", "2"}
            << QStringLiteral("https://shop.example//wp-json/wc/v3/orders?page=2");
        // A query already in the base is kept, and added parameters follow it after '&'.
        QTest::newRow("query written into the base")
            << QStringLiteral("https://s/orders/727?force=false") << QStringList{"x", "1"}
            << QStringLiteral("https://s/orders/727?force=false&x=1");
        // Without parameters no '?' is added.
        QTest::newRow("no parameters")
            << QStringLiteral("https://s/p") << QStringList() << QStringLiteral("https://s/p");
    }
    void uriBuilder() {
        QFETCH(QString, base);
        QFETCH(QStringList, parameters);
        QFETCH(QString, expected);
        UriBuilder uri(base);
        // Entries are read in name and value pairs; an odd last entry is ignored.
        for (int i = 0; i + 1 < parameters.size(); i += 2)
            uri.add(parameters[i], parameters[i + 1]);
        QCOMPARE(uri.toString(), expected);
        // url() with full encoding must give the same text as toString().
        QCOMPARE(uri.url().toString(QUrl::FullyEncoded), expected);
    }

    // The stored address is used as it is. A closing "/" gives "//wp-json" in the address; Qt sends the
    // path normalised, and the OAuth signature must cover the path the shop receives. An empty address fails.
    void addressUsedAsStored() {
        StubServer shop([](const RawRequest&) { return ok(); });
        // A trailing slash on the stored address, so joining it with the API path gives "//".
        ShopClient client(shop.base() + QLatin1Char('/'), Key, Secret, ShopOperation::ProductSync);
        const UriBuilder uri =
            client.uri(QStringLiteral("/wp-json/wc/v3/products"))
                .add(QStringLiteral("modified_after"), QStringLiteral("2024-03-05 17:42:10"));
        QCOMPARE(uri.toString(),
                 shop.base() +
                     QStringLiteral("//wp-json/wc/v3/products?modified_after=2024-03-05%2017%3A42%3A10"));
        client.get(uri);
        const RawRequest r = shop.requests().value(0);
        QVERIFY2(r.path().endsWith("/wp-json/wc/v3/products"), r.target);
        // The caller's parameter comes first, and the OAuth parameters follow it.
        QVERIFY2(r.query().startsWith("modified_after=2024-03-05%2017%3A42%3A10&oauth_"), r.target);
        const auto pairs = queryPairs(r.query());
        const auto signature = std::find_if(pairs.cbegin(), pairs.cend(),
                                            [](const auto& p) { return p.first == "oauth_signature"; });
        QVERIFY(signature != pairs.cend());
        // The signature must cover the path the server actually received, which expectedSignature
        // takes from r.path().
        QCOMPARE(signature->second, expectedSignature(r, shop.port(), Secret));

        // An empty address leaves only the relative path, which the client rejects with that path
        // quoted.
        ShopClient nowhere(QString(), Key, Secret, ShopOperation::OrderSync);
        QCOMPARE(
            errorOf([&] { nowhere.get(nowhere.uri(QStringLiteral("/wp-json/wc/v3/orders"))); }),
            QStringLiteral("The shop has no usable address: \"/wp-json/wc/v3/orders\" is not a complete web "
                           "address starting with https:// or http://."));
    }

    void pagingHeaders_data() {
        QTest::addColumn<QByteArrayList>("headers");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("total");
        // Page count and total each come from their own header.
        QTest::newRow("as WordPress writes them")
            << QByteArrayList{"X-WP-Total", "61", "X-WP-TotalPages", "2"} << 2 << 61;
        QTest::newRow("names in any case")
            << QByteArrayList{"x-wp-total", "5", "X-WP-TOTALPAGES", "1"} << 1 << 5;
        // Missing headers give zero for both.
        QTest::newRow("missing") << QByteArrayList{"Link", "<x>"} << 0 << 0;
        // Values that are not whole numbers count as zero, including one with trailing letters.
        QTest::newRow("not numbers") << QByteArrayList{"X-WP-Total", "many", "X-WP-TotalPages", "3abc"} << 0
                                     << 0;
        // Blanks around a number are tolerated, but a negative page count becomes zero.
        QTest::newRow("blank around, negative")
            << QByteArrayList{"X-WP-Total", " 12 ", "X-WP-TotalPages", "-1"} << 0 << 12;
    }
    void pagingHeaders() {
        QFETCH(QByteArrayList, headers);
        QFETCH(int, pages);
        QFETCH(int, total);
        ShopResponse r;
        for (int i = 0; i + 1 < headers.size(); i += 2)
            r.headers.append({headers[i], headers[i + 1]});
        // PageInfo::from reads only the headers, so a default ShopResponse with headers added is
        // enough.
        const PageInfo info = PageInfo::from(r);
        QCOMPARE(info.totalPages, pages);
        QCOMPARE(info.total, total);
    }

    void bodyDecodedByDeclaredCharset() {
        ShopResponse r;
        // A single-byte character in a body declared ISO-8859-1 is decoded in that charset. The
        // header name is matched in lower case.
        r.body = "[\"Zo\xEB\"]";
        r.headers = {{"content-type", "application/json; charset=ISO-8859-1"}};
        QCOMPARE(r.json().at(0).text(), QStringLiteral("Zo\u00eb"));
        r.body = "[\"Zo\xC3\xAB\"]";
        // Without a charset the body is read as UTF-8, and must give the same text.
        r.headers = {{"Content-Type", "application/json"}};
        QCOMPARE(r.json().at(0).text(), QStringLiteral("Zo\u00eb"));
    }

    // Each failure names its cause, and nothing is tried twice.
    void failuresStateTheirCause_data() {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("expected");
        const QString get = QStringLiteral("GET http://127.0.0.1:%1/wp-json/wc/v3/orders");
        // Nothing listens on the port, so no request is recorded.
        QTest::newRow("connection refused")
            << false << QByteArray()
            << QStringList{"The shop refused the connection", "/wp-json/wc/v3/orders"};
        // The shop's JSON message is appended to the status line and the request.
        QTest::newRow("401 with the shop's message")
            << true
            << httpAnswer(
                   "401 Unauthorized",
                   R"({"code":"woocommerce_rest_cannot_view","message":"Sorry, you cannot list resources.","data":{"status":401}})")
            << QStringList{"The shop answered \"401 Unauthorized\" to " + get +
                           ": Sorry, you cannot list resources."};
        // A 401 with a challenge is reported the same way and is not retried with other
        // credentials.
        QTest::newRow("401 with a challenge")
            << true
            << httpAnswer("401 Unauthorized", R"({"message":"Consumer key is invalid."})",
                          {"WWW-Authenticate: Basic realm=\"WooCommerce\""})
            << QStringList{"The shop answered \"401 Unauthorized\" to " + get + ": Consumer key is invalid."};
        // The redirect target is named, and the client does not request it.
        QTest::newRow("redirect not followed")
            << true
            << httpAnswer("301 Moved Permanently", "",
                          {"Location: https://www.shop.example/wp-json/wc/v3/orders"})
            << QStringList{
                   "The shop answered \"301 Moved Permanently\"",
                   "a redirect to https://www.shop.example/wp-json/wc/v3/orders, which is not followed"};
        // A Retry-After longer than the 120-second total fails at once, with the requested wait
        // named.
        QTest::newRow("busy for longer than a request may wait")
            << true << httpAnswer("503 Service Unavailable", "<html>busy</html>", {"Retry-After: 3600"})
            << QStringList{"The shop answered \"503 Service Unavailable\" to " + get +
                           ". The shop asked to wait 3600 seconds more, longer than a request may wait (120 "
                           "seconds in all)."};
        // When the reason phrase is empty, the message supplies the standard phrase for the code.
        QTest::newRow("no reason phrase")
            << true << httpAnswer("404 ", "") << QStringList{"The shop answered \"404 Not Found\""};
        // Content-Length promises 100 bytes, but fewer arrive before the close.
        QTest::newRow("connection closed mid-answer")
            << true
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 100\r\n\r\n[{\"id\":1}")
            << QStringList{"The shop closed the connection before the answer was complete"};
    }
    void failuresStateTheirCause() {
        QFETCH(bool, listening);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, expected);
        StubServer shop([answer](const RawRequest&) { return answer; });
        QString base = shop.base();
        if (!listening) {
            // Listening on port 0 gets a free port, and closing it leaves that port with no
            // listener.
            QTcpServer closed; // a port that was just free, with nobody behind it any more
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
            closed.close();
        }
        // Empty key and secret; none of these failures depend on credentials.
        ShopClient client(base, QString(), QString(), ShopOperation::OrderSync);
        const QString error =
            errorOf([&] { client.get(client.uri(QStringLiteral("/wp-json/wc/v3/orders"))); });
        for (QString part : expected) {
            // Each expected part has %1 replaced by the stub's port before the search.
            part.replace(QStringLiteral("%1"), QString::number(shop.port()));
            QVERIFY2(error.contains(part), qPrintable(error + QStringLiteral("\n  lacks: ") + part));
        }
        // When the stub listens, exactly one request arrives, so none of these failures is
        // retried.
        QCOMPARE(shop.requests().size(), listening ? 1 : 0);
    }

    // Only silence counts: an answer that keeps coming in small pieces may take longer than the limit.
    void stallTimeout_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fails");
        // Content-Length 10 matches the 10-byte body [{"id":1}].
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n"; // the body is [{"id":1}]
        QTest::newRow("no answer at all") << QByteArray() << true;
        // The connection stays open after the partial body, so the client is left waiting on
        // silence.
        QTest::newRow("answer stops halfway") << head + "[{\"id\"" << true;
        // The pauses make the answer last more than a second in all, which is checked below, yet
        // it must still succeed under a one-second stall limit.
        QTest::newRow("slow but steady answer")
            << head + "[{" + stubPause() + "\"id" + stubPause() + "\":1" + stubPause() + "}]" << false;
    }
    void stallTimeout() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, fails);
        StubServer shop([answer](const RawRequest&) { return answer; });
        NetworkSettings settings;
        // One second of silence is the limit in this test.
        settings.stallTimeoutSeconds = 1;
        ShopClient client(shop.base(), QString(), QString(), ShopOperation::OrderSync, settings);
        QElapsedTimer clock;
        clock.start();
        const QString error =
            errorOf([&] { client.get(client.uri(QStringLiteral("/wp-json/wc/v3/orders"))); });
        if (!fails) {
            QCOMPARE(error, QStringLiteral("<no error>"));
            // The whole answer took longer than the stall limit and was still accepted.
            QVERIFY(clock.elapsed() > 1000);
            return;
        }
        // The message gives the limit in seconds and the full URL that was requested.
        QCOMPARE(
            error,
            QStringLiteral("The shop did not answer for 1 second: %1/wp-json/wc/v3/orders").arg(shop.base()));
        // The failure must come after about the limit: at least 900 ms and well under ten seconds.
        QVERIFY2(clock.elapsed() >= 900 && clock.elapsed() < 10000,
                 qPrintable(QString::number(clock.elapsed())));
    }

    // "Retry-After" as seconds or as an HTTP date (counted from the answer's own Date header when it has a
    // readable one), in milliseconds; -1: no wait asked for.
    void retryAfter_data() {
        QTest::addColumn<QByteArrayList>("headers");
        QTest::addColumn<qint64>("expected");
        // Seconds are multiplied by 1000.
        QTest::newRow("seconds") << QByteArrayList{"Retry-After", "7"} << qint64(7000);
        QTest::newRow("seconds with blanks, name in any case")
            << QByteArrayList{"retry-after", " 2 "} << qint64(2000);
        QTest::newRow("no wait") << QByteArrayList{"Retry-After", "0"} << qint64(0);
        // Retry-After is 30 seconds after the answer's Date, which gives 30000.
        QTest::newRow("date, from the answer's Date")
            << QByteArrayList{"Date", "Tue, 05 Mar 2024 17:42:09 GMT", "Retry-After",
                              "Tue, 05 Mar 2024 17:42:39 GMT"}
            << qint64(30000);
        // The obsolete date form, 60 seconds after Date, gives 60000.
        QTest::newRow("obsolete date form")
            << QByteArrayList{"Date", "Tue, 05 Mar 2024 17:42:09 GMT", "Retry-After",
                              "Tuesday, 05-Mar-24 17:43:09 GMT"}
            << qint64(60000);
        // The asctime form, five seconds after Date, gives 5000.
        QTest::newRow("asctime form") << QByteArrayList{"Date", "Tue, 05 Mar 2024 17:42:09 GMT",
                                                        "Retry-After", "Tue Mar  5 17:42:14 2024"}
                                      << qint64(5000);
        // Without a Date header the wait counts from the passed-in now, 12:00 here, so a time ten
        // seconds later gives 10000.
        QTest::newRow("date without the answer's Date: from our clock")
            << QByteArrayList{"Retry-After", "Tue, 05 Mar 2024 12:00:10 GMT"} << qint64(10000);
        // An unreadable Date is ignored the same way, so a time three seconds after now gives
        // 3000.
        QTest::newRow("unreadable Date: from our clock")
            << QByteArrayList{"Date", "yesterday", "Retry-After", "Tue, 05 Mar 2024 12:00:03 GMT"}
            << qint64(3000);
        // A time before the answer's Date gives 0 rather than a negative wait.
        QTest::newRow("date already past") << QByteArrayList{"Date", "Tue, 05 Mar 2024 17:42:09 GMT",
                                                             "Retry-After", "Tue, 05 Mar 2024 17:40:00 GMT"}
                                           << qint64(0);
        QTest::newRow("missing") << QByteArrayList{"Date", "Tue, 05 Mar 2024 17:42:09 GMT"} << qint64(-1);
        // Only whole non-negative numbers are read. Fractions, negatives and words all give no
        // value.
        QTest::newRow("not a number") << QByteArrayList{"Retry-After", "1.5"} << qint64(-1);
        QTest::newRow("negative") << QByteArrayList{"Retry-After", "-5"} << qint64(-1);
        QTest::newRow("words") << QByteArrayList{"Retry-After", "soon"} << qint64(-1);
    }
    void retryAfter() {
        QFETCH(QByteArrayList, headers);
        QFETCH(qint64, expected);
        ShopResponse r;
        r.status = 503;
        for (int i = 0; i + 1 < headers.size(); i += 2)
            r.headers.append({headers[i], headers[i + 1]});
        // A fixed clock makes the date-based rows independent of when the test runs.
        const QDateTime now(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
        // retryAfterMs returns an optional, and an empty one shows here as -1.
        QCOMPARE(retryAfterMs(r, now).value_or(-1), expected);
    }

    // A 429 or 503 is asked again after the wait the answer names, or after a back-off that doubles from the
    // policy's first wait, within the policy's tries and total wait; other statuses fail at once. The waits
    // go to the waiter, which here only notes them.
    void retriesBusyAnswers_data() {
        QTest::addColumn<QByteArrayList>("answers"); // status line, then headers separated by "|"
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<QString>("error"); // part of the error; empty: success
        QTest::addColumn<int>("firstBackoffMs");
        // Retry-After 2 gives a single 2000 ms wait, and the second try gets the page.
        QTest::newRow("503 with seconds, then the page")
            << QByteArrayList{"503 Service Unavailable|Retry-After: 2", "200 OK"} << QList<int>{2000}
            << QString() << 1000;
        // The 429's Retry-After date is three seconds after its Date, which gives one 3000 ms
        // wait.
        QTest::newRow("429 with a date, then the page")
            << QByteArrayList{"429 Too Many Requests|Date: Tue, 05 Mar 2024 17:42:09 GMT"
                              "|Retry-After: Tue, 05 Mar 2024 17:42:12 GMT",
                              "200 OK"}
            << QList<int>{3000} << QString() << 1000;
        // Without Retry-After the waits double from firstBackoffMs: 1000, 2000, 4000. A 429 is
        // treated like a 503.
        QTest::newRow("without Retry-After the back-off doubles")
            << QByteArrayList{"503 Service Unavailable", "503 Service Unavailable", "429 Too Many Requests",
                              "200 OK"}
            << QList<int>{1000, 2000, 4000} << QString() << 1000;
        // Five busy answers use up all five tries. The four waits run from 1000 to 8000, and the
        // last answer, with the try count, becomes the error.
        QTest::newRow("the last try's answer is the error")
            << QByteArrayList(5, "503 Service Unavailable") << QList<int>{1000, 2000, 4000, 8000}
            << QStringLiteral("\"503 Service Unavailable\" to GET %1/wp-json/wc/v3/orders: Slow down. Tried 5 "
                              "times.")
            << 1000;
        // Two 50-second waits make 100 s. A third would make 150 s, over the 120 s limit, so the
        // third answer becomes the error after three requests.
        QTest::newRow("the waits together stay within two minutes")
            << QByteArrayList(3, "429 Too Many Requests|Retry-After: 50") << QList<int>{50000, 50000}
            << QStringLiteral(
                   "The shop asked to wait 50 seconds more, longer than a request may wait (120 seconds "
                   "in all).")
            << 1000;
        // A 502 fails at once, even though it carries Retry-After.
        QTest::newRow("other statuses fail at once")
            << QByteArrayList{"502 Bad Gateway|Retry-After: 1", "200 OK"} << QList<int>{}
            << QStringLiteral("\"502 Bad Gateway\" to GET %1/wp-json/wc/v3/orders: Slow down.") << 1000;
        // A first back-off of 200 s already exceeds the 120 s limit, so nothing is waited for and
        // only one request is made.
        QTest::newRow("a back-off longer than the limit is not waited for")
            << QByteArrayList{"503 Service Unavailable", "200 OK"} << QList<int>{}
            << QStringLiteral("Waiting 200 seconds more would be longer than a request may wait (120 seconds in "
                              "all).")
            << 200000;
    }
    void retriesBusyAnswers() {
        QFETCH(QByteArrayList, answers);
        QFETCH(QList<int>, waits);
        QFETCH(QString, error);
        QFETCH(int, firstBackoffMs);
        // Gives each stub call its own index, even if calls come from another thread.
        QAtomicInt next;
        StubServer shop([&](const RawRequest&) {
            const QList<QByteArray> parts =
                answers.value(next.fetchAndAddOrdered(1), "404 Not Found").split('|');
            // Only a 200 answer carries [1]. The others carry a message that the error should
            // quote.
            const QByteArray body = parts.first().startsWith("200") ? "[1]" : R"({"message":"Slow down."})";
            return httpAnswer(parts.first(), body, QByteArrayList(parts.begin() + 1, parts.end()));
        });
        NetworkSettings settings;
        settings.retry.firstBackoffMs = firstBackoffMs;
        ShopClient client(shop.base(), Key, Secret, ShopOperation::OrderSync, settings);
        QList<RetryWait> seen;
        // The waiter only records each wait and returns true to keep trying; nothing sleeps.
        client.setRetryWaiter([&](const RetryWait& wait) {
            seen << wait;
            return true;
        });
        const QString got = errorOf([&] {
            // On success the body must be [1]. If get() throws, this comparison is skipped and
            // errorOf returns the message.
            QCOMPARE(client.get(client.uri(QStringLiteral("/wp-json/wc/v3/orders"))).body, QByteArray("[1]"));
        });
        QList<int> waited;
        for (const RetryWait& w : seen)
            waited << w.milliseconds;
        QCOMPARE(waited, waits);
        // One request for each wait, plus the first request.
        QCOMPARE(shop.requests().size(), waits.size() + 1);
        for (int i = 0; i < seen.size(); ++i) {
            // attempt numbers the try about to be made, starting at 2, out of five tries in all.
            QCOMPARE(seen[i].attempt, i + 2);
            QCOMPARE(seen[i].attempts, 5);
        }
        if (error.isEmpty())
            QCOMPARE(got, QStringLiteral("<no error>"));
        else
            QVERIFY2(got.contains(QString(error).replace(QStringLiteral("%1"), shop.base())),
                     qPrintable(got));
    }

    // Without a waiter of its own the client waits itself, and the wait is what a progress display shows.
    void waitsBeforeTryingAgain() {
        QAtomicInt next;
        StubServer shop([&](const RawRequest&) {
            // The first two calls answer 503, and every later call answers 200.
            return next.fetchAndAddOrdered(1) < 2 ? httpAnswer("503 Service Unavailable", "{}")
                                                  : httpAnswer("200 OK", "[]");
        });
        NetworkSettings settings;
        settings.retry.firstBackoffMs = 100;
        // firstBackoffMs of 100 makes the client's own waits 100 ms and then 200 ms.
        ShopClient client(shop.base(), QString(), QString(), ShopOperation::ProductSync, settings);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(client.get(client.uri(QStringLiteral("/wp-json/wc/v3/products"))).status, 200);
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed()))); // 100 ms, then 200 ms
        QCOMPARE(shop.requests().size(), 3);

        RetryWait shown;
        // For the relay operation, the wait text and the error speak of the relay service instead
        // of the shop.
        ShopClient relay(shop.base(), QString(), QString(), ShopOperation::Relay);
        relay.setRetryWaiter([&](const RetryWait& wait) {
            shown = wait;
            return false; // gives up: the answer is the error
        });
        // Resets the stub's counter, so the relay also gets a 503 first.
        next = 0;
        const QString error = errorOf([&] { relay.get(relay.uri(QStringLiteral("/api/orders"))); });
        // The text names the status, the default first wait of one second, and the try number out
        // of five.
        QCOMPARE(shown.text,
                 QStringLiteral("The relay service is busy (503 Service Unavailable); trying again in 1 "
                                "second (try 2 of 5)."));
        QVERIFY2(error.startsWith(QStringLiteral("The relay service answered \"503 Service Unavailable\"")),
                 qPrintable(error));
    }

    void blocksOnAWorkerThread() {
        StubServer shop([](const RawRequest&) { return ok(R"([{"id":1}])"); }, m_serverTls);
        QByteArray body;
        QString error;
        // The client is created and used only inside the worker, which runs no event loop of its
        // own, so get() has to block until the answer arrives.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                ShopClient client(shop.base(), Key, Secret, ShopOperation::StoreTest, m_trusting);
                body = client.get(client.uri(QStringLiteral("/wp-json/wc/v3/settings/general"))).body;
            } catch (const Error& e) {
                error = e.message();
            }
        }));
        worker->start();
        // The 20-second bound turns a hang into a failure instead of a stuck run.
        QVERIFY(worker->wait(20000));
        QCOMPARE(error, QString());
        QCOMPARE(body, QByteArray(R"([{"id":1}])"));
    }

    void relayBody_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("website");
        QTest::addColumn<QByteArray>("expected");
        // Three members joined by ",\r\n", with no spaces anywhere.
        QTest::newRow("three lines, no spaces")
            << Key << Secret << QStringLiteral("https://shop.example")
            << QByteArray("{\"consumer_key\":\"ck_4f2b9c\",\r\n\"consumer_secret\":\"cs_81d0e7\",\r\n"
                          "\"website_name\":\"https://shop.example\"}");
        // The quote, backslash and newline are escaped, and non-ASCII is written as raw UTF-8.
        QTest::newRow("values escaped")
            << QStringLiteral("ck\"1") << QStringLiteral("cs\\2\n")
            << QStringLiteral("https://sh\u00f6p.example/")
            << QByteArray("{\"consumer_key\":\"ck\\\"1\",\r\n\"consumer_secret\":\"cs\\\\2\\n\",\r\n"
                          "\"website_name\":\"https://sh\xC3\xB6p.example/\"}");
    }
    void relayBody() {
        QFETCH(QString, key);
        QFETCH(QString, secret);
        QFETCH(QString, website);
        QFETCH(QByteArray, expected);
        QCOMPARE(RelayClient::requestBody(key, secret, website), expected);
    }

    void relayExchange() {
        StubServer relay([](const RawRequest& r) {
            // The stub answers by target: a registration acknowledgement, orders for the listed
            // key, and an error object for anything else.
            if (r.target == "/api/getcred")
                return ok("{\"ok\":true}");
            if (r.target == "/api/orders" && r.body.contains("ck_list"))
                return ok(R"([{"id":727,"total":"29.35"},{"id":728,"total":18.50}])");
            return ok(R"({"error":"unknown shop"})");
        });
        // A trailing slash on the relay address; the targets checked below still start with a
        // single slash.
        RelayClient client(relay.base() + QLatin1Char('/'));
        // A nonempty address means an external relay service.
        QVERIFY(!client.isBuiltIn());
        // Registration is a POST whose body must equal requestBody for the same values.
        client.registerCredentials(Key, Secret, QStringLiteral("https://shop.example"));
        const JsonValue orders = client.fetchProcessingOrders(QStringLiteral("ck_list"), Secret,
                                                              QStringLiteral("https://shop.example"));
        QCOMPARE(orders.size(), 2);
        // A numeric total is read as its source text.
        QCOMPARE(requiredText(orders.at(1), u"total"), QStringLiteral("18.50"));
        // The error object returned for an unknown key is rejected as not being a list of orders.
        QCOMPARE(errorOf([&] {
                     client.fetchProcessingOrders(Key, Secret, QStringLiteral("https://shop.example"));
                 }),
                 QStringLiteral("The relay service's answer is not a list of orders."));

        const QList<RawRequest> seen = relay.requests();
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].method + ' ' + seen[0].target, QByteArray("POST /api/getcred"));
        QCOMPARE(seen[1].method + ' ' + seen[1].target, QByteArray("POST /api/orders"));
        QCOMPARE(seen[0].body, RelayClient::requestBody(Key, Secret, QStringLiteral("https://shop.example")));
        for (const RawRequest& r : seen) {
            // The relay gets the credentials only in the body, never in an Authorization header.
            QVERIFY(!r.hasHeader("Authorization"));
            QCOMPARE(r.header("User-Agent"), QByteArray("PostmanRuntime/7.32.3"));
            QCOMPARE(r.header("Content-Encoding"), QByteArray("UTF-8"));
        }

        // Nothing to register with the built-in relay, so nothing is sent anywhere.
        RelayClient builtIn{QString()};
        QVERIFY(builtIn.isBuiltIn());
        builtIn.registerCredentials(Key, Secret, QString());
    }

    // Without a relay service the program asks the shop for every page of processing orders and hands them
    // on as one list, each order once.
    void builtInRelayWalksAllPages_data() {
        QTest::addColumn<bool>("pagingHeaders");
        QTest::addColumn<QList<QList<int>>>("pages");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QList<int>>("expected");
        QList<int> hundred;
        for (int i = 1; i <= 100; ++i)
            hundred << i;
        // With paging headers, the page count comes from x-wp-totalpages.
        QTest::newRow("three pages by the header")
            << true << QList<QList<int>>{{5, 4}, {3, 2}, {1}} << 3 << QList<int>{5, 4, 3, 2, 1};
        QTest::newRow("one page") << true << QList<QList<int>>{{1}} << 1 << QList<int>{1};
        QTest::newRow("nothing waiting") << true << QList<QList<int>>{{}} << 1 << QList<int>{};
        // Order 8 appears on both pages but is returned once, in the order it was first seen.
        QTest::newRow("an order pushed over the page boundary comes once")
            << true << QList<QList<int>>{{9, 8}, {8, 7}} << 2 << QList<int>{9, 8, 7};
        // Without headers, a page of 100 (the per_page size) means more may follow. Page 2 holds
        // one order, so it is short and ends the walk.
        QTest::newRow("headers stripped: a full page asks for more")
            << false << QList<QList<int>>{hundred, {101}} << 2 << (QList<int>(hundred) << 101);
        // A short first page ends the walk, and page 2 is never requested.
        QTest::newRow("headers stripped: a short page is the last")
            << false << QList<QList<int>>{{3, 2, 1}, {0}} << 1 << QList<int>{3, 2, 1};
    }
    void builtInRelayWalksAllPages() {
        QFETCH(bool, pagingHeaders);
        QFETCH(QList<QList<int>>, pages);
        QFETCH(int, requests);
        QFETCH(QList<int>, expected);
        // The page parameter starts at 1 and picks the page; pages beyond the list come back as an
        // empty array.
        StubServer shop([=](const RawRequest& r) {
            const int page =
                QUrlQuery(QString::fromLatin1(r.query())).queryItemValue(QStringLiteral("page")).toInt();
            QByteArrayList headers;
            if (pagingHeaders)
                headers << "x-wp-totalpages: " + QByteArray::number(pages.size()) << "x-wp-total: 0";
            return httpAnswer("200 OK", ordersPage(pages.value(page - 1)), headers);
        });
        // An empty relay address, so fetchProcessingOrders asks the shop directly.
        RelayClient relay{QString()};
        const JsonValue orders = relay.fetchProcessingOrders(Key, Secret, shop.base());
        QList<int> ids;
        for (const JsonValue& order : orders.elements())
            ids << requiredText(order, u"id").toInt();
        QCOMPARE(ids, expected);

        // Page 1 comes first (it tells how many there are); the others may be asked for side by side, so
        // they arrive in any order: each page once.
        const QList<RawRequest> seen = shop.requests();
        QCOMPARE(seen.size(), requests);
        QList<int> asked;
        for (const RawRequest& r : seen) {
            QCOMPARE(r.method + ' ' + r.path(), QByteArray("GET /wp-json/wc/v3/orders"));
            // The query starts with status, per_page 100 and page, in that order. It carries OAuth
            // parameters because the base is plain http.
            QVERIFY2(r.query().startsWith("status=processing&per_page=100&page="), r.target);
            QVERIFY2(r.query().contains("&oauth_consumer_key="), r.target);
            asked << QUrlQuery(QString::fromLatin1(r.query())).queryItemValue(QStringLiteral("page")).toInt();
        }
        // Page 1 must be the first request.
        QCOMPARE(asked.value(0), 1);
        // After sorting, the pages must run 1 to n with none repeated or skipped.
        std::sort(asked.begin(), asked.end());
        for (int i = 0; i < asked.size(); ++i)
            QCOMPARE(asked[i], i + 1);
    }
};

QTEST_GUILESS_MAIN(TestShopClient)
#include "tst_shopclient.moc"
