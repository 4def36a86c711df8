/*
 * Keeps the chart's data and settings, and works out from them, the widget's size, font and layout
 * direction a fresh Layout of every rectangle, tick and elided label on each call to layout().
 * paintEvent draws that Layout, and the geometry accessors read it too, so what they report
 * matches the last paint at the same size. Setters only store and call update(). valueScale picks
 * the round axis end that both orientations use.
 */
#include "widgets/barchart.h"

#include <QLocale>
#include <QPainter>
#include <QtMath>

#include <cmath>

namespace quillerby {

namespace {
// The share of a category's room its bars take, side by side.
constexpr double kVerticalGroup = 0.6;
constexpr double kHorizontalGroup = 0.7;
// The value axis reaches this far past the largest value, so that the longest bar never touches the end.
constexpr double kHeadroom = 1.1;
// The legend's colour box is this many pixels square, and entries on one line are this far apart.
constexpr int kLegendBox = 10;
constexpr int kLegendGap = 16;

// Marks use this font, 85% of the widget font's point size, so a mark's pale ground stays small.
QFont markFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}
} // namespace

BarChart::BarChart(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    // With no formatter set, a whole value shows no decimals and any other shows two, e.g. 12
    // gives "12" and 12.5 gives "12.50". Adding 1 to both sides keeps qFuzzyCompare away from 0,
    // where it never finds two values equal.
    m_formatValue = [](double v) {
        return QLocale().toString(v, 'f', qFuzzyCompare(v + 1, qRound64(v) + 1) ? 0 : 2);
    };
}

void BarChart::setTitle(const QString& title) {
    m_title = title;
    update();
}

void BarChart::setLegendVisible(bool visible) {
    m_legend = visible;
    update();
}

void BarChart::setValueLabelsVisible(bool visible) {
    m_valueLabels = visible;
    update();
}

void BarChart::setWholeNumbers(bool whole) {
    m_whole = whole;
    update();
}

void BarChart::setValueFormatter(std::function<QString(double)> f) {
    m_formatValue = std::move(f);
    update();
}

// Each set's values are cut or padded with 0 to one per category, so layout() can index values[c]
// for every category without a check.
void BarChart::setData(const QStringList& categories, const QList<Set>& sets) {
    m_categories = categories;
    m_sets = sets;
    for (Set& s : m_sets)
        s.values.resize(categories.size());
    // Visibility is reset to one flag per new set, and marks are cleared, because old indices may
    // not fit the new data.
    m_visible = QList<bool>(sets.size(), true);
    m_marks.clear();
    update();
}

// Out-of-range indices are ignored, which keeps m_visible the same size as m_sets.
void BarChart::setSetVisible(int set, bool visible) {
    if (set < 0 || set >= m_sets.size())
        return;
    m_visible[set] = visible;
    update();
}

// A mark is stored only for an existing bar, so paintEvent can index values[c] for each mark.
void BarChart::setMarkVisible(int set, int category, bool visible) {
    if (set < 0 || set >= m_sets.size() || category < 0 || category >= m_categories.size())
        return;
    if (visible)
        m_marks.insert({set, category});
    else
        m_marks.remove({set, category});
    update();
}

BarChart::Scale BarChart::valueScale(double max, int maxSteps, bool wholeNumbers) {
    Scale s;
    // A value of 0 or less, NaN or infinity leaves the default scale of one step of 1.
    if (!(max > 0) || !std::isfinite(max))
        return s;
    maxSteps = qMax(1, maxSteps);
    // The smallest of 1, 2, 5 and 10 times a power of ten that covers `max` in `maxSteps` steps.
    const double raw = max / maxSteps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    s.step = 10 * power;
    for (double f : {1.0, 2.0, 5.0})
        if (f * power >= raw * (1 - 1e-9)) {
            s.step = f * power;
            break;
        }
    // A count never stands between two whole numbers; below 1 the steps above are 0.1, 0.2, 0.5, so 1.
    if (wholeNumbers)
        s.step = qMax(1.0, std::round(s.step));
    // Subtracting 1e-9 keeps an exact multiple such as 40 / 10 from rounding up to an extra step,
    // and there is always at least one step.
    s.steps = qMax(1, int(std::ceil(max / s.step - 1e-9)));
    return s;
}

