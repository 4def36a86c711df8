/*
 * Paints a flat pie with a title and a legend, all with QPainter, where the pie and the legend's
 * values can be switched off and a slice may bring its own colour. layout() derives the title,
 * legend and pie rectangles from size, fonts, slices and options on each call. legendLines() and
 * pieRect() turn that layout into the exact rectangles and elided texts that paintEvent draws, so
 * what callers read matches the screen. Every setter, resize, direction change and font change
 * reruns updateScrollBar, whose value picks the first legend line.
 */
#include "widgets/piechart.h"

#include "widgets/pie3dwidget.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QtMath>

namespace quillerby {

namespace {
// Side of the legend's colour box and the gap from box to text, in pixels.
constexpr int kBox = 10;
constexpr int kBoxGap = 6;
} // namespace

PieChart::PieChart(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {
    // Adding 1 to both sides keeps qFuzzyCompare's relative tolerance meaningful at or near 0;
    // whole values print with no decimals, others with two.
    m_formatValue = [](double v) {
        return QLocale().toString(v, 'f', qFuzzyCompare(v + 1, qRound64(v) + 1) ? 0 : 2);
    };
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("LegendScrollBar"));
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void PieChart::setSlices(const QList<Slice>& slices) {
    m_slices = slices;
    m_scroll->setValue(0);
    updateScrollBar();
    update();
}

// Showing or hiding the pie changes the legend's rectangle, so the scroll bar is refreshed before
// repainting.
void PieChart::setPieVisible(bool visible) {
    m_pie = visible;
    updateScrollBar();
    update();
}

// Values widen the measured legend lines.
void PieChart::setValuesShown(bool shown) {
    m_values = shown;
    updateScrollBar();
    update();
}

// A new formatter can change the legend's width, so the layout is refreshed as well.
void PieChart::setValueFormatter(std::function<QString(double)> f) {
    m_formatValue = std::move(f);
    updateScrollBar();
    update();
}

// A valid colour given with the slice wins; otherwise the shared palette by position, so this
// chart and Pie3DWidget colour one index alike. An index out of range falls back to the palette.
QColor PieChart::sliceColor(int index) const {
    const QColor given = m_slices.value(index).color;
    return given.isValid() ? given : Pie3DWidget::sliceColor(index);
}

// Shared by layout() and paintEvent, so the title strip's height and the drawn title use one font.
QFont PieChart::titleFont() const {
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    return f;
}

PieChart::Layout PieChart::layout() const {
    Layout l;
    const QRectF area = QRectF(rect()).adjusted(6, 4, -6, -4);
    // An empty title takes no room.
    const double titleHeight = m_title.isEmpty() ? 0 : QFontMetricsF(titleFont()).height() + 4;
    l.title = QRectF(area.left(), area.top(), area.width(), titleHeight);
    const QRectF body = area.adjusted(0, titleHeight, 0, 0);

    const QFontMetricsF fm(font());
    l.lineHeight = fm.height() + 2;
    l.lines = qMax(1, int(body.height() / l.lineHeight));
    l.scrolls = m_slices.size() > l.lines;
    // Without a pie the legend takes the whole body unmeasured, and l.pie stays a null rectangle.
    if (!m_pie) {
        l.legend = body;
        return l;
    }
    // Widths come from the raw labels plus the values when shown; box, gap, 4 pixels and any
    // scroll bar come on top, capped at half the body.
    double legendWidth = 0;
    for (int i = 0; i < m_slices.size(); ++i) {
        QString line = m_slices[i].label;
        if (m_values)
            line += QStringLiteral("  ") + m_formatValue(m_slices[i].value);
        legendWidth = qMax(legendWidth, fm.horizontalAdvance(line));
    }
    const int bar = l.scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2 : 0;
    legendWidth = qMin(legendWidth + kBox + kBoxGap + 4 + bar, body.width() * 0.5);
    // Right to left the legend stands on the left, each line's box at its right.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    l.legend = QRectF(rightToLeft ? body.left() : body.right() - legendWidth, body.top(), legendWidth,
                      body.height());
    l.pie = QRectF(rightToLeft ? body.left() + legendWidth + 6 : body.left(), body.top(),
                   body.width() - legendWidth - 6, body.height());
    return l;
}

// Builds the visible lines from legendFirstLine onwards, using the scroll bar's width as
// updateScrollBar last set it. Each line gets its box, the text rectangle after it, the formatted
// value, and the label elided so that it fits beside the value plus 8 pixels.
QList<PieChart::LegendLine> PieChart::legendLines(const Layout& l) const {
    QList<LegendLine> out;
    const QFontMetricsF fm(font());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int first = legendFirstLine();
    const int shown = qMin<int>(int(m_slices.size()) - first, l.lines);
    const double bar = l.scrolls ? m_scroll->width() + 2 : 0;
    const QRectF legend = rightToLeft ? l.legend.adjusted(bar, 0, 0, 0) : l.legend.adjusted(0, 0, -bar, 0);
    // Beside a pie the lines stand in the middle of its height; alone they start under the title.
    const double top = l.scrolls || !m_pie
                           ? legend.top()
                           : legend.top() + qMax(0.0, (legend.height() - shown * l.lineHeight) / 2);
    for (int k = 0; k < shown; ++k) {
        const int i = first + k;
        const double y = top + k * l.lineHeight;
        LegendLine line;
        // The box sits at the line's start, left or right in right-to-left, centred on the line.
        line.box = QRectF(rightToLeft ? legend.right() - kBox : legend.left(), y + (l.lineHeight - kBox) / 2,
                          kBox, kBox)
                       .toRect();
        const QRectF text =
            rightToLeft
                ? QRectF(legend.left(), y, legend.width() - kBox - kBoxGap, l.lineHeight)
                : QRectF(legend.left() + kBox + kBoxGap, y, legend.width() - kBox - kBoxGap, l.lineHeight);
        line.text = text.toRect();
        line.value = m_values ? m_formatValue(m_slices[i].value) : QString();
        const double valueWidth = m_values ? fm.horizontalAdvance(line.value) + 8 : 0;
        // qMax keeps the width passed to elidedText from going negative when the value alone is
        // wider than the text rectangle.
        line.label = fm.elidedText(m_slices[i].label, Qt::ElideRight, qMax(0.0, text.width() - valueWidth));
        out << line;
    }
    return out;
}

QList<PieChart::LegendLine> PieChart::legendLines() const {
    return legendLines(layout());
}

// Empty without a pie or when its area is under 30 pixels either way; otherwise a centred square
// of 85% of the shorter side, e.g. 85 pixels across in a 200x100 area.
QRect PieChart::pieRect() const {
    const Layout l = layout();
    if (!m_pie || l.pie.width() < 30 || l.pie.height() < 30)
        return {};
    const double d = qMin(l.pie.width(), l.pie.height()) * 0.85;
    return QRectF(l.pie.center().x() - d / 2, l.pie.center().y() - d / 2, d, d).toRect();
}

void PieChart::updateScrollBar() {
    const Layout l = layout();
    m_scroll->setVisible(l.scrolls);
    if (!l.scrolls) {
        m_scroll->setRange(0, 0);
        return;
    }
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // 20 slices in 8 lines give range 0..12 and page 8.
    m_scroll->setRange(0, int(m_slices.size()) - l.lines);
    m_scroll->setPageStep(l.lines);
    m_scroll->setSingleStep(1);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_scroll->setGeometry(rightToLeft ? int(l.legend.left()) : int(l.legend.right()) - width,
                          int(l.legend.top()), width, int(l.lines * l.lineHeight));
}

int PieChart::legendFirstLine() const {
    return m_scroll->isVisibleTo(this) ? m_scroll->value() : 0;
}

void PieChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateScrollBar();
}

