/*
 * Blocking HTTP access to a shop's REST API and to a relay service that hands out the orders
 * waiting to be processed. UriBuilder assembles the request address, and exchange() sends one
 * request, waiting in a local event loop under a stall timer. send() wraps exchange(): it returns
 * 2xx answers, turns others into Error or ShopStatusError, and retries 429 and 503 under the
 * RetryPolicy. Credentials go as Basic authentication over https and as an OAuth signature in the
 * query over http. RelayClient either posts once to the relay or walks the shop's order pages
 * through PageFetcher, and OrderPageReader drops repeated order ids; throwing WalkEnded from the
 * callback stops the walk.
 */
#include "store/shopclient.h"

#include "common/error.h"
#include "config/connectionconfig.h"
#include "store/pagefetcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSet>
#include <QSslError>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>

namespace quillerby {

namespace {

// Gives the free functions in this file a tr() under the "ShopClient" translation context, so
// their texts translate together with the class's own.
struct ShopClientTexts {
    Q_DECLARE_TR_FUNCTIONS(ShopClient)
};

// RFC 3986 unreserved characters stay, everything else is %XX of its UTF-8 bytes. OAuth 1.0a demands exactly
// this set for its base string, so query texts and signature agree.
QByteArray percentEncoded(const QString& text) {
    // QUrl::toPercentEncoding with no extra sets keeps exactly A-Z a-z 0-9 - . _ ~, so "a b/ü"
    // becomes "a%20b%2F%C3%BC".
    return QUrl::toPercentEncoding(text);
}

// Shown after a certificate that could not be verified: how a shop owner trusts their own certificate.
QString certificateHint() {
    return ShopClientTexts::tr(
        "\r\nThe shop's certificate cannot be verified. If the shop uses a certificate of its own (one no "
        "certificate authority signed), save it as a PEM file and name that file in config.ini, section "
        "[Connection], as TrustedCertificates=/path/to/shop-cert.pem.");
}

// Names the party at fault in every message: the relay service for the Relay operation and the
// shop for all others.
QString party(ShopOperation operation) {
    return operation == ShopOperation::Relay ? ShopClientTexts::tr("The relay service") : ShopClientTexts::tr("The shop");
}

// Fills in the reason phrase when the reply brings none, as over HTTP/2. A code not listed gives
// an empty phrase, and the message then shows the bare number.
QByteArray standardReason(int status) {
    switch (status) {
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 410:
        return "Gone";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return QByteArray();
    }
}

// Indexes by the underlying value of ShopClient::Method, so this array must keep the enum's order
// Get, Put, Delete, Post. For example, Method::Delete is 2 and gives "DELETE". The text also
// enters the OAuth base string.
QString methodName(int method) {
    static const char* const names[] = {"GET", "PUT", "DELETE", "POST"};
    return QLatin1String(names[method]);
}

// One-legged OAuth 1.0a (RFC 5849 with an empty token), the only scheme a WooCommerce shop accepts over
// plain http. The body is not signed, as WooCommerce expects.
QUrl oauthSignedUrl(const QString& method, const UriBuilder& uri, const QString& key, const QString& secret) {
    // Works on a copy, so the caller's builder stays unsigned for messages.
    UriBuilder signedUri = uri;
    signedUri.add(QStringLiteral("oauth_consumer_key"), key);
    // The nonce is two random 64-bit numbers in hex, side by side, at most 32 characters.
    signedUri.add(QStringLiteral("oauth_nonce"),
                  QString::number(QRandomGenerator::system()->generate64(), 16) +
                      QString::number(QRandomGenerator::system()->generate64(), 16));
    signedUri.add(QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1"));
    signedUri.add(QStringLiteral("oauth_timestamp"), QString::number(QDateTime::currentSecsSinceEpoch()));
    signedUri.add(QStringLiteral("oauth_version"), QStringLiteral("1.0"));

    // Every query parameter enters the base string: those already in the address and the oauth_
    // ones. oauth_signature is added only after signing. The pairs are sorted by encoded name,
    // then by encoded value.
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (const auto& p : signedUri.parameters())
        pairs.append({percentEncoded(p.first), percentEncoded(p.second)});
    std::sort(pairs.begin(), pairs.end());
    QByteArrayList joined;
    for (const auto& p : pairs)
        joined.append(p.first + '=' + p.second);

    // Qt sends the path with its segments normalised ("https://shop/" + "/wp-json" goes out as "/wp-json"),
    // and the shop signs what it received.
    QUrl base = uri.url().adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                   QUrl::NormalizePathSegments);
    if ((base.scheme() == QLatin1String("http") && base.port() == 80) ||
        (base.scheme() == QLatin1String("https") && base.port() == 443))
        base.setPort(-1);
    // The base string is METHOD&enc(address)&enc(joined parameters), so each parameter ends up
    // encoded twice, as the signature scheme requires.
    const QByteArray baseString = method.toLatin1() + '&' +
                                  percentEncoded(base.toString(QUrl::FullyEncoded)) + '&' +
                                  percentEncoded(QString::fromLatin1(joined.join('&')));
    // The HMAC key is the secret followed by "&" and an empty token secret.
    const QByteArray signature =
        QMessageAuthenticationCode::hash(baseString, secret.toUtf8() + '&', QCryptographicHash::Sha1)
            .toBase64();
    signedUri.add(QStringLiteral("oauth_signature"), QString::fromLatin1(signature));
    return signedUri.url();
}

// Gets the shop's "message" text from a JSON error body, or an empty text when the body is not
// JSON or has no string "message".
QString shopMessage(const QByteArray& body) {
    try {
        const JsonValue answer = parseJson(body);
        const JsonValue& message = answer[u"message"];
        if (message.isString())
            return message.text();
    } catch (const Error&) {
        // An HTML error page from a proxy or firewall: the status says enough.
    }
    return QString();
}

} // namespace

// Gives a fixed text for each operation. The final return is reached only by a value outside the
// enum.
QByteArray userAgent(ShopOperation operation) {
    switch (operation) {
    case ShopOperation::OrderSync:
        return "Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:47.0) Gecko/20100101 Firefox/47.0";
    case ShopOperation::ProductSync:
    case ShopOperation::StoreTest:
    case ShopOperation::StatusAction:
        return "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.8.1.4) Gecko/20070531";
    case ShopOperation::Relay:
        return "PostmanRuntime/7.32.3";
    }
    return QByteArray();
}

// Collects the transport settings from the configured connection values.
NetworkSettings NetworkSettings::from(const ConnectionParams& params) {
    NetworkSettings s;
    s.acceptUntrustedCertificates = params.acceptUntrustedCertificates;
    // A time-out of zero or below keeps the default of 60 seconds.
    if (params.requestTimeoutSeconds > 0)
        s.stallTimeoutSeconds = params.requestTimeoutSeconds;
    // For example, Connections=0 gives 1 and Connections=40 gives 16.
    s.connections = std::clamp(params.connections, 1, kMostConnections);
    if (!params.trustedCertificates.isEmpty()) {
        QFile file(params.trustedCertificates);
        if (!file.open(QIODevice::ReadOnly)) {
            s.certificateProblem =
                ShopClientTexts::tr("The certificate file \"%1\" named by TrustedCertificates in config.ini "
                   "cannot be read: %2")
                    .arg(params.trustedCertificates, file.errorString());
        } else {
            // Takes every PEM block in the file. When none can be read, certificateProblem is set,
            // and exchange() then refuses every request with that text.
            s.extraCaCertificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
            if (s.extraCaCertificates.isEmpty())
                s.certificateProblem =
                    ShopClientTexts::tr("The certificate file \"%1\" named by TrustedCertificates in config.ini "
                       "holds no PEM certificate.")
                        .arg(params.trustedCertificates);
        }
    }
    return s;
}

// ---- UriBuilder

UriBuilder::UriBuilder(const QString& base) : m_base(base) {
    const qsizetype query = base.indexOf(QLatin1Char('?'));
    if (query < 0)
        return;
    m_base = base.left(query);
    // Empty items such as the one in "a=1&&b=2" are skipped.
    const QStringList items = base.mid(query + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? item : item.left(eq);
        const QString value = eq < 0 ? QString() : item.mid(eq + 1);
        // The parts are decoded here because toString() encodes them again; keeping them encoded
        // would turn "%20" into "%2520".
        add(QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8()));
    }
}

