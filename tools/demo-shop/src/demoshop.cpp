#include "demoshop/demoshop.h"

#include "httpconnection.h"
#include "jsonwriter.h"
#include "oauth.h"
#include "recordstore.h"
#include "shopgenerator.h"
#include "shoptime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <atomic>
#include <climits>
#include <cmath>

namespace quillerby::demo {

namespace {

// OAuth timestamps more than this many seconds from the current time, in either direction, are
// refused; the same span decides when a stored nonce may be pruned.
constexpr qint64 kOAuthWindowSeconds = 15 * 60;
// Every REST route sits below this prefix; route() compares it case-insensitively and splits the
// rest of the path at slashes.
const QString kRestPrefix = QStringLiteral("/wp-json/wc/v3/");

// The order statuses WooCommerce registers; plugins may add more (any status already present in the
// data is accepted too).
const QStringList kOrderStatuses = {
    QStringLiteral("auto-draft"), QStringLiteral("pending"),   QStringLiteral("processing"),
    QStringLiteral("on-hold"),    QStringLiteral("completed"), QStringLiteral("cancelled"),
    QStringLiteral("refunded"),   QStringLiteral("failed"),    QStringLiteral("checkout-draft"),
};
// The product statuses a list may ask for, besides "any".
const QStringList kProductStatuses = {QStringLiteral("future"),  QStringLiteral("trash"),
                                      QStringLiteral("draft"),   QStringLiteral("pending"),
                                      QStringLiteral("private"), QStringLiteral("publish")};

// WordPress's list of allowed values: "a, b, and c".
QString enumText(const QStringList& values) {
    // Zero or one value: joined with nothing, so an empty list gives an empty string and {"a"}
    // gives "a". With more, {"a","b","c"} gives "a, b" + ", and " + "c" = "a, b, and c", and two
    // values give "a, and b".
    if (values.size() < 2)
        return values.join(QString());
    return values.mid(0, values.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(", and ") +
           values.last();
}

// A WooCommerce error code and message pair, sent with status 401 when authenticate() refuses a
// request; each endpoint passes the one that matches its action.
struct Denial {
    const char* code;
    const char* message;
};
const Denial kCannotList = {"woocommerce_rest_cannot_view", "Sorry, you cannot list resources."};
const Denial kCannotView = {"woocommerce_rest_cannot_view", "Sorry, you cannot view this resource."};
const Denial kCannotEdit = {"woocommerce_rest_cannot_edit",
                            "Sorry, you are not allowed to edit this resource."};
const Denial kCannotDelete = {"woocommerce_rest_cannot_delete",
                              "Sorry, you are not allowed to delete this resource."};

// Wraps an already-serialised JSON body, which is not checked here, with the headers every REST
// answer carries, whatever its status.
HttpResponse jsonResponse(int status, QByteArray body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.addHeader("Content-Type", "application/json; charset=UTF-8");
    r.addHeader("X-Robots-Tag", "noindex");
    r.addHeader("X-Content-Type-Options", "nosniff");
    r.addHeader("Access-Control-Expose-Headers", "X-WP-Total, X-WP-TotalPages, Link");
    return r;
}

// WordPress's "_fields": each object of a list answer cut down to the top-level members named (a comma list;
// "a.b" keeps all of member a). The members kept come in name order here, not WooCommerce's: no client may
// depend on the order. Empty: the answer as it is.
QByteArray withFields(const QByteArray& array, const QString& fields) {
    // Parsing happens only when a filter is asked for, so ordinary list answers go out as the
    // stored bytes.
    if (fields.trimmed().isEmpty())
        return array;
    QSet<QString> wanted;
    // Only the part before the first dot counts: "billing.email" keeps all of "billing", and " id
    // " trims to "id".
    for (const QString& f : fields.split(u',', Qt::SkipEmptyParts))
        wanted.insert(f.trimmed().section(u'.', 0, 0));
    // The input is the array built by RecordStore::jsonArray; text that does not parse as an array
    // gives an empty array here, and the output is then "[]".
    const QJsonArray objects = QJsonDocument::fromJson(array).array();
    QByteArray out;
    // A guess at the output size, since a filtered list is usually much smaller than the full one.
    out.reserve(array.size() / 4);
    JsonWriter w(out);
    w.beginArray();
    for (const QJsonValue& v : objects) {
        const QJsonObject o = v.toObject();
        QJsonObject kept;
        // QJsonObject keeps its keys sorted, which is why the kept members come out in name order.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (wanted.contains(it.key()))
                kept.insert(it.key(), it.value());
        // An element that is not an object becomes an empty object, so the array keeps its length.
        w.value(kept);
    }
    w.endArray();
    return out;
}

// One refused request parameter, as WordPress reports it under "params" and "details".
struct ParamError {
    QString name;
    const char* code; // rest_invalid_type, rest_out_of_bounds, rest_not_in_enum, rest_invalid_date
    QString message;
};

// WordPress's error shape: {"code":..,"message":..,"data":{"status":..,"params":{..},"details":{..}}}.
HttpResponse restError(int status, const char* code, const QString& message,
                       const QList<ParamError>& params = {}) {
    QByteArray body;
    JsonWriter w(body);
    w.beginObject().member("code", code).member("message", message);
    w.key("data").beginObject().member("status", status);
    // "params" and "details" appear only with parameter errors; a plain error carries just the
    // status in "data".
    if (!params.isEmpty()) {
        w.key("params").beginObject();
        for (const auto& p : params) {
            // Parameter names reaching here are fixed ASCII query names such as "page" or
            // "status".
            const QByteArray name = p.name.toLatin1();
            w.key(name.constData()).string(p.message);
        }
        w.endObject();
        w.key("details").beginObject();
        for (const auto& p : params) {
            const QByteArray name = p.name.toLatin1();
            w.key(name.constData()).beginObject().member("code", p.code).member("message", p.message);
            // Only a type error names its parameter in "data".
            if (qstrcmp(p.code, "rest_invalid_type") == 0)
                w.key("data").beginObject().member("param", p.name).endObject();
            else
                w.key("data").null();
            w.endObject();
        }
        w.endObject();
    }
    w.endObject().endObject();
    return jsonResponse(status, body);
}

// All refused parameters go into one 400 answer, named in the order they were found, e.g. "Invalid
// parameter(s): page, per_page".
HttpResponse invalidParams(const QList<ParamError>& params) {
    QStringList names;
    for (const auto& p : params)
        names << p.name;
    return restError(400, "rest_invalid_param",
                     QStringLiteral("Invalid parameter(s): %1").arg(names.join(QStringLiteral(", "))),
                     params);
}

// The answer for any path or method no route matches, including an id segment that is not a
// non-negative integer.
HttpResponse noRoute() {
    return restError(404, "rest_no_route",
                     QStringLiteral("No route was found matching the URL and request method."));
}

// Relay answers carry only a Content-Type header, not the WordPress set that jsonResponse adds.
HttpResponse relayAnswer(int status, const QByteArray& body) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    r.addHeader("Content-Type", "application/json; charset=UTF-8");
    return r;
}

// "//wp-json/wc/v3/orders/" and "/wp-json/wc/v3/orders" name the same route, as WordPress trims slashes.
QString normalisedPath(const QString& path) {
    QString p = path;
    // Trace: "//wp-json/wc/v3/orders/" loses one leading slash and then the trailing one, giving
    // "/wp-json/wc/v3/orders"; a lone "/" stays because chopping needs more than one character.
    while (p.startsWith(QLatin1String("//")))
        p.remove(0, 1);
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

// WordPress's rest_is_integer: digits, optionally signed.
std::optional<qint64> integerParam(const QString& text) {
    // A plain integer first: "12" and " -3 " pass.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok)
        return value;
    // A decimal form without a fraction is accepted too, so "2.0" gives 2 and "1e2" gives 100,
    // while "2.5" is refused; the 9e15 bound keeps the value where a double still holds every
    // integer exactly.
    const double d = text.trimmed().toDouble(&ok);
    if (ok && std::floor(d) == d && std::abs(d) < 9e15)
        return qint64(d);
    return std::nullopt;
}

// Declared here because Private::patchOrder uses it before its definition further down.
QByteArray setTopLevelMember(const QByteArray& json, const QByteArray& name, const QByteArray& valueJson);

} // namespace

// ---------------------------------------------------------------------------------------------------

QByteArray RecordedRequest::header(const char* name) const {
    // Linear search; when a name repeats, the first header wins.
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

QString RecordedRequest::queryValue(const QString& name) const {
    // Keeps overwriting, so "?a=1&a=2" yields "2".
    QString value;
    for (const auto& q : query) {
        if (q.first == name)
            value = q.second;
    }
    return value;
}

bool RecordedRequest::hasQuery(const QString& name) const {
    for (const auto& q : query) {
        if (q.first == name)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------

class DemoShop::Private {
public:
    // Copies the options and loads or generates the data; a data-file error is only stored in
    // loadError, for start() to report.
    explicit Private(DemoShopOptions o);

    // The only entry point connections call; it takes the mutex itself and holds it for everything
    // below.
    HttpResponse handle(const HttpRequest& request);

    // All below: with `mutex` held.
    HttpResponse route(const HttpRequest& request, const QString& path);
    // nullopt means the request may go on; otherwise the 401 answer to send.
    std::optional<HttpResponse> authenticate(const HttpRequest& request, const Denial& denial);
    std::optional<HttpResponse> checkOAuth(const HttpRequest& request, const oauth::Params& headerParams);
    HttpResponse list(const HttpRequest& request, RecordStore& store, bool orders, const QString& route);
    HttpResponse single(const HttpRequest& request, RecordStore& store, qint64 id, bool orders);
    HttpResponse updateOrder(const HttpRequest& request, qint64 id);
    HttpResponse deleteOrder(const HttpRequest& request, qint64 id);
    HttpResponse settingsAnswer(const HttpRequest& request, const QString& id);
    HttpResponse relayOrders(const HttpRequest& request);
    HttpResponse registerCredentials(const HttpRequest& request);
    // `now` is shop time in seconds; the GMT fields are written as now minus offset.
    void patchOrder(int position, const QString& status, qint64 now);
    qint64 shopNow() const { return shoptime::now(offset); }
    void loadDataFile();
    void setSettings(const QJsonArray& settings);
    QByteArray origin(const HttpRequest& request) const;

    // The key and secret inside are changed by setCredentials under the mutex and read by
    // authenticate and relayOrders.
    DemoShopOptions options;
    // Set once from utcOffsetMinutes, e.g. the default 180 gives 10800; shop time minus offset
    // gives UTC.
    int offset = 0; // seconds east of UTC
    // Guards every member below except delayMs; mutable so the const readers can lock it.
    mutable QMutex mutex;
    // Non-empty only after loadDataFile failed; start() refuses to listen while it is set.
    QString loadError;
    std::unique_ptr<ShopGenerator> generator; // renders the generated orders; outlives nothing it serves
    RecordStore orders;
    RecordStore products;
    // The settings array serialised once by setSettings and served as it is for /settings/general.
    QByteArray settingsJson;
    QJsonArray settings;
    QString currency;
    QList<RecordedRequest> requests;
    QList<CredentialRegistration> registrations;
    // Keys are normalised paths, or such a path with "@page=N" appended; values are the HTTP
    // status to answer with.
    QHash<QString, int> failures;
    QHash<QString, int> failureTimes; // requests a failure still answers; absent: all
    QSet<QString> malformed;
    std::function<void(const RecordedRequest&, TamperedAnswer&)> tamper;
    // Atomic so setDelay and each connection's delay query can use it without the mutex.
    std::atomic<int> delayMs{0};
    // Raised in handle() as a request is taken and lowered by each connection's completion
    // callback; its value at arrival becomes RecordedRequest::concurrent.
    int unanswered = 0;               // requests taken and not yet answered
    // Grows with every accepted OAuth request and is pruned only once it holds more than 10000
    // entries.
    QHash<QByteArray, qint64> nonces; // consumer key + "\n" + nonce -> timestamp
    // A child of the DemoShop QObject; null until start() succeeds, and again after a failed
    // listen.
    QTcpServer* server = nullptr;
};

DemoShop::Private::Private(DemoShopOptions o) : options(std::move(o)) {
    offset = options.utcOffsetMinutes * 60;
    failures = options.failures;
    failureTimes = options.failureTimes;
    // Normalised so that "/x/" and "/x" name the same entry here, in setMalformed and in handle().
    for (const QString& p : options.malformed)
        malformed.insert(normalisedPath(p));
    delayMs = options.delayMs;
    // Defaults to the current shop time; a valid options.now is read field by field and its date
    // and time are taken as shop time as they stand, so a pinned value gives the same data
    // wherever the test runs.
    qint64 now = shopNow();
    if (options.now.isValid()) {
        const QDate d = options.now.date();
        const QTime t = options.now.time();
        now = shoptime::fromCivil(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    }
    // A data file replaces generation entirely, so seed, orders, products and waiting have no
    // effect then.
    if (!options.dataFile.isEmpty()) {
        loadDataFile();
        return;
    }
    // Kept as a member because it renders the generated orders on first use.
    generator = std::make_unique<ShopGenerator>(options.seed, now, offset);
    generator->generate(options.products, options.orders, products, orders, options.waiting);
    currency = ShopGenerator::currency();
    setSettings(QJsonDocument::fromJson(ShopGenerator::generalSettings(currency)).array());
}

void DemoShop::Private::setSettings(const QJsonArray& array) {
    // Keeps the parsed array for single-setting lookups and a serialised copy for the full list.
    settings = array;
    settingsJson.clear();
    JsonWriter(settingsJson).value(array);
    // The last woocommerce_currency entry wins; with none, the currency keeps its previous value.
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("id")).toString() == QLatin1String("woocommerce_currency"))
            currency = o.value(QLatin1String("value")).toString();
    }
}

void DemoShop::Private::loadDataFile() {
    QFile file(options.dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        loadError = QStringLiteral("cannot read %1: %2").arg(options.dataFile, file.errorString());
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        loadError =
            QStringLiteral("%1 is not a JSON object: %2").arg(options.dataFile, parseError.errorString());
        return;
    }
    const QJsonObject root = doc.object();
    const qint64 now = shopNow();
    // Orders and products are read the same way; fromJson gets the current shop time, the offset
    // and "pending" for orders or "publish" for products.
    for (const char* name : {"orders", "products"}) {
        const bool isOrders = qstrcmp(name, "orders") == 0;
        RecordStore& store = isOrders ? orders : products;
        std::vector<Record> records;
        const QJsonArray array = root.value(QLatin1String(name)).toArray();
        for (int i = 0; i < array.size(); ++i) {
            auto r = store.fromJson(array[i].toObject(), now, offset,
                                    isOrders ? QStringLiteral("pending") : QStringLiteral("publish"));
            // The first record without a numeric id stops the load: the store being filled stays
            // as it was because assign() has not run for it, and start() then fails with this
            // message.
            if (!r) {
                loadError = QStringLiteral("%1: %2[%3] has no numeric \"id\"")
                                .arg(options.dataFile, QLatin1String(name))
                                .arg(i);
                return;
            }
            records.push_back(std::move(*r));
        }
        store.assign(std::move(records));
    }
    // Settings in the file replace the generated ones whole.
    if (root.value(QLatin1String("settings")).isArray()) {
        setSettings(root.value(QLatin1String("settings")).toArray());
    } else {
        // A data file without settings still reports the currency its orders are in.
        QString fileCurrency = ShopGenerator::currency();
        const QJsonArray list = root.value(QLatin1String("orders")).toArray();
        // Only the first order is looked at; without a string "currency" there, the generator's
        // default currency is reported.
        if (!list.isEmpty() && list.first().toObject().value(QLatin1String("currency")).isString())
            fileCurrency = list.first().toObject().value(QLatin1String("currency")).toString();
        currency = fileCurrency;
        setSettings(QJsonDocument::fromJson(ShopGenerator::generalSettings(fileCurrency)).array());
    }
}

QByteArray DemoShop::Private::origin(const HttpRequest& request) const {
    QByteArray host = request.header("Host");
    if (host.isEmpty())
        host = "127.0.0.1:" + QByteArray::number(server ? server->serverPort() : 0);
    return (request.tls ? "https://" : "http://") + host.toLower();
}

HttpResponse DemoShop::Private::handle(const HttpRequest& request) {
    QMutexLocker lock(&mutex);
    // The normalised path drives routing and the malformed lookup; the recorded path keeps the
    // form the client sent.
    const QString path = normalisedPath(request.path);
    HttpResponse response = route(request, path);
    // Applied after routing, so even an error answer, an injected failure included, becomes a 200
    // with half its body.
    if (malformed.contains(path)) {
        // A plugin's PHP notice or a proxy cutting the answer short: 200 with JSON that does not parse.
        response.status = 200;
        // A 40-byte body sends its first 20 bytes; a body of 8 bytes or fewer is replaced by a
        // fixed fragment that is cut off mid-object.
        response.body =
            response.body.size() > 8 ? response.body.left(response.body.size() / 2) : QByteArray("[{\"id\":");
    }
    RecordedRequest seen;
    seen.method = request.method;
    seen.path = request.path;
    seen.query = request.query;
    seen.headers = request.headers;
    seen.body = request.body;
    seen.tls = request.tls;
    // Counts this request among those taken and not yet answered; the connection lowers the count
    // once its answer is done.
    seen.concurrent = ++unanswered;
    // The callback is copied under the lock and called without it, so it may call into DemoShop
    // without deadlock, and a setTamper meanwhile does not disturb a call in progress.
    if (const auto tamperWith = tamper) {
        lock.unlock();
        // The callback starts from the status, headers and body as routed, with no cut (-1) and no
        // stall.
        TamperedAnswer answer{response.status, response.headers, response.body, -1, false};
        tamperWith(seen, answer);
        response.status = answer.status;
        response.headers = answer.headers;
        response.body = answer.body;
        response.cutBodyAt = answer.cutBodyAt;
        response.stallAfterHeaders = answer.stallAfterHeaders;
        // Relocked before touching `requests`; the recorded status is the one after tampering.
        lock.relock();
    }
    seen.status = response.status;
    requests.append(std::move(seen));
    return response;
}

HttpResponse DemoShop::Private::route(const HttpRequest& request, const QString& path) {
    // Failures are looked at before authentication and routing, so they answer unauthenticated
    // requests and unknown paths too.
    if (!failures.isEmpty()) {
        const QString page = request.hasQuery(QStringLiteral("page"))
                                 ? request.queryValue(QStringLiteral("page"))
                                 : QStringLiteral("1");
        // Example: GET /wp-json/wc/v3/orders?page=3 checks "/wp-json/wc/v3/orders@page=3" first
        // and then the bare path; without a page parameter the page key ends in "@page=1".
        const QString pageKey = path + QStringLiteral("@page=") + page;
        const QString key = failures.contains(pageKey) ? pageKey : path;
        const int status = failures.value(key, 0);
        if (status > 0) {
            // A counted failure loses one per matching request and is removed, together with its
            // count, when the count reaches zero: a count of 2 answers two requests, and the third
            // is routed normally.
            if (const auto times = failureTimes.find(key); times != failureTimes.end() && --*times <= 0) {
                failureTimes.erase(times);
                failures.remove(key);
            }
            // Status 500 carries a critical-error page message; every other status uses its reason
            // phrase as the message.
            HttpResponse r =
                status == 500
                    ? restError(500, "internal_server_error",
                                QStringLiteral("<p>There has been a critical error on this website.</p>"))
                    : restError(status, "http_error", QString::fromLatin1(reasonPhrase(status)));
            if (status == 429 || status == 503)
                r.addHeader("Retry-After", "1");
            return r;
        }
    }

    const QByteArray& method = request.method;
    // HEAD is routed exactly like GET.
    const bool get = method == "GET" || method == "HEAD";
    // The relay endpoints match case-insensitively and only for POST; any other method falls
    // through to noRoute, since these paths lack the REST prefix.
    if (path.compare(QLatin1String("/api/orders"), Qt::CaseInsensitive) == 0 && method == "POST")
        return relayOrders(request);
    if (path.compare(QLatin1String("/api/getcred"), Qt::CaseInsensitive) == 0 && method == "POST")
        return registerCredentials(request);
    if (!path.startsWith(kRestPrefix, Qt::CaseInsensitive))
        return noRoute();

    // Lowercased, so "/wp-json/wc/v3/Orders/12" routes like ".../orders/12", whose parts are
    // {"orders", "12"}.
    const QStringList parts = path.mid(kRestPrefix.size()).toLower().split(u'/');
    const QString resource = parts.value(0);
    std::optional<qint64> id;
    // Only orders/ID and products/ID take an id: "12" passes, while "-1", "abc" and "+5" give 404;
    // toLongLong accepts a leading '+', hence the explicit check.
    if (parts.size() == 2 && (resource == u"orders" || resource == u"products")) {
        bool ok = false;
        const qint64 value = parts[1].toLongLong(&ok);
        if (!ok || value < 0 || parts[1].contains(u'+'))
            return noRoute();
        id = value;
    }
    if (resource == u"orders" && parts.size() == 1 && get)
        return list(request, orders, true, path);
    if (resource == u"products" && parts.size() == 1 && get)
        return list(request, products, false, path);
    if (resource == u"orders" && id) {
        if (get)
            return single(request, orders, *id, true);
        if (method == "PUT" || method == "POST" || method == "PATCH")
            return updateOrder(request, *id);
        if (method == "DELETE")
            return deleteOrder(request, *id);
    }
    if (resource == u"products" && id && get)
        return single(request, products, *id, false);
    // "settings/general" lists every setting and "settings/general/ID" returns one; deeper paths
    // find no route.
    if (resource == u"settings" && parts.value(1) == u"general" && parts.size() <= 3 && get)
        return settingsAnswer(request, parts.value(2));
    return noRoute();
}

// ---- authentication ----

std::optional<HttpResponse> DemoShop::Private::authenticate(const HttpRequest& request,
                                                            const Denial& denial) {
    // Open mode: with both key and secret empty, any credentials, or none at all, pass.
    const bool open = options.key.isEmpty() && options.secret.isEmpty();
    const auto deny = [&] { return restError(401, denial.code, QString::fromLatin1(denial.message)); };
    const auto check = [&](const QString& key, const QString& secret) -> std::optional<HttpResponse> {
        if (open || (key == options.key && secret == options.secret))
            return std::nullopt;
        return deny();
    };

    const QByteArray authorization = request.header("Authorization");
    // The scheme is compared case-insensitively, so "basic " works as well.
    const bool basic = authorization.left(6).compare("Basic ", Qt::CaseInsensitive) == 0;
    QString basicUser, basicPassword;
    if (basic) {
        const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
        const qsizetype colon = decoded.indexOf(':');
        // Decoded "user:pa:ss" gives user "user" and password "pa:ss"; without a colon the whole
        // text is the user and the password is empty.
        basicUser = QString::fromUtf8(colon < 0 ? decoded : decoded.left(colon));
        basicPassword = colon < 0 ? QString() : QString::fromUtf8(decoded.mid(colon + 1));
    }
    const bool queryKeys = request.hasQuery(QStringLiteral("consumer_key"));
    // Basic wins over the key parameters when a request offers both.
    const auto checkOffered = [&]() -> std::optional<HttpResponse> {
        if (basic)
            return check(basicUser, basicPassword);
        return check(request.queryValue(QStringLiteral("consumer_key")),
                     request.queryValue(QStringLiteral("consumer_secret")));
    };

    if (request.tls) {
        // Over HTTPS WooCommerce reads Basic or the key parameters, and never OAuth.
        if (basic || queryKeys)
            return checkOffered();
        // Over TLS with no credentials offered, only open mode lets the request through.
        return open ? std::nullopt : std::optional<HttpResponse>(deny());
    }
    // On plain http, OAuth in the header or the query wins over Basic and key parameters.
    const oauth::Params headerOAuth = oauth::parseAuthorization(authorization);
    const bool queryOAuth = request.hasQuery(QStringLiteral("oauth_consumer_key")) ||
                            request.hasQuery(QStringLiteral("oauth_signature"));
    if (!headerOAuth.isEmpty() || queryOAuth)
        return open ? std::nullopt : checkOAuth(request, headerOAuth);
    if (basic || queryKeys) {
        // A real shop ignores Basic over plain http and treats the request as anonymous.
        if (options.strictHttp)
            return deny();
        return checkOffered();
    }
    // An anonymous request passes only in open mode.
    return open ? std::nullopt : std::optional<HttpResponse>(deny());
}

std::optional<HttpResponse> DemoShop::Private::checkOAuth(const HttpRequest& request,
                                                          const oauth::Params& headerParams) {
    const auto fail = [](const QString& message) {
        return restError(401, "woocommerce_rest_authentication_error", message);
    };
    // Header and query parameters go into one list, since the signature base covers both.
    oauth::Params params = headerParams;
    for (const auto& q : request.query)
        params.append({q.first.toUtf8(), q.second.toUtf8()});
    // The last occurrence wins, so a query parameter overrides a header one of the same name.
    const auto value = [&](const char* name) {
        QByteArray v;
        for (const auto& p : params) {
            if (p.first == name)
                v = p.second;
        }
        return v;
    };
    QStringList missing;
    // All five are checked before answering, so the message names every missing one, e.g.
    // "oauth_nonce, oauth_signature parameter(s) missing."
    for (const char* name : {"oauth_consumer_key", "oauth_timestamp", "oauth_nonce", "oauth_signature",
                             "oauth_signature_method"}) {
        if (value(name).isEmpty())
            missing << QString::fromLatin1(name);
    }
    if (!missing.isEmpty())
        return fail(QStringLiteral("%1 parameter(s) missing.").arg(missing.join(QStringLiteral(", "))));
    const QByteArray consumerKey = value("oauth_consumer_key");
    if (QString::fromUtf8(consumerKey) != options.key)
        return fail(QStringLiteral("Consumer key is invalid."));
    const QByteArray method = value("oauth_signature_method");
    QCryptographicHash::Algorithm algorithm;
    if (method == "HMAC-SHA1")
        algorithm = QCryptographicHash::Sha1;
    else if (method == "HMAC-SHA256")
        algorithm = QCryptographicHash::Sha256;
    else
        return fail(QStringLiteral("Invalid signature - signature method is invalid."));

    // Built from the Host-derived origin and the raw path as sent, not the normalised one, so a
    // client must sign exactly the URL it requested.
    const QByteArray base = oauth::baseString(request.method, origin(request) + request.rawPath, params);
    // Signed with the configured consumer secret and the hash named by the signature method.
    const QByteArray expected = oauth::sign(base, options.secret.toUtf8(), algorithm);
    // PHP has already turned a "+" of the query string into a blank; WooCommerce turns it back.
    QByteArray offered = value("oauth_signature");
    offered.replace(' ', '+');
    if (offered != expected)
        return fail(QStringLiteral("Invalid signature - provided signature does not match."));

    // Wall-clock UTC seconds, not shop time; checked only after the signature, so a bad signature
    // is reported before a stale timestamp.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    bool ok = false;
    const qint64 timestamp = value("oauth_timestamp").toLongLong(&ok);
    if (!ok || std::abs(now - timestamp) > kOAuthWindowSeconds)
        return fail(QStringLiteral("Invalid timestamp."));
    // Entries older than the window are dropped and fresher ones kept, so a replay inside the
    // window is still caught.
    if (nonces.size() > 10000) {
        for (auto it = nonces.begin(); it != nonces.end();)
            it = now - it.value() > kOAuthWindowSeconds ? nonces.erase(it) : std::next(it);
    }
    // Nonces are tracked per consumer key: the same nonce under two keys does not clash.
    const QByteArray nonceKey = consumerKey + '\n' + value("oauth_nonce");
    if (nonces.contains(nonceKey))
        return fail(QStringLiteral("Invalid nonce - nonce has already been used."));
    // Stored only after every check passed, so a refused request does not use up its nonce.
    nonces.insert(nonceKey, timestamp);
    return std::nullopt;
}

// ---- REST endpoints ----

HttpResponse DemoShop::Private::list(const HttpRequest& request, RecordStore& store, bool isOrders,
                                     const QString& route) {
    // Checked in the order WooCommerce declares the parameters, which is the order it names them in.
    QList<ParamError> invalid;
    // WooCommerce's defaults when the parameters are absent.
    int perPage = 10;
    qint64 page = 1;
    ListQuery query;
    if (request.hasQuery(QStringLiteral("page"))) {
        const auto v = integerParam(request.queryValue(QStringLiteral("page")));
        if (!v)
            invalid.append({QStringLiteral("page"), "rest_invalid_type",
                            QStringLiteral("page is not of type integer.")});
        else if (*v < 1)
            invalid.append({QStringLiteral("page"), "rest_out_of_bounds",
                            QStringLiteral("page must be greater than or equal to 1")});
        else
            page = *v;
    }
    if (request.hasQuery(QStringLiteral("per_page"))) {
        const auto v = integerParam(request.queryValue(QStringLiteral("per_page")));
        if (!v)
            invalid.append({QStringLiteral("per_page"), "rest_invalid_type",
                            QStringLiteral("per_page is not of type integer.")});
        else if (*v < 1 || *v > 100)
            invalid.append({QStringLiteral("per_page"), "rest_out_of_bounds",
                            QStringLiteral("per_page must be between 1 (inclusive) and 100 (inclusive)")});
        else
            perPage = int(*v);
    }
    if (request.hasQuery(QStringLiteral("modified_after"))) {
        // Compared with the shop-time (or, with dates_are_gmt, the GMT) column; a value written with an
        // offset is converted to shop time first in either case.
        const auto after = shoptime::parseWithOffset(request.queryValue(QStringLiteral("modified_after")));
        // A date that does not parse is reported as rest_invalid_date and leaves the filter unset.
        if (after)
            query.modifiedAfter = shoptime::toShopTime(*after, offset);
        else
            invalid.append(
                {QStringLiteral("modified_after"), "rest_invalid_date", QStringLiteral("Invalid date.")});
    }
    // The creation date's bounds, both included (WooCommerce asks WordPress for an inclusive date query).
    for (const char* bound : {"after", "before"}) {
        const QString name = QLatin1String(bound);
        if (!request.hasQuery(name))
            continue;
        // Each bound is parsed independently, so an invalid "after" still lets a valid "before" be
        // read and both errors can be reported.
        const auto at = shoptime::parseWithOffset(request.queryValue(name));
        if (!at) {
            invalid.append({name, "rest_invalid_date", QStringLiteral("Invalid date.")});
            continue;
        }
        (name == u"after" ? query.createdFrom : query.createdUntil) = shoptime::toShopTime(*at, offset);
    }
    if (request.hasQuery(QStringLiteral("order"))) {
        const QString order = request.queryValue(QStringLiteral("order"));
        if (order != u"asc" && order != u"desc")
            invalid.append({QStringLiteral("order"), "rest_not_in_enum",
                            QStringLiteral("order is not one of asc and desc.")});
        // Any value other than "asc" sorts descending, though an invalid one has already been
        // added to the errors and stops the request below.
        query.ascending = order == u"asc";
    }
    if (request.hasQuery(QStringLiteral("status"))) {
        // Orders take a list of statuses, products a single one.
        const QString value = request.queryValue(QStringLiteral("status"));
        // For orders "processing,completed" gives two statuses; for products the whole value is
        // one status, so "publish,draft" is refused.
        const QStringList wanted = isOrders ? value.split(u',', Qt::SkipEmptyParts) : QStringList{value};
        for (int i = 0; i < wanted.size(); ++i) {
            const QString s = wanted[i].trimmed();
            if (s == u"any")
                continue;
            // The store's code for this status text; -1 when no record has it.
            const int code = store.findStatus(s);
            const bool known =
                isOrders ? kOrderStatuses.contains(s) || s == u"trash" : kProductStatuses.contains(s);
            if (code < 0 && !known) {
                invalid.append(
                    {QStringLiteral("status"), "rest_not_in_enum",
                     isOrders
                         ? QStringLiteral("status[%1] is not one of any, trash, %2.")
                               .arg(i)
                               .arg(enumText(kOrderStatuses))
                         : QStringLiteral("status is not one of any, %1.").arg(enumText(kProductStatuses))});
                // Only the first unknown status is reported, with its index in the list:
                // "processing,bogus" reports status[1].
                break;
            }
            query.statuses.append(code); // -1 matches nothing: a known status no record has yet
        }
    }
    // Parameters are validated before authentication, so a malformed query gives 400 even without
    // credentials.
    if (!invalid.isEmpty())
        return invalidParams(invalid);
    if (auto denied = authenticate(request, kCannotList))
        return *denied;

    const QString gmt = request.queryValue(QStringLiteral("dates_are_gmt"));
    query.gmt = gmt == u"true" || gmt == u"1";
    // Page 3 at 10 per page skips 20 records; the product and a huge page number are both clamped
    // to INT_MAX so the int offset cannot overflow, and such pages come back empty with the true
    // totals.
    const qint64 skipped = page > INT_MAX ? qint64(INT_MAX) : (page - 1) * perPage;
    query.offset = skipped > INT_MAX ? INT_MAX : int(skipped);
    query.limit = perPage;
    const ListResult result = store.list(query);
    // Ceiling division: 25 records at 10 per page give 3 pages, and no records give 0.
    const int totalPages = (result.total + perPage - 1) / perPage;

    HttpResponse r = jsonResponse(200, withFields(store.jsonArray(result.positions),
                                                  request.queryValue(QStringLiteral("_fields"))));
    r.addHeader("X-WP-Total", QByteArray::number(result.total));
    r.addHeader("X-WP-TotalPages", QByteArray::number(totalPages));

    // prev/next links as WooCommerce builds them: the request's own parameters with another page.
    QByteArray base = origin(request) + route.toUtf8() + '?';
    for (const auto& q : request.query) {
        // The page parameter is added back per link, and credential and OAuth parameters are never
        // echoed into links.
        if (q.first == u"page" || q.first.startsWith(QLatin1String("oauth_")) ||
            q.first.startsWith(QLatin1String("consumer_")))
            continue;
        base += QUrl::toPercentEncoding(q.first) + '=' + QUrl::toPercentEncoding(q.second) + '&';
    }
    QList<QByteArray> links;
    // The prev link is held within 1..totalPages: page 7 of 3 points prev at page 3, and with 0
    // pages qMax picks 1.
    if (page > 1)
        links << '<' + base +
                     "page=" + QByteArray::number(qMax<qint64>(1, qMin<qint64>(page - 1, totalPages))) +
                     ">; rel=\"prev\"";
    // No next link on the last page or past it.
    if (totalPages > page)
        links << '<' + base + "page=" + QByteArray::number(page + 1) + ">; rel=\"next\"";
    if (!links.isEmpty())
        r.addHeader("Link", links.join(", "));
    return r;
}

HttpResponse DemoShop::Private::single(const HttpRequest& request, RecordStore& store, qint64 id,
                                       bool isOrders) {
    if (auto denied = authenticate(request, kCannotView))
        return *denied;
    // positionOf returns -1 for an unknown id.
    const int position = store.positionOf(id);
    if (position < 0)
        return restError(
            404, isOrders ? "woocommerce_rest_shop_order_invalid_id" : "woocommerce_rest_product_invalid_id",
            QStringLiteral("Invalid ID."));
    return jsonResponse(200, store.json(position));
}

void DemoShop::Private::patchOrder(int position, const QString& status, qint64 now) {
    // Edit the stored text in place so members keep WooCommerce's order; only these few ever change.
    QByteArray json = orders.json(position);
    // Parsed only to see which date fields are already set; the edits themselves work on the raw
    // text.
    const QJsonObject current = QJsonDocument::fromJson(json).object();
    const auto unset = [&](const char* name) {
        const QJsonValue v = current.value(QLatin1String(name));
        return v.isNull() || v.isUndefined();
    };
    // A quoted shop-time string; with offset 10800, now at 12:00 shop time writes date_modified
    // 12:00 and date_modified_gmt 09:00.
    const auto text = [](qint64 t) { return '"' + shoptime::format(t) + '"'; };
    QByteArray quoted;
    // The status is escaped into a JSON string, so any status text stays valid JSON.
    JsonWriter::appendEscaped(quoted, status);
    json = setTopLevelMember(json, "status", quoted);
    json = setTopLevelMember(json, "date_modified", text(now));
    json = setTopLevelMember(json, "date_modified_gmt", text(now - offset));
    // Completion and payment dates are set only when null or absent, so completing an order twice
    // keeps the first dates.
    if (status == u"completed" && unset("date_completed")) {
        json = setTopLevelMember(json, "date_completed", text(now));
        json = setTopLevelMember(json, "date_completed_gmt", text(now - offset));
    }
    if ((status == u"completed" || status == u"processing") && unset("date_paid")) {
        json = setTopLevelMember(json, "date_paid", text(now));
        json = setTopLevelMember(json, "date_paid_gmt", text(now - offset));
    }
    // The index fields change with the text, so later lists filter and sort by the new status and
    // modification time.
    Record& r = orders.at(position);
    r.json = json;
    r.status = orders.statusCode(status);
    r.modified = now;
    r.modifiedGmt = now - offset;
}

HttpResponse DemoShop::Private::updateOrder(const HttpRequest& request, qint64 id) {
    QString status;
    bool hasStatus = false;
    // A non-empty body must be a JSON object; its "status" member is used and query parameters are
    // then ignored.
    if (!request.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return restError(400, "rest_invalid_json", QStringLiteral("Invalid JSON body passed."));
        const QJsonValue v = doc.object().value(QLatin1String("status"));
        // "status": null counts as present and is refused as not a string.
        hasStatus = !v.isUndefined();
        status = v.toString();
        if (hasStatus && !v.isString())
            return invalidParams({{QStringLiteral("status"), "rest_invalid_type",
                                   QStringLiteral("status is not of type string.")}});
    } else if (request.hasQuery(QStringLiteral("status"))) {
        // WordPress merges query parameters into the request, so "?status=" works too.
        hasStatus = true;
        status = request.queryValue(QStringLiteral("status"));
    }
    // Allowed: a registered status, or a custom one already present in the data; "trash" is
    // refused here even when trashed orders exist.
    if (hasStatus && !kOrderStatuses.contains(status) &&
        (orders.findStatus(status) < 0 || status == u"trash"))
        return invalidParams({{QStringLiteral("status"), "rest_not_in_enum",
                               QStringLiteral("status is not one of %1.").arg(enumText(kOrderStatuses))}});
    // Validation before authentication, as in list().
    if (auto denied = authenticate(request, kCannotEdit))
        return *denied;
    const int position = orders.positionOf(id);
    if (position < 0)
        return restError(404, "woocommerce_rest_shop_order_invalid_id", QStringLiteral("Invalid ID."));
    // Without a status the order comes back unchanged, its date_modified untouched.
    if (hasStatus)
        patchOrder(position, status, shopNow());
    return jsonResponse(200, orders.json(position));
}

HttpResponse DemoShop::Private::deleteOrder(const HttpRequest& request, qint64 id) {
    if (auto denied = authenticate(request, kCannotDelete))
        return *denied;
    const int position = orders.positionOf(id);
    if (position < 0)
        return restError(404, "woocommerce_rest_shop_order_invalid_id", QStringLiteral("Invalid ID."));
    const QString force = request.queryValue(QStringLiteral("force"));
    // A forced delete removes the record outright and answers with its last JSON; another delete
    // of the same id then gives 404.
    if (force == u"true" || force == u"1") {
        const QByteArray previous = orders.json(position);
        orders.remove(id);
        return jsonResponse(200, previous);
    }
    // Trashing an order already in trash gives 410 and changes nothing.
    if (orders.at(position).status == orders.trashCode())
        return restError(410, "woocommerce_rest_already_trashed",
                         QStringLiteral("The shop_order has already been deleted."));
    // WooCommerce answers with the order as it read it before trashing: old status, old date_modified.
    const QByteArray before = orders.json(position);
    patchOrder(position, QStringLiteral("trash"), shopNow());
    return jsonResponse(200, before);
}

HttpResponse DemoShop::Private::settingsAnswer(const HttpRequest& request, const QString& id) {
    // Both the full list and a single setting use the list denial.
    if (auto denied = authenticate(request, kCannotList))
        return *denied;
    if (id.isEmpty())
        return jsonResponse(200, settingsJson);
    for (const QJsonValue& v : settings) {
        // Ids are matched case-insensitively, which matters because route() has lowercased the
        // path already.
        if (v.toObject().value(QLatin1String("id")).toString().compare(id, Qt::CaseInsensitive) == 0) {
            QByteArray body;
            JsonWriter(body).value(v);
            return jsonResponse(200, body);
        }
    }
    return restError(404, "rest_setting_setting_invalid", QStringLiteral("Invalid setting."));
}

// ---- relay ----

HttpResponse DemoShop::Private::relayOrders(const HttpRequest& request) {
    // The relay takes its credentials from the JSON body rather than from headers or the query.
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return relayAnswer(400, R"({"message":"Invalid request body"})");
    const QJsonObject body = doc.object();
    const bool open = options.key.isEmpty() && options.secret.isEmpty();
    if (!open && (body.value(QLatin1String("consumer_key")).toString() != options.key ||
                  body.value(QLatin1String("consumer_secret")).toString() != options.secret))
        return relayAnswer(401, R"({"message":"Invalid consumer key or secret"})");
    ListQuery query;
    // Only orders in "processing", all of them, in the store's list order; when no order has that
    // status findStatus gives -1, which matches nothing, and the answer is "[]".
    query.statuses = {orders.findStatus(QStringLiteral("processing"))};
    query.limit = INT_MAX;
    return relayAnswer(200, orders.jsonArray(orders.list(query).positions));
}

HttpResponse DemoShop::Private::registerCredentials(const HttpRequest& request) {
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (!doc.isObject())
        return relayAnswer(400, R"({"message":"Invalid request body"})");
    const QJsonObject body = doc.object();
    // Every JSON object is recorded and acknowledged without any credential check; missing members
    // become empty strings.
    registrations.append({body.value(QLatin1String("consumer_key")).toString(),
                          body.value(QLatin1String("consumer_secret")).toString(),
                          body.value(QLatin1String("website_name")).toString()});
    return relayAnswer(200, R"({"status":"ok"})");
}

// ---------------------------------------------------------------------------------------------------

namespace {

// Skips one JSON value starting at `i` (no validation: the text is our own serialisation).
qsizetype skipValue(const QByteArray& s, qsizetype i) {
    // Counts brackets and braces opened since the start, so commas and closers inside a nested
    // container are passed over.
    int depth = 0;
    bool inString = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"') {
                inString = false;
                // A string at depth 0 is a whole value, key or string, and ends just past its
                // closing quote.
                if (depth == 0)
                    return i + 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            // A closer at depth 0 belongs to the enclosing object: the scalar value ends here.
            if (depth == 0)
                return i;
            // A container value ends just past its matching closer: from '[' in [1,2], the result
            // points after ']'.
            if (--depth == 0)
                return i + 1;
            break;
        case ',':
            // A comma at depth 0 ends a number, true, false or null: from the '1' in "a":12,"b",
            // it stops at the comma.
            if (depth == 0)
                return i;
            break;
        default:
            break;
        }
    }
    // Running off the end returns the text's size.
    return i;
}

QByteArray setTopLevelMember(const QByteArray& json, const QByteArray& name, const QByteArray& valueJson) {
    const QByteArray wanted = '"' + name + '"';
    // Starts just inside the first brace and walks key, colon, value at the top level only, so a
    // member of the same name inside a nested object is never touched.
    qsizetype i = json.indexOf('{') + 1;
    while (i > 0 && i < json.size()) {
        while (i < json.size() &&
               (json[i] == ' ' || json[i] == '\n' || json[i] == '\r' || json[i] == '\t' || json[i] == ','))
            ++i;
        if (i >= json.size() || json[i] != '"')
            break;
        const qsizetype keyEnd = skipValue(json, i);
        const bool match = json.mid(i, keyEnd - i) == wanted;
        qsizetype v = json.indexOf(':', keyEnd) + 1;
        while (v < json.size() && (json[v] == ' ' || json[v] == '\n' || json[v] == '\r' || json[v] == '\t'))
            ++v;
        const qsizetype valueEnd = skipValue(json, v);
        // Only the value bytes change; key, spacing and position stay: setting "status" to
        // "\"completed\"" in {"id":1,"status":"pending"} gives {"id":1,"status":"completed"}.
        if (match)
            return json.left(v) + valueJson + json.mid(valueEnd);
        i = valueEnd;
    }
    // Absent: append before the closing brace.
    const qsizetype close = json.lastIndexOf('}');
    // "{}" gets no comma and becomes {"x":1}; {"a":1} gets ,"x":1 before its closing brace.
    const bool empty = json.left(close).trimmed().endsWith('{');
    return json.left(close) + (empty ? "" : ",") + wanted + ':' + valueJson + json.mid(close);
}

} // namespace

// ---------------------------------------------------------------------------------------------------

DemoShop::DemoShop(DemoShopOptions options, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(std::move(options))) {}

DemoShop::~DemoShop() {
    // Connections tell d as they go (an answer still held back): before d goes.
    qDeleteAll(findChildren<HttpConnection*>(Qt::FindDirectChildrenOnly));
}

bool DemoShop::start(QString* error) {
    // The reason is written only when the caller passed somewhere to put it.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!d->loadError.isEmpty())
        return fail(d->loadError);
    // A second start() is refused while a server exists.
    if (d->server)
        return fail(QStringLiteral("already started"));
    const bool tls = d->options.tls;
    if (tls) {
        if (!QSslSocket::supportsSsl())
            return fail(QStringLiteral("TLS is not available (no OpenSSL backend)"));
        QFile certFile(d->options.certFile), keyFile(d->options.certKeyFile);
        if (!certFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read certificate %1: %2")
                            .arg(certFile.fileName(), certFile.errorString()));
        if (!keyFile.open(QIODevice::ReadOnly))
            return fail(
                QStringLiteral("cannot read key %1: %2").arg(keyFile.fileName(), keyFile.errorString()));
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        const QByteArray keyPem = keyFile.readAll();
        QSslKey key;
        // The PEM is tried as RSA, EC and DSA in turn; the first algorithm that yields a key wins.
        for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
            key = QSslKey(keyPem, algorithm, QSsl::Pem);
            if (!key.isNull())
                break;
        }
        if (chain.isEmpty())
            return fail(QStringLiteral("no PEM certificate in %1").arg(certFile.fileName()));
        if (key.isNull())
            return fail(QStringLiteral("no usable PEM private key in %1").arg(keyFile.fileName()));
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificateChain(chain);
        config.setPrivateKey(key);
        // Clients are not asked for certificates.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        config.setProtocol(QSsl::TlsV1_2OrLater);
        auto* server = new QSslServer(this);
        server->setSslConfiguration(config);
        d->server = server;
    } else {
        d->server = new QTcpServer(this);
    }
    // A raw pointer is captured: connections are children of this object and the destructor
    // deletes them before d, so p outlives their callbacks.
    Private* p = d.get();
    connect(d->server, &QTcpServer::pendingConnectionAvailable, this, [this, p, tls] {
        // Drains every pending connection per signal, not just one.
        while (QTcpSocket* socket = p->server->nextPendingConnection()) {
            // Each connection gets the socket, the request handler, a delay read afresh for each
            // answer and a completion callback that lowers `unanswered`; it is parented to this
            // shop.
            new HttpConnection(
                socket, tls, [p](const HttpRequest& request) { return p->handle(request); },
                [p] { return p->delayMs.load(); },
                [p] {
                    QMutexLocker lock(&p->mutex);
                    --p->unanswered;
                },
                this);
        }
    });
    // Listens on loopback only; port 0 lets the system choose, and port() reads back the one
    // chosen.
    if (!d->server->listen(QHostAddress::LocalHost, d->options.port)) {
        const QString why = d->server->errorString();
        // The server is discarded so a later start() may try again.
        delete d->server;
        d->server = nullptr;
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(d->options.port).arg(why));
    }
    return true;
}

