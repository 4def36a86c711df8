#include "report/render/textbox.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quillerby::report {

namespace {

constexpr double kUnitsPerMm = 720.0 / 25.4;

QString withLineSeparators(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays the text out in text units; returns its height. `width` <= 0 lays out without a width limit.
double layoutLines(QTextLayout& layout, const TextStyle& style, double width) {
    QTextOption option;
    Qt::Alignment align = Qt::AlignLeft;
    switch (style.hAlign) {
    case HAlign::Left:
        align = Qt::AlignLeft;
        break;
    case HAlign::Right:
        align = Qt::AlignRight;
        break;
    case HAlign::Center:
        align = Qt::AlignHCenter;
        break;
    case HAlign::Justify:
        align = Qt::AlignJustify;
        break;
    }
    // Qt mirrors Left/Right for right-to-left text; the template's "left" means the left edge.
    option.setAlignment(align | Qt::AlignAbsolute);
    option.setTextDirection(style.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(style.wordWrap && width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                   : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (width > 0)
            line.setLineWidth(width);
        else
            line.setLineWidth(1e7);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

QFont textFont(const TextStyle& style) {
    QFont font(style.fontFamily);
    font.setPixelSize(std::max(1, int(std::lround(style.fontSize * 10))));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QSizeF measureText(const QString& text, const TextStyle& style, double widthMm) {
    QTextLayout layout(withLineSeparators(text), textFont(style));
    const double inner = widthMm > 0 ? std::max(0.1, widthMm - 2 * kTextPaddingMm) * kUnitsPerMm : 0;
    const double height = layoutLines(layout, style, style.wordWrap ? inner : 0);
    double natural = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        natural = std::max(natural, layout.lineAt(i).naturalTextWidth());
    return {natural / kUnitsPerMm + 2 * kTextPaddingMm, height / kUnitsPerMm};
}

void drawText(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rectMm) {
    if (text.isEmpty())
        return;
    QTextLayout layout(withLineSeparators(text), textFont(style));
    const double width = std::max(0.1, rectMm.width() - 2 * kTextPaddingMm) * kUnitsPerMm;
    const double height = layoutLines(layout, style, width);
    const double boxHeight = rectMm.height() * kUnitsPerMm;
    double top = 0;
    if (style.vAlign == VAlign::Center)
        top = (boxHeight - height) / 2;
    else if (style.vAlign == VAlign::Bottom)
        top = boxHeight - height;
    painter.save();
    painter.translate(rectMm.left() + kTextPaddingMm, rectMm.top());
    painter.scale(1 / kUnitsPerMm, 1 / kUnitsPerMm);
    painter.setPen(style.color);
    layout.draw(&painter, QPointF(0, top));
    painter.restore();
}

} // namespace quillerby::report