UriBuilder& UriBuilder::add(const QString& name, const QString& value) {
    // Repeated names are kept, in the order they were added, both in the address and in the OAuth
    // base string.
    m_parameters.append({name, value});
    return *this;
}

QString UriBuilder::toString() const {
    if (m_parameters.isEmpty())
        return m_base;
    QByteArray query;
    for (const auto& p : m_parameters) {
        query += query.isEmpty() ? '?' : '&';
        query += percentEncoded(p.first) + '=' + percentEncoded(p.second);
    }
    return m_base + QString::fromLatin1(query);
}

QUrl UriBuilder::url() const {
    return QUrl(toString());
}

// ---- ShopResponse, PageInfo

QByteArray ShopResponse::header(const QByteArray& name) const {
    // When a name comes more than once, the first one received wins.
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool ShopResponse::hasHeader(const QByteArray& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Goes through document(), so json() gets the same character set handling and raises the same
// parse errors.
JsonValue ShopResponse::json() const {
    return document().root().toValue();
}

JsonDocument ShopResponse::document() const {
    // Shops send UTF-8; a host that declares another character set gets its text converted first.
    const QByteArray type = header("Content-Type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        // Eight characters is the length of "charset=". With "text/json; charset=ISO-8859-1; x=y"
        // this leaves "iso-8859-1".
        QByteArray charset = type.mid(at + 8);
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        // A quoted name loses its first and last character: "\"iso-8859-1\"" becomes "iso-8859-1".
        if (charset.startsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        // UTF-8 and character sets the decoder does not know both fall through to parsing the raw
        // bytes.
        if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
            QStringDecoder decoder(charset.constData());
            if (decoder.isValid())
                return JsonDocument::parse(QString(decoder(body)).toUtf8());
        }
    }
    return JsonDocument::parse(body);
}

PageInfo PageInfo::from(const ShopResponse& response) {
    // Base 10, trimmed. A missing, negative, zero or non-numeric header gives 0, which callers
    // take as "no paging headers".
    const auto read = [&](const char* name) {
        bool ok = false;
        const int v = response.header(name).trimmed().toInt(&ok, 10);
        return ok && v > 0 ? v : 0;
    };
    return PageInfo{read("X-WP-TotalPages"), read("X-WP-Total")};
}

namespace {

// The three forms of an HTTP date (RFC 9110, 5.6.7), always in GMT: "Sun, 06 Nov 1994 08:49:37 GMT", the
// obsolete "Sunday, 06-Nov-94 08:49:37 GMT" and asctime's "Sun Nov  6 08:49:37 1994".
std::optional<QDateTime> httpDate(const QByteArray& text) {
    // The day of the week says nothing the date does not; a two-digit year would make it disagree.
    QString s = QString::fromLatin1(text).simplified();
    // When the text has no space, indexOf gives -1, and the whole text is kept.
    s = s.mid(s.indexOf(QLatin1Char(' ')) + 1);
    static const char* const forms[] = {"dd MMM yyyy HH:mm:ss 'GMT'", "dd-MMM-yy HH:mm:ss 'GMT'",
                                        "MMM d HH:mm:ss yyyy"};
    // The forms are tried in turn. The asctime form has already been simplified to one space, so
    // "Nov  6" reads as "Nov 6" and matches "MMM d".
    for (const char* form : forms) {
        const QDateTime read =
            QDateTime::fromString(s, QLatin1String(form)); // English names whatever the locale
        if (!read.isValid())
            continue;
        QDate date = read.date();
        // With this, years 00 to 69 move a century on, while 70 to 99 stay in the 1900s.
        if (date.year() < 1970) // two-digit years are read as 19yy
            date = date.addYears(100);
        // All three forms are GMT, so the result is built as UTC whatever the local zone.
        return QDateTime(date, read.time(), Qt::UTC);
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> retryAfterMs(const ShopResponse& response, const QDateTime& now) {
    // Returns the wait an answer's "Retry-After" header asks for, in milliseconds.
    const QByteArray value = response.header("Retry-After").trimmed();
    if (value.isEmpty())
        return std::nullopt;
    // A plain number counts seconds: "120" gives 120000 ms.
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // Anything longer than a day is refused by the policy anyway; keep the arithmetic small.
        return value.size() > 9 ? qint64(1'000'000'000) * 1000 : value.toLongLong() * 1000;
    }
    const auto at = httpDate(value);
    if (!at)
        return std::nullopt;
    // The wait is measured against the server's own clock when its Date header can be read, so a
    // skewed local clock does not matter.
    const auto answered = httpDate(response.header("Date"));
    // A date already past gives 0, not a negative wait.
    return std::max<qint64>(0, (answered ? *answered : now).msecsTo(*at));
}

// ---- ShopClient

ShopClient::ShopClient(const QString& address, const QString& consumerKey, const QString& consumerSecret,
                       ShopOperation operation, const NetworkSettings& settings)
    : m_address(address), m_key(consumerKey), m_secret(consumerSecret), m_operation(operation),
      m_settings(settings), m_ssl(QSslConfiguration::defaultConfiguration()),
      m_network(std::make_unique<QNetworkAccessManager>()) {
    // Redirects are left to send(), which reports a 3xx and its Location instead of following it.
    // exchange() also sets this per request.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_ssl.setProtocol(QSsl::TlsV1_2OrLater);
    if (m_settings.acceptUntrustedCertificates) {
        // With verification off, no sslErrors arrive, and exchange() collects no certificate
        // problems.
        m_ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else if (!m_settings.extraCaCertificates.isEmpty()) {
        // Adding CAs to a configuration turns off the system store's on-demand loading, so the system's
        // CAs are listed explicitly next to the extra ones.
        m_ssl.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_settings.extraCaCertificates);
    }
}

ShopClient::~ShopClient() = default;

ShopResponse ShopClient::get(const UriBuilder& uri) {
    return send(Method::Get, uri, QByteArray(), true);
}

ShopResponse ShopClient::put(const QString& path, const QByteArray& json) {
    return send(Method::Put, this->uri(path), json, true);
}

ShopResponse ShopClient::del(const UriBuilder& uri) {
    return send(Method::Delete, uri, QByteArray(), true);
}

ShopResponse ShopClient::post(const UriBuilder& uri, const QByteArray& body) {
    return send(Method::Post, uri, body, false);
}

// Runs on the client's thread before each retry; see waitBeforeRetry().
void ShopClient::setRetryWaiter(std::function<bool(const RetryWait&)> waiter) {
    m_retryWaiter = std::move(waiter);
}

// A waiter that has been set decides alone, and its false makes send() fail with the last answer's
// text. Without one, the wait always ends in a retry.
bool ShopClient::waitBeforeRetry(const RetryWait& wait) {
    if (m_retryWaiter)
        return m_retryWaiter(wait);
    QEventLoop loop;
    QTimer::singleShot(wait.milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

ShopResponse ShopClient::send(Method method, const UriBuilder& uri, const QByteArray& body,
                              bool withCredentials) {
    const RetryPolicy& policy = m_settings.retry;
    qint64 waited = 0;
    // Each pass sends one request. The only ways out are a 2xx return or a throw.
    for (int attempt = 1;; ++attempt) {
        ShopResponse response = exchange(method, uri, body, withCredentials);
        if (response.status >= 200 && response.status <= 299)
            return response;
        const QByteArray reason =
            response.reason.isEmpty() ? standardReason(response.status) : response.reason;
        const QString status =
            QString::number(response.status) +
            (reason.isEmpty() ? QString() : QLatin1Char(' ') + QString::fromLatin1(reason));
        const QString shown = uri.toString();
        QString text =
            ShopClientTexts::tr("%1 answered \"%2\" to %3 %4").arg(party(m_operation), status, methodName(int(method)), shown);
        // 3xx is raised as a plain Error, not ShopStatusError, so callers cannot mistake a
        // redirect for "no such order".
        if (response.status >= 300 && response.status <= 399) {
            const QByteArray location = response.header("Location");
            text += location.isEmpty()
                        ? ShopClientTexts::tr(" (a redirect, which is not followed).")
                        : ShopClientTexts::tr(" (a redirect to %1, which is not followed).").arg(QString::fromUtf8(location));
            throw Error(text);
        }
        const QString message = shopMessage(response.body);
        text += message.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + message;
        // Any status other than 429 and 503 fails at once with its code, so a caller can tell 404
        // or 410 apart.
        if (response.status != 429 && response.status != 503)
            throw ShopStatusError(text, response.status);

        // The shop is busy or limits its clients: it is asked again, after the wait it names.
        if (attempt >= policy.attempts) {
            // With attempts at 1 or below there is no retry, and no "Tried" count is added.
            if (attempt > 1)
                text += QLatin1Char(' ') + ShopClientTexts::tr("Tried %1 times.").arg(attempt);
            throw Error(text);
        }
        // A Retry-After header takes precedence over the backoff.
        const auto asked = retryAfterMs(response, QDateTime::currentDateTimeUtc());
        // Without a header the backoff doubles: with the defaults it waits 1000, 2000, 4000 and
        // 8000 ms after tries 1 to 4. The shift is capped at 20, so at most about 1.05e9 times the
        // first backoff.
        const qint64 wait =
            asked ? *asked : qint64(std::max(0, policy.firstBackoffMs)) << std::min(attempt - 1, 20);
        // The total is counted before waiting. With the defaults, a shop that asks for 100 seconds
        // twice is refused at the second request, since 200000 ms is over 120000.
        if (waited + wait > policy.totalWaitMs) {
            const qint64 seconds = (wait + 999) / 1000;
            const int limit = policy.totalWaitMs / 1000;
            text +=
                QLatin1Char(' ') +
                (asked ? ShopClientTexts::tr("%1 asked to wait %2 seconds more, longer than a request may wait (%3 seconds in "
                            "all).")
                             .arg(party(m_operation))
                             .arg(seconds)
                             .arg(limit)
                       : ShopClientTexts::tr("Waiting %1 seconds more would be longer than a request may wait (%2 seconds in "
                            "all).")
                             .arg(seconds)
                             .arg(limit));
            throw Error(text);
        }
        RetryWait next;
        // This fits in an int: reaching here means wait is at most totalWaitMs, itself an int.
        next.milliseconds = int(wait);
        next.attempt = attempt + 1;
        next.attempts = policy.attempts;
        // Rounds up for display: 1500 ms is shown as 2 seconds.
        const qint64 seconds = (wait + 999) / 1000;
        next.text = ShopClientTexts::tr("%1 is busy (%2); trying again in %3 (try %4 of %5).")
                        .arg(party(m_operation), status,
                             seconds == 1 ? ShopClientTexts::tr("1 second") : ShopClientTexts::tr("%1 seconds").arg(seconds))
                        .arg(next.attempt)
                        .arg(next.attempts);
        if (!waitBeforeRetry(next))
            throw Error(text);
        // Only waits actually taken count against totalWaitMs.
        waited += wait;
    }
}

ShopResponse ShopClient::exchange(Method method, const UriBuilder& uri, const QByteArray& body,
                                  bool withCredentials) {
    const QString shown = uri.toString(); // never the signed form: errors should not carry signatures
    // The verb is needed for the OAuth base string as well as for messages.
    const QString verb = methodName(int(method));
    QUrl url = uri.url();
    const QString scheme = url.scheme();
    // Checked before anything is sent. A relative address, an empty host or a scheme such as ftp
    // fails here with the address in the message.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw Error(ShopClientTexts::tr("%1 has no usable address: \"%2\" is not a complete web address starting with "
                       "https:// or http://.")
                        .arg(party(m_operation), shown));

    // A TrustedCertificates file that could not be read stops every request, including plain http
    // ones.
    if (!m_settings.certificateProblem.isEmpty())
        throw Error(m_settings.certificateProblem);

    QNetworkRequest request;
    const bool https = scheme == QLatin1String("https");
    // With both key and secret empty, or for post(), the request goes without credentials.
    if (withCredentials && !(m_key.isEmpty() && m_secret.isEmpty())) {
        if (https)
            request.setRawHeader("Authorization",
                                 "Basic " + (m_key + QLatin1Char(':') + m_secret).toUtf8().toBase64());
        else
            url = oauthSignedUrl(verb, uri, m_key, m_secret);
    }
    request.setUrl(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    if (m_operation != ShopOperation::StatusAction)
        request.setRawHeader("Content-Encoding", "UTF-8");
    request.setRawHeader("User-Agent", userAgent(m_operation));
    // A redirect policy set on the request overrides the manager's, so this is set on both.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The TLS settings, with the extra CAs, apply only to https requests.
    if (https)
        request.setSslConfiguration(m_ssl);

    // Owns the reply, which is deleted when exchange() returns or throws, after its last use
    // below.
    std::unique_ptr<QNetworkReply> reply;
    switch (method) {
    case Method::Get:
        reply.reset(m_network->get(request));
        break;
    case Method::Put:
        reply.reset(m_network->put(request, body));
        break;
    case Method::Delete:
        reply.reset(m_network->deleteResource(request));
        break;
    case Method::Post:
        reply.reset(m_network->post(request, body));
        break;
    }

    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    // Clamped to 1 second through 1 day, so the milliseconds below fit in an int.
    const int stallSeconds = std::clamp(m_settings.stallTimeoutSeconds, 1, 24 * 3600);
    stall.setInterval(stallSeconds * 1000);
    bool stalled = false;
    QStringList tlsProblems;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Each progress signal restarts the timer, so it measures silence, not the length of the whole
    // exchange: a slow but steady download never stalls.
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &stall, qOverload<>(&QTimer::start));
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &stall, qOverload<>(&QTimer::start));
    // These texts only name the problems. Without ignoreSslErrors the handshake still fails, and
    // the texts are used in that message.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            tlsProblems.append(e.errorString());
    });
    // abort() finishes the reply, and its finished signal ends the loop.
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] {
        stalled = true;
        reply->abort();
    });
    stall.start();
    // A reply that finished before the connections were made would never emit finished into this
    // loop, which would then wait forever.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    stall.stop();

    if (stalled) {
        if (stallSeconds == 1)
            throw Error(ShopClientTexts::tr("%1 did not answer for 1 second: %2").arg(party(m_operation), shown));
        throw Error(ShopClientTexts::tr("%1 did not answer for %2 seconds: %3")
                        .arg(party(m_operation), QString::number(stallSeconds), shown));
    }

    ShopResponse response;
    // The status is 0 when no HTTP answer arrived: a refused connection, an unknown host, an
    // abort.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.headers = reply->rawHeaderPairs();
    // Reading is skipped when the reply was closed, as after abort().
    if (reply->isOpen())
        response.body = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();

    const bool answered = response.status > 0;
    const bool success = answered && response.status >= 200 && response.status <= 299;
    // Answers that are not a success are judged by send().
    if (answered && (!success || error == QNetworkReply::NoError))
        return response;

    const QString who = party(m_operation);
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        throw Error(ShopClientTexts::tr("%1 refused the connection (nothing answers at that address): %2").arg(who, shown));
    case QNetworkReply::HostNotFoundError:
        throw Error(ShopClientTexts::tr("%1 could not be reached: the host \"%2\" was not found.").arg(who, url.host()));
    case QNetworkReply::RemoteHostClosedError:
        throw Error(ShopClientTexts::tr("%1 closed the connection before the answer was complete: %2").arg(who, shown));
    case QNetworkReply::TimeoutError:
        throw Error(ShopClientTexts::tr("The connection to %1 timed out: %2").arg(url.host(), shown));
    // The certificate hint is added only when certificate problems were reported, not for other
    // handshake failures.
    case QNetworkReply::SslHandshakeFailedError:
        throw Error(
            ShopClientTexts::tr("The secure connection to %1 failed: %2 (%3)")
                .arg(url.host(),
                     tlsProblems.isEmpty() ? reply->errorString() : tlsProblems.join(QStringLiteral("; ")),
                     shown) +
            (tlsProblems.isEmpty() ? QString() : certificateHint()));
    default:
        throw Error(ShopClientTexts::tr("The request to %1 failed: %2 (%3)").arg(url.host(), reply->errorString(), shown));
    }
}

