#pragma once

#include "analytics/statistics.h"

#include <QChartView>
#include <QMap>
#include <QPair>

class QBarSeries;
class QBarSet;
class QGraphicsSimpleTextItem;

namespace quillerby {

// "Monthly Sales": one bar set per charted year (the newest year with completed orders, "yearSeries", and
// the one before it, "yearSeries1", when there is one; older years are not charted), over the months that
// have completed orders. Clicking a legend entry hides or shows that year; clicking the background shows
// every hidden year again; the bar under the pointer gets its value mark, which then stays. UI thread.
class MonthlySalesChart : public QChartView {
    Q_OBJECT
public:
    explicit MonthlySalesChart(QWidget* parent = nullptr);

    // Replaces the series (and their marks) by those of `sales`; no series when it has no year.
    void setSales(const MonthlySales& sales);

    // 0, 1 or 2 charted years, newest first, as the legend lists them.
    int seriesCount() const;
    QString seriesTitle(int series) const;
    bool isSeriesVisible(int series) const;
    // The charted value of `series` at bar `bar` (the bar-th month with completed orders).
    double value(int series, int bar) const;
    int barCount() const { return m_months.size(); }
    // The label under bar `bar`, as the chart shows it.
    QString barLabel(int bar) const;
    bool isMarkVisible(int series, int bar) const { return m_marks.contains({series, bar}); }
    // Where bar `bar` of `series` is drawn, in viewport coordinates (empty when hidden or not laid out).
    QRect barRect(int series, int bar) const;

    void toggleSeries(int series);
    void showAllSeries();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyVisibility(int series);
    void placeMarks();
    QRectF barSceneRect(int series, int bar) const;

    QBarSeries* m_series = nullptr;
    QList<QBarSet*> m_sets;        // newest year first
    QList<QList<double>> m_values; // per set, per bar
    QList<bool> m_visible;
    QList<int> m_months;
    QMap<QPair<int, int>, QGraphicsSimpleTextItem*> m_marks;
};

} // namespace quillerby
