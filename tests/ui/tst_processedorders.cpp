#include "accounting/standin.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/theme.h"
#include "db/sqlexec.h"
#include "orders/columndialog.h"
#include "orders/orderlistmodel.h"
#include "orders/processedorderswindow.h"
#include "report/invoice/invoicereport.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "reports/designerwindow.h"
#include "reports/previewwindow.h"
#include "support/scriptedprompter.h"
#include "support/shopfixture.h"
#include "templates/templatefiles.h"
#include "widgets/piechart.h"
#include "widgets/windowregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

QJsonObject waiting(qint64 id, const QString& total = QStringLiteral("63.00")) {
    QJsonObject o = order(id, QStringLiteral("processing"), QStringLiteral("2024-03-05T17:42:09"), QString(),
                          QJsonArray{lineItem("Lamp", 26.25, "52.50", 2, "LAMP")});
    o["total"] = total;
    o["currency"] = "SAR";
    return o;
}

// A connected shop with three waiting orders, and the program's windows around them.
struct Fixture : ShopFixture {
    ScriptedPrompter prompter;
    WindowRegistry registry;
    Session session{start()};
    Session start() {
        for (qint64 id : {101, 102, 103})
            server().putOrder(waiting(id, id == 102 ? QStringLiteral("1234.5") : QStringLiteral("63.00")));
        execSql(db(),
                QStringLiteral("insert into websites000 (website, consumer_key, consumer_secret) values (:w, "
                               "'ck_test', 'cs_test')"),
                {{"w", access().website}});
        return createSession(dm, prompter, registry);
    }
    Fixture() {
        main()->resize(1300, 800);
        main()->show();
    }
    MainWindow* main() { return session.mainWindow.get(); }
    ProcessedOrdersWindow* open() {
        main()->openProcessingOrders();
        return qobject_cast<ProcessedOrdersWindow*>(registry.find(QStringLiteral("form2")));
    }
    QStringList requests(const QByteArray& method) {
        QStringList out;
        for (const auto& r : server().requests())
            if (r.method == method)
                out << r.path + (r.body.isEmpty() ? QString() : QLatin1Char(' ') + QString::fromUtf8(r.body));
        return out;
    }
};

template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

} // namespace