QUrl DemoShop::baseUrl() const {
    // Always the literal loopback address, never a Host-derived origin; the port is 0 before
    // start().
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(d->options.tls ? "https" : "http").arg(port()));
}

quint16 DemoShop::port() const {
    return d->server ? d->server->serverPort() : 0;
}

QList<RecordedRequest> DemoShop::requests() const {
    QMutexLocker lock(&d->mutex);
    // A copy taken under the lock, so the caller may iterate while requests keep arriving.
    return d->requests;
}

int DemoShop::requestCount() const {
    QMutexLocker lock(&d->mutex);
    return int(d->requests.size());
}

void DemoShop::clearRequests() {
    QMutexLocker lock(&d->mutex);
    // Only the record is cleared; `unanswered` and stored nonces stay as they are.
    d->requests.clear();
}

QList<CredentialRegistration> DemoShop::credentialRegistrations() const {
    QMutexLocker lock(&d->mutex);
    return d->registrations;
}

namespace {
QList<qint64> idsOf(const RecordStore& store) {
    QList<qint64> ids;
    ids.reserve(store.size());
    // Ids in store position order.
    for (int i = 0; i < store.size(); ++i)
        ids.append(store.at(i).id);
    return ids;
}

std::optional<QJsonObject> objectOf(RecordStore& store, qint64 id) {
    const int position = store.positionOf(id);
    if (position < 0)
        return std::nullopt;
    // Parsed afresh on each call: edits to the returned object do not reach the store.
    return QJsonDocument::fromJson(store.json(position)).object();
}
} // namespace

