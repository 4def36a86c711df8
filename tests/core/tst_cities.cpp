/*
 * Tests how city texts are turned into cities: the normalised key, the seeded city list, matching
 * texts through CityTable, merges and their undo as seen by charts, filters and the command line,
 * and city names following the interface language. Fixture builds on OrderHistory and adds helpers
 * that store one-order customers and read back the stored columns, the per-city chart and the
 * customers filtered by city. Most slots make their own Fixture and must call setUp() before using
 * it. The per-row matching test shares one fixture in m_shared, which cleanupTestCase releases.
 */
#include "analytics/customerlist.h"
#include "analytics/statistics.h"
#include "cities/citykey.h"
#include "cities/cityseed.h"
#include "cities/citytable.h"
#include "common/amounts.h"
#include "common/error.h"
#include "config/language.h"
#include "demoshop/demoshop.h"
#include "orders/workingorders.h"
#include "store/ordersync.h"
#include "support/orderhistory.h"

#include <QProcess>
#include <QtTest>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

struct Fixture : OrderHistory {
    // Each call builds a new CityTable or CustomerList over the fixture's database and catalogue,
    // so every read sees the state left by the last merge or undo.
    CityTable table() { return CityTable(db(), dm.catalogue()); }
    CustomerList customers() { return CustomerList(db(), dm.catalogue()); }
    // A customer of their own (e-mail and mobile) per order.
    void customer(const QString& name, const QString& city, const QString& total = QStringLiteral("10.00")) {
        Order o;
        o.date = at(2024, 5, 1);
        o.name = name;
        o.city = city;
        o.total = total;
        // The mobile number is built from nextId, so each order gets a different number and counts
        // as its own customer in the per-city counts.
        o.mobile = QStringLiteral("05%1").arg(nextId);
        add(o);
    }
    // The stored orders as they are, every column that a merge could touch.
    QStringList ordersAsStored() {
        QStringList out;
        // Ordering by order_id makes two snapshots directly comparable; the test that uses this
        // checks that merges and undos leave every stored city, e-mail and total as it was.
        QSqlQuery q =
            execSql(db(), QStringLiteral("select order_id, _billing_city, billing_email, order_total "
                                         "from Orders000 order by order_id"));
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString());
        return out;
    }
    // Keeps the row order that perCity returns, so comparisons against this list also check the
    // order of the slices.
    QStringList chart() {
        QStringList out;
        const TableRows rows = customers().perCity();
        for (int r = 0; r < rows.rows.size(); ++r)
            out << rows.value(r, "CityName").toString() + QLatin1Char('=') +
                       QString::number(rows.value(r, "CustomerCount").toInt());
        return out;
    }
    QStringList namesIn(const QString& city) {
        QStringList out;
        const TableRows rows = customers().inCity(city);
        for (int r = 0; r < rows.rows.size(); ++r)
            out << rows.value(r, "billing_first_name").toString();
        return out;
    }
};

// Takes the list by value and sorts the copy, for comparisons where order does not matter.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// Writes each slice as label=value with two decimals, for example a value of 50 under Riyadh
// becomes "Riyadh=50.00".
QStringList slices(const QList<LabelValue>& rows) {
    QStringList out;
    for (const LabelValue& v : rows)
        out << v.label + QLatin1Char('=') + QString::number(v.value, 'f', 2);
    return out;
}

} // namespace

