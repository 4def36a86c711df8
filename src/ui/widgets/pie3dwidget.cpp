/*
 * Paints a titled, tilted 3-D pie with a scrollable legend, all with QPainter. layout() derives
 * the title strip, legend column and pie area from the widget's size, font, slices and direction
 * on every call, so paintEvent, updateScrollBar and the legend accessors always share one
 * geometry. setSlices, setEmptyLabel and resizes refresh the scroll bar's range and place from
 * that layout. The bar's value, read back through legendFirstLine, picks the first legend line
 * that paintEvent draws. Painting goes in this order: title, legend, side walls, top faces over
 * them, then percentages.
 */
#include "widgets/pie3dwidget.h"

#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QtMath>

namespace quillerby {

namespace {
// Colours for the first twelve slices by index; sliceColor computes any colour beyond them.
const QColor kPalette[] = {QColor(0x3b, 0x7d, 0xd8), QColor(0xe8, 0x6f, 0x3c), QColor(0x4c, 0xaf, 0x50),
                           QColor(0xf2, 0xb7, 0x05), QColor(0x8e, 0x5e, 0xc7), QColor(0x1f, 0xa9, 0xb5),
                           QColor(0xd6, 0x45, 0x6e), QColor(0x7f, 0x8c, 0x2d), QColor(0x5d, 0x6d, 0x7e),
                           QColor(0xc9, 0x8b, 0x5a), QColor(0x2e, 0x86, 0x6b), QColor(0xa6, 0x3d, 0x40)};
} // namespace

Pie3DWidget::Pie3DWidget(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title), m_emptyLabel(tr("(none)")) {
    // Values that round to themselves within qFuzzyCompare's tolerance print with no decimals and
    // others with two, in the current locale, e.g. 1234.5 gives "1,234.50" in an English locale.
    m_formatValue = [](double v) {
        return QLocale().toString(v, 'f', qFuzzyCompare(v, qRound64(v)) ? 0 : 2);
    };
    // Hidden until updateScrollBar finds more slices than lines; a value change only repaints,
    // because paintEvent reads the value back.
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("LegendScrollBar"));
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

// Colours follow the slice's position, not its label, so the legend box and the slice of one index
// match. Past the palette, index 12 gives hue (12*137+20)%360 = 224, saturation 140 and value 205;
// saturation cycles 140/170/200 with index%3 and value alternates 205/170.
QColor Pie3DWidget::sliceColor(int index) {
    const int n = int(std::size(kPalette));
    if (index < n)
        return kPalette[index];
    // Beyond the palette, hues spread by the golden angle so that neighbours stay apart.
    return QColor::fromHsv((index * 137 + 20) % 360, 140 + (index % 3) * 30, 205 - (index % 2) * 35);
}

// New slices send the legend back to its first line before the range is recomputed for the new
// count.
void Pie3DWidget::setSlices(const QList<Slice>& slices) {
    m_slices = slices;
    m_scroll->setValue(0);
    updateScrollBar();
    update();
}

// The empty label enters the legend width measured in layout(), so the scroll bar's geometry is
// refreshed too.
void Pie3DWidget::setEmptyLabel(const QString& text) {
    m_emptyLabel = text;
    updateScrollBar();
    update();
}

// QList::value gives a default Slice for an index out of range, so such an index yields the empty
// label's text.
QString Pie3DWidget::legendLabel(int index) const {
    const QString label = m_slices.value(index).label;
    return label.isEmpty() ? m_emptyLabel : label;
}

Pie3DWidget::Layout Pie3DWidget::layout() const {
    Layout l;
    const QRectF area = QRectF(rect()).adjusted(6, 4, -6, -6);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    // Must match the title font that paintEvent sets, or the strip and the drawn title would
    // differ in height.
    const int titleHeight = QFontMetrics(titleFont).height() + 4;
    l.title = QRectF(area.left(), area.top(), area.width(), titleHeight);
    const QRectF body(area.left(), area.top() + titleHeight, area.width(), area.height() - titleHeight);

    // Legend on the right: a colour box, the label and the value per line; a scroll bar when it is longer
    // than the room.
    const QFontMetrics fm(font());
    l.lineHeight = fm.height() + 2;
    // At least one line is always counted. A 200-pixel body with 18-pixel lines fits 11 lines, so
    // 15 slices scroll.
    l.lines = qMax(1, int(body.height() / l.lineHeight));
    l.scrolls = m_slices.size() > l.lines;
    // Every slice is measured, not only the visible ones, so scrolling never changes the legend's
    // width.
    int legendWidth = 0;
    for (int i = 0; i < m_slices.size(); ++i)
        legendWidth = qMax(legendWidth, fm.horizontalAdvance(legendLabel(i) + QStringLiteral("  ") +
                                                             m_formatValue(m_slices[i].value)));
    const int bar = l.scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2 : 0;
    // 22 pixels beyond the text hold the colour box and gaps; the legend is capped at 48% of the
    // usable width.
    legendWidth = qMin(legendWidth + 22 + bar, int(area.width() * 0.48));
    // Right to left the legend is mirrored: on the left, the box at the right of each line.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    l.legend = QRectF(rightToLeft ? body.left() : body.right() - legendWidth, body.top(), legendWidth,
                      body.height());
    l.pie = QRectF(rightToLeft ? body.left() + legendWidth + 8 : body.left(), body.top(),
                   body.width() - legendWidth - 8, body.height());
    return l;
}

