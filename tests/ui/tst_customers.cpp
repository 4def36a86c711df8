// The customer list: its view, the list query's three statements, the window's state and its printed list.

#include "analytics/customerlist.h"
#include "cities/citieswindow.h"
#include "config/language.h"
#include "customers/customerlistmodel.h"
#include "customers/customerlistwindow.h"
#include "report/export/tableexport.h"
#include "report/render/reportfonts.h"
#include "support/reporthistory.h"
#include "support/scriptedprompter.h"
#include "support/testengine.h"
#include "support/testhome.h"
#include "widgets/pie3dwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

// Fixture for each test: a fresh test home whose database handle `dm` the customer list and
// windows read, built in the constructor so a test never starts on a half-made home.
struct Home : TestHome {
    Home() {
        // qFatal ends the whole run rather than one test, since no later step can work without the
        // home.
        if (!setUp())
            qFatal("set-up failed");
    }
    // The fields are positional: order id, e-mail, order date, first name, total, status, city and
    // mobile, then optionally address, device and country, as the first test's expectations line
    // up with them.
    void add(const HistoryOrder& o) { addHistoryOrder(dm, o); }
    // The customers of the test below: four in two cities, one whose city changed on a later order.
    void addShop() {
        add({"1", "amal@x", "2024-01-05T10:00:00", "Amal", "10.00", "completed", "Riyadh", "0501111"});
        add({"2", "bader@x", "2024-01-06T10:00:00", "Bader", "20.00", "completed", "Jeddah", "0502222"});
        add({"3", "carla@x", "2024-01-07T10:00:00", "Carla", "30.00", "completed", "Riyadh", "0503333"});
        add({"4", "dana@x", "2024-01-08T10:00:00", "Dana", "40.00", "completed", "Jeddah", "0555123"});
        // Zed's earliest order is in Dammam, so Zed's contact city is Dammam; the later Khobar
        // order only adds to the total, 50 + 50 = 100.
        add({"5", "zed@x", "2024-01-09T10:00:00", "Zed", "50.00", "completed", "Dammam", "0504444"});
        // Same e-mail and mobile as the order above, so it joins Zed's customer rather than making
        // a sixth.
        add({"6", "zed@x", "2024-05-09T10:00:00", "Zed", "50.00", "completed", "Khobar", "0504444"});
    }
    // Formats each row as "id:first name". The id is the row's number in that result, not the
    // order id: a Riyadh filter gives 1:Amal and 2:Carla although Carla's order is 3.
    QStringList names(const TableRows& rows) {
        QStringList out;
        for (int r = 0; r < rows.rows.size(); ++r)
            out << rows.value(r, QStringLiteral("id")).toString() + QLatin1Char(':') +
                       rows.value(r, QStringLiteral("billing_first_name")).toString();
        return out;
    }
};

// The window model's version of names(): column 0 is the ID and column 2 the Customer, as the
// header list in the window test shows.
QStringList modelNames(const CustomerListModel* m) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->cell(r, 0) + QLatin1Char(':') + m->cell(r, 2);
    return out;
}

} // namespace

