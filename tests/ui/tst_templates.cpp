/*
 * Drives the report-template window, the shipped template files and the invoice layout through
 * their public entry points. Most tests build a fresh Home: a test home whose database already
 * holds the three seeded reports000 rows, plus a ScriptedPrompter that records each message shown
 * and hands back queued answers and file names. Window tests click the numbered buttons and then
 * check three things: the table rows, the default mark in the database, and the paths passed to
 * the DefaultRep callback. The layout tests load each shipped design from disk and prepare it
 * against one fixed order, checking the prepared items by name.
 */
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/theme.h"
#include "db/sqlexec.h"
#include "orders/workingorders.h"
#include "report/invoice/invoicereport.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "support/qrdecoder.h"
#include "reports/designerwindow.h"
#include "support/scriptedprompter.h"
#include "support/testhome.h"
#include "templates/templatefiles.h"
#include "templates/templateregistry.h"
#include "templates/templatewindow.h"
#include "widgets/windowregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QScopeGuard>
#include <QtTest>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

// Per-test fixture: each test builds its own Home, so rows and files written by one test never
// reach another.
struct Home : TestHome {
    // Records every message, file dialog and opened URL and feeds back the queued answers; tests
    // read shown and texts() after each click.
    ScriptedPrompter prompter;
    QStringList defaults; // every path handed to the main window's DefaultRep
    // Aborts the whole run on a failed set-up, because every check below assumes the seeded rows
    // and folders exist.
    Home() {
        if (!setUp())
            qFatal("set-up failed");
    }
    // A fresh registry over the same database, so its reads see whatever the window has just
    // written.
    TemplateRegistry registry() { return TemplateRegistry(dm); }
    // Each call builds a separate window that reads the table as it stands now; tests call this
    // again after changing rows under the first window. The callback records every path the window
    // reports as the new default.
    std::unique_ptr<TemplateWindow> window() {
        auto w = std::make_unique<TemplateWindow>(dm, prompter, [this](const QString& p) { defaults << p; });
        w->show();
        return w;
    }
    // Counts rows straight from the table rather than through the registry, so a window that wrote
    // nothing is caught even if it thinks it saved.
    int rows() { return scalar(dm.local(), QStringLiteral("select count(*) from reports000")).toInt(); }
    // Every row marked defaultRep = 1; the tests expect exactly one entry while a default exists
    // and none after it is unticked.
    QStringList defaultPaths() {
        QStringList out;
        QSqlQuery q =
            execSql(dm.local(), QStringLiteral("select FilePath from reports000 where defaultRep = 1"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// Looks up a widget by object name and aborts if it is absent, so a renamed button fails loudly
// instead of crashing on a null pointer.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Enabled state of the four navigation buttons in the order Button1..Button4. The tests show these
// move to the first, previous, next and last template.
QList<bool> navButtons(QWidget* w) {
    QList<bool> out;
    for (const char* b : {"Button1", "Button2", "Button3", "Button4"})
        out << child<QPushButton>(w, b)->isEnabled();
    return out;
}

// QVERIFY2 inside a void helper only returns from the helper. A failed open is recorded, and the
// calling test goes on to fail at its own comparison.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// An unreadable or missing file gives an empty array, so a comparison against expected bytes fails
// instead of throwing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Clears the field and then types key by key, so the window sees a user edit (and marks itself
// modified) rather than a programmatic setText.
void typeName(TemplateWindow* w, const QString& name) {
    auto* edit = child<QLineEdit>(w, "Edit1");
    edit->clear();
    QTest::keyClicks(edit, name);
}

// One order as the working tables hand it to the invoice datasets; `full`: with the seller's VAT number and
// Arabic name set, and a fee; otherwise none of the three.
report::InvoiceDataset sampleHead(bool full = true) {
    // Builds the head dataset with exactly the columns the working tables declare, in their order,
    // so the row lines up with the fields however that list changes.
    report::InvoiceDataset head;
    head.fields = WorkingTables::invoiceHeadFields() + WorkingTables::invoiceSellerFields();
    QVariantList row;
    for (const QString& f : head.fields) {
        // The amounts add up: item totals 52.50 + 112.50 = 165.00, plus 15.00 shipping and 9.75
        // tax, gives the 189.75 order total the layout test expects.
        static const QHash<QString, QVariant> values{{"order_id", "4711"},
                                                     {"post_date", "2024-03-05 17:42:09"},
                                                     {"mobile", "0500000001"},
                                                     {"currency", "SAR"},
                                                     {"customer_note", "Leave at the door"},
                                                     {"order_shipping", "15.00"},
                                                     {"tax_total", "9.75"},
                                                     {"order_total", "189.75"},
                                                     {"discount_total", "0"},
                                                     {"payment_method", "cod"},
                                                     {"_billing_first_name", "Ann"},
                                                     {"_billing_last_name", "Lee"},
                                                     {"_billing_city", "Riyadh"},
                                                     {"_shipping_first_name", "Ann"},
                                                     {"_shipping_address_1", "12 King Fahd Road"},
                                                     {"seller_name", "Bobs Records"},
                                                     {"invoice_time", "2022-04-25T15:30:00Z"},
                                                     {"invoice_total", 1000.0},
                                                     {"vat_total", 150.0}};
        // The optional fields are the ones the layout must leave out when they are blank: VAT
        // number, Arabic seller name and fees.
        static const QHash<QString, QVariant> optional{
            {"vat_registration_number", "310122393500003"},
            {"seller_name_arabic", QString::fromUtf8("تسجيلات بوب")},
            {"order_fee_total", "12.50"},
            {"order_fee_names", "Gift wrap, Cash on delivery"}};
        // With full false, the fee total becomes "0.00" instead of empty, so the layout has to
        // treat a zero amount as no fee. The other optional columns become empty strings.
        if (optional.contains(f))
            row << (full ? optional.value(f)
                         : QVariant(f == QLatin1String("order_fee_total") ? QStringLiteral("0.00")
                                                                          : QString()));
        else
            row << values.value(f, QString());
    }
    // One head row only: the invoice is prepared for a single order.
    head.rows << row;
    return head;
}

// Two lines of the same order, one with a non-Latin name. The quantities 2 + 3 give the ItemCount
// of 5, and the price "37.5" is expected back as "37.50".
report::InvoiceDataset sampleItems() {
    report::InvoiceDataset items;
    items.fields = WorkingTables::invoiceItemFields();
    // order_id, post_date, qty, total_tax, line_total, vat_ratio, sku, item_name, price, src
    items.rows << QVariantList{"4711", "2024-03-05", "2",         "7.88",  "52.50",
                               "0.15", "LAMP",       "Desk lamp", "26.25", ""}
               << QVariantList{"4711", "2024-03-05", "3",       "1.87", "112.50",
                               "0.15", "MUG",        "مج قهوة", "37.5", ""};
    return items;
}

// Collects the text of every item with this name over all pages, in page order, so a list of
// several entries also shows their order.
QStringList texts(const report::PreparedDocument& doc, const QString& name) {
    QStringList out;
    for (int p = 0; p < doc.pages.size(); ++p)
        for (const report::PreparedItem& i : doc.itemsNamed(p, name))
            out << i.text;
    return out;
}

} // namespace

class TestTemplates : public QObject {
    Q_OBJECT

private slots:
    // Registers UI resources and the report fonts once per run. Layout and rendering checks depend
    // on the fonts being available.
    void initTestCase() {
        registerUiResources();
        QVERIFY(quillerby::report::registerReportFonts());
    }

    // Missing templates are installed, a user's edited copy is kept; the seeded rows point at them.
    void shippedTemplatesInstall() {
        Home h;
        const QString docs = h.dm.myDocumentsPath();
        const QString folder = templatefiles::reportsFolder(docs);
        QCOMPARE(templatefiles::installShipped(docs).size(), 3);
        // Stands in for a user's edited copy: a second install must leave these bytes alone.
        writeFile(folder + QStringLiteral("/A4 Design.fr3"), "edited by the user");
        QVERIFY(QFile::remove(folder + QStringLiteral("/Packing slip.fr3")));
        // Only the removed file is reported and written back; the edited A4 file counts as present
        // and is skipped.
        QCOMPARE(templatefiles::installShipped(docs),
                 QStringList{folder + QStringLiteral("/Packing slip.fr3")});
        QCOMPARE(readFile(folder + QStringLiteral("/A4 Design.fr3")), QByteArray("edited by the user"));
        QCOMPARE(readFile(folder + QStringLiteral("/Packing slip.fr3")),
                 templatefiles::shippedTemplate(QStringLiteral("Packing slip.fr3")));

        // Every seeded row names a shipped file where the installation puts it.
        const QList<TemplateRow> rows = h.registry().all();
        QCOMPARE(rows.size(), 3);
        // The seeded paths use native separators and the pattern folder/name.fr3, so a row's name
        // and its file name stay in step.
        for (const TemplateRow& row : rows)
            QCOMPARE(row.filePath, QDir::toNativeSeparators(folder + QLatin1Char('/') + row.name + ".fr3"));
    }

    // The shipped designs load and lay out one order: its values where they belong, amounts formatted,
    // rows under each other, the seller's placeholders and the empty code area where later work expects them.
    void shippedTemplatesLayOut_data() {
        // One row per shipped design. Paper is the page size the prepared document must report,
        // 210 by 297 for A4. prices and skus say whether money fields and the SKU column appear.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<bool>("prices");
        QTest::addColumn<bool>("skus");
        QTest::newRow("A4") << "A4 Design.fr3" << QSizeF(210, 297) << true << true;
        QTest::newRow("thermal") << "Thermal paper size.fr3" << QSizeF(80, 297) << true << false;
        QTest::newRow("packing slip") << "Packing slip.fr3" << QSizeF(210, 297) << false << true;
    }
    void shippedTemplatesLayOut() {
        QFETCH(QString, file);
        QFETCH(QSizeF, paper);
        QFETCH(bool, prices);
        QFETCH(bool, skus);
        // Loads the design from a real file, the same way the application reads templates, rather
        // than from memory.
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        writeFile(path, templatefiles::shippedTemplate(file));
        const report::Report r = report::Report::load(path);
        // A single short order must fit on one page; a second page would mean a band grew or
        // overflowed.
        const report::PreparedDocument doc = report::prepareInvoice(r, sampleHead(), sampleItems());
        QCOMPARE(doc.pages.size(), 1);
        QCOMPARE(doc.pages[0].size, paper);

        // All item texts joined with newlines, so a value may be looked for anywhere on the page
        // without knowing which item holds it.
        const auto allText = [&] {
            QStringList out;
            for (const report::PreparedItem& i : doc.pages[0].items)
                out << i.text;
            return out.join(QLatin1Char('\n'));
        }();
        for (const char* value : {"4711", "Ann", "Desk lamp", "مج قهوة"})
            QVERIFY2(allText.contains(QString::fromUtf8(value)), value);
        // Only designs with a SKU column are checked here; the thermal row has skus false.
        if (skus)
            QCOMPARE(texts(doc, QStringLiteral("ItemSku")), (QStringList{"LAMP", "MUG"}));
        QVERIFY(allText.contains(QStringLiteral("Leave at the door")));
        // Exactly one SellerName item, filled from the data rather than from the design's sample
        // text.
        QCOMPARE(texts(doc, QStringLiteral("SellerName")), QStringList{"Bobs Records"});
        // No sample text from the design: the seller's Arabic name comes from the settings, and labels
        // without a value of their own are not printed.
        for (const char* sample : {"اسم البائع", "P.O. Box", "Tel:", "E-mail:", "Seller Name"})
            QVERIFY2(!allText.contains(QString::fromUtf8(sample)), sample);
        if (prices)
            QCOMPARE(texts(doc, QStringLiteral("SellerNameArabic")),
                     QStringList{QString::fromUtf8("تسجيلات بوب")});
        // The order's fees: a line with their names and amount, or (on the packing slip) their names.
        if (prices) {
            // The fee label joins a fixed caption with order_fee_names; the value is
            // order_fee_total as given.
            QCOMPARE(texts(doc, QStringLiteral("FeeLabel")),
                     QStringList{"Fees: Gift wrap, Cash on delivery"});
            QCOMPARE(texts(doc, QStringLiteral("FeeValue")), QStringList{"12.50"});
        } else {
            // The packing slip has no prices, so it names the fees only.
            QCOMPARE(texts(doc, QStringLiteral("FeeNote")),
                     QStringList{"Also on this order: Gift wrap, Cash on delivery"});
        }
        // The same design with the optional fields blanked: no fee lines and no VAT number item at
        // all. The Arabic name item may exist but must print blank.
        const report::PreparedDocument bare = report::prepareInvoice(r, sampleHead(false), sampleItems());
        for (const char* name : {"FeeLabel", "FeeValue", "FeeNote", "SellerVatNumber"})
            QVERIFY2(bare.itemsNamed(0, QLatin1String(name)).isEmpty(), name);
        // Joined and trimmed so that either no item or items holding only whitespace both pass.
        QCOMPARE(texts(bare, QStringLiteral("SellerNameArabic")).join(QString()).trimmed(), QString());

        const QList<report::PreparedItem> names = doc.itemsNamed(0, QStringLiteral("ItemName"));
        QCOMPARE(names.size(), 2);
        // The second item row starts at or below the bottom of the first, within 0.01, so detail
        // rows stack and do not overlap.
        QVERIFY(names[1].rect.top() >= names[0].rect.bottom() - 0.01);
        const QStringList qty = texts(doc, QStringLiteral("ItemQty"));
        QCOMPARE(qty, (QStringList{"2", "3"}));
        if (prices) {
            // Prices are formatted to two decimals: the sample "37.5" must come out as "37.50".
            QCOMPARE(texts(doc, QStringLiteral("ItemPrice")), (QStringList{"26.25", "37.50"}));
            QCOMPARE(texts(doc, QStringLiteral("ItemTotal")), (QStringList{"52.50", "112.50"}));
            // TotalValue1 is the item subtotal 52.50 + 112.50 = 165.00. TotalValue3 and
            // TotalValue4 carry shipping and tax, and TotalValue5 is the order total followed by
            // the currency.
            QCOMPARE(texts(doc, QStringLiteral("TotalValue1")), QStringList{"165.00"});
            QCOMPARE(texts(doc, QStringLiteral("TotalValue3")), QStringList{"15.00"});
            QCOMPARE(texts(doc, QStringLiteral("TotalValue4")), QStringList{"9.75"});
            QCOMPARE(texts(doc, QStringLiteral("TotalValue5")), QStringList{"189.75 SAR"});
            // Amounts line up under their column.
            QCOMPARE(doc.itemsNamed(0, QStringLiteral("ItemTotal"))[0].rect.right(),
                     doc.itemsNamed(0, QStringLiteral("ItemTotal"))[1].rect.right());
            QCOMPARE(texts(doc, QStringLiteral("SellerVatNumber")),
                     QStringList{"VAT Registration No: 310122393500003"});
            // The tax invoice QR code, read back from the page by a QR reader (the authority's own example).
            const QList<report::PreparedItem> code = doc.itemsNamed(0, QStringLiteral("QrCodeArea"));
            QCOMPARE(code.size(), 1);
            QCOMPARE(code[0].kind, report::PreparedItem::Kind::QrCode);
            QVERIFY(code[0].rect.width() >= 25 && code[0].rect.height() >= 25);
            QString error;
            // The page is rendered to an image and scanned back, which proves the printed code
            // decodes to exactly this one payload. The error text must stay empty, so a decoder
            // failure cannot pass as "nothing found".
            QCOMPARE(testing::decodeQrCodes(report::renderPage(doc.pages[0], 150), &error),
                     QStringList{"AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAyMi0wNC0yNVQxNTozMDowMFoEBzEwMDAuMDAFBjE1MC"
                                 "4wMA=="});
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Without a VAT number the place stays empty.
            const report::PreparedDocument without = report::prepareInvoice(r, sampleHead(false), sampleItems());
            QCOMPARE(testing::decodeQrCodes(report::renderPage(without.pages[0], 150), &error), QStringList());
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(without.itemsNamed(0, QStringLiteral("QrCodeArea")).value(0).imageData.isEmpty());
        } else {
            // Nothing about money on a packing slip.
            for (const char* field : {"26.25", "52.50", "189.75", "9.75"})
                QVERIFY2(!allText.contains(QLatin1String(field)), field);
            // ItemCount is the total quantity, 2 + 3 = 5, not the number of lines.
            QCOMPARE(texts(doc, QStringLiteral("ItemCount")), QStringList{"5"});
            QCOMPARE(texts(doc, QStringLiteral("ShipToAddress")).value(0).trimmed(),
                     QStringLiteral("12 King Fahd Road"));
        }
        // Everything stays on the paper.
        for (const report::PreparedItem& i : doc.pages[0].items)
            QVERIFY2(i.rect.right() <= paper.width() + 0.01 && i.rect.bottom() <= paper.height() + 0.01,
                     qPrintable(i.name));
    }

    // Numbering of CopyTemplateFile: no separator before the number, the first free one is taken.
    void copyNumbering_data() {
        // existing lists files already in the folder besides the source; expected is the file name
        // the copy must land on.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{} << "Invoice.fr3"
                              << "Invoice.fr3";
        QTest::newRow("taken") << QStringList{"Invoice.fr3"} << "Invoice.fr3"
                               << "Invoice1.fr3";
        QTest::newRow("two taken") << QStringList{"Invoice.fr3", "Invoice1.fr3"} << "Invoice.fr3"
                                   << "Invoice2.fr3";
        // Numbers are tried from 1 upward and the first free one wins: with Invoice2 taken but
        // Invoice1 free, the copy becomes Invoice1.fr3.
        QTest::newRow("gap") << QStringList{"Invoice.fr3", "Invoice2.fr3"} << "Invoice.fr3"
                             << "Invoice1.fr3";
        // The number goes before the last extension only, so dots inside the name stay as they
        // are.
        QTest::newRow("dotted name") << QStringList{"My.Invoice.fr3"} << "My.Invoice.fr3"
                                     << "My.Invoice1.fr3";
    }
    void copyNumbering() {
        QFETCH(QStringList, existing);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The source lives in the same folder as the targets, matching the window's rule of
        // copying the file next to itself.
        writeFile(dir.filePath(QStringLiteral("Proforma.fr3")), "proforma");
        for (const QString& f : existing)
            writeFile(dir.filePath(f), "old");
        const auto r = templatefiles::copyTemplateFile(dir.path(), QStringLiteral("Proforma.fr3"), target);
        QCOMPARE(r.status, templatefiles::CopyResult::Copied);
        QCOMPARE(r.target, dir.filePath(expected));
        QCOMPARE(readFile(r.target), QByteArray("proforma"));
        // Files already present are never overwritten by the numbered copy.
        for (const QString& f : existing)
            QCOMPARE(readFile(dir.filePath(f)), QByteArray("old"));
        // A source that does not exist reports SourceMissing instead of creating an empty target.
        QCOMPARE(templatefiles::copyTemplateFile(dir.path(), QStringLiteral("gone.fr3"), target).status,
                 templatefiles::CopyResult::SourceMissing);
    }

    // The window opens on the highest id; the buttons follow the rule; with one template nothing moves.
    void navigation() {
        Home h;
        const QList<TemplateRow> rows = h.registry().all();
        auto w = h.window();
        QCOMPARE(w->currentTemplate()->id, rows.last().id);
        QCOMPARE(child<QLineEdit>(w.get(), "Edit1")->text(), QStringLiteral("Packing slip"));
        QCOMPARE(navButtons(w.get()), (QList<bool>{true, true, false, false}));
        child<QPushButton>(w.get(), "Button2")->click();
        // From the middle row all four buttons are enabled.
        QCOMPARE(w->currentTemplate()->id, rows[1].id);
        QCOMPARE(navButtons(w.get()), (QList<bool>{true, true, true, true}));
        child<QPushButton>(w.get(), "Button1")->click();
        QCOMPARE(w->currentTemplate()->id, rows[0].id);
        QCOMPARE(child<QLineEdit>(w.get(), "Edit1")->text(), QStringLiteral("A4 Design"));
        // The A4 row is the seeded default, so its box shows ticked.
        QVERIFY(child<QCheckBox>(w.get(), "CheckBox1")->isChecked());
        QCOMPARE(navButtons(w.get()), (QList<bool>{false, false, true, true}));
        child<QPushButton>(w.get(), "Button3")->click();
        QCOMPARE(w->currentTemplate()->id, rows[1].id);
        child<QPushButton>(w.get(), "Button4")->click();
        QCOMPARE(w->currentTemplate()->id, rows[2].id);
        // Navigating edits nothing, so save stays disabled and no prompt is shown.
        QVERIFY(!child<QPushButton>(w.get(), "Button8")->isEnabled());
        QVERIFY(h.prompter.shown.isEmpty());

        // Leaves only the default row. With a single template, all four navigation buttons are
        // disabled.
        execSql(h.dm.local(), QStringLiteral("delete from reports000 where defaultRep = 0"));
        auto one = h.window();
        QCOMPARE(navButtons(one.get()), (QList<bool>{false, false, false, false}));
    }

    // A new template: the chosen file is copied next to itself under the template's name; an existing file of
    // that name is asked about; the row, the default mark and DefaultRep follow.
    void newTemplateOverwrite() {
        Home h;
        QTemporaryDir t;
        writeFile(t.filePath(QStringLiteral("Proforma.fr3")), "proforma");
        writeFile(t.filePath(QStringLiteral("Invoice.fr3")), "old invoice");
        auto w = h.window();
        // Button9 starts a new template; Button5 opens the file dialog, which the prompter answers
        // with the queued path.
        child<QPushButton>(w.get(), "Button9")->click();
        QVERIFY(w->isNewTemplate());
        typeName(w.get(), QStringLiteral("Invoice"));
        QVERIFY(child<QPushButton>(w.get(), "Button8")->isEnabled());
        child<QCheckBox>(w.get(), "CheckBox1")->setChecked(true);
        h.prompter.fileNames.enqueue(t.filePath(QStringLiteral("Proforma.fr3")));
        child<QPushButton>(w.get(), "Button5")->click();
        // The target path is the chosen file's folder plus the typed name and .fr3, so
        // Proforma.fr3 leads to Invoice.fr3 beside it.
        QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(),
                 QDir::toNativeSeparators(t.filePath("Invoice.fr3")));

        // Answering No to the overwrite warning must leave the old file and the row count
        // untouched.
        h.prompter.answers.enqueue(PromptAnswer::No);
        child<QPushButton>(w.get(), "Button8")->click();
        QCOMPARE(h.prompter.texts(),
                 QStringList{"There are already template with this name,\rDo you want to overwrite it?"});
        QCOMPARE(h.prompter.shown[0].kind, PromptKind::Warning);
        QCOMPARE(h.prompter.shown[0].buttons, PromptButtons::YesNo);
        QCOMPARE(h.rows(), 3);
        QCOMPARE(readFile(t.filePath(QStringLiteral("Invoice.fr3"))), QByteArray("old invoice"));

        // With Yes, the source is copied over Invoice.fr3 and is itself kept. The new row becomes
        // the only default, both in the table and through the callback.
        h.prompter.answers.enqueue(PromptAnswer::Yes);
        child<QPushButton>(w.get(), "Button8")->click();
        QCOMPARE(h.rows(), 4);
        QCOMPARE(readFile(t.filePath(QStringLiteral("Invoice.fr3"))), QByteArray("proforma"));
        QCOMPARE(readFile(t.filePath(QStringLiteral("Proforma.fr3"))), QByteArray("proforma"));
        const QString saved = QDir::toNativeSeparators(t.filePath(QStringLiteral("Invoice.fr3")));
        QCOMPARE(h.defaultPaths(), QStringList{saved});
        QCOMPARE(h.defaults, QStringList{saved});
        // After a save the window leaves new-template mode, disables save and stands on the new
        // row, which is last.
        QVERIFY(!w->isNewTemplate());
        QVERIFY(!child<QPushButton>(w.get(), "Button8")->isEnabled());
        QCOMPARE(w->currentTemplate()->filePath, saved);
        QCOMPARE(navButtons(w.get()), (QList<bool>{true, true, false, false}));
    }

    // Picking the file that already has the template's name keeps it; a copy that cannot be made adds no row.
    void newTemplateSoundCases() {
        Home h;
        QTemporaryDir t;
        writeFile(t.filePath(QStringLiteral("X.fr3")), "mine");
        auto w = h.window();
        child<QPushButton>(w.get(), "Button9")->click();
        typeName(w.get(), QStringLiteral("X"));
        h.prompter.fileNames.enqueue(t.filePath(QStringLiteral("X.fr3")));
        child<QPushButton>(w.get(), "Button5")->click();
        // Source and target are the same file here. The copy is skipped, the content stays "mine",
        // and a row is still added.
        child<QPushButton>(w.get(), "Button8")->click(); // the overwrite question is answered Yes
        QCOMPARE(h.prompter.texts(),
                 QStringList{"There are already template with this name,\rDo you want to overwrite it?"});
        QCOMPARE(readFile(t.filePath(QStringLiteral("X.fr3"))), QByteArray("mine"));
        QCOMPARE(h.rows(), 4);
        QCOMPARE(w->currentTemplate()->filePath,
                 QDir::toNativeSeparators(t.filePath(QStringLiteral("X.fr3"))));

        // The chosen file vanished before Save: the message, no row, still a new template.
        h.prompter.shown.clear();
        writeFile(t.filePath(QStringLiteral("Y.fr3")), "y");
        child<QPushButton>(w.get(), "Button9")->click();
        typeName(w.get(), QStringLiteral("Z"));
        h.prompter.fileNames.enqueue(t.filePath(QStringLiteral("Y.fr3")));
        child<QPushButton>(w.get(), "Button5")->click();
        QVERIFY(QFile::remove(t.filePath(QStringLiteral("Y.fr3"))));
        child<QPushButton>(w.get(), "Button8")->click();
        QCOMPARE(h.prompter.texts(), QStringList{"Source file does not exist."});
        // A plain message, not a warning. The window stays in new-template mode so the user can
        // pick again.
        QCOMPARE(h.prompter.shown[0].kind, PromptKind::Plain);
        QCOMPARE(h.rows(), 4);
        QVERIFY(w->isNewTemplate());

        // The checks before anything is written.
        h.prompter.shown.clear();
        // Save with an empty name, then a fresh new template with a name but no file. Each check
        // shows its own message, in this order, and neither adds a row.
        child<QLineEdit>(w.get(), "Edit1")->clear();
        child<QPushButton>(w.get(), "Button8")->click();
        child<QPushButton>(w.get(), "Button9")->click();
        typeName(w.get(), QStringLiteral("Z"));
        child<QPushButton>(w.get(), "Button8")->click();
        QCOMPARE(h.prompter.texts(),
                 (QStringList{"Template name cannot be empty", "No default file was selected"}));
        QCOMPARE(h.rows(), 4);
    }

    // Delete: guarded by the file name alone (exact case), refused for the default, asked, file removed.
    void deleteGuards_data() {
        // path is the file path of a template added by the test; guarded says whether deleting it
        // must be refused as a shipped design.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("guarded");
        // A backslash path still counts by its file name alone, so the guard does not depend on
        // the folder or the separator style.
        QTest::newRow("user copy of A4 elsewhere") << "D:\\Other\\A4 Design.fr3" << true;
        QTest::newRow("thermal elsewhere") << "/elsewhere/Thermal paper size.fr3" << true;
        // The match is case-sensitive: the same name in lower case is not protected.
        QTest::newRow("other case") << "/elsewhere/a4 design.fr3" << false;
        // Not every shipped name is guarded: the packing slip may be deleted.
        QTest::newRow("packing slip") << "/elsewhere/Packing slip.fr3" << false;
    }
    void deleteGuards() {
        QFETCH(QString, path);
        QFETCH(bool, guarded);
        Home h;
        // The added row gets the highest id, so the window opens on it and Button7 (delete) acts
        // on it.
        h.registry().insert(QStringLiteral("T"), path, false);
        auto w = h.window();
        // No is queued for the confirmation, so an unguarded row is not deleted either. The count
        // stays 4 in both cases.
        h.prompter.answers.enqueue(PromptAnswer::No);
        child<QPushButton>(w.get(), "Button7")->click();
        QCOMPARE(h.prompter.texts(), QStringList{guarded ? "You can''t delete this default template"
                                                         : "Are you sure you want to delete?"});
        QCOMPARE(h.rows(), 4);
    }

    void deleteRemovesRowAndFile() {
        Home h;
        QTemporaryDir t;
        const QString a = t.filePath(QStringLiteral("a.fr3")), b = t.filePath(QStringLiteral("b.fr3"));
        writeFile(a, "a");
        writeFile(b, "b");
        TemplateRegistry reg = h.registry();
        const int ida = reg.insert(QStringLiteral("A"), a, false);
        reg.insert(QStringLiteral("B"), b, false);
        reg.insert(QStringLiteral("B again"), b, false);
        // This row names a file that was never created, so deleting it must not report an error.
        reg.insert(QStringLiteral("Gone"), t.filePath(QStringLiteral("missing.fr3")), false);
        auto w = h.window();

        // The last one: its file is missing, which is no error; the previous template becomes current.
        child<QPushButton>(w.get(), "Button7")->click();
        QCOMPARE(h.prompter.texts(), QStringList{"Are you sure you want to delete?"});
        QCOMPARE(h.prompter.shown[0].buttons, PromptButtons::YesNo);
        QCOMPARE(h.rows(), 6);
        QCOMPARE(w->currentTemplate()->name, QStringLiteral("B again"));
        QCOMPARE(navButtons(w.get()), (QList<bool>{true, true, false, false}));
        // A file another template still names stays.
        child<QPushButton>(w.get(), "Button7")->click();
        QVERIFY(QFile::exists(b));
        child<QPushButton>(w.get(), "Button7")->click();
        QVERIFY(!QFile::exists(b));
        QCOMPARE(w->currentTemplate()->id, ida);
        child<QPushButton>(w.get(), "Button7")->click();
        QVERIFY(!QFile::exists(a));
        QCOMPARE(h.rows(), 3);

        // The default template is refused before the question.
        h.prompter.shown.clear();
        // Gives the default row a file name the name guard does not know. The refusal that follows
        // then comes from the default check alone, not from the A4 file name.
        execSql(h.dm.local(),
                QStringLiteral(
                    "update reports000 set TemplateName = 'x', FilePath = '/t/x.fr3' where defaultRep = 1"));
        w->goFirst();
        child<QPushButton>(w.get(), "Button7")->click();
        QCOMPARE(h.prompter.texts(),
                 QStringList{"You can't delete report set as default \rPlease select another report "
                             "as default before \rDeleting this one"});
        QCOMPARE(h.rows(), 3);
    }

    // The box writes at once when clicked with the mouse, not when toggled with the keyboard, and not while a
    // new template is entered; saving an existing template moves the mark and DefaultRep with it.
    void defaultBox() {
        Home h;
        const QList<TemplateRow> rows = h.registry().all();
        auto w = h.window(); // on the packing slip
        auto* box = child<QCheckBox>(w.get(), "CheckBox1");
        // The click lands 6 pixels in and halfway down, on the indicator. It marks the packing
        // slip as default at once, without Save.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        QCOMPARE(h.defaultPaths(), QStringList{rows[2].filePath});
        QCOMPARE(h.defaults, QStringList{rows[2].filePath});

        // A keyboard toggle changes the box only; the stored default stays on the packing slip.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        QCOMPARE(h.defaultPaths(), QStringList{rows[2].filePath});

        // After moving to A4 and starting a new template, a click on the box is not written until
        // that template is saved.
        child<QPushButton>(w.get(), "Button1")->click();
        child<QPushButton>(w.get(), "Button9")->click();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        QCOMPARE(h.defaultPaths(), QStringList{rows[2].filePath});

        // Existing template saved with the box ticked.
        auto fresh = h.window();
        child<QPushButton>(fresh.get(), "Button2")->click(); // the thermal template
        typeName(fresh.get(), QStringLiteral("Thermal 80 mm"));
        child<QCheckBox>(fresh.get(), "CheckBox1")->setChecked(true);
        child<QPushButton>(fresh.get(), "Button8")->click();
        QCOMPARE(h.defaultPaths(), QStringList{rows[1].filePath});
        QCOMPARE(h.defaults.last(), rows[1].filePath);
        QCOMPARE(h.registry().byId(rows[1].id)->name, QStringLiteral("Thermal 80 mm"));
        QVERIFY(!fresh->isModified());
        QCOMPARE(fresh->currentTemplate()->id, rows[1].id);
    }

    // The window cannot close while no template is the default, whatever the answer about typed changes.
    void closeRule_data() {
        // -1 means the name is left alone. Any other value is the queued answer to the save
        // question.
        QTest::addColumn<int>("answer"); // to "Save changes before you exit?"; -1: nothing typed
        QTest::newRow("nothing typed") << -1;
        QTest::newRow("yes") << int(PromptAnswer::Yes);
        QTest::newRow("no") << int(PromptAnswer::No);
        QTest::newRow("cancel") << int(PromptAnswer::Cancel);
    }
    void closeRule() {
        QFETCH(int, answer);
        Home h;
        auto w = h.window();
        child<QPushButton>(w.get(), "Button1")->click(); // the default, A4
        auto* box = child<QCheckBox>(w.get(), "CheckBox1");
        // Unticking A4, the default, leaves no default row at all, which is the state the close
        // rule guards against.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QCOMPARE(h.defaultPaths(), QStringList{});
        if (answer >= 0) {
            typeName(w.get(), QStringLiteral("A4 renamed"));
            // Ok answers the no-default message, which comes first. The second answer goes to the
            // save question.
            h.prompter.answers << PromptAnswer::Ok << PromptAnswer(answer);
        }
        // close() returns false and the window stays visible, whatever the save answer.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(
            h.prompter.texts().value(0),
            QStringLiteral(
                "There is no report set as default report\rPlease select Report as your default report"));
        QCOMPARE(h.prompter.shown[0].buttons, PromptButtons::Ok);
        if (answer >= 0) {
            QCOMPARE(h.prompter.texts().value(1), QStringLiteral("Save changes before you exit?"));
            QCOMPARE(h.prompter.shown[1].buttons, PromptButtons::YesNoCancel);
        }
        // Only Yes writes the typed name, even though the window still refuses to close.
        QCOMPARE(h.registry().first()->name, answer == int(PromptAnswer::Yes) ? QStringLiteral("A4 renamed")
                                                                              : QStringLiteral("A4 Design"));

        // A default again: the window closes (Escape too goes through the rule).
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        h.prompter.answers.clear();
        h.prompter.answers << PromptAnswer::No;
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // "Add Report" opens the window over the main window; so does a start without a default template.
    void openedFromTheMainWindow() {
        Home h;
        WindowRegistry registry;
        // Clearing every default makes the session start open the template window on its own.
        execSql(h.dm.local(), QStringLiteral("update reports000 set defaultRep = 0"));
        QStringList seen;
        // Picks the thermal template as the default and closes, as a user would.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TemplateWindow*>(QApplication::activeModalWidget());
            QVERIFY(w);
            seen << w->objectName() << w->windowTitle();
            child<QPushButton>(w, "Button2")->click();
            auto* box = child<QCheckBox>(w, "CheckBox1");
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            w->close();
        });
        // The notice about a missing default comes before the window opens. The main window then
        // takes the default picked inside the window.
        Session s = createSession(h.dm, h.prompter, registry, templateWindowRunner(h.dm, h.prompter));
        QCOMPARE(seen, (QStringList{"Form13", "Add Report"}));
        QCOMPARE(h.prompter.texts(),
                 QStringList{"No report is set as default, Please select one to be the default"});
        const QString thermal = h.registry().all()[1].filePath;
        QCOMPARE(s.mainWindow->defaultReport(), thermal);

        seen.clear();
        // The window opened from the main window's Button5 is the same form, and it is closed
        // again at once.
        QTimer::singleShot(0, [&] {
            auto* w = QApplication::activeModalWidget();
            seen << (w ? w->objectName() : QString());
            if (w)
                w->close();
        });
        auto* button = s.mainWindow->findChild<QToolButton*>(QStringLiteral("Button5"));
        QVERIFY(button && button->isEnabled());
        button->click();
        QCOMPARE(seen, QStringList{"Form13"});
    }

