#pragma once

#include "common/error.h"
#include "store/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quillerby {

struct ConnectionParams;
struct ShopResponse;

// The operations that talk to the shop (or the relay service). Each has its own user agent, and the status
// actions leave the Content-Encoding header out.
enum class ShopOperation { OrderSync, ProductSync, StoreTest, StatusAction, Relay };

// The exact "User-Agent" text of an operation.
QByteArray userAgent(ShopOperation operation);

// How a client meets an answer that asks it to come back later: 429 Too Many Requests or 503 Service
// Unavailable. It waits as long as the answer's "Retry-After" header says (seconds, or an HTTP date), or,
// without one, firstBackoffMs and twice as long after every further try, and tries again: at most `attempts`
// requests in all, and never more than totalWaitMs of waiting for one call. Other statuses fail at once.
struct RetryPolicy {
    int attempts = 5;
    int totalWaitMs = 120'000;
    int firstBackoffMs = 1000;
};

// A wait before trying a request again.
struct RetryWait {
    int milliseconds = 0;
    int attempt = 0;  // the try that follows the wait: 2 for the first retry
    int attempts = 0; // the most tries there will be
    QString text; // for a progress display: "The shop is busy (503 Service Unavailable); trying again in ..."
};

// The wait in milliseconds that an answer's "Retry-After" header asks for: a number of seconds, or an HTTP
// date (any of the three forms HTTP allows) counted from the answer's own "Date" header, or from `now` when
// it has none that can be read. A date in the past asks for no wait (0). nullopt without a header that can
// be read.
std::optional<qint64> retryAfterMs(const ShopResponse& response, const QDateTime& now);

// Transport settings shared by every client, read from config.ini.
struct NetworkSettings {
    // Turns off the verification of the server's certificate (a self-signed shop). Off by default.
    bool acceptUntrustedCertificates = false;
    // A request that sends and receives nothing for this many seconds is aborted and fails.
    int stallTimeoutSeconds = 60;
    // Certificate authorities trusted in addition to the system's (tests bring their own CA).
    QList<QSslCertificate> extraCaCertificates;
    // Why the configured extra certificates could not be loaded; every request then fails with this text.
    QString certificateProblem;
    RetryPolicy retry;
    // How many requests a paged download (the syncs, the built-in relay) may have in flight at once, each on
    // a connection of its own: 1 to kMostConnections; 1 asks for one page after the other.
    int connections = kDefaultConnections;
    static constexpr int kDefaultConnections = 4;
    static constexpr int kMostConnections = 16;

    // Reads the certificates of `TrustedCertificates` (a PEM file) into extraCaCertificates and takes the
    // time-out and `Connections` as given.
    static NetworkSettings from(const ConnectionParams& params);
};

// A request address: a base text used exactly as given (the shop address with the path appended directly,
// so "https://shop/" + "/wp-json" gives "https://shop//wp-json") followed by query parameters in the order
// they were added. Names and values are percent-encoded (everything but A-Z a-z 0-9 - . _ ~). A query
// already present in the base is taken apart into parameters, so it is encoded and signed like the rest.
class UriBuilder {
public:
    UriBuilder(const QString& base); // NOLINT: implicit on purpose, a plain address is a valid builder
    // `address` + `path`, nothing inserted between them.
    static UriBuilder forShop(const QString& address, const QString& path) {
        return UriBuilder(address + path);
    }

    UriBuilder& add(const QString& name, const QString& value);

    const QString& base() const { return m_base; }
    const QList<QPair<QString, QString>>& parameters() const { return m_parameters; }
    QString toString() const;
    QUrl url() const;

private:
    QString m_base;
    QList<QPair<QString, QString>> m_parameters;
};

// A completed HTTP exchange.
struct ShopResponse {
    int status = 0;                               // HTTP status code
    QByteArray reason;                            // reason phrase as sent (empty over HTTP/2)
    QByteArray body;                              // raw body (already decompressed)
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received