class TestCities : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> m_shared;
private slots:
    // Runs after the last slot, so the shared fixture and its database outlive every row of the
    // matching test.
    void cleanupTestCase() { m_shared.reset(); }

    // The rows cover the key rules: trim, lowercase, collapse whitespace including tab and
    // no-break space, hyphen as space, a leading "Al" or Arabic article dropped only as a separate
    // first word, direction marks, tatweel and diacritics removed, alef forms, yeh forms and
    // word-final ta marbuta folded, and presentation forms and full-width letters decomposed.
    void cityKey_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        const QString riyadh = QStringLiteral("رياض");
        QTest::newRow("trimmed, case") << "  RIYADH "
                                       << "riyadh";
        QTest::newRow("inner spaces") << "Khamis    Mushait"
                                      << "khamis mushait";
        QTest::newRow("tab and no-break space") << "Khamis\t\u00a0Mushait"
                                                << "khamis mushait";
        QTest::newRow("hyphen as a space") << "Khamis-Mushait"
                                           << "khamis mushait";
        QTest::newRow("Al with a space") << "Al Riyadh"
                                         << "riyadh";
        QTest::newRow("Al with a hyphen") << "Al-Khobar"
                                          << "khobar";
        QTest::newRow("al in small letters") << "al khobar"
                                             << "khobar";
        // "Al" in a later word is only turned into a spaced word, because only a leading article
        // is removed.
        QTest::newRow("Al inside the name stays") << "Hafar Al-Batin"
                                                  << "hafar al batin";
        QTest::newRow("Al joined on stays") << "Alkhobar"
                                            << "alkhobar";
        QTest::newRow("Al alone stays") << "Al"
                                        << "al";
        QTest::newRow("Arabic article") << "الرياض" << riyadh;
        QTest::newRow("Arabic without article") << "رياض" << riyadh;
        QTest::newRow("right-to-left mark and space") << "الرياض\u200f " << riyadh;
        QTest::newRow("left-to-right mark first") << "\u200eالرياض" << riyadh;
        QTest::newRow("isolate marks") << "\u2067الرياض\u2069" << riyadh;
        QTest::newRow("tatweel") << "الريـــاض" << riyadh;
        QTest::newRow("diacritics") << "الرِّيَاض" << riyadh;
        QTest::newRow("hamza above") << "أبها"
                                     << "ابها";
        QTest::newRow("hamza below") << "الإسكندرية"
                                     << "اسكندريه";
        QTest::newRow("madda") << "آل"
                               << "ال";
        QTest::newRow("alef maqsura") << "نزوى"
                                      << "نزوي";
        QTest::newRow("Persian yeh") << "دبی"
                                     << "دبي";
        QTest::newRow("ta marbuta at the end") << "جدة"
                                               << "جده";
        // Only the article at the very start goes; the second word keeps "ال", while ta marbuta is
        // folded at the end of both words.
        QTest::newRow("ta marbuta of each word, article inside kept") << "المدينة المنورة"
                                                                      << "مدينه المنوره";
        QTest::newRow("presentation forms") << "\ufe9f\ufeaa\ufe93"
                                            << "جده";
        // The ligature decomposes into lam and alef, and the resulting leading "لا" is not the
        // article "ال", so nothing is stripped.
        QTest::newRow("lam-alef ligature") << "\ufefb\ufeae"
                                           << "لار";
        QTest::newRow("full-width letters") << "ＤＵＢＡＩ"
                                            << "dubai";
        QTest::newRow("German sharp s folds") << "STRASSE"
                                              << "strasse";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("marks only") << "\u200f\u200e "
                                    << "";
        // An article with nothing after it is kept, as "Al" alone is, so the key never becomes
        // empty because of the article rule.
        QTest::newRow("article with nothing after it") << "ال"
                                                       << "ال";
        QTest::newRow("other letters untouched") << "Jeddah2"
                                                 << "jeddah2";
    }
    void cityKey() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(quillerby::cityKey(text), key);
    }

    // Every spelling the program ships names one city only, and the cities it must know are there.
    void seedSpellingsNameOneCityEach() {
        // owner maps each key to the city that first produced it; a different city producing the
        // same key fails, while a city repeating its own key passes, because the default passed to
        // value() is the current city.
        QHash<QString, QString> owner;
        QSet<QString> names;
        int saudi = 0;
        for (const SeedCity& c : seedCities()) {
            QVERIFY2(!names.contains(c.name), qPrintable(c.name));
            names.insert(c.name);
            QVERIFY2(!c.arabic.isEmpty(), qPrintable(c.name));
            if (c.country == QLatin1String("SA"))
                ++saudi;
            for (const QString& s : QStringList{c.name, c.arabic} + c.spellings) {
                const QString key = quillerby::cityKey(s);
                QVERIFY2(!key.isEmpty(), qPrintable(s));
                QVERIFY2(owner.value(key, c.name) == c.name,
                         qPrintable(QStringLiteral("%1 names %2 and %3").arg(s, owner.value(key), c.name)));
                owner.insert(key, c.name);
            }
        }
        // Requires at least 40 cities with country SA, as well as the named Gulf cities listed
        // below.
        QVERIFY(saudi >= 40);
        for (const char* capital : {"Riyadh", "Abu Dhabi", "Kuwait City", "Doha", "Manama", "Muscat", "Dubai",
                                    "Sharjah", "Jeddah", "Mecca", "Medina", "Dammam"})
            QVERIFY2(names.contains(QLatin1String(capital)), capital);
    }

    // An empty expected city means the text matches no city, and nameOf then gives an empty
    // string.
    void textsMatchTheirCity_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("city");
        QTest::newRow("name") << "Riyadh"
                              << "Riyadh";
        QTest::newRow("Arabic") << "الرياض"
                                << "Riyadh";
        QTest::newRow("Arabic with a mark and a space") << "الرياض\u200e "
                                                        << "Riyadh";
        QTest::newRow("small letters, space") << "riyadh "
                                              << "Riyadh";
        QTest::newRow("article") << "Al Riyadh"
                                 << "Riyadh";
        QTest::newRow("transliteration") << "Ar-Riyadh"
                                         << "Riyadh";
        QTest::newRow("Jeddah without hamza") << "جده"
                                              << "Jeddah";
        QTest::newRow("Makkah") << "MAKKAH"
                                << "Mecca";
        QTest::newRow("Medina in Arabic") << "المدينه المنوره"
                                          << "Medina";
        QTest::newRow("Khobar") << "Al-Khobar"
                                << "Al Khobar";
        QTest::newRow("Abu Dhabi with a space in Arabic") << "أبو ظبي"
                                                          << "Abu Dhabi";
        QTest::newRow("Abu Dhabi without") << "ابوظبي"
                                           << "Abu Dhabi";
        QTest::newRow("Kuwait") << "مدينة الكويت"
                                << "Kuwait City";
        QTest::newRow("Doha") << "الدوحة"
                              << "Doha";
        QTest::newRow("Manama") << "Al Manamah"
                                << "Manama";
        QTest::newRow("Muscat") << "مسقط"
                                << "Muscat";
        // Hofuf is accepted as a spelling of the Al Ahsa entry, so it maps there rather than being
        // left unmatched.
        QTest::newRow("Hofuf belongs to Al Ahsa") << "Hofuf"
                                                  << "Al Ahsa";
        // Never guessed: a typing error or a longer name stays as written.
        QTest::newRow("typing error") << "Riyadhh"
                                      << "";
        QTest::newRow("longer name") << "New Riyadh"
                                     << "";
        QTest::newRow("district") << "Riyadh Olaya"
                                  << "";
        QTest::newRow("foreign city") << "Springfield"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textsMatchTheirCity() {
        QFETCH(QString, text);
        QFETCH(QString, city);
        // One database for the whole table.
        if (!m_shared) {
            m_shared = std::make_unique<Fixture>();
            QVERIFY(m_shared->setUp());
        }
        const CityTable t = m_shared->table();
        // Resolves the text to a city and back to its name, so the row checks both the match and
        // the name shown for it.
        QCOMPARE(t.nameOf(t.cityOf(text)), city);
    }

    // The demo shop's customers write their city in English or in Arabic; each city is one slice after.
    void demoShopSlicesCollapseToTheirCities() {
        Fixture f;
        demo::DemoShopOptions o;
        o.key = QStringLiteral("ck_test");
        o.secret = QStringLiteral("cs_test");
        // The server engine gets fewer orders, which keeps that run shorter; the fixed seed and
        // clock make the shop's data repeatable.
        o.orders = TestEngine::isServer() ? 300 : 1500;
        o.products = 20;
        o.seed = 7;
        o.now = QDateTime(QDate(2026, 12, 1), QTime(12, 0));
        demo::DemoShopThread shop(o);
        QString error;
        QVERIFY2(shop.start(&error), qPrintable(error));
        // The fixture is set up only after the shop has started; the sync then pulls the shop's
        // orders into the fixture's database through its base URL and keys.
        QVERIFY(f.setUp());
        OrderSync(f.dm, ShopAccess{shop.baseUrl().toString(), o.key, o.secret, {}}).run({});

        // Before: one slice per stored text.
        QHash<QString, double> before;
        double ordersTotal = 0;
        {
            QSqlQuery q = execSql(
                f.db(), QStringLiteral(
                            "select _billing_city, order_total from Orders000 where status = 'completed'"));
            while (q.next()) {
                // A total that does not parse counts as zero, both in its city's sum and in the
                // overall total.
                const double v = parseAmount(q.value(1).toString()).value_or(0);
                before[q.value(0).toString()] += v;
                ordersTotal += v;
            }
        }
        const QList<LabelValue> after =
            StatisticsQueries(f.db(), f.dm.catalogue()).salesByCity(DateRange::everything());
        qInfo("slices before: %d, after: %d; Riyadh %.2f and %s %.2f before", int(before.size()),
              int(after.size()), before.value("Riyadh"), "الرياض", before.value(QStringLiteral("الرياض")));
        qInfo("after: %s", qPrintable(slices(after).join(QStringLiteral(", "))));
        // The order history keeps the billing "state" as its city: regions, emirates, governorates and
        // WooCommerce's state codes, each written in English or in Arabic by the demo shop's customers.
        const QHash<QString, QString> cityOf{
            {"Riyadh", "Riyadh"},
            {"الرياض", "Riyadh"},
            {"Makkah", "Mecca"},
            {"مكة المكرمة", "Mecca"},
            {"Madinah", "Medina"},
            {"المدينة المنورة", "Medina"},
            {"Eastern Province", "Eastern Province"},
            {"المنطقة الشرقية", "Eastern Province"},
            {"Dubai", "Dubai"},
            {"دبي", "Dubai"},
            {"Abu Dhabi", "Abu Dhabi"},
            {"أبوظبي", "Abu Dhabi"},
            {"Sharjah", "Sharjah"},
            {"الشارقة", "Sharjah"},
            {"EGC", "Cairo"},
            {"EGALX", "Alexandria"},
            // Left as written: US states, the empty text, and "the capital" (below).
            {"CA", "CA"},
            {"NY", "NY"},
            {"TX", "TX"},
            {"", ""},
            {"Al Asimah", "Al Asimah"},
            {"العاصمة", "العاصمة"}};
        QHash<QString, qint64> expected;
        for (auto it = before.begin(); it != before.end(); ++it) {
            // Every stored city text must appear in the map above, so a new spelling from the demo
            // shop fails here and names itself.
            QVERIFY2(cityOf.contains(it.key()), qPrintable(it.key()));
            // Sums are kept in whole cents, for example 1234.56 becomes 123456, so the comparisons
            // work on integers and not on float sums.
            expected[cityOf.value(it.key())] += qRound64(it.value() * 100);
        }
        // Both the English and the Arabic Riyadh must be present, otherwise the collapse of two
        // texts into one slice would not be exercised.
        QVERIFY(before.contains("Riyadh") && before.contains(QStringLiteral("الرياض")));
        QHash<QString, qint64> got;
        double afterTotal = 0;
        for (const LabelValue& v : after) {
            // A label that shows up twice in the chart means two slices were not joined into one
            // city.
            QVERIFY2(!got.contains(v.label), qPrintable(v.label));
            got[v.label] = qRound64(v.value * 100);
            afterTotal += v.value;
        }
        QCOMPARE(got.keys().size(), expected.keys().size());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(qAbs(got.value(it.key(), -1) - it.value()) <= 1, qPrintable(it.key()));
        // The overall total must not change: joining slices only moves money between labels.
        QCOMPARE(qRound64(afterTotal * 100), qRound64(ordersTotal * 100));
        // Returns -1 cents for an absent label, so a missing slice can never equal a sum, which is
        // never negative.
        const auto slice = [](const QList<LabelValue>& rows, const QString& label) {
            for (const LabelValue& v : rows)
                if (v.label == label)
                    return qRound64(v.value * 100);
            return qint64(-1);
        };
        const auto sum = [&](std::initializer_list<const char*> texts) {
            double v = 0;
            for (const char* t : texts)
                v += before.value(QString::fromUtf8(t));
            return qRound64(v * 100);
        };
        // "Al Asimah" ("the capital") names a governorate in several countries: never guessed, it is left
        // to merge, and then it is one slice too.
        QStringList unmatched;
        // After the sync, the only texts left unmatched may be the US state codes and the two
        // spellings of "the capital".
        for (const UnmatchedCity& u : f.table().unmatched())
            unmatched << u.text;
        for (const QString& u : unmatched)
            QVERIFY2(QStringList({"Al Asimah", "CA", "NY", "TX", "العاصمة"}).contains(u), qPrintable(u));
        // Both spellings are merged into Kuwait City, which had no slice before, so two slices
        // become one.
        f.table().merge({"Al Asimah", "العاصمة"}, "Kuwait City", QDateTime::currentDateTime());
        const QList<LabelValue> merged =
            StatisticsQueries(f.db(), f.dm.catalogue()).salesByCity(DateRange::everything());
        QCOMPARE(merged.size(), after.size() - 1);
        QCOMPARE(slice(merged, "Kuwait City"), sum({"Al Asimah", "العاصمة"}));
        qInfo("after merging Al Asimah: %s", qPrintable(slices(merged).join(QStringLiteral(", "))));
    }

    // A merge joins texts into one city for the chart and the filter, is taken back by undo, and never
    // changes a stored order.
    void mergeChangesChartAndFilterNotTheOrders() {
        Fixture f;
        QVERIFY(f.setUp());
        f.customer("Ann", "Riyadh");
        f.customer("Bob", "الرياض");
        f.customer("Cid", "Sprinfield");
        f.customer("Dan", "Springfield");
        f.customer("Eve", "springfield ");
        f.customer("Fay", "Springfeld");
        f.customer("Gus", "Shelbyville");
        // Prepares the customer view before the first chart or filter read.
        f.customers().ensureView();
        const QStringList stored = f.ordersAsStored();
        const QStringList chartBefore = f.chart();
        // Riyadh comes first with two customers because its English and Arabic texts count as one
        // city.
        QCOMPARE(chartBefore.first(), QStringLiteral("Riyadh=2"));
        QCOMPARE(f.namesIn(QStringLiteral("الرياض")), (QStringList{"Ann", "Bob"}));
        // The server engine treats "Springfield" and "springfield " as the same value when
        // filtering, and the embedded engine does not, which gives 2 or 1.
        QCOMPARE(f.namesIn(QStringLiteral("Springfield")).size(), TestEngine::isServer() ? 2 : 1);

        const CityTable t = f.table();
        QStringList unmatched;
        for (const UnmatchedCity& u : t.unmatched())
            unmatched << u.text.trimmed().toLower();
        unmatched.removeDuplicates();
        // "Springfield" and "springfield " are two texts on the embedded engine, one on the server.
        QCOMPARE(unmatched.size(), 4);

        // merge returns the id that undo takes later; the four texts together name four customers.
        const int merge = t.merge({"Sprinfield", "springfield ", "Springfeld", "Springfield"}, "Springfield",
                                  QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        QCOMPARE(f.chart(), (QStringList{"Springfield=4", "Riyadh=2", "Shelbyville=1"}));
        QCOMPARE(f.namesIn(QStringLiteral("springfield")), (QStringList{"Cid", "Dan", "Eve", "Fay"}));
        // Filtering by any text in the merge, even the misspelled one, finds all four customers of
        // the merged city.
        QCOMPARE(f.namesIn(QStringLiteral("Sprinfield")), (QStringList{"Cid", "Dan", "Eve", "Fay"}));
        QCOMPARE(f.customers().cities(), (QStringList{"Riyadh", "Shelbyville", "Springfield"}));
        QCOMPARE(slices(StatisticsQueries(f.db(), f.dm.catalogue()).salesByCity(DateRange::everything())),
                 (QStringList{"Springfield=40.00", "Riyadh=20.00", "Shelbyville=10.00"}));
        QCOMPARE(t.unmatched().size(), 1);
        QCOMPARE(t.merges().size(), 1);
        QCOMPARE(t.merges().first().city, QStringLiteral("Springfield"));

        // Into a city of the table: a name of it is taken as the city.
        const int second =
            t.merge({"Shelbyville"}, "ar riyadh", QDateTime(QDate(2026, 12, 13), QTime(10, 5)));
        QCOMPARE(f.chart(), (QStringList{"Springfield=4", "Riyadh=3"}));
        QCOMPARE(f.namesIn(QStringLiteral("Riyadh")), (QStringList{"Ann", "Bob", "Gus"}));

        // A name of another city is not taken from it; nothing of the merge is written.
        QVERIFY_THROWS_EXCEPTION(
            Error, t.merge({"Shelbyville", "Dubai"}, "Springfield", QDateTime::currentDateTime()));
        QVERIFY_THROWS_EXCEPTION(Error, t.merge({"Riyadh"}, "Springfield", QDateTime::currentDateTime()));
        QVERIFY_THROWS_EXCEPTION(Error, t.merge({"Gus"}, " ", QDateTime::currentDateTime()));
        QVERIFY_THROWS_EXCEPTION(Error, t.merge({}, "Springfield", QDateTime::currentDateTime()));
        QCOMPARE(t.merges().size(), 2);
        QCOMPARE(f.chart(), (QStringList{"Springfield=4", "Riyadh=3"}));

        // A merge into the city that an earlier merge made keeps that one from being undone first.
        const int third = t.merge({"Shelby"}, "Springfield", QDateTime::currentDateTime());
        QVERIFY_THROWS_EXCEPTION(Error, t.undo(merge));
        // Undoing in the reverse order of creation succeeds; undoing a merge that has already been
        // undone throws.
        t.undo(third);
        t.undo(second);
        t.undo(merge);
        QVERIFY_THROWS_EXCEPTION(Error, t.undo(merge));
        QCOMPARE(f.chart(), chartBefore);
        QVERIFY(t.merges().isEmpty());
        // Undoing the merge that created Springfield removes that city, so the text no longer
        // resolves to any city.
        QCOMPARE(t.nameOf(t.cityOf(QStringLiteral("Springfield"))), QString());
        for (const CityRow& c : t.cities())
            QVERIFY2(c.name != QLatin1String("Springfield"), "the city the merge made is gone");
        // The same merge again makes the city again.
        t.undo(t.merge({"Springfeld"}, "Springfield", QDateTime::currentDateTime()));
        QCOMPARE(f.chart(), chartBefore);
        // The stored orders are unchanged after every merge and undo, so merges change only how
        // texts are grouped.
        QCOMPARE(f.ordersAsStored(), stored);
    }

    // A city's name follows the interface's language wherever it is shown; a text of no city stays as
    // written, a city made by a merge keeps the one name it has, and either name finds every spelling.
    void namesFollowTheInterfaceLanguage_data() {
        QTest::addColumn<bool>("arabic");
        // The order of the names is fixed, and the test slot reads them by position into local
        // variables.
        QTest::addColumn<QStringList>("names"); // Riyadh, Jeddah, Mecca, Kuwait City, then the rest
        QTest::newRow("English") << false << QStringList{"Riyadh",      "Jeddah",      "Mecca",
                                                         "Kuwait City", "Springfield", "Shelbyville"};
        QTest::newRow("Arabic") << true << QStringList{"الرياض",       "جدة",         "مكة المكرمة",
                                                       "مدينة الكويت", "Springfield", "Shelbyville"};
    }
    void namesFollowTheInterfaceLanguage() {
        QFETCH(bool, arabic);
        QFETCH(QStringList, names);
        Fixture f;
        QVERIFY(f.setUp());
        const QList<QPair<QString, QString>> customers{
            {"Ann", "Riyadh"},    {"Bob", "الرياض"},     {"Cid", "jeddah"},      {"Dan", "مكه"},
            {"Eve", "Al Asimah"}, {"Fay", "Springfeld"}, {"Gus", "Springfield"}, {"Hal", "Shelbyville"}};
        const QStringList totals{"30.00", "20.00", "25.00", "5.00", "1.00", "4.00", "3.00", "2.00"};
        for (int i = 0; i < customers.size(); ++i) {
            f.customer(customers[i].first, customers[i].second, totals[i]);
            // The same rows also go into copyfromexcel, so the working-table chart has the same
            // data to compare against the statistics query.
            execSql(f.db(),
                    "insert into copyfromexcel (order_id, _billing_city, order_total) values (:id, :c, :t)",
                    {{"id", QString::number(i + 1)}, {"c", customers[i].second}, {"t", totals[i]}});
        }
        f.customers().ensureView();
        const CityTable t = f.table();
        // Al Asimah becomes part of Kuwait City, and the misspelling creates Springfield, a city
        // with only the one name given.
        t.merge({"Al Asimah"}, "Kuwait City", QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        t.merge({"Springfeld"}, "Springfield", QDateTime(QDate(2026, 12, 13), QTime(10, 5)));

        Translation translation;
        QVERIFY(translation.install(arabic ? Language::Arabic : Language::English));
        const QString riyadh = names[0], jeddah = names[1], mecca = names[2], kuwait = names[3],
                      springfield = names[4], shelbyville = names[5];
        // Slices run from the largest value down: Riyadh 30+20=50, Jeddah 25, Springfield 4+3=7,
        // Mecca 5, Shelbyville 2, and Kuwait City 1 from the merged Al Asimah.
        const QStringList expectedSlices{riyadh + "=50.00", jeddah + "=25.00",     springfield + "=7.00",
                                         mecca + "=5.00",   shelbyville + "=2.00", kuwait + "=1.00"};
        QCOMPARE(slices(StatisticsQueries(f.db(), f.dm.catalogue()).salesByCity(DateRange::everything())),
                 expectedSlices);
        QList<LabelValue> working;
        // The working-table chart must give the same labels and values as the statistics query, in
        // the same order.
        for (const ChartSlice& c : WorkingTables(f.dm).chart(WorkingChart::SalesByCity))
            working.append({c.label, c.value});
        QCOMPARE(slices(working), expectedSlices);

        const QStringList box = f.customers().cities();
        // The city box holds one entry per city in the interface's language, and the texts of no
        // city appear as written.
        QCOMPARE(sorted(box), sorted({riyadh, jeddah, mecca, kuwait, springfield, shelbyville}));
        QCOMPARE(sorted(f.chart()), sorted({riyadh + "=2", jeddah + "=1", mecca + "=1", kuwait + "=1",
                                            springfield + "=2", shelbyville + "=1"}));
        const TableRows all = f.customers().all();
        QStringList listed;
        for (int r = 0; r < all.rows.size(); ++r)
            listed << all.value(r, "billing_first_name").toString() + QLatin1Char('=') +
                          all.value(r, "CityName").toString();
        QCOMPARE(listed, (QStringList{"Ann=" + riyadh, "Bob=" + riyadh, "Cid=" + jeddah, "Dan=" + mecca,
                                      "Eve=" + kuwait, "Fay=" + springfield, "Gus=" + springfield,
                                      "Hal=" + shelbyville}));
        // Filtering by the translated name and preparing the rows for printing keep the translated
        // city name.
        const TableRows printed = CustomerList::forPrinting(f.customers().inCity(jeddah));
        QCOMPARE(printed.value(0, "CityName").toString(), jeddah);

        // The box's entry, either name or a spelling finds the same customers.
        for (const QString& name :
             {riyadh, QStringLiteral("Riyadh"), QStringLiteral("الرياض"), QStringLiteral("ar-riyadh")})
            QCOMPARE(f.namesIn(name), (QStringList{"Ann", "Bob"}));
        QCOMPARE(f.namesIn(mecca), QStringList{"Dan"});
        QCOMPARE(f.namesIn(kuwait), QStringList{"Eve"});
        QCOMPARE(f.namesIn(springfield), (QStringList{"Fay", "Gus"}));
        QStringList found;
        // Filtering by every box entry in turn finds each customer exactly once, so no city is
        // left out of the box.
        for (const QString& entry : box)
            found += f.namesIn(entry);
        QCOMPARE(sorted(found), (QStringList{"Ann", "Bob", "Cid", "Dan", "Eve", "Fay", "Gus", "Hal"}));

        QStringList merged;
        for (const CityMerge& m : t.merges())
            merged << m.city;
        // The merges are listed newest first by the times given, so Springfield comes before
        // Kuwait City.
        QCOMPARE(merged, (QStringList{springfield, kuwait}));
        // "Jiddah" is matched to Jeddah and shown under the name for the current language.
        QCOMPARE(t.nameOf(t.cityOf(QStringLiteral("Jiddah"))), jeddah);
    }

    // The command line lists, merges and undoes.
    void commandLine() {
        Fixture f;
        QVERIFY(f.setUp());
        f.customer("Ann", "الرياض", "5.00");
        f.customer("Bob", "Riyadh ", "6.00");
        f.customer("Cid", "Sprinfield");
        f.customer("Dan", "Springfeld");
        f.customer("Eve", "Springfeld");
        // Runs the command-line program against the fixture's home directory and waits up to a
        // minute; the exit code is returned together with stdout and stderr joined.
        const auto cli = [&](const QStringList& args) {
            QProcess p;
            p.start(QStringLiteral(QUILLERBY_CLI), QStringList{"--home", f.dir.path() + "/home"} + args);
            p.waitForFinished(60000);
            return qMakePair(p.exitCode(),
                             QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
        };
        auto r = cli({"cities", "unmatched"});
        QCOMPARE(r.first, 0);
        // Unmatched texts come one per line with a tab and their count, largest count first; both
        // Riyadh texts match and are left out.
        QCOMPARE(r.second, QStringLiteral("Springfeld\t2\nSprinfield\t1\n"));
        r = cli({"cities", "list"});
        QCOMPARE(r.first, 0);
        // A list line holds the name, the Arabic name, the country and the customer count; the 2
        // includes the text "Riyadh " with its trailing space.
        QVERIFY2(r.second.startsWith(QStringLiteral("Riyadh\tالرياض\tSA\t2\n")), qPrintable(r.second));
        r = cli({"cities", "merge", "--into", "Springfield", "Springfeld", "Sprinfield"});
        QVERIFY2(r.first == 0, qPrintable(r.second));
        QVERIFY2(r.second.startsWith(QStringLiteral("Merge 1: ")), qPrintable(r.second));
        QCOMPARE(cli({"cities", "unmatched"}).second, QString());
        // The merged city has empty Arabic and country fields and three customers, which puts it
        // ahead of Riyadh.
        QVERIFY(cli({"cities", "list"}).second.startsWith(QStringLiteral("Springfield\t\t\t3\nRiyadh\t")));
        // A merge with no texts exits with code 1.
        r = cli({"cities", "merge", "--into", "Springfield"});
        QCOMPARE(r.first, 1);
        r = cli({"cities", "undo", "1"});
        QVERIFY2(r.first == 0, qPrintable(r.second));
        QCOMPARE(cli({"cities", "unmatched"}).second, QStringLiteral("Springfeld\t2\nSprinfield\t1\n"));
        // Undoing merge 1 a second time fails with exit code 1.
        QCOMPARE(cli({"cities", "undo", "1"}).first, 1);
    }
};

QUILLERBY_TEST_GUILESS_MAIN(TestCities)
#include "tst_cities.moc"