int DemoShop::orderCount() const {
    QMutexLocker lock(&d->mutex);
    return d->orders.size();
}

QList<qint64> DemoShop::orderIds() const {
    QMutexLocker lock(&d->mutex);
    return idsOf(d->orders);
}

std::optional<QJsonObject> DemoShop::order(qint64 id) const {
    QMutexLocker lock(&d->mutex);
    return objectOf(d->orders, id);
}

bool DemoShop::putOrder(const QJsonObject& order) {
    QMutexLocker lock(&d->mutex);
    // Upserted by id: an existing order with the same id is replaced.
    auto record = d->orders.fromJson(order, d->shopNow(), d->offset, QStringLiteral("pending"));
    if (!record)
        return false;
    d->orders.upsert(std::move(*record));
    return true;
}

bool DemoShop::removeOrder(qint64 id) {
    QMutexLocker lock(&d->mutex);
    return d->orders.remove(id);
}

int DemoShop::productCount() const {
    QMutexLocker lock(&d->mutex);
    return d->products.size();
}

QList<qint64> DemoShop::productIds() const {
    QMutexLocker lock(&d->mutex);
    return idsOf(d->products);
}

std::optional<QJsonObject> DemoShop::product(qint64 id) const {
    QMutexLocker lock(&d->mutex);
    return objectOf(d->products, id);
}

