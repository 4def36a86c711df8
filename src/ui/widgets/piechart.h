#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollBar;

namespace quillerby {

// The program's plain pie (the processing window's charts, payment methods): a title, a flat pie and a
// legend of its slices beside it, on the right (on the left right to left), each line the slice's colour,
// its label and, when values are shown, its value. Every slice is listed; a legend longer than its room
// scrolls (scroll bar, mouse wheel). Slices keep the order given, clockwise from twelve o'clock; values of
// 0 or less take no room. Without its pie the legend takes the whole chart below the title. Painted with
// QPainter alone; what the accessors report is what is drawn at the present size. UI thread only.
class PieChart : public QWidget {
    Q_OBJECT
public:
    struct Slice {
        QString label;
        double value = 0;
        QColor color; // invalid: the palette's colour for the slice's place (Pie3DWidget::sliceColor)
    };

    explicit PieChart(const QString& title, QWidget* parent = nullptr);

    void setSlices(const QList<Slice>& slices);
    const QList<Slice>& slices() const { return m_slices; }
    QString title() const { return m_title; }
    // The pie beside the legend (default: shown).
    void setPieVisible(bool visible);
    // The values in the legend, after the labels (default: not shown).
    void setValuesShown(bool shown);
    // How the legend writes a value (default: the number in the regional format, up to two decimals).
    void setValueFormatter(std::function<QString(double)> f);
    QColor sliceColor(int index) const;

    // The legend as drawn: a line's label (elided to its room) and value, and where they stand.
    struct LegendLine {
        QRect box, text;
        QString label, value;
    };
    // The lines shown now, from the first one shown (legendFirstLine()).
    QList<LegendLine> legendLines() const;
    int legendFirstLine() const;
    QScrollBar* legendScrollBar() const { return m_scroll; }
    // Where the pie is drawn (empty without it).
    QRect pieRect() const;

    QSize minimumSizeHint() const override { return {160, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        QRectF title, legend, pie;
        double lineHeight = 0;
        int lines = 0; // legend lines that fit
        bool scrolls = false;
    };
    Layout layout() const;
    QList<LegendLine> legendLines(const Layout& l) const;
    QFont titleFont() const;
    void updateScrollBar();

    QString m_title;
    QList<Slice> m_slices;
    bool m_pie = true;
    bool m_values = false;
    std::function<QString(double)> m_formatValue;
    QScrollBar* m_scroll = nullptr;
};

} // namespace quillerby
