/*
 * Checks start-up and the main window's frame: how prepareDataModule chooses between the wizard,
 * the settings window and going on, the boxes shown when the connection fails or the files were
 * edited by hand, and what createSession builds. Each test uses a Home, a TestHome with its own
 * scripted prompter and window registry; calling setUp writes a working configuration and
 * database, while leaving it out gives a first run. Other tests cover closing with and without a
 * running operation, the registry's lookups by name, the progress step and the about box.
 */
#include "analytics/statisticswindow.h"
#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/theme.h"
#include "config/datamodule.h"
#include "customers/customerlistwindow.h"
#include "db/databasesetup.h"
#include "db/sqlexec.h"
#include "settings/settingswindow.h"
#include "support/scriptedprompter.h"
#include "support/testhome.h"
#include "widgets/operationgate.h"
#include "widgets/windowregistry.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace quillerby;

namespace {

// setUp must run before prepareDataModule for a configured home; QVERIFY here fails the test from
// inside the helper.
struct Home : testing::TestHome {
    ScriptedPrompter prompter;
    WindowRegistry registry;
    void setUp() { QVERIFY(TestHome::setUp()); }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerUiResources(); }

    void firstRunWithoutSettingsWindowEnds() {
        Home h;
        // With no configuration and a runner that shows no window, start-up stops after the
        // not-set-up box and no local database is left open.
        QVERIFY(!prepareDataModule(h.dm, h.prompter, SettingsRunner()));
        QCOMPARE(h.prompter.texts(), QStringList{notSetUpText()});
        QVERIFY(!h.dm.local().isValid() || !h.dm.local().isOpen());
    }

    void firstRunOpensTheWizardBeforeAnythingElse() {
        Home h;
        QList<bool> runs;
        const bool go = prepareDataModule(h.dm, h.prompter, [&](bool wizard) {
            runs << wizard;
            if (wizard) // the wizard writes the configuration and creates the database
                h.setUp();
            return true;
        });
        QVERIFY(go);
        // The runner ran exactly once, as the wizard, and no box was shown.
        QCOMPARE(runs, QList<bool>{true});
        QVERIFY(h.prompter.shown.isEmpty());
        QVERIFY(h.dm.local().isOpen());
        QCOMPARE(h.dm.settings().reportNumberFormat, QStringLiteral("%2.2n"));
    }

    void connectionFailureShowsTheBoxAndGoesOn() {
        Home h;
        ConnectionParams p;
        // An engine is configured but its database file was never created, so the connection
        // fails.
        p.engine = Engine::Sqlite; // configured, but the database was never created
        h.dm.saveConnectionParams(p);
        QList<bool> runs;
        QVERIFY(prepareDataModule(h.dm, h.prompter, [&](bool wizard) {
            runs << wizard;
            return true;
        }));
        // After the failure the runner is called once, not as the wizard.
        QCOMPARE(runs, QList<bool>{false});
        QCOMPARE(h.prompter.shown.size(), 1);
        QCOMPARE(h.prompter.shown[0].kind, PromptKind::Error);
        QCOMPARE(h.prompter.shown[0].text, connectionFailureText());
        QCOMPARE(connectionFailureText().size(), 180);
        // The settings keep their initial values when the database cannot be read.
        QCOMPARE(h.dm.settings().thousandsSeparator, QString()); // initial values stay

        // The main window still opens; its reads fail with the error's own text and leave the values empty.
        // So does the customer list: its view script and its chart fail the same way.
        Session s = createSession(h.dm, h.prompter, h.registry);
        // Besides the first box, createSession adds three Error boxes (shown.size() goes from 1 to
        // 4), and the customer list is built but stays hidden.
        QCOMPARE(h.prompter.shown.size(), 4);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(h.prompter.shown[i].kind, PromptKind::Error);
        QVERIFY(s.customerList && s.customerList->isHidden());
        QVERIFY(s.mainWindow->website().isEmpty());
        QVERIFY(s.mainWindow->defaultReport().isEmpty());
    }