void Pie3DWidget::updateScrollBar() {
    const Layout l = layout();
    m_scroll->setVisible(l.scrolls);
    if (!l.scrolls) {
        m_scroll->setRange(0, 0);
        return;
    }
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // 15 slices in 11 lines give range 0..4 and page 11, so the last position shows slices 4 to
    // 14.
    m_scroll->setRange(0, int(m_slices.size()) - l.lines);
    m_scroll->setPageStep(l.lines);
    m_scroll->setSingleStep(1);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    m_scroll->setGeometry(rightToLeft ? int(l.legend.left()) : int(l.legend.right()) - width, int(l.legend.top()),
                          width, l.lines * l.lineHeight);
}

int Pie3DWidget::legendVisibleLines() const {
    return qMin<int>(int(m_slices.size()), layout().lines);
}

int Pie3DWidget::legendFirstLine() const {
    return m_scroll->isVisibleTo(this) ? m_scroll->value() : 0;
}

void Pie3DWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateScrollBar();
}

// Ignored events go on to the parent, so an enclosing scroll view still scrolls when the legend
// does not.
void Pie3DWidget::wheelEvent(QWheelEvent* event) {
    if (!m_scroll->isVisibleTo(this)) {
        event->ignore();
        return;
    }
    // One line per notch, whichever part of the chart the pointer is over.
    const int steps = event->angleDelta().y() / 120;
    // One notch is 120 eighths of a degree; smaller deltas round to zero steps and are passed on.
    if (steps == 0) {
        event->ignore();
        return;
    }
    // Positive y (wheel away from the user) moves towards the first line; QScrollBar clamps the
    // value to its range.
    m_scroll->setValue(m_scroll->value() - steps);
    event->accept();
}