// ---- RelayClient

namespace {
// Ends a walk over the shop's pages from inside the callback that reads them.
struct WalkEnded {};
} // namespace

RelayClient::RelayClient(const QString& baseUrl, const NetworkSettings& settings)
    : m_base(baseUrl.trimmed()), m_settings(settings) {
    // The relay's paths start with "/"; a base written with a closing slash must not double it.
    if (m_base.endsWith(QLatin1Char('/')))
        m_base.chop(1);
}

QByteArray RelayClient::requestBody(const QString& consumerKey, const QString& consumerSecret,
                                    const QString& website) {
    // jsonEscape keeps quotes and backslashes in the values from breaking the JSON text.
    return (QStringLiteral("{\"consumer_key\":\"") + jsonEscape(consumerKey) + QStringLiteral("\",\r\n") +
            QStringLiteral("\"consumer_secret\":\"") + jsonEscape(consumerSecret) +
            QStringLiteral("\",\r\n") + QStringLiteral("\"website_name\":\"") + jsonEscape(website) +
            QStringLiteral("\"}"))
        .toUtf8();
}

void RelayClient::registerCredentials(const QString& consumerKey, const QString& consumerSecret,
                                      const QString& website) {
    // The built-in relay reads the shop directly, so there is nothing to register.
    if (isBuiltIn())
        return;
    // No client credentials: the keys travel in the body, and post() never adds them anyway.
    ShopClient relay(m_base, QString(), QString(), ShopOperation::Relay, m_settings);
    relay.post(relay.uri(QStringLiteral("/api/getcred")), requestBody(consumerKey, consumerSecret, website));
}

