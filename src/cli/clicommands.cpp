/*
 * Implements the command-line front end. runCli takes the global --home and --documents options,
 * builds a DataModule from those folders and hands the remaining words to one handler per command.
 * Each handler parses its own options with Options, opens the configuration, the local database or
 * the shop through requireConfig, openLocal or openForSync, and calls into the program's modules.
 * Results go to stdout as tab-separated lines, while progress, warnings and failures go to stderr.
 * A UsageError is printed with the usage text and an Error with its message alone, and both give
 * exit code 1. apply, print-invoices and render refuse order numbers that are not in the working
 * tables filled by retrieve.
 */
#include "cli/clicommands.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "db/databaselock.h"
#include "config/language.h"
#include "db/databasesetup.h"
#include "accounting/accountingposting.h"
#include "accounting/standin.h"
#include "db/sqlexec.h"
#include "orders/orderretrieval.h"
#include "orders/statusactions.h"
#include "orders/workingorders.h"
#include "analytics/customerlist.h"
#include "cities/citytable.h"
#include "analytics/salesreportdata.h"
#if QUILLERBY_CLI_DRAWING
#include "report/export/reportexport.h"
#include "report/invoice/invoicereport.h"
#include "report/sales/salesreports.h"
#include "report/print/reportprinter.h"
#include "report/render/renderer.h"
#endif
#include "store/shopclient.h"
#include "store/ordersync.h"
#include "store/productsync.h"
#include "reconcile/reconciliation.h"
#include "store/storetest.h"
#include "templates/templatefiles.h"

#include <QDir>
#include <QFileInfo>
#if QUILLERBY_CLI_DRAWING
#include <QGuiApplication>
#endif
#include <QSqlQuery>
#include <QSqlRecord>