    // "Report Designer": the current template's file in the designer, which saves back to it; a file that
    // cannot be read is told.
    void designer() {
        Home h;
        auto w = h.window();
        w->goFirst();
        const QString path = w->currentTemplate()->filePath;
        // The folder may not exist in the test home, so it is created before the receipt is saved
        // as the template's file.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        report::builtInReceipt().save(path);
        const report::Report before = report::Report::load(path);
        bool ran = false;
        // The hook gets the designer dialog for the current template's file. It adds a summary
        // band and saves, so the file on disk should gain one band.
        w->setDesignerHook([&](QDialog& dialog) {
            auto& designer = static_cast<DesignerWindow&>(dialog);
            QCOMPARE(designer.document().path(), path);
            QCOMPARE(designer.document().report(), before);
            designer.addBand(report::BandType::Summary);
            QVERIFY(designer.save());
            // The close is queued, so it runs inside the dialog's own loop once the hook has
            // returned.
            QTimer::singleShot(0, &designer, [&] {
                designer.close();
                ran = true;
            });
        });
        child<QPushButton>(w.get(), "ButtonDesigner")->click();
        QVERIFY(ran);
        QVERIFY(h.prompter.shown.isEmpty());
        QCOMPARE(report::Report::load(path).pages[0].bands.size(), before.pages[0].bands.size() + 1);

        // With the file gone, the designer never opens and one message is shown, starting with the
        // read failure text.
        QVERIFY(QFile::remove(path));
        ran = false;
        child<QPushButton>(w.get(), "ButtonDesigner")->click();
        QVERIFY(!ran);
        QCOMPARE(h.prompter.shown.size(), 1);
        QVERIFY(h.prompter.shown[0].text.startsWith("Cannot read report template"));
    }