    // First header of that name, compared without regard to case; empty when missing.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The body parsed as JSON, decoded by the character set the answer declares (UTF-8 when none). Raises
    // Error when it is not valid JSON.
    JsonValue json() const;
    // The same as a JsonDocument, for large answers.
    JsonDocument document() const;
};

// A shop's answer with a status that is neither success nor "come back later" (404, 410, 401...), so that a
// caller can tell "no such order" from a failure.
class ShopStatusError : public Error {
public:
    ShopStatusError(const QString& message, int status) : Error(message), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

// The paging headers of a list answer: "X-WP-TotalPages" and "X-WP-Total", names matched without regard
// to case; a missing, negative or non-numeric value counts as 0.
struct PageInfo {
    int totalPages = 0;
    int total = 0;

    static PageInfo from(const ShopResponse& response);
};

// A blocking HTTP client for one operation against one shop (or the relay service).
//
// Threading: create, use and destroy it on one thread (the UI thread or a worker thread); its network
// manager belongs to that thread. Each call waits in a local event loop that does not deliver user input,
// so windows still repaint but cannot start another operation meanwhile. Not copyable.
//
// Credentials go with every shop request: over https as Basic authentication sent with the first request,
// over http as one-legged OAuth 1.0a (HMAC-SHA1) in the query string, because shops refuse Basic over http.
// TLS 1.2 or later; the server certificate is verified unless the settings say otherwise. Redirects are not
// followed. Requests of one client share kept-alive connections.
//
// Every call returns only answers with a status from 200 to 299. Anything else raises Error with a text
// that states the cause: the address is incomplete, the host is unknown or refuses the connection, TLS
// failed (with the certificate problems), nothing moved for the stall time, or the answer's status (code,
// reason phrase and the shop's own "message" when it sent one). A shop that answers 429 or 503 is asked
// again as the settings' RetryPolicy says, and the call fails with that answer when the policy gives up.
class ShopClient {
public:
    // `address`: the shop address as stored (or the relay's base address); `consumerKey`/`consumerSecret`:
    // REST API credentials, both empty for none.
    ShopClient(const QString& address, const QString& consumerKey, const QString& consumerSecret,
               ShopOperation operation, const NetworkSettings& settings = NetworkSettings());
    ~ShopClient();
    ShopClient(const ShopClient&) = delete;
    ShopClient& operator=(const ShopClient&) = delete;

    ShopOperation operation() const { return m_operation; }
    // The shop address followed directly by `path`.
    UriBuilder uri(const QString& path) const { return UriBuilder::forShop(m_address, path); }

    ShopResponse get(const UriBuilder& uri);
    // PUT of a JSON body to the shop address followed by `path`.
    ShopResponse put(const QString& path, const QByteArray& json);
    ShopResponse del(const UriBuilder& uri);
    // POST without credentials (the relay service takes them in the body).
    ShopResponse post(const UriBuilder& uri, const QByteArray& body);

    // Runs on the client's thread before a request is tried again: waits (at most wait.milliseconds) and
    // returns true to try again, false to give up (the call then fails with the last answer). Without one the
    // client waits in a local event loop that does not deliver user input.
    void setRetryWaiter(std::function<bool(const RetryWait& wait)> waiter);

private:
    enum class Method { Get, Put, Delete, Post };
    ShopResponse send(Method method, const UriBuilder& uri, const QByteArray& body, bool withCredentials);
    // One request; an answer of any status is returned, transport failures raise Error.
    ShopResponse exchange(Method method, const UriBuilder& uri, const QByteArray& body, bool withCredentials);
    bool waitBeforeRetry(const RetryWait& wait);