QString BarChart::tickLabel(double value, double step) {
    // A step below 1 gets as many decimals as its first significant digit needs: 0.05 gives 2 and
    // 0.1 or 0.2 give 1. The guard stops ceil from turning a computed 1.0000000001 into 2.
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return QLocale().toString(value, 'f', decimals);
}

double BarChart::largestShown() const {
    // Starting at 0 means negative values and hidden sets never raise the axis, and all-negative
    // or all-hidden data falls to valueScale's default 0-to-1 axis.
    double top = 0;
    for (int s = 0; s < m_sets.size(); ++s)
        if (m_visible[s])
            for (double v : m_sets[s].values)
                top = qMax(top, v);
    return top;
}

QFont BarChart::titleFont() const {
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    return f;
}

BarChart::Layout BarChart::layout() const {
    Layout l;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QFontMetricsF fm(font());
    // Everything is placed inside the widget's rectangle inset by 6 pixels at the sides and 4 at
    // top and bottom.
    const QRectF area = QRectF(rect()).adjusted(6, 4, -6, -4);
    double y = area.top();
    if (!m_title.isEmpty()) {
        const double height = QFontMetricsF(titleFont()).height() + 4;
        l.title = QRectF(area.left(), y, area.width(), height);
        y += height;
    }

    // The legend: one line of entries (a box and the set's name), centred, as many lines as they need;
    // right to left the first entry stands on the right with its box on the right of its name.
    if (m_legend && !m_sets.isEmpty()) {
        const double lineHeight = fm.height() + 4;
        QList<QList<int>> lines{QList<int>()};
        QList<double> widths{0};
        for (int s = 0; s < m_sets.size(); ++s) {
            const double w = kLegendBox + 4 + fm.horizontalAdvance(m_sets[s].name);
            // An entry starts a new line only when the line already holds one and adding the gap
            // and this entry would pass the area's width, so an entry wider than the area still
            // gets a line of its own. Example: with width 300 and entries of 100, 120 and 90, the
            // first line holds 236 and the third entry moves down, since 236 + 16 + 90 = 342.
            if (!lines.last().isEmpty() && widths.last() + kLegendGap + w > area.width()) {
                lines.append(QList<int>());
                widths.append(0);
            }
            widths.last() += (lines.last().isEmpty() ? 0 : kLegendGap) + w;
            lines.last().append(s);
        }
        l.legendEntries = QList<QRectF>(m_sets.size());
        for (int n = 0; n < lines.size(); ++n) {
            // Each line is centred on its own width, capped at the area's width so an over-wide
            // entry starts at the area's left edge.
            double x = area.center().x() - qMin(widths[n], area.width()) / 2;
            const double top = y + n * lineHeight;
            for (int s : lines[n]) {
                const double w = qMin(kLegendBox + 4 + fm.horizontalAdvance(m_sets[s].name), area.width());
                // Right to left, each entry is mirrored about the area's centre, so the first
                // entry ends up on the right.
                const QRectF entry(rightToLeft ? 2 * area.center().x() - x - w : x, top, w, lineHeight);
                l.legendEntries[s] = entry;
                x += w + kLegendGap;
            }
        }
        l.legend = QRectF(area.left(), y, area.width(), lines.size() * lineHeight);
        y += l.legend.height() + 2;
    }
    // With no categories or no sets only the title and legend are laid out, and the plot rectangle
    // stays empty, which makes paintEvent stop after the legend.
    if (m_categories.isEmpty() || m_sets.isEmpty())
        return l;

    const double largest = largestShown();
    const int n = int(m_categories.size());
    const auto ticksOf = [&](const Scale& scale) {
        l.scale = scale;
        l.ticks.clear();
        l.tickTexts.clear();
        for (int i = 0; i <= scale.steps; ++i) {
            l.ticks << i * scale.step;
            l.tickTexts << tickLabel(i * scale.step, scale.step);
        }
    };
    const auto widest = [&](const QStringList& texts) {
        double w = 0;
        for (const QString& t : texts)
            w = qMax(w, fm.horizontalAdvance(t));
        return w;
    };
    // The value axis reaches past the largest bar by the room its value (written or marked) takes there.
    const auto scaleFor = [&](double length, double reserve, int maxSteps) {
        // If the plot is 200 long and the label needs 20, the axis reaches largest * 200/180
        // (about 1.11), so the longest bar stops 20 short of the end. When the reserve takes half
        // the length or more, the axis is doubled.
        const double past = length > reserve * 2 ? length / (length - reserve) : 2.0;
        return valueScale(largest * qMax(kHeadroom, past), maxSteps, m_whole);
    };

    if (m_orientation == Qt::Vertical) {
        const double labelHeight = fm.height() + 4;
        // The top tick's label stands half above the plot.
        const double top = y + fm.height() / 2;
        const double height = qMax(1.0, area.bottom() - labelHeight - top);
        // One tick per 1.8 text lines of plot height, between 1 and 10 ticks. The reserve passed
        // below is the room for a mark box above the tallest bar.
        const int maxSteps = qBound(1, int(height / (fm.height() * 1.8)), 10);
        ticksOf(scaleFor(height, QFontMetricsF(markFont(font())).height() + 6, maxSteps));
        // The tick labels' column is as wide as the widest label plus 8. It stands left of the
        // plot, or right of it when right to left.
        const double axisWidth = widest(l.tickTexts) + 8;
        l.plot = QRectF(rightToLeft ? area.left() : area.left() + axisWidth, top,
                        qMax(1.0, area.width() - axisWidth), height);
        for (int i = 0; i <= l.scale.steps; ++i) {
            // A tick's height is its share of the axis top, measured up from the plot's bottom
            // edge.
            const double ty = l.plot.bottom() - l.ticks[i] / l.scale.top() * l.plot.height();
            l.tickPositions << ty;
            l.tickRects << (rightToLeft
                                ? QRectF(l.plot.right() + 6, ty - fm.height() / 2, axisWidth - 6, fm.height())
                                : QRectF(area.left(), ty - fm.height() / 2, axisWidth - 6, fm.height()));
        }
        const double slot = l.plot.width() / n;
        const double group = slot * kVerticalGroup;
        // Bar width divides the group by all sets, hidden ones included, so hiding a set leaves
        // its gap and the other bars keep their places.
        const double bar = group / m_sets.size();
        l.bars = QList<QList<QRectF>>(m_sets.size(), QList<QRectF>(n));
        for (int c = 0; c < n; ++c) {
            // Right to left, category c's slot is counted from the plot's right edge and set s
            // from the group's right edge.
            const double x0 = rightToLeft ? l.plot.right() - (c + 1) * slot : l.plot.left() + c * slot;
            const QRectF label(x0, l.plot.bottom() + 3, slot, fm.height());
            l.categoryRects << label;
            l.categoryTexts << fm.elidedText(m_categories[c], Qt::ElideRight, slot - 2);
            const double gx = x0 + (slot - group) / 2;
            for (int s = 0; s < m_sets.size(); ++s) {
                if (!m_visible[s])
                    continue;
                // A negative value gets a zero-height bar. A hidden set's rectangle stays a
                // default null QRectF, which tells it apart from a bar of 0.
                const double h = qMax(0.0, m_sets[s].values[c]) / l.scale.top() * l.plot.height();
                const double x = rightToLeft ? gx + group - (s + 1) * bar : gx + s * bar;
                l.bars[s][c] = QRectF(x, l.plot.bottom() - h, bar, h);
            }
        }
        return l;
    }

    // Horizontal: the names on the side text starts from, the value axis beneath.
    double namesWidth = 0;
    for (const QString& c : m_categories)
        namesWidth = qMax(namesWidth, fm.horizontalAdvance(c));
    // The names column is the widest category plus 10, but never more than 45% of the area. Longer
    // names are elided to it.
    namesWidth = qMin(namesWidth + 10, area.width() * 0.45);
    const double bottom = area.bottom() - fm.height() - 4;
    QStringList values;
    if (m_valueLabels)
        for (int s = 0; s < m_sets.size(); ++s)
            for (double v : m_sets[s].values)
                values << m_formatValue(v);
    // The reserve is sized to the widest written value of every set, hidden ones included, plus 8.
    const double reserve = m_valueLabels ? widest(values) + 8 : 0;
    // The last tick's label stands half past the plot's end; its width is known once the scale is.
    double endMargin = fm.horizontalAdvance(QLatin1Char('0')) * 2;
    double length = qMax(1.0, area.width() - namesWidth - endMargin);
    // Two passes: the first scale gives the width of the tick labels, and that width then sets how
    // many ticks fit, one per label width plus 24 pixels. Example: a plot 400 long with labels 30
    // wide allows 400 / 54, so 7 steps.
    ticksOf(scaleFor(length, reserve, 10));
    const double tickWidth = widest(l.tickTexts);
    ticksOf(scaleFor(length, reserve, qBound(1, int(length / (tickWidth + 24)), 10)));
    // The end margin grows to half the widest tick label plus 2, so the last label, centred on its
    // tick, stays inside the widget, and the plot length is recomputed with it.
    endMargin = qMax(endMargin, widest(l.tickTexts) / 2 + 2);
    length = qMax(1.0, area.width() - namesWidth - endMargin);
    // Right to left, the end margin sits on the left and the names column on the right of the
    // plot.
    l.plot = QRectF(rightToLeft ? area.left() + endMargin : area.left() + namesWidth, y + 2, length,
                    qMax(1.0, bottom - y - 2));
    for (int i = 0; i <= l.scale.steps; ++i) {
        const double along = l.ticks[i] / l.scale.top() * l.plot.width();
        const double tx = rightToLeft ? l.plot.right() - along : l.plot.left() + along;
        const double w = fm.horizontalAdvance(l.tickTexts[i]) + 2;
        l.tickPositions << tx;
        l.tickRects << QRectF(tx - w / 2, l.plot.bottom() + 3, w, fm.height());
    }
    // Categories run top to bottom in both directions, and each one's group of bars takes 70% of
    // its slot height.
    const double slot = l.plot.height() / n;
    const double group = slot * kHorizontalGroup;
    const double bar = group / m_sets.size();
    l.bars = QList<QList<QRectF>>(m_sets.size(), QList<QRectF>(n));
    for (int c = 0; c < n; ++c) {
        const double y0 = l.plot.top() + c * slot;
        // The label leaves an 8-pixel gap before the bars, on the left or on the right of the
        // plot.
        const QRectF label(rightToLeft ? l.plot.right() + 8 : area.left(), y0, namesWidth - 8, slot);
        l.categoryRects << label;
        l.categoryTexts << fm.elidedText(m_categories[c], Qt::ElideRight, label.width());
        const double gy = y0 + (slot - group) / 2;
        for (int s = 0; s < m_sets.size(); ++s) {
            if (!m_visible[s])
                continue;
            const double w = qMax(0.0, m_sets[s].values[c]) / l.scale.top() * l.plot.width();
            l.bars[s][c] = QRectF(rightToLeft ? l.plot.right() - w : l.plot.left(), gy + s * bar, w, bar);
        }
    }
    return l;
}

