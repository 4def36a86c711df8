/*
 * Connects an online shop to the program and reads back the first stored shop. firstStoredShop
 * returns the shop row from the "websites_first" statement. runStoreTest works in four steps. It
 * checks the credentials against the shop's general settings endpoint and takes the currency from
 * the reply. It then looks up the secret in the database and inserts a row when no match is found.
 * Last, it registers the credentials with the relay. Each step runs only after the previous one
 * succeeds, reports through s.message, and returns its own StoreTestOutcome, so the caller can
 * tell which stage stopped the connection.
 */
#include "store/storetest.h"

#include "common/error.h"
#include "db/catalogue.h"
#include "db/sqlexec.h"
#include "store/json.h"
#include "store/shopclient.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace quillerby {

namespace {
// Gives the translatable messages in this file the tr() context "StoreTest".
struct StoreTestTexts {
    Q_DECLARE_TR_FUNCTIONS(StoreTest)
};
} // namespace

// Only the first row of the statement's result is read, and no row gives nullopt. Columns are
// looked up by name, so their order in the statement does not matter.
std::optional<StoredShop> firstStoredShop(const QSqlDatabase& db, const Catalogue& catalogue) {
    QSqlQuery q = execSql(db, catalogue.statement(QStringLiteral("websites_first")));
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    const auto text = [&](const char* column) { return q.value(r.indexOf(QLatin1String(column))).toString(); };
    return StoredShop{text("website"), text("consumer_key"), text("consumer_secret"), text("currency")};
}

QString storeTestSuccessText() { return StoreTestTexts::tr("Congratulations!\r\nYour store has been successfully connected."); }

StoreTestOutcome runStoreTest(const StoreTestInput& in, const StoreTestServices& s) {
    QString currency;
    QSqlDatabase db;
    bool known = false;
    try {
        ShopClient shop(in.link, in.key, in.secret, ShopOperation::StoreTest, *s.network);
        const ShopResponse reply = shop.get(UriBuilder(in.link + QStringLiteral("/wp-json/wc/v3/settings/general")));
        // Any status other than exactly 200 counts as a rejection. The body is not parsed and the
        // database is not touched.
        if (reply.status != 200) {
            s.message(StoreTestTexts::tr("Invalid WooCommerce API credentials or configuration."));
            return StoreTestOutcome::Rejected;
        }
        const JsonValue settings = parseJson(reply.body);
        if (!settings.isArray())
            throw Error(QStringLiteral("The shop's general settings are not a JSON array."));
        // Every entry whose id matches is applied, so the last one wins. With no such entry the
        // currency stays empty, and the empty value is what gets stored.
        for (int i = 0; i < settings.size(); ++i) {
            const JsonValue& item = settings.at(i);
            if (item.isObject() && item.contains(QStringLiteral("id")) &&
                item.member(QStringLiteral("id")).text() == QLatin1String("woocommerce_currency"))
                currency = item.member(QStringLiteral("value")).text();
        }
        // The database is reached only after the shop accepted the credentials. An Error from this
        // lookup lands in the catch below and gives Failed, not DatabaseFailed.
        db = s.database();
        QSqlQuery found = execSql(db, s.catalogue->statement(QStringLiteral("store_by_secret")),
                                  {{QStringLiteral("secret"), in.secret}});
        // Any row with this secret counts as known. The insert is then skipped, but relay
        // registration still runs.
        known = found.next();
    } catch (const Error& e) {
        s.message(StoreTestTexts::tr("An error occurred.\r\n") + e.message());
        return StoreTestOutcome::Failed;
    }

    if (!known) {
        try {
            // The insert statement takes the secret under two parameter names, so it is bound
            // twice.
            execSql(db, s.catalogue->statement(QStringLiteral("insert_store")),
                    {{QStringLiteral("website"), in.link},
                     {QStringLiteral("key"), in.key},
                     {QStringLiteral("secret"), in.secret},
                     {QStringLiteral("secret_again"), in.secret},
                     {QStringLiteral("currency"), currency}});
        } catch (const Error&) {
            // Unlike the other failure messages, this one does not include the database's error
            // text.
            s.message(StoreTestTexts::tr("A connection to database error occurred "));
            return StoreTestOutcome::DatabaseFailed;
        }
    }

    // Registration runs for new and already known shops alike. If it fails after the insert, the
    // inserted row stays in the database.
    try {
        RelayClient relay(s.relayBase, *s.network);
        relay.registerCredentials(in.key, in.secret, in.link);
    } catch (const Error& e) {
        s.message(StoreTestTexts::tr("An error occurred.\r\n") + e.message());
        return StoreTestOutcome::RelayFailed;
    }

    s.message(storeTestSuccessText());
    return StoreTestOutcome::Connected;
}

} // namespace quillerby