JsonValue RelayClient::fetchProcessingOrders(const QString& consumerKey, const QString& consumerSecret,
                                             const QString& website) {
    QList<JsonValue> all;
    // Views are turned into values inside the callback, while the batch still holds the document
    // they point into.
    fetchProcessingOrderBatches(consumerKey, consumerSecret, website, [&all](OrderBatch batch) {
        for (const JsonView& order : std::as_const(batch.orders))
            all.append(order.toValue());
    });
    return JsonValue::fromArray(std::move(all));
}

void RelayClient::fetchProcessingOrderBatches(const QString& consumerKey, const QString& consumerSecret,
                                              const QString& website,
                                              const std::function<void(OrderBatch)>& onOrders) {
    OrderPageReader reader;
    // This reader is separate from the one in fetchFromShop. It keeps its own set of seen ids for
    // the orders it hands on.
    fetchProcessingOrderAnswers(consumerKey, consumerSecret, website, [&](OrderAnswer answer) {
        if (std::optional<OrderBatch> batch = reader.read(answer))
            onOrders(std::move(*batch));
        // Once a page brings nothing new, no more answers are needed. The exception unwinds the
        // walk and is caught in fetchProcessingOrderAnswers.
        if (reader.ended())
            throw WalkEnded();
    });
}

void RelayClient::fetchProcessingOrderAnswers(const QString& consumerKey, const QString& consumerSecret,
                                              const QString& website,
                                              const std::function<void(OrderAnswer)>& onAnswer) {
    // Catches the WalkEnded thrown by fetchProcessingOrderBatches's callback. Any other exception
    // passes on to the caller.
    try {
        if (isBuiltIn()) {
            fetchFromShop(consumerKey, consumerSecret, website, onAnswer);
            return;
        }
        ShopClient relay(m_base, QString(), QString(), ShopOperation::Relay, m_settings);
        const UriBuilder uri = relay.uri(QStringLiteral("/api/orders"));
        OrderAnswer answer;
        // One POST brings every order. Its answer is not marked fromShop, so its reader ends after
        // it.
        answer.response = relay.post(uri, requestBody(consumerKey, consumerSecret, website));
        answer.uri = uri.toString();
        onAnswer(std::move(answer));
    } catch (const WalkEnded&) {
    }
}