    // With the theme's padding and the designer's button, every caption of the bottom row has its room, and
    // the row lies inside the window.
    void buttonsFitTheirCaptions() {
        // applyTheme returns a list of problems, which must be empty. The scope guard clears the
        // style sheet afterwards so later tests are unaffected.
        QVERIFY(applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance())).isEmpty());
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        Home h;
        auto w = h.window();
        // Waits until the window is shown, so widths and positions come from a settled layout.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->height(), 192);
        // Each button is at least as wide as its size hint needs and lies fully inside the
        // window's rectangle.
        for (const char* name : {"Button9", "Button8", "Button7", "ButtonDesigner", "Button6", "Button10"}) {
            auto* b = child<QPushButton>(w.get(), name);
            QVERIFY2(b->width() >= b->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3 (window %4)")
                                    .arg(QLatin1String(name))
                                    .arg(b->width())
                                    .arg(b->sizeHint().width())
                                    .arg(w->width())));
            QVERIFY2(w->rect().contains(QRect(b->mapTo(w.get(), QPoint(0, 0)), b->size())), name);
        }
    }

    void help() {
        Home h;
        auto w = h.window();
        // Help (Button10) opens a URL through the prompter; only its ending path and fragment are
        // checked.
        child<QPushButton>(w.get(), "Button10")->click();
        QCOMPARE(h.prompter.openedUrls.value(0).toString().endsWith(QStringLiteral("/guide#add-report")),
                 true);
    }
};

// Expands to the GUI test entry point for this class. The moc include provides the slot metadata.
QUILLERBY_TEST_GUI_MAIN(TestTemplates)
#include "tst_templates.moc"