// m_shop holds the one database shared by every row of filterAndSearch; it is made on the first
// row and dropped in cleanupTestCase.
class TestCustomers : public QObject {
    Q_OBJECT
    std::unique_ptr<Home> m_shop;
private slots:
    // Fails the whole test case if the report fonts cannot be registered, since printDocument
    // below lays text out with them.
    void initTestCase() { QVERIFY(quillerby::report::registerReportFonts()); }
    // Checks three grouping rules: one customer per e-mail regardless of case, every order's total
    // summed whatever its status, and contact fields taken from the earliest order by date.
    void aCustomerIsTheFirstOrdersContactWithAllOrdersTotals() {
        Home h;
        CustomerList list(h.dm);
        // The view is made before any order is added, and all() still sees the orders inserted
        // afterwards.
        list.ensureView();
        // Inserted out of date order: the earliest by date gives the contact data, not the first inserted.
        h.add({"11", "a@x", "2024-02-01T09:00:00", "Later Name", "20", "completed", "Jeddah", "0511",
               "Addr 2", "Mobile", "AE"});
        h.add({"10", "a@x", "2024-01-01T09:00:00", "First Name", "10.5", "completed", "Riyadh", "0510",
               "Addr 1", "Desktop", "SA"});
        // "A@X" falls into the same customer as "a@x". The cancelled order still counts, and its
        // "1,030.25" is read with the thousands separator dropped.
        h.add({"12", "A@X", "2024-03-01T09:00:00", "Last Name", "1,030.25", "cancelled", "Dammam", "0512",
               "Addr 3", "Tablet", "KW"});
        const TableRows rows = list.all();
        QCOMPARE(rows.rows.size(), 1);
        QCOMPARE(rows.fields, CustomerList::fieldNames());
        // The id is the row number, so the single customer is 1.
        QCOMPARE(rows.value(0, "id").toInt(), 1);
        // 20 + 10.5 + 1030.25 = 1060.75, taking in all three orders whatever their status.
        QCOMPARE(rows.value(0, "total_order_amount").toDouble(), 1060.75);
        // The last order date is the latest order by date (1 March), while the contact fields
        // below come from the earliest (1 January).
        QCOMPARE(storedDateTime(rows.value(0, "last_order_date")), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        const QStringList contact{rows.value(0, "billing_first_name").toString(),
                                  rows.value(0, "billing_address_1").toString(),
                                  rows.value(0, "mobile").toString(),
                                  rows.value(0, "City").toString(),
                                  rows.value(0, "Device").toString(),
                                  rows.value(0, "country").toString()};
        QCOMPARE(contact, (QStringList{"First Name", "Addr 1", "0510", "Riyadh", "Desktop", "SA"}));
    }

    // A null e-mail and an empty e-mail are kept apart. The two null-mail orders form one customer
    // without contact data, and the empty-mail order is a customer of its own.
    void ordersWithoutAnEmailAreOneCustomerWithoutContact() {
        Home h;
        h.add({"1", QString(), "2024-01-01T09:00:00", "Nobody", "5"});
        h.add({"2", QString(), "2024-01-02T09:00:00", "Nobody Else", "6"});
        h.add({"3", "", "2024-01-03T09:00:00", "Empty Mail", "7"});
        CustomerList list(h.dm);
        list.ensureView();
        const TableRows rows = list.all();
        // Two customers: the null-mail group of orders 1 and 2, and the empty-mail order 3.
        QCOMPARE(rows.rows.size(), 2);
        // By first name: the null group's missing name sorts first on both engines.
        QVERIFY(rows.value(0, "billing_email").isNull());
        // 5 + 6 = 11, the two null-mail orders summed.
        QCOMPARE(rows.value(0, "total_order_amount").toDouble(), 11.0);
        for (const char* f :
             {"billing_first_name", "billing_address_1", "mobile", "City", "Device", "country"})
            QVERIFY2(rows.value(0, f).isNull(), f);
        // The empty-string e-mail stays an empty string, not null, and keeps its own first name.
        QCOMPARE(rows.value(1, "billing_email").toString(), QString(""));
        QCOMPARE(rows.value(1, "billing_first_name").toString(), QString("Empty Mail"));
    }

    // Each row names the call (`city` for inCity, anything else for search), the text given to it,
    // and the "id:name" rows expected against the shop of addShop.
    void filterAndSearch_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("city renumbered") << "city"
                                         << "Riyadh" << QStringList{"1:Amal", "2:Carla"};
        QTest::newRow("city in other case") << "city"
                                            << "jeddah" << QStringList{"1:Bader", "2:Dana"};
        QTest::newRow("city only on a later order") << "city"
                                                    << "Khobar" << QStringList{};
        // The Arabic text finds the customers whose orders are stored with the English spelling.
        QTest::newRow("city in Arabic finds every spelling") << "city"
                                                             << "الرياض" << QStringList{"1:Amal", "2:Carla"};
        QTest::newRow("spelling with the article") << "city"
                                                   << "Al-Dammam" << QStringList{"1:Zed"};
        // No near match: one extra letter finds nothing.
        QTest::newRow("text of no city, as written") << "city"
                                                     << "Riyadhh" << QStringList{};
        QTest::newRow("city of the first order") << "city"
                                                 << "Dammam" << QStringList{"1:Zed"};
        // A quote in the city text must reach the query as text, not break the statement.
        QTest::newRow("city with a quote") << "city"
                                           << "O'Fallon" << QStringList{};
        QTest::newRow("name part") << "search"
                                   << "ar" << QStringList{"1:Carla"};
        // Only Dana's mobile holds "5123"; no name does.
        QTest::newRow("mobile part, name not") << "search"
                                               << "5123" << QStringList{"1:Dana"};
        // The underscore matches one character: "Ama" in Amal and "ana" in Dana fit a_a, while
        // Carla and Bader have no such a?a run.
        QTest::newRow("underscore is a wildcard") << "search"
                                                  << "a_a" << QStringList{"1:Amal", "2:Dana"};
        QTest::newRow("percent is a wildcard") << "search"
                                               << "B%r" << QStringList{"1:Bader"};
        // The text is searched for as it stands. The order count check in filterAndSearch shows
        // all six orders are still there after this row.
        QTest::newRow("quote and statement text stay text")
            << "search"
            << "'; delete from Orders000; --" << QStringList{};
        QTest::newRow("nothing matches") << "search"
                                         << "qqq" << QStringList{};
    }
    void filterAndSearch() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // One database for every row (a server database is slow to make).
        if (!m_shop) {
            m_shop = std::make_unique<Home>();
            m_shop->addShop();
            // The view is made once for the shared database; later rows only query it.
            CustomerList(m_shop->dm).ensureView();
        }
        Home& h = *m_shop;
        CustomerList list(h.dm);
        QCOMPARE(h.names(kind == "city" ? list.inCity(text) : list.search(text)), expected);
        // Runs after every row: addShop's six orders must remain, so no search text changed the
        // table.
        QCOMPARE(scalar(h.dm.local(), "select count(*) from Orders000").toInt(), 6);
    }
    void cleanupTestCase() { m_shop.reset(); }

    // The city list and the chart draw on different data. cities() takes every order's city under
    // its city-table name, while perCity() counts each customer once, under the city of its first
    // order.
    void citiesAndChart() {
        Home h;
        h.addShop();
        // An empty city, which the city list leaves out but the chart keeps as a slice.
        h.add({"7", "nocity@x", "2024-02-01T10:00:00", "Yara", "1", "completed", ""});
        CustomerList list(h.dm);
        list.ensureView();
        // Each city under its name in the city table ("Khobar" is a spelling of Al Khobar).
        QCOMPARE(list.cities(), (QStringList{"Al Khobar", "Dammam", "Jeddah", "Riyadh"}));
        const TableRows chart = list.perCity();
        QStringList slices;
        for (int r = 0; r < chart.rows.size(); ++r)
            slices << chart.value(r, "City").toString() + QLatin1Char('=') +
                          chart.value(r, "CustomerCount").toString();
        // Counts fall from high to low and ties run by name, so the empty name comes before
        // Dammam. Zed counts under Dammam, and Yara gives the unnamed slice.
        QCOMPARE(slices, (QStringList{"Jeddah=2", "Riyadh=2", "=1", "Dammam=1"}));
    }

    // A vwCustomerList that already exists is not replaced, even after two ensureView calls; the
    // list reads the one row the test's own view gives.
    void anExistingViewIsLeftAsItIs() {
        Home h;
        h.addShop();
        execSql(h.dm.local(),
                "create view vwCustomerList as select 'kept@x' as billing_email, "
                "Post_date as last_order_date, 1.0 as total_order_amount, 'Kept' as billing_first_name, "
                "'' as billing_address_1, '' as mobile, 'Here' as City, '' as Device, '' as country "
                "from Orders000 where Order_id = '1'");
        CustomerList list(h.dm);
        list.ensureView();
        list.ensureView();
        QCOMPARE(h.names(list.all()), QStringList{"1:Kept"});
    }

    // The window loads after construction, the count label keeps the first load's customer count,
    // and filter and search only change the model.
    void windowLoadsOnceAndKeepsTheCount() {
        Home h;
        h.addShop();
        ScriptedPrompter prompter;
        CustomerListWindow w(h.dm, prompter);
        QCOMPARE(w.objectName(), QString("Form8"));
        QCOMPARE(w.windowTitle(), QString("Customer List"));
        QCOMPARE(w.countText(), QString("0")); // the first load is queued
        // QTRY_VERIFY spins the event loop until the queued first load has run.
        QTRY_VERIFY(w.isLoaded());
        QCOMPARE(w.countText(), QString("5"));
        QStringList items;
        for (int i = 0; i < w.cityBox()->count(); ++i)
            items << w.cityBox()->itemText(i);
        // "ALL CITIES" leads, then the names from the list's cities().
        QCOMPARE(items, (QStringList{"ALL CITIES", "Al Khobar", "Dammam", "Jeddah", "Riyadh"}));
        // Three slices, one for each contact city (Jeddah, Riyadh, Dammam). The first holds 2
        // customers.
        QCOMPARE(w.chart()->slices().size(), 3);
        QCOMPARE(w.chart()->slices().first().value, 2.0);
        QCOMPARE(w.chart()->title(), QString("Clients By State"));
        QCOMPARE(modelNames(w.model()), (QStringList{"1:Amal", "2:Bader", "3:Carla", "4:Dana", "5:Zed"}));
        QStringList headers;
        for (int c = 0; c < w.model()->columnCount(); ++c)
            headers << w.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(headers, (QStringList{"ID", "Last Date Purchase", "Customer", "Total Order", "State",
                                       "Addresss", "Phone", "Email", "Device", "Country"}));
        // Zed's two orders, 50 + 50, shown as "100". Column 4 gives Zed's first-order city and
        // column 7 the e-mail.
        QCOMPARE(w.model()->cell(4, 3), QString("100"));
        QCOMPARE(w.model()->cell(4, 4), QString("Dammam"));
        QCOMPARE(w.model()->cell(4, 7), QString("zed@x"));

        // Enter in the city box filters; the count stays that of the first load.
        w.cityBox()->setEditText("Riyadh");
        // Return in the city box's editor filters without a call to filterByCity.
        QTest::keyClick(w.cityBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(modelNames(w.model()), (QStringList{"1:Amal", "2:Carla"}));
        QCOMPARE(w.countText(), QString("5"));
        w.searchBox()->setText("5123");
        QTest::keyClick(w.searchBox(), Qt::Key_Return);
        QCOMPARE(modelNames(w.model()), QStringList{"1:Dana"});
        // "ALL CITIES" is not a city name: filtering with it restores all five customers.
        w.cityBox()->setEditText("ALL CITIES");
        w.filterByCity();
        QCOMPARE(w.model()->rowCount(), 5);
        // None of the filters so far needed a prompt.
        QVERIFY(prompter.shown.isEmpty());

        // Empty boxes warn and leave the list as it is.
        w.cityBox()->setEditText("");
        w.filterByCity();
        w.searchBox()->clear();
        w.search();
        QCOMPARE(prompter.texts(),
                 (QStringList{"Please select city first",
                              "Please enter a customer name or phone number to search for"}));
        // Both prompts are warnings, and the model keeps its last five rows.
        QCOMPARE(prompter.shown.first().kind, PromptKind::Warning);
        QCOMPARE(w.model()->rowCount(), 5);
    }

    // Rows take their height from the font, so an e-mail's underscore stays clear of the grid line at any
    // size; a customer without a city is one slice with an empty label.
    void rowsFollowTheFontAndNoCityIsAnEmptySlice() {
        Home h;
        h.add({"1", "a_b@x", "2024-01-05T10:00:00", "Amal", "10.00", "completed", "", "0501111"});
        h.add({"2", "c_d@x", "2024-01-06T10:00:00", "Bader", "20.00", "completed", "Riyadh", "0502222"});
        ScriptedPrompter prompter;
        CustomerListWindow w(h.dm, prompter);
        QTRY_VERIFY(w.isLoaded());
        QCOMPARE(w.chart()->slices().size(), 2);
        // Looks for the slice of the customer without a city; the other slice is Riyadh.
        int noCity = -1;
        for (int i = 0; i < w.chart()->slices().size(); ++i)
            if (w.chart()->slices()[i].label.isEmpty())
                noCity = i;
        QVERIFY(noCity >= 0);
        QCOMPARE(w.chart()->legendLabel(noCity), QString());

        // The window must be shown at a real size, or visualRect would give no usable row height.
        w.resize(1150, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Two sizes, so that a row height fixed for one font would fail on the other.
        for (int points : {9, 16}) {
            QFont font = w.list()->font();
            font.setPointSize(points);
            w.list()->setFont(font);
            QApplication::processEvents();
            // Column 7 is Email, whose underscore is the glyph that reaches lowest.
            const QRect row = w.list()->visualRect(w.model()->index(0, 7));
            // At least 4 px of room above the font's own height in every row.
            QVERIFY2(row.height() >= QFontMetrics(font).height() + 4,
                     qPrintable(QStringLiteral("%1 pt: row %2, font %3")
                                    .arg(points)
                                    .arg(row.height())
                                    .arg(QFontMetrics(font).height())));
        }
    }

    // With no orders, the window still loads: only the "ALL CITIES" entry, no rows or slices, no
    // prompts, and a printout of one page with no data rows.
    void emptyDatabase() {
        Home h;
        ScriptedPrompter prompter;
        CustomerListWindow w(h.dm, prompter);
        QTRY_VERIFY(w.isLoaded());
        QCOMPARE(w.countText(), QString("0"));
        QCOMPARE(w.cityBox()->count(), 1);
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(w.chart()->slices().isEmpty());
        QVERIFY(prompter.shown.isEmpty());
        const report::PreparedDocument doc = w.printDocument();
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.itemsNamed(0, "id").size(), 0);
    }

    // The printout follows the filtered list, not the whole database.
    void printShowsTheListAsItStands() {
        Home h;
        h.addShop();
        // Stored in Arabic: filtered and printed as the city it is.
        h.add({"8", "big@x", "2024-02-01T10:00:00", "Carl", "1,234.5", "completed", "الرياض", "0509"});
        ScriptedPrompter prompter;
        CustomerListWindow w(h.dm, prompter);
        QTRY_VERIFY(w.isLoaded());
        w.cityBox()->setEditText("Riyadh");
        // The Riyadh filter takes in Carl, whose order city is stored in Arabic.
        w.filterByCity();
        const report::PreparedDocument doc = w.printDocument();
        QCOMPARE(doc.pages.size(), 1);
        // One A4 page in landscape, 297 × 210 mm.
        QCOMPARE(doc.pages[0].size, QSizeF(297, 210));
        QStringList header;
        // The ten column headers are printed as items named Header1 to Header10.
        for (int i = 1; i <= 10; ++i)
            header << doc.itemsNamed(0, QStringLiteral("Header%1").arg(i)).value(0).text;
        QCOMPARE(header, (QStringList{"ID", "Customer Name", "City", "Address", "Mobile", "Last Order",
                                      "Email Address", "Orders Total", "Device", "Country"}));
        QCOMPARE(doc.itemsNamed(0, "Title").value(0).text, QString("Customer List"));
        QVERIFY(doc.itemsNamed(0, "Date").value(0).text.startsWith("Date:"));
        QStringList totals, names;
        for (const auto& item : doc.itemsNamed(0, "total_order_amount"))
            totals << item.text;
        for (const auto& item : doc.itemsNamed(0, "billing_first_name"))
            names << item.text;
        // Rows are ordered by first name, so Carl comes between Amal and Carla.
        QCOMPARE(names, (QStringList{"Amal", "Carl", "Carla"}));
        QStringList cities;
        for (const auto& item : doc.itemsNamed(0, "CityName"))
            cities << item.text;
        // Carl's Arabic-stored city prints under the same name as the others.
        QCOMPARE(cities, (QStringList{"Riyadh", "Riyadh", "Riyadh"}));
        // The list's State column shows the same.
        for (int c = 0; c < w.model()->columnCount(); ++c)
            if (CustomerListModel::fieldOf(c) == "CityName")
                QCOMPARE(w.model()->cell(1, c), QString("Riyadh"));
        QCOMPARE(w.model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString("State"));
        QCOMPARE(CustomerListModel::fieldOf(4), QString("CityName"));
        // Totals print with a comma for decimals and a dot for thousands: 1,234.5 is read as
        // 1234.5 and prints as "1.234,50".
        QCOMPARE(totals, (QStringList{"10,00", "1.234,50", "30,00"}));
        // The first row's last order date, Amal's only order, printed day first.
        QCOMPARE(doc.itemsNamed(0, "last_order_date").value(0).text, QString("05/01/2024 10:00:00"));
    }

    // CSV export writes the model as it stands after a search, with numbers unquoted and at full
    // precision.
    void exportWritesTheListWithNumbers() {
        Home h;
        h.addShop();
        // A total large enough that rounding to fewer digits on the way to the file would show.
        h.add({"8", "zed@x", "2024-06-09T10:00:00", "Zed", "1,234,567.89", "completed", "Khobar", "0504444"});
        ScriptedPrompter prompter;
        CustomerListWindow w(h.dm, prompter);
        QTRY_VERIFY(w.isLoaded());
        w.searchBox()->setText("Zed");
        // The search leaves Zed as the only row, so the file has a header and one data line.
        w.search();
        const QString path = h.dir.path() + "/customers.csv";
        w.exportTo(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("\"ID\",\"Last Date Purchase\",\"Customer\""), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("1,"), qPrintable(lines[1]));
        // Text fields are quoted and the total is not; the city is still that of Zed's first
        // order.
        QVERIFY2(lines[1].contains(",\"Zed\",1234667.89,\"Dammam\","), qPrintable(lines[1]));
    }

    // The cities window merges the selected names into the city chosen; the customer list's filter then finds
    // every customer of them, and undo takes the merge back.
    void citiesWindowMergesAndUndoes() {
        Home h;
        h.addShop();
        // Kim's, Lou's and Max's cities match no name in the city table. Lou's differs from Kim's
        // only in case and a trailing space.
        h.add({"7", "kim@x", "2024-01-10T10:00:00", "Kim", "5.00", "completed", "Jedah City", "0505555"});
        h.add({"8", "lou@x", "2024-01-11T10:00:00", "Lou", "5.00", "completed", "jedah city ", "0506666"});
        h.add({"9", "max@x", "2024-01-12T10:00:00", "Max", "5.00", "completed", "Gotham", "0507777"});
        ScriptedPrompter prompter;
        CitiesWindow w(h.dm, prompter);
        QCOMPARE(w.objectName(), QString("CitiesWindow"));
        QCOMPARE(w.windowTitle(), QString("Cities"));
        QTreeWidget* unmatched = w.unmatchedList();
        QStringList texts;
        // Trimmed and lower-cased, so that spellings which differ only in case and spaces compare
        // equal.
        for (int i = 0; i < unmatched->topLevelItemCount(); ++i)
            texts << unmatched->topLevelItem(i)->text(0).trimmed().toLower();
        // Two texts on the embedded engine, which keeps the trailing space, one on the server.
        texts.removeDuplicates();
        texts.sort();
        QCOMPARE(texts, (QStringList{"gotham", "jedah city"}));
        // Nothing selected: a warning, and the chooser is not asked.
        int asked = 0;
        QStringList offered;
        // The chooser records how often it is called and what it offered, and answers with
        // Jeddah's Arabic name. The merge list below shows that city as "Jeddah".
        w.setCityChooser([&](const QStringList& cities, QWidget*) {
            ++asked;
            offered = cities;
            return QStringLiteral("جدة");
        });
        // Nothing is selected yet, so only the warning below follows.
        w.mergeSelected();
        QCOMPARE(asked, 0);
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().text, QString("Select the names to merge first."));
        // Selects every item with Kim's and Lou's spelling, one item or two depending on the
        // engine.
        for (int i = 0; i < unmatched->topLevelItemCount(); ++i)
            if (unmatched->topLevelItem(i)->text(0).trimmed().toLower() == QLatin1String("jedah city"))
                unmatched->topLevelItem(i)->setSelected(true);
        w.mergeSelected();
        QCOMPARE(asked, 1);
        QVERIFY(offered.contains("Jeddah") && offered.contains("Riyadh"));
        QVERIFY(w.changed());
        // Only Gotham is left unmatched, and the one merge is listed under the chosen city.
        QCOMPARE(w.unmatchedList()->topLevelItemCount(), 1);
        QCOMPARE(w.mergeList()->topLevelItemCount(), 1);
        QCOMPARE(w.mergeList()->topLevelItem(0)->text(0), QString("Jeddah"));
        CustomerList list(h.dm);
        list.ensureView();
        // Kim and Lou are now found under Jeddah, numbered after Bader and Dana.
        QCOMPARE(h.names(list.inCity("Jeddah")), (QStringList{"1:Bader", "2:Dana", "3:Kim", "4:Lou"}));
        {
            // In Arabic the window names the cities in Arabic, in its merges and in what it offers.
            Translation arabic;
            QVERIFY(arabic.install(Language::Arabic));
            // A second window on the same database shows the merge already made.
            CitiesWindow ar(h.dm, prompter);
            QCOMPARE(ar.mergeList()->topLevelItem(0)->text(0), QString("جدة"));
            ar.unmatchedList()->topLevelItem(0)->setSelected(true);
            // Returns an empty name and keeps only what was offered. The final prompt count shows
            // this merge raised no message.
            ar.setCityChooser([&](const QStringList& cities, QWidget*) {
                offered = cities;
                return QString();
            });
            ar.mergeSelected();
            QVERIFY(offered.contains("جدة") && offered.contains("الرياض") && !offered.contains("Jeddah"));
        }

        w.mergeList()->topLevelItem(0)->setSelected(true);
        // Undoing the selected merge empties the merge list. The Jeddah filter then finds only the
        // two customers stored under it.
        w.undoSelected();
        QCOMPARE(w.mergeList()->topLevelItemCount(), 0);
        QCOMPARE(h.names(list.inCity("Jeddah")), (QStringList{"1:Bader", "2:Dana"}));
        // Still only the first warning: neither the Arabic window's merge nor the undo raised a
        // prompt.
        QCOMPARE(prompter.shown.size(), 1);
    }

    void helpOpensTheGuide() {
        Home h;
        ScriptedPrompter prompter;
        CustomerListWindow w(h.dm, prompter);
        QTRY_VERIFY(w.isLoaded());
        auto* help = w.findChild<QPushButton*>("Button6");
        QVERIFY(help);
        help->click();
        QCOMPARE(prompter.openedUrls.value(0).toString().section('/', 3), QString("guide#customers-list"));
    }
};

QUILLERBY_TEST_GUI_MAIN(TestCustomers)
#include "tst_customers.moc"