std::optional<RelayClient::OrderBatch> RelayClient::OrderPageReader::read(const OrderAnswer& answer) {
    // After the end, further answers are ignored rather than read.
    if (m_ended)
        return std::nullopt;
    // Only the shop's pages are checked for repeated ids. The relay's single answer is taken as it
    // stands.
    std::optional<OrderBatch> batch = readOrders(answer.response, answer.fromShop ? &m_seen : nullptr);
    if (!batch) {
        if (answer.fromShop)
            throw Error(ShopClientTexts::tr("The shop's answer to %1 is not a list of orders.").arg(answer.uri));
        throw Error(ShopClientTexts::tr("The relay service's answer is not a list of orders."));
    }
    // The relay answers once; the shop's pages go on until one brings nothing new.
    if (!answer.fromShop || batch->orders.isEmpty())
        m_ended = true;
    // An empty page, or one whose orders were all seen, gives nothing to hand on.
    if (batch->orders.isEmpty())
        return std::nullopt;
    return batch;
}

std::optional<RelayClient::OrderBatch> RelayClient::readOrders(const ShopResponse& answer,
                                                               QSet<QByteArray>* seen) {
    OrderBatch batch;
    // The shared document keeps alive the bytes the views point into, for as long as any copy of
    // the batch lives. Invalid JSON raises here.
    batch.document = std::make_shared<const JsonDocument>(answer.document());
    const JsonView list = batch.document->root();
    if (!list.isArray())
        return std::nullopt;
    batch.orders.reserve(list.size());
    for (const JsonView order : list.elements()) {
        if (seen) {
            QByteArray id;
            if (order.isObject()) {
                const JsonView v = order.find("id");
                // Only a scalar id counts: null, arrays and objects leave the id empty.
                if (v.isValid() && !v.isNull() && !v.isArray() && !v.isObject())
                    id = v.utf8().toByteArray();
            }
            // For example, an order with id 57 that was on page 1 and is pushed onto page 2 is
            // dropped the second time.
            if (!id.isEmpty() && seen->contains(id))
                continue;
            // An empty id is stored as well, but the check above never matches it, so orders
            // without an id always pass.
            seen->insert(id);
        }
        batch.orders.append(order);
    }
    return batch;
}

