#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillerby {

// The program's 3-D pie (sales by city, top devices, customers per city): a titled pie drawn as a tilted
// disc with depth and shading, with a legend of its slices (label and value) beside it, as many lines as
// fit. Slices keep the order given, clockwise from twelve o'clock; values of 0 or less take no room; an
// empty label is listed as "(none)". Painted with QPainter alone. UI thread only.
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
    // At most this many slices are drawn; the rest are joined into one "Other" slice (0: no limit).
    void setMaximumSlices(int n) { m_maxSlices = n; }
    // How the legend writes a value (default: the number in the regional format, up to two decimals).
    void setValueFormatter(std::function<QString(double)> f) { m_formatValue = std::move(f); }

    static QColor sliceColor(int index);

    QSize minimumSizeHint() const override { return {220, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Slice> drawnSlices() const;

    QString m_title;
    QList<Slice> m_slices;
    int m_maxSlices = 0;
    std::function<QString(double)> m_formatValue;
};

} // namespace quillerby