void Pie3DWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();

    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    p.setFont(titleFont);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(l.title, Qt::AlignCenter, m_title);

    const QList<Slice>& slices = m_slices;
    double total = 0;
    for (const Slice& s : slices)
        total += qMax(0.0, s.value);

    p.setFont(font());
    const QFontMetrics fm(font());
    const int lineHeight = l.lineHeight;
    const int first = legendFirstLine();
    const int shown = qMin<int>(int(slices.size()) - first, l.lines);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // While scrolling, the legend gives up the bar's width plus 2 pixels on its outer side, so
    // text never runs under the bar.
    const QRectF legend = !l.scrolls   ? l.legend
                          : rightToLeft ? l.legend.adjusted(m_scroll->width() + 2, 0, 0, 0)
                                        : l.legend.adjusted(0, 0, -(m_scroll->width() + 2), 0);
    // Without scrolling the lines are centred: 3 lines of 18 pixels in a 200-pixel legend start
    // (200 - 54) / 2 = 73 pixels down.
    const double legendTop =
        l.scrolls ? legend.top() : legend.top() + qMax(0.0, (legend.height() - shown * lineHeight) / 2);
    for (int k = 0; k < shown; ++k) {
        const int i = first + k;
        const double y = legendTop + k * lineHeight;
        p.setPen(sliceColor(i).darker(130));
        p.setBrush(sliceColor(i));
        p.drawRect(QRectF(rightToLeft ? legend.right() - 10 : legend.left(), y + (lineHeight - 10) / 2.0, 10, 10));
        p.setPen(palette().color(QPalette::WindowText));
        const QRectF textRect(rightToLeft ? legend.left() : legend.left() + 16, y, legend.width() - 16, lineHeight);
        const QString value = m_formatValue(slices[i].value);
        const int valueWidth = fm.horizontalAdvance(value);
        // The label is elided to leave the value's width plus 6 pixels; the value itself is never
        // elided.
        const QString label = fm.elidedText(legendLabel(i), Qt::ElideRight, int(textRect.width()) - valueWidth - 6);
        if (rightToLeft) {
            // Absolute: the painter follows the widget's direction, which would swap the sides again.
            p.drawText(textRect.adjusted(valueWidth + 6, 0, 0, 0), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
                       label);
            p.drawText(textRect, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter, value);
        } else {
            p.drawText(textRect.adjusted(0, 0, -valueWidth - 6, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
            p.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, value);
        }
    }

    const QRectF pieArea = l.pie;
    if (total <= 0 || pieArea.width() < 40 || pieArea.height() < 40)
        return;

    // A disc seen from above at an angle: an ellipse whose minor axis is `tilt` of its width, lifted by
    // `depth` over its own side wall.
    const double tilt = 0.55;
    // The top plus the wall take 0.55 + 0.12 = 0.67 of the width, and dividing by 0.71 leaves
    // slack. A 300x200 area gives min(292, 192 / 0.71) = 270.4 wide, 148.7 high and 32.4 deep.
    double width = qMin(pieArea.width() - 8, (pieArea.height() - 8) / (tilt + 0.16));
    const double depth = width * 0.12;
    const double height = width * tilt;
    // Raised by half the depth, so the top and the wall together are centred in the area.
    const QRectF top(pieArea.center().x() - width / 2, pieArea.center().y() - (height + depth) / 2, width,
                     height);

    struct Arc {
        double start; // degrees, counter-clockwise from 3 o'clock (Qt's convention)
        double span;
        QColor color;
    };
    QList<Arc> arcs;
    double angle = 90; // the first slice starts at 12 o'clock and runs clockwise
    for (int i = 0; i < slices.size(); ++i) {
        // Starts fall clockwise from 90 and can go down to -270: values 3 and 1 give arcs (start
        // -180, span 270) and (-270, 90).
        const double span = 360.0 * qMax(0.0, slices[i].value) / total;
        if (span <= 0)
            continue;
        arcs.append({angle - span, span, sliceColor(i)});
        angle -= span;
    }

    // Side wall: only the front half (180..360 degrees) shows; each slice's part of it, darker.
    const auto pointAt = [&](const QRectF& r, double deg) {
        // The sine is subtracted because screen y grows downward, matching arcTo's
        // counter-clockwise degrees.
        const double rad = qDegreesToRadians(deg);
        return QPointF(r.center().x() + r.width() / 2 * std::cos(rad),
                       r.center().y() - r.height() / 2 * std::sin(rad));
    };
    const QRectF bottom = top.translated(0, depth);
    for (const Arc& a : arcs) {
        // Clip the arc to the front half.
        for (double base : {-360.0, 0.0, 360.0}) {
            // Shifting the front half by -360, 0 and 360 covers starts from -270 up. The arc
            // -180..90 overlaps only at base -360, giving the wall -180..0; the arc -270..-180
            // lies behind and draws no wall.
            const double s = qMax(a.start, 180.0 + base);
            const double e = qMin(a.start + a.span, 360.0 + base);
            if (e <= s)
                continue;
            QPainterPath wall;
            wall.moveTo(pointAt(top, s));
            wall.arcTo(top, s, e - s);
            wall.lineTo(pointAt(bottom, e));
            wall.arcTo(bottom, e, -(e - s));
            wall.closeSubpath();
            QLinearGradient shade(top.left(), 0, top.right(), 0);
            shade.setColorAt(0, a.color.darker(165));
            shade.setColorAt(0.45, a.color.darker(118));
            shade.setColorAt(1, a.color.darker(175));
            p.setPen(QPen(a.color.darker(190), 0.6));
            p.setBrush(shade);
            p.drawPath(wall);
        }
    }
    // Top face with a soft highlight towards the upper left.
    for (const Arc& a : arcs) {
        // Drawn after every wall, so each top face covers the upper edge of the walls.
        QPainterPath slice;
        slice.moveTo(top.center());
        slice.arcTo(top, a.start, a.span);
        slice.closeSubpath();
        QRadialGradient light(top.center() - QPointF(width * 0.18, height * 0.25), width * 0.75);
        light.setColorAt(0, a.color.lighter(135));
        light.setColorAt(1, a.color.darker(105));
        p.setPen(QPen(a.color.darker(150), 0.8));
        p.setBrush(light);
        p.drawPath(slice);
    }
    // Percentages on the larger slices.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    small.setBold(true);
    p.setFont(small);
    p.setPen(Qt::white);
    for (const Arc& a : arcs) {
        // Only slices of at least 18 degrees, 5% of the pie, get a label, placed on an ellipse 60%
        // the size of the top.
        if (a.span < 18)
            continue;
        const QPointF c = pointAt(top.adjusted(width * 0.2, height * 0.2, -width * 0.2, -height * 0.2),
                                  a.start + a.span / 2);
        // 90 degrees gives 90 / 3.6 = 25, written "25%"; rounded, so labels need not sum to 100.
        const QString pct = QLocale().toString(a.span / 3.6, 'f', 0) + QLatin1Char('%');
        p.drawText(QRectF(c.x() - 24, c.y() - 9, 48, 18), Qt::AlignCenter, pct);
    }
}

} // namespace quillerby