// A direction change moves legend and bar to the other side, and a font change alters line height
// and widths.
void PieChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        updateScrollBar();
}

void PieChart::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    // Ignored when the legend does not scroll or the delta is under one 120-unit notch, so the
    // parent can use it; positive y moves towards the first line.
    if (!m_scroll->isVisibleTo(this) || steps == 0) {
        event->ignore();
        return;
    }
    // One line per notch, wherever the pointer is over the chart.
    m_scroll->setValue(m_scroll->value() - steps);
    event->accept();
}

void PieChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QColor text = palette().color(QPalette::WindowText);

    // Each text is laid out in its own direction and placed where the layout says (absolute alignment).
    const auto write = [&p](const QRectF& r, int alignment, const QString& s) {
        p.setLayoutDirection(s.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(r, alignment | Qt::AlignAbsolute, s);
    };
    p.setFont(titleFont());
    p.setPen(text);
    write(l.title, Qt::AlignCenter, m_title);

    p.setFont(font());
    const int first = legendFirstLine();
    const QList<LegendLine> lines = legendLines(l);
    for (int k = 0; k < lines.size(); ++k) {
        const LegendLine& line = lines[k];
        // The lines begin at legendFirstLine, so line k belongs to slice first + k.
        const QColor color = sliceColor(first + k);
        p.setPen(color.darker(130));
        p.setBrush(color);
        p.drawRect(QRectF(line.box));
        p.setPen(text);
        // The label takes the line's start and the value its end, both in one rectangle; the label
        // was elided to leave the value room.
        const int start = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        const int end = rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
        write(line.text, start | Qt::AlignVCenter, line.label);
        if (!line.value.isEmpty())
            write(line.text, end | Qt::AlignVCenter, line.value);
    }

    const QRectF pie = pieRect();
    double total = 0;
    for (const Slice& s : m_slices)
        total += qMax(0.0, s.value);
    if (pie.isEmpty() || total <= 0)
        return;
    struct Arc {
        double start; // degrees, counter-clockwise from 3 o'clock (Qt's convention)
        double span;
        QColor color;
    };
    QList<Arc> arcs;
    double angle = 90; // the first slice starts at 12 o'clock and runs clockwise
    for (int i = 0; i < m_slices.size(); ++i) {
        const double span = 360.0 * qMax(0.0, m_slices[i].value) / total;
        if (span <= 0)
            continue;
        arcs.append({angle - span, span, sliceColor(i)});
        angle -= span;
    }
    // Slices are outlined in the palette's Base colour as 1.2-pixel separators only when there is
    // more than one.
    p.setPen(QPen(palette().color(QPalette::Base), arcs.size() > 1 ? 1.2 : 0));
    for (const Arc& a : arcs) {
        p.setBrush(a.color);
        // A slice covering the whole circle, within rounding, is drawn as an ellipse, so no seam
        // runs from centre to rim.
        if (a.span >= 360 - 1e-9) {
            p.drawEllipse(pie);
            continue;
        }
        QPainterPath slice;
        slice.moveTo(pie.center());
        slice.arcTo(pie, a.start, a.span);
        slice.closeSubpath();
        p.drawPath(slice);
    }
    // Percentages where the slice is wide enough for them.
    QFont small = font();
    small.setBold(true);
    p.setFont(small);
    p.setPen(Qt::white);
    const QFontMetricsF fm(small);
    const double radius = pie.width() / 2 * 0.62;
    for (const Arc& a : arcs) {
        const QString pct = QLocale().toString(a.span / 3.6, 'f', 0) + QLatin1Char('%');
        // Room is the chord at the label radius, or the diameter from 180 degrees up: radius 50
        // and a 30-degree slice give 2 * 50 * sin 15 = 25.9 pixels.
        const double room = a.span >= 180 ? radius * 2 : 2 * radius * std::sin(qDegreesToRadians(a.span / 2));
        // Labels are also dropped when a text line is taller than a quarter of the pie.
        if (room < fm.horizontalAdvance(pct) + 4 || fm.height() > pie.height() / 4)
            continue;
        const double mid = qDegreesToRadians(a.start + a.span / 2);
        const QPointF c(pie.center().x() + radius * std::cos(mid), pie.center().y() - radius * std::sin(mid));
        write(QRectF(c.x() - 30, c.y() - fm.height() / 2, 60, fm.height()), Qt::AlignCenter, pct);
    }
}

} // namespace quillerby
