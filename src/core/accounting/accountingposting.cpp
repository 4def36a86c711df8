/*
 * Posts orders from the local working tables into the accounting database as bills, and builds the
 * texts shown around a posting. post takes the working-tables lock on the local database and then
 * the posting lock on the accounting one. It reads the bill type's defaults and the customer
 * accounts once, then switches the accounting triggers off. Each order is read from the local side
 * and written in its own retried transaction, and the triggers go back on whether the loop ends or
 * throws. storeSkuWarning and materialProblem list products without an SKU, and closingText
 * summarises a finished posting.
 */
#include "accounting/accountingposting.h"

#include "common/amounts.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "db/databaselock.h"
#include "db/sqlexec.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace quillerby {

namespace {
// Exists only so that tr() looks its texts up under the AccountingPosting translation context.
struct AccountingPostingTexts {
    Q_DECLARE_TR_FUNCTIONS(AccountingPosting)
};
} // namespace

namespace {

// isNullGuid treats this value like an empty GUID. Bills get it as their customer when customers
// have no accounts of their own.
const QString kZeroGuid = QStringLiteral("00000000-0000-0000-0000-000000000000");

QString newGuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A GUID as the server hands it back, in the form it accepts again; empty for NULL.
QString guidText(const QVariant& v) {
    // Accepts a QUuid, 16 raw RFC 4122 bytes, or text. Text is trimmed, loses its braces only when
    // both are present, and is lowercased, so " {AB12-CD34} " becomes "ab12-cd34".
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QUuid)
        return v.toUuid().toString(QUuid::WithoutBraces);
    if (v.typeId() == QMetaType::QByteArray && v.toByteArray().size() == 16)
        return QUuid::fromRfc4122(v.toByteArray()).toString(QUuid::WithoutBraces);
    QString s = v.toString().trimmed();
    if (s.startsWith(QLatin1Char('{')) && s.endsWith(QLatin1Char('}')))
        s = s.mid(1, s.size() - 2);
    return s.toLower();
}

// Either form means "none": post then falls back to the first currency or store.
bool isNullGuid(const QString& guid) { return guid.isEmpty() || guid == kZeroGuid; }

// An empty GUID becomes a null string-typed value, so the statement receives NULL rather than an
// empty text.
QVariant guidParameter(const QString& guid) {
    return guid.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(guid);
}

// The caller names the order: every error raised while an order is posted gets its prefix once.
double amountOf(const QVariant& v, const char* what) {
    // A NULL cell counts as 0. Unparseable text throws with the field's name, so "abc" as the
    // shipping total gives "\"abc\" is not an amount (shipping total)."; post then adds "Order N:
    // " in front.
    if (v.isNull())
        return 0;
    const auto n = parseAmount(v.toString());
    if (!n)
        throw Error(QStringLiteral("\"%1\" is not an amount (%2).").arg(v.toString(), QLatin1String(what)));
    return *n;
}

// A cell's text: never NULL, so that an empty phone is matched and stored as the empty text like any other.
QString text(const QVariant& v) {
    // A null QString, as from a NULL cell, is replaced by an empty but non-null literal.
    const QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}


} // namespace

AccountingPosting::AccountingPosting(DataModule& dm) : m_dm(dm) {}

// Lines are separated by \r, the separator used by every message built here.
QString AccountingPosting::storeSkuHeader() {
    return AccountingPostingTexts::tr("The following products do not have an SKU in\rThe online store:\r");
}

QString AccountingPosting::storeSkuWarning() const {
    // Runs the check with an empty sku parameter. Each row adds column 0 and the order number in
    // column 2, and no rows yields an empty text.
    QSqlQuery q = execSql(m_dm.accounting(), m_dm.catalogue().statement(QStringLiteral("accounting_store_sku_check")),
                          {{QStringLiteral("sku"), QString(QLatin1String(""))}});
    QString lines;
    while (q.next())
        lines += text(q.value(0)) + QStringLiteral(" in order No ") + text(q.value(2)) + QLatin1Char('\r');
    if (lines.isEmpty())
        return {};
    return storeSkuHeader() + lines + AccountingPostingTexts::tr("Please add an SKU for these products first and") +
           QLatin1Char('\r') + AccountingPostingTexts::tr("then update the list of ordrs again");
}

