// The desktop program in Arabic: windows speak Arabic and are mirrored, the language is chosen in the
// settings window and on the command line, and the sales reports are laid out right to left.
#include "analytics/statisticswindow.h"
#include "app/aboutbox.h"
#include "app/interfacelanguage.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/theme.h"
#include "config/datamodule.h"
#include "customers/customerlistwindow.h"
#include "orders/columndialog.h"
#include "orders/orderlistmodel.h"
#include "orders/processedorderswindow.h"
#include "products/productswindow.h"
#include "report/model/dataset.h"
#include "report/render/reportfonts.h"
#include "report/sales/salesreports.h"
#include "reports/designerwindow.h"
#include "settings/settingswindow.h"
#include "store/pagefetcher.h"
#include "support/scriptedprompter.h"
#include "support/testhome.h"
#include "templates/templatewindow.h"
#include "widgets/barchart.h"
#include "widgets/operationgate.h"
#include "widgets/pie3dwidget.h"
#include "widgets/piechart.h"
#include "widgets/windowregistry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

using namespace quillerby;

namespace {

struct Home : testing::TestHome {
    ScriptedPrompter prompter;
    WindowRegistry registry;
};

bool isArabic(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF && c.isLetter())
            return true;
    return false;
}

// Asked first (installed last), answers nothing and writes down every text the program asks for, so that a
// test can tell which of them the catalogue does not hold under the context the code asks with.
class RecordingTranslator : public QTranslator {
public:
    QSet<QPair<QString, QString>> asked;
    QString translate(const char* context, const char* source, const char*, int) const override {
        const_cast<RecordingTranslator*>(this)->asked.insert({QString::fromUtf8(context), QString::fromUtf8(source)});
        return {};
    }
    bool isEmpty() const override { return false; }
};

// context -> sources of the catalogue in the repository (the texts are compared as lupdate writes them,
// with "\r" as <byte value="xd"/>).
QHash<QString, QSet<QString>> catalogueTexts() {
    QHash<QString, QSet<QString>> texts;
    QFile f(QStringLiteral(QUILLERBY_SOURCE_DIR "/resources/translations/quillerby_ar.ts"));
    if (!f.open(QIODevice::ReadOnly))
        return texts;
    QXmlStreamReader xml(&f);
    QString context, source;
    bool inSource = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("source")) {
            inSource = true;
            source.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("byte") && inSource) {
            source += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
        } else if (xml.isCharacters() && inSource) {
            source += xml.text();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("source")) {
            inSource = false;
            texts[context].insert(source);
        }
    }
    return texts;
}

// The window's own caption and those of its buttons and menus that have one: all must be Arabic.
QStringList englishCaptions(QWidget* w) {
    QStringList english;
    const auto check = [&](const QString& where, const QString& text) {
        QString t = text;
        t.remove(QLatin1Char('&'));
        // Names, web addresses and symbols stay as they are.
        if (t.trimmed().isEmpty() || t == QLatin1String("Quillerby") || t == QLatin1String("English") ||
            t.contains(QLatin1String("://")) ||
            t == QLatin1String("SQL Server") || !t.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
            return;
        if (!isArabic(t))
            english << where + QStringLiteral(": ") + t;
    };
    check(w->objectName() + QStringLiteral(" title"), w->windowTitle());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        check(b->objectName(), b->text());
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->objectName().isEmpty() && l->textFormat() != Qt::RichText)
            check(l->objectName(), l->text());
    if (auto* main = qobject_cast<QMainWindow*>(w))
        for (QAction* a : main->menuBar()->actions())
            check(QStringLiteral("menu"), a->text());
    for (BarChart* c : w->findChildren<BarChart*>())
        check(c->objectName(), c->title());
    for (PieChart* c : w->findChildren<PieChart*>())
        check(c->objectName(), c->title());
    for (Pie3DWidget* c : w->findChildren<Pie3DWidget*>())
        check(c->objectName(), c->title());
    return english;
}

} // namespace

