/*
 * Tests the statistics window and the chart widgets it uses. An OrderHistory fixture fills a
 * database, and a ScriptedPrompter records prompts instead of showing them. A StatisticsWindow is
 * then built on f.dm; the assertions right after construction show that the window loads
 * everything while it is built. Window tests find labels, lists and buttons by object name and
 * compare their texts. Chart tests build BarChart, PieChart or Pie3DWidget on their own and check
 * the geometry they report. Tests that switch the interface language apply English again at their
 * end, so later tests see English texts.
 */
#include "analytics/monthlysaleschart.h"
#include "analytics/statisticswindow.h"
#include "app/interfacelanguage.h"
#include "support/orderhistory.h"
#include "support/scriptedprompter.h"
#include "widgets/barchart.h"
#include "widgets/pie3dwidget.h"
#include "widgets/piechart.h"

#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace quillerby;
using namespace quillerby::testing;

namespace {

// Each helper dereferences the findChild result directly, so the named child must exist in the
// window.
QString label(QWidget& w, const char* name) {
    return w.findChild<QLabel*>(QLatin1String(name))->text();
}
// Returns the lookup as it is; callers dereference it at once and rely on the name matching a
// QTreeWidget.
QTreeWidget* list(QWidget& w, const char* name) {
    return w.findChild<QTreeWidget*>(QLatin1String(name));
}
bool enabled(QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(QLatin1String(name))->isEnabled();
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies rows that the slot of the same
// name reads with QFETCH, and the test runs once per row.
class TestStatisticsWindow : public QObject {
    Q_OBJECT
private slots:
    // The fixture is never set up, so the window must stay in its design state with no prompt.
    // That means its object name, its title, the progress bar's designed maximum, "0" in the count
    // label and Button2 disabled.
    void withoutConfigurationNothingIsRead() {
        OrderHistory f; // no set-up: no configuration file, no connection
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        QVERIFY(prompter.shown.isEmpty());
        QCOMPARE(w.objectName(), QStringLiteral("Form1"));
        QCOMPARE(w.windowTitle(), QStringLiteral("General Static"));
        QCOMPARE(w.progressBar()->maximum(), 2800);
        QCOMPARE(label(w, "CompletedCount"), QStringLiteral("0"));
        QVERIFY(!enabled(w, "Button2"));
    }

    // setUp succeeds but no order is added: all six status labels read "0", both buttons stay
    // disabled, and every chart and list is empty.
    void emptyHistory() {
        OrderHistory f;
        QVERIFY(f.setUp());
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        // On failure the message lists every text the prompter recorded, so an unexpected prompt
        // can be read from the test log.
        QVERIFY2(prompter.shown.isEmpty(), qPrintable(prompter.texts().join('\n')));
        for (const char* name : {"CompletedCount", "CompletedTotal", "CancelledCount", "CancelledTotal",
                                 "FailedCount", "FailedTotal"})
            QCOMPARE(label(w, name), QStringLiteral("0"));
        QVERIFY(!enabled(w, "Button2"));
        QVERIFY(!enabled(w, "Button4"));
        QCOMPARE(w.monthlyChart()->seriesCount(), 0);
        QCOMPARE(list(w, "ListView1")->topLevelItemCount(), 0);
        QCOMPARE(list(w, "ListView2")->topLevelItemCount(), 0);
        QVERIFY(w.citiesChart()->slices().isEmpty());
    }

    // Counts and amounts by status with the shop's currency; other statuses change no label.
    void orderSummary() {
        // Worked figures: the three sales total 10.5 + 20 + 30.25 = 60.75, shown with the shop's
        // currency. The failed order's "1,500" is read with its group separator and shown as
        // "1,500.00 SAR". The processing order is added too but touches no label. Cancelled stays
        // a bare "0", with no currency.
        OrderHistory f;
        QVERIFY(f.setUp());
        f.shop(QStringLiteral("cs"), QStringLiteral("SAR"));
        for (const char* total : {"10.5", "20", "30.25"})
            f.sale(at(2024, 5, 1), QLatin1String(total));
        OrderHistory::Order o;
        o.date = at(2024, 5, 2);
        o.status = QStringLiteral("failed");
        o.total = QStringLiteral("1,500");
        f.add(o);
        o.status = QStringLiteral("processing");
        f.add(o);
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        QCOMPARE(label(w, "CompletedCount"), QStringLiteral("3"));
        QCOMPARE(label(w, "CompletedTotal"), QStringLiteral("60.75 SAR"));
        QCOMPARE(label(w, "FailedCount"), QStringLiteral("1"));
        QCOMPARE(label(w, "FailedTotal"), QStringLiteral("1,500.00 SAR"));
        QCOMPARE(label(w, "CancelledCount"), QStringLiteral("0"));
        QCOMPARE(label(w, "CancelledTotal"), QStringLiteral("0"));
        QVERIFY(enabled(w, "Button2"));
        QVERIFY(enabled(w, "Button4"));
        // Another period: its own figures, "0" where it has none.
        w.setRange(DateRange::days(QDate(2025, 1, 1), QDate(2025, 12, 31)));
        QCOMPARE(label(w, "CompletedCount"), QStringLiteral("0"));
        QCOMPARE(label(w, "FailedTotal"), QStringLiteral("0"));
        QCOMPARE(w.monthlyChart()->seriesCount(), 0);
        w.setRange(DateRange::everything());
        QCOMPARE(label(w, "CompletedTotal"), QStringLiteral("60.75 SAR"));
    }

    // One year: one series titled by it. Three years: the newest two, newest first.
    void monthlySeries_data() {
        // Each row gives the years that have sales and the series titles expected, in chart order.
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one year") << QList<int>{2024} << QStringList{"2024"};
        QTest::newRow("three years") << QList<int>{2022, 2023, 2024} << QStringList{"2024", "2023"};
    }
    void monthlySeries() {
        QFETCH(QList<int>, years);
        QFETCH(QStringList, titles);
        OrderHistory f;
        QVERIFY(f.setUp());
        for (int y : years) {
            // The February total is the year minus 2000, so each series can be identified by
            // value: 2024 gives 24 and 2023 gives 23. value(0, 0) == 24 proves the newest year
            // comes first, and in the three-year row 2022 is left out.
            f.sale(at(y, 2, 1), QString::number(y - 2000));
            f.sale(at(y, 6, 1), QStringLiteral("5"));
        }
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        MonthlySalesChart* chart = w.monthlyChart();
        QCOMPARE(chart->seriesCount(), titles.size());
        for (int s = 0; s < titles.size(); ++s)
            QCOMPARE(chart->seriesTitle(s), titles[s]);
        // Sales fall only in months 2 and 6, and just two bars appear, so months without sales get
        // no bar here.
        QCOMPARE(chart->barCount(), 2);
        // The bars are labelled with the month numbers.
        QCOMPARE((QStringList{chart->barLabel(0), chart->barLabel(1)}), (QStringList{"2", "6"}));
        QCOMPARE(chart->value(0, 0), 24.0);
        if (titles.size() > 1)
            QCOMPARE(chart->value(1, 0), 23.0);
    }

    // A legend click toggles a year; a background click shows it again; the bar under the pointer gets its
    // value mark, which stays.
    void monthlyChartInteraction() {
        // Series 0 is 2024 (total 100) and series 1 is 2023 (total 40), because the newest year
        // comes first.
        OrderHistory f;
        QVERIFY(f.setUp());
        f.sale(at(2023, 3, 1), QStringLiteral("40"));
        f.sale(at(2024, 3, 1), QStringLiteral("100"));
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        // The window is sized and shown, and the test waits until it is exposed, so that barRect
        // and legendEntryRect report real on-screen geometry before the mouse is simulated.
        w.resize(1300, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MonthlySalesChart* chart = w.monthlyChart();
        QCOMPARE(chart->seriesCount(), 2);

        const QRect bar = chart->barRect(1, 0);
        QVERIFY(!bar.isEmpty());
        QVERIFY(!chart->isMarkVisible(1, 0));
        // Hovering 2023's March bar shows its mark, and only that bar's. Moving to a corner away
        // from every bar leaves the mark visible.
        QTest::mouseMove(chart, bar.center());
        QVERIFY(chart->isMarkVisible(1, 0));
        QVERIFY(!chart->isMarkVisible(0, 0));
        QTest::mouseMove(chart, QPoint(2, 2));
        QVERIFY(chart->isMarkVisible(1, 0));

        // Clicking legend entry 0 hides 2024. Its bar rectangle becomes empty, and the axis
        // rescales to 2023's 40, so the last tick falls below 100.
        QTest::mouseClick(chart, Qt::LeftButton, {}, chart->legendEntryRect(0).center());
        QVERIFY(!chart->isSeriesVisible(0));
        QVERIFY(chart->isSeriesVisible(1));
        QVERIFY(chart->barRect(0, 0).isEmpty());
        // The value axis scales to the year shown (40).
        QVERIFY(chart->valueAxisTicks().last() < 100);
        // With both years hidden, a click near the bottom-left corner, away from bars and legend,
        // makes both series visible again.
        chart->toggleSeries(1);
        QVERIFY(!chart->isSeriesVisible(1));
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(5, chart->height() - 5));
        QVERIFY(chart->isSeriesVisible(0));
        QVERIFY(chart->isSeriesVisible(1));
    }

    // A failing statement (here the top products, read on a connection of their own beside the others)
    // shows the database's text once and ends the loading at its panel: what comes before is shown, what
    // comes after keeps its design state.
    void aFailingStatementEndsTheLoadingAtItsPanel() {
        // The second order carries an item whose quantity is "abc", which makes the top-products
        // statement fail.
        OrderHistory f;
        QVERIFY(f.setUp());
        f.shop(QStringLiteral("cs"), QStringLiteral("SAR"));
        f.sale(at(2024, 5, 1), QStringLiteral("10"), QStringLiteral("0501"), QStringLiteral("Sara"));
        const QString id =
            f.sale(at(2024, 6, 1), QStringLiteral("10"), QStringLiteral("0501"), QStringLiteral("Sara"));
        f.item(id, QStringLiteral("Broken"), QStringLiteral("B1"), QStringLiteral("abc"));
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        // Exactly one prompt, an error, is recorded. The monthly chart and the cities chart were
        // filled before the failure, so they show data.
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().kind, PromptKind::Error);
        QVERIFY(enabled(w, "Button2"));
        QCOMPARE(w.monthlyChart()->seriesCount(), 1);
        QCOMPARE(w.citiesChart()->slices().size(), 1);
        // The charts fill in the order cities, products, devices, payment methods: after the products, none.
        QVERIFY(w.devicesChart()->slices().isEmpty());
        QVERIFY(w.paymentChart()->slices().isEmpty());
        QCOMPARE(list(w, "ListView1")->topLevelItemCount(), 0);
        // The order summary still reads "0" although two sales exist, so it is also loaded after
        // the failing panel.
        QCOMPARE(label(w, "CompletedCount"), QStringLiteral("0"));
    }

    // Top products: each bar's length is its quantity on an axis that ends just past the largest, so the
    // longest bar fills most of the chart and the others stand in proportion to it; every bar stands beside
    // its own product's name, also when two products share a name (two SKUs) or start alike past the
    // label's room.
    void topProductsStandInProportion() {
        // There are four named lines and 60 generated ones, 64 categories in all. The generated
        // quantities, 1 + i % 20, run from 1 to 20, all below 90, so the four named products stay
        // the top four.
        OrderHistory f;
        QVERIFY(f.setUp());
        struct Line { QString name, sku; int qty; };
        QList<Line> lines{{"Dates", "D1", 300}, {"Dates", "D2", 150},
                          {"Arabic Coffee Cups (Set of 12)", "", 100}, {"Arabic Coffee Cups (Set of 6)", "", 90}};
        // Many products, as a shop has: the chart scrolls.
        for (int i = 0; i < 60; ++i)
            lines.append({QStringLiteral("Product %1").arg(i), QStringLiteral("P%1").arg(i), 1 + i % 20});
        for (const Line& l : lines) {
            // Every line gets its own order, so each product's quantity comes from one item row.
            const QString id = f.sale(at(2024, 5, 1), QStringLiteral("10"), QStringLiteral("0501"),
                                      QStringLiteral("Sara"));
            f.item(id, l.name, l.sku, QString::number(l.qty));
        }
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        w.resize(1400, 860);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The top-products chart is looked up by its object name and must exist before any
        // geometry is read.
        BarChart* chart = w.findChild<BarChart*>(QStringLiteral("DBChart3"));
        QVERIFY(chart);
        QCOMPARE(chart->setCount(), 1);
        QCOMPARE(chart->categories().size(), lines.size());
        // From the top, the best seller first.
        const QList<QPair<QString, double>> expectedTop{
            {"Dates", 300}, {"Dates (D2)", 150}, {QStringLiteral("Arabic Coffee Cups (Se\u2026"), 100}};
        for (int i = 0; i < expectedTop.size(); ++i) {
            QCOMPARE(chart->categoryLabel(i), expectedTop[i].first);
            QCOMPARE(chart->value(0, i), expectedTop[i].second);
        }
        QVERIFY(chart->categories().at(3).startsWith(chart->categories().at(2)));
        QCOMPARE(chart->value(0, 3), 90.0);
        // This check covers all 64 bars, including those scrolled out of view: each bar's vertical
        // centre must lie within its own name's rectangle.
        for (int i = 0; i < lines.size(); ++i) {
            const QRect bar = chart->barRect(0, i);
            const QRect name = chart->categoryLabelRect(i);
            QVERIFY2(bar.center().y() >= name.top() && bar.center().y() <= name.bottom(),
                     qPrintable(QStringLiteral("bar %1 at %2, its name at %3 to %4")
                                    .arg(i)
                                    .arg(bar.center().y())
                                    .arg(name.top())
                                    .arg(name.bottom())));
        }

        // With 300 as the largest quantity, the bar must span more than 60% of the plot but no
        // more than all of it. The 150 bar must be half of it, within 2 pixels.
        const QRect plot = chart->plotArea();
        const int longest = chart->barRect(0, 0).width();
        QVERIFY2(longest > 0.6 * plot.width() && longest <= plot.width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(longest).arg(plot.width())));
        QVERIFY(qAbs(chart->barRect(0, 1).width() - longest / 2.0) < 2);
    }

