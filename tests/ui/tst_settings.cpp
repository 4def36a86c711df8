/*
 * Qt Test cases that drive the settings window, its database panel and its taxes page, then check
 * what the user was told, how the widgets ended up and what reached the local database. Each test
 * builds a Home whose prompter records every message box and answers yes/no questions from a
 * queue. Most tests call setUp first for a configured database; the wizard and close tests begin
 * without one, so no config exists yet. Widgets are driven through public slots or through child
 * widgets found by object name. The seller tests reuse one Home across all their data rows, so
 * each row first resets what the previous row stored.
 */
#include "app/theme.h"
#include "config/datamodule.h"
#include "config/settingsservice.h"
#include "config/taxtable.h"
#include "db/databasesetup.h"
#include "db/serverdiscovery.h"
#include "db/sqlexec.h"
#include "settings/databasepanel.h"
#include "settings/settingswindow.h"
#include "settings/storepage.h"
#include "settings/taxespage.h"
#include "support/scriptedprompter.h"
#include "support/testhome.h"
#include "widgets/busyindicator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillerby;

namespace {

// A test home paired with the prompter that every window and page under test reports to; setUp
// records a test failure through QVERIFY when the base setup returns false.
struct Home : testing::TestHome {
    // Keeps each prompt in shown (kind, text, buttons) and takes the answer to each question from
    // the answers queue, in order.
    ScriptedPrompter prompter;
    void setUp() { QVERIFY(TestHome::setUp()); }
};

// findChild searches the whole subtree, not only direct children. A missing name or wrong type
// calls qFatal and aborts the whole test process instead of returning null, so callers can
// dereference the result directly.
template <typename T> T* child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

} // namespace

// m_sellerHome is created by the first seller test row and kept for the rest of the run, so its
// database persists between rows and between the two seller tests.
class TestSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<Home> m_sellerHome;