class TestArabicUi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerUiResources();
        QVERIFY(quillerby::report::registerReportFonts());
    }

    void cleanup() {
        // Every test starts in English, left to right.
        Translation english;
        applyLanguage(english, Language::English);
    }

    // The command line's choice for one run: the last --language wins; an unknown code is named.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expected"); // -1: none given
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QStringList{"quillerby"} << -1 << "";
        QTest::newRow("ar") << QStringList{"quillerby", "--language", "ar"} << int(Language::Arabic) << "";
        QTest::newRow("equals form") << QStringList{"quillerby", "--language=en"} << int(Language::English) << "";
        QTest::newRow("last wins") << QStringList{"quillerby", "--language", "en", "--language", "ar"}
                                   << int(Language::Arabic) << "";
        QTest::newRow("with the designer") << QStringList{"quillerby", "--designer", "x.fr3", "--language", "ar"}
                                           << int(Language::Arabic) << "";
        QTest::newRow("unknown") << QStringList{"quillerby", "--language", "de"} << -1
                                 << "Language \"de\" is not known; it must be en or ar.";
        QTest::newRow("missing value") << QStringList{"quillerby", "--language"} << -1
                                       << "Language \"\" is not known; it must be en or ar.";
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, expected);
        QFETCH(QString, error);
        const LanguageOption option = languageOption(arguments);
        QCOMPARE(option.language ? int(*option.language) : -1, expected);
        QCOMPARE(option.error, error);
    }

    // Arabic: a sample of windows has Arabic captions and runs right to left, and every text they ask for is
    // in the catalogue under the context the code asks with.
    void windowsSpeakArabicRightToLeft() {
        Home h;
        QVERIFY(h.setUp());
        Translation translation;
        QVERIFY(applyLanguage(translation, Language::Arabic));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        RecordingTranslator recorder;
        QCoreApplication::installTranslator(&recorder);

        Session s = createSession(h.dm, h.prompter, h.registry);
        SettingsWindow settings(h.dm, h.prompter, false);
        TemplateWindow templates(h.dm, h.prompter, {});
        DesignerWindow designer(DesignerWindow::newReport(QStringLiteral("prod details")), QString(),
                                invoiceDesignerContext(), h.prompter);
        StatisticsWindow* statistics = s.mainWindow->openStatistics(true);
        ProcessedOrdersWindow orders(h.dm, h.prompter, ShopAccess{});
        ColumnDialog columns(h.dm, h.prompter, {});
        QStringList headers;
        for (int c = 0; c < orders.model()->columnCount(); ++c)
            headers << orders.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCoreApplication::removeTranslator(&recorder);
        for (const QString& header : headers)
            QVERIFY2(isArabic(header), qPrintable(header));

        const QList<QWidget*> windows{s.mainWindow.get(), s.customerList.get(), s.productsWindow.get(),
                                      s.aboutBox.get(), &settings, &templates, &designer, statistics, &orders,
                                      &columns};
        QStringList english;
        for (QWidget* w : windows) {
            QVERIFY(w);
            QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
            QVERIFY2(isArabic(w->windowTitle()) || w == s.mainWindow.get(), qPrintable(w->windowTitle()));
            english << englishCaptions(w);
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
        QVERIFY(isArabic(s.mainWindow->action(QStringLiteral("AcSynchAll"))->text()));

        // A text asked for under a context where the catalogue does not have it, although it has it elsewhere,
        // or not at all under a context of ours, would stay English at run time.
        const QHash<QString, QSet<QString>> catalogue = catalogueTexts();
        QVERIFY(!catalogue.isEmpty());
        QSet<QString> everySource;
        for (const QSet<QString>& sources : catalogue)
            everySource += sources;
        QStringList missed;
        for (const auto& [context, source] : std::as_const(recorder.asked)) {
            if (source.isEmpty() || catalogue.value(context).contains(source))
                continue;
            // Qt's own contexts (QDockWidget, QPlatformTheme …) are Qt's catalogue's business.
            static const QRegularExpression qtContext(QStringLiteral("^Q[A-Z]"));
            if (catalogue.contains(context) || (everySource.contains(source) && !qtContext.match(context).hasMatch()))
                missed << context + QStringLiteral(" | ") + source;
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char('\n'))));
    }

    void englishStaysTheDefault() {
        Home h;
        QVERIFY(h.setUp());
        Translation translation;
        QVERIFY(applyLanguage(translation, configuredLanguage(h.dm)));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        Session s = createSession(h.dm, h.prompter, h.registry);
        QCOMPARE(s.customerList->windowTitle(), QStringLiteral("Customer List"));
        QCOMPARE(s.mainWindow->layoutDirection(), Qt::LeftToRight);
    }

    // Chosen in the settings window: written at once and the user told it applies at the next start; the main
    // program reads it from there.
    void settingsWindowWritesTheLanguage() {
        Home h;
        QVERIFY(h.setUp());
        SettingsWindow settings(h.dm, h.prompter, false);
        QComboBox* box = settings.findChild<QComboBox*>(QStringLiteral("LanguageBox"));
        QVERIFY(box);
        QCOMPARE(box->currentIndex(), 0);
        settings.chooseLanguage(Language::Arabic);
        QCOMPARE(configuredLanguage(h.dm), Language::Arabic);
        QCOMPARE(h.prompter.shown.size(), 1);
        QCOMPARE(h.prompter.shown[0].kind, PromptKind::Information);
        // The connection saved afterwards keeps it.
        h.dm.saveConnectionParams(h.engineParams());
        QCOMPARE(configuredLanguage(h.dm), Language::Arabic);
        SettingsWindow again(h.dm, h.prompter, false);
        QCOMPARE(again.languageBox()->currentIndex(), 1);
    }

    // In the first-run wizard there is no config.ini yet: writing the language alone would make the program
    // think it is set up. The choice waits for the connection and is written with it, without a box.
    void wizardWritesTheLanguageWithTheConnection() {
        Home h;
        {
            SettingsWindow wizard(h.dm, h.prompter, true);
            wizard.chooseLanguage(Language::Arabic);
            QVERIFY(!h.dm.configExists());
            h.dm.saveConnectionParams(h.engineParams()); // what the database page's "Save" does
            wizard.close();
        }
        QVERIFY(h.dm.configExists());
        QCOMPARE(configuredLanguage(h.dm), Language::Arabic);
        QVERIFY(h.prompter.shown.isEmpty());
    }

    // In Arabic the printed lists carry Arabic captions, the first column at the right margin.
    void salesReportsRightToLeft() {
        const auto columnsOf = [](const report::PreparedDocument& doc) {
            QList<report::PreparedItem> headers;
            for (const report::PreparedItem& item : doc.pages.value(0).items)
                if (item.name.startsWith(QLatin1String("Header")))
                    headers << item;
            return headers;
        };
        const auto products = [] {
            return std::make_shared<report::MemoryDataset>(
                QStringList{QStringLiteral("QTY"), QStringLiteral("Item"), QStringLiteral("sku")},
                QList<QVariantList>{{3, QStringLiteral("قهوة عربية"), QStringLiteral("SKU-1")}});
        };
        const QList<report::PreparedItem> english = columnsOf(report::prepareBestSelling(products()));
        QCOMPARE(english.size(), 3);
        QCOMPARE(english[0].text, QStringLiteral("SKU"));

        Translation translation;
        QVERIFY(applyLanguage(translation, Language::Arabic));
        const report::PreparedDocument doc = report::prepareBestSelling(products());
        const QList<report::PreparedItem> arabic = columnsOf(doc);
        QCOMPARE(arabic.size(), 3);
        for (const report::PreparedItem& h : arabic) {
            QVERIFY2(isArabic(h.text), qPrintable(h.text));
            QVERIFY(h.style.rightToLeft);
        }
        // Mirrored within the page: each column keeps its width and its distance from the other margin, so the
        // first column ends at the right margin.
        const double pageWidth = 215.9;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(qAbs(arabic[i].rect.width() - english[i].rect.width()) < 0.01);
            QVERIFY2(qAbs(arabic[i].rect.right() + english[i].rect.left() - pageWidth) < 0.01,
                     qPrintable(QStringLiteral("%1: %2 %3").arg(i).arg(arabic[i].rect.right()).arg(english[i].rect.left())));
        }
        QVERIFY(arabic[0].rect.left() > arabic[1].rect.left());
        // Cells showing a value stay left to right ("SKU-1", "312 Baker Street" keep their order); the title is
        // set right to left.
        int cells = 0;
        for (const report::PreparedItem& item : doc.pages.value(0).items) {
            if (item.name == QLatin1String("sku") || item.name == QLatin1String("Item")) {
                QVERIFY(!item.style.rightToLeft);
                ++cells;
            }
            if (item.name == QLatin1String("Title"))
                QVERIFY(item.style.rightToLeft);
        }
        QCOMPARE(cells, 2);
    }

    // Cells of item views keep numbers, phone numbers and addresses left to right inside the mirrored view.
    void leftToRightRuns_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("phone") << "+966 55 123 4567" << true;
        QTest::newRow("negative amount") << "-12.50" << true;
        QTest::newRow("web address") << "https://shop.example/" << true;
        QTest::newRow("e-mail") << "sara@example.com" << true;
        QTest::newRow("Arabic") << "الرياض 12" << false;
        QTest::newRow("empty") << "" << false;
    }
    void leftToRightRuns() {
        QFETCH(QString, text);
        QFETCH(bool, wrapped);
        const QString shown = keepLeftToRight(text);
        if (!wrapped) {
            QCOMPARE(shown, text);
            return;
        }
        QCOMPARE(shown, QChar(0x200E) + text + QChar(0x200E));
    }
};

QUILLERBY_TEST_GUI_MAIN(TestArabicUi)
#include "tst_arabicui.moc"