    // At the window's usual size, in either language, the payment methods are listed with their colours,
    // names and numbers of orders, most used first, each line whole.
    void paymentMethodsListed_data() {
        QTest::addColumn<int>("language");
        // Each row is a Language value passed as int and converted back before it is applied.
        QTest::newRow("English") << int(Language::English);
        QTest::newRow("Arabic") << int(Language::Arabic);
    }
    void paymentMethodsListed() {
        QFETCH(int, language);
        // applyLanguage must succeed for the row's language. English is applied again at the end
        // of the test.
        Translation translation;
        QVERIFY(applyLanguage(translation, Language(language)));
        OrderHistory f;
        QVERIFY(f.setUp());
        OrderHistory::Order o;
        o.date = at(2024, 5, 1);
        // The same Order is added six times with only the payment changed, giving cod 3, bacs 2
        // and stripe 1.
        for (const char* payment : {"cod", "bacs", "cod", "stripe", "cod", "bacs"}) {
            o.payment = QLatin1String(payment);
            f.add(o);
        }
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        w.resize(1400, 860);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        PieChart* chart = w.paymentChart();
        QCOMPARE(chart->objectName(), QStringLiteral("DBChart5"));
        const QList<PieChart::LegendLine> lines = chart->legendLines();
        QStringList shown;
        // Each legend line must lie inside the chart. Its text rectangle must also be at least 8
        // pixels wider than the label and value drawn together, so nothing is cut off.
        for (const PieChart::LegendLine& line : lines) {
            shown << line.label + QLatin1Char('=') + line.value;
            QVERIFY(chart->rect().contains(line.box));
            QVERIFY2(chart->rect().contains(line.text) &&
                         line.text.width() >=
                             chart->fontMetrics().horizontalAdvance(line.label + line.value) + 8,
                     qPrintable(line.label));
        }
        // The legend is ordered by count, highest first, and each line carries both its label and
        // its count.
        QCOMPARE(shown, (QStringList{"cod=3", "bacs=2", "stripe=1"}));
        Translation english;
        applyLanguage(english, Language::English);
    }