private slots:
    // Runs once before the first test, so every widget built below has the UI resources
    // registered.
    void initTestCase() { registerUiResources(); }

    // Without setUp there is no config, which is the first-run case; with true as the third
    // argument the three named buttons start disabled on page 0.
    void wizardFirstRun() {
        Home h;
        SettingsWindow w(h.dm, h.prompter, true);
        for (const char* name : {"Button1", "Button2", "Button11"})
            QVERIFY(!child<QPushButton>(&w, name)->isEnabled());
        QCOMPARE(w.currentPage(), 0);
        QCOMPARE(w.databasePanel()->engine(), Engine::Sqlite); // a first run needs no server

        // A successful Next shows exactly one success box, writes the config and creates the
        // default database file, then moves straight to page 2 rather than page 1.
        w.next();
        QCOMPARE(h.prompter.texts(), QStringList{QStringLiteral("Settings saved successfully")});
        QCOMPARE(w.currentPage(), 2);
        QVERIFY(h.dm.configExists());
        QVERIFY(QFile::exists(h.dm.paths().defaultDatabaseFile()));

        // Once "Next" ran, a later test shows no success box either.
        h.prompter.shown.clear();
        w.databasePanel()->testConnection();
        QVERIFY(h.prompter.shown.isEmpty());

        // "Finish" with an empty box asks for the fields, and still marks the window for closing.
        w.finish();
        QCOMPARE(h.prompter.texts(),
                 QStringList{QStringLiteral("Please fill in all fields before proceeding")});
        // The window is still marked for closing even though the empty store fields produced a
        // prompt.
        QVERIFY(w.getCorrectStoreSetting());
    }

    // Checking CheckBox2 and pointing Edit1 at a file that does not exist makes the connection
    // test inside Next fail.
    void nextStaysWhenTheTestFails() {
        Home h;
        SettingsWindow w(h.dm, h.prompter, true);
        DatabasePanel* panel = w.databasePanel();
        child<QCheckBox>(panel, "CheckBox2")->setChecked(true);
        child<QLineEdit>(panel, "Edit1")->setText(QStringLiteral("missing-accounting.db"));
        w.next();
        // Exactly one prompt, an error, with nothing written and the page unchanged.
        QCOMPARE(h.prompter.shown.size(), 1);
        QCOMPARE(h.prompter.shown[0].kind, PromptKind::Error);
        // Only the fixed prefix and its carriage return are compared.
        QVERIFY(h.prompter.shown[0].text.startsWith(QStringLiteral("Connection failed: \r")));
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(!h.dm.configExists());
        QVERIFY(!panel->databaseCorrectSetting());
    }

    // The first block runs with no database; the inner scope destroys that window before setUp
    // creates one for the tax part.
    void closeRules() {
        Home h;
        {
            SettingsWindow w(h.dm, h.prompter, true);
            w.show();
            // The queued No answers the unsaved-settings question, so close returns false and the
            // window stays visible.
            h.prompter.answers.enqueue(PromptAnswer::No);
            QVERIFY(!w.close());
            QCOMPARE(h.prompter.texts().last(),
                     QStringLiteral("Settings are not saved, the program\rWill be close if you click Yes"));
            QCOMPARE(h.prompter.shown.last().buttons, PromptButtons::YesNo);
            QVERIFY(w.isVisible());
            // Yes lets the window close and asks the program to quit.
            h.prompter.answers.enqueue(PromptAnswer::Yes);
            QVERIFY(w.close());
            QVERIFY(w.quitRequested());
        }
        h.setUp();
        // An unposted tax edit: Yes writes it, No drops it; the window closes either way.
        for (const PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
            // With false as the third argument, a close does not request a quit.
            SettingsWindow w(h.dm, h.prompter, false);
            w.show();
            w.showPage(1);
            TaxesPage* taxes = w.taxesPage();
            // Tax processing must be on for the grid to be enabled, as taxGrid shows.
            taxes->setTaxProcessing(true);
            taxes->addTax();
            // addTax makes the new row current, so the row index is read from the grid's current
            // index.
            const int row = taxes->grid()->currentIndex().row();
            taxes->taxModel()->setData(taxes->taxModel()->index(row, TaxTableModel::Name),
                                       answer == PromptAnswer::Yes ? QStringLiteral("Kept")
                                                                   : QStringLiteral("Dropped"));
            h.prompter.answers.enqueue(answer);
            QVERIFY(w.close());
            QVERIFY(!w.quitRequested());
            QCOMPARE(
                h.prompter.texts().last(),
                QStringLiteral("Tax settings have not been saved, do you  \r want to save before closing?"));
        }
        // Only the edit answered with Yes was written, so the table holds exactly one row and it
        // is named Kept.
        QCOMPARE(scalar(h.dm.local(), QStringLiteral("select count(*) from taxes000")).toInt(), 1);
        QCOMPARE(scalar(h.dm.local(), QStringLiteral("select TaxeName from taxes000")).toString(),
                 QStringLiteral("Kept"));
    }

    // The seller's name and VAT registration number: what the page refuses and why, and what it stores.
    void sellerUpdate_data() {
        // The expected prompt text joined with '|', the seller name and VAT number stored
        // afterwards, and the two inputs.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedVat");
        const QString ok = QStringLiteral("successfully updated");
        // %1 is filled with the number of characters entered: for example 14 for a number one
        // digit short.
        const QString length =
            QStringLiteral("The VAT registration number must have 15 digits (it has %1 characters)");
        const QString digits = QStringLiteral("The VAT registration number may hold only the digits 0 to 9");
        const QString threes = QStringLiteral("The VAT registration number must start and end with 3");
        const QString tooLong =
            QStringLiteral("The seller name is too long: at most 150 characters, and at most 255 "
                           "bytes in the QR code (an Arabic letter takes 2)");
        const QString arabic = QString::fromUtf8("شركة التوريدات");
        // Spaces around both fields are trimmed before the checks and before storage.
        QTest::newRow("valid, trimmed") << " " + arabic + " "
                                        << " 310122393500003 " << ok << arabic << "310122393500003";
        // An empty VAT number is accepted and stored empty.
        QTest::newRow("no number switches the code off") << "Shop"
                                                         << "" << ok << "Shop"
                                                         << "";
        // Every refused row expects both stored fields to be empty, because each row starts from
        // an unset seller.
        QTest::newRow("14 digits") << "Shop"
                                   << "31012239350003" << length.arg(14) << ""
                                   << "";
        QTest::newRow("16 digits") << "Shop"
                                   << "3101223935000033" << length.arg(16) << ""
                                   << "";
        // A capital letter O where a zero belongs.
        QTest::newRow("letter") << "Shop"
                                << "3101223935O0003" << digits << ""
                                << "";
        QTest::newRow("inner space") << "Shop"
                                     << "3101223 3500003" << digits << ""
                                     << "";
        // Arabic-Indic digits are refused even though Unicode counts them as digits; only ASCII 0
        // to 9 pass.
        QTest::newRow("arabic-indic digits") << "Shop" << QString::fromUtf8("٣١٠١٢٢٣٩٣٥٠٠٠٠٣") << digits << ""
                                             << "";
        QTest::newRow("starts with 2") << "Shop"
                                       << "210122393500003" << threes << ""
                                       << "";
        QTest::newRow("ends with 0") << "Shop"
                                     << "310122393500000" << threes << ""
                                     << "";
        // A name of spaces only counts as missing once trimmed, which is refused when a number is
        // given.
        QTest::newRow("number without a name")
            << "  "
            << "310122393500003"
            << QStringLiteral("Enter the seller name that goes with the VAT registration number") << ""
            << "";
        // 128 letters at 2 UTF-8 bytes each make 256 bytes, one over the 255-byte limit, although
        // the name is well under 150 characters.
        QTest::newRow("128 arabic letters (256 bytes)")
            << QString(128, QChar(0x0634)) << "310122393500003" << tooLong << ""
            << "";
        // 127 × 2 + 1 = 255 bytes, exactly at the limit, so it is accepted.
        QTest::newRow("127 arabic letters and one latin (255 bytes)")
            << QString(127, QChar(0x0634)) + "x"
            << "310122393500003" << ok << QString(127, QChar(0x0634)) + "x"
            << "310122393500003";
        // 151 ASCII characters are only 151 bytes, so this row is refused by the character limit,
        // not the byte limit.
        QTest::newRow("151 characters") << QString(151, 'x') << "" << tooLong << ""
                                        << "";
    }
    void sellerUpdate() {
        QFETCH(QString, name);
        QFETCH(QString, vat);
        // One database for all rows (a server database takes seconds to make); each row starts unset.
        if (!m_sellerHome) {
            m_sellerHome = std::make_unique<Home>();
            m_sellerHome->setUp();
        }
        Home& h = *m_sellerHome;
        // Clears both fields so that a refused row can be told apart from one that stored
        // something earlier.
        SettingsService(h.dm).updateSeller(QString(), QString());
        // Prompts from earlier rows are dropped so the message column compares only this row's
        // prompts.
        h.prompter.shown.clear();
        TaxesPage page(h.dm, h.prompter);
        page.reload();
        // An empty Edit4 confirms that the reset reached the page through reload.
        QCOMPARE(child<QLineEdit>(&page, "Edit4")->text(), QString());
        child<QLineEdit>(&page, "Edit3")->setText(name);
        child<QLineEdit>(&page, "Edit4")->setText(vat);
        // Button11 is the page's save button for the seller fields.
        child<QPushButton>(&page, "Button11")->click();
        // Joining every prompt with '|' makes a row that shows two prompts fail, instead of
        // matching on the first one.
        QTEST(h.prompter.texts().join(QLatin1Char('|')), "message");
        const SettingsService::Seller stored = SettingsService(h.dm).seller();
        QTEST(stored.name, "storedName");
        QTEST(stored.vatNumber, "storedVat");
        // Stored under their own elements, once each.
        QCOMPARE(scalar(h.dm.local(), QStringLiteral("select count(*) from set000 where element in "
                                                     "('seller_name', 'vat_registration_number')"))
                     .toInt(),
                 2);
        // A new page reloaded from the database shows the stored name, not what was typed.
        TaxesPage again(h.dm, h.prompter);
        again.reload();
        QTEST(child<QLineEdit>(&again, "Edit3")->text(), "storedName");
    }

    // The seller's name in Arabic, beside the name: optional, stored trimmed under its own element (a
    // database made before it gets its row once), shown again by the page; a name too long for the table is
    // refused.
    void sellerArabicName_data() {
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        // Each row gives the Arabic name entered, the expected prompt text and the value stored
        // afterwards.
        const QString name = QString::fromUtf8("تسجيلات بوب");
        QTest::newRow("trimmed") << " " + name + " "
                                 << "successfully updated" << name;
        QTest::newRow("empty") << QString() << "successfully updated" << QString();
        QTest::newRow("150 letters") << QString(150, QChar(0x0634)) << "successfully updated"
                                     << QString(150, QChar(0x0634));
        // The refused row keeps the earlier value that the test stores before each row.
        QTest::newRow("151 letters") << QString(151, QChar(0x0634))
                                     << "The seller name in Arabic is too long: at most 150 characters"
                                     << QString::fromUtf8("قديم");
    }
    void sellerArabicName() {
        QFETCH(QString, arabic);
        if (!m_sellerHome) {
            m_sellerHome = std::make_unique<Home>();
            m_sellerHome->setUp();
        }
        Home& h = *m_sellerHome;
        // As in a database made before the setting: no row; then an earlier value.
        execSql(h.dm.local(), QStringLiteral("delete from set000 where element = 'seller_name_arabic'"));
        // The three-argument call stores the name Shop, an empty VAT number and an earlier Arabic
        // name, and adds back the row that was just deleted.
        SettingsService(h.dm).updateSeller(QStringLiteral("Shop"), QString(), QString::fromUtf8("قديم"));
        h.prompter.shown.clear();
        TaxesPage page(h.dm, h.prompter);
        page.reload();
        // The page shows the earlier Arabic value before it is overwritten.
        QCOMPARE(child<QLineEdit>(&page, "Edit5")->text(), QString::fromUtf8("قديم"));
        child<QLineEdit>(&page, "Edit5")->setText(arabic);
        child<QPushButton>(&page, "Button11")->click();
        QTEST(h.prompter.texts().join(QLatin1Char('|')), "message");
        QTEST(SettingsService(h.dm).seller().arabicName, "stored");
        // Saving the Arabic name leaves the seller name as it was.
        QCOMPARE(SettingsService(h.dm).seller().name, QStringLiteral("Shop"));
        // After a delete and two saves there is still exactly one row, so a save updates the row
        // it added instead of inserting another.
        QCOMPARE(scalar(h.dm.local(), QStringLiteral("select count(*) from set000 where element = "
                                                     "'seller_name_arabic'"))
                     .toInt(),
                 1);
        TaxesPage again(h.dm, h.prompter);
        again.reload();
        QTEST(child<QLineEdit>(&again, "Edit5")->text(), "stored");
    }

    // A database made before these settings existed has no rows for them: saving adds them, once.
    void sellerRowsAddedToAnOlderDatabase() {
        Home h;
        h.setUp();
        execSql(
            h.dm.local(),
            QStringLiteral("delete from set000 where element in ('seller_name', 'vat_registration_number')"));
        SettingsService service(h.dm);
        // With the rows missing, reading the seller gives an empty number instead of failing.
        QCOMPARE(service.seller().vatNumber, QString());
        service.updateSeller(QStringLiteral("Shop"), QStringLiteral("300000000000003"));
        // The second save must overwrite the rows the first one added; order by element makes the
        // list order fixed.
        service.updateSeller(QStringLiteral("Shop 2"), QStringLiteral("399999999999993"));
        QSqlQuery q = execSql(h.dm.local(),
                              QStringLiteral("select element, val from set000 where element in "
                                             "('seller_name', 'vat_registration_number') order by element"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + "=" + q.value(1).toString();
        QCOMPARE(rows, (QStringList{"seller_name=Shop 2", "vat_registration_number=399999999999993"}));
    }

    void numberFormatUpdate_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QString>("storedSeparator");
        QTest::addColumn<QString>("storedDigits");
        const QString sepError =
            QStringLiteral("The thousands separator must be consistent with the global currency format");
        const QString digitError =
            QStringLiteral("The decimal digit number must be consistent with the global currency format");
        // Each row gives the separator and digit count entered, the expected prompt, what the
        // separator box holds afterwards, and the stored separator and digits.
        QTest::newRow("dot and three") << "."
                                       << "3"
                                       << "successfully updated"
                                       << "."
                                       << "."
                                       << "3";
        // The box keeps only one character, so "ab" becomes "a", and a letter is still refused;
        // the stored values stay at the default comma and 2.
        QTest::newRow("two characters") << "ab"
                                        << "2" << sepError << "a"
                                        << ","
                                        << "2";
        QTest::newRow("semicolon") << ";"
                                   << "2" << sepError << ";"
                                   << ","
                                   << "2";
        // An empty separator is refused as well.
        QTest::newRow("empty") << ""
                               << "2" << sepError << ""
                               << ","
                               << "2";
        // The digit box keeps the full "10", and the value is refused as out of range.
        QTest::newRow("ten digits") << ","
                                    << "10" << digitError << ","
                                    << ","
                                    << "2";
        QTest::newRow("minus") << "."
                               << "-" << digitError << "."
                               << ","
                               << "2";
        // An Arabic-Indic digit is refused as a digit count.
        QTest::newRow("arabic digit") << "," << QString(QChar(0x0663)) << digitError << ","
                                      << ","
                                      << "2";
    }
    void numberFormatUpdate() {
        QFETCH(QString, separator);
        QFETCH(QString, digits);
        Home h;
        h.setUp();
        TaxesPage page(h.dm, h.prompter);
        page.reload();
        child<QLineEdit>(&page, "Edit1")->setText(separator);
        child<QLineEdit>(&page, "Edit2")->setText(digits);
        // Called directly instead of through a button.
        page.updateNumberFormat();
        QTEST(h.prompter.texts().join(QLatin1Char('|')), "message");
        QTEST(child<QLineEdit>(&page, "Edit1")->text(), "boxAfter");
        SettingsService::Values v = SettingsService(h.dm).read();
        QTEST(v.thousands, "storedSeparator");
        QTEST(v.digits, "storedDigits");
        QFETCH(QString, storedDigits);
        // The report format is built from the digit count: for example 3 gives "%2.3n".
        QCOMPARE(h.dm.settings().reportNumberFormat, QStringLiteral("%2.%1n").arg(storedDigits));
        // The in-memory settings must agree with the stored values after both an accepted and a
        // refused update.
        QCOMPARE(h.dm.settings().thousandsSeparator, v.thousands);
        // The expected text depends on the stored separator: the default comma with 2 digits gives
        // "1,234.50".
        QCOMPARE(h.dm.formatAmount(1234.5), v.thousands == QLatin1String(".") ? QStringLiteral("1234.500000")
                                                                              : QStringLiteral("1,234.50"));
    }

    void taxGrid() {
        Home h;
        h.setUp();
        // A row stored before the page loads, so the model starts with one row.
        execSql(h.dm.local(), QStringLiteral("insert into taxes000 (TaxeName, Rate) values ('Stored', 5)"));
        TaxesPage page(h.dm, h.prompter);
        // The page is sized and shown so the grid has real geometry for visualRect and the mouse
        // click below.
        page.resize(600, 420);
        page.show();
        page.reload();
        QVERIFY(!page.grid()->isEnabled()); // the shop computes taxes by default

        page.setTaxProcessing(true);
        QVERIFY(page.grid()->isEnabled());
        // Turning tax processing on updates both the in-memory settings and the stored value.
        QCOMPARE(h.dm.settings().programWillProcessTax, QStringLiteral("yes"));
        QCOMPARE(SettingsService(h.dm).read().programWillProcessTax, QStringLiteral("yes"));
        TaxTableModel* m = page.taxModel();
        QCOMPARE(m->rowCount(), 1);

        // A row that was only added is discarded without a question.
        page.addTax();
        QCOMPARE(m->rowCount(), 2);
        page.deleteTax();
        QVERIFY(h.prompter.shown.isEmpty());
        QCOMPARE(m->rowCount(), 1);

        // "Save" posts an added row; unset columns take their defaults.
        page.addTax();
        int row = page.grid()->currentIndex().row();
        m->setData(m->index(row, TaxTableModel::Name), QStringLiteral("VAT"));
        m->setData(m->index(row, TaxTableModel::Rate), 7.5);
        page.saveTax();
        // Saving leaves no edit pending.
        QVERIFY(!m->hasPendingEdit());
        QSqlQuery q =
            execSql(h.dm.local(),
                    QStringLiteral("select Rate, Priority, compound from taxes000 where TaxeName='VAT'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 7.5);
        // Priority and compound were never set, so both take 0.
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 0);
        // finish ends the active query before the next statements run on the same database.
        q.finish();

        // A click anywhere in a yes/no cell flips it and leaves the row pending until "Save".
        row = -1;
        // The saved row is found by its name rather than by its earlier index.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, TaxTableModel::Name).data().toString() == QLatin1String("VAT"))
                row = r;
        const QModelIndex cell = m->index(row, TaxTableModel::Compound);
        page.grid()->setCurrentIndex(cell);
        // Lets the grid handle the current-index change before the click arrives.
        QApplication::processEvents();
        QRect rect = page.grid()->visualRect(cell);
        // The click lands 3 pixels inside the cell's top-left corner rather than on a checkbox,
        // which shows that any point in the cell flips it.
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(3, 3));
        QVERIFY(m->hasPendingEdit());
        QCOMPARE(cell.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        page.saveTax();
        QCOMPARE(scalar(h.dm.local(), QStringLiteral("select compound from taxes000 where TaxeName='VAT'"))
                     .toInt(),
                 1);

        // Deleting a stored row asks first.
        page.grid()->setCurrentIndex(m->index(row, TaxTableModel::Name));
        // The queued No cancels the delete, so both the Stored row and the VAT row remain.
        h.prompter.answers.enqueue(PromptAnswer::No);
        page.deleteTax();
        QCOMPARE(h.prompter.texts().last(), QStringLiteral("Are you sure you want to delete?"));
        QCOMPARE(scalar(h.dm.local(), QStringLiteral("select count(*) from taxes000")).toInt(), 2);
        h.prompter.answers.enqueue(PromptAnswer::Yes);
        page.deleteTax();
        QCOMPARE(scalar(h.dm.local(), QStringLiteral("select count(*) from taxes000 where TaxeName='VAT'"))
                     .toInt(),
                 0);

        // Turning processing off disables the grid again and stores "no".
        page.setTaxProcessing(false);
        QVERIFY(!page.grid()->isEnabled());
        QCOMPARE(SettingsService(h.dm).read().programWillProcessTax, QStringLiteral("no"));
    }

    void databasePanelRules() {
        Home h;
        h.setUp();
        // The panel is given a callback that always returns false.
        DatabasePanel panel(h.dm, h.prompter, [] { return false; });
        panel.resize(600, 420);
        panel.show();
        panel.refresh();
        // The panel starts on the engine the test suite runs on.
        QCOMPARE(panel.engine(), testing::TestEngine::current());
        // Save stays disabled until a connection test succeeds.
        QVERIFY(!child<QPushButton>(&panel, "Button2")->isEnabled());
        panel.setEngine(Engine::Sqlite);
        QVERIFY(!child<QComboBox>(&panel, "ComboBox1")->isVisible()); // the embedded database needs no server
        QVERIFY(child<QLineEdit>(&panel, "EditDatabaseFile")->isVisible());

        panel.setEngine(Engine::MsSql);
        QVERIFY(child<QComboBox>(&panel, "ComboBox1")->isVisible());
        // Windows authentication disables Edit2; server authentication enables it again.
        child<QRadioButton>(&panel, "RadioWindowsAuth")->setChecked(true);
        QVERIFY(!child<QLineEdit>(&panel, "Edit2")->isEnabled());
        child<QRadioButton>(&panel, "RadioServerAuth")->setChecked(true);
        QVERIFY(child<QLineEdit>(&panel, "Edit2")->isEnabled());
        // The integration group appears only once CheckBox2 is checked, and Edit5 is enabled only
        // by CheckBox1.
        QVERIFY(!child<QWidget>(&panel, "GroupBoxIntegration")->isVisible());
        child<QCheckBox>(&panel, "CheckBox2")->setChecked(true);
        QVERIFY(child<QWidget>(&panel, "GroupBoxIntegration")->isVisible());
        QVERIFY(!child<QLineEdit>(&panel, "Edit5")->isEnabled());
        child<QCheckBox>(&panel, "CheckBox1")->setChecked(true);
        QVERIFY(child<QLineEdit>(&panel, "Edit5")->isEnabled());

        // "Refresh" brings back what the file holds.
        panel.refresh();
        QCOMPARE(panel.engine(), testing::TestEngine::current());
        // None of the toggles above were saved, so Refresh drops them.
        QVERIFY(!child<QCheckBox>(&panel, "CheckBox2")->isChecked());

        // A successful test enables "Save", a save disables it again.
        panel.testConnection();
        QCOMPARE(h.prompter.texts(), QStringList{QStringLiteral("Successfully connected...\r\n")});
        QVERIFY(child<QPushButton>(&panel, "Button2")->isEnabled());
        panel.save();
        QVERIFY(!child<QPushButton>(&panel, "Button2")->isEnabled());
        // databaseSaveSetting reports that the save took place.
        QVERIFY(panel.databaseSaveSetting());
    }

    void browseForMoreStaysOnLoopback() {
        Home h;
        // A local responder that answers a browse request with the two instance names.
        SqlBrowserResponder responder(
            {QStringLiteral("SHOPPC\\SQLEXPRESS"), QStringLiteral("SHOPPC\\MSSQLSERVER")});
        DatabasePanel panel(h.dm, h.prompter, [] { return false; });
        panel.setEngine(Engine::MsSql);
        panel.setBrowseTarget(BrowseTarget::fromConfig(QStringLiteral("127.0.0.1:%1").arg(responder.port())));
        // The spy is attached before the browse starts so the finish signal cannot be missed.
        QSignalSpy done(&panel, &DatabasePanel::browseFinished);
        panel.browseForMore();
        auto* combo = child<QComboBox>(&panel, "ComboBox1");
        // While the browse runs, the combo shows the waiting text, Button5 is disabled and Image2
        // is animating.
        QCOMPARE(combo->currentText(), QStringLiteral("Retrieving please wait..."));
        QVERIFY(!child<QPushButton>(&panel, "Button5")->isEnabled());
        QVERIFY(child<BusyIndicator>(&panel, "Image2")->isAnimating());
        // Waits up to ten seconds for the browse to finish.
        QVERIFY(done.wait(10000));
        // Exactly one request reached the responder.
        QCOMPARE(responder.requestsSeen(), 1);
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        // The list holds only the two answers, in the order the responder sent them.
        QCOMPARE(names,
                 (QStringList{QStringLiteral("SHOPPC\\SQLEXPRESS"), QStringLiteral("SHOPPC\\MSSQLSERVER")}));
        QVERIFY(child<QPushButton>(&panel, "Button5")->isEnabled());
        QVERIFY(!child<BusyIndicator>(&panel, "Image2")->isAnimating());
        // The waiting text is still the combo's current text, even though it is not one of the
        // listed items.
        QCOMPARE(combo->currentText(), QStringLiteral("Retrieving please wait..."));
    }
};

QUILLERBY_TEST_GUI_MAIN(TestSettings)
#include "tst_settings.moc"