class TestProcessedOrders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerUiResources();
        QVERIFY(quillerby::report::registerReportFonts());
    }

    // "Processing Orders" opens one window with the list, the summary and the layout; a second one replaces
    // it.
    void openingAndReplacing() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Processed Order"));
        QCOMPARE(w->model()->rowCount(), 3);
        QCOMPARE(w->countText(), QStringLiteral("3"));
        QCOMPARE(w->totalText(), QStringLiteral("1,360.50 SAR"));
        QVERIFY(w->list()->isColumnHidden(4));
        QCOMPARE(w->list()->columnWidth(0), 65);
        QVERIFY(!child<QPushButton>(w, "Button2")->isEnabled());    // "Veiw" waits for the invoices
        QVERIFY(!child<QPushButton>(w, "Button5")->isVisibleTo(w)); // no accounting integration
        QVERIFY(!f.main()->findChild<QDialog*>(QStringLiteral("Formloading")));
        QCOMPARE(w->chartSlices(3).size(), 1);
        QCOMPARE(w->chartSlices(3)[0].label, QStringLiteral("cod"));
        const auto legend = [w] {
            QStringList labels;
            for (const PieChart::LegendLine& line : child<PieChart>(w, "Chart4")->legendLines())
                labels << line.label;
            return labels;
        };
        QCOMPARE(legend(), QStringList{"cod"});
        // Becoming the active window again re-runs the chart queries.
        execSql(f.db(), QStringLiteral("insert into copyfromexcel (Order_id, Payment_method, Order_total) "
                                       "values ('9', 'bacs', '1.00')"));
        QMdiSubWindow* sub = f.main()->mdiArea()->subWindowList().first();
        f.main()->mdiArea()->setActiveSubWindow(nullptr);
        f.main()->mdiArea()->setActiveSubWindow(sub);
        QCOMPARE(w->chartSlices(3).size(), 2);
        QCOMPARE(legend(), (QStringList{"cod", "bacs"}));

        QPointer<ProcessedOrdersWindow> first = w;
        QSignalSpy closed(w, &ProcessedOrdersWindow::closed);
        ProcessedOrdersWindow* second = f.open();
        QApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(second && second != first);
        QVERIFY(!first); // freed, without its closing steps
        QCOMPARE(closed.size(), 0);
        QCOMPARE(f.main()->mdiArea()->subWindowList().size(), 1);
    }

    // A failed retrieval is told with its cause and never leaves an empty frame: the statistics window it
    // closed comes back, before the error box; so it does when "Refresh" fails, whose old window is gone.
    void failedRetrievalBringsTheHomeViewBack() {
        Fixture f;
        f.main()->afterShown();
        QVERIFY(f.registry.find(QStringLiteral("form1")));
        const auto frame = [&f] {
            QStringList names;
            for (QMdiSubWindow* sub : f.main()->mdiArea()->subWindowList())
                if (sub->isVisible() && sub->widget() && sub->widget()->isVisible())
                    names << sub->widget()->objectName();
            return names;
        };
        bool homeBeforeTheBox = false;
        f.prompter.onShow = [&](const ScriptedPrompter::Shown&) {
            homeBeforeTheBox = frame() == QStringList{QStringLiteral("Form1")};
        };
        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/orders"), 500);
        QVERIFY(!f.open());
        QCOMPARE(f.prompter.shown.size(), 1);
        QCOMPARE(f.prompter.shown[0].kind, PromptKind::Error);
        QVERIFY2(f.prompter.texts()[0].contains(QStringLiteral("500")), qPrintable(f.prompter.texts()[0]));
        QVERIFY(homeBeforeTheBox);

        // "Refresh" on an open window whose retrieval then fails.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.server().clearFailures();
        QVERIFY(f.open());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frame(), QStringList{QStringLiteral("Form2")});
        f.server().setFailure(QStringLiteral("/wp-json/wc/v3/orders"), 500);
        homeBeforeTheBox = false;
        QVERIFY(!f.open());
        QCOMPARE(f.prompter.shown.size(), 2);
        QVERIFY(homeBeforeTheBox);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frame(), QStringList{QStringLiteral("Form1")});
    }

    void bulkActions() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        f.server().clearRequests();
        // No action chosen, then no row checked.
        w->applyBulkAction();
        auto* actions = child<QComboBox>(w, "ComboBoxEx1");
        actions->setCurrentIndex(1);
        w->applyBulkAction();
        QCOMPARE(f.prompter.texts(),
                 (QStringList{"At first please choose an action from the drop down list to execute it",
                              "No order has been selected from the orders list"}));
        QVERIFY(f.server().requests().isEmpty());

        // On-hold on two checked rows: two requests in list order; the rows stay with their new status.
        w->model()->setChecked(0, true);
        w->model()->setChecked(2, true);
        w->list()->selectRow(1); // highlighted, not checked: never sent
        w->applyBulkAction();
        QCOMPARE(f.requests("PUT"), (QStringList{"/wp-json/wc/v3/orders/103 {\"status\":\"on-hold\"}",
                                                 "/wp-json/wc/v3/orders/101 {\"status\":\"on-hold\"}"}));
        QCOMPARE(f.prompter.texts().last(), QStringLiteral("Done"));
        QCOMPARE(w->model()->rowCount(), 3);
        QCOMPARE(w->model()->cell(0, CellStatus), QStringLiteral("on-hold"));
        QCOMPARE(w->model()->cell(1, CellStatus), QStringLiteral("processing"));
        // The changed rows are marked (tinted, their tooltip says what happened) and unchecked.
        QVERIFY(w->model()->checkedRows().isEmpty());
        using Mark = OrderListModel::RowMark;
        const auto tip = [w](int row, int column) {
            return w->model()->data(w->model()->index(row, column), Qt::ToolTipRole).toString();
        };
        const auto tinted = [w](int row) {
            return w->model()->data(w->model()->index(row, 5), Qt::BackgroundRole).isValid();
        };
        QCOMPARE((QList<Mark>{w->model()->rowMark(0), w->model()->rowMark(1), w->model()->rowMark(2)}),
                 (QList<Mark>{Mark::Changed, Mark::None, Mark::Changed}));
        QVERIFY2(tip(2, CellStatus).contains(QStringLiteral("\"on-hold\"")), qPrintable(tip(2, CellStatus)));
        QVERIFY(tinted(0) && !tinted(1) && tinted(2));

        // Completed: the changed rows leave the list and the working tables; the summary follows.
        actions->setCurrentIndex(2);
        w->model()->setChecked(2, true);
        w->applyBulkAction(); // 101 only
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyitems where order_id='101'")), 0);
        QCOMPARE(w->countText(), QStringLiteral("2"));
        QCOMPARE(w->totalText(), QStringLiteral("1,297.50 SAR"));

        // A failure half way: the orders before it are changed, nothing leaves the list.
        f.server().removeOrder(102);
        actions->setCurrentIndex(0);
        w->setFocus();
        w->model()->setAllChecked(true); // 103, 102
        f.server().clearRequests();
        w->applyBulkAction();
        QCOMPARE(f.prompter.shown.last().kind, PromptKind::Error);
        QVERIFY2(f.prompter.texts().last().contains(QStringLiteral("404")),
                 qPrintable(f.prompter.texts().last()));
        QCOMPARE(w->model()->rowCount(), 2);
        QCOMPARE(w->model()->cell(0, CellStatus), QStringLiteral("deleted"));
        QCOMPARE(f.server().order(103)->value("status").toString(), QStringLiteral("trash"));
        // The refused order stays checked and says why; the one done before it is marked and unchecked.
        QCOMPARE(w->model()->checkedRows(), QList<int>{1});
        QCOMPARE(w->model()->rowMark(0), Mark::Changed);
        QCOMPARE(w->model()->rowMark(1), Mark::Failed);
        QVERIFY2(tip(1, 3).contains(QStringLiteral("404")), qPrintable(tip(1, 3)));
        QVERIFY(!child<QCheckBox>(w, "CheckBox1")->isChecked());

        // Trash on everything that is left: the list and the working tables are empty, the total stays.
        f.server().putOrder(waiting(102));
        w->model()->setChecked(0, false); // trashed already: a second trash is refused by the shop
        w->applyBulkAction();
        QCOMPARE(w->model()->rowCount(), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from copyfromexcel")), 0);
        QCOMPARE(w->countText(), QStringLiteral("0"));
        QCOMPARE(w->totalText(), QStringLiteral("1,297.50 SAR"));
    }

    // "Update Accounting System": visible with the integration on; the SKU check stops it; then the
    // checked orders become bills, or nothing is selected.
    void updateAccountingSystem() {
        Fixture f;
        const QString name =
            TestEngine::isServer() ? f.serverDatabase + QStringLiteral("_amn") : QStringLiteral("amn.db");
        struct Drop {
            QString name;
            ~Drop() {
                if (TestEngine::isServer())
                    TestEngine::dropDatabase(name);
            }
        } drop{name};
        QJsonObject discounted = waiting(100); // listed last
        discounted["discount_total"] = "5.00";
        f.server().putOrder(discounted);
        ConnectionParams p = f.engineParams();
        createAccountingStandIn(f.dm, p, name, {}); // no materials yet
        p.database = name;
        p.cbIsIntegrated = 1;
        f.dm.saveConnectionParams(p);
        QVERIFY(testConnection(f.dm, p, true, [](NoticeKind, const QString&) {}).succeeded);
        f.dm.openAtStartup();
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        auto* button = child<QPushButton>(w, "Button5");
        QVERIFY(button->isVisibleTo(w));
        button->click();
        QCOMPARE(f.prompter.shown.last().kind, PromptKind::Warning);
        QVERIFY(f.prompter.texts().last().startsWith(
            QStringLiteral("The following products do not have  SKU in\rAl-Ameen Accounting system:\r\rLAMP "
                           "Lamp in order No ")));
        execSql(f.dm.accounting(),
                QStringLiteral("insert into mt000 (guid, Code, Name) values (:g, 'LAMP', 'Lamp')"),
                {{"g", QStringLiteral("8a1f3c2e-0b6d-4e59-9c71-2d4b8e6f0a13")}});
        button->click();
        QCOMPARE(f.prompter.texts().last(), QStringLiteral("No order was selected "));
        w->model()->setChecked(1, true);
        button->click();
        QCOMPARE(f.prompter.texts().last(), QStringLiteral("Accounting System Successfully updated "));
        QCOMPARE(scalar(f.dm.accounting(), QStringLiteral("select textfld1 from bu000")).toString(),
                 QStringLiteral("102"));

        // An accounting system whose bills cannot hold a discount: the closing message names the order
        // that has one.
        execSql(f.dm.accounting(), QStringLiteral("alter table di000 drop column Discount"));
        w->model()->setChecked(1, false);
        w->model()->setChecked(3, true);
        button->click();
        QCOMPARE(f.prompter.shown.last().kind, PromptKind::Information);
        QCOMPARE(
            f.prompter.texts().last(),
            QStringLiteral(
                "Accounting System Successfully updated \r\rThe accounting system's bills have no "
                "discount column, so the discount and fees of these orders are not on their bills: 100"));
        f.dm.closeConnections();
    }

    // One operation at a time: while "Apply" runs (handling events as it goes), a second "Apply" starts
    // nothing, the other operations and the frame's synchronisation are disabled, and the window says what
    // runs; closing the window then waits for the end, after telling so.
    void oneOperationAtATime() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        QSignalSpy closed(w, &ProcessedOrdersWindow::closed);
        f.server().clearRequests();
        child<QComboBox>(w, "ComboBoxEx1")->setCurrentIndex(1);
        w->model()->setChecked(0, true);
        w->model()->setChecked(1, true);
        QStringList running;
        QList<bool> enabled;
        QTimer::singleShot(0, w, [&] {
            running << w->runningText();
            for (const char* name : {"Button1", "Button4", "Button3", "Button5"})
                enabled << child<QPushButton>(w, name)->isEnabled();
            enabled << f.main()->action(QStringLiteral("AcSynchAll"))->isEnabled();
            w->applyBulkAction(); // the double click
            w->parentWidget()->close();
        });
        w->applyBulkAction();
        QCOMPARE(f.requests("PUT").size(), 2);
        QCOMPARE(running.size(), 1);
        QVERIFY2(running[0].contains(QStringLiteral("Change status to on-hold")), qPrintable(running[0]));
        QCOMPARE(enabled, QList<bool>(5, false));
        QCOMPARE(f.prompter.texts(),
                 (QStringList{"Quillerby is still working with the shop or the database. It closes as soon as that "
                              "has finished.",
                              "Done"}));
        QCOMPARE(closed.size(), 0);
        QVERIFY(w->runningText().isEmpty());
        QVERIFY(child<QPushButton>(w, "Button1")->isEnabled());
        QTRY_COMPARE(closed.size(), 1); // closed once the operation had ended
    }

    // "Veiw" becomes usable once a row is highlighted, however that happens.
    void viewEnabledByAnyHighlight_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("mouse") << 0;
        QTest::newRow("keyboard") << 1;
        QTest::newRow("Select All") << 2;
    }
    void viewEnabledByAnyHighlight() {
        QFETCH(int, how);
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        auto* view = child<QPushButton>(w, "Button2");
        QVERIFY(!view->isEnabled());
        if (how == 0) {
            const QRect cell = w->list()->visualRect(w->model()->index(1, 3));
            QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (how == 1) {
            w->list()->setFocus();
            QTest::keyClick(w->list(), Qt::Key_Down);
        } else {
            child<QCheckBox>(w, "CheckBox1")->setChecked(true);
        }
        QVERIFY(view->isEnabled());
    }

    // Header captions read from the left and their tooltip holds them whole; the Date cell keeps the shop's
    // text, its tooltip gives the date and time.
    void wholeTextsInTooltips() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        const OrderListModel* m = w->model();
        for (int c = 0; c < kOrderColumnCount; ++c) {
            QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(),
                     QString::fromLatin1(kOrderColumns[c].caption));
            QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                         Qt::AlignHorizontal_Mask,
                     Qt::AlignLeft);
        }
        QCOMPARE(m->data(m->index(0, CellDate)).toString(), QStringLiteral("2024-03-05T17:42:09"));
        QCOMPARE(m->data(m->index(0, CellDate), Qt::ToolTipRole).toString(), QStringLiteral("2024-03-05 17:42:09"));
        QCOMPARE(m->data(m->index(0, 13), Qt::ToolTipRole).toString(), QStringLiteral("ann@example.com"));
    }

    void selectAllChecksEveryRow() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        child<QCheckBox>(w, "CheckBox1")->setChecked(true);
        QCOMPARE(w->model()->checkedRows(), (QList<int>{0, 1, 2}));
        child<QCheckBox>(w, "CheckBox1")->setChecked(false);
        QVERIFY(w->model()->checkedRows().isEmpty());
    }

    // The dialog shows the stored layout; a click stores it and the list follows at once; closing the window
    // saves the widths of the shown columns.
    void columnDialogAndWidths() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        {
            ColumnDialog dialog(f.dm, f.prompter, [w](int c, bool shown) {
                w->setColumnWidth(c, shown ? kOrderColumns[c].designWidth : 0);
            });
            QCOMPARE(dialog.checkBox(0)->text(), QStringLiteral("Order No"));
            QVERIFY(dialog.checkBox(0)->isChecked());
            QVERIFY(!dialog.checkBox(4)->isChecked());
            QCOMPARE(dialog.checkBox(5)->geometry().topLeft(), QPoint(10, 30 + 25 * 5));
            dialog.checkBox(4)->click();
            QVERIFY(!w->list()->isColumnHidden(4));
            QCOMPARE(w->list()->columnWidth(4), 52);
            dialog.checkBox(1)->click();
            QVERIFY(w->list()->isColumnHidden(1));
        }
        QCOMPARE(f.count(QStringLiteral(
                     "select count(*) from HiddenColumns000 where ColumnIndex=4 and IsHidden=1")),
                 1);
        w->list()->setColumnWidth(2, 180);
        w->close();
        QCOMPARE(f.count(QStringLiteral("select LastWidth from HiddenColumns000 where ColumnIndex=2")), 180);
        QCOMPARE(f.count(QStringLiteral("select LastWidth from HiddenColumns000 where ColumnIndex=1")), 100);
        ProcessedOrdersWindow* again = f.open();
        QCOMPARE(again->list()->columnWidth(2), 180);
        QVERIFY(again->list()->isColumnHidden(1));
    }

    // The list as shown: visible columns in their order, amounts as numbers.
    void exportTheList() {
        Fixture f;
        // A total large enough that any rounding on the way (six digits, single precision) would show.
        QJsonObject large = waiting(100, QStringLiteral("1234567.89")); // listed last
        large["shipping_total"] = "-12.35";                             // a refund of shipping, negative
        f.server().putOrder(large);
        ProcessedOrdersWindow* w = f.open();
        QTemporaryDir dir;
        const QString csv = dir.path() + QStringLiteral("/orders.csv");
        f.prompter.fileNames.enqueue(csv);
        w->exportList();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // spreadsheet programs then read Arabic right
        const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0],
                 QStringLiteral(
                     "\"Order No\",\"Date\",\"Customer\",\"Customer Note\",\"Shipping Total\","
                     "\"Total Tax\",\"Total\",\"Phone\",\"Device\",\"State\",\"Addresss\",\"Payment \""));
        QVERIFY2(lines[2].startsWith(QStringLiteral("102,\"2024-03-05T17:42:09\",\"Ann Lee\"")),
                 qPrintable(lines[2]));
        QVERIFY2(lines[2].contains(QStringLiteral(",1234.5,\"0500000001\"")), qPrintable(lines[2]));
        // Every column of the row, the figures in full.
        QCOMPARE(lines[4],
                 QStringLiteral(
                     "100,\"2024-03-05T17:42:09\",\"Ann Lee\",\"\",-12.35,0,1234567.89,"
                     "\"0500000001\",\"Windows NT 10.0; Win64; x64\",\"IL\",\"1 Main St Apt 2\",\"cod\""));

        const QString xlsx = dir.path() + QStringLiteral("/orders.xlsx");
        w->exportListTo(xlsx);
        QFile book(xlsx);
        QVERIFY(book.open(QIODevice::ReadOnly));
        QCOMPARE(book.read(2), QByteArray("PK"));

        // A file that cannot be written is told, and nothing else happens; a cancelled choice does nothing.
        f.prompter.shown.clear();
        f.prompter.fileNames.enqueue(dir.path() + QStringLiteral("/no such folder/orders.csv"));
        w->exportList();
        QCOMPARE(f.prompter.shown.size(), 1);
        QCOMPARE(f.prompter.shown[0].kind, PromptKind::Error);
        QVERIFY2(f.prompter.shown[0].text.contains(QStringLiteral("orders.csv")),
                 qPrintable(f.prompter.shown[0].text));
        w->exportList();
        QCOMPARE(f.prompter.shown.size(), 1);
    }

    // "Veiw": enabled by the first click; warns without a default template; needs a highlighted row (check
    // marks do not count); previews that order with the template loaded last.
    void viewInvoice() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        auto* view = child<QPushButton>(w, "Button2");
        QVERIFY(!view->isEnabled());
        const QRect cell = w->list()->visualRect(w->model()->index(0, 0));
        QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(view->isEnabled());
        w->list()->clearSelection();
        const auto previews = [w] { return w->findChildren<PreviewWindow*>(); };
        const auto closePreviews = [&] {
            for (PreviewWindow* p : previews())
                delete p;
        };
        closePreviews();

        // No default template, no highlighted row (a checked one does not count).
        int templateWindows = 0;
        f.main()->setTemplateWindowRunner([&templateWindows](MainWindow&) { ++templateWindows; });
        f.main()->setDefaultReport(QString());
        w->model()->setChecked(0, true);
        f.prompter.shown.clear();
        view->click();
        QCOMPARE(f.prompter.texts(),
                 (QStringList{"No report is set as default, Please select one to be the default",
                              "Please select order first from order list to view it"}));
        QCOMPARE(f.prompter.shown[0].kind, PromptKind::Warning);
        QCOMPARE(templateWindows, 1);
        QVERIFY(previews().isEmpty());

        // The highlighted order with the built-in receipt, after the warning.
        f.prompter.shown.clear();
        w->list()->selectRow(1);
        view->click();
        QCOMPARE(f.prompter.texts(),
                 QStringList{"No report is set as default, Please select one to be the default"});
        QCOMPARE(previews().size(), 1);
        const QString second = w->model()->cell(1, CellOrderNo);
        const report::PreparedDocument& doc = previews().first()->document();
        QCOMPARE(doc.itemsNamed(0, QStringLiteral("HeadValue1")).value(0).text, second);
        QCOMPARE(doc.itemsNamed(0, QStringLiteral("TitleEnglish")).value(0).text,
                 QStringLiteral("Tax Invoice"));
        QCOMPARE(doc.itemsNamed(0, QStringLiteral("ItemTotal")).value(0).text, QStringLiteral("52.50"));
        // The warning said why; the bar has nothing to add.
        QCOMPARE(previews().first()->notice(), QString());
        closePreviews();

        // A default chosen meanwhile takes effect; one that stops loading leaves it in place.
        QTemporaryDir dir;
        const QString custom = dir.filePath(QStringLiteral("custom.fr3"));
        QFile file(custom);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            R"(<report><page><band type="title" height="10"><text name="Custom" w="150" h="8">Custom [order head."order_id"]</text></band></page></report>)");
        file.close();
        f.main()->setDefaultReport(custom);
        f.prompter.shown.clear();
        view->click();
        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(previews().size(), 1);
        QCOMPARE(previews().first()->document().itemsNamed(0, QStringLiteral("Custom")).value(0).text,
                 QStringLiteral("Custom ") + second);
        QCOMPARE(previews().first()->notice(), QString());
        closePreviews();
        QVERIFY(QFile::remove(custom));
        view->click();
        QVERIFY(f.prompter.shown.isEmpty());
        QCOMPARE(previews().first()->document().itemsNamed(0, QStringLiteral("Custom")).size(), 1);
        // The bar says which template could not be loaded, why, and what shows instead.
        const QString notice = previews().first()->notice();
        QVERIFY2(
            notice.startsWith(QStringLiteral("Template ") + QDir::toNativeSeparators(custom) +
                              QStringLiteral(" could not be loaded: ")) &&
                notice.endsWith(QStringLiteral("; showing the template ") + QDir::toNativeSeparators(custom)),
            qPrintable(notice));
        closePreviews();
    }

    // A window whose default template does not load previews the built-in receipt and says so in the bar.
    void viewSaysWhyTheReceiptShows() {
        Fixture f;
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone.fr3"));
        f.main()->setDefaultReport(missing);
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        w->list()->selectRow(0);
        w->viewInvoice();
        const QList<PreviewWindow*> previews = w->findChildren<PreviewWindow*>();
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews[0]->document().itemsNamed(0, QStringLiteral("TitleEnglish")).value(0).text,
                 QStringLiteral("Tax Invoice"));
        const QString notice = previews[0]->notice();
        QVERIFY2(notice.startsWith(QStringLiteral("Template ") + QDir::toNativeSeparators(missing) +
                                   QStringLiteral(" could not be loaded: ")) &&
                     notice.contains(QStringLiteral("gone.fr3")) &&
                     notice.endsWith(QStringLiteral("; showing the built-in receipt")),
                 qPrintable(notice));
        for (PreviewWindow* p : previews)
            delete p;

        // Right to left, every mention of the file keeps its own order: each is an isolated left-to-right run.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        w->viewInvoice();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        const QList<PreviewWindow*> again = w->findChildren<PreviewWindow*>();
        QCOMPARE(again.size(), 1);
        const QString isolated = QChar(0x2066) + QDir::toNativeSeparators(missing) + QChar(0x2069);
        const QString rtl = again[0]->notice();
        QVERIFY2(rtl.startsWith(QStringLiteral("Template ") + isolated) &&
                     rtl.count(QDir::toNativeSeparators(missing)) == rtl.count(isolated),
                 qPrintable(rtl));
        delete again[0];
    }

    // "Report Designer ": modal, on the window's template; its preview lays out the highlighted order; what it
    // saves goes to the file the user chooses and leaves the window's template alone.
    void reportDesigner() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        auto* button = child<QPushButton>(w, "Button7");
        QVERIFY(button->isEnabled());
        w->list()->selectRow(2);
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("mine.fr3"));
        bool ran = false;
        w->setDesignerHook([&](QDialog& dialog) {
            auto& designer = static_cast<DesignerWindow&>(dialog);
            QVERIFY(designer.isModal());
            QCOMPARE(designer.document().report(), w->invoiceReport());
            QCOMPARE(designer.document().path(), QString()); // the built-in receipt has no file
            designer.preview();
            const auto previews = designer.findChildren<PreviewWindow*>();
            QCOMPARE(previews.size(), 1);
            QCOMPARE(previews.first()->document().itemsNamed(0, QStringLiteral("HeadValue1")).value(0).text,
                     w->model()->cell(2, CellOrderNo));
            designer.addBand(report::BandType::Summary);
            f.prompter.fileNames.enqueue(saved);
            QTimer::singleShot(0, &designer, [&] {
                designer.close(); // asks, saves as the user says, and ends the designer
                ran = true;
            });
        });
        button->click();
        QVERIFY(ran);
        QCOMPARE(f.prompter.texts(), QStringList{"Save the changes to the report \"Untitled\"?"});
        const report::Report design = report::Report::load(saved);
        QCOMPARE(design.pages[0].bands.size(), w->invoiceReport().pages[0].bands.size() + 1);
        QCOMPARE(w->invoiceReport(), report::builtInReceipt());
    }

    // "Print All": the checked orders in list order, the highlighted one not counted; a message without any.
    void printAllInvoices() {
        Fixture f;
        f.prompter.printerInstalled = true;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        QList<report::PreparedDocument> printed;
        w->setInvoicePrinter([&printed](const report::PreparedDocument& doc) { printed << doc; });
        auto* printAll = child<QPushButton>(w, "Button3");
        QVERIFY(printAll->isEnabled());
        w->list()->selectRow(1);
        printAll->click();
        QCOMPARE(
            f.prompter.texts(),
            QStringList{
                "You did not choose any order, please select the orders you want to print and apply again"});
        QVERIFY(printed.isEmpty());

        w->model()->setChecked(2, true);
        w->model()->setChecked(0, true);
        printAll->click();
        QCOMPARE(f.prompter.texts().size(), 1);
        QCOMPARE(printed.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(printed[i].itemsNamed(0, QStringLiteral("HeadValue1")).value(0).text,
                     w->model()->cell(i * 2, CellOrderNo));

        // Sent to PDF files, as a printer would take them, with the shipped A4 template: each carries its
        // own order, in list order.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        templatefiles::installShipped(f.dm.myDocumentsPath());
        f.main()->setDefaultReport(templatefiles::reportsFolder(f.dm.myDocumentsPath()) +
                                   QStringLiteral("/A4 Design.fr3"));
        QVERIFY(QFile::exists(f.main()->defaultReport()));
        w->list()->selectRow(0);
        f.main()->setTemplateWindowRunner({});
        w->viewInvoice(); // loads the default template again
        for (PreviewWindow* p : w->findChildren<PreviewWindow*>())
            delete p;
        QTemporaryDir dir;
        QStringList files;
        w->setInvoicePrinter([&](const report::PreparedDocument& doc) {
            files << dir.filePath(QStringLiteral("%1.pdf").arg(files.size()));
            report::exportPdf(doc, files.last());
        });
        w->model()->setAllChecked(true);
        w->model()->setChecked(1, false);
        printAll->click();
        QCOMPARE(files.size(), 2);
        for (int i = 0; i < files.size(); ++i) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), files[i], QStringLiteral("-")});
            QVERIFY(text.waitForFinished(30000));
            const QString out = QString::fromUtf8(text.readAllStandardOutput());
            QVERIFY2(out.contains(QStringLiteral("TAX INVOICE")), qPrintable(out));
            const QString expected = w->model()->cell(i * 2, CellOrderNo);
            const QString other = w->model()->cell(i == 0 ? 2 : 0, CellOrderNo);
            QVERIFY2(out.contains(expected), qPrintable(out));
            QVERIFY2(!out.contains(other), qPrintable(out));
        }
    }

    // "Print All" without a printer (the offscreen platform has none): the offer of a PDF file instead, and
    // on yes one file with the checked orders' invoices one after the other; on no, nothing at all.
    void printAllWithoutAPrinter() {
        Fixture f;
        ProcessedOrdersWindow* w = f.open();
        QVERIFY(w);
        int printed = 0;
        w->setInvoicePrinter([&printed](const report::PreparedDocument&) { ++printed; });
        w->model()->setChecked(0, true);
        w->model()->setChecked(2, true);
        const QString question = QStringLiteral(
            "No printer is installed on this computer.\rDo you want to save a PDF file instead?");
        QTemporaryDir dir;
        f.prompter.answers.enqueue(PromptAnswer::No);
        f.prompter.fileNames.enqueue(dir.filePath(QStringLiteral("declined.pdf")));
        child<QPushButton>(w, "Button3")->click();
        QCOMPARE(f.prompter.texts(), QStringList{question});
        QCOMPARE(f.prompter.fileNames.size(), 1);
        QVERIFY(QDir(dir.path()).isEmpty());

        f.prompter.fileNames.clear();
        f.prompter.answers.enqueue(PromptAnswer::Yes);
        f.prompter.fileNames.enqueue(dir.filePath(QStringLiteral("invoices")));
        child<QPushButton>(w, "Button3")->click();
        QCOMPARE(f.prompter.texts(), (QStringList{question, question}));
        QCOMPARE(printed, 0);
        const QString pdf = dir.filePath(QStringLiteral("invoices.pdf"));
        QVERIFY(QFile::exists(pdf));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        const QString first = w->model()->cell(0, CellOrderNo), second = w->model()->cell(2, CellOrderNo);
        QVERIFY2(out.contains(first) && out.contains(second), qPrintable(out));
        QVERIFY2(out.indexOf(first) < out.indexOf(second), qPrintable(out));
        QVERIFY2(!out.contains(w->model()->cell(1, CellOrderNo)), qPrintable(out));
    }
};

QUILLERBY_TEST_GUI_MAIN(TestProcessedOrders)
#include "tst_processedorders.moc"