    // The value axis reads round, distinct ticks from 0 to just past the largest bar, whole numbers for
    // counts, at any size; a bar's length is its value on that axis.
    void valueAxisTicks_data() {
        // Each row sets the bar orientation, the largest value, whether ticks must be whole
        // numbers, and the chart size, including small sizes that leave room for few ticks.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<double>("largest");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one item") << int(Qt::Horizontal) << 1.0 << true << QSize(400, 300);
        QTest::newRow("three items, wide") << int(Qt::Horizontal) << 3.0 << true << QSize(900, 200);
        QTest::newRow("seven items, tall") << int(Qt::Vertical) << 7.0 << true << QSize(300, 700);
        QTest::newRow("nothing sold") << int(Qt::Vertical) << 0.0 << true << QSize(300, 300);
        QTest::newRow("hundreds of items") << int(Qt::Horizontal) << 345.0 << true << QSize(400, 300);
        QTest::newRow("small amounts") << int(Qt::Vertical) << 0.35 << false << QSize(400, 300);
        QTest::newRow("large amounts") << int(Qt::Vertical) << 1234567.89 << false << QSize(500, 400);
        QTest::newRow("thousands of items, small chart")
            << int(Qt::Horizontal) << 12345.0 << true << QSize(260, 150);
        QTest::newRow("large amounts, small chart")
            << int(Qt::Vertical) << 1234567.89 << false << QSize(260, 150);
    }
    void valueAxisTicks() {
        QFETCH(int, orientation);
        QFETCH(double, largest);
        QFETCH(bool, whole);
        QFETCH(QSize, size);
        // Two bars hold largest and largest / 3, so the axis has to fit the first. Value labels
        // are turned on only for horizontal charts, which changes the room left for the plot.
        BarChart chart{Qt::Orientation(orientation)};
        chart.setWholeNumbers(whole);
        chart.setValueLabelsVisible(orientation == Qt::Horizontal);
        chart.setData({"a", "b"}, {{"Set", Qt::blue, {largest, largest / 3}}});
        chart.resize(size);
        const QStringList labels = chart.valueAxisLabels();
        const QList<double> ticks = chart.valueAxisTicks();
        const QString seen = labels.join(QLatin1Char(' '));
        // There must be at least two ticks, with one label each, starting at 0 and all distinct.
        QVERIFY2(ticks.size() >= 2 && labels.size() == ticks.size(), qPrintable(seen));
        QCOMPARE(ticks.first(), 0.0);
        QVERIFY2(QSet<QString>(labels.begin(), labels.end()).size() == labels.size(), qPrintable(seen));
        const double step = ticks[1];
        // This reduces the step to its leading figure. For step 50: log10 gives 1.69, floor gives
        // 1, and 50 / 10 = 5. For step 0.05: floor(-1.30) is -2, and 0.05 / 0.01 = 5. The 1e-9
        // keeps an exact power of ten, such as 100, from landing on the power below through
        // rounding.
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) || qFuzzyCompare(mantissa, 5.0),
                 qPrintable(seen));
        if (whole)
            QVERIFY2(step == std::round(step), qPrintable(seen));
        for (int i = 0; i < ticks.size(); ++i) {
            // Ticks must be evenly spaced at i × step. One is added on both sides because
            // qFuzzyCompare cannot compare against zero, which the first tick always is.
            QVERIFY2(qFuzzyCompare(ticks[i] + 1, i * step + 1), qPrintable(seen));
            bool ok = false;
            // Each label must parse in the default locale back to its tick's value, so labels are
            // written in that locale's number format.
            QVERIFY2(qFuzzyCompare(QLocale().toDouble(labels[i], &ok) + 1, ticks[i] + 1) && ok,
                     qPrintable(seen));
        }
        // The axis must reach the largest value without being much longer. For example, largest
        // 345 with a last tick of 400 gives 0.86, above 0.4. The 'nothing sold' row only needs the
        // axis to exist.
        QVERIFY2(ticks.last() >= largest && (largest == 0 || largest / ticks.last() > 0.4), qPrintable(seen));
        if (largest > 0) {
            const QRect plot = chart.plotArea();
            const QRect bar = chart.barRect(0, 0);
            // The first bar's length along the value axis must equal largest / last tick of the
            // plot's room, within 2 pixels.
            const double length = orientation == Qt::Horizontal ? bar.width() : bar.height();
            const double room = orientation == Qt::Horizontal ? plot.width() : plot.height();
            QVERIFY2(qAbs(length - largest / ticks.last() * room) <= 2, qPrintable(QString::number(length)));
        }
    }

    // Each bar stands on its own category, the sets in their order, mirrored right to left: the months run
    // from the right with the amounts on the right, the names stand on the right with the bars growing to
    // the left; the legend lists the first set first from the side text starts from, and a click on an entry
    // finds it.
    void barsStandOnTheirCategories_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("direction");
        // The four rows cover both orientations in each layout direction.
        QTest::newRow("standing") << int(Qt::Vertical) << int(Qt::LeftToRight);
        QTest::newRow("standing, right to left") << int(Qt::Vertical) << int(Qt::RightToLeft);
        QTest::newRow("lying") << int(Qt::Horizontal) << int(Qt::LeftToRight);
        QTest::newRow("lying, right to left") << int(Qt::Horizontal) << int(Qt::RightToLeft);
    }
    void barsStandOnTheirCategories() {
        QFETCH(int, orientation);
        QFETCH(int, direction);
        const bool vertical = orientation == Qt::Vertical;
        const bool rightToLeft = direction == Qt::RightToLeft;
        BarChart chart{Qt::Orientation(orientation)};
        chart.setLayoutDirection(Qt::LayoutDirection(direction));
        const QStringList categories{"First", "Second", "Third"};
        // There are two sets over three categories, with different values in each, so every bar
        // has its own size.
        chart.setData(categories, {{"2024", Qt::blue, {10, 20, 30}}, {"2023", Qt::red, {25, 15, 5}}});
        chart.resize(500, 360);
        const QRect plot = chart.plotArea();
        // The value axis' labels take the side of the plot that the categories do not.
        if (vertical)
            QVERIFY(rightToLeft ? plot.left() < 12 : plot.right() > chart.width() - 12);
        for (int c = 0; c < categories.size(); ++c) {
            QCOMPARE(chart.categoryLabel(c), categories[c]);
            const QRect name = chart.categoryLabelRect(c);
            if (c > 0) {
                const QRect before = chart.categoryLabelRect(c - 1);
                // Category names follow one another along the reading direction when bars stand,
                // and from top to bottom when they lie. Lying names stay outside the plot, on its
                // left, or on its right right to left.
                QVERIFY(vertical
                            ? (rightToLeft ? name.right() <= before.left() : name.left() >= before.right())
                            : name.top() >= before.bottom());
            }
            if (!vertical)
                QVERIFY(rightToLeft ? name.left() >= plot.right() : name.right() <= plot.left());
            for (int s = 0; s < 2; ++s) {
                const QRect bar = chart.barRect(s, c);
                const QString where = QStringLiteral("set %1, category %2").arg(s).arg(c);
                // A standing bar lies within its category's name width and rests on the plot
                // bottom. A lying bar is centred on its name's height and starts from the plot's
                // left edge, or its right edge right to left. Both allow 1 pixel.
                QVERIFY2(vertical ? bar.left() >= name.left() && bar.right() <= name.right() &&
                                        qAbs(bar.bottom() - plot.bottom()) <= 1
                                  : bar.center().y() >= name.top() && bar.center().y() <= name.bottom() &&
                                        qAbs(rightToLeft ? bar.right() - plot.right()
                                                         : bar.left() - plot.left()) <= 1,
                         qPrintable(where));
            }
            const QRect first = chart.barRect(0, c), second = chart.barRect(1, c);
            // Within a category, set 0 comes before set 1: earlier in the reading direction when
            // bars stand, above it when they lie.
            QVERIFY(vertical ? (rightToLeft ? first.left() >= second.right() : first.right() <= second.left())
                             : first.bottom() <= second.top());
        }
        const QRect first = chart.legendEntryRect(0), second = chart.legendEntryRect(1);
        // The legend puts entry 0 on the side reading starts from, and legendEntryAt maps each
        // entry's centre back to its index.
        QVERIFY(rightToLeft ? first.left() > second.right() : first.right() < second.left());
        QCOMPARE(chart.legendEntryAt(second.center()), 1);
        QCOMPARE(chart.legendEntryAt(first.center()), 0);
    }

    // A pie lists each slice by its colour and label, whole where there is room, beside the pie on its
    // right (on its left right to left, the boxes at the right of the labels).
    void pieLegendBesideThePie_data() {
        QTest::addColumn<int>("direction");
        QTest::newRow("left to right") << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(Qt::RightToLeft);
    }
    void pieLegendBesideThePie() {
        QFETCH(int, direction);
        const bool rightToLeft = direction == Qt::RightToLeft;
        // The title is given to the constructor, and three slices are drawn in the order set.
        PieChart chart(QStringLiteral("Top Devices:"));
        chart.setLayoutDirection(Qt::LayoutDirection(direction));
        const QList<PieChart::Slice> slices{
            {"Android 13; SM-A135F", 5, {}}, {"iPhone", 3, {}}, {"(none)", 1, {}}};
        chart.setSlices(slices);
        chart.resize(330, 170);
        const QRect pie = chart.pieRect();
        QVERIFY(!pie.isEmpty());
        const QList<PieChart::LegendLine> lines = chart.legendLines();
        QCOMPARE(lines.size(), slices.size());
        for (int i = 0; i < lines.size(); ++i) {
            const PieChart::LegendLine& line = lines[i];
            QCOMPARE(line.label, slices[i].label);
            // These legend lines carry the label with an empty value, unlike the payment chart,
            // whose lines include counts.
            QVERIFY(line.value.isEmpty());
            QVERIFY(line.text.width() >= chart.fontMetrics().horizontalAdvance(line.label));
            QVERIFY(chart.rect().contains(line.text) && chart.rect().contains(line.box));
            // The box sits between the text and the pie and never overlaps the pie: left to right,
            // box after the pie and before the text; right to left, the reverse.
            QVERIFY(rightToLeft ? line.box.left() >= line.text.right() && line.box.right() < pie.left()
                                : line.box.right() <= line.text.left() && line.box.left() > pie.right());
            // Lines are stacked downward with no overlap.
            if (i > 0)
                QVERIFY(line.text.top() >= lines[i - 1].text.bottom());
        }
    }

    // "Sales By Cities" shows every city, none joined into another slice; a legend longer than its room
    // scrolls, by its scroll bar and by the wheel.
    void everyCityInSalesByCities() {
        OrderHistory f;
        QVERIFY(f.setUp());
        // There are 14 cities with totals from 99 down to 86, so 'City 14' has the smallest total
        // and comes last, and none is merged into another slice.
        for (int i = 1; i <= 14; ++i) {
            OrderHistory::Order o;
            o.date = at(2024, 5, 1);
            o.total = QString::number(100 - i);
            o.city = QStringLiteral("City %1").arg(i);
            f.add(o);
        }
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        QCOMPARE(w.citiesChart()->slices().size(), 14);
        QCOMPARE(w.citiesChart()->slices().last().label, QStringLiteral("City 14"));
        // A separate Pie3DWidget is filled from the window's cities slices and kept at 360 × 160,
        // which is too short for 14 legend lines.
        Pie3DWidget pie(QStringLiteral("Sales By Cities"));
        Pie3DWidget* cities = &pie;
        pie.setSlices(w.citiesChart()->slices());
        pie.resize(360, 160);
        pie.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pie));
        const int lines = cities->legendVisibleLines();
        QVERIFY2(lines < 14, qPrintable(QString::number(lines)));
        QVERIFY(cities->legendScrollBar()->isVisibleTo(cities));
        // The scroll range is the hidden line count: 14 minus the lines visible.
        QCOMPARE(cities->legendScrollBar()->maximum(), 14 - lines);
        QCOMPARE(cities->legendFirstLine(), 0);
        // An angle delta of -240 is two wheel notches downward, and it moves the first listed line
        // from 0 to 2.
        QWheelEvent down(QPointF(300, 80), cities->mapToGlobal(QPointF(300, 80)), QPoint(), QPoint(0, -240),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(cities, &down);
        QCOMPARE(cities->legendFirstLine(), 2);
        cities->legendScrollBar()->setValue(cities->legendScrollBar()->maximum());
        QCOMPARE(cities->legendFirstLine() + lines, 14); // the last city is listed
        // Once the widget is tall enough for every line, the scroll bar hides and the list returns
        // to its first line.
        cities->resize(360, 600);
        QVERIFY(!cities->legendScrollBar()->isVisibleTo(cities));
        QCOMPARE(cities->legendFirstLine(), 0);
    }

    // Returning customers by orders, lapsed ones by total, at most 12, with "Since N Days"; both export.
    void customerLists() {
        OrderHistory f;
        QVERIFY(f.setUp());
        // There are 13 customers, C1 to C13, each with one sale 60 days ago for i × 10 and a
        // mobile number of 05 plus i in two digits. A second, older sale for C13 adds
        // 1,234,567.89, so C13 has 2 orders and a total of 130 + 1,234,567.89 = 1,234,697.89.
        const QDateTime old = QDateTime::currentDateTime().addDays(-60);
        for (int i = 1; i <= 13; ++i)
            f.sale(old, QString::number(i * 10), QStringLiteral("05%1").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("C%1").arg(i));
        // A figure large enough that rounding to fewer digits on the way to the list or the file would show.
        f.sale(old.addDays(-1), QStringLiteral("1,234,567.89"), QStringLiteral("0513"),
               QStringLiteral("C13"));
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        QTreeWidget* returning = list(w, "ListView1");
        // Only C13 has more than one order, and it is the only returning customer listed.
        QCOMPARE(returning->topLevelItemCount(), 1);
        QCOMPARE(returning->topLevelItem(0)->text(0), QStringLiteral("C13"));
        QCOMPARE(returning->topLevelItem(0)->text(1), QStringLiteral("2"));
        QCOMPARE(returning->topLevelItem(0)->text(2), QStringLiteral("1234697.89"));
        QTreeWidget* lapsed = list(w, "ListView2");
        // The lapsed list keeps 12 of the 13 customers, ranked by total. C13 leads, C2 is twelfth,
        // and C1, with 10, is dropped. 'Since 60 Days' counts from C13's newer sale.
        QCOMPARE(lapsed->topLevelItemCount(), 12);
        QCOMPARE(lapsed->headerItem()->text(1), QStringLiteral(" Last Date Purchased"));
        const QTreeWidgetItem* top = lapsed->topLevelItem(0);
        QCOMPARE(top->text(0), QStringLiteral("C13"));
        QCOMPARE(top->text(1), QStringLiteral("Since 60 Days"));
        QCOMPARE(top->text(2), QStringLiteral("2"));
        QCOMPARE(top->text(3), QStringLiteral("1234697.89"));
        QCOMPARE(top->text(4), QStringLiteral("0513"));
        QCOMPARE(lapsed->topLevelItem(11)->text(0), QStringLiteral("C2"));

        const QString csv = f.dir.path() + QStringLiteral("/lapsed.csv");
        w.exportList(lapsed, csv);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The BOM is stripped before comparing, and rows are split on CRLF. The header keeps no
        // leading space, though the list header has one. Text fields are quoted, figures are bare,
        // and the mobile number is quoted as text.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
        QCOMPARE(
            lines.value(0),
            QStringLiteral("\"Customer Name\",\"Last Date Purchased\",\"Orders No\",\"Total\",\"Mobile\""));
        QCOMPARE(lines.value(1), QStringLiteral("\"C13\",\"Since 60 Days\",2,1234697.89,\"0513\""));
        const QString xlsx = f.dir.path() + QStringLiteral("/returning.xlsx");
        w.exportList(returning, xlsx);
        QProcess unzip;
        // unzip -p writes the worksheet's XML to standard output, so this check needs an unzip
        // program on the PATH. Cell C2 must hold the total as a number, with every digit kept.
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY2(sheet.contains(QStringLiteral("<c r=\"C2\"><v>1234697.89</v></c>")), qPrintable(sheet));
    }

    // At the window's usual size, in either language, both customer lists show every column whole: the
    // name gives way (elided), never the figures or the mobile number, and nothing needs scrolling sideways.
    void customerColumnsInSight_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("English") << int(Language::English);
        QTest::newRow("Arabic") << int(Language::Arabic);
    }
    void customerColumnsInSight() {
        QFETCH(int, language);
        Translation translation;
        QVERIFY(applyLanguage(translation, Language(language)));
        OrderHistory f;
        QVERIFY(f.setUp());
        // One customer with a long name, two orders 400 days ago, a large total and a long
        // international mobile number appears in both lists.
        const QDateTime old = QDateTime::currentDateTime().addDays(-400);
        const QString name = QStringLiteral("عبدالرحمن بن عبدالعزيز آل سليمان القحطاني");
        for (int i = 0; i < 2; ++i)
            f.sale(old.addDays(i), QStringLiteral("9,999,999.99"), QStringLiteral("+966531172528"), name);
        ScriptedPrompter prompter;
        StatisticsWindow w(f.dm, prompter, QStringLiteral("cs"));
        w.resize(1400, 860);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const char* listName : {"ListView1", "ListView2"}) {
            QTreeWidget* l = list(w, listName);
            QCOMPARE(l->topLevelItemCount(), 1);
            // The columns together must fit the viewport, so no horizontal scrolling is needed.
            QVERIFY2(l->header()->length() <= l->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(QLatin1String(listName)).arg(l->header()->length()).arg(l->viewport()->width())));
            const QFontMetrics fm(l->font());
            // Column 0, the name, is skipped because it may be elided. Every other column must fit
            // its text plus 6 pixels.
            for (int c = 1; c < l->columnCount(); ++c) {
                const QString text = l->topLevelItem(0)->text(c);
                QVERIFY2(l->columnWidth(c) >= fm.horizontalAdvance(text) + 6,
                         qPrintable(QStringLiteral("%1 column %2: %3").arg(QLatin1String(listName)).arg(c).arg(text)));
            }
        }
        // English is applied again so that the texts later tests compare are not left in Arabic.
        Translation english;
        applyLanguage(english, Language::English);
    }
};

// The moc output included next holds the meta-object for TestStatisticsWindow, which is declared
// in this source file. The test runner needs it to find the private slots.
QUILLERBY_TEST_GUI_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
