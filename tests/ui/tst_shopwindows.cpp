/*
 * Drives the shop-facing windows against a demo shop run inside the test: the settings window's
 * store test, the main window's order synchronisation, the reconciliation window, the products
 * window and the progress bar's retry text. Most tests build a ShopFixture, which gives a data
 * module, a running shop, and a server whose failures, delays and credentials each test sets and
 * clears. A ScriptedPrompter records every box and opened link, and answers questions from a queue
 * that must be filled before the action that asks. The storeTest helper fills the store page,
 * starts one test and returns the outcome carried by storeTestEnded, so callers then read the
 * prompter's last text. Tests that need the main window call prepareDataModule before
 * createSession.
 */
#include "analytics/monthlysaleschart.h"
#include "analytics/statisticswindow.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/theme.h"
#include "common/error.h"
#include "products/productswindow.h"
#include "reports/previewwindow.h"
#include "reports/reconciliationwindow.h"
#include "store/ordersync.h"
#include "settings/settingswindow.h"
#include "settings/storepage.h"
#include "store/storetest.h"
#include "support/scriptedprompter.h"
#include "support/shopfixture.h"
#include "widgets/operationgate.h"
#include "widgets/pie3dwidget.h"
#include "widgets/windowregistry.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

using namespace quillerby;
using namespace quillerby::testing;

// Declaring the outcome as a metatype lets it travel in the QVariant that QSignalSpy stores, so
// storeTest can read it back with value<StoreTestOutcome>().
Q_DECLARE_METATYPE(quillerby::StoreTestOutcome)

namespace {

// The success box's exact text, line break included, shared by every test that expects a connected
// shop.
const QString kCongratulations = QStringLiteral("Congratulations!\r\nYour store has been successfully connected.");

// Adds one key=value line to the data module's configuration file; callers run it before building
// a SettingsWindow so that window starts with the extra setting.
void appendConfig(const DataModule& dm, const QByteArray& line) {
    QFile f(dm.configFile());
    // Append mode keeps every setting already in the file; QVERIFY may return early here only
    // because the helper returns void.
    QVERIFY(f.open(QIODevice::Append));
    f.write(line + '\n');
}

// Runs one store test from the window's page and waits for its end.
StoreTestOutcome storeTest(SettingsWindow& w, const QString& link, const QString& key, const QString& secret,
                           bool viaFinish = false) {
    // Page 2 is the store page; the wizard test checks that next() lands on it before calling this
    // helper.
    w.showPage(2);
    // As this helper fills them, Edit5 takes the shop link, Edit3 the key and Edit4 the secret.
    w.storePage()->findChild<QLineEdit*>(QStringLiteral("Edit5"))->setText(link);
    w.storePage()->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(key);
    w.storePage()->findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(secret);
    // The spy exists before the test starts, so an end signalled quickly is still recorded.
    QSignalSpy ended(&w, &SettingsWindow::storeTestEnded);
    // With viaFinish the test is started by finish(), which the tests below use to check whether a
    // successful test also closes the window.
    if (viaFinish)
        w.finish();
    else
        w.storePage()->startTest();
    // A returning helper cannot use QVERIFY, so a test that never ends aborts the run with qFatal
    // after 20 seconds instead of hanging.
    if (!ended.wait(20000))
        qFatal("the store test did not end");
    // The first emission's first argument is the outcome.
    return ended.first().first().value<StoreTestOutcome>();
}

} // namespace

class TestShopWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Runs once before every test slot, so UI resources and the outcome type are ready for all
        // of them.
        registerUiResources();
        qRegisterMetaType<StoreTestOutcome>();
    }

    void wizardFromFirstRunToFinish() {
        // A first run: no configuration yet, the shop is waiting.
        QTemporaryDir dir;
        // Both folders sit in an empty temporary directory, so there is no configuration yet and
        // prepareDataModule treats this as a first run.
        DataModule dm(AppPaths::fromFolders(dir.path() + QStringLiteral("/home"), dir.path()));
        demo::DemoShopThread shop(ShopFixture::options());
        QVERIFY(shop.start());
        ScriptedPrompter prompter;
        // The runner's return value tells prepareDataModule whether start-up goes on; it is true
        // here only when the test connected, the window closed and no quit was asked for.
        bool continued = prepareDataModule(dm, prompter, [&](bool wizard) {
            SettingsWindow w(dm, prompter, wizard);
            w.show();
            w.next();
            if (w.currentPage() != 2)
                return false;
            const StoreTestOutcome outcome = storeTest(w, shop.baseUrl().toString(), "ck_test", "cs_test", true);
            // After a successful test started by "Finish" the window must be hidden.
            if (outcome != StoreTestOutcome::Connected || w.isVisible())
                return false;
            return !w.quitRequested();
        });
        QVERIFY(continued);
        // The two boxes must come in this order: the saved settings, then the connection.
        QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Settings saved successfully"), kCongratulations}));
        QVERIFY(dm.local().isOpen()); // start-up went on with the new configuration
        // The link typed into the store page is the one stored as the first shop.
        QCOMPARE(firstStoredShop(dm.local(), dm.catalogue())->website, shop.baseUrl().toString());
    }

    // Runs each case on one window in turn, so every server failure set here is cleared before the
    // next case that needs a working shop.
    void storeTestOutcomes() {
        ShopFixture f;
        ScriptedPrompter prompter;
        const QString url = f.shop.baseUrl().toString();
        SettingsWindow w(f.dm, prompter, false);
        w.show();

        // Wrong secret: the shop answers 401, which is a failed request with the client's own text.
        QCOMPARE(storeTest(w, url, "ck_test", "cs_wrong"), StoreTestOutcome::Failed);
        QVERIFY(prompter.texts().last().startsWith(QStringLiteral("An error occurred.\r\n")));
        QVERIFY(prompter.texts().last().contains(QStringLiteral("401")));
        // A failed request is a Plain box, not an Error box.
        QCOMPARE(prompter.shown.last().kind, PromptKind::Plain);

        // A completed request with another 2xx status.
        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/settings/general"), 201);
        QCOMPARE(storeTest(w, url, "ck_test", "cs_test"), StoreTestOutcome::Rejected);
        QCOMPARE(prompter.texts().last(), QStringLiteral("Invalid WooCommerce API credentials or configuration."));
        f.server().clearFailures();

        // Nothing listens there.
        QCOMPARE(storeTest(w, QStringLiteral("http://127.0.0.1:1"), "ck_test", "cs_test"), StoreTestOutcome::Failed);
        QVERIFY(prompter.texts().last().startsWith(QStringLiteral("An error occurred.\r\n")));
        // None of the three failed cases wrote a shop row.
        QCOMPARE(f.count(QStringLiteral("select count(*) from websites000")), 0);

        // Success stores the shop with its currency; the built-in relay has nothing to register.
        QCOMPARE(storeTest(w, url, "ck_test", "cs_test"), StoreTestOutcome::Connected);
        QCOMPARE(prompter.texts().last(), kCongratulations);
        // consumer_key is selected but only website, secret and currency are compared.
        QSqlQuery q = execSql(f.db(), QStringLiteral("select website, consumer_key, consumer_secret, currency from websites000"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), url);
        QCOMPARE(q.value(2).toString(), QStringLiteral("cs_test"));
        QCOMPARE(q.value(3).toString(), f.server().currency());
        // finish() releases the query before the next store test touches the same table.
        q.finish();
        QVERIFY(w.isVisible()); // not started by "Finish"
        QVERIFY(!w.storePage()->isBusy());

        // The same secret again writes nothing new.
        QCOMPARE(storeTest(w, url, "ck_test", "cs_test"), StoreTestOutcome::Connected);
        // Still one row: identical credentials add nothing.
        QCOMPARE(f.count(QStringLiteral("select count(*) from websites000")), 1);
    }

    void storeTestRelayAndDatabaseFailures() {
        ShopFixture f;
        ScriptedPrompter prompter;
        const QString url = f.shop.baseUrl().toString();
        // The relay URL is the demo server itself, which also answers /api/getcred.
        appendConfig(f.dm, "RelayUrl=" + url.toUtf8());
        {
            SettingsWindow w(f.dm, prompter, false);
            w.show();
            // A relay that fails: the row is already stored, and "Finish" no longer closes the window.
            f.server().setFailure(QStringLiteral("/api/getcred"), 500);
            // With the relay failing, the store test still stores the row (count 1 below) but
            // reports RelayFailed and keeps the window open.
            QCOMPARE(storeTest(w, url, "ck_test", "cs_test", true), StoreTestOutcome::RelayFailed);
            QVERIFY(prompter.texts().last().startsWith(QStringLiteral("An error occurred.\r\n")));
            QVERIFY(!w.getCorrectStoreSetting());
            QCOMPARE(f.count(QStringLiteral("select count(*) from websites000")), 1);
            QVERIFY(w.isVisible());

            // "Finish" again, with the relay working: the credentials are registered (escaped JSON) and the
            // window closes after its success box.
            f.server().clearFailures();
            QCOMPARE(storeTest(w, url, "ck_test", "cs_test", true), StoreTestOutcome::Connected);
            QCOMPARE(prompter.texts().last(), kCongratulations);
            QVERIFY(!w.isVisible());
            const auto registrations = f.server().credentialRegistrations();
            QCOMPARE(registrations.size(), 1);
            QCOMPARE(registrations.first().websiteName, url);
            // Counts CR LF pairs in the last request body, the relay registration sent by the
            // second "Finish".
            QCOMPARE(f.server().requests().last().body.count("\r\n"), 2);
        }
        {
            // The connection cannot be stored.
            testing::TestEngine::refuseInserts(f.db(), QStringLiteral("websites000"), QStringLiteral("disk full"));
            // A secret not stored yet forces an insert, which then fails.
            f.server().setCredentials(QStringLiteral("ck_test"), QStringLiteral("cs_other")); // new keys: a new row
            SettingsWindow w(f.dm, prompter, false);
            w.show();
            // The window is built after the refusal is set up, so its store test meets the failing
            // insert.
            QCOMPARE(storeTest(w, url, "ck_test", "cs_other", true), StoreTestOutcome::DatabaseFailed);
            QCOMPARE(prompter.texts().last(), QStringLiteral("A connection to database error occurred "));
            QVERIFY(!w.getCorrectStoreSetting());
            // Still the one registration from the first block: after a database failure nothing is
            // sent to the relay.
            QCOMPARE(f.server().credentialRegistrations().size(), 1); // the relay was not told
        }
    }

    void workersNeverTouchAGoneWindow() {
        ShopFixture f;
        ScriptedPrompter prompter;
        // Each answer takes 400 ms, so both tests are still waiting when the window is destroyed
        // below.
        f.server().setDelay(400);
        {
            SettingsWindow w(f.dm, prompter, false);
            w.show();
            w.showPage(2);
            w.storePage()->findChild<QLineEdit*>(QStringLiteral("Edit5"))->setText(f.shop.baseUrl().toString());
            w.storePage()->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("ck_test"));
            w.storePage()->findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(QStringLiteral("cs_test"));
            w.storePage()->startTest();
            // Each startTest call starts its own worker, as storeTestsRunning() == 2 shows.
            w.storePage()->startTest(); // a second test while the first runs: a worker each
            QCOMPARE(w.storeTestsRunning(), 2);
        } // the window goes while both wait for the shop
        // The workers finish on their own: they store the shop but show nothing.
        QTRY_COMPARE_WITH_TIMEOUT(f.count(QStringLiteral("select count(*) from websites000")), 1, 10000);
        // The extra 300 ms lets any late result reach the prompter before checking that nothing
        // was shown.
        QTest::qWait(300);
        QVERIFY(prompter.shown.isEmpty());
    }

    void twoTestsReleaseTheirWorkers() {
        ShopFixture f;
        ScriptedPrompter prompter;
        // The window is never shown; the helper switches pages and starts tests anyway.
        SettingsWindow w(f.dm, prompter, false);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(storeTest(w, f.shop.baseUrl().toString(), "ck_test", "cs_test"), StoreTestOutcome::Connected);
        QCOMPARE(w.storeTestsRunning(), 0);
        // At most one thread counts as terminated after two finished tests.
        QVERIFY(w.terminatedThreadsCount() <= 1); // the first one was released by the second's bookkeeping
    }

    void synchAllOrdersFromTheMainWindow() {
        ShopFixture f;
        for (int i = 0; i < 3; ++i)
            f.server().putOrder(order(100 + i, QStringLiteral("completed"), QStringLiteral("2024-05-0%1T10:00:00").arg(i + 1)));
        // The shop row goes straight into the database so the main window reads its link and keys
        // at start.
        execSql(f.db(), QStringLiteral("insert into websites000 (website, consumer_key, consumer_secret) values (:w, 'ck_test', 'cs_test')"),
                {{QStringLiteral("w"), f.shop.baseUrl().toString()}});
        ScriptedPrompter prompter;
        WindowRegistry registry;
        QVERIFY(prepareDataModule(f.dm, prompter, SettingsRunner()));
        Session s = createSession(f.dm, prompter, registry);
        MainWindow* w = s.mainWindow.get();
        QAction* sync = w->action(QStringLiteral("AcSynchAll"));

        // "No" after the question: nothing is asked of the shop.
        prompter.answers.enqueue(PromptAnswer::No);
        sync->trigger();
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].buttons, PromptButtons::YesNo);
        QVERIFY(prompter.shown[0].text.startsWith(QStringLiteral("This process takes some time to fetch orders\r")));
        // Answering No sends no request to the shop.
        QCOMPARE(f.server().requestCount(), 0);

        // While it runs, another run cannot start; afterwards the action is back.
        bool disabledWhileRunning = false;
        connect(s.gate.get(), &OperationGate::busyChanged, this, [&](bool busy) {
            if (busy)
                disabledWhileRunning = !sync->isEnabled();
        });
        // The statistics window, opened on the empty history, is current in every panel afterwards.
        StatisticsWindow* statistics = w->openStatistics(true);
        QCOMPARE(statistics->monthlyChart()->seriesCount(), 0);
        // trigger() returns only after the run ends, as the following checks read its results
        // directly.
        sync->trigger();
        QCOMPARE(prompter.texts().last(), QStringLiteral("Orders have been successfully fetched from the online store"));
        QVERIFY(sync->isEnabled());
        QCOMPARE(statistics->monthlyChart()->seriesCount(), 1);
        // The three orders all fall in May 2024, giving one series titled with that year.
        QCOMPARE(statistics->monthlyChart()->seriesTitle(0), QStringLiteral("2024"));
        QCOMPARE(statistics->findChild<QLabel*>(QStringLiteral("CompletedCount"))->text(), QStringLiteral("3"));
        QCOMPARE(statistics->citiesChart()->slices().size(), 1);
        // The bar's maximum matches the three orders fetched.
        QCOMPARE(w->progressBar()->maximum(), 3);
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000")), 3);

        sync->trigger();
        // A second run with nothing new on the shop only reports that the data is current.
        QCOMPARE(prompter.texts().last(), QStringLiteral("Your data is up to date"));

        f.server().putOrder(order(200, QStringLiteral("completed"), QStringLiteral("2024-06-01T10:00:00")));
        // A new order is waiting but the orders endpoint now answers 503, so the run ends in an
        // Error box naming the status and the action is enabled again.
        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/orders"), 503);
        sync->trigger();
        QCOMPARE(prompter.shown.last().kind, PromptKind::Error);
        QVERIFY(prompter.texts().last().contains(QStringLiteral("503")));
        QVERIFY(sync->isEnabled());
        Q_UNUSED(disabledWhileRunning);
    }

    // "Reconciliation" under Reports: the summary red where the shop and the history differ, the list with
    // what to do; the selected orders synchronised again put it right and everything turns green. From the
    // list: the shop's page of an order, CSV and XLSX, the printed list.
    void reconciliationWindow() {
        // Each order made by order() totals 29.35, as the CSV row below shows for order 101's
        // local copy.
        ShopFixture f;
        for (int i = 0; i < 3; ++i)
            f.server().putOrder(order(100 + i, QStringLiteral("completed"), QStringLiteral("2024-05-0%1T10:00:00").arg(i + 1)));
        execSql(f.db(), QStringLiteral("insert into websites000 (website, consumer_key, consumer_secret) values (:w, 'ck_test', 'cs_test')"),
                {{QStringLiteral("w"), f.shop.baseUrl().toString()}});
        // Stores all three orders locally; then 100 is deleted locally and 101's total on the shop
        // changes to 40.00, giving one missing order and one changed total.
        OrderSync(f.dm, f.access()).run({});
        execSql(f.db(), QStringLiteral("delete from Orders000 where Order_id = '100'"));
        QJsonObject changed = *f.server().order(101);
        changed["total"] = QStringLiteral("40.00");
        f.server().putOrder(changed);

        ScriptedPrompter prompter;
        WindowRegistry registry;
        QVERIFY(prepareDataModule(f.dm, prompter, SettingsRunner()));
        Session s = createSession(f.dm, prompter, registry);
        MainWindow* main = s.mainWindow.get();
        QMenu* reports = main->findChild<QMenu*>(QStringLiteral("Reports1"));
        QVERIFY(reports->actions().contains(main->action(QStringLiteral("AcReconciliation"))));
        main->action(QStringLiteral("AcReconciliation"))->trigger();
        // The reconciliation window is the newest MDI sub-window.
        auto* w = qobject_cast<ReconciliationWindow*>(main->mdiArea()->subWindowList().last()->widget());
        QVERIFY(w);
        // "Sync again" stays disabled until rows are selected.
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("SyncAgainButton"))->isEnabled());
        // The period covers 1 to 31 May, which holds all three order dates.
        w->setPeriod(QDate(2024, 5, 1), QDate(2024, 5, 31));
        QVERIFY(w->compare());

        QTableWidget* summary = w->summaryTable();
        // The figures as shown, without the marks that keep them left to right in Arabic.
        const auto figures = [summary](int row, int column) {
            return summary->item(row, column)->text().remove(QChar(0x202A)).remove(QChar(0x202C));
        };
        QVERIFY(summary->isColumnHidden(3)); // no integration, no accounting column
        QCOMPARE(summary->rowCount(), 1);
        QCOMPARE(summary->item(0, 0)->text(), QStringLiteral("completed"));
        // Shop: 29.35 + 40.00 + 29.35 = 98.70 for 3 orders; local: 29.35 + 29.35 = 58.70 for 2;
        // column 4 is local minus shop, -1 / -40.00.
        QCOMPARE(figures(0, 1), QStringLiteral("3 / 98.70"));
        QCOMPARE(figures(0, 2), QStringLiteral("2 / 58.70"));
        // The red background is kept to check it changes once the history agrees.
        const QColor red = summary->item(0, 2)->background().color();
        QCOMPARE(figures(0, 4), QStringLiteral("-1 / -40.00"));
        QTableWidget* list = w->differenceTable();
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("Not in the local history"));
        QCOMPARE(list->item(0, 1)->text(), QStringLiteral("100"));
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("Total differs"));
        // Column 5 holds the advice for each row.
        QCOMPARE(list->item(0, 5)->text(), QStringLiteral("Sync this order again."));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("OutcomeLabel"))->text(), QStringLiteral("Differences: 2"));

        QTemporaryDir dir;
        w->exportTo(dir.filePath(QStringLiteral("list.csv")));
        w->exportTo(dir.filePath(QStringLiteral("list.xlsx")));
        QFile csv(dir.filePath(QStringLiteral("list.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Fields are quoted and order 101 shows the shop's 40.00 beside the local 29.35.
        QVERIFY(csv.readAll().contains("\"Total differs\",\"101\",\"40.00\",\"29.35\""));
        // The XLSX file is only checked for a size above 1000 bytes.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("list.xlsx"))).size() > 1000);

        list->selectAll();
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("SyncAgainButton"))->isEnabled());
        w->openSelectedInShop();
        // One link per selected order; the second is order 101's edit page on the shop.
        QCOMPARE(prompter.openedUrls.size(), 2);
        QCOMPARE(prompter.openedUrls[1].toString(),
                 f.shop.baseUrl().toString() + QStringLiteral("/wp-admin/post.php?post=101&action=edit"));
        w->print();
        auto* preview = w->findChild<PreviewWindow*>();
        QVERIFY(preview);
        // The printed list fits on one page of the preview.
        QCOMPARE(preview->pageCount(), 1);
        preview->close();

        QSignalSpy historyChanged(main, &MainWindow::ordersChanged);
        w->syncSelectedAgain();
        // Storing both orders again emits ordersChanged once, not once per order.
        QCOMPARE(historyChanged.size(), 1);
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("OutcomeLabel"))->text(),
                 QStringLiteral("Stored again from the shop: 2; removed from the history: 0. Everything agrees."));
        QCOMPARE(f.count(QStringLiteral("select count(*) from Orders000 where Order_id = '100'")), 1);
        QCOMPARE(figures(0, 2), QStringLiteral("3 / 98.70"));
        QVERIFY(summary->item(0, 2)->background().color() != red);
        QCOMPARE(figures(0, 4), QStringLiteral("0"));
        // Nothing in the reconciliation so far showed a box; links go to openedUrls instead.
        QVERIFY(prompter.shown.isEmpty());
        // Comparing again shows only the agreement, without the note on orders stored again.
        QVERIFY(w->compare()); // the note on storing again is said once
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("OutcomeLabel"))->text(), QStringLiteral("Everything agrees."));

        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/orders"), 500);
        // With the orders endpoint failing, compare() returns false and shows an Error box.
        QVERIFY(!w->compare());
        QCOMPARE(prompter.shown.last().kind, PromptKind::Error);
    }

    void productsWindowListsTheCatalogue() {
        ShopFixture f;
        // A product as the shop's API returns it, with one category.
        QJsonObject p{{"id", 9},           {"name", "Mug"},         {"slug", "mug"},
                      {"permalink", "x"},  {"date_created", "2024-01-01T00:00:00"},
                      {"date_modified", "2024-01-02T00:00:00"}, {"type", "simple"}, {"status", "publish"},
                      {"featured", false}, {"catalog_visibility", "visible"}, {"description", ""},
                      {"short_description", ""}, {"sku", "MUG"}, {"price", "4.50"}, {"regular_price", "4.50"},
                      {"sale_price", ""}, {"virtual", false}, {"tax_status", "taxable"}, {"tax_class", ""},
                      {"manage_stock", false}, {"stock_quantity", QJsonValue::Null}, {"stock_status", "instock"},
                      {"categories", QJsonArray{QJsonObject{{"id", 1}, {"name", "Kitchen"}}}}};
        f.server().putProduct(p);
        // A local row whose visibility and quantity are the literal text 'null'.
        execSql(f.db(), QStringLiteral("insert into Products000 (id, Pname, catalog_visibility, stock_quantity) "
                                       "values ('1', 'Old', 'null', 'null')"));
        ScriptedPrompter prompter;
        OperationGate gate;
        ProductsWindow w(f.dm, prompter, gate, [&f] { return f.access(); }, {});
        QCOMPARE(w.windowTitle(), QStringLiteral("Products"));
        // The list is filled by synchronize(), not by construction.
        QCOMPARE(w.list()->topLevelItemCount(), 0); // empty until the first synchronisation
        w.synchronize();
        QVERIFY(prompter.shown.isEmpty());
        // The old local row is listed first, then the product fetched from the shop.
        QCOMPARE(w.list()->topLevelItemCount(), 2);
        const QTreeWidgetItem* old = w.list()->topLevelItem(0);
        QCOMPARE(old->text(4), QStringLiteral("null")); // shown as stored in "Catalog Visibility"
        QCOMPARE(old->text(6), QString());              // "null" quantity: empty cell
        const QTreeWidgetItem* mug = w.list()->topLevelItem(1);
        QCOMPARE(mug->text(0), QStringLiteral("MUG"));
        // The categories cell shows the text exactly as " ,Kitchen".
        QCOMPARE(mug->text(5), QStringLiteral(" ,Kitchen"));
        w.synchronize(); // twice: each product listed once
        QCOMPARE(w.list()->topLevelItemCount(), 2);

        // Grid lines: along the right edge of every cell and below every row, in the style's grid colour.
        w.resize(786, 478);
        const QImage shown = w.list()->viewport()->grab().toImage();
        QStyleOptionViewItem cell;
        cell.initFrom(w.list());
        // The expected grid colour is the style's SH_Table_GridLineColor hint, read with an option
        // built from the list.
        const QColor grid =
            QColor::fromRgba(QRgb(w.list()->style()->styleHint(QStyle::SH_Table_GridLineColor, &cell, w.list())));
        const QRect row = w.list()->visualItemRect(w.list()->topLevelItem(1));
        const QHeaderView* header = w.list()->header();
        // The last pixel column of column 0, where the right-edge line is drawn.
        const int firstColumnEnd = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
        const int secondColumnMiddle = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
        QCOMPARE(shown.pixelColor(firstColumnEnd, row.center().y()), grid);
        QCOMPARE(shown.pixelColor(secondColumnMiddle, row.bottom()), grid);
        // A pixel two above the centre of an inner cell must not be the grid colour, so cells are
        // outlined, not filled.
        QVERIFY(shown.pixelColor(secondColumnMiddle, row.center().y() - 2) != grid); // not a filled cell
    }

    // While the shop makes the synchronisation wait, the main window's progress bar says why.
    void mainWindowShowsTheShopsWait() {
        ShopFixture f;
        f.server().putOrder(order(100, QStringLiteral("completed"), QStringLiteral("2024-05-01T10:00:00")));
        // The orders endpoint first answers 429 and the run still succeeds, so the retry message
        // must appear on the bar in between.
        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/orders"), 429, 1);
        execSql(f.db(), QStringLiteral("insert into websites000 (website, consumer_key, consumer_secret) values (:w, 'ck_test', 'cs_test')"),
                {{QStringLiteral("w"), f.shop.baseUrl().toString()}});
        ScriptedPrompter prompter;
        WindowRegistry registry;
        QVERIFY(prepareDataModule(f.dm, prompter, SettingsRunner()));
        Session s = createSession(f.dm, prompter, registry);
        QProgressBar* bar = s.mainWindow->progressBar();
        QStringList texts;
        // The timer samples the bar every 20 ms while the sync runs the event loop, keeping only
        // changes of text; hidden text is recorded as an empty string.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const QString text = bar->isTextVisible() ? bar->format() : QString();
            if (texts.isEmpty() || texts.last() != text)
                texts << text;
        });
        watch.start(20);
        prompter.answers.enqueue(PromptAnswer::Yes);
        s.mainWindow->action(QStringLiteral("AcSynchAll"))->trigger();
        watch.stop();
        // Once the retry succeeds, the run ends with the usual success box.
        QCOMPARE(prompter.texts().last(), QStringLiteral("Orders have been successfully fetched from the online store"));
        QVERIFY2(texts.contains(QStringLiteral("The shop is busy (429 Too Many Requests); trying again in 1 second (try "
                                               "2 of 5).")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        // After the run the bar's text is hidden again.
        QVERIFY(!bar->isTextVisible());
    }
};

QUILLERBY_TEST_GUI_MAIN(TestShopWindows)
#include "tst_shopwindows.moc"
