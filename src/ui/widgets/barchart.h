#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace quillerby {

// The program's bar chart (monthly sales, top products): a title, a legend of its sets, a category axis and
// a value axis from 0. Vertical bars stand on the categories along the bottom, a category's sets side by
// side; horizontal bars grow from the categories listed down the side text starts from, the first at the
// top. Right to left the chart is mirrored: the categories run from the right and the value axis stands on
// the right (vertical), the names stand on the right and the bars grow to the left (horizontal).
//
// The value axis ends at a round number just past the largest value shown, stepping by 1, 2 or 5 times a
// power of ten (whole numbers for counts) in as many ticks as the room takes. A hidden set keeps its legend
// entry (greyed) and its place beside the others; the value axis scales to the sets shown. A mark is a
// bar's value on a pale ground at the bar's end; it stays until the data change. Painted with QPainter
// alone; what the accessors below report is what is drawn at the present size. UI thread only.
class BarChart : public QWidget {
    Q_OBJECT
public:
    struct Set {
        QString name;
        QColor color;
        QList<double> values; // one per category, in the categories' order; missing ones are 0
    };
    // A value axis from 0 to steps * step.
    struct Scale {
        double step = 1;
        int steps = 1;
        double top() const { return step * steps; }
    };

    explicit BarChart(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // The sets' names and colours above the bars (default: shown when there is a set).
    void setLegendVisible(bool visible);
    // Every bar's value written past its end (default: not).
    void setValueLabelsVisible(bool visible);
    // The values are counts: the value axis steps by whole numbers (default: it may step by fractions).
    void setWholeNumbers(bool whole);
    // How values past the bars and in marks are written (default: the regional format, up to two
    // decimals).
    void setValueFormatter(std::function<QString(double)> f);

    // Replaces the categories and the sets; every set shown, no mark.
    void setData(const QStringList& categories, const QList<Set>& sets);
    const QStringList& categories() const { return m_categories; }
    int setCount() const { return int(m_sets.size()); }
    QString setName(int set) const { return m_sets.value(set).name; }
    double value(int set, int category) const { return m_sets.value(set).values.value(category); }

    void setSetVisible(int set, bool visible);
    bool isSetVisible(int set) const { return m_visible.value(set, false); }
    void setMarkVisible(int set, int category, bool visible);
    bool isMarkVisible(int set, int category) const { return m_marks.contains({set, category}); }

    // What is drawn now, in widget coordinates. The bars and values stand in plotArea(); a hidden set's
    // bars and bars of 0 are empty rectangles.
    QRect plotArea() const;
    QRect barRect(int set, int category) const;
    // The category's label as written (elided to its room) and where.
    QString categoryLabel(int category) const;
    QRect categoryLabelRect(int category) const;
    // The value axis' labels from 0 upwards, and the tick values they stand for.
    QStringList valueAxisLabels() const;
    QList<double> valueAxisTicks() const;
    QRect legendEntryRect(int set) const;
    // The legend entry under `pos`, or -1.
    int legendEntryAt(const QPoint& pos) const;
    bool isOnLegend(const QPoint& pos) const;
    // The shown bar under `pos` as (set, category), or (-1, -1).
    QPair<int, int> barAt(const QPoint& pos) const;

    // The axis from 0 past `max` in at most `maxSteps` steps of 1, 2 or 5 times a power of ten (at least 1
    // when `wholeNumbers`); 0 to 1 when `max` is not above 0.
    static Scale valueScale(double max, int maxSteps, bool wholeNumbers);
    // A tick's label: as many decimals as `step` needs, in the regional format.
    static QString tickLabel(double value, double step);

    QSize minimumSizeHint() const override { return {200, 140}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        QRectF title, legend, plot;
        QList<QRectF> legendEntries;
        QList<QRectF> categoryRects; // the labels' rectangles
        QStringList categoryTexts;   // elided to their rectangles
        QList<QList<QRectF>> bars;   // per set, per category
        Scale scale;
        QList<double> ticks;
        QStringList tickTexts;
        QList<QRectF> tickRects;
        QList<double> tickPositions; // along the value axis, x or y
    };
    Layout layout() const;
    double largestShown() const;
    QFont titleFont() const;
    void drawText(QPainter& p, const QRectF& r, int alignment, const QString& text) const;

    Qt::Orientation m_orientation;
    QString m_title;
    bool m_legend = true;
    bool m_valueLabels = false;
    bool m_whole = false;
    std::function<QString(double)> m_formatValue;
    QStringList m_categories;
    QList<Set> m_sets;
    QList<bool> m_visible;
    QSet<QPair<int, int>> m_marks;
};

} // namespace quillerby
