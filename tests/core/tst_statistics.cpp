/*
 * Checks StatisticsQueries against small order histories that each test builds in a Fixture. Each
 * test calls setUp, adds orders, then asks queries() for the figures. sale adds a completed order,
 * add takes an Order whose fields the test sets, item attaches product lines to an order id, and
 * shop gives a secret its currency. Most figures count only completed orders, while device counts
 * take every status. Each query keeps to a DateRange whose start is included and whose end is
 * excluded. Amounts are stored as text, possibly with grouped thousands, and a text that is not a
 * number makes a query throw Error.
 */
#include "analytics/statistics.h"
#include "common/error.h"
#include "support/orderhistory.h"

#include <QtTest>

using namespace quillerby;
using namespace quillerby::testing;

// Registers DateRange with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(quillerby::DateRange)

namespace {

// Adds to the order history fixture a way to build the queries over its database and catalogue.
struct Fixture : OrderHistory {
    StatisticsQueries queries() { return StatisticsQueries(db(), dm.catalogue()); }
};

// Lists the names in the order the query returned its rows, so one comparison checks both
// membership and ranking.
QStringList names(const QList<CustomerFigure>& rows) {
    QStringList out;
    for (const CustomerFigure& c : rows)
        out << c.name;
    return out;
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    // On a freshly set-up history every query answers zero or an empty list, and an unknown shop
    // secret gives a null currency.
    void emptyHistoryGivesNothing() {
        Fixture f;
        QVERIFY(f.setUp());
        const StatisticsQueries q = f.queries();
        const DateRange all = DateRange::everything();
        QCOMPARE(q.orderCount(all), 0);
        QVERIFY(q.monthlySales(all).years.isEmpty());
        QVERIFY(q.salesByCity(all).isEmpty());
        QVERIFY(q.topProducts(all).isEmpty());
        QVERIFY(q.topDevices(all).isEmpty());
        QVERIFY(q.paymentMethods(all).isEmpty());
        QVERIFY(q.returningCustomers(all).isEmpty());
        QVERIFY(q.lapsedCustomers(all).isEmpty());
        QVERIFY(q.statusSummary(all).isEmpty());
        QCOMPARE(q.currency(QStringLiteral("cs")), QString());
    }

    // Counts and sums per status, amounts as the program stores them (grouped thousands included); the
    // currency of the shop with the given secret, which is bound, not spliced.
    void statusSummaryAndCurrency() {
        Fixture f;
        QVERIFY(f.setUp());
        // Three completed sales make 10.5 + 20 + 30.25 = 60.75 under completed; the cancelled
        // order's "1,234.50" must read as 1234.5, not stop at the comma.
        for (const char* total : {"10.5", "20", "30.25"})
            f.sale(at(2024, 5, 1), QLatin1String(total));
        OrderHistory::Order o;
        o.date = at(2024, 5, 2);
        o.status = QStringLiteral("cancelled");
        o.total = QStringLiteral("1,234.50");
        f.add(o);
        // The same Order is reused with only status and total changed, so the processing order
        // keeps the cancelled one's date; together the orders give three statuses.
        o.status = QStringLiteral("processing");
        o.total = QStringLiteral("7");
        f.add(o);
        f.shop(QStringLiteral("cs_o'brien"), QStringLiteral("SAR"));
        const StatisticsQueries q = f.queries();
        QMap<QString, QPair<int, double>> byStatus;
        for (const StatusFigure& s : q.statusSummary(DateRange::everything()))
            byStatus.insert(s.status, {s.orders, s.total});
        // Keyed by status, since the order of statusSummary's rows is not what is tested here.
        QCOMPARE(byStatus.size(), 3);
        QCOMPARE(byStatus.value(QStringLiteral("completed")).first, 3);
        QCOMPARE(byStatus.value(QStringLiteral("completed")).second, 60.75);
        QCOMPARE(byStatus.value(QStringLiteral("cancelled")).second, 1234.5);
        QCOMPARE(q.currency(QStringLiteral("cs_o'brien")), QStringLiteral("SAR"));
        QCOMPARE(q.currency(QStringLiteral("other")), QString());
    }

    void monthlySalesPerYear() {
        Fixture f;
        QVERIFY(f.setUp());
        f.sale(at(2022, 3, 1), QStringLiteral("5"));
        f.sale(at(2023, 3, 31, 23), QStringLiteral("7.25"));
        f.sale(at(2024, 3, 10), QStringLiteral("1,000.50"));
        f.sale(at(2024, 3, 11), QStringLiteral("2"));
        f.sale(at(2024, 11, 1), QStringLiteral("3"));
        OrderHistory::Order cancelled;
        cancelled.status = QStringLiteral("cancelled");
        cancelled.date = at(2024, 7, 1);
        cancelled.total = QStringLiteral("99");
        f.add(cancelled);
        // The sale at 23:00 on 2023-03-31 stays in March, and the two March 2024 sales add up to
        // 1,000.50 + 2 = 1002.5.
        const MonthlySales m = f.queries().monthlySales(DateRange::everything());
        // Years come in ascending order; sales holds one slot per calendar month indexed from 0,
        // so index 2 is March, 10 is November and 6 is July, which is 0 because its only order was
        // cancelled.
        QCOMPARE(m.years.size(), 3);
        QCOMPARE(m.years[0].year, 2022);
        QCOMPARE(m.years[2].year, 2024);
        QCOMPARE(m.months, (QList<int>{3, 11})); // July has only a cancelled order
        QCOMPARE(m.years[1].sales[2], 7.25);
        QCOMPARE(m.years[2].sales[2], 1002.5);
        QCOMPARE(m.years[2].sales[10], 3.0);
        QCOMPARE(m.years[2].sales[6], 0.0);
    }

    // A customer is lapsed when the last completed order lies more than 45 days before now, time of day
    // included; "Since N Days" counts calendar-day boundaries.
    void lapsedBoundary_data() {
        // secondsAgo places the customer's last completed order before now; the first two rows
        // straddle 45 days by ten minutes either side, so the limit is measured in elapsed time,
        // not in dates.
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<bool>("listed");
        const qint64 day = 24 * 3600;
        QTest::newRow("45 days, earlier time of day") << 45 * day + 600 << true;
        QTest::newRow("45 days, later time of day") << 45 * day - 600 << false;
        QTest::newRow("44 days") << 44 * day << false;
        QTest::newRow("50 days") << 50 * day << true;
    }
    void lapsedBoundary() {
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, listed);
        Fixture f;
        QVERIFY(f.setUp());
        // The older sale under the same mobile number carries another name; the row must show
        // Sara, the name on the latest order, and count both orders: 2 orders, 10 + 15 = 25.
        const QDateTime last = QDateTime::currentDateTime().addSecs(-secondsAgo);
        f.sale(last.addDays(-100), QStringLiteral("10"), QStringLiteral("0501"), QStringLiteral("Old name"));
        f.sale(last, QStringLiteral("15"), QStringLiteral("0501"), QStringLiteral("Sara"));
        // A later order that is not completed does not make the customer recent.
        OrderHistory::Order cancelled;
        cancelled.status = QStringLiteral("cancelled");
        cancelled.mobile = QStringLiteral("0501");
        cancelled.date = QDateTime::currentDateTime().addDays(-1);
        f.add(cancelled);
        const QList<CustomerFigure> rows = f.queries().lapsedCustomers(DateRange::everything());
        QCOMPARE(rows.size(), listed ? 1 : 0);
        if (listed) {
            QCOMPARE(rows[0].name, QStringLiteral("Sara"));
            QCOMPARE(rows[0].mobile, QStringLiteral("0501"));
            QCOMPARE(rows[0].orders, 2);
            QCOMPARE(rows[0].total, 25.0);
            // The day count goes from the last order's date to today, so 45 days and ten minutes
            // ago reads as 46 days when the test runs at 00:05, and as 45 later in the day.
            QCOMPARE(rows[0].since,
                     QStringLiteral("Since %1 Days").arg(last.date().daysTo(QDate::currentDate())));
        }
    }