// Returns nullopt when no product is found. Twelve or more rows give tooManyText instead of a
// list; fewer give one entry per row, each followed by a blank line.
std::optional<QString> AccountingPosting::materialProblem() const {
    QSqlQuery q = execSql(m_dm.accounting(), m_dm.catalogue().statement(QStringLiteral("accounting_material_check")));
    QString lines;
    int count = 0;
    while (q.next()) {
        ++count;
        lines += text(q.value(1)) + QLatin1Char(' ') + text(q.value(0)) + QStringLiteral(" in order No ") +
                 text(q.value(2)) + QStringLiteral("\r\r");
    }
    if (count == 0)
        return std::nullopt;
    if (count >= 12)
        return tooManyText();
    return AccountingPostingTexts::tr("The following products do not have  SKU in\rAl-Ameen Accounting system:\r\r") + lines +
           AccountingPostingTexts::tr("Please add  SKU for these products  and") + QLatin1Char('\r') +
           AccountingPostingTexts::tr("then update the list of orders again");
}

// Orders whose discount or fee could not be written are named after the success text, e.g. orders
// 17 and 23 add "...on their bills: 17, 23".
QString AccountingPosting::closingText(const QList<PostedOrder>& posted) {
    QStringList leftOut;
    for (const PostedOrder& p : posted)
        if (p.figuresLeftOut)
            leftOut << p.orderId;
    if (leftOut.isEmpty())
        return successText();
    return successText() + QStringLiteral("\r\r") +
           AccountingPostingTexts::tr("The accounting system's bills have no discount column, so the discount and fees of these orders "
              "are not on their bills: %1")
               .arg(leftOut.join(QStringLiteral(", ")));
}

int AccountingPosting::standInLogCount() const {
    // Returns the first column of the first row as an int, which is 0 when it is NULL or not a
    // number.
    return scalar(m_dm.accounting(), m_dm.catalogue().statement(QStringLiteral("accounting_standin_log_count"))).toInt();
}

