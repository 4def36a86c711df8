/*
 * Shows monthly sales as vertical bars for up to two years, with a legend that hides and shows
 * years. setSales builds the series from a MonthlySales; the mouse handlers pass each event to
 * BarChart and then add the mark under the pointer or the legend and background clicks.
 */
#include "analytics/monthlysaleschart.h"

#include <QMouseEvent>

namespace quillerby {

namespace {
// Indexed by series position, so it needs at least as many colours as setSales charts years (two).
const QColor kYearColors[] = {QColor(0x2f, 0x6f, 0xc6), QColor(0xf0, 0x9a, 0x3e)};
} // namespace

MonthlySalesChart::MonthlySalesChart(QWidget* parent) : BarChart(Qt::Vertical, parent) {
    setMouseTracking(true);
    setTitle(tr("Monthly Sales"));
}

void MonthlySalesChart::setSales(const MonthlySales& sales) {
    QStringList months;
    for (int month : sales.months)
        months << QString::number(month);
    // The newest year first, then the year before it when there is one.
    QList<Set> sets;
    // Example: years 2022, 2023, 2024 give charted = 2; s = 0 takes 2024 with the first colour and
    // s = 1 takes 2023. No years give no sets.
    const int charted = qMin(2, int(sales.years.size()));
    for (int s = 0; s < charted; ++s) {
        const MonthlySales::Year& year = sales.years[sales.years.size() - 1 - s];
        Set set{QString::number(year.year), kYearColors[s], {}};
        // sales.months holds month numbers 1 to 12, so month - 1 indexes year.sales; a month of 3
        // reads sales[2].
        for (int month : sales.months)
            set.values << year.sales[month - 1];
        sets << set;
    }
    // Without sets the categories are cleared too, so no empty month axis is left behind.
    setData(sets.isEmpty() ? QStringList() : months, sets);
}

void MonthlySalesChart::toggleSeries(int series) {
    setSetVisible(series, !isSetVisible(series));
}

void MonthlySalesChart::showAllSeries() {
    for (int s = 0; s < seriesCount(); ++s)
        setSetVisible(s, true);
}

void MonthlySalesChart::mouseMoveEvent(QMouseEvent* event) {
    BarChart::mouseMoveEvent(event);
    // The first year, in series order, with a bar under the pointer gets that bar's mark.
    const QPoint pos = event->position().toPoint();
    for (int s = 0; s < seriesCount(); ++s)
        for (int b = 0; b < barCount(); ++b) {
            const QRect r = barRect(s, b);
            // The hit area reaches 2 pixels above the bar and 1 below, so a short bar can still be
            // hit; empty rectangles are skipped.
            if (r.isEmpty() || !r.adjusted(0, -2, 0, 1).contains(pos))
                continue;
            setMarkVisible(s, b, true);
            return;
        }
}

void MonthlySalesChart::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int entry = legendEntryAt(pos);
        if (entry >= 0)
            toggleSeries(entry);
        else if (!isOnLegend(pos) && barAt(pos).first < 0)
            showAllSeries();
    }
    BarChart::mousePressEvent(event);
}

} // namespace quillerby