    void lapsedTopTwelveByTotal() {
        Fixture f;
        QVERIFY(f.setUp());
        // Thirteen customers, all 60 days past, with totals 100 to 1300, mobiles 0501 to 0513 and
        // names C1 to C13; only twelve rows come back, highest total first, so C13 leads, C2
        // closes and C1 with 100 is dropped.
        const QDateTime old = QDateTime::currentDateTime().addDays(-60);
        for (int i = 1; i <= 13; ++i)
            f.sale(old, QString::number(i * 100), QStringLiteral("05%1").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("C%1").arg(i));
        const QList<CustomerFigure> rows = f.queries().lapsedCustomers(DateRange::everything());
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows.first().name, QStringLiteral("C13"));
        QCOMPARE(rows.last().name, QStringLiteral("C2"));
        QVERIFY(!names(rows).contains(QStringLiteral("C1")));
    }

    // More than one completed order per mobile number; the name of the latest one; most orders first.
    void returningCustomers() {
        Fixture f;
        QVERIFY(f.setUp());
        // 0501 has one completed order plus a failed one, which does not make it returning; 0502
        // has two, 10 + 20.5 = 30.5, named after the later one; 0503 has three, so it ranks first.
        f.sale(at(2024, 1, 1), QStringLiteral("1"), QStringLiteral("0501"), QStringLiteral("Once"));
        f.sale(at(2024, 1, 1), QStringLiteral("10"), QStringLiteral("0502"), QStringLiteral("Early"));
        f.sale(at(2024, 2, 1), QStringLiteral("20.5"), QStringLiteral("0502"), QStringLiteral("Late"));
        for (int i = 0; i < 3; ++i)
            f.sale(at(2024, 3, 1 + i), QStringLiteral("1"), QStringLiteral("0503"), QStringLiteral("Three"));
        OrderHistory::Order failed;
        failed.status = QStringLiteral("failed");
        failed.mobile = QStringLiteral("0501");
        failed.date = at(2024, 4, 1);
        f.add(failed);
        const QList<CustomerFigure> rows = f.queries().returningCustomers(DateRange::everything());
        QCOMPARE(names(rows), (QStringList{QStringLiteral("Three"), QStringLiteral("Late")}));
        QCOMPARE(rows[0].orders, 3);
        QCOMPARE(rows[1].orders, 2);
        QCOMPARE(rows[1].total, 30.5);
    }

    // Cities and devices over every order, payment methods and products over completed ones; every product,
    // the ten devices with most orders.
    void chartFigures() {
        Fixture f;
        QVERIFY(f.setUp());
        // Devices 00 to 10 get 1 to 11 orders each with the Order's other fields at their
        // defaults, 66 orders in all, none of them with items.
        OrderHistory::Order o;
        o.date = at(2024, 6, 1);
        for (int i = 0; i < 11; ++i) {
            o.device = QStringLiteral("Device %1").arg(i, 2, 10, QLatin1Char('0'));
            for (int n = 0; n <= i; ++n)
                f.add(o);
        }
        // From here the fields carry over: every later order is Device 10, in Jeddah, paid by
        // bacs.
        o.device = QStringLiteral("Device 10");
        o.city = QStringLiteral("Jeddah");
        o.total = QStringLiteral("1,000");
        o.status = QStringLiteral("cancelled");
        o.payment = QStringLiteral("bacs");
        const QString cancelled = f.add(o);
        // An item of a cancelled order never reaches topProducts.
        f.item(cancelled, QStringLiteral("Never sold"), QStringLiteral("N1"), QStringLiteral("50"));
        o.status = QStringLiteral("completed");
        o.total = QStringLiteral("5");
        // Twelve completed orders, each with Item i of quantity i + 1 and a further Item 0 of
        // quantity 2, so Item 0 sums to 1 + 12 × 2 = 25 and Item 11 to 12.
        for (int i = 0; i < 12; ++i) {
            const QString id = f.add(o);
            f.item(id, QStringLiteral("Item %1").arg(i), QStringLiteral("S%1").arg(i),
                   QString::number(i + 1));
            f.item(id, QStringLiteral("Item 0"), QStringLiteral("S0"), QStringLiteral("2"));
        }
        const StatisticsQueries q = f.queries();
        const DateRange all = DateRange::everything();

        const QList<LabelValue> cities = q.salesByCity(all);
        QCOMPARE(cities.size(), 2);
        QCOMPARE(cities[0].label, QStringLiteral("Riyadh"));
        // Riyadh's 660 comes from the 66 default orders; Jeddah's 60 is the twelve completed
        // orders at 5 each, with the cancelled 1,000 left out.
        QCOMPARE(cities[0].value, 660.0);
        QCOMPARE(cities[1].label, QStringLiteral("Jeddah"));
        QCOMPARE(cities[1].value, 60.0);

        const QList<LabelValue> devices = q.topDevices(all);
        // Device 10 counts every status: 11 default, 1 cancelled and 12 completed orders make 24;
        // Device 00, with a single order, falls outside the ten.
        QCOMPARE(devices.size(), 10);
        QCOMPARE(devices[0].label, QStringLiteral("Device 10"));
        QCOMPARE(devices[0].value, 24.0);
        QCOMPARE(devices[9].label, QStringLiteral("Device 01"));

        const QList<LabelValue> payments = q.paymentMethods(all);
        QCOMPARE(payments.size(), 2);
        QCOMPARE(payments[0].label, QStringLiteral("cod"));
        // Payment figures are counts of completed orders: 66 by the default method and 12 by bacs,
        // with the cancelled bacs order left out.
        QCOMPARE(payments[0].value, 66.0);
        QCOMPARE(payments[1].label, QStringLiteral("bacs"));
        QCOMPARE(payments[1].value, 12.0);

        const QList<TopProduct> products = q.topProducts(all);
        // All twelve sold products are listed, ranked by quantity, with no cut at ten.
        QCOMPARE(products.size(), 12);
        QCOMPARE(products[0].item, QStringLiteral("Item 0"));
        QCOMPARE(products[0].sku, QStringLiteral("S0"));
        QCOMPARE(products[0].qty, 25.0);
        QCOMPARE(products[1].item, QStringLiteral("Item 11"));
        QCOMPARE(products[1].qty, 12.0);
    }

    // "Sales By Cities" counts the completed orders only, as the summary's completed line and the other sales
    // panels do: its cities add up to the completed total, and a city with no completed order is not there.
    void salesByCityCountsCompletedOrders_data() {
        // Each status other than completed must leave both its Riyadh order and its Jeddah order
        // out of salesByCity.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("counted");
        QTest::newRow("completed") << "completed" << true;
        for (const char* status :
             {"cancelled", "failed", "refunded", "on-hold", "pending", "processing", "trash"})
            QTest::newRow(status) << status << false;
    }

    void salesByCityCountsCompletedOrders() {
        QFETCH(QString, status);
        QFETCH(bool, counted);
        Fixture f;
        QVERIFY(f.setUp());
        f.sale(at(2024, 5, 1), QStringLiteral("10"));
        OrderHistory::Order o;
        o.date = at(2024, 5, 2);
        o.status = status;
        o.total = QStringLiteral("1,000");
        f.add(o);
        o.city = QStringLiteral("Jeddah");
        f.add(o);
        const StatisticsQueries q = f.queries();
        const DateRange all = DateRange::everything();
        // The completed sale alone gives Riyadh 10; when the extra status counts, Riyadh rises to
        // 10 + 1000 and Jeddah appears after it with 1000.
        QList<LabelValue> expected{{QStringLiteral("Riyadh"), 10}};
        if (counted)
            expected = {{QStringLiteral("Riyadh"), 1010}, {QStringLiteral("Jeddah"), 1000}};
        const QList<LabelValue> cities = q.salesByCity(all);
        QCOMPARE(cities.size(), expected.size());
        // Adding up the city values and comparing the sum with the completed line of statusSummary
        // checks that the two panels agree.
        double sum = 0;
        for (int i = 0; i < cities.size(); ++i) {
            QCOMPARE(cities[i].label, expected[i].label);
            QCOMPARE(cities[i].value, expected[i].value);
            sum += cities[i].value;
        }
        for (const StatusFigure& s : q.statusSummary(all))
            if (s.status == QLatin1String("completed"))
                QCOMPARE(sum, s.total);
    }

    // Every statement keeps to the period: the orders of 2024 only, bounds included and excluded.
    void periodFilter() {
        Fixture f;
        QVERIFY(f.setUp());
        OrderHistory::Order o;
        o.mobile = QStringLiteral("0501");
        // The orders fall on both sides of each bound: 23:00 the day before the range, midnight on
        // its first day, 23:00 on its last day and midnight after it; only the middle two are in
        // 2024, worth 100 each.
        const QDateTime dates[] = {at(2023, 12, 31, 23), QDateTime(QDate(2024, 1, 1), QTime(0, 0)),
                                   at(2024, 12, 31, 23), QDateTime(QDate(2025, 1, 1), QTime(0, 0))};
        for (const QDateTime& d : dates) {
            o.date = d;
            o.city = d.date().year() == 2024 ? QStringLiteral("In") : QStringLiteral("Out");
            o.device = o.city;
            o.payment = o.city;
            o.total = d.date().year() == 2024 ? QStringLiteral("100") : QStringLiteral("1");
            f.item(f.add(o), o.city, o.city, QStringLiteral("1"));
        }
        const StatisticsQueries q = f.queries();
        // The 2024-01-01 00:00 order counts and the 2025-01-01 00:00 one does not, so the start of
        // the range is included and its end excluded.
        const DateRange year = DateRange::days(QDate(2024, 1, 1), QDate(2024, 12, 31));
        QCOMPARE(q.orderCount(year), 2);
        QCOMPARE(q.orderCount(DateRange::everything()), 4);
        QCOMPARE(q.statusSummary(year).value(0).total, 200.0);
        QCOMPARE(q.monthlySales(year).years.size(), 1);
        QCOMPARE(q.monthlySales(year).years[0].year, 2024);
        QCOMPARE(q.salesByCity(year).size(), 1);
        QCOMPARE(q.salesByCity(year)[0].label, QStringLiteral("In"));
        QCOMPARE(q.topDevices(year).size(), 1);
        QCOMPARE(q.paymentMethods(year).size(), 1);
        QCOMPARE(q.topProducts(year).size(), 1);
        QCOMPARE(q.topProducts(year)[0].item, QStringLiteral("In"));
        // All four orders share one mobile number, so the same customer is returning in both
        // ranges: 200 in total within 2024, and four orders overall.
        QCOMPARE(q.returningCustomers(year).value(0).total, 200.0);
        QCOMPARE(q.returningCustomers(DateRange::everything()).value(0).orders, 4);
        QCOMPARE(q.lapsedCustomers(year).value(0).total, 200.0);
    }

    void presets_data() {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // With now at 2024-03-01 15:00, the last 30 days run from 1 February through 1 March,
        // since February 2024 has 29 days and today counts as one of the thirty.
        QTest::newRow("last 30 days")
            << int(DateRange::Preset::Last30Days) << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        QTest::newRow("this year") << int(DateRange::Preset::ThisYear) << QDate(2024, 1, 1)
                                   << QDate(2024, 12, 31);
        QTest::newRow("last year") << int(DateRange::Preset::LastYear) << QDate(2023, 1, 1)
                                   << QDate(2023, 12, 31);
    }
    void presets() {
        QFETCH(int, preset);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const DateRange r =
            DateRange::preset(DateRange::Preset(preset), QDateTime(QDate(2024, 3, 1), QTime(15, 0)));
        QVERIFY(!r.all);
        // from is the first day at midnight and to is the midnight after the last day, so a range
        // covers whole days and the 15:00 of now has no effect.
        QCOMPARE(r.from, QDateTime(first, QTime(0, 0)));
        QCOMPARE(r.to, QDateTime(last.addDays(1), QTime(0, 0)));
        // The All preset sets all whatever moment it is given.
        QVERIFY(DateRange::preset(DateRange::Preset::All, QDateTime::currentDateTime()).all);
    }

    // A stored amount that is not a number stops the statement with an error instead of counting as 0.
    void amountThatIsNotANumberFails() {
        Fixture f;
        QVERIFY(f.setUp());
        // Adding the sale does not throw; only the query that reads the amount does.
        f.sale(at(2024, 1, 1), QStringLiteral("abc"));
        QVERIFY_THROWS_EXCEPTION(Error, f.queries().statusSummary(DateRange::everything()));
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