    QString m_address;
    QString m_key;
    QString m_secret;
    ShopOperation m_operation;
    NetworkSettings m_settings;
    QSslConfiguration m_ssl;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::function<bool(const RetryWait&)> m_retryWaiter;
};

// The relay service that serves the orders waiting to be processed. Its base address comes from config.ini
// (ConnectionParams::relayUrl); an empty base is the built-in relay, which asks the shop itself.
// Blocking like ShopClient; each call uses its own clients (the built-in relay's on threads of their own).
class RelayClient {
public:
    RelayClient(const QString& baseUrl, const NetworkSettings& settings = NetworkSettings());

    bool isBuiltIn() const { return m_base.isEmpty(); }

    // Tells the relay service the shop's credentials (POST base + "/api/getcred"); the answer is not
    // examined. The built-in relay needs nothing. Raises Error when the request fails.
    void registerCredentials(const QString& consumerKey, const QString& consumerSecret,
                             const QString& website);

    // All orders in status "processing" as one JSON array of order objects: POST base + "/api/orders", or,
    // for the built-in relay, every page of GET website + "/wp-json/wc/v3/orders?status=processing" (100 per
    // page, each order once; up to NetworkSettings::connections pages at once, see PageFetcher). Raises Error
    // when a request fails or an answer is not a JSON array.
    JsonValue fetchProcessingOrders(const QString& consumerKey, const QString& consumerSecret,
                                    const QString& website);
    // The same orders handed over as they arrive, a page at a time for the built-in relay, in order and each
    // order once, as views into each answer's document (no tree of values is built); `onOrders` runs on the
    // calling thread. Raises Error as above (after the pages before the failing request were handed over).
    struct OrderBatch {
        std::shared_ptr<const JsonDocument> document; // what the views point into
        QList<JsonView> orders;
    };
    void fetchProcessingOrderBatches(const QString& consumerKey, const QString& consumerSecret,
                                     const QString& website, const std::function<void(OrderBatch)>& onOrders);

    // The answers behind fetchProcessingOrderBatches, handed over unread as they arrive, so that reading
    // them can run elsewhere while the next request is on its way. `onAnswer` runs on the calling thread;
    // read each answer with an OrderPageReader. With paging headers every page the first answer counts is
    // asked for; without them a page is read here to see whether it is full (a full page means there may be
    // more). Raises Error when a request fails.
    struct OrderAnswer {
        ShopResponse response;
        QString uri;           // for messages
        bool fromShop = false; // a page of the shop's own list (the built-in relay)
    };
    void fetchProcessingOrderAnswers(const QString& consumerKey, const QString& consumerSecret,
                                     const QString& website,
                                     const std::function<void(OrderAnswer)>& onAnswer);

    // Reads the answers of one download in order: each order once, and the walk over the shop's pages
    // ended by a page that brings nothing new (so a shop that ignores "page" cannot keep us looping).
    class OrderPageReader {
    public:
        // The answer's new orders; nothing once the walk has ended. Raises Error when the answer is not a
        // list of orders.
        std::optional<OrderBatch> read(const OrderAnswer& answer);
        bool ended() const { return m_ended; }

    private:
        QSet<QByteArray> m_seen;
        bool m_ended = false;
    };

    // The orders of one answer as views into its document; nothing when the answer is JSON but not an array
    // (Error when it is not JSON). With `seen` (the built-in relay's pages) an order whose "id" is in it is
    // left out and the ids of the others are added; orders without an id are always kept.
    static std::optional<OrderBatch> readOrders(const ShopResponse& answer, QSet<QByteArray>* seen = nullptr);

    // The request body of both relay calls: three lines joined by CR LF, no spaces, the values JSON-escaped:
    // {"consumer_key":"K",  /  "consumer_secret":"S",  /  "website_name":"W"}  (UTF-8).
    static QByteArray requestBody(const QString& consumerKey, const QString& consumerSecret,
                                  const QString& website);

private:
    void fetchFromShop(const QString& consumerKey, const QString& consumerSecret, const QString& website,
                       const std::function<void(OrderAnswer)>& onAnswer);

    QString m_base;
    NetworkSettings m_settings;
};

} // namespace quillerby