// Orders are posted in the given sequence, and `posted` is called after each one succeeds. The
// first failing order ends the call with its error, so no result list is returned then.
QList<PostedOrder> AccountingPosting::post(const QStringList& orderIds,
                                           const std::function<void(const PostedOrder&)>& posted) {
    // Two programs posting at once would both find an order not yet posted, both take the same "highest
    // number plus one" and switch each other's triggers back on: one posting at a time per accounting
    // database, and never while a retrieval refills the working tables it reads. Working tables first,
    // always, so that a retrieval and two postings cannot wait for each other in a circle.
    DatabaseLock tables(m_dm, ConnectionRole::Local, locks::kWorkingTables);
    // Waits at most kWorkingTablesWaitMs. LockBusy carries the holder so the caller can say who is
    // in the way.
    if (!tables.acquire(kWorkingTablesWaitMs, m_idle)) {
        const auto holder = tables.holder();
        throw LockBusy(workingTablesBusyText(holder), holder);
    }
    DatabaseLock posting(m_dm, ConnectionRole::Accounting, locks::kPosting);
    // Taken only after the working-tables lock, in the fixed order the comment above requires.
    if (!posting.acquire(kWorkingTablesWaitMs, m_idle)) {
        const auto holder = posting.holder();
        throw LockBusy(postingBusyText(holder), holder);
    }

    const QSqlDatabase acc = m_dm.accounting();
    const QSqlDatabase local = m_dm.local();
    const Catalogue& sql = m_dm.catalogue();
    // Returns the first row's columns from the accounting database, or an empty list. On an empty
    // list, .value(0) gives an invalid QVariant whose toInt() is 0.
    const auto first = [&](const char* name, const QVariantMap& params = {}) {
        QSqlQuery q = execSql(acc, sql.statement(QLatin1String(name)), params);
        QVariantList row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
        return row;
    };

    const ConnectionParams config = m_dm.storedParamsOrDefaults();
    // With cbUnique set, each new customer gets an account and a customer record, and bills point
    // at them. Otherwise bills use the bill type's cash account, the zero customer GUID and
    // paytype 0.
    const bool ownAccounts = config.cbUnique != 0;

    // The bill type and its defaults, with the first currency and store where it names none.
    const QVariantList billType = first("accounting_bill_type");
    if (billType.isEmpty())
        throw Error(AccountingPostingTexts::tr("The accounting database has no bill type with Type 1 and SortNum 2."));
    // Fixed column positions: type, currency, store, discount account, extra account, cash
    // account.
    const QString typeGuid = guidText(billType[0]);
    QString currency = guidText(billType[1]);
    QString store = guidText(billType[2]);
    const QString discountAccount = guidText(billType[3]);
    const QString extraAccount = guidText(billType[4]);
    const QString cashAccount = guidText(billType[5]);
    if (isNullGuid(currency)) {
        const QVariantList c = first("accounting_currencies");
        currency = c.isEmpty() ? QString() : guidText(c[0]);
    }
    if (isNullGuid(store)) {
        const QVariantList s = first("accounting_stores");
        store = s.isEmpty() ? QString() : guidText(s[0]);
    }
    const QVariantList user = first("accounting_users");
    const QString userGuid = user.isEmpty() ? QString() : guidText(user[0]);
    QString parentAccount, finalGuid;
    if (!config.customerChildAccount.isEmpty()) {
        const QVariantList a = first("accounting_account_by_code", {{QStringLiteral("code"), config.customerChildAccount}});
        parentAccount = a.isEmpty() ? QString() : guidText(a[0]);
    }
    if (!config.customerAccount.isEmpty()) {
        const QVariantList a = first("accounting_account_by_code", {{QStringLiteral("code"), config.customerAccount}});
        // The same statement serves both codes: the parent takes its column 0, the final account
        // its column 1.
        finalGuid = a.isEmpty() ? QString() : guidText(a[1]);
    }
    // The next account code continues after the highest numeric code under the parent account.
    qlonglong counter = 0;
    // Non-numeric codes read as 0. With codes "101", "102" and "x" the counter starts at 102, so
    // the first new account is coded 103.
    if (!parentAccount.isEmpty()) {
        QSqlQuery q = execSql(acc, sql.statement(QStringLiteral("accounting_child_codes")),
                              {{QStringLiteral("parent"), parentAccount}});
        while (q.next())
            counter = std::max(counter, q.value(0).toString().trimmed().toLongLong());
    }

    // Bills of systems whose extras table has a discount column carry the order's discount and fee too.
    const bool extrasHoldDiscounts = first("accounting_extras_have_discount").value(0).toInt() > 0;

    // Switched off before any write. Both exits below switch the triggers back on.
    execBatch(acc, sql.statement(QStringLiteral("accounting_triggers_disable")));
    QList<PostedOrder> results;
    try {
        for (const QString& orderId : orderIds) {
            // Incremented for every order, including known customers and orders already billed, so
            // account codes can skip numbers.
            ++counter;
            // billNumber stays 0 when the order already has a bill.
            PostedOrder result{orderId, 0};
            try {
                QSqlQuery o = execSql(local, sql.statement(QStringLiteral("accounting_working_order")),
                                      {{QStringLiteral("id"), orderId}});
                // Only orders in the working tables from the last retrieval can be posted.
                if (!o.next())
                    throw Error(AccountingPostingTexts::tr("It is not among the orders of the last retrieval."));
                const QVariant postDate = o.value(0);
                const QString mobile = text(o.value(1));
                // A NULL in column 2 means no billing details, so both customer and address are
                // left empty.
                const bool billing = !o.value(2).isNull();
                const QString customer =
                    billing ? text(o.value(2)) + QLatin1Char(' ') + text(o.value(3)) : QStringLiteral("");
                const QString email = text(o.value(4));
                const QString city = text(o.value(5));
                const QString address =
                    billing ? text(o.value(6)) + QLatin1Char(' ') + text(o.value(7)) : QStringLiteral("");
                const double shipping = amountOf(o.value(8), "shipping total");
                const double total = amountOf(o.value(9), "total");
                const double discount = amountOf(o.value(10), "discount");
                const double fee = amountOf(o.value(11), "fee");
                // Releases the local query before the accounting transaction begins.
                o.finish();

                // The body can run more than once when retried, so every value it sets is set
                // again from the start.
                inRetriedTransaction(acc, [&] {
                    // Reset so that a retry which finds the bill already present reports 0, not
                    // the number from the failed attempt.
                    result.billNumber = 0;
                    // Customers are matched by mobile; an empty mobile matches as empty text.
                    // Column 0 is the account GUID and column 1 the customer GUID.
                    const QVariantList found = first("accounting_customer_by_mobile", {{QStringLiteral("mobile"), mobile}});
                    const bool known = !found.isEmpty();
                    // New GUIDs are made even without own accounts. The bill then uses the cash
                    // account and the zero GUID instead.
                    const QString accountGuid = known ? guidText(found[0]) : newGuid();
                    const QString customerGuid = known ? guidText(found[1]) : newGuid();
                    const QString customerName = customer + QStringLiteral("  ") + mobile;
                    if (ownAccounts && !known)
                        execSql(acc, sql.statement(QStringLiteral("accounting_account_add")),
                                {{QStringLiteral("guid"), accountGuid},
                                 {QStringLiteral("name"), customerName},
                                 {QStringLiteral("latinName"), customerName},
                                 {QStringLiteral("code"), QString::number(counter)},
                                 {QStringLiteral("Parentguid"), guidParameter(parentAccount)},
                                 {QStringLiteral("finalguid"), guidParameter(finalGuid)}});
                    // Fetched on every run but only used when a new customer is inserted.
                    const int customerNumber = first("accounting_next_customer_number").value(0).toInt();
                    if (ownAccounts && !known)
                        execSql(acc, sql.statement(QStringLiteral("accounting_customer_insert")),
                                {{QStringLiteral("guid"), customerGuid},
                                 {QStringLiteral("number"), customerNumber},
                                 {QStringLiteral("customername"), customerName},
                                 {QStringLiteral("latinname"), customer},
                                 {QStringLiteral("mobile"), mobile},
                                 {QStringLiteral("email"), email},
                                 {QStringLiteral("city"), city},
                                 {QStringLiteral("accountguid"), accountGuid},
                                 {QStringLiteral("area"), address}});
                    // An order that already has a bill is skipped, which keeps a repeated posting
                    // from billing it twice. Customer rows written above in this transaction still
                    // stand.
                    if (first("accounting_bill_count_for_order", {{QStringLiteral("order_id"), orderId}}).value(0).toInt() > 0)
                        return;
                    const QString billGuid = newGuid();
                    const int billNumber = first("accounting_next_bill_number").value(0).toInt();
                    // E.g. mobile "0501", city "Town", address "A B" give "0501 | Town |A B |".
                    const QString notes = mobile + QStringLiteral(" | ") + city + QStringLiteral(" |") + address +
                                          QStringLiteral(" |");
                    execSql(acc, sql.statement(QStringLiteral("accounting_bill_insert")),
                            {{QStringLiteral("guid"), billGuid},
                             {QStringLiteral("number"), billNumber},
                             {QStringLiteral("cust_name"), customer},
                             {QStringLiteral("date"), postDate},
                             {QStringLiteral("notes"), notes},
                             {QStringLiteral("type_inv_guid"), guidParameter(typeGuid)},
                             {QStringLiteral("custguid"), ownAccounts ? customerGuid : kZeroGuid},
                             {QStringLiteral("currencyguid"), guidParameter(currency)},
                             {QStringLiteral("storeguid"), guidParameter(store)},
                             {QStringLiteral("custaccguid"), guidParameter(ownAccounts ? accountGuid : cashAccount)},
                             {QStringLiteral("userguid"), guidParameter(userGuid)},
                             {QStringLiteral("total"), total},
                             {QStringLiteral("paytype"), ownAccounts ? 1 : 0},
                             {QStringLiteral("order_id"), orderId}});
                    struct Line {
                        QString order;
                        double qty, price, vat;
                        QString material;
                    };
                    QList<Line> lines;
                    {
                        // All item rows are read into memory before any insert runs on the same
                        // connection.
                        QSqlQuery items = execSql(acc, sql.statement(QStringLiteral("accounting_bill_items")),
                                                  {{QStringLiteral("order_id"), orderId}});
                        while (items.next())
                            lines.append({text(items.value(0)), amountOf(items.value(1), "quantity"),
                                          amountOf(items.value(2), "price"),
                                          amountOf(items.value(3), "vat ratio"), guidText(items.value(4))});
                    }
                    for (const Line& l : lines)
                        execSql(acc, sql.statement(QStringLiteral("accounting_bill_item_insert")),
                                {{QStringLiteral("order"), l.order},
                                 {QStringLiteral("qty"), l.qty},
                                 {QStringLiteral("price"), l.price},
                                 {QStringLiteral("guid"), newGuid()},
                                 {QStringLiteral("matguid"), guidParameter(l.material)},
                                 {QStringLiteral("parentguid"), billGuid},
                                 {QStringLiteral("vatratio"), l.vat},
                                 {QStringLiteral("storeguid"), guidParameter(store)},
                                 {QStringLiteral("currencyguid"), guidParameter(currency)}});
                    // Shipping always goes in as the bill's extra. Where the extras table can hold a
                    // discount, a fee is another extra (a negative one is a discount granted) and the order's
                    // discount a discount row on the bill type's discount account.
                    const auto addExtra = [&](double extra, double discountGranted, const QString& account) {
                        // The statement depends on the extras table: the discount variant when it
                        // has a discount column, otherwise the plain extra insert.
                        execSql(acc,
                                sql.statement(extrasHoldDiscounts
                                                  ? QStringLiteral("accounting_bill_discount_insert")
                                                  : QStringLiteral("accounting_bill_extra_insert")),
                                {{QStringLiteral("extra"), extra},
                                 {QStringLiteral("discount"), discountGranted},
                                 {QStringLiteral("guid"), newGuid()},
                                 {QStringLiteral("parentguid"), billGuid},
                                 {QStringLiteral("accountguid"), guidParameter(account)},
                                 {QStringLiteral("currencyguid"), guidParameter(currency)}});
                    };
                    // Added even when shipping is 0.
                    addExtra(shipping, 0, extraAccount);
                    if (extrasHoldDiscounts) {
                        // A fee of 5 becomes extra 5 on the extra account. A fee of -5 becomes a
                        // granted discount of 5 on the discount account.
                        if (fee > 0)
                            addExtra(fee, 0, extraAccount);
                        else if (fee < 0)
                            addExtra(0, -fee, discountAccount);
                        // The discount is written as it stands, whatever its sign.
                        if (discount != 0)
                            addExtra(0, discount, discountAccount);
                    } else {
                        // These figures are not written; closingText names the order afterwards.
                        result.figuresLeftOut = discount != 0 || fee != 0;
                    }
                    result.billNumber = billNumber;
                });
            } catch (const Error& e) {
                // Only Error is wrapped, with the order id in front; other exceptions pass through
                // unchanged.
                throw Error(AccountingPostingTexts::tr("Order %1: %2").arg(orderId, e.message()));
            }
            // Recorded and reported only after the order's transaction has returned without an
            // error.
            results.append(result);
            if (posted)
                posted(result);
        }
    } catch (...) {
        // Switches the triggers back on before the error goes on to the caller.
        execBatch(acc, sql.statement(QStringLiteral("accounting_triggers_enable")));
        throw;
    }
    execBatch(acc, sql.statement(QStringLiteral("accounting_triggers_enable")));
    return results;
}

} // namespace quillerby