namespace quillerby {

namespace {

// Supplies tr() under the context "Cli", the same context the QT_TRANSLATE_NOOP texts below are
// marked with, so the texts are found in the translation when usageText and the handlers translate
// them.
struct CliTexts {
    Q_DECLARE_TR_FUNCTIONS(Cli)
};

// Only marked for translation here; usageText translates it when it is printed. Square brackets
// mark optional parts, and parentheses with "|" mark a choice of which exactly one must be given.
const char* kUsage = QT_TRANSLATE_NOOP(
    "Cli",
    "Usage: quillerby-cli [--home DIR] [--documents DIR] COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  setup --engine sqlite [--database-file PATH] [--language en|ar]\n"
    "  setup --engine mssql --server NAME [--auth windows|server --user U --password P] [--local-db NAME]\n"
    "        [--integration --accounting-db NAME]\n"
    "        [--own-accounts --customer-account CODE --child-account CODE]\n"
    "      Writes config.ini, installs the shipped invoice templates where missing (as the program's start\n"
    "      does), then creates or updates the database.\n"
    "  setup --language en|ar\n"
    "      Sets the language of the desktop program's windows in config.ini.\n"
    "  init-db\n"
    "      Installs the shipped invoice templates where missing, then creates or updates the database named\n"
    "      in config.ini.\n"
    "  store-test --url URL --key KEY --secret SECRET\n"
    "      Tests the shop connection, stores it and registers it with the relay service.\n"
    "  sync-orders [--yes]\n"
    "      Fetches the orders created or changed since the last run into the order history.\n"
    "  sync-products\n"
    "      Copies the products changed since the last run.\n"
    "  retrieve [--yes]\n"
    "      Fetches the orders waiting to be processed into the working tables; prints one tab-separated line\n"
    "      per order with the list's 24 cells, then the count and the total. Asks first when another program\n"
    "      shows the orders of the last retrieval (--yes: go on without asking).\n"
    "  apply --action trash|on-hold|completed|cancelled --orders ID[,ID...]\n"
    "      Changes the status of orders of the last retrieval on the shop; prints each order's new status.\n"
    "  accounting-standin --create NAME [--materials-from-shop] [--leave-out N]\n"
    "      Creates a stand-in of the accounting system's database on the configured engine (SQL Server: a\n"
    "      database; embedded: a file beside the program's database), with one material per SKU of the\n"
    "      connected shop's products when asked (all but N of them with --leave-out).\n"
    "  post-accounting --orders ID[,ID...]\n"
    "      Posts orders of the last retrieval as bills into the accounting database (integration on).\n"
    "  print-invoices --orders ID[,ID...] [--template FILE] (--pdf OUT | --png DIR | --printer NAME)\n"
    "      Renders the invoices of orders of the last retrieval, one after the other in the order given, into\n"
    "      one PDF, PNG pages (DIR/page-1.png, ...) or a printer (\"default\": the system's default printer),\n"
    "      with the default template unless --template names another; the built-in receipt stands in when\n"
    "      the template cannot be loaded, and standard error says why.\n"
    "  report monthly|best-selling|payment-method|customers (--pdf OUT | --xlsx OUT | --html OUT)\n"
    "      Lays out a sales report or the customer list as the program shows it and writes it. The monthly\n"
    "      report reads reports/salesByYear.fr3 in the current directory, or writes the built-in design\n"
    "      there, making the folder when missing (where it cannot, the built-in design is used and standard\n"
    "      error says so).\n"
    "  render --template FILE --pdf OUT [--order ID]\n"
    "      Renders any template against the program's database, for checking it by hand; the datasets\n"
    "      \"order head\" and \"prod details\" hold order ID of the last retrieval (no rows without --order).\n"
    "  query \"SQL\"\n"
    "      Runs one statement on the program's database; rows are printed tab-separated after a header.\n");

// A separate translatable text for the cities command; usageText appends it after the main usage.
const char* kCitiesUsage = QT_TRANSLATE_NOOP(
    "Cli",
    "  cities list | unmatched | merges\n"
    "      Prints the city table's cities with their orders, the city texts of the orders that match no city\n"
    "      with theirs (most first), or the merges in force (newest first), tab-separated.\n"
    "  cities merge --into NAME NAME [NAME...]\n"
    "      Makes the names spellings of the city NAME (a new city when it matches none); prints the merge's\n"
    "      number. The orders' own city texts are not changed.\n"
    "  cities undo MERGE\n"
    "      Takes merge number MERGE back.\n");

// Listed after the other commands' usage (a text of its own, so that each keeps its translation).
const char* kReconcileUsage = QT_TRANSLATE_NOOP(
    "Cli",
    "  reconcile [--from DATE --to DATE] [--csv OUT]\n"
    "      Compares the shop, the order history and (integration on) the accounting bills for the orders\n"
    "      created in a period (dates yyyy-mm-dd, both included; default: the current month); prints the\n"
    "      summary and the differences, and writes the differences to OUT as CSV. Exit code 0 when all\n"
    "      agree, 3 when there are differences, 1 on an error.\n");

// Joins the three translated parts in a fixed order: general commands, cities, reconcile. runCli
// prints the result on stdout for --help and on stderr after every UsageError.
QString usageText() {
    return CliTexts::tr(kUsage) + CliTexts::tr(kCitiesUsage) + CliTexts::tr(kReconcileUsage);
}

// Thrown for wrong command-line syntax; runCli prints the text followed by the whole usage. Error,
// for failures once the syntax is right, prints only its message.
struct UsageError {
    QString text;
};

// Splits "--name value" and "--flag" options; values never start with "--".
class Options {
public:
    // Walks the arguments left to right. Every argument must start with "--". A name listed in
    // flags is stored with an empty value; any other name takes the following argument as its
    // value. Example: "--engine sqlite --integration" with the flag "integration" gives
    // engine=sqlite and integration="". A repeated option keeps its last value, because insert
    // replaces the earlier one.
    Options(const QStringList& args, const QSet<QString>& flags) {
        for (int i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            if (!a.startsWith(QLatin1String("--")))
                throw UsageError{CliTexts::tr("Unexpected argument: %1").arg(a)};
            const QString name = a.mid(2);
            if (flags.contains(name)) {
                m_values.insert(name, QString());
                continue;
            }
            // A value-taking option given as the last argument has nothing to take.
            if (i + 1 >= args.size())
                throw UsageError{CliTexts::tr("Option %1 needs a value").arg(a)};
            m_values.insert(name, args[++i]);
        }
    }
    // Also true for flags, which are stored with an empty value.
    bool has(const QString& name) const { return m_values.contains(name); }
    // Returns an empty string for an absent option; callers rely on that as the default for
    // optional options such as --accounting-db or --local-db.
    QString value(const QString& name) const { return m_values.value(name); }
    // Only checks presence, so an explicitly empty value such as --url "" passes.
    QString required(const QString& name) const {
        if (!has(name))
            throw UsageError{CliTexts::tr("Option --%1 is required").arg(name)};
        return value(name);
    }
    // Each handler calls this before using any value, so a misspelt or misplaced option stops the
    // command before any work is done. An empty set rejects every option.
    void allowOnly(const QSet<QString>& names) const {
        for (auto it = m_values.begin(); it != m_values.end(); ++it)
            if (!names.contains(it.key()))
                throw UsageError{CliTexts::tr("Unknown option --%1").arg(it.key())};
    }

private:
    // Option name without its leading dashes, mapped to its value; flags map to an empty string.
    QHash<QString, QString> m_values;
};

// Message texts keep "\r" line breaks as the program defines them; a terminal shows them as new lines.
QString terminalText(QString text) {
    // The "\r\n" pairs are replaced before the lone "\r", so each pair becomes one line break
    // rather than two: "a\r\nb\rc" becomes "a\nb\nc".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Shows the database test's messages: failures on stderr, everything else on stdout.
Notify printer(QTextStream& out, QTextStream& err) {
    // Captures both streams by reference, so the returned Notify may only be used while they live;
    // runDatabaseTest uses it only during testConnection.
    return [&out, &err](NoticeKind kind, const QString& text) {
        QTextStream& s = kind == NoticeKind::Error ? err : out;
        s << terminalText(text) << Qt::endl;
    };
}

// Throws Error rather than UsageError, so the user sees only the hint to run setup, without the
// usage text.
void requireConfig(const DataModule& dm) {
    if (!dm.configExists())
        throw Error(CliTexts::tr("%1 does not exist; run quillerby-cli setup first.").arg(dm.configFile()));
}

// testConnection reports its own messages through printer, so a failure only needs to return 1
// here. On success the line names the database file for SQLite or "server / database name" for SQL
// Server.
int runDatabaseTest(DataModule& dm, const ConnectionParams& params, QTextStream& out, QTextStream& err) {
    const ConnectionTestResult r = testConnection(dm, params, false, printer(out, err));
    if (!r.succeeded)
        return 1;
    out << CliTexts::tr("Database ready: %1")
               .arg(params.engine == Engine::Sqlite ? dm.localDatabaseFile()
                                                    : params.server + QStringLiteral(" / ") + localDatabaseName(params))
        << Qt::endl;
    return 0;
}

// The shipped invoice templates where the database's rows expect them, as the program's start installs them:
// a missing file is written, a file the user edited is kept.
void installTemplates(const DataModule& dm) {
    templatefiles::installShipped(dm.myDocumentsPath());
}

// Has two modes. --language without --engine changes only the language key in an existing
// config.ini. With --engine it writes the whole connection, tests the database and also sets the
// language when one is given.
int setup(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    // --integration and --own-accounts are the only options that take no value.
    const Options o(args, {QStringLiteral("integration"), QStringLiteral("own-accounts")});
    std::optional<Language> language;
    if (o.has(QStringLiteral("language"))) {
        language = languageFromCode(o.value(QStringLiteral("language")));
        // languageFromCode gives an empty optional for any code other than the known ones.
        if (!language)
            throw UsageError{unknownLanguageText(o.value(QStringLiteral("language")))};
        // The language alone changes only its key: the connection stays as it is.
        if (!o.has(QStringLiteral("engine"))) {
            // In language-only mode every other option is rejected, e.g. "--language ar --server
            // X" fails with "Unknown option --server".
            o.allowOnly({QStringLiteral("language")});
            // Language-only mode needs an existing configuration, while the full setup creates
            // one.
            requireConfig(dm);
            saveLanguage(dm.paths().appDataFolder, *language);
            out << CliTexts::tr("Language set to %1 in %2").arg(languageCode(*language), dm.configFile())
                << Qt::endl;
            return 0;
        }
    }
    // Checked only after the language-only branch, so this list applies only when --engine is
    // present.
    o.allowOnly({QStringLiteral("language"), QStringLiteral("engine"), QStringLiteral("database-file"), QStringLiteral("server"),
                 QStringLiteral("auth"), QStringLiteral("user"), QStringLiteral("password"),
                 QStringLiteral("integration"), QStringLiteral("accounting-db"), QStringLiteral("own-accounts"),
                 QStringLiteral("customer-account"), QStringLiteral("child-account"), QStringLiteral("local-db")});
    ConnectionParams p;
    // The engine decides which options are read below; anything other than sqlite or mssql is a
    // usage error.
    const QString engine = o.required(QStringLiteral("engine"));
    if (engine == QLatin1String("sqlite")) {
        p.engine = Engine::Sqlite;
        if (o.has(QStringLiteral("database-file")))
            p.databaseFile = QDir(o.value(QStringLiteral("database-file"))).absolutePath();
        // --accounting-db is read for both engines, so the --integration check below applies to
        // either engine.
        p.database = o.value(QStringLiteral("accounting-db"));
    } else if (engine == QLatin1String("mssql")) {
        p.engine = Engine::MsSql;
        p.server = o.required(QStringLiteral("server"));
        p.database = o.value(QStringLiteral("accounting-db"));
        // An empty value is stored when --local-db is not given.
        p.localDatabase = o.value(QStringLiteral("local-db"));
    } else {
        throw UsageError{CliTexts::tr("--engine must be sqlite or mssql")};
    }
    // --auth defaults to windows; only "server" reads --user and --password, and missing ones are
    // stored as empty strings.
    const QString auth = o.has(QStringLiteral("auth")) ? o.value(QStringLiteral("auth")) : QStringLiteral("windows");
    if (auth == QLatin1String("server")) {
        p.windowsAuth = 1;
        p.username = o.value(QStringLiteral("user"));
        p.password = o.value(QStringLiteral("password"));
    } else if (auth != QLatin1String("windows")) {
        throw UsageError{CliTexts::tr("--auth must be windows or server")};
    }
    // The flags are stored as 1 or 0.
    p.cbIsIntegrated = o.has(QStringLiteral("integration")) ? 1 : 0;
    if (p.cbIsIntegrated && p.database.isEmpty())
        throw UsageError{CliTexts::tr("--integration needs --accounting-db")};
    // --customer-account and --child-account are read whether or not --own-accounts is given.
    p.cbUnique = o.has(QStringLiteral("own-accounts")) ? 1 : 0;
    p.customerAccount = o.value(QStringLiteral("customer-account"));
    p.customerChildAccount = o.value(QStringLiteral("child-account"));

    // Written first, as the settings window's "Save" does, so a failing database leaves a file to fix.
    ConnectionParams stored;
    // The stored settings are read first to carry over the ODBC driver, which has no option here,
    // so saving does not drop a driver set earlier.
    dm.loadConnectionParams(stored);
    p.odbcDriver = stored.odbcDriver;
    dm.saveConnectionParams(p);
    // The language is written after the connection settings, into the same application-data
    // folder.
    if (language)
        saveLanguage(dm.paths().appDataFolder, *language);
    out << CliTexts::tr("Settings saved to %1").arg(dm.configFile()) << Qt::endl;
    // Keys the user added by hand (driver, network options) take part in the test as well.
    ConnectionParams effective;
    // Read back from the file, so the test uses exactly what config.ini now holds.
    dm.loadConnectionParams(effective);
    // Templates are installed before the database test, so they are in place even when the test
    // then fails.
    installTemplates(dm);
    return runDatabaseTest(dm, effective, out, err);
}

// Takes no options: a "--name" fails in allowOnly({}), and any other word fails in the Options
// constructor.
int initDb(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    Options(args, {}).allowOnly({});
    requireConfig(dm);
    ConnectionParams p;
    dm.loadConnectionParams(p);
    installTemplates(dm);
    return runDatabaseTest(dm, p, out, err);
}

// The program's own database, opened as the configuration says; returns that configuration.
ConnectionParams openLocal(DataModule& dm) {
    requireConfig(dm);
    ConnectionParams p;
    dm.loadConnectionParams(p);
    dm.configure(p);
    dm.open(ConnectionRole::Local);
    return p;
}

// Validates all three inputs before opening the database, so bad input never touches it.
int storeTest(DataModule& dm, const QStringList& args, QTextStream& out) {
    const Options o(args, {});
    o.allowOnly({QStringLiteral("url"), QStringLiteral("key"), QStringLiteral("secret")});
    const StoreTestInput input{o.required(QStringLiteral("url")), o.required(QStringLiteral("key")),
                               o.required(QStringLiteral("secret"))};
    // Catches values that were given but left empty, which required() lets through.
    if (input.link.isEmpty() || input.key.isEmpty() || input.secret.isEmpty())
        throw Error(CliTexts::tr("Please fill in all fields before proceeding"));
    const ConnectionParams p = openLocal(dm);
    const NetworkSettings network = NetworkSettings::from(p);
    StoreTestServices services;
    // The lambda captures dm by reference and is only valid during runStoreTest.
    services.database = [&dm] { return dm.local(); };
    services.catalogue = &dm.catalogue();
    services.network = &network;
    services.relayBase = p.relayUrl;
    services.message = [&out](const QString& text) { out << terminalText(text) << Qt::endl; };
    // Only a Connected outcome gives exit code 0; every other outcome gives 1.
    return runStoreTest(input, services) == StoreTestOutcome::Connected ? 0 : 1;
}

// The local database and the shop as the desktop program would use them at start.
ShopAccess openForSync(DataModule& dm) {
    requireConfig(dm);
    dm.openAtStartup();
    const auto shop = firstStoredShop(dm.local(), dm.catalogue());
    if (!shop)
        throw Error(CliTexts::tr("No shop is connected; run quillerby-cli store-test first."));
    return ShopAccess{shop->website, shop->key, shop->secret, NetworkSettings::from(dm.params())};
}

// `reported` says how many the shop has (%1), `progress` how many of them are done (%1 of %2).
SyncProgress terminalProgress(QTextStream& err, const QString& reported, const QString& progressText) {
    // The counters live in shared_ptr because the callbacks are copied into the returned
    // SyncProgress and outlive this function; setMaximum and pageDone share the same total.
    // Example: setMaximum(250), then pageDone(100), pageDone(100) and pageDone(50) print "250
    // orders", "100 of 250", "200 of 250" and "250 of 250". Everything goes to err, which must
    // outlive the progress, so stdout keeps only the results.
    SyncProgress progress;
    auto done = std::make_shared<int>(0);
    auto total = std::make_shared<int>(0);
    progress.setMaximum = [total, &err, reported](int n) {
        *total = n;
        err << reported.arg(n) << Qt::endl;
    };
    progress.pageDone = [done, total, &err, progressText](int n) {
        *done += n;
        err << "  " << progressText.arg(*done).arg(*total) << Qt::endl;
    };
    // The shop asked us to wait: say so (the end of the wait needs no line of its own).
    progress.notice = [&err](const QString& text) {
        if (!text.isEmpty())
            err << "  " << text << Qt::endl;
    };
    return progress;
}

// Asks a question on the terminal; true for "y" or "yes".
bool askYes(QTextStream& out, const QString& question) {
    // The prompt is flushed so it shows before stdin is read. An empty line, a plain Enter or end
    // of input gives an empty answer and so "no".
    out << terminalText(question) << " [y/N] " << Qt::flush;
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    // The Arabic "yes" (and its first letter) as well, for a terminal that speaks Arabic.
    return answer == QLatin1String("y") || answer == QLatin1String("yes") || answer == QStringLiteral("ن") ||
           answer == QStringLiteral("نعم");
}

// Asks before fetching unless --yes is given; answering no ends with exit code 0 and changes
// nothing.
int syncOrders(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    const Options o(args, {QStringLiteral("yes")});
    o.allowOnly({QStringLiteral("yes")});
    // The shop is opened before the question, so a missing configuration or shop fails before the
    // user is asked.
    const ShopAccess shop = openForSync(dm);
    if (!o.has(QStringLiteral("yes"))) {
        if (!askYes(out, CliTexts::tr("This process takes some time to fetch orders\r from your online store do "
                                        "you want to continue? \r Click Yes to continue or No to cancel the process")))
            return 0;
    }
    const OrderSyncResult r = OrderSync(dm, shop).run(terminalProgress(err, CliTexts::tr("The shop reports %1 orders"), CliTexts::tr("%1 of %2 orders")));
    // Nothing new was fetched; the counts are not printed in that case.
    if (r.upToDate) {
        out << CliTexts::tr("Your data is up to date") << Qt::endl;
        return 0;
    }
    // The counts go to stderr and the closing sentence to stdout; the third count is the one the
    // text calls "back in processing".
    err << CliTexts::tr("%1 added, %2 status changes (%3 back in processing), %4 line items")
               .arg(r.added)
               .arg(r.statusChanges)
               .arg(r.removed)
               .arg(r.items)
        << Qt::endl;
    out << CliTexts::tr("Orders have been successfully fetched from the online store") << Qt::endl;
    return 0;
}

// Takes no options; the progress lines go to stderr and the product count to stdout.
int syncProducts(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    Options(args, {}).allowOnly({});
    const ShopAccess shop = openForSync(dm);
    const ProductSyncResult r = ProductSync(dm, shop).run(
        terminalProgress(err, CliTexts::tr("The shop reports %1 products"), CliTexts::tr("%1 of %2 products")));
    out << CliTexts::tr("%1 products synchronised").arg(r.products) << Qt::endl;
    return 0;
}

int retrieve(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    const Options o(args, {QStringLiteral("yes")});
    o.allowOnly({QStringLiteral("yes")});
    const ShopAccess shop = openForSync(dm);
    // Another program's window shows the orders of the working tables: the retrieval would replace them.
    if (const auto other = OrderRetrieval::processingElsewhere(dm); other && !o.has(QStringLiteral("yes"))) {
        if (!askYes(out, processingElsewhereText(other)))
            return 0;
    }
    RetrievalProgress progress;
    const WorkingOrders orders = OrderRetrieval(dm, shop, dm.params().relayUrl).run(progress);
    // Tabs and line breaks inside a cell become spaces, so that each order stays one line of cells.
    QString line;
    // One line is reused for every row; it is cleared before each order's cells are joined.
    for (const WorkingOrderRow& row : orders.rows) {
        line.clear();
        for (qsizetype i = 0; i < row.cells.size(); ++i) {
            if (i > 0)
                line += QLatin1Char('\t');
            // Marks where this cell begins, so only the cell's own characters are scanned and the
            // separating tabs stay. Example: cells "A\tB" and "C" give "A B", a tab, then "C".
            const qsizetype from = line.size();
            line += row.cells[i];
            for (qsizetype k = from; k < line.size(); ++k) {
                if (line[k] == QLatin1Char('\t') || line[k] == QLatin1Char('\n'))
                    line[k] = QLatin1Char(' ');
            }
        }
        line += QLatin1Char('\n');
        out << line;
    }
    // The closing line is the order count, a tab and the total as formatStoredAmount writes it,
    // followed by a space and the currency when the summary has one.
    out << orders.summary.orders << '\t' << dm.formatStoredAmount(orders.summary.total);
    if (!orders.summary.currency.isEmpty())
        out << ' ' << orders.summary.currency;
    out << Qt::endl;
    // The number of rows printed goes to stderr, keeping stdout to the rows and the closing line.
    err << CliTexts::tr("%1 orders waiting to be processed").arg(orders.rows.size()) << Qt::endl;
    return 0;
}

// The action is checked first and the order numbers second, each with its own usage error.
int apply(DataModule& dm, const QStringList& args, QTextStream& out) {
    const Options o(args, {});
    o.allowOnly({QStringLiteral("action"), QStringLiteral("orders")});
    const auto action = statusActionFromName(o.required(QStringLiteral("action")));
    if (!action)
        throw UsageError{CliTexts::tr("--action must be trash, on-hold, completed or cancelled")};
    // SkipEmptyParts drops the empty pieces, so "12,,13," gives two numbers.
    const QStringList ids = o.required(QStringLiteral("orders")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty())
        throw UsageError{CliTexts::tr("--orders needs at least one order number")};
    const ShopAccess shop = openForSync(dm);
    WorkingTables tables(dm);
    // Every number is checked before any status changes, so one unknown number stops the whole
    // command before the shop is asked anything.
    for (const QString& id : ids)
        if (!tables.contains(id.trimmed()))
            throw Error(CliTexts::tr("Order %1 is not among the orders of the last retrieval.").arg(id.trimmed()));
    // Kept in the same order as ids, so the index the callback receives picks the matching number.
    QStringList trimmed;
    for (const QString& id : ids)
        trimmed << id.trimmed();
    // For each order the callback receives its index and new status. Orders whose status leaves
    // the list are removed from the working tables, so later commands no longer find them. Each
    // order is printed as "number, tab, status".
    applyStatusAction(shop, *action, trimmed, [&](int i, const QString& status) {
        if (leavesTheList(status))
            tables.removeOrder(trimmed[i]);
        out << trimmed[i] << '\t' << status << Qt::endl;
    });
    return 0;
}

// SKU and name of every product of the shop that has an SKU, in the shop's order.
QList<QPair<QString, QString>> shopMaterials(const ShopAccess& shop) {
    QList<QPair<QString, QString>> materials;
    ShopClient client(shop.website, shop.key, shop.secret, ShopOperation::ProductSync, shop.network);
    for (int page = 1, pages = 1; page <= pages; ++page) {
        const ShopResponse r = client.get(client.uri(QStringLiteral("/wp-json/wc/v3/products"))
                                              .add(QStringLiteral("per_page"), QStringLiteral("100"))
                                              .add(QStringLiteral("page"), QString::number(page)));
        if (page == 1)
            pages = PageInfo::from(r).totalPages;
        const JsonValue products = r.json();
        for (const JsonValue& p : products.elements()) {
            const QString sku = optionalText(p, u"sku");
            if (!sku.isEmpty())
                materials.append({sku, optionalText(p, u"name")});
        }
    }
    return materials;
}

int accountingStandIn(DataModule& dm, const QStringList& args, QTextStream& out) {
    const Options o(args, {QStringLiteral("materials-from-shop")});
    o.allowOnly({QStringLiteral("create"), QStringLiteral("materials-from-shop"), QStringLiteral("leave-out")});
    const QString name = o.required(QStringLiteral("create"));
    QList<QPair<QString, QString>> materials;
    ConnectionParams p;
    if (o.has(QStringLiteral("materials-from-shop"))) {
        // Only this branch reaches the shop; it opens everything as at start and takes its
        // settings from dm.params(). The other branch only reads config.ini.
        materials = shopMaterials(openForSync(dm));
        // toInt gives 0 when --leave-out is missing or not a number, so nothing is then left out.
        const int leaveOut = o.value(QStringLiteral("leave-out")).toInt();
        // Leaves out from the end of the list: with 10 materials, --leave-out 3 keeps the first 7
        // and --leave-out 15 keeps none, because qMax stops the length at 0.
        materials = materials.mid(0, qMax(0, int(materials.size()) - leaveOut));
        p = dm.params();
    } else {
        requireConfig(dm);
        dm.loadConnectionParams(p);
    }
    createAccountingStandIn(dm, p, name, materials);
    // The count printed is the number of materials after --leave-out.
    out << CliTexts::tr("Accounting stand-in %1 created with %2 materials").arg(name, QString::number(materials.size()))
        << Qt::endl;
    return 0;
}

int postAccounting(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    const Options o(args, {});
    o.allowOnly({QStringLiteral("orders")});
    // Unlike apply, an empty list is not rejected here; it reaches post and ends with
    // noneSelectedText.
    const QStringList ids = o.required(QStringLiteral("orders")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    requireConfig(dm);
    dm.openAtStartup();
    // Checked after openAtStartup, so the integration setting is the one the opened data module
    // holds.
    if (!dm.isIntegratedWithAlameen())
        throw Error(CliTexts::tr("The accounting integration is off; turn it on with quillerby-cli setup --integration."));
    AccountingPosting posting(dm);
    // A missing-SKU warning is only printed, whereas a material problem stops the command with an
    // Error before any bill is posted.
    const QString noSku = posting.storeSkuWarning();
    if (!noSku.isEmpty())
        err << terminalText(noSku) << Qt::endl;
    if (const auto problem = posting.materialProblem())
        throw Error(terminalText(*problem));
    QStringList trimmed;
    for (const QString& id : ids)
        trimmed << id.trimmed();
    // Called once per order handled: a bill number above 0 is printed as it is, and 0 or less is
    // shown as "already posted".
    const QList<PostedOrder> posted = posting.post(trimmed, [&out](const PostedOrder& p) {
        out << p.orderId << '\t' << (p.billNumber > 0 ? QString::number(p.billNumber) : QStringLiteral("already posted"))
            << Qt::endl;
    });
    // The closing sentence goes to stderr, after the per-order lines on stdout.
    err << terminalText(trimmed.isEmpty() ? AccountingPosting::noneSelectedText() : AccountingPosting::closingText(posted))
        << Qt::endl;
    return 0;
}

#if QUILLERBY_CLI_DRAWING
// Trims each number and drops blank ones, so "12, ,13" gives "12" and "13"; a list left empty is a
// usage error.
QStringList orderList(const Options& o) {
    QStringList ids;
    for (const QString& id : o.required(QStringLiteral("orders")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (ids.isEmpty())
        throw UsageError{CliTexts::tr("--orders needs at least one order number")};
    return ids;
}

// Drawing needs a QGuiApplication; under a plain QCoreApplication the qobject_cast yields null and
// the command fails, naming itself.
void requireGui(const char* command) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw Error(CliTexts::tr("%1 needs the program's graphical session").arg(QLatin1String(command)));
}

// Every page as DIR/page-N.png; returns how many were written.
int writePngPages(const report::PreparedDocument& doc, const QString& dir) {
    if (!QDir().mkpath(dir))
        throw Error(CliTexts::tr("Cannot create the folder %1").arg(QDir::toNativeSeparators(dir)));
    for (int i = 0; i < doc.pages.size(); ++i) {
        report::PreparedDocument one;
        one.pages << doc.pages[i];
        report::exportImages(one, QDir(dir).filePath(QStringLiteral("page-%1.png").arg(i + 1)));
    }
    return int(doc.pages.size());
}

int printInvoices(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    const Options o(args, {});
    o.allowOnly({QStringLiteral("orders"), QStringLiteral("template"), QStringLiteral("pdf"), QStringLiteral("png"),
                 QStringLiteral("printer")});
    const QStringList ids = orderList(o);
    // Counts the output options given; none, or two or more, is a usage error.
    const int outputs = int(o.has(QStringLiteral("pdf"))) + int(o.has(QStringLiteral("png"))) +
                        int(o.has(QStringLiteral("printer")));
    if (outputs != 1)
        throw UsageError{CliTexts::tr("print-invoices needs one of --pdf, --png and --printer")};
    requireGui("print-invoices");
    requireConfig(dm);
    dm.openAtStartup();
    // The default template is the one the registry marks, as on the window; a template that does not load
    // leaves the built-in receipt.
    QString templatePath = o.value(QStringLiteral("template"));
    // Without --template the path comes from the database's "default_report_path" statement, and
    // it may be empty.
    if (!o.has(QStringLiteral("template")))
        templatePath =
            scalar(dm.local(), dm.catalogue().statement(QStringLiteral("default_report_path"))).toString();
    QString why;
    // invoiceTemplate fills why when the file cannot be loaded; an empty path and a load failure
    // each get their own message on stderr.
    const report::Report layout = report::invoiceTemplate(templatePath, &why);
    if (templatePath.isEmpty())
        err << CliTexts::tr("No invoice template is set as the default; printing the built-in receipt.") << Qt::endl;
    else if (!why.isEmpty())
        err << CliTexts::tr("Template %1 could not be loaded: %2; printing the built-in receipt.")
                   .arg(QDir::toNativeSeparators(templatePath), why)
            << Qt::endl;
    // Every number is checked before any page is prepared, so one unknown number writes nothing.
    const WorkingTables tables(dm);
    for (const QString& id : ids)
        if (!tables.contains(id))
            throw Error(CliTexts::tr("Order %1 is not among the orders of the last retrieval.").arg(id));
    report::PreparedDocument doc;
    // Each invoice's pages are appended in the order the numbers were given, so one PDF or page
    // sequence holds them all.
    for (const QString& id : ids) {
        const InvoiceRows head = tables.invoiceHead(id);
        const InvoiceRows items = tables.invoiceItems(id);
        report::appendPages(doc, report::prepareInvoice(layout, {head.fields, head.rows}, {items.fields, items.rows}));
    }
    QString target;
    if (o.has(QStringLiteral("pdf"))) {
        target = o.value(QStringLiteral("pdf"));
        report::exportPdf(doc, target, CliTexts::tr("Invoices"));
    } else if (o.has(QStringLiteral("png"))) {
        target = o.value(QStringLiteral("png"));
        writePngPages(doc, target);
    } else {
        target = o.value(QStringLiteral("printer"));
        // "default" becomes an empty printer name for printOnPrinter; any other text is passed on
        // as the printer's name.
        report::printOnPrinter(doc, target == QLatin1String("default") ? QString() : target);
    }
    out << CliTexts::tr("%1 invoices, %2 pages: %3")
               .arg(ids.size())
               .arg(doc.pages.size())
               .arg(QDir::toNativeSeparators(target))
        << Qt::endl;
    return 0;
}

// The first argument names the report and must come before the options; "--pdf OUT" alone is a
// usage error.
int salesReport(DataModule& dm, const QStringList& argsIn, QTextStream& out, QTextStream& err) {
    QStringList args = argsIn;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        throw UsageError{CliTexts::tr("report needs monthly, best-selling, payment-method or customers")};
    const QString which = args.takeFirst();
    const Options o(args, {});
    o.allowOnly({QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("html")});
    QStringList formats;
    // Collects which of the three outputs were given; exactly one is required.
    for (const char* f : {"pdf", "xlsx", "html"})
        if (o.has(QLatin1String(f)))
            formats << QLatin1String(f);
    if (formats.size() != 1)
        throw UsageError{CliTexts::tr("report needs one of --pdf, --xlsx or --html")};
    const QString format = formats.first();
    const QString path = o.value(format);
    requireGui("report");
    requireConfig(dm);
    dm.openAtStartup();
    // Wraps a query's fields and rows into a shared in-memory dataset for the report layouts.
    const auto dataset = [](const TableRows& rows) {
        return std::make_shared<report::MemoryDataset>(rows.fields, rows.rows);
    };
    report::PreparedDocument doc;
    QString title;
    if (which == QLatin1String("monthly")) {
        report::MonthlySalesReport monthly;
        // The design file beside the invoice templates (or where an earlier version left it), made when
        // missing; where it can be neither read nor written the built-in design is used, and said so.
        const QString why = monthly.useTemplateFileOrBuiltIn(report::MonthlySalesReport::templateFileFor(
            templatefiles::reportsFolder(dm.myDocumentsPath()), QDir::currentPath()));
        if (!why.isEmpty())
            err << why << Qt::endl;
        // Only the monthly report takes the settings' number format.
        doc = monthly.prepare(dataset(SalesReportData(dm).monthlySales()), dm.settings().reportNumberFormat);
        // Titles are translated under the "SalesReports" context and are used for the PDF and HTML
        // titles and for the summary line.
        title = QCoreApplication::translate("SalesReports", "Monthly Sales Report");
    } else if (which == QLatin1String("best-selling")) {
        doc = report::prepareBestSelling(dataset(SalesReportData(dm).bestSelling()));
        title = QCoreApplication::translate("SalesReports", "Best selling products");
    } else if (which == QLatin1String("payment-method")) {
        doc = report::preparePaymentMethods(dataset(SalesReportData(dm).paymentMethods()));
        title = QCoreApplication::translate("SalesReports", "Sales depending on the payment method");
    } else if (which == QLatin1String("customers")) {
        CustomerList customers(dm);
        // ensureView runs before all() reads the customers.
        customers.ensureView();
        doc = report::prepareCustomerList(dataset(CustomerList::forPrinting(customers.all())));
        title = QCoreApplication::translate("SalesReports", "Customer List");
    } else {
        throw UsageError{CliTexts::tr("Unknown report %1").arg(which)};
    }
    // The XLSX export takes no title; the PDF and HTML exports do.
    if (format == QLatin1String("pdf"))
        report::exportPdf(doc, path, title);
    else if (format == QLatin1String("xlsx"))
        report::exportXlsx(doc, path);
    else
        report::exportHtml(doc, path, title);
    out << CliTexts::tr("%1, %2 pages: %3").arg(title).arg(doc.pages.size()).arg(QDir::toNativeSeparators(path))
        << Qt::endl;
    return 0;
}

int render(DataModule& dm, const QStringList& args, QTextStream& out) {
    const Options o(args, {});
    o.allowOnly({QStringLiteral("template"), QStringLiteral("pdf"), QStringLiteral("order")});
    const QString templatePath = o.required(QStringLiteral("template"));
    const QString pdf = o.required(QStringLiteral("pdf"));
    requireGui("render");
    // Unlike invoices, a template being checked must load: its fault is what the user wants to see.
    const report::Report layout = report::Report::load(templatePath);
    requireConfig(dm);
    dm.openAtStartup();
    const WorkingTables tables(dm);
    const QString order = o.value(QStringLiteral("order"));
    // --order is optional; when it is given, it must be in the working tables filled by retrieve.
    if (!order.isEmpty() && !tables.contains(order))
        throw Error(CliTexts::tr("Order %1 is not among the orders of the last retrieval.").arg(order));
    // Without --order both datasets keep the field names an invoice has, with the seller's fields
    // added to the head, but hold no rows.
    InvoiceRows head{WorkingTables::invoiceHeadFields() + WorkingTables::invoiceSellerFields(), {}};
    InvoiceRows items{WorkingTables::invoiceItemFields(), {}};
    if (!order.isEmpty()) {
        head = tables.invoiceHead(order);
        items = tables.invoiceItems(order);
    }
    const report::PreparedDocument doc = report::prepareInvoice(layout, {head.fields, head.rows}, {items.fields, items.rows});
    // The PDF's title is the template's file name without its last extension: "invoice.v2.fr3"
    // gives "invoice.v2".
    report::exportPdf(doc, pdf, QFileInfo(templatePath).completeBaseName());
    out << CliTexts::tr("%1 pages: %2").arg(doc.pages.size()).arg(QDir::toNativeSeparators(pdf)) << Qt::endl;
    return 0;
}

#endif

// A missing value reads as an empty string, which never parses, so it gives the same usage error
// as a malformed date.
QDate optionDate(const Options& o, const QString& name) {
    const QDate d = QDate::fromString(o.value(name), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw UsageError{CliTexts::tr("--%1 must be a date written yyyy-mm-dd").arg(name)};
    return d;
}

int reconcile(DataModule& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    const Options o(args, {});
    o.allowOnly({QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("csv")});
    // Either both dates are given or neither; a single one is a usage error.
    if (o.has(QStringLiteral("from")) != o.has(QStringLiteral("to")))
        throw UsageError{CliTexts::tr("--from and --to go together")};
    // Starts from the default period for today, and both ends are replaced only when --from and
    // --to are given.
    auto [from, to] = Reconciliation::defaultPeriod(QDate::currentDate());
    if (o.has(QStringLiteral("from"))) {
        from = optionDate(o, QStringLiteral("from"));
        to = optionDate(o, QStringLiteral("to"));
    }
    const ShopAccess shop = openForSync(dm);
    // Notices from the run go to stderr indented, and empty ones are skipped, as in
    // terminalProgress.
    const ReconciliationReport r = Reconciliation(dm, shop).run(from, to, {}, [&err](const QString& text) {
        if (!text.isEmpty())
            err << "  " << text << Qt::endl;
    });

    out << CliTexts::tr("Reconciliation of the orders of %1 to %2")
               .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))
        << '\n';
    // The Accounting column appears only when the report compared the accounting bills, so rows
    // and header keep the same number of cells.
    QStringList header{CliTexts::tr("Status"), CliTexts::tr("Shop"), CliTexts::tr("Local history")};
    if (r.accountingCompared)
        header << CliTexts::tr("Accounting");
    header << CliTexts::tr("Difference");
    out << header.join(QLatin1Char('\t')) << '\n';
    // Each place is shown as "count / total", with the total written by formatAmount.
    const auto cell = [&dm](const PlaceTotals& t) {
        return QStringLiteral("%1 / %2").arg(t.count).arg(dm.formatAmount(t.total));
    };
    for (const StatusSummary& s : r.summary) {
        // An empty status stands for orders that are not on the shop. A local column not compared
        // shows "-", and " *" marks a place that disagrees.
        QStringList line{s.status.isEmpty() ? CliTexts::tr("(not on the shop)") : s.status, cell(s.shop),
                         s.localCompared ? cell(s.local) + (s.localAgrees ? QString() : QStringLiteral(" *"))
                                         : QStringLiteral("-")};
        if (r.accountingCompared)
            line << cell(s.accounting) + (s.accountingAgrees ? QString() : QStringLiteral(" *"));
        line << Reconciliation::summaryDifference(s, [&dm](double v) { return dm.formatAmount(v); });
        out << line.join(QLatin1Char('\t')) << '\n';
    }
    // When everything agrees only one sentence follows the summary; otherwise the number of
    // differences and their table come next.
    if (r.agrees()) {
        out << CliTexts::tr("Everything agrees.") << Qt::endl;
    } else {
        out << CliTexts::tr("Differences: %1").arg(r.differences.size()) << '\n';
        out << Reconciliation::tableHeaders().join(QLatin1Char('\t')) << '\n';
        for (const QStringList& row : Reconciliation::tableRows(r))
            out << row.join(QLatin1Char('\t')) << '\n';
        out.flush();
    }
    // The CSV is written whether or not everything agrees.
    if (o.has(QStringLiteral("csv")))
        Reconciliation::writeCsv(r, o.value(QStringLiteral("csv")));
    // Exit code 3 marks differences; failures thrown earlier reach runCli and give 1.
    return r.agrees() ? 0 : 3;
}

// NULL is printed as the word NULL. The backslash is doubled first, so the escapes added next stay
// apart from backslashes already in the text: a real tab becomes "\t", while a text that already
// reads "\t" becomes "\\t".
QString cellText(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    QString t = v.toString();
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return t;
}

// The city table: its cities, the texts that match none, merges and their undoing.
int cities(DataModule& dm, QStringList args, QTextStream& out) {
    if (args.isEmpty())
        throw UsageError{CliTexts::tr("cities needs list, unmatched, merges, merge or undo")};
    const QString what = args.takeFirst();
    // Opening is deferred until the sub-command's arguments are checked, so a usage error never
    // opens the database.
    const auto open = [&dm] {
        openLocal(dm);
        const CityTable table(dm);
        table.prepare();
        return table;
    };
    // The three listings are read-only and take no further arguments.
    if (what == QLatin1String("list") || what == QLatin1String("unmatched") || what == QLatin1String("merges")) {
        if (!args.isEmpty())
            throw UsageError{CliTexts::tr("Unexpected argument: %1").arg(args.first())};
        const CityTable table = open();
        if (what == QLatin1String("list")) {
            for (const CityRow& c : table.cities())
                out << c.name << '\t' << c.arabic << '\t' << c.country << '\t' << c.orders << '\n';
        } else if (what == QLatin1String("unmatched")) {
            for (const UnmatchedCity& c : table.unmatched())
                out << cellText(c.text) << '\t' << c.orders << '\n';
        } else {
            for (const CityMerge& m : table.merges())
                out << m.id << '\t' << m.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t' << m.city
                    << '\t' << cellText(m.names) << '\n';
        }
        out.flush();
        return 0;
    }
    if (what == QLatin1String("merge")) {
        // Needs "--into", the target name and at least one name: "merge --into A B C" merges B and
        // C into A.
        if (args.size() < 3 || args.first() != QLatin1String("--into"))
            throw UsageError{CliTexts::tr("cities merge needs --into NAME and at least one name")};
        const QString into = args.at(1);
        const QStringList names = args.mid(2);
        const CityTable table = open();
        // The merge is stamped with the current local time, and its number is printed so it can be
        // given to undo.
        const int id = table.merge(names, into, QDateTime::currentDateTime());
        out << CliTexts::tr("Merge %1: %2 into %3").arg(id).arg(names.join(QStringLiteral(", ")), into)
            << Qt::endl;
        return 0;
    }
    if (what == QLatin1String("undo")) {
        bool ok = false;
        // Needs exactly one argument that reads wholly as an integer; "12x" or a second argument
        // leaves ok false.
        const int id = args.size() == 1 ? args.first().toInt(&ok) : 0;
        if (!ok)
            throw UsageError{CliTexts::tr("cities undo needs the number of a merge")};
        open().undo(id);
        out << CliTexts::tr("Merge %1 undone").arg(id) << Qt::endl;
        return 0;
    }
    // Reached by any word other than the five sub-commands.
    throw UsageError{CliTexts::tr("cities needs list, unmatched, merges, merge or undo")};
}

// The statement must be one argument, so the shell must quote it.
int query(DataModule& dm, const QStringList& args, QTextStream& out) {
    if (args.size() != 1)
        throw UsageError{CliTexts::tr("query takes one SQL statement")};
    const ConnectionParams p = openLocal(dm);
    // A statement that is not a SELECT prints nothing and ends with exit code 0.
    QSqlQuery q = execSql(dm.local(), args.first());
    if (!q.isSelect())
        return 0;
    // The header is built once from the first record's field names, and each row prints the same
    // columns through cellText.
    const QSqlRecord r = q.record();
    QStringList header;
    for (int i = 0; i < r.count(); ++i)
        header << r.fieldName(i);
    out << header.join(QLatin1Char('\t')) << '\n';
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < r.count(); ++i)
            row << cellText(q.value(i));
        out << row.join(QLatin1Char('\t')) << '\n';
    }
    out.flush();
    return 0;
}

} // namespace

// Global options must come before the command. --help among them prints the usage on stdout and
// ends with 0 at once; --home and --documents each take the next word.
int runCli(const QStringList& argsIn, QTextStream& out, QTextStream& err) {
    QStringList args = argsIn;
    QString home, documents;
    try {
        while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
            const QString opt = args.takeFirst();
            if (opt == QLatin1String("--help")) {
                out << usageText();
                return 0;
            }
            if (args.isEmpty())
                throw UsageError{CliTexts::tr("Option %1 needs a value").arg(opt)};
            if (opt == QLatin1String("--home"))
                home = args.takeFirst();
            else if (opt == QLatin1String("--documents"))
                documents = args.takeFirst();
            else
                throw UsageError{CliTexts::tr("Unknown option %1").arg(opt)};
        }
        if (args.isEmpty())
            throw UsageError{CliTexts::tr("No command given")};
        const QString command = args.takeFirst();
        // home and documents stay empty strings when their options are not given.
        DataModule dm(AppPaths::fromFolders(home, documents));
        if (command == QLatin1String("setup"))
            return setup(dm, args, out, err);
        if (command == QLatin1String("init-db"))
            return initDb(dm, args, out, err);
        if (command == QLatin1String("sync-orders"))
            return syncOrders(dm, args, out, err);
        if (command == QLatin1String("sync-products"))
            return syncProducts(dm, args, out, err);
        if (command == QLatin1String("store-test"))
            return storeTest(dm, args, out);
        if (command == QLatin1String("retrieve"))
            return retrieve(dm, args, out, err);
        if (command == QLatin1String("apply"))
            return apply(dm, args, out);
        if (command == QLatin1String("accounting-standin"))
            return accountingStandIn(dm, args, out);
        if (command == QLatin1String("post-accounting"))
            return postAccounting(dm, args, out, err);
#if QUILLERBY_CLI_DRAWING
        if (command == QLatin1String("print-invoices"))
            return printInvoices(dm, args, out, err);
        if (command == QLatin1String("report"))
            return salesReport(dm, args, out, err);
        if (command == QLatin1String("render"))
            return render(dm, args, out);
#else
        // Without drawing, the drawing commands fail with an Error naming kDrawingProgram instead
        // of the unknown-command usage error.
        if (isDrawingCommand(command))
            throw Error(CliTexts::tr("%1 is done by %2, which is missing").arg(command, QLatin1String(kDrawingProgram)));
#endif
        if (command == QLatin1String("reconcile"))
            return reconcile(dm, args, out, err);
        if (command == QLatin1String("query"))
            return query(dm, args, out);
        if (command == QLatin1String("cities"))
            return cities(dm, args, out);
        throw UsageError{CliTexts::tr("Unknown command %1").arg(command)};
    } catch (const UsageError& e) {
        err << e.text << "\n\n" << usageText();
        err.flush();
        return 1;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace quillerby
