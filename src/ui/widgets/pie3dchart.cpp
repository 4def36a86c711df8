/*
 * Shows a Qt Charts pie and paints a cylinder-like rim below it so the pie looks solid. setSlices
 * refills the series, and gives each slice a palette colour with a lit gradient brush. It also
 * records each flat colour in m_colors, in slice order. drawForeground runs after the chart has
 * painted and uses those colours to shade each slice's part of the front rim. It works out the
 * pie's circle from the series' position and size settings.
 */
#include "widgets/pie3dchart.h"

#include <QChart>
#include <QLegend>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadialGradient>

#include <cmath>

namespace quillerby {

namespace {

const QColor kPalette[] = {QColor(0x4F, 0x81, 0xBD), QColor(0xC0, 0x50, 0x4D), QColor(0x9B, 0xBB, 0x59),
                           QColor(0x80, 0x64, 0xA2), QColor(0x4B, 0xAC, 0xC6), QColor(0xF7, 0x96, 0x46),
                           QColor(0x2C, 0x4D, 0x75), QColor(0x77, 0x2C, 0x2A), QColor(0x5F, 0x75, 0x30),
                           QColor(0x27, 0x6A, 0x7C), QColor(0xB6, 0x57, 0x08), QColor(0x72, 0x9A, 0xCA)};

} // namespace

Pie3DChart::Pie3DChart(const QString& title, QWidget* parent) : QChartView(parent) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setBackgroundRoundness(0);
    m_series = new QPieSeries(chart);
    // Room below the pie for its rim.
    m_series->setVerticalPosition(0.45);
    m_series->setPieSize(0.78);
    chart->addSeries(m_series);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

void Pie3DChart::setSlices(const QList<QPair<QString, double>>& slices) {
    m_series->clear();
    m_colors.clear();
    int i = 0;
    for (const auto& s : slices) {
        auto* slice = m_series->append(s.first, s.second);
        // The palette has 12 colours, so the 13th slice reuses the first.
        const QColor base = kPalette[i++ % int(std::size(kPalette))];
        // The slice brush is a gradient, so the flat colour is kept here for the rim's shading.
        m_colors << base;
        // Lit from the upper left: lighter there, the slice's own colour towards the lower right.
        QLinearGradient light(0, 0, 1, 1);
        light.setCoordinateMode(QGradient::ObjectMode);
        light.setColorAt(0, base.lighter(150));
        light.setColorAt(1, base.darker(110));
        slice->setColor(base);
        slice->setBrush(light);
        slice->setPen(QPen(base.darker(130), 0.8));
    }
    viewport()->update();
}

QList<QPair<QString, double>> Pie3DChart::slices() const {
    QList<QPair<QString, double>> out;
    for (QPieSlice* s : m_series->slices())
        out << qMakePair(s->label(), s->value());
    return out;
}

void Pie3DChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    const qreal total = m_series->sum();
    // An empty series, or one whose values sum to 0 or less, gets no rim.
    if (total <= 0 || m_series->count() == 0)
        return;
    // Where Qt Charts puts the pie inside the plot area.
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    const QPointF centre(plot.left() + plot.width() * m_series->horizontalPosition(),
                         plot.top() + plot.height() * m_series->verticalPosition());
    // The radius is half the plot's shorter side scaled by the pie size, the same rule used to
    // place the pie, so the rim lines up with its edge. The lower ellipse is the top one moved
    // down by m_depth.
    const qreal radius = qMin(plot.width(), plot.height()) / 2 * m_series->pieSize();
    const QRectF top(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const QRectF bottom = top.translated(0, m_depth);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Only the lower half of the rim faces the viewer: pie angles 90 to 270 (clockwise from twelve o'clock).
    const QList<QPieSlice*> all = m_series->slices();
    for (int i = 0; i < all.size(); ++i) {
        QPieSlice* slice = all[i];
        // Each slice is clipped to the front half of the pie. Example: a slice from 60 to 150
        // degrees gets a rim from 90 to 150, a sweep of 60, and a slice lying wholly between 270
        // and 90 gets none.
        const qreal from = qMax<qreal>(slice->startAngle(), 90);
        const qreal to = qMin<qreal>(slice->startAngle() + slice->angleSpan(), 270);
        if (to <= from)
            continue;
        const qreal sweep = to - from;
        QPainterPath rim;
        // QPainterPath angles run counter-clockwise from three o'clock, so a pie angle a becomes
        // 90 - a, and the negative sweep follows the slice clockwise.
        rim.arcMoveTo(top, 90 - from);
        rim.arcTo(top, 90 - from, -sweep);
        const qreal endRad = qDegreesToRadians(to);
        // The path drops straight down to the lower ellipse at the end angle: sin gives x and -cos
        // gives y for a clockwise angle from twelve o'clock. The next arc then runs back along the
        // lower ellipse to the start angle.
        rim.lineTo(centre.x() + radius * std::sin(endRad), centre.y() - radius * std::cos(endRad) + m_depth);
        rim.arcTo(bottom, 90 - to, sweep);
        rim.closeSubpath();
        // Shaded like a cylinder's side: brightest a little left of the middle, dark at both ends.
        const QColor base = i < m_colors.size() ? m_colors[i] : QColor(Qt::gray);
        // The gradient spans the pie's full width, so neighbouring slices' rims shade as one
        // continuous side.
        QLinearGradient shade(top.left(), 0, top.right(), 0);
        shade.setColorAt(0, base.darker(210));
        shade.setColorAt(0.4, base.darker(125));
        shade.setColorAt(1, base.darker(230));
        painter->setPen(QPen(base.darker(240), 0.8));
        painter->setBrush(shade);
        painter->drawPath(rim);
    }
    painter->restore();
}

} // namespace quillerby