// Each accessor builds a whole new Layout, so its answer always reflects the present size and
// data.
QRect BarChart::plotArea() const {
    return layout().plot.toAlignedRect();
}

QRect BarChart::barRect(int set, int category) const {
    // value() returns an empty rectangle for an index out of range, and a hidden or zero bar also
    // gives an empty QRect.
    const QRectF r = layout().bars.value(set).value(category);
    return r.isEmpty() ? QRect() : r.toAlignedRect();
}

QString BarChart::categoryLabel(int category) const {
    return layout().categoryTexts.value(category);
}

QRect BarChart::categoryLabelRect(int category) const {
    return layout().categoryRects.value(category).toAlignedRect();
}

QStringList BarChart::valueAxisLabels() const {
    return layout().tickTexts;
}

QList<double> BarChart::valueAxisTicks() const {
    return layout().ticks;
}

QRect BarChart::legendEntryRect(int set) const {
    return layout().legendEntries.value(set).toAlignedRect();
}

// The legend entries list is empty when the legend is off, so this then returns -1 for every
// point.
int BarChart::legendEntryAt(const QPoint& pos) const {
    const Layout l = layout();
    for (int s = 0; s < l.legendEntries.size(); ++s)
        if (l.legendEntries[s].contains(pos))
            return s;
    return -1;
}

