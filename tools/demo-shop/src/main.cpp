// quillerby-demo-shop: the demo shop as a process, for manual runs, screenshots and benchmarks.
#include "demoshop/demoshop.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <csignal>
#endif

using quillerby::demo::DemoShop;
using quillerby::demo::DemoShopOptions;

namespace {

// Exit status 2 marks bad arguments, apart from the 1 returned when the shop fails to start.
[[noreturn]] void usageError(const QString& message) {
    std::fprintf(stderr, "quillerby-demo-shop: %s\n", qPrintable(message));
    std::exit(2);
}

// `toInt` fails on empty or non-numeric text, and both bounds are inclusive. Example: `--port
// 70000` or `--port abc` ends the process with the range message.
int intOption(const QCommandLineParser& parser, const QString& name, int minimum, int maximum) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        usageError(
            QStringLiteral("--%1 needs a whole number from %2 to %3").arg(name).arg(minimum).arg(maximum));
    return value;
}

} // namespace

// Every option is validated before the shop is built, so a bad argument never leaves a
// half-started server.
int main(int argc, char** argv) {
#ifdef Q_OS_UNIX
    // A client that hangs up mid-answer must cost one connection, never the server.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillerby-demo-shop"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A WooCommerce-compatible shop (REST API v3) and relay service on 127.0.0.1.\n"
                       "The first line on stdout is \"listening on \" followed by the base URL."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
         QStringLiteral("P"), QStringLiteral("0")},
        {QStringLiteral("key"), QStringLiteral("Accepted consumer key (without key and secret: any)."),
         QStringLiteral("CK")},
        {QStringLiteral("secret"), QStringLiteral("Accepted consumer secret."), QStringLiteral("CS")},
        {QStringLiteral("tls"), QStringLiteral("Serve HTTPS (needs --cert and --cert-key).")},
        {QStringLiteral("cert"), QStringLiteral("PEM certificate (chain) for --tls."),
         QStringLiteral("FILE")},
        {QStringLiteral("cert-key"), QStringLiteral("PEM private key for --tls."), QStringLiteral("FILE")},
        {QStringLiteral("orders"), QStringLiteral("Number of generated orders."), QStringLiteral("N"),
         QStringLiteral("0")},
        {QStringLiteral("waiting"),
         QStringLiteral("The newest N generated orders wait in \"processing\" "
                        "(default: a share of the generator's choosing)."),
         QStringLiteral("N"), QStringLiteral("-1")},
        {QStringLiteral("products"), QStringLiteral("Number of generated products."), QStringLiteral("M"),
         QStringLiteral("0")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the generated data."), QStringLiteral("S"),
         QStringLiteral("1")},
        {QStringLiteral("now"),
         QStringLiteral("Shop time the generated data ends at (yyyy-MM-ddTHH:mm:ss); default: now."),
         QStringLiteral("DATETIME")},
        {QStringLiteral("utc-offset"), QStringLiteral("Shop time zone in minutes east of UTC (default 180)."),
         QStringLiteral("MINUTES"), QStringLiteral("180")},
        {QStringLiteral("data"),
         QStringLiteral("Serve {\"orders\":[..],\"products\":[..],\"settings\":[..]} from FILE."),
         QStringLiteral("FILE")},
        {QStringLiteral("strict-http"),
         QStringLiteral("Over plain http accept OAuth 1.0a only, as real shops do.")},
        {QStringLiteral("fail"),
         QStringLiteral("Answer PATH (or PATH@page=N) with STATUS, or only the first N such requests with "
                        "STATUS*N; repeatable. Example: /wp-json/wc/v3/orders@page=3=503*2"),
         QStringLiteral("PATH=STATUS[*N]")},
        {QStringLiteral("malformed"), QStringLiteral("Answer PATH with truncated JSON; repeatable."),
         QStringLiteral("PATH")},
        {QStringLiteral("delay"), QStringLiteral("Milliseconds added to every answer."), QStringLiteral("MS"),
         QStringLiteral("0")},
    });
    // Handles `--help` and rejects unknown options, exiting on its own.
    parser.process(app);
    // No positional arguments are accepted, so a stray word fails loudly rather than being
    // ignored.
    if (!parser.positionalArguments().isEmpty())
        usageError(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    DemoShopOptions options;
    // The cast cannot truncate because `intOption` has already limited the value to 0..65535.
    options.port = quint16(intOption(parser, QStringLiteral("port"), 0, 65535));
    options.key = parser.value(QStringLiteral("key"));
    options.secret = parser.value(QStringLiteral("secret"));
    options.tls = parser.isSet(QStringLiteral("tls"));
    options.certFile = parser.value(QStringLiteral("cert"));
    options.certKeyFile = parser.value(QStringLiteral("cert-key"));
    // TLS without both files is rejected here, before the shop tries to load them.
    if (options.tls && (options.certFile.isEmpty() || options.certKeyFile.isEmpty()))
        usageError(QStringLiteral("--tls needs --cert and --cert-key"));
    options.orders = intOption(parser, QStringLiteral("orders"), 0, 10'000'000);
    options.products = intOption(parser, QStringLiteral("products"), 0, 10'000'000);
    // The lower bound -1 admits the default, which leaves the waiting share to the generator.
    options.waiting = intOption(parser, QStringLiteral("waiting"), -1, 10'000'000);
    bool seedOk = false;
    // `toUInt` covers the full 32-bit seed range. A negative or too-large value fails.
    options.seed = parser.value(QStringLiteral("seed")).toUInt(&seedOk);
    if (!seedOk)
        usageError(QStringLiteral("--seed needs a whole number from 0 to 4294967295"));
    // Only an explicit `--now` is parsed. Otherwise `options.now` keeps its default.
    if (parser.isSet(QStringLiteral("now"))) {
        options.now = QDateTime::fromString(parser.value(QStringLiteral("now")), Qt::ISODate);
        if (!options.now.isValid())
            usageError(QStringLiteral("--now needs a date-time such as 2024-03-05T18:00:00"));
    }
    // Accepts offsets from -840 to +840 minutes, that is, up to 14 hours either side of UTC.
    options.utcOffsetMinutes = intOption(parser, QStringLiteral("utc-offset"), -14 * 60, 14 * 60);
    options.dataFile = parser.value(QStringLiteral("data"));
    options.strictHttp = parser.isSet(QStringLiteral("strict-http"));
    for (const QString& fail : parser.values(QStringLiteral("fail"))) {
        // The status follows the last "=", so "PATH@page=3=503" keeps its page selector.
        const qsizetype eq = fail.lastIndexOf(u'=');
        // When there is no "=", or "=" comes first (an empty PATH), the list is empty, `toInt`
        // fails and the usage error follows. Worked example: "/wp-json/wc/v3/orders@page=3=503*2"
        // splits after its last "=" into "503" and "2".
        const QStringList statusAndTimes = eq > 0 ? fail.mid(eq + 1).split(u'*') : QStringList();
        bool ok = false, timesOk = true;
        const int status = statusAndTimes.value(0).toInt(&ok);
        const bool withTimes = statusAndTimes.size() == 2;
        // -1 when no "*N" was given, so `failureTimes` is left untouched for that path.
        const int times = withTimes ? statusAndTimes[1].toInt(&timesOk) : -1;
        if (!ok || status < 100 || status > 599 || statusAndTimes.size() > 2 ||
            (withTimes && (!timesOk || times < 1)))
            usageError(
                QStringLiteral("--fail needs PATH=STATUS[*N] or PATH@page=N=STATUS[*N] (N from 1), got %1")
                    .arg(fail));
        // The key is everything before the last "="; in the example that is
        // "/wp-json/wc/v3/orders@page=3".
        options.failures.insert(fail.left(eq), status);
        if (times > 0)
            options.failureTimes.insert(fail.left(eq), times);
    }
    options.malformed = parser.values(QStringLiteral("malformed"));
    // The delay is limited to 0..600000 ms.
    options.delayMs = intOption(parser, QStringLiteral("delay"), 0, 600'000);

    DemoShop shop(options);
    QString error;
    if (!shop.start(&error)) {
        std::fprintf(stderr, "quillerby-demo-shop: %s\n", qPrintable(error));
        return 1;
    }
    // The first stdout line is the contract a parent process reads. The flush pushes it out at
    // once even when stdout is a buffered pipe.
    std::printf("listening on %s\n", qPrintable(shop.baseUrl().toString()));
    std::fflush(stdout);
    // The event loop runs until the process is stopped; serving happens inside it.
    return app.exec();
}
