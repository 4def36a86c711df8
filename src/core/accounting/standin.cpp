#include "accounting/standin.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QCoreApplication>

namespace quillerby {

namespace {
// Q_DECLARE_TR_FUNCTIONS gives this struct a tr() under the context "AccountingPosting", so these
// messages share that class's translation context.
struct AccountingPostingTexts {
    Q_DECLARE_TR_FUNCTIONS(AccountingPosting)
};
} // namespace

namespace {
// Every seeded row gets a fresh GUID as its key.
QString newGuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
} // namespace

void createAccountingStandIn(DataModule& dm, const ConnectionParams& params, const QString& name,
                             const QList<QPair<QString, QString>>& materials) {
    ConnectionParams p = params;
    p.database = name;
    // A name of spaces only is rejected before the data module is configured.
    if (name.trimmed().isEmpty())
        throw Error(AccountingPostingTexts::tr("The accounting database needs a name."));
    dm.configure(p);
    if (p.engine == Engine::MsSql) {
        // The name must start with a letter or "_" and have at most 100 characters; "shop_acc"
        // passes, "2shop" or "shop-acc" does not. The create statement below gets the name pasted
        // into its text, not bound, so only names of this form reach it.
        static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,99}$"));
        if (!valid.match(name).hasMatch())
            throw Error(QStringLiteral("\"%1\" is not a valid database name (letters, digits and \"_\" only).").arg(name));
        // The existence check and the create run on the master connection, because the accounting
        // connection is opened only once the database exists.
        dm.open(ConnectionRole::Master);
        if (scalar(dm.master(), dm.catalogue().statement(QStringLiteral("accounting_standin_exists")), {{"n", name}}).toInt() > 0)
            throw Error(AccountingPostingTexts::tr("The database %1 exists already.").arg(name));
        execSql(dm.master(), dm.catalogue().statement(QStringLiteral("accounting_standin_create")).replace(QStringLiteral("{database}"), name));
    } else {
        // The path comes from the data module as configured with `p`.
        const QString file = dm.accountingDatabaseFile();
        if (QFileInfo::exists(file))
            throw Error(AccountingPostingTexts::tr("The file %1 exists already.").arg(file));
        // Missing parent folders are made first; a failure here surfaces when the file is opened.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) // an empty file is an empty SQLite database
            throw Error(AccountingPostingTexts::tr("Cannot create %1: %2").arg(file, f.errorString()));
    }
    // On the embedded engine, `f` has already been closed by its destructor when this runs.
    dm.open(ConnectionRole::Accounting);
    const QSqlDatabase acc = dm.accounting();
    const Catalogue& sql = dm.catalogue();
    execBatch(acc, sql.statement(QStringLiteral("accounting_standin_schema")));

    inTransaction(acc, [&] {
        const QString currency = newGuid(), store = newGuid();
        execSql(acc, sql.statement(QStringLiteral("accounting_standin_currency")), {{"guid", currency}});
        execSql(acc, sql.statement(QStringLiteral("accounting_standin_store")), {{"guid", store}});
        execSql(acc, sql.statement(QStringLiteral("accounting_standin_user")), {{"guid", newGuid()}});
        struct Account {
            const char* code;
            const char* name;
            const char* parent; // code, or nullptr
        };
        // Each account's root is its code's first character, so "1311" and "13" have "1" as their
        // final account and "42" and "43" have "4"; every root and every parent named here is
        // itself in the tree.
        static const Account tree[] = {{"1", "Balance sheet", nullptr},   {"12", "Cash", "1"},
                                       {"13", "Customers", "1"},          {"131", "Customers' own accounts", "13"},
                                       {"1311", "Walk-in customer", "131"},
                                       {"4", "Revenues", nullptr},         {"42", "Shipping charges", "4"},
                                       {"43", "Discounts granted", "4"}};
        QHash<QString, QString> guids;
        // A first pass gives every code its GUID, so the second pass can look up any parent or
        // root whatever its place in the list.
        for (const Account& a : tree)
            guids.insert(QLatin1String(a.code), newGuid());
        for (const Account& a : tree) {
            const QString code = QLatin1String(a.code);
            const QString root = code.left(1);
            execSql(acc, sql.statement(QStringLiteral("accounting_standin_account")),
                    {{"guid", guids[code]},
                     {"code", code},
                     {"name", QLatin1String(a.name)},
                     {"parentguid", a.parent ? QVariant(guids[QLatin1String(a.parent)]) : QVariant(QMetaType::fromType<QString>())},
                     {"finalguid", guids[root]}});
        }
        // The bill type's discount, extra and cash accounts are the seeded "43", "42" and "12".
        execSql(acc, sql.statement(QStringLiteral("accounting_standin_bill_type")),
                {{"guid", newGuid()},
                 {"currency", currency},
                 {"store", store},
                 {"discount", guids[QStringLiteral("43")]},
                 {"extra", guids[QStringLiteral("42")]},
                 {"cash", guids[QStringLiteral("12")]}});
        // Each pair becomes a material, with the SKU as code and the second text as name.
        for (const auto& m : materials)
            execSql(acc, sql.statement(QStringLiteral("accounting_standin_material")),
                    {{"guid", newGuid()}, {"code", m.first}, {"name", m.second}});
    });
}

} // namespace quillerby
