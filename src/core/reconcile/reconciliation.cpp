/*
 * Compares the orders created in a period across three places: the shop, fetched page by page in
 * two lists (its default list and its trash), the local history, and, with the accounting
 * integration on, the bills in the accounting database. `run` reads each place into a hash keyed
 * by order number, adds one difference per order and kind, and sorts them by order number and then
 * kind. It also totals counts and amounts per status in each place, to tell which statuses agree.
 * The static helpers turn a report into captions, advice, summary gaps, table rows and a CSV file.
 * `syncAgain` fetches chosen orders again and passes them, with those the shop no longer has, to
 * `OrderSync::storeAgain`.
 */
#include "reconcile/reconciliation.h"

#include "common/amounts.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "db/sqlexec.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace quillerby {

namespace {

// Gives this file's messages the translation context "Reconciliation".
struct ReconciliationTexts {
    Q_DECLARE_TR_FUNCTIONS(Reconciliation)
};

// Amounts agree when they round to the same cent (the shop writes two decimals; the bills hold floats).
bool sameAmount(double a, double b) {
    // Both amounts are rounded to whole cents before comparing. For example, 12.344 and 12.336
    // both give 1234 and agree, while 12.34 and 12.35 do not.
    return std::llround(a * 100) == std::llround(b * 100);
}

// `total` is empty when the shop's text does not parse, and `totalText` is kept so the report can
// still show what the shop sent. `refunded` is the sum of the refund totals, each taken without
// its sign.
struct ShopOrder {
    QString status;
    QString totalText;
    std::optional<double> total;
    double refunded = 0;
};

struct LocalOrder {
    QString status;
    QString totalText;
    std::optional<double> total;
};

// One bill of the books, with its number and total, grouped per order number in `run`.
struct Bill {
    int number = 0;
    double total = 0;
};

// Order numbers in the shop's numeric order; anything that is not a number after them, in text order.
bool orderNumberLess(const QString& a, const QString& b) {
    // For example, "9" sorts before "10" by number, any number sorts before "abc", and "abc" sorts
    // before "abd" by text.
    bool okA = false, okB = false;
    const qlonglong na = a.toLongLong(&okA), nb = b.toLongLong(&okB);
    if (okA && okB)
        return na < nb;
    if (okA != okB)
        return okA;
    return a < b;
}

QString statusTotalText(const QString& status, const QString& total) {
    // For example, "completed, 12.00", or just the status when no total is known.
    return total.isEmpty() ? status : status + QStringLiteral(", ") + total;
}

QString billNumbers(const QList<Bill>& bills) {
    QStringList numbers;
    for (const Bill& b : bills)
        numbers << QString::number(b.number);
    return numbers.join(QStringLiteral(", "));
}

// Cancelled, refunded and trashed orders were not sold: a bill for one overstates the books.
bool isVoid(const QString& status) {
    return status == QLatin1String("cancelled") || status == QLatin1String("refunded") ||
           status == QLatin1String("trash");
}

// Shop dates without an offset are the shop's own time, as the history stores them.
QString dayStart(const QDate& day, Engine engine) {
    // Gives midnight at the start of `day`, with a "T" separator for MS SQL and a space for the
    // other engines.
    return day.startOfDay().toString(engine == Engine::MsSql ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                             : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

bool PlaceTotals::operator==(const PlaceTotals& o) const {
    // Counts must match exactly, while totals only need to match to the cent.
    return count == o.count && sameAmount(total, o.total);
}

Reconciliation::Reconciliation(DataModule& dm, ShopAccess shop) : m_dm(dm), m_shop(std::move(shop)) {}

// The whole month of `today`: the 17th of a 30-day month gives its 1st through its 30th.
QPair<QDate, QDate> Reconciliation::defaultPeriod(const QDate& today) {
    const QDate first(today.year(), today.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

QUrl Reconciliation::adminUrl(const QString& website, const QString& orderId) {
    QString base = website;
    // Trailing slashes are removed so the path does not start with "//".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QStringLiteral("/wp-admin/post.php"));
    // The order id is percent-encoded, so an id holding "&" or "=" cannot add query items.
    url.setQuery(
        QStringLiteral("post=%1&action=edit").arg(QString::fromLatin1(QUrl::toPercentEncoding(orderId))));
    return url;
}

ReconciliationReport Reconciliation::run(const QDate& from, const QDate& to,
                                         const std::function<void()>& idle,
                                         const std::function<void(const QString&)>& notice) {
    // Checked before any request is made, so an invalid or reversed period costs no traffic.
    if (!from.isValid() || !to.isValid() || to < from)
        throw Error(ReconciliationTexts::tr("The period's first day must not come after its last day."));
    ReconciliationReport report;
    report.from = from;
    report.to = to;
    // This flag decides whether the bills are read at all and whether the accounting checks and
    // summaries run.
    report.accountingCompared = m_dm.isIntegratedWithAlameen();

    // The shop: the orders created in the period, light, in two lists (its default list leaves trash out).
    const QString base = m_shop.website + QStringLiteral("/wp-json/wc/v3/orders");
    const QString after = from.startOfDay().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The window runs from the first day's 00:00:00 to the last day's 23:59:59.
    const QString before = QDateTime(to, QTime(23, 59, 59)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Builds a page-to-URI function for one status list. An empty status leaves out the status
    // parameter, which gives the shop's default list. `_fields` keeps the answers to id, status,
    // total and refunds.
    const auto uris = [&](const QString& status) {
        return [=](int page) {
            UriBuilder uri(base);
            uri.add(QStringLiteral("per_page"), QString::number(kPageSize));
            uri.add(QStringLiteral("after"), after);
            uri.add(QStringLiteral("before"), before);
            if (!status.isEmpty())
                uri.add(QStringLiteral("status"), status);
            uri.add(QStringLiteral("_fields"), QStringLiteral("id,status,total,refunds"));
            uri.add(QStringLiteral("page"), QString::number(page));
            return uri;
        };
    };
    // Keyed by the id's text. The trash list is read after the default list, so an id in both ends
    // up with the trash list's entry.
    QHash<QString, ShopOrder> shop;
    {
        // Both lists are on their way at once; the trash list is mostly one short page.
        PageFetcher listed(m_shop, ShopOperation::OrderSync, uris(QString()), true);
        PageFetcher trashed(m_shop, ShopOperation::OrderSync, uris(QStringLiteral("trash")), true);
        for (PageFetcher* fetcher : {&listed, &trashed}) {
            fetcher->setNotice(notice);
            const PageInfo info = fetcher->start(idle);
            bool lastPageFull = false;
            for (int page = 1;; ++page) {
                // As the synchronisation does: a page that comes back full is followed by another, whatever
                // the count said; an empty one ends the list.
                if (page > info.totalPages) {
                    if (!lastPageFull)
                        break;
                    fetcher->more(page);
                }
                const JsonDocument document = fetcher->page(page, idle);
                const JsonView orders = document.root();
                // An empty page ends the list even before totalPages is reached.
                if (orders.size() == 0)
                    break;
                lastPageFull = orders.size() >= kPageSize;
                for (const JsonView order : orders.elements()) {
                    const JsonView id = order.find("id");
                    // An order whose id is missing, null, an array or an object stops the whole
                    // run, since it could not be keyed.
                    if (!id.isValid() || id.isNull() || id.isArray() || id.isObject())
                        throw Error(ReconciliationTexts::tr("The shop listed an order without an id."));
                    ShopOrder o;
                    o.status = order.find("status").text();
                    o.totalText = order.find("total").text();
                    o.total = parseAmount(o.totalText);
                    // A refunds member that is not an array is ignored, and a refund whose total
                    // does not parse adds nothing.
                    if (const JsonView refunds = order.find("refunds"); refunds.isArray()) {
                        for (const JsonView refund : refunds.elements()) {
                            const auto amount = parseAmount(refund.find("total").text());
                            if (amount)
                                o.refunded += std::fabs(*amount);
                        }
                    }
                    shop.insert(id.text(), o);
                }
            }
            // Counted per fetcher after its loop, so the report shows the requests of both lists.
            report.requests += fetcher->requestsMade();
        }
    }
    report.shopOrders = int(shop.size());

    // The history: the orders of the same days.
    const Engine engine = m_dm.engine();
    // "from" is midnight of the first day and "to" is midnight of the day after the last day.
    const QVariantMap period{{QStringLiteral("from"), dayStart(from, engine)},
                             {QStringLiteral("to"), dayStart(to.addDays(1), engine)}};
    QHash<QString, LocalOrder> local;
    {
        QSqlQuery q = execSql(m_dm.local(),
                              m_dm.catalogue().statement(QStringLiteral("reconcile_local_orders")), period);
        while (q.next()) {
            LocalOrder o;
            o.status = q.value(1).toString();
            o.totalText = q.value(2).toString();
            o.total = parseAmount(o.totalText);
            // Keyed by column 0, so a repeated order number keeps only its last row.
            local.insert(q.value(0).toString(), o);
        }
    }
    report.localOrders = int(local.size());

    // The books: the bills dated in the period (a bill takes its order's date).
    QHash<QString, QList<Bill>> bills;
    if (report.accountingCompared) {
        QSqlQuery q =
            execSql(m_dm.accounting(), m_dm.catalogue().statement(QStringLiteral("reconcile_bills")), period);
        while (q.next()) {
            // Columns 0 to 2 are the order number, the bill number and the bill total. Every row
            // counts in `report.bills`, and several bills for one order collect in its list.
            bills[q.value(0).toString()].append(Bill{q.value(1).toInt(), q.value(2).toDouble()});
            ++report.bills;
        }
    }

    // Shows the formatted amount when the total parsed, and the stored text as it stands
    // otherwise.
    const auto money = [this](std::optional<double> value, const QString& text) {
        return value ? m_dm.formatAmount(*value) : text;
    };
    QList<ReconciliationDifference>& out = report.differences;
    const auto add = [&out](DifferenceKind kind, const QString& id, const QString& shopStatus,
                            const QString& shopValue, const QString& localValue,
                            const QString& accountingValue = QString()) {
        ReconciliationDifference d;
        d.kind = kind;
        d.orderId = id;
        d.shopStatus = shopStatus;
        d.shopValue = shopValue;
        d.localValue = localValue;
        d.accountingValue = accountingValue;
        // Only these four kinds can be mended by fetching the order again; the others need work in
        // the accounting system.
        d.syncAgainHelps = kind == DifferenceKind::MissingLocally || kind == DifferenceKind::GoneFromShop ||
                           kind == DifferenceKind::StatusDiffers || kind == DifferenceKind::TotalDiffers;
        out.append(d);
    };

    // Shop and history.
    for (auto it = shop.constBegin(); it != shop.constEnd(); ++it) {
        const QString& id = it.key();
        const ShopOrder& s = it.value();
        const auto l = local.constFind(id);
        if (l == local.constEnd()) {
            // Waiting orders never enter the history, and the synchronisation never sees trashed ones.
            if (s.status != QLatin1String("processing") && s.status != QLatin1String("trash"))
                add(DifferenceKind::MissingLocally, id, s.status,
                    statusTotalText(s.status, money(s.total, s.totalText)), QString());
            continue;
        }
        // A trashed order that the history holds under another status is reported only as gone.
        // The status and total checks are skipped, since they would repeat the same cause.
        if (s.status == QLatin1String("trash") && l->status != s.status) {
            add(DifferenceKind::GoneFromShop, id, s.status, s.status,
                statusTotalText(l->status, money(l->total, l->totalText)));
            continue;
        }
        if (l->status != s.status)
            add(DifferenceKind::StatusDiffers, id, s.status, s.status, l->status);
        // Status and total are checked separately, so one order can give both differences. A total
        // that does not parse on either side always counts as differing.
        if (!s.total || !l->total || !sameAmount(*s.total, *l->total))
            add(DifferenceKind::TotalDiffers, id, s.status, money(s.total, s.totalText),
                money(l->total, l->totalText));
        // A full refund shows as the status "refunded" (and as a status difference until it is synchronised).
        if (s.refunded > 0 && s.status != QLatin1String("refunded"))
            add(DifferenceKind::RefundNotReflected, id, s.status, m_dm.formatAmount(-s.refunded),
                money(l->total, l->totalText));
    }
    // Orders in neither shop list get an empty shop status, so `kindText` calls them deleted, not
    // trashed.
    for (auto it = local.constBegin(); it != local.constEnd(); ++it)
        if (!shop.contains(it.key()))
            add(DifferenceKind::GoneFromShop, it.key(), QString(), QString(),
                statusTotalText(it->status, money(it->total, it->totalText)));

    // History and books.
    if (report.accountingCompared) {
        for (auto it = bills.constBegin(); it != bills.constEnd(); ++it) {
            const QString& id = it.key();
            const QList<Bill>& b = it.value();
            const auto s = shop.constFind(id);
            const auto l = local.constFind(id);
            // Several bills are reported, and the loop goes on to the void and total checks for
            // the same order.
            if (b.size() > 1)
                add(DifferenceKind::BilledTwice, id, s != shop.constEnd() ? s->status : QString(),
                    s != shop.constEnd() ? s->status : QString(),
                    l != local.constEnd() ? l->status : QString(), billNumbers(b));
            // The shop says what became of the order; the history may not know yet.
            if (s == shop.constEnd() || isVoid(s->status)) {
                add(DifferenceKind::BillForVoidOrder, id, s != shop.constEnd() ? s->status : QString(),
                    s != shop.constEnd() ? s->status : QString(),
                    l != local.constEnd() ? l->status : QString(), billNumbers(b));
                continue;
            }
            // The history's total is used when the history holds the order, and the shop's
            // otherwise. Here the shop entry is known to exist.
            const std::optional<double> orderTotal = l != local.constEnd() ? l->total : s->total;
            // The `break` reports only the first bill whose total differs, so an order gets at
            // most one BillTotalDiffers.
            for (const Bill& bill : b) {
                if (!orderTotal || !sameAmount(bill.total, *orderTotal)) {
                    add(DifferenceKind::BillTotalDiffers, id, s->status, money(s->total, s->totalText),
                        l != local.constEnd() ? money(l->total, l->totalText) : QString(),
                        QString::number(bill.number) + QStringLiteral(": ") + m_dm.formatAmount(bill.total));
                    break;
                }
            }
        }
        // `shop.value` gives an empty status when the shop no longer lists the order.
        for (auto it = local.constBegin(); it != local.constEnd(); ++it)
            if (it->status == QLatin1String("completed") && !bills.contains(it.key()))
                add(DifferenceKind::NotPosted, it.key(), shop.value(it.key()).status, QString(),
                    statusTotalText(it->status, money(it->total, it->totalText)));
    }
    // Differences are ordered by `orderNumberLess` and then by the enum order of their kind. The
    // sort is stable, so equal entries keep the order in which they were added.
    std::stable_sort(out.begin(), out.end(),
                     [](const ReconciliationDifference& a, const ReconciliationDifference& b) {
                         if (a.orderId != b.orderId)
                             return orderNumberLess(a.orderId, b.orderId);
                         return int(a.kind) < int(b.kind);
                     });

    // Totals per status in each place; a bill counts under its order's status on the shop (or in the
    // history).
    std::map<QString, StatusSummary> byStatus;
    // Makes the summary row on first use. The std::map keeps the rows sorted by status text, with
    // the empty status first.
    const auto row = [&byStatus](const QString& status) -> StatusSummary& {
        StatusSummary& s = byStatus[status];
        s.status = status;
        return s;
    };
    for (auto it = shop.constBegin(); it != shop.constEnd(); ++it) {
        StatusSummary& s = row(it->status);
        ++s.shop.count;
        // A total that did not parse adds 0, but the order still counts.
        s.shop.total += it->total.value_or(0);
    }
    for (auto it = local.constBegin(); it != local.constEnd(); ++it) {
        StatusSummary& s = row(it->status);
        ++s.local.count;
        s.local.total += it->total.value_or(0);
    }
    for (auto it = bills.constBegin(); it != bills.constEnd(); ++it) {
        // A bill counts under its order's status on the shop, then in the history, and under the
        // empty status when neither place has the order.
        const QString status = shop.contains(it.key())    ? shop.value(it.key()).status
                               : local.contains(it.key()) ? local.value(it.key()).status
                                                          : QString();
        StatusSummary& s = row(status);
        for (const Bill& b : it.value()) {
            ++s.accounting.count;
            s.accounting.total += b.total;
        }
    }
    for (auto& [status, s] : byStatus) {
        // "processing" orders never enter the history, and the empty status collects only bills,
        // so neither is compared. Uncompared rows count as agreeing.
        s.localCompared = status != QLatin1String("processing") && !status.isEmpty();
        s.localAgrees = !s.localCompared || s.local == s.shop;
        // Completed bills must match the completed orders in the history, for example 3 bills for
        // 300.00 against 3 orders for 300.00. Void statuses and the empty status should have no
        // bills at all, and other statuses are not compared.
        s.accountingCompared = report.accountingCompared &&
                               (status == QLatin1String("completed") || isVoid(status) || status.isEmpty());
        if (s.accountingCompared)
            s.accountingAgrees = status == QLatin1String("completed") ? s.accounting == s.local
                                                                      : s.accounting == PlaceTotals();
        report.summary.append(s);
    }
    return report;
}

QString Reconciliation::kindText(const ReconciliationDifference& d) {
    switch (d.kind) {
    case DifferenceKind::MissingLocally:
        return ReconciliationTexts::tr("Not in the local history");
    case DifferenceKind::GoneFromShop:
        // Whether the shop status is "trash" decides between trashed and deleted for the same
        // kind.
        return d.shopStatus == QLatin1String("trash") ? ReconciliationTexts::tr("Trashed on the shop")
                                                      : ReconciliationTexts::tr("Deleted on the shop");
    case DifferenceKind::StatusDiffers:
        return ReconciliationTexts::tr("Status differs");
    case DifferenceKind::TotalDiffers:
        return ReconciliationTexts::tr("Total differs");
    case DifferenceKind::RefundNotReflected:
        return ReconciliationTexts::tr("Refund not in the local figures");
    case DifferenceKind::NotPosted:
        return ReconciliationTexts::tr("Completed without a bill");
    case DifferenceKind::BillForVoidOrder:
        // The caption follows the shop status, and the last one covers an order the shop does not
        // list.
        if (d.shopStatus == QLatin1String("cancelled"))
            return ReconciliationTexts::tr("Bill for a cancelled order");
        if (d.shopStatus == QLatin1String("refunded"))
            return ReconciliationTexts::tr("Bill for a refunded order");
        if (d.shopStatus == QLatin1String("trash"))
            return ReconciliationTexts::tr("Bill for a trashed order");
        return ReconciliationTexts::tr("Bill for an order not on the shop");
    case DifferenceKind::BillTotalDiffers:
        return ReconciliationTexts::tr("Bill total differs");
    case DifferenceKind::BilledTwice:
        return ReconciliationTexts::tr("Billed twice");
    }
    return {};
}

QString Reconciliation::actionText(const ReconciliationDifference& d) {
    switch (d.kind) {
    case DifferenceKind::MissingLocally:
    case DifferenceKind::StatusDiffers:
        return ReconciliationTexts::tr("Sync this order again.");
    case DifferenceKind::GoneFromShop:
        return d.shopStatus == QLatin1String("trash")
                   ? ReconciliationTexts::tr("Sync this order again: the history then keeps it as trashed.")
                   : ReconciliationTexts::tr("Sync this order again to remove it from the history.");
    case DifferenceKind::TotalDiffers:
        return ReconciliationTexts::tr(
            "Sync this order again: the history keeps the total of the order's first synchronisation.");
    case DifferenceKind::RefundNotReflected:
        return ReconciliationTexts::tr(
                   "The history keeps the full total: enter the refund of %1 in the accounting system.")
            .arg(d.shopValue);
    case DifferenceKind::NotPosted:
        return ReconciliationTexts::tr("Enter the order's bill in the accounting system.");
    case DifferenceKind::BillForVoidOrder:
        return ReconciliationTexts::tr("Cancel bill %1 in the accounting system, or enter a return for it.")
            .arg(d.accountingValue);
    case DifferenceKind::BillTotalDiffers:
        return ReconciliationTexts::tr("Correct the total of bill %1 in the accounting system.")
            .arg(d.accountingValue.section(QLatin1Char(':'), 0, 0));
    case DifferenceKind::BilledTwice:
        return ReconciliationTexts::tr("Delete all but one of bills %1 in the accounting system.")
            .arg(d.accountingValue);
    }
    return {};
}

// For example, history 5 orders for 500.00 against shop 4 for 420.00 gives +1 and +80.00. Agreeing
// rows give zero.
PlaceTotals Reconciliation::historyDifference(const StatusSummary& s) {
    if (s.localAgrees)
        return {};
    return {s.local.count - s.shop.count, s.local.total - s.shop.total};
}

PlaceTotals Reconciliation::billsDifference(const StatusSummary& s) {
    if (s.accountingAgrees)
        return {};
    // Completed bills are measured against the history, and any other status against nothing, so
    // every bill there counts in full.
    const PlaceTotals against = s.status == QLatin1String("completed") ? s.local : PlaceTotals();
    return {s.accounting.count - against.count, s.accounting.total - against.total};
}

QString Reconciliation::summaryDifference(const StatusSummary& s,
                                          const std::function<QString(double)>& money) {
    // Positive counts and amounts get a "+", and others are written as they are, for example
    // "history +1 / +80.00; bills -1 / -80.00". Both places agreeing gives "0".
    const auto signedCount = [](int n) { return n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n); };
    const auto signedMoney = [&money](double v) { return v > 0 ? QLatin1Char('+') + money(v) : money(v); };
    QStringList parts;
    if (!s.localAgrees) {
        const PlaceTotals d = historyDifference(s);
        parts << ReconciliationTexts::tr("history %1 / %2").arg(signedCount(d.count), signedMoney(d.total));
    }
    if (!s.accountingAgrees) {
        const PlaceTotals d = billsDifference(s);
        parts << ReconciliationTexts::tr("bills %1 / %2").arg(signedCount(d.count), signedMoney(d.total));
    }
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral("; "));
}

QStringList Reconciliation::tableHeaders() {
    // The headers follow the cell order of `tableRows`.
    return {ReconciliationTexts::tr("Difference"), ReconciliationTexts::tr("Order"),
            ReconciliationTexts::tr("Shop"),       ReconciliationTexts::tr("Local history"),
            ReconciliationTexts::tr("Accounting"), ReconciliationTexts::tr("What to do")};
}

QList<QStringList> Reconciliation::tableRows(const ReconciliationReport& report) {
    QList<QStringList> rows;
    for (const ReconciliationDifference& d : report.differences)
        rows.append({kindText(d), d.orderId, d.shopValue, d.localValue, d.accountingValue, actionText(d)});
    return rows;
}

void Reconciliation::writeCsv(const ReconciliationReport& report, const QString& path) {
    // Every cell is quoted and inner quotes are doubled, so commas and line breaks stay inside the
    // cell.
    const auto cell = [](QString text) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    // The UTF-8 byte order mark at the start lets spreadsheet programs read the file as UTF-8.
    // Lines end in "\r\n".
    QByteArray out("\xEF\xBB\xBF");
    const auto line = [&](const QStringList& cells) {
        QStringList quoted;
        for (const QString& c : cells)
            quoted << cell(c);
        out += quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
    };
    line(tableHeaders());
    for (const QStringList& r : tableRows(report))
        line(r);
    // QSaveFile writes to a temporary file and replaces the target only on `commit`, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw Error(ReconciliationTexts::tr("Cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

SyncAgainResult Reconciliation::syncAgain(const QStringList& orderIds) {
    SyncAgainResult result;
    // An empty list sends no request and returns the zero result.
    if (orderIds.isEmpty())
        return result;
    // Fetched first, written after in one go: a failing request leaves the history as it was.
    ShopClient client(m_shop.website, m_shop.key, m_shop.secret, ShopOperation::OrderSync, m_shop.network);
    std::vector<JsonDocument> answers;
    QStringList gone;
    for (const QString& id : orderIds) {
        const QString path =
            QStringLiteral("/wp-json/wc/v3/orders/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
        try {
            const ShopResponse r = client.get(client.uri(path));
            JsonDocument d = r.document();
            if (!d.root().isObject())
                throw Error(
                    ReconciliationTexts::tr("The shop's answer for order %1 is not an order.").arg(id));
            answers.push_back(std::move(d));
        } catch (const ShopStatusError& e) {
            // Only a 404 marks the order as gone from the shop. Any other status error, or an
            // answer that is not an object, stops the whole call before anything is written.
            if (e.status() != 404)
                throw;
            gone << id;
        }
    }
    // The fetched orders and the missing ones go to `storeAgain` in one call, and its counts
    // become the result.
    const OrderSyncResult written = OrderSync(m_dm, m_shop).storeAgain(answers, gone);
    result.stored = written.added;
    result.removed = written.removed;
    return result;
}

} // namespace quillerby
