// Builds a large embedded order history for the benchmarks of the statistics window and the customer list,
// without a shop: the per-user folder gets a config.ini for the embedded engine, the program's own schema
// set-up creates the database, and the orders and their lines are written straight into Orders000 and
// orderitems through the same insert statements the order synchronisation uses. Deterministic for a seed.
//
//   quillerby-bench-db --home DIR [--orders 200000] [--customers 50000] [--seed 7] [--end 2026-12-10]
//
// Orders spread evenly over the five years before --end (default: today), with more in later years and in
// November/December; about three lines each; statuses, cities, payment methods and devices in realistic
// proportions. Some customers buy often, most once or twice.
#include "common/error.h"
#include "config/datamodule.h"
#include "db/databasesetup.h"
#include "db/positionalstatement.h"
#include "db/schema.h"
#include "db/sqlexec.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace quillerby;

namespace {

// Small, fast and the same everywhere (std:: distributions are not portable between libraries).
class Random {
public:
    // The state starts at the seed times a fixed odd constant plus one, so seed 0 starts at 1; a
    // zero state would stay zero under the shifts and xors of next(). Every draw in the program
    // comes from one instance, so a given seed and a given order of draws always build the same
    // database.
    explicit Random(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Three shift-xor steps update the state. The returned value is the state times a constant,
    // but that product is not stored back, so the sequence of states depends on the shift steps
    // alone.
    uint64_t next() {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 2685821657736338717ull;
    }
    // n is the divisor, so it must be positive; the result lies in 0..n-1, e.g. below(7) gives 0
    // to 6.
    int below(int n) { return int(next() % uint64_t(n)); }
    // The top 53 bits divided by 2^53 give a double in [0, 1) that never reaches 1, which keeps
    // the int(u * count) indices in main below count.
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    // An index into `weights` drawn in proportion to them.
    int weighted(const std::vector<int>& weights) {
        // Example with kStatuses, whose weights sum to 100: r = 75 fails 75 < 72 and becomes 3,
        // then 3 < 5 returns index 1, "processing". The total must be positive for below().
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return int(i);
            r -= weights[i];
        }
        return int(weights.size()) - 1;
    }

private:
    uint64_t m_state;
};

// values and weights are parallel: weights[i] is the share of values[i], so both lists need the
// same length.
struct Weighted {
    std::vector<QByteArray> values;
    std::vector<int> weights;
    // Returns a reference into values, which stays valid while the Weighted lives; the constants
    // below live for the whole program.
    const QByteArray& pick(Random& r) const { return values[size_t(r.weighted(weights))]; }
};

// Each of the three weight lists here sums to 100, so a weight reads as a percentage: 72 % of
// orders are completed.
const Weighted kStatuses{{"completed", "processing", "cancelled", "failed", "refunded", "on-hold", "pending"},
                         {72, 5, 9, 4, 3, 3, 4}};
const Weighted kPayments{{"cod", "bacs", "stripe", "paypal", "tabby", "cheque"}, {46, 14, 20, 10, 8, 2}};
// The empty last entry gives 5 % of customers an empty user agent.
const Weighted kDevices{{"Windows NT 10.0; Win64; x64", "iPhone; CPU iPhone OS 17_1 like Mac OS X",
                         "Android 13; SM-A135F", "Android 14; Pixel 8", "Macintosh; Intel Mac OS X 10_15_7",
                         "iPad; CPU OS 16_6 like Mac OS X", "Android 12; Redmi Note 11",
                         "X11; Ubuntu; x86_64", ""},
                        {26, 24, 14, 6, 10, 5, 8, 2, 5}};
// The order of this list matters: the skewed draw in main favours the front, so Riyadh gets the
// largest share of customers.
const char* const kCities[] = {"Riyadh",   "Jeddah", "Dammam", "Mecca",    "Medina",  "Khobar",
                               "Taif",     "Tabuk",  "Abha",   "Buraidah", "Hail",    "Jazan",
                               "Najran",   "Yanbu",  "Jubail", "Al Ahsa",  "Qatif",   "Khamis Mushait",
                               "Al Kharj", "Sakaka", "Arar",   "Bisha",    "Unaizah", "Al Bahah"};
// Arabic-script names sit beside Latin ones, so both kinds of text reach the orders' billing
// names.
const char* const kFirstNames[] = {"Ahmed",  "Mohammed", "Sara",  "Fatima", "Omar",   "Layla",   "Yousef",
                                   "Noura",  "Khalid",   "Huda",  "Ali",    "Maryam", "Hassan",  "Reem",
                                   "Faisal", "Aisha",    "Tariq", "Dana",   "Saleh",  "Lina",    "Nasser",
                                   "Hind",   "Ibrahim",  "Joud",  "محمد",   "فاطمة",  "عبدالله", "نورة"};
// 12 words times 14 kinds give the 168 products built in main; product index i pairs word i / 14
// with kind i % 14.
const char* const kProductWords[] = {"Cotton", "Linen",  "Silk", "Wool",   "Classic", "Slim",
                                     "Summer", "Winter", "Kids", "Travel", "Leather", "Canvas"};
const char* const kProductKinds[] = {"Shirt", "Abaya", "Scarf",  "Bag",   "Wallet", "Belt",    "Sandals",
                                     "Cap",   "Thobe", "Jacket", "Socks", "Dress",  "Perfume", "Watch strap"};

// A customer's fields are bound into each of their orders, so repeat buyers keep the same name,
// city, address, mobile and device.
struct Customer {
    QByteArray firstName;
    QByteArray mobile;
    QByteArray email; // empty = no e-mail (NULL)
    QByteArray city;
    QByteArray address;
    QByteArray device;
};

struct Product {
    QByteArray name;
    QByteArray sku;
    int cents;
};

// Turns cents into a decimal string with two places: 150025 gives "1500.25" and 2500 gives
// "25.00".
QByteArray money(int64_t cents) {
    return QByteArray::number(double(cents) / 100.0, 'f', 2);
}

// Returns 1, so main can return it directly as the exit code.
int usage(QTextStream& err) {
    err << "Usage: quillerby-bench-db --home DIR [--orders N] [--customers N] [--seed N] [--end "
           "YYYY-MM-DD]\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QString home;
    int orders = 200000, customers = 50000;
    uint64_t seed = 7;
    QDate end = QDate::currentDate();
    const QStringList args = app.arguments().mid(1);
    // Arguments are read in pairs. An odd count leaves the last one unread, which the check below
    // rejects, and an unknown key stops the program at once.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        const QString& k = args[i];
        const QString& v = args[i + 1];
        if (k == QLatin1String("--home"))
            home = v;
        else if (k == QLatin1String("--orders"))
            orders = v.toInt();
        else if (k == QLatin1String("--customers"))
            customers = v.toInt();
        else if (k == QLatin1String("--seed"))
            seed = v.toULongLong();
        else if (k == QLatin1String("--end"))
            end = QDate::fromString(v, Qt::ISODate);
        else
            return usage(err);
    }
    // A non-number for --orders or --customers parses to 0 and is refused here, as is an
    // unparsable --end. A non-number for --seed also parses to 0, but that is accepted.
    if (home.isEmpty() || args.size() % 2 != 0 || orders <= 0 || customers <= 0 || !end.isValid())
        return usage(err);

