// The preview window on prepared documents: navigation, zoom, find, printing, export and pages that
// arrive while the report is still being laid out.
#include "common/error.h"
#include "report/invoice/invoicereport.h"
#include "report/layout/reportrunner.h"
#include "report/model/dataset.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "report/reportfixture.h"
#include "reports/previewwindow.h"
#include "support/scriptedprompter.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quillerby;

namespace {

report::PreparedItem textItem(const QString& text, double y) {
    report::PreparedItem item;
    item.name = QStringLiteral("Line");
    item.rect = QRectF(5, y, 60, 8);
    item.text = text;
    return item;
}

// Three receipt-sized pages; page N shows "Page N" at the top and words to find further down.
report::PreparedDocument threePages() {
    report::PreparedDocument doc;
    const QStringList words{QStringLiteral("Alpha"), QStringLiteral("Bravo"),
                            QStringLiteral("alpha and omega")};
    for (int i = 0; i < 3; ++i) {
        report::PreparedPage page;
        page.size = QSizeF(77, 297);
        page.items << textItem(QStringLiteral("Page %1").arg(i + 1), 5) << textItem(words[i], 270);
        doc.pages << page;
    }
    return doc;
}

QString pdfInfo(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

template <typename T> T* child(QObject* parent, const char* name) {
    T* c = parent->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Receives the addresses the window hands to QDesktopServices.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestPreview : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static std::unique_ptr<PreviewWindow> show(std::unique_ptr<PreviewWindow> w) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(600, 700);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qFatal("preview not shown");
        return w;
    }

private slots:
    void initTestCase() { QVERIFY(quillerby::report::registerReportFonts()); }
    void navigationAndZoom() {
        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        QCOMPARE(preview->pageCount(), 3);
        auto* next = child<QToolButton>(preview.get(), "NextPage");
        auto* previous = child<QToolButton>(preview.get(), "PreviousPage");
        QVERIFY(!previous->isEnabled());
        next->click();
        next->click();
        QCOMPARE(preview->currentPage(), 2);
        QVERIFY(!next->isEnabled());
        QVERIFY(previous->isEnabled());
        preview->setCurrentPage(7);
        QCOMPARE(preview->currentPage(), 2);
        preview->setCurrentPage(-1);
        QCOMPARE(preview->currentPage(), 0);
        child<QSpinBox>(preview.get(), "PageBox")->setValue(2);
        QCOMPARE(preview->currentPage(), 1);

        // Fit width follows the window; a fixed zoom does not; the whole page fits the view both ways.
        auto* canvas = child<QWidget>(preview.get(), "PageCanvas");
        const auto* view = child<QScrollArea>(preview.get(), "PageView");
        QVERIFY(preview->isFitWidth());
        const double narrow = preview->zoom();
        preview->resize(1000, 700);
        QTRY_VERIFY(preview->zoom() > narrow * 1.5);
        QVERIFY(canvas->width() <= view->viewport()->width());
        preview->fitPage();
        QCOMPARE(preview->zoomMode(), PreviewWindow::ZoomMode::FitPage);
        QVERIFY(canvas->height() <= view->viewport()->height());
        QVERIFY(canvas->height() > view->viewport()->height() - 30);
        preview->setZoom(1.0);
        QVERIFY(!preview->isFitWidth());
        QVERIFY(qAbs(canvas->width() - 77 / 25.4 * 96) < 3);
        // The view draws the page as the image export does (the visible part: the top of the page).
        const QImage expected = report::renderPage(threePages().pages[1], 96);
        const QImage drawn =
            canvas->grab(QRect(0, 0, expected.width(), 400)).toImage().convertToFormat(expected.format());
        QCOMPARE(drawn, expected.copy(0, 0, expected.width(), 400));
        preview->resize(700, 700);
        QCOMPARE(preview->zoom(), 1.0);
        // Any zoom can be typed in.
        auto* zoomBox = child<QComboBox>(preview.get(), "ZoomBox");
        zoomBox->lineEdit()->setText(QStringLiteral("135"));
        QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
        QCOMPARE(preview->zoom(), 1.35);
        QCOMPARE(zoomBox->currentText(), QStringLiteral("135 %"));
        QVERIFY(qAbs(canvas->width() - 1.35 * 77 / 25.4 * 96) < 3);
    }

    // Each fitting mode does what it says from the first showing on, for narrow, long and wide pages alike:
    // "Page width" fills the width of the view (beside the vertical scroll bar a long page needs, never
    // with a horizontal one), "Whole page" shows all of the page and fills one of the view's directions.
    void fittingFillsTheView_data() {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<bool>("wholePage");
        const QList<QPair<const char*, QSizeF>> papers{{"receipt 77 x 297", QSizeF(77, 297)},
                                                       {"A4", QSizeF(210, 297)},
                                                       {"A4 landscape", QSizeF(297, 210)},
                                                       {"long strip 58 x 1000", QSizeF(58, 1000)}};
        for (const auto& [name, size] : papers) {
            QTest::addRow("%s, page width", name) << size << false;
            QTest::addRow("%s, whole page", name) << size << true;
        }
    }
    void fittingFillsTheView() {
        QFETCH(QSizeF, paper);
        QFETCH(bool, wholePage);
        report::PreparedDocument doc;
        report::PreparedPage page;
        page.size = paper;
        page.items << textItem(QStringLiteral("Top"), 5);
        doc.pages << page;
        ScriptedPrompter prompter;
        auto preview = std::make_unique<PreviewWindow>(doc, prompter);
        if (wholePage)
            preview->fitPage();
        preview->setAttribute(Qt::WA_DeleteOnClose, false);
        preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        auto* canvas = child<QWidget>(preview.get(), "PageCanvas");
        const auto* view = child<QScrollArea>(preview.get(), "PageView");
        QCoreApplication::processEvents();
        const QSize room = view->viewport()->size();
        const QString sizes = QStringLiteral("page %1 x %2 px in a view of %3 x %4")
                                  .arg(canvas->width())
                                  .arg(canvas->height())
                                  .arg(room.width())
                                  .arg(room.height());
        // A border of grey around the page, beside a scroll bar too.
        QVERIFY2(canvas->width() <= room.width() - 8, qPrintable(sizes));
        QVERIFY2(view->horizontalScrollBar()->maximum() == 0, qPrintable(sizes));
        if (wholePage) {
            QVERIFY2(canvas->height() <= room.height(), qPrintable(sizes));
            QVERIFY2(canvas->width() > room.width() - 20 || canvas->height() > room.height() - 20,
                     qPrintable(sizes));
        } else {
            QVERIFY2(canvas->width() > room.width() - 20, qPrintable(sizes));
        }
        // The same after the window changes its size.
        preview->resize(900, 500);
        QTRY_VERIFY(view->viewport()->width() > room.width());
        QCoreApplication::processEvents();
        QVERIFY(view->horizontalScrollBar()->maximum() == 0);
        QVERIFY(wholePage ? canvas->height() <= view->viewport()->height()
                          : canvas->width() > view->viewport()->width() - 20);
    }

    // The bar says what the page shows when it is not what was asked for; no notice, no line.
    void noticeInTheBar() {
        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        auto* notice = child<QLabel>(preview.get(), "NoticeLabel");
        QVERIFY(!notice->isVisible());
        preview->setNotice(
            QStringLiteral("Template X could not be loaded: gone; showing the built-in receipt"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), preview->notice());
        preview->setNotice(QString());
        QVERIFY(!notice->isVisible());
    }

    // Find goes from hit to hit across pages (ignoring case), wraps around, marks the hit and scrolls to it.
    void find() {
        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        preview->setZoom(2);
        auto* scroll = child<QScrollArea>(preview.get(), "PageView")->verticalScrollBar();
        QCOMPARE(scroll->value(), 0);

        QVERIFY(preview->find(QStringLiteral("ALPHA")));
        QCOMPARE(preview->currentHit(), qMakePair(0, 1));
        QCOMPARE(preview->currentPage(), 0);
        // The hit sits near the bottom of the page: the view has moved down to it, and it is marked.
        QVERIFY(scroll->value() > scroll->maximum() / 2);
        const QImage shown = child<QWidget>(preview.get(), "PageCanvas")->grab().toImage();
        const double dotsPerMm = 2 * 96 / 25.4 * shown.devicePixelRatio();
        const QColor marked = shown.pixelColor(int(60 * dotsPerMm), int(272 * dotsPerMm));
        QVERIFY2(marked.red() > 200 && marked.blue() < 200, qPrintable(marked.name()));
        // Elsewhere the page is white.
        QCOMPARE(shown.pixelColor(int(60 * dotsPerMm), int(200 * dotsPerMm)), QColor(Qt::white));

        QVERIFY(preview->find(QStringLiteral("alpha")));
        QCOMPARE(preview->currentHit(), qMakePair(2, 1));
        QCOMPARE(preview->currentPage(), 2);
        QVERIFY(preview->find(QStringLiteral("alpha")));
        QCOMPARE(preview->currentHit(), qMakePair(0, 1));

        // A new text starts on the page shown.
        preview->setCurrentPage(1);
        QVERIFY(preview->find(QStringLiteral("page")));
        QCOMPARE(preview->currentHit(), qMakePair(1, 0));

        child<QLineEdit>(preview.get(), "FindEdit")->setText(QStringLiteral("zulu"));
        child<QToolButton>(preview.get(), "FindButton")->click();
        QCOMPARE(preview->currentHit(), qMakePair(-1, -1));
        QCOMPARE(child<QLabel>(preview.get(), "FindState")->text(), QStringLiteral("Not found"));
        QVERIFY(prompter.shown.isEmpty());
    }

    // Every export writes its file; the workbook is handed to the desktop to open; prepared documents
    // go out and come back; a damaged one is refused and the document shown stays.
    void exports() {
        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        const auto path = [this](const char* name) { return m_dir.filePath(QLatin1String(name)); };

        prompter.fileNames.enqueue(path("out"));
        preview->exportToPdf();
        QVERIFY2(pdfInfo(path("out.pdf")).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))),
                 qPrintable(pdfInfo(path("out.pdf"))));

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        prompter.fileNames.enqueue(path("book.xlsx"));
        preview->exportToXlsx();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(QFileInfo(path("book.xlsx")).size() > 0);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(path("book.xlsx"))});

        prompter.fileNames.enqueue(path("page.jpg"));
        preview->exportToJpeg();
        for (const char* file : {"page_1.jpg", "page_2.jpg", "page_3.jpg"})
            QCOMPARE(QImage(path(file)).size(), QSize(455, 1754)); // 77 x 297 mm at 150 dpi

        prompter.fileNames.enqueue(path("doc.html"));
        preview->exportToHtml();
        QFile html(path("doc.html"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(html.readAll()).count(QStringLiteral("class=\"page\"")), 3);

        prompter.fileNames.enqueue(path("doc"));
        preview->saveDocument();
        ScriptedPrompter other;
        auto reopened = show(std::make_unique<PreviewWindow>(other));
        other.fileNames.enqueue(path("doc.qpd"));
        reopened->openDocument();
        QVERIFY(reopened->document() == threePages());
        QCOMPARE(reopened->pageCount(), 3);
        QVERIFY(prompter.shown.isEmpty() && other.shown.isEmpty());

        QFile damaged(path("damaged.qpd"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a prepared report");
        damaged.close();
        other.fileNames.enqueue(path("damaged.qpd"));
        reopened->openDocument();
        QCOMPARE(other.shown.size(), 1);
        QCOMPARE(other.shown[0].kind, PromptKind::Error);
        QVERIFY(reopened->document() == threePages());
    }

    // Printing goes through the print dialog's choices: the page range, and after a page set-up its paper.
    void printing() {
        ScriptedPrompter prompter;
        prompter.printerInstalled = true;
        auto preview = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
        int dialogs = 0;
        PreviewWindow::Dialogs dialogsHook;
        dialogsHook.print = [&](QPrinter& printer, QWidget*) {
            ++dialogs;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return true;
        };
        dialogsHook.pageSetup = [](QPrinter& printer, QWidget*) {
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                              QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
            return true;
        };
        preview->setDialogs(dialogsHook);

        child<QToolButton>(preview.get(), "PrintButton")->click();
        QCOMPARE(dialogs, 1);
        QString info = pdfInfo(pdf);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
        // Each page on a paper of its own size: 77 x 297 mm.
        QVERIFY2(info.contains(
                     QRegularExpression(QStringLiteral("Page size:\\s+218(\\.\\d+)? x 84[12](\\.\\d+)? "))),
                 qPrintable(info));

        preview->pageSetup();
        preview->print();
        info = pdfInfo(pdf);
        QVERIFY2(info.contains(
                     QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? "))),
                 qPrintable(info));

        // A cancelled dialog prints nothing.
        QFile::remove(pdf);
        dialogsHook.print = [](QPrinter&, QWidget*) { return false; };
        preview->setDialogs(dialogsHook);
        preview->print();
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(prompter.shown.isEmpty());
    }

    // Without a printer (the offscreen platform has none) "Print" says so instead of failing, and offers a
    // PDF file: all the pages when the user says yes and names a file; nothing when not.
    void printingWithoutAPrinter_data() {
        QTest::addColumn<int>("answerValue");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("written");
        QTest::newRow("saved") << int(PromptAnswer::Yes) << "without-printer" << true;
        QTest::newRow("declined") << int(PromptAnswer::No) << "declined.pdf" << false;
        QTest::newRow("no file chosen") << int(PromptAnswer::Yes) << "" << false;
    }

    void printingWithoutAPrinter() {
        QFETCH(int, answerValue);
        const PromptAnswer answer = PromptAnswer(answerValue);
        QFETCH(QString, file);
        QFETCH(bool, written);
        ScriptedPrompter prompter;
        QVERIFY(!prompter.hasPrinter());
        prompter.answers.enqueue(answer);
        const QString chosen = file.isEmpty() ? QString() : m_dir.filePath(file);
        prompter.fileNames.enqueue(chosen);
        auto preview = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        int dialogs = 0;
        PreviewWindow::Dialogs dialogsHook;
        dialogsHook.print = [&](QPrinter&, QWidget*) { return ++dialogs, false; };
        preview->setDialogs(dialogsHook);
        child<QToolButton>(preview.get(), "PrintButton")->click();
        QCOMPARE(dialogs, 0);
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].kind, PromptKind::Confirmation);
        QCOMPARE(prompter.shown[0].buttons, PromptButtons::YesNo);
        QCOMPARE(prompter.shown[0].text,
                 QStringLiteral(
                     "No printer is installed on this computer.\rDo you want to save a PDF file instead?"));
        QCOMPARE(prompter.fileNames.isEmpty(), answer == PromptAnswer::Yes);
        const QString pdf = chosen.endsWith(".pdf") || chosen.isEmpty() ? chosen : chosen + ".pdf";
        QCOMPARE(!pdf.isEmpty() && QFile::exists(pdf), written);
        if (written) {
            const QString info = pdfInfo(pdf);
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
        }
    }

    // A print dialog that sends the pages to a PDF file gives a file whose text is the letters written, as an
    // exported PDF's is: a viewer's search finds an Arabic item name as it is stored.
    void printedPdfHoldsTheLetters() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        ScriptedPrompter prompter;
        prompter.printerInstalled = true;
        report::PreparedDocument doc;
        report::PreparedPage page;
        page.size = QSizeF(77, 100);
        const QString item = QString::fromUtf8("تمر سكري فاخر");
        page.items << textItem(item, 5) << textItem(QStringLiteral("Sukkari dates"), 20);
        doc.pages << page;
        auto preview = show(std::make_unique<PreviewWindow>(doc, prompter));
        const QString pdf = m_dir.filePath(QStringLiteral("printed-arabic.pdf"));
        PreviewWindow::Dialogs dialogsHook;
        dialogsHook.print = [&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        preview->setDialogs(dialogsHook);
        preview->print();
        QVERIFY(prompter.shown.isEmpty());
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(item) && text.contains(QStringLiteral("Sukkari dates")), qPrintable(text));
    }

    // Fed page by page: page 1 is on screen before the second piece is laid out, the count grows, and
    // output waits for the end.
    void pagesArriveWhileLayingOut() {
        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(prompter));
        const report::PreparedDocument source = threePages();
        int calls = 0;
        bool firstPageShownBeforeSecondCall = false;
        QSignalSpy finished(preview.get(), &PreviewWindow::layoutFinished);
        QSignalSpy grew(preview.get(), &PreviewWindow::pagesChanged);
        int staleCalls = 0;
        // A feed replaced at once is never called, and the new one runs alone.
        preview->feed([&](report::PreparedDocument&) {
            ++staleCalls;
            return false;
        });
        preview->feed([&](report::PreparedDocument& more) {
            if (calls >= 3) {
                ++staleCalls;
                return false;
            }
            if (calls == 1)
                firstPageShownBeforeSecondCall =
                    child<QWidget>(preview.get(), "PageCanvas")->property("page") == 0 &&
                    preview->pageCount() == 1;
            more.pages << source.pages[calls++];
            return calls < 3;
        });
        QVERIFY(preview->isLayingOut());
        QVERIFY(!child<QToolButton>(preview.get(), "PdfButton")->isEnabled());
        preview->exportToPdf(); // asks nothing while laying out, says why
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("The report is still being prepared")});
        QVERIFY(finished.wait(5000));
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(staleCalls, 0);
        QVERIFY(firstPageShownBeforeSecondCall);
        QCOMPARE(preview->document(), source);
        QVERIFY(grew.size() >= 2);
        QCOMPARE(grew.last().first().toInt(), 3);
        QVERIFY(!preview->isLayingOut());
        QVERIFY(child<QToolButton>(preview.get(), "PdfButton")->isEnabled());
        QCOMPARE(child<QLabel>(preview.get(), "PageTotal")->text(), QStringLiteral("of 3"));
    }

    // A report laid out on a worker thread: pages come in one by one, and the finished document (with its
    // page count) is the one a direct layout gives. Closing the window mid-way stops the worker.
    void preparedOnAWorker() {
        using namespace reporttest;
        QList<QVariantList> rows;
        for (int i = 1; i <= 300; ++i)
            rows << QVariantList{i};
        report::ReportRunner runner;
        runner.addDataset(QStringLiteral("d"),
                          std::make_shared<report::MemoryDataset>(QStringList{"n"}, rows));
        runner.setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        report::Report r;
        r.pages = {page(100, 100, 10,
                        {dataBand("d", 10, {text("Row", "[d.n]")}),
                         band(report::BandType::PageFooter, 5, {text("PF", "[Page#]/[TotalPages#]")})})};
        const report::PreparedDocument expected = runner.prepare(r);
        QCOMPARE(expected.pages.size(), 43);

        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(prompter));
        QSignalSpy finished(preview.get(), &PreviewWindow::layoutFinished);
        QSignalSpy grew(preview.get(), &PreviewWindow::pagesChanged);
        preview->prepare(r, runner);
        QVERIFY(finished.wait(20000));
        QVERIFY2(grew.size() > 2, qPrintable(QString::number(grew.size())));
        QVERIFY(preview->document() == expected);
        QCOMPARE(preview->document().itemsNamed(42, "PF").value(0).text, QStringLiteral("43/43"));

        // A layout fault is shown, and the window stays usable.
        report::Report broken = r;
        broken.pages[0].bands[0].objects[0].text = QStringLiteral("[d.n / 0]");
        preview->prepare(broken, runner);
        QVERIFY(finished.wait(20000));
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY2(prompter.shown[0].text.contains(QStringLiteral("division by zero")),
                 qPrintable(prompter.shown[0].text));

        QList<QVariantList> many;
        for (int i = 0; i < 50000; ++i)
            many << QVariantList{i};
        runner.addDataset(QStringLiteral("d"),
                          std::make_shared<report::MemoryDataset>(QStringList{"n"}, many));
        auto closing = std::make_unique<PreviewWindow>(prompter);
        closing->prepare(r, runner);
        QTRY_VERIFY(closing->pageCount() > 0);
        closing.reset();
    }

    // The outline lists the document's entries (an invoice per order number, nested groups of a report),
    // or the pages when it has none; choosing an entry shows its page.
    void outline() {
        using namespace reporttest;
        // Three invoices in one document: the middle one takes two pages.
        report::PreparedDocument invoices;
        for (int order : {2064, 2065, 2066}) {
            report::Report r;
            r.pages = {
                page(77, 100, 5, {dataBand("prod details", order == 2065 ? 60 : 10, {text("Item", "x")})})};
            QList<QVariantList> items{{order}, {order}};
            report::appendPages(invoices,
                                report::prepareInvoice(r, {{"order_id"}, {{order}}}, {{"order_id"}, items}));
        }
        QCOMPARE(invoices.pages.size(), 4);
        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(invoices, prompter));
        QTreeWidget* tree = preview->outlineView();
        QCOMPARE(tree->objectName(), QStringLiteral("OutlineView"));
        QVERIFY(tree->isVisible());
        QCOMPARE(tree->topLevelItemCount(), 3);
        QStringList texts;
        for (int i = 0; i < 3; ++i)
            texts << tree->topLevelItem(i)->text(0);
        QCOMPARE(texts, (QStringList{"2064", "2065", "2066"}));
        const auto choose = [&](QTreeWidgetItem* item) {
            const QRect r = tree->visualItemRect(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        };
        choose(tree->topLevelItem(2));
        QCOMPARE(preview->currentPage(), 3);
        choose(tree->topLevelItem(1));
        QCOMPARE(preview->currentPage(), 1);

        // A report with nested groups: an entry per group, inner ones under their outer group.
        report::Report grouped;
        grouped.pages = {page(100, 60, 5,
                              {groupHeader("[d.city]", 6, {text("City", "[d.city]")}),
                               groupHeader("[d.name]", 6, {text("Name", "[d.name]")}),
                               dataBand("d", 20, {text("Row", "[d.n]")})})};
        report::ReportRunner runner;
        runner.addDataset(
            "d", std::make_shared<report::MemoryDataset>(QStringList{"city", "name", "n"},
                                                         QList<QVariantList>{{"Jeddah", "Ali", 1},
                                                                             {"Jeddah", "Ali", 2},
                                                                             {"Jeddah", "Sara", 3},
                                                                             {"Riyadh", "Omar", 4}}));
        preview->prepare(grouped, runner);
        QSignalSpy finished(preview.get(), &PreviewWindow::layoutFinished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Jeddah"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("Sara"));
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("Omar"));
        const int omarPage = preview->document().outline.last().page;
        QVERIFY(omarPage > 0);
        choose(tree->topLevelItem(1)->child(0));
        QCOMPARE(preview->currentPage(), omarPage);
        QVERIFY(!preview->document().itemsNamed(omarPage, "Name").isEmpty());
        QCOMPARE(preview->document().itemsNamed(omarPage, "Name").first().text, QStringLiteral("Omar"));

        // Without an outline: one entry per page.
        auto plain = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        QCOMPARE(plain->outlineView()->topLevelItemCount(), 3);
        QCOMPARE(plain->outlineView()->topLevelItem(2)->text(0), QStringLiteral("Page 3"));
    }

    // A text on the prepared page is chosen with a click and changed with a double click before printing;
    // what is printed and saved is the changed text, and the document it came from is as it was.
    void editingAText() {
        ScriptedPrompter prompter;
        const report::PreparedDocument original = threePages();
        auto preview = show(std::make_unique<PreviewWindow>(original, prompter));
        preview->setZoom(1);
        QString asked;
        preview->setDialogs({{}, {}, [&](QString& text, QWidget*) {
                                 asked = text;
                                 text = QStringLiteral("Page one, checked");
                                 return true;
                             }});
        auto* canvas = child<QWidget>(preview.get(), "PageCanvas");
        const double perMm = 96 / 25.4;
        // Nothing there: nothing chosen, nothing asked.
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(int(70 * perMm), int(150 * perMm)));
        QVERIFY(asked.isEmpty());
        QCOMPARE(preview->currentHit(), qMakePair(-1, -1));
        QVERIFY(!child<QToolButton>(preview.get(), "EditTextButton")->isEnabled());
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, QPoint(int(20 * perMm), int(8 * perMm)));
        QCOMPARE(asked, QStringLiteral("Page 1"));
        QCOMPARE(preview->currentHit(), qMakePair(0, 0));
        QCOMPARE(preview->document().pages[0].items[0].text, QStringLiteral("Page one, checked"));
        QCOMPARE(preview->document().pages[1].items[0].text, QStringLiteral("Page 2"));
        QCOMPARE(original.pages[0].items[0].text, QStringLiteral("Page 1"));
        QVERIFY(preview->find(QStringLiteral("checked")));

        // Cancelled: nothing changes.
        preview->setDialogs({{}, {}, [](QString& text, QWidget*) {
                                 text = QStringLiteral("not this");
                                 return false;
                             }});
        QVERIFY(!preview->editSelected());
        QCOMPARE(preview->document().pages[0].items[0].text, QStringLiteral("Page one, checked"));

        // The printed page carries the change.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString pdf = m_dir.filePath(QStringLiteral("edited.pdf"));
        prompter.fileNames.enqueue(pdf);
        preview->exportToPdf();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Page one, checked")) &&
                     !text.contains(QStringLiteral("Page 1\n")),
                 qPrintable(text));
    }

    // Copy puts the chosen text, or the page as an image, on the clipboard.
    void copying() {
        ScriptedPrompter prompter;
        auto preview = show(std::make_unique<PreviewWindow>(threePages(), prompter));
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        auto* copyText = child<QAction>(preview.get(), "CopyTextAction");
        QVERIFY(!copyText->isEnabled());
        QVERIFY(!preview->copySelected());
        preview->setCurrentPage(2);
        QVERIFY(preview->selectAt(QPointF(30, 272)));
        QVERIFY(copyText->isEnabled());
        copyText->trigger();
        QCOMPARE(clipboard->text(), QStringLiteral("alpha and omega"));

        child<QAction>(preview.get(), "CopyPageAction")->trigger();
        const QImage image = clipboard->image();
        QCOMPARE(image.size(), report::renderPage(threePages().pages[2], 150).size());
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
                 report::renderPage(threePages().pages[2], 150).convertToFormat(QImage::Format_RGB32));
        // Ctrl+C: the chosen text.
        QTest::keyClick(preview.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), QStringLiteral("alpha and omega"));
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