bool BarChart::isOnLegend(const QPoint& pos) const {
    return layout().legend.contains(pos);
}

QPair<int, int> BarChart::barAt(const QPoint& pos) const {
    const Layout l = layout();
    // Hidden bars and bars of 0 are skipped, so only a drawn bar can be hit.
    for (int s = 0; s < l.bars.size(); ++s)
        for (int c = 0; c < l.bars[s].size(); ++c)
            if (!l.bars[s][c].isEmpty() && l.bars[s][c].contains(pos))
                return {s, c};
    return {-1, -1};
}

// Each text is laid out in its own direction (a Latin name inside the mirrored chart keeps its brackets),
// and placed where the layout says: the alignment is absolute.
void BarChart::drawText(QPainter& p, const QRectF& r, int alignment, const QString& text) const {
    // The painter's direction is restored afterwards so that later calls still see the widget's
    // own direction.
    const Qt::LayoutDirection direction = p.layoutDirection();
    p.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    p.drawText(r, alignment | Qt::AlignAbsolute, text);
    p.setLayoutDirection(direction);
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QColor text = palette().color(QPalette::WindowText);
    // Grid lines are the text colour at alpha 35 and the axis lines the same colour at alpha 150,
    // so both follow the palette.
    QColor grid = text;
    grid.setAlpha(35);
    QColor axis = text;
    axis.setAlpha(150);

    if (!m_title.isEmpty()) {
        p.setFont(titleFont());
        p.setPen(text);
        drawText(p, l.title, Qt::AlignCenter, m_title);
    }
    p.setFont(font());
    for (int s = 0; s < l.legendEntries.size(); ++s) {
        const QRectF e = l.legendEntries[s];
        QColor box = m_sets[s].color;
        QColor name = text;
        // A hidden set's legend entry is dimmed, not removed, so it can still be found with
        // legendEntryAt and shown again.
        if (!m_visible[s]) {
            box.setAlpha(60);
            name.setAlpha(90);
        }
        const QRectF boxRect(rightToLeft ? e.right() - kLegendBox : e.left(),
                             e.center().y() - kLegendBox / 2.0, kLegendBox, kLegendBox);
        p.setPen(QPen(box.darker(130), 1));
        p.setBrush(box);
        p.drawRect(boxRect);
        p.setPen(name);
        const QRectF nameRect =
            rightToLeft ? e.adjusted(0, 0, -(kLegendBox + 4), 0) : e.adjusted(kLegendBox + 4, 0, 0, 0);
        drawText(p, nameRect, (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                 QFontMetricsF(font()).elidedText(m_sets[s].name, Qt::ElideRight, nameRect.width()));
    }
    // An empty plot means there are no categories or no sets.
    if (l.plot.isEmpty())
        return;

    // Grid lines at the ticks, the axes over them.
    const bool vertical = m_orientation == Qt::Vertical;
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < l.tickPositions.size(); ++i) {
        const double t = l.tickPositions[i];
        // Tick 0 lies on the bars' base line, so it gets the axis colour instead of the grid
        // colour.
        p.setPen(QPen(i == 0 ? axis : grid, 1));
        if (vertical)
            p.drawLine(QPointF(l.plot.left(), t), QPointF(l.plot.right(), t));
        else
            p.drawLine(QPointF(t, l.plot.top()), QPointF(t, l.plot.bottom()));
        p.setPen(text);
        const int align = vertical ? (rightToLeft ? Qt::AlignLeft : Qt::AlignRight) : Qt::AlignHCenter;
        drawText(p, l.tickRects[i], align | Qt::AlignVCenter, l.tickTexts[i]);
    }
    p.setPen(QPen(axis, 1));
    if (vertical)
        p.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    else if (rightToLeft)
        p.drawLine(l.plot.topRight(), l.plot.bottomRight());
    else
        p.drawLine(l.plot.topLeft(), l.plot.bottomLeft());

    p.setPen(text);
    for (int c = 0; c < l.categoryRects.size(); ++c) {
        const int align = vertical ? Qt::AlignHCenter | Qt::AlignTop
                                   : (rightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        drawText(p, l.categoryRects[c], align, l.categoryTexts[c]);
    }

    // Empty rectangles, which are hidden sets and values of 0 or below, are not drawn.
    for (int s = 0; s < l.bars.size(); ++s) {
        p.setPen(QPen(m_sets[s].color.darker(130), 1));
        p.setBrush(m_sets[s].color);
        for (const QRectF& bar : l.bars[s])
            if (!bar.isEmpty())
                p.drawRect(bar);
    }

    // A value beside its bar's end: above a standing bar, past a lying one.
    const QFontMetricsF fm(font());
    const auto beside = [&](const QRectF& bar, const QSizeF& size) {
        if (vertical)
            return QRectF(bar.center().x() - size.width() / 2, bar.top() - size.height() - 1, size.width(),
                          size.height());
        return QRectF(rightToLeft ? bar.left() - 4 - size.width() : bar.right() + 4,
                      bar.center().y() - size.height() / 2, size.width(), size.height());
    };
    if (m_valueLabels) {
        p.setPen(text);
        for (int s = 0; s < l.bars.size(); ++s)
            for (int c = 0; c < l.bars[s].size(); ++c) {
                // Only hidden bars are skipped here, with isNull instead of isEmpty, so a bar of 0
                // still shows its value at the base line.
                if (l.bars[s][c].isNull())
                    continue;
                const QString v = m_formatValue(m_sets[s].values[c]);
                drawText(p, beside(l.bars[s][c], QSizeF(fm.horizontalAdvance(v) + 2, fm.height())),
                         Qt::AlignCenter, v);
            }
    }
    // Marks stand on a pale ground of their own: over a small bar they overlap its neighbour.
    const QFont small = markFont(font());
    const QFontMetricsF sm(small);
    p.setFont(small);
    // Marks are drawn after bars and value labels, with the set's colour as border and a darker
    // shade for the text, so they cover whatever they overlap. A mark on a hidden set is skipped
    // but kept.
    for (const auto& [s, c] : m_marks) {
        const QRectF bar = l.bars.value(s).value(c);
        if (bar.isNull())
            continue;
        const QString v = m_formatValue(m_sets[s].values[c]);
        const QRectF r = beside(bar, QSizeF(sm.horizontalAdvance(v) + 6, sm.height() + 2));
        p.setPen(QPen(m_sets[s].color, 0.8));
        p.setBrush(QColor(255, 255, 255, 225));
        p.drawRect(r);
        p.setPen(m_sets[s].color.darker(160));
        drawText(p, r, Qt::AlignCenter, v);
    }
}

} // namespace quillerby