bool DemoShop::putProduct(const QJsonObject& product) {
    QMutexLocker lock(&d->mutex);
    auto record = d->products.fromJson(product, d->shopNow(), d->offset, QStringLiteral("publish"));
    if (!record)
        return false;
    d->products.upsert(std::move(*record));
    return true;
}

QString DemoShop::currency() const {
    QMutexLocker lock(&d->mutex);
    return d->currency;
}

void DemoShop::setFailure(const QString& pathOrPage, int status, int times) {
    QMutexLocker lock(&d->mutex);
    // Any old count goes first: setFailure(p, 503, 2) answers two requests, a later setFailure(p,
    // 503) answers all, and status 0 or times 0 removes the failure.
    d->failureTimes.remove(pathOrPage);
    if (status > 0 && times != 0) {
        d->failures.insert(pathOrPage, status);
        if (times > 0)
            d->failureTimes.insert(pathOrPage, times);
    } else {
        d->failures.remove(pathOrPage);
    }
}

void DemoShop::clearFailures() {
    QMutexLocker lock(&d->mutex);
    // Both maps are cleared together, so no count outlives its failure.
    d->failures.clear();
    d->failureTimes.clear();
}

void DemoShop::setTamper(std::function<void(const RecordedRequest&, TamperedAnswer&)> tamper) {
    QMutexLocker lock(&d->mutex);
    // Replaced under the lock; a call already running in handle() keeps its own copy.
    d->tamper = std::move(tamper);
}

