#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollBar;

namespace quillerby {

// The program's 3-D pie (sales by city, top devices, customers per city): a titled pie drawn as a tilted
// disc with depth and shading, with a legend of its slices (label and value) beside it. Every slice is drawn
// and listed; a legend longer than the room scrolls (scroll bar, mouse wheel). Slices keep the order given,
// clockwise from twelve o'clock; values of 0 or less take no room. Painted with QPainter alone. UI thread
// only.
class Pie3DWidget : public QWidget {
    Q_OBJECT
public:
    struct Slice {
        QString label;
        double value = 0;
    };

    explicit Pie3DWidget(const QString& title, QWidget* parent = nullptr);

    void setSlices(const QList<Slice>& slices);
    const QList<Slice>& slices() const { return m_slices; }
    QString title() const { return m_title; }
    // How the legend writes a value (default: the number in the regional format, up to two decimals).
    void setValueFormatter(std::function<QString(double)> f) { m_formatValue = std::move(f); }
    // What the legend shows for a slice with an empty label (default "(none)"; may be empty).
    void setEmptyLabel(const QString& text);
    // The legend line of slice `index`: its label, or the empty label's text.
    QString legendLabel(int index) const;

    // The legend's lines that fit, and the first one shown (moved by the scroll bar and the wheel).
    int legendVisibleLines() const;
    int legendFirstLine() const;
    QScrollBar* legendScrollBar() const { return m_scroll; }

    static QColor sliceColor(int index);

    QSize minimumSizeHint() const override { return {220, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Layout {
        QRectF title, legend, pie;
        int lineHeight = 0;
        int lines = 0; // legend lines that fit
        bool scrolls = false;
    };
    Layout layout() const;
    void updateScrollBar();

    QString m_title;
    QList<Slice> m_slices;
    QString m_emptyLabel;
    QScrollBar* m_scroll = nullptr;
    std::function<QString(double)> m_formatValue;
};

} // namespace quillerby