    // Files edited by hand: the box of a failed start, then the settings window, which names the problem;
    // nothing is written to the file or the database until the user saves.
    void handEditedFilesOpenTheSettingsToMendThem_data() {
        // Each row names one edit to the files and a piece of text the resulting message must
        // contain.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("broken line")
            << "broken line"
            << "\"Server .\\SQLEXPRESS\", is not a [section], a key=value line or a comment.";
        QTest::newRow("unknown engine") << "engine"
                                        << "Engine \"postgres\" is not known; it must be sqlite or mssql.";
        QTest::newRow("password not Base64") << "password"
                                             << "Password is not a password as the program writes it";
        QTest::newRow("database file not SQLite") << "not sqlite"
                                                  << "is not a SQLite database";
        QTest::newRow("database file read-only") << "read-only"
                                                 << "is read-only";
    }
    void handEditedFilesOpenTheSettingsToMendThem() {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        // Two rows damage the embedded database file itself and are skipped on a server engine.
        const bool databaseFile = edit == u"not sqlite" || edit == u"read-only";
        if (databaseFile && testing::TestEngine::isServer())
            QSKIP("a database file is the embedded engine's");
        Home h;
        h.setUp();
        // Connections are closed before the files are edited.
        h.dm.closeConnections();
        const QString config = h.dm.configFile();
        const QString database = h.dm.localDatabaseFile();
        const auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const auto write = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        QByteArray text = read(config);
        if (edit == u"broken line")
            text += "Server .\\SQLEXPRESS\n";
        else if (edit == u"engine")
            text.replace(QByteArray("Engine=") + engineName(h.dm.engine()).toLatin1(), "Engine=postgres");
        else if (edit == u"password") {
            QByteArrayList lines = text.split('\n');
            // Both authentication lines are dropped, then a password not in the program's own
            // format is appended.
            lines.removeIf([](const QByteArray& l) {
                return l.startsWith("WindowsAuth=") || l.startsWith("Password=");
            });
            text = lines.join('\n') + "\nWindowsAuth=1\nPassword=*secret*\n";
        }
        write(config, text);
        if (edit == u"not sqlite") {
            // The write-ahead log and shared-memory files are removed so the overwritten file
            // stands alone.
            QFile::remove(database + QStringLiteral("-wal"));
            QFile::remove(database + QStringLiteral("-shm"));
            write(database, "Quillerby order notes, not a database\n");
        } else if (edit == u"read-only") {
            QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        }
        // Snapshots taken after the edits show that neither the configuration nor the database is
        // written before the user saves.
        const QByteArray configBefore = read(config);
        const QByteArray databaseBefore = databaseFile ? read(database) : QByteArray();

        int settingsRuns = 0;
        // The settings window is built and destroyed without user action; its database page reads
        // the file on construction.
        QVERIFY(prepareDataModule(h.dm, h.prompter, [&](bool wizard) {
            ++settingsRuns;
            SettingsWindow window(h.dm, h.prompter,
                                  wizard); // opens on the database page, which reads the file
            return true;
        }));
        QCOMPARE(settingsRuns, 1);
        const QStringList texts = h.prompter.texts();
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.first(), connectionFailureText());
        if (databaseFile) {
            // The cause the settings window's connection test reports.
            QString cause;
            try {
                // For the database-file cases, the message thrown by opening the local connection
                // must name both the cause and the file.
                h.dm.open(ConnectionRole::Local, true);
            } catch (const Error& e) {
                cause = e.message();
            }
            QVERIFY2(cause.contains(message) && cause.contains(database), qPrintable(cause));
        } else {
            QVERIFY2(texts.size() >= 2 && texts.last().contains(message),
                     qPrintable(texts.join(QStringLiteral("\n--\n"))));
            // Configuration problems are reported in the last box, which names the configuration
            // file.
            QVERIFY(texts.last().contains(config));
        }
        QCOMPARE(read(config), configBefore);
        if (databaseFile) {
            QCOMPARE(read(database), databaseBefore);
            // Write permission is given back so the file can be changed and removed afterwards.
            QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    void mainWindowReadsFirstShopAndDefaultTemplate() {
        Home h;
        h.setUp();
        QVERIFY(prepareDataModule(h.dm, h.prompter, SettingsRunner()));
        // Two shops are stored; the main window must read the first one's link and keys.
        execSql(
            h.dm.local(),
            QStringLiteral("insert into websites000 (website, consumer_key, consumer_secret) values "
                           "('https://a.example', 'ck_a', 'cs_a'), ('https://b.example', 'ck_b', 'cs_b')"));
        Session s = createSession(h.dm, h.prompter, h.registry);
        QVERIFY(h.prompter.shown.isEmpty());
        QCOMPARE(s.mainWindow->website(), QStringLiteral("https://a.example"));
        QCOMPARE(s.mainWindow->consumerKey(), QStringLiteral("ck_a"));
        QCOMPARE(s.mainWindow->consumerSecret(), QStringLiteral("cs_a"));
        QVERIFY(s.mainWindow->defaultReport().endsWith(QStringLiteral("A4 Design.fr3")));

        // Frame, toolbar and menus as the user knows them.
        MainWindow* w = s.mainWindow.get();
        QCOMPARE(w->windowTitle(), QStringLiteral("Quillerby"));
        QCOMPARE(w->action(QStringLiteral("AcProcessingOrders"))->shortcut(), QKeySequence(Qt::Key_F9));
        QStringList menus;
        for (QAction* a : w->menuBar()->actions())
            menus << a->text() + QLatin1Char('/') + a->property("mergeGroup").toString();
        // Each top-level menu carries its merge group, numbered 0 to 4 from left to right.
        QCOMPARE(menus, (QStringList{"File/0", "Orders/1", "Reports/2", "Option/3", "Help/4"}));
        QCOMPARE(w->findChild<QToolButton*>(QStringLiteral("Button3"))->text(),
                 QStringLiteral("Customers List"));
        QVERIFY(w->action(QStringLiteral("AcProcessingOrders"))->isEnabled());
        QVERIFY(w->action(QStringLiteral("AcCustomerList"))->isEnabled());
        QCOMPARE(w->action(QStringLiteral("AcCustomerList"))->text(), QStringLiteral("Customer List"));
        // The customer list was made at start, hidden; the action only shows it.
        QCOMPARE(h.registry.find(QStringLiteral("form8")), static_cast<QWidget*>(s.customerList.get()));
        QVERIFY(s.customerList->isHidden());
        w->action(QStringLiteral("AcCustomerList"))->trigger();
        QVERIFY(s.customerList->isVisible());
        s.customerList->close();
        QVERIFY(s.customerList->isHidden());
        // Closing only hides the customer list, so the registry still returns the same object.
        QCOMPARE(h.registry.find(QStringLiteral("form8")), static_cast<QWidget*>(s.customerList.get()));
        w->action(QStringLiteral("AcDocumentation"))->trigger();
        w->action(QStringLiteral("Acgeneral"))->trigger();
        // Both help actions open links; the first goes to /guide, the second to the
        // "general-statics" anchor.
        QCOMPARE(h.prompter.openedUrls.size(), 2);
        QCOMPARE(h.prompter.openedUrls[0].path(), QStringLiteral("/guide"));
        QCOMPARE(h.prompter.openedUrls[1].fragment(), QStringLiteral("general-statics"));
    }

    void statisticsWindowBringsItsReportsMenu() {
        Home h;
        h.setUp();
        QVERIFY(prepareDataModule(h.dm, h.prompter, SettingsRunner()));
        Session s = createSession(h.dm, h.prompter, h.registry);
        MainWindow* w = s.mainWindow.get();
        const auto reportsMenu = [w] {
            QStringList items;
            for (QAction* a : w->menuBar()->findChild<QMenu*>(QStringLiteral("Reports1"))->actions())
                items << a->objectName();
            return items;
        };
        // The reconciliation stays at the end, after a separator, whichever window is active.
        const QStringList frame{"AcAnalytics", "", "AcReconciliation"};
        QCOMPARE(reportsMenu(), frame);
        w->show();
        QWidget* statistics = w->openStatistics(true);
        // QTRY polls because the menu changes only once the statistics window is active.
        QTRY_COMPARE(reportsMenu(), (QStringList{"AcMonthlySales", "AcSalesByPayment", "", "AcReconciliation"}));
        QVERIFY(w->action(QStringLiteral("AcMonthlySales"))->isEnabled());
        statistics->close();
        QTRY_COMPARE(reportsMenu(), frame);
    }

    void missingDefaultTemplateWarns() {
        Home h;
        h.setUp();
        QVERIFY(prepareDataModule(h.dm, h.prompter, SettingsRunner()));
        // With no template marked as default, createSession shows one warning and leaves the
        // default report empty.
        execSql(h.dm.local(), QStringLiteral("update reports000 set defaultRep = 0"));
        Session s = createSession(h.dm, h.prompter, h.registry);
        QCOMPARE(
            h.prompter.texts(),
            QStringList{QStringLiteral("No report is set as default, Please select one to be the default")});
        QCOMPARE(h.prompter.shown[0].kind, PromptKind::Warning);
        QVERIFY(s.mainWindow->defaultReport().isEmpty());
    }

    void closeQuestion() {
        Home h;
        h.setUp();
        QVERIFY(prepareDataModule(h.dm, h.prompter, SettingsRunner()));
        Session s = createSession(h.dm, h.prompter, h.registry);
        s.mainWindow->show();
        // Cancel keeps the window shown and the database open; Ok closes both.
        h.prompter.answers.enqueue(PromptAnswer::Cancel);
        QVERIFY(!s.mainWindow->close());
        QCOMPARE(h.prompter.texts().last(), QStringLiteral("Do you want to exit applications?"));
        QCOMPARE(h.prompter.shown.last().buttons, PromptButtons::OkCancel);
        QVERIFY(s.mainWindow->isVisible());
        QVERIFY(h.dm.local().isOpen());

        h.prompter.answers.enqueue(PromptAnswer::Ok);
        QVERIFY(s.mainWindow->close());
        QVERIFY(!h.dm.local().isOpen());
    }

    // Closing while an operation runs is refused with the reason, once, and happens as asked when it ends.
    void closeWhileAnOperationRuns() {
        Home h;
        h.setUp();
        QVERIFY(prepareDataModule(h.dm, h.prompter, SettingsRunner()));
        Session s = createSession(h.dm, h.prompter, h.registry);
        s.mainWindow->show();
        const qsizetype before = h.prompter.shown.size();
        // tryBegin() marks an operation as running, as a long shop or database task would.
        QVERIFY(s.gate->tryBegin());
        QVERIFY(!s.mainWindow->close());
        QCOMPARE(h.prompter.shown.size(), before + 1);
        QCOMPARE(h.prompter.shown.last().kind, PromptKind::Information);
        QCOMPARE(h.prompter.texts().last(),
                 QStringLiteral("Quillerby is still working with the shop or the "
                                "database. It closes as soon as that has finished."));
        // A second close is refused with no new box.
        QVERIFY(!s.mainWindow->close()); // asked again: told once is enough
        QCOMPARE(h.prompter.shown.size(), before + 1);
        QVERIFY(s.mainWindow->isVisible());
        QVERIFY(h.dm.local().isOpen());

        // Ending the operation carries out the close asked for earlier, without asking again.
        s.gate->end();
        QTRY_VERIFY(!s.mainWindow->isVisible());
        QCOMPARE(h.prompter.shown.size(), before + 1); // no second question: the user asked to close
        QVERIFY(!h.dm.local().isOpen());
    }

    void registryFindsApplicationWindowsByName() {
        WindowRegistry registry;
        auto* appOwned = new QWidget;
        appOwned->setObjectName(QStringLiteral("Form2"));
        auto* mainOwned = new QWidget;
        mainOwned->setObjectName(QStringLiteral("Form1"));
        // Only application-owned windows count, and lookup ignores case, so "form2" and "FORM2"
        // find Form2 while main-window-owned Form1 is not found.
        registry.add(appOwned, WindowOwner::Application);
        registry.add(mainOwned, WindowOwner::MainWindow);
        QVERIFY(registry.isFormCreated(QStringLiteral("form2")));
        QVERIFY(registry.isFormCreated(QStringLiteral("FORM2")));
        QVERIFY(!registry.isFormCreated(QStringLiteral("form1")));
        delete appOwned;
        // Deleting the window removes it from the registry.
        QVERIFY(!registry.isFormCreated(QStringLiteral("form2")));
        delete mainOwned;
    }

    void progressStepClosesProcessedOrdersAndAdvancesStatistics() {
        Home h;
        h.setUp();
        QVERIFY(prepareDataModule(h.dm, h.prompter, SettingsRunner()));
        Session s = createSession(h.dm, h.prompter, h.registry);
        auto* processed = new QWidget;
        processed->setObjectName(QStringLiteral("Form2"));
        // WA_DeleteOnClose defers deletion, so the posted deferred deletes are sent before the
        // registry is checked.
        processed->setAttribute(Qt::WA_DeleteOnClose);
        processed->show();
        h.registry.add(processed, WindowOwner::Application);
        QWidget statistics;
        auto* bar = new QProgressBar(&statistics);
        bar->setObjectName(QStringLiteral("ProgressBar1"));
        bar->setRange(0, 100);
        bar->setValue(50);
        // The step advances the bar named ProgressBar1 in the current statistics widget.
        s.mainWindow->setCurrentStatistics(&statistics);

        s.mainWindow->progressStep();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!h.registry.isFormCreated(QStringLiteral("form2")));
        // One step moves 50 to 85; the next would reach 120, which is held at the maximum of 100.
        QCOMPARE(bar->value(), 85);
        s.mainWindow->progressStep();
        QCOMPARE(bar->value(), 100); // never beyond the maximum
    }

    void aboutBox() {
        ScriptedPrompter prompter;
        AboutBox about(prompter);
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.size(), QSize(370, 303));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("2.10.0.1"));
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("ProductName"))->text(),
                 QStringLiteral("Quillerby"));
        // Emitting linkActivated acts like a click on the link, which must open the same address
        // through the prompter.
        emit about.findChild<QLabel*>(QStringLiteral("LinkLabel1"))->linkActivated(QLatin1String(kMakerSite));
        QCOMPARE(prompter.openedUrls, QList<QUrl>{QUrl(QLatin1String(kMakerSite))});
    }
};

QUILLERBY_TEST_GUI_MAIN(TestStartup)
#include "tst_startup.moc"
