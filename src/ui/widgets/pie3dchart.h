#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

class QPieSeries;

namespace quillerby {

// A pie chart drawn with a 3-D look: Qt Charts draws the slices, lit from the upper left by a gradient
// each, and this view draws the pie's rim beneath them, a band `depth` pixels deep along the lower half in
// a darker shade of each slice's colour. Slices are given as (label, value) pairs in drawing order
// (clockwise from twelve o'clock). UI thread.
class Pie3DChart : public QChartView {
    Q_OBJECT
public:
    explicit Pie3DChart(const QString& title, QWidget* parent = nullptr);

    void setSlices(const QList<QPair<QString, double>>& slices);
    QPieSeries* series() const { return m_series; }
    // The slices as shown: label and value, in order.
    QList<QPair<QString, double>> slices() const;
    int depth() const { return m_depth; }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    QPieSeries* m_series;
    QList<QColor> m_colors; // each slice's own colour, under its gradient
    int m_depth = 14;
};

} // namespace quillerby