QByteArray TamperedAnswer::header(const char* name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

void TamperedAnswer::setHeader(const QByteArray& name, const QByteArray& value) {
    // Every case-insensitive match is removed before the new pair is appended, so the header ends
    // up last.
    headers.removeIf([&](const QPair<QByteArray, QByteArray>& h) {
        return h.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    headers.append(qMakePair(name, value));
}

void DemoShop::setMalformed(const QString& path, bool malformed) {
    QMutexLocker lock(&d->mutex);
    if (malformed)
        d->malformed.insert(normalisedPath(path));
    else
        d->malformed.remove(normalisedPath(path));
}

void DemoShop::setDelay(int milliseconds) {
    // Negative values become 0; an atomic store, so no lock is taken.
    d->delayMs = qMax(0, milliseconds);
}

void DemoShop::setCredentials(const QString& key, const QString& secret) {
    QMutexLocker lock(&d->mutex);
    // Takes effect from the next request on; nonces already stored stay.
    d->options.key = key;
    d->options.secret = secret;
}

// ---------------------------------------------------------------------------------------------------

DemoShopThread::DemoShopThread(DemoShopOptions options) : m_options(std::move(options)) {}

DemoShopThread::~DemoShopThread() {
    if (m_shop) {
        DemoShop* shop = m_shop;
        // The shop is deleted on its own thread, where its server and connections live; the
        // blocking call returns only once that is done, before the thread is told to quit.
        QMetaObject::invokeMethod(
            shop, [shop] { delete shop; }, Qt::BlockingQueuedConnection);
        m_shop = nullptr;
    }
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

bool DemoShopThread::start(QString* error) {
    if (m_shop) {
        if (error)
            *error = QStringLiteral("already started");
        return false;
    }
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("demo-shop"));
    // The thread runs before the shop exists, so the queued calls below have an event loop to run
    // on.
    m_thread->start();
    // Built with its data on the calling thread and then moved; it has no parent, which
    // moveToThread requires.
    auto* shop = new DemoShop(m_options);
    shop->moveToThread(m_thread.get());
    bool ok = false;
    QString why;
    // start() runs on the shop's thread so the server and its sockets belong there; the blocking
    // call finishes before ok and why are read.
    QMetaObject::invokeMethod(
        shop, [&] { ok = shop->start(&why); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        // On failure the shop is deleted on its thread and m_shop stays null; the thread keeps
        // running until this object is destroyed.
        QMetaObject::invokeMethod(
            shop, [shop] { delete shop; }, Qt::BlockingQueuedConnection);
        if (error)
            *error = why;
        return false;
    }
    m_shop = shop;
    return true;
}

QUrl DemoShopThread::baseUrl() const {
    // An empty URL until a successful start().
    return m_shop ? m_shop->baseUrl() : QUrl();
}

} // namespace quillerby::demo