    try {
        QElapsedTimer timer;
        timer.start();
        // Creates the folder if it is missing; the documents folder is placed inside it, where
        // quillerby-bench-dashboard also looks for it.
        QDir().mkpath(home);
        DataModule dm(AppPaths::fromFolders(QDir(home).absolutePath(),
                                            QDir(home).absoluteFilePath(QStringLiteral("documents"))));
        ConnectionParams params;
        params.engine = Engine::Sqlite;
        dm.saveConnectionParams(params);
        QString failure;
        const ConnectionTestResult set =
            testConnection(dm, params, true, [&failure](NoticeKind kind, const QString& text) {
                if (kind == NoticeKind::Error)
                    failure = text;
            });
        if (!set.succeeded)
            throw Error(failure.isEmpty() ? QStringLiteral("the database could not be set up") : failure);
        const QSqlDatabase db = dm.local();
        // A folder that already holds orders is refused, so every run starts from an empty table
        // and the ids from 100000 cannot collide with existing ones.
        if (scalar(db, QStringLiteral("select count(*) from orders000")).toInt() != 0)
            throw Error(
                QStringLiteral("%1 already holds orders; give an empty folder").arg(dm.localDatabaseFile()));

        // Draws happen in a fixed order: customers, then products, dates and orders. Adding or
        // moving a draw anywhere changes everything after it for the same seed.
        Random r(seed);
        std::vector<Customer> people(static_cast<size_t>(customers));
        for (int i = 0; i < customers; ++i) {
            Customer& c = people[size_t(i)];
            c.firstName = kFirstNames[r.below(int(std::size(kFirstNames)))];
            // Each customer gets their own range of seven numbers, so mobiles differ: i = 3 with a
            // draw of 2 gives 10000023, stored as "0510000023".
            c.mobile = "05" + QByteArray::number(10000000 + i * 7 + r.below(7)).rightJustified(8, '0');
            // One customer in 200 has no e-mail.
            c.email = r.below(200) == 0 ? QByteArray() : "customer" + QByteArray::number(i) + "@example.com";
            // A few big cities hold most customers.
            const int cityCount = int(std::size(kCities));
            // Raising u to the power 2.2 pushes indices toward the front: u = 0.5 gives 0.218 * 24
            // = 5.2, which is index 5, Khobar. Every u below about 0.236 lands on Riyadh, which is
            // about a quarter of customers.
            c.city = kCities[std::min(cityCount - 1, int(std::pow(r.unit(), 2.2) * cityCount))];
            c.address = QByteArray::number(1 + r.below(400)) + " King Fahd Road";
            c.device = kDevices.pick(r);
        }
        // Taking the size before each push_back makes the SKUs run from SKU-1000 to SKU-1167, with
        // prices from 15.00 to 414.99. A braced list is evaluated left to right, so the one draw
        // per product happens in a fixed order.
        std::vector<Product> products;
        for (const char* word : kProductWords)
            for (const char* kind : kProductKinds)
                products.push_back({QByteArray(word) + ' ' + kind,
                                    "SKU-" + QByteArray::number(products.size() + 1000),
                                    1500 + r.below(40000)});

        // Order dates: five years back from `end`, later years busier, the season before the year's end too.
        const QDateTime endTime(end, QTime(23, 59, 59));
        // Starting at midnight on the day after end minus five years, and ending at 23:59:59 on
        // end, covers five whole years: end 2026-12-10 gives a start of 2021-12-11 00:00:00.
        const QDateTime startTime(end.addYears(-5).addDays(1), QTime(0, 0));
        const qint64 span = startTime.secsTo(endTime);
        std::vector<qint64> offsets(static_cast<size_t>(orders));
        for (auto& o : offsets) {
            qint64 s;
            do {
                // The square root of a uniform draw gives a density that rises linearly. The
                // chance of landing before x is (x/span)^2, so the first half of the span gets a
                // quarter of the orders.
                s = qint64(std::sqrt(r.unit()) * double(span)); // growth: density rises linearly with time
                const int month = startTime.addSecs(s).date().month();
                // A draw in January to October is redrawn with a chance of 2 in 10. This makes
                // November and December 1.25 times as dense as the months around them.
                if (month < 11 && r.below(10) < 2)
                    continue; // thins out January to October so November and December stand out
                break;
            } while (true);
            o = s;
        }
        // Sorting gives order n the n-th earliest time, so the ids 100000 + n rise with the dates.
        std::sort(offsets.begin(), offsets.end());

        const Catalogue& cat = dm.catalogue();
        // Each column's position is looked up once by name, so the loop binds by index. The names
        // must match the catalogue statements' parameters, including the capital letter in
        // Item_name.
        PositionalStatement orderInsert(db, cat.statement(QStringLiteral("order_insert")));
        PositionalStatement itemInsert(db, cat.statement(QStringLiteral("orderitem_insert")));
        auto pos = [](const PositionalStatement& s, const char* n) { return s.position(QByteArrayView(n)); };
        const int oId = pos(orderInsert, "order_id"), oStatus = pos(orderInsert, "status"),
                  oCurrency = pos(orderInsert, "currency"), oDate = pos(orderInsert, "post_date"),
                  oNote = pos(orderInsert, "customer_note"), oTotal = pos(orderInsert, "order_total"),
                  oShipping = pos(orderInsert, "order_shipping"),
                  oPayment = pos(orderInsert, "payment_method"),
                  oDevice = pos(orderInsert, "customer_user_agent"),
                  oName = pos(orderInsert, "billing_first_name"), oCity = pos(orderInsert, "billing_city"),
                  oCountry = pos(orderInsert, "country"), oAddress = pos(orderInsert, "billing_address_1"),
                  oMobile = pos(orderInsert, "mobile"), oEmail = pos(orderInsert, "billing_email"),
                  oDelivery = pos(orderInsert, "delivery_date");
        const int iId = pos(itemInsert, "order_id"), iDate = pos(itemInsert, "post_date"),
                  iQty = pos(itemInsert, "qty"), iTotal = pos(itemInsert, "line_total"),
                  iSku = pos(itemInsert, "sku"), iName = pos(itemInsert, "Item_name"),
                  iPrice = pos(itemInsert, "price"), iSrc = pos(itemInsert, "src");

        // Every customer orders at least once: the first orders go to the customers in a shuffled order.
        std::vector<int> firstBuyers(static_cast<size_t>(customers));
        for (int i = 0; i < customers; ++i)
            firstBuyers[size_t(i)] = i;
        // This is a Fisher-Yates shuffle: position i swaps with a random position from 0 to i,
        // giving every ordering of the customers the same chance.
        for (int i = customers - 1; i > 0; --i)
            std::swap(firstBuyers[size_t(i)], firstBuyers[size_t(r.below(i + 1))]);

        int lines = 0;
        // The count rules in the loop make the written lines total exactly this, three per order.
        const int lineTarget = orders * 3;
        // Orders, lines and the websites000 row are all written inside this one inTransaction
        // call.
        inTransaction(db, [&] {
            for (int n = 0; n < orders; ++n) {
                // Loyal customers: a quarter of the orders come from the first 2 % of the customers.
                const int who = n < customers && (n * 4 / 3) < orders ? firstBuyers[size_t(n)]
                                : r.below(4) == 0                     ? r.below(std::max(1, customers / 50))
                                                                      : r.below(customers);
                const Customer& c = people[size_t(who)];
                const QByteArray id = QByteArray::number(100000 + n);
                const QByteArray date = startTime.addSecs(offsets[size_t(n)])
                                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                            .toLatin1();
                // Lines left to reach about three per order on average, one to five each.
                const int remaining = orders - n;
                int count = 1 + r.below(5);
                // The last order takes every line still missing. Before that, a draw that would
                // leave fewer than one line for each later order drops to 1. Example: target 30,
                // three orders left and 26 lines so far give a bound of 28, so a draw of 4 becomes
                // 1. The last order therefore gets at least 1 line.
                if (remaining == 1)
                    count = std::max(1, lineTarget - lines);
                else if (lines + count > lineTarget - (remaining - 1))
                    count = 1;
                int64_t itemsCents = 0;
                for (int k = 0; k < count; ++k) {
                    // A few products sell much more than the rest.
                    const Product& p = products[size_t(std::min(
                        int(products.size()) - 1, int(std::pow(r.unit(), 1.8) * double(products.size()))))];
                    // Four lines in five have quantity 1; the fifth draws a quantity from 1 to 4.
                    const int qty = 1 + (r.below(5) == 0 ? r.below(4) : 0);
                    const int64_t lineCents = int64_t(p.cents) * qty;
                    itemsCents += lineCents;
                    const QByteArray qtyText = QByteArray::number(qty), totalText = money(lineCents),
                                     priceText = money(p.cents);
                    // Every parameter is bound before each exec, so nothing from the previous line
                    // carries over. The lines share their order's id and date, and are written
                    // before the order row.
                    itemInsert.bindText(iId, id);
                    itemInsert.bindText(iDate, date);
                    itemInsert.bindText(iQty, qtyText);
                    itemInsert.bindText(iTotal, totalText);
                    itemInsert.bindText(iSku, p.sku);
                    itemInsert.bindText(iName, p.name);
                    itemInsert.bindText(iPrice, priceText);
                    itemInsert.bindText(iSrc, QByteArrayView(""));
                    itemInsert.exec();
                }
                lines += count;
                // Shipping is free once the items reach 300.00 and costs 25.00 otherwise: items of
                // 299.99 give a total of 324.99.
                const int64_t shippingCents = itemsCents >= 30000 ? 0 : 2500;
                // Status, note and payment are drawn after the lines, in this order; moving any of
                // these draws changes the data for a given seed.
                const QByteArray status = kStatuses.pick(r), total = money(itemsCents + shippingCents),
                                 shipping = money(shippingCents);
                orderInsert.bindText(oId, id);
                orderInsert.bindText(oStatus, status);
                orderInsert.bindText(oCurrency, "SAR");
                orderInsert.bindText(oDate, date);
                orderInsert.bindText(oNote, r.below(10) == 0 ? QByteArrayView("Please call before delivery")
                                                             : QByteArrayView(""));
                orderInsert.bindText(oTotal, total);
                orderInsert.bindText(oShipping, shipping);
                orderInsert.bindText(oPayment, kPayments.pick(r));
                orderInsert.bindText(oDevice, c.device);
                orderInsert.bindText(oName, c.firstName);
                orderInsert.bindText(oCity, c.city);
                orderInsert.bindText(oCountry, "SA");
                orderInsert.bindText(oAddress, c.address);
                orderInsert.bindText(oMobile, c.mobile);
                // A customer without an e-mail gets a default-constructed view, unlike the empty
                // string literals bound for the note and the delivery date.
                orderInsert.bindText(oEmail, c.email.isEmpty() ? QByteArrayView() : QByteArrayView(c.email));
                orderInsert.bindText(oDelivery, QByteArrayView(""));
                orderInsert.exec();
            }
            // One shop row, whose consumer secret cs_bench is the same string
            // quillerby-bench-dashboard passes to its statistics window.
            execSql(db, QStringLiteral(
                            "insert into websites000 (website, consumer_key, consumer_secret, currency) "
                            "values ('https://shop.example.com', 'ck_bench', 'cs_bench', 'SAR')"));
        });
        // The month-totals view follows the years now present, as after a synchronisation.
        SchemaInstaller(cat).createMonthTotalsView(db, true);
        // timer.elapsed() is in ms, so dividing by 1000.0 prints seconds.
        out << orders << " orders, " << lines << " order lines, " << customers << " customers written to "
            << QDir::toNativeSeparators(dm.localDatabaseFile()) << " in " << timer.elapsed() / 1000.0 << " s"
            << Qt::endl;
        return 0;
    } catch (const Error& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
