#include "analytics/monthlysaleschart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QLegend>
#include <QLegendMarker>
#include <QLocale>
#include <QMouseEvent>
#include <QValueAxis>

namespace quillerby {

namespace {
const QColor kYearColors[] = {QColor(0x2f, 0x6f, 0xc6), QColor(0xf0, 0x9a, 0x3e)};

QString markText(double v) {
    return QLocale().toString(v, 'f', qFuzzyCompare(v + 1, qRound64(v) + 1) ? 0 : 2);
}
} // namespace

MonthlySalesChart::MonthlySalesChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    chart()->setTitle(tr("Monthly Sales"));
    chart()->legend()->setAlignment(Qt::AlignTop);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    connect(chart(), &QChart::plotAreaChanged, this, [this] { placeMarks(); });
}

void MonthlySalesChart::setSales(const MonthlySales& sales) {
    qDeleteAll(m_marks);
    m_marks.clear();
    chart()->removeAllSeries();
    // A removed axis is the caller's to delete.
    for (QAbstractAxis* axis : chart()->axes()) {
        chart()->removeAxis(axis);
        delete axis;
    }
    m_series = nullptr;
    m_sets.clear();
    m_values.clear();
    m_visible.clear();
    m_months = sales.months;
    if (sales.years.isEmpty())
        return;

    m_series = new QBarSeries(chart());
    m_series->setObjectName(QStringLiteral("MonthlySeries"));
    // The newest year first, then the year before it when there is one.
    const int charted = qMin(2, int(sales.years.size()));
    for (int s = 0; s < charted; ++s) {
        const MonthlySales::Year& year = sales.years[sales.years.size() - 1 - s];
        auto* set = new QBarSet(QString::number(year.year), m_series);
        set->setObjectName(s == 0 ? QStringLiteral("yearSeries") : QStringLiteral("yearSeries1"));
        set->setColor(kYearColors[s]);
        set->setBorderColor(kYearColors[s].darker(130));
        QList<double> values;
        for (int month : m_months)
            values << year.sales[month - 1];
        set->append(values);
        m_values << values;
        m_sets << set;
        m_visible << true;
        m_series->append(set);
    }
    chart()->addSeries(m_series);

    auto* months = new QBarCategoryAxis(chart());
    // The bars are labelled with the view's month numbers (1 to 12).
    QStringList names;
    for (int month : m_months)
        names << QString::number(month);
    months->append(names);
    // Right to left the months run from the right and the amounts stand on the right.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    months->setReverse(rightToLeft);
    chart()->addAxis(months, Qt::AlignBottom);
    m_series->attachAxis(months);
    auto* values = new QValueAxis(chart());
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart()->addAxis(values, rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    m_series->attachAxis(values);

    for (int s = 0; s < m_sets.size(); ++s) {
        QLegendMarker* marker = chart()->legend()->markers(m_series).value(s);
        if (marker)
            connect(marker, &QLegendMarker::clicked, this, [this, s] { toggleSeries(s); });
    }
    applyVisibility(-1);
}

int MonthlySalesChart::seriesCount() const {
    return m_sets.size();
}
QString MonthlySalesChart::seriesTitle(int series) const {
    return m_sets.value(series) ? m_sets[series]->label() : QString();
}
bool MonthlySalesChart::isSeriesVisible(int series) const {
    return m_visible.value(series, false);
}
QString MonthlySalesChart::barLabel(int bar) const {
    const auto* axis = qobject_cast<QBarCategoryAxis*>(chart()->axes(Qt::Horizontal).value(0));
    return axis ? axis->at(bar) : QString();
}
double MonthlySalesChart::value(int series, int bar) const {
    return m_values.value(series).value(bar);
}

void MonthlySalesChart::toggleSeries(int series) {
    if (series < 0 || series >= m_sets.size())
        return;
    m_visible[series] = !m_visible[series];
    applyVisibility(series);
}

void MonthlySalesChart::showAllSeries() {
    for (int s = 0; s < m_sets.size(); ++s)
        if (!m_visible[s]) {
            m_visible[s] = true;
            applyVisibility(s);
        }
}

// A hidden year keeps its legend entry (greyed) and its place beside the other year; its bars go to 0 so
// the value axis scales to what is shown.
void MonthlySalesChart::applyVisibility(int series) {
    for (int s = 0; s < m_sets.size(); ++s) {
        if (series >= 0 && s != series)
            continue;
        QBarSet* set = m_sets[s];
        for (int b = 0; b < m_values[s].size(); ++b)
            set->replace(b, m_visible[s] ? m_values[s][b] : 0.0);
        if (QLegendMarker* marker = chart()->legend()->markers(m_series).value(s)) {
            QColor text = palette().color(QPalette::WindowText);
            if (!m_visible[s])
                text.setAlpha(90);
            marker->setLabelBrush(text);
            QColor box = kYearColors[s];
            if (!m_visible[s])
                box.setAlpha(60);
            marker->setBrush(box);
        }
    }
    double top = 0;
    for (int s = 0; s < m_sets.size(); ++s)
        if (m_visible[s])
            for (double v : m_values[s])
                top = qMax(top, v);
    if (auto* axis = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).value(0))) {
        axis->setRange(0, top > 0 ? top * 1.12 : 1);
        axis->applyNiceNumbers();
    }
    placeMarks();
}