void RelayClient::fetchFromShop(const QString& consumerKey, const QString& consumerSecret,
                                const QString& website, const std::function<void(OrderAnswer)>& onAnswer) {
    // The built-in relay stands in for the relay service, so its requests carry the relay's user agent.
    constexpr int perPage = 100;
    // The website is used as given: one that ends in "/" gives "//wp-json" in the address.
    const QString base = website + QStringLiteral("/wp-json/wc/v3/orders");
    // Every page address carries the same status and per_page, and only "page" changes.
    const auto uriForPage = [base](int page) {
        UriBuilder uri(base);
        uri.add(QStringLiteral("status"), QStringLiteral("processing"))
            .add(QStringLiteral("per_page"), QString::number(perPage))
            .add(QStringLiteral("page"), QString::number(page));
        return uri;
    };
    PageFetcher fetcher(ShopAccess{website, consumerKey, consumerSecret, m_settings}, ShopOperation::Relay,
                        uriForPage, true);
    // The first page's paging headers give the number of pages, 0 when the host sent none.
    const int pages = fetcher.start({}).totalPages;
    OrderPageReader walk; // without paging headers
    // With headers, pages 1 to pages are taken in order. Without them, each further page is
    // requested only after the one before was found full.
    for (int page = 1;; ++page) {
        OrderAnswer answer;
        answer.response = fetcher.answer(page, {});
        answer.uri = uriForPage(page).toString();
        answer.fromShop = true;
        // Some hosts strip the paging headers: then a full page that brings something new means there may be
        // more, and the page is read here to tell; the pages are then asked for one after the other. (An
        // order that turns "processing" while we page moves the later ones down a place; the one pushed over
        // a page boundary comes twice, and the reader drops it.)
        bool more = page < pages;
        if (pages == 0) {
            const std::optional<OrderBatch> batch = walk.read(answer);
            // Full means 100 elements before repeats are dropped. A page that was full but only
            // repeated seen orders gives no batch, so the walk stops. With 250 orders, pages 1 and
            // 2 are full and page 3 with 50 ends the walk. With exactly 200, the empty page 3 ends
            // it.
            more = batch && batch->document->root().size() >= perPage;
            if (more)
                fetcher.more(page + 1);
        }
        // The answer is handed on unread, even when it was read here. The caller's own reader
        // reads it again.
        onAnswer(std::move(answer));
        if (!more)
            break;
    }
}

} // namespace quillerby
