#pragma once

#include "analytics/statistics.h"
#include "widgets/barchart.h"

namespace quillerby {

// "Monthly Sales": one bar set per charted year (the newest year with completed orders, "yearSeries", and
// the one before it, "yearSeries1", when there is one; older years are not charted), over the months that
// have completed orders. Clicking a legend entry hides or shows that year; clicking the background shows
// every hidden year again; the bar under the pointer gets its value mark, which then stays. UI thread.
class MonthlySalesChart : public BarChart {
    Q_OBJECT
public:
    explicit MonthlySalesChart(QWidget* parent = nullptr);

    // Replaces the series (and their marks) by those of `sales`; no series when it has no year.
    void setSales(const MonthlySales& sales);

    // 0, 1 or 2 charted years, newest first, as the legend lists them.
    int seriesCount() const { return setCount(); }
    QString seriesTitle(int series) const { return setName(series); }
    bool isSeriesVisible(int series) const { return isSetVisible(series); }
    // value(series, bar) is the charted value of `series` at bar `bar`, the bar-th month with completed
    // orders, labelled by its number (1 to 12).
    int barCount() const { return int(categories().size()); }
    QString barLabel(int bar) const { return categories().value(bar); }

    void toggleSeries(int series);
    void showAllSeries();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace quillerby