QRectF MonthlySalesChart::barSceneRect(int series, int bar) const {
    if (!m_series || series < 0 || series >= m_sets.size() || bar < 0 || bar >= m_months.size() ||
        !m_visible[series])
        return {};
    // The bar series lays out a category's sets side by side over barWidth of the category's width.
    const double width = m_series->barWidth();
    const double count = m_sets.size();
    const double x0 = bar - width / 2 + series / count * width;
    const double x1 = bar - width / 2 + (series + 1) / count * width;
    const QPointF topLeft = chart()->mapToPosition(QPointF(x0, m_values[series][bar]), m_series);
    const QPointF bottomRight = chart()->mapToPosition(QPointF(x1, 0), m_series);
    return chart()->mapRectToScene(QRectF(topLeft, bottomRight).normalized());
}

QRect MonthlySalesChart::barRect(int series, int bar) const {
    const QRectF r = barSceneRect(series, bar);
    return r.isEmpty() ? QRect() : mapFromScene(r).boundingRect();
}

void MonthlySalesChart::placeMarks() {
    for (auto it = m_marks.begin(); it != m_marks.end(); ++it) {
        const QRectF r = barSceneRect(it.key().first, it.key().second);
        it.value()->setVisible(!r.isNull());
        if (r.isNull())
            continue;
        const QRectF text = it.value()->boundingRect();
        it.value()->setPos(
            chart()->mapFromScene(QPointF(r.center().x() - text.width() / 2, r.top() - text.height() - 1)));
    }
}

void MonthlySalesChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    // The first year, in series order, with a bar under the pointer gets that bar's mark.
    for (int s = 0; s < m_sets.size(); ++s) {
        for (int b = 0; b < m_months.size(); ++b) {
            const QRect r = barRect(s, b);
            if (r.isEmpty() || !r.adjusted(0, -2, 0, 1).contains(event->position().toPoint()))
                continue;
            if (!m_marks.contains({s, b})) {
                auto* mark = new QGraphicsSimpleTextItem(markText(m_values[s][b]), chart());
                QFont f = font();
                f.setPointSizeF(f.pointSizeF() * 0.85);
                mark->setFont(f);
                mark->setBrush(kYearColors[s].darker(160));
                // Above the bars, on a pale ground of its own: a mark over a small bar overlaps its neighbour.
                mark->setZValue(1000);
                auto* ground = new QGraphicsRectItem(mark->boundingRect().adjusted(-3, -1, 3, 1), mark);
                ground->setFlag(QGraphicsItem::ItemStacksBehindParent);
                ground->setBrush(QColor(255, 255, 255, 225));
                ground->setPen(QPen(kYearColors[s], 0.8));
                m_marks.insert({s, b}, mark);
                placeMarks();
            }
            return;
        }
    }
}

void MonthlySalesChart::mousePressEvent(QMouseEvent* event) {
    const QPointF scenePos = mapToScene(event->position().toPoint());
    const bool onLegend =
        chart()->legend()->isVisible() && chart()->legend()->sceneBoundingRect().contains(scenePos);
    bool onBar = false;
    for (int s = 0; s < m_sets.size() && !onBar; ++s)
        for (int b = 0; b < m_months.size() && !onBar; ++b)
            onBar = barSceneRect(s, b).contains(scenePos);
    if (!onLegend && !onBar && event->button() == Qt::LeftButton)
        showAllSeries();
    QChartView::mousePressEvent(event);
}

void MonthlySalesChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    placeMarks();
}

} // namespace quillerby
