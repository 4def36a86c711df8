#include "report/render/textbox.h"

#include "report/render/reportfonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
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

// Lines count as fitting a box when they overrun it by less than this (text units, 1/720 inch).
constexpr double kSlack = 0.5;

double widestLine(const QTextLayout& layout, int lines) {
    double widest = 0;
    for (int i = 0; i < lines; ++i)
        widest = std::max(widest, layout.lineAt(i).naturalTextWidth());
    return widest;
}

// Whether a line ends where the text offers no break (inside a word rather than after a space or a
// hyphen): the layout broke it only because it did not fit.
bool breaksAWord(const QTextLayout& layout) {
    if (layout.lineCount() < 2)
        return false;
    const QString text = layout.text();
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int end = line.textStart() + line.textLength();
        if (end <= 0 || end >= text.size())
            continue;
        breaks.setPosition(end);
        if (!breaks.isAtBoundary())
            return true;
    }
    return false;
}

// The text of line `index` without the break that ends it.
QString lineText(const QTextLayout& layout, int index) {
    const QTextLine line = layout.lineAt(index);
    QString text = layout.text().mid(line.textStart(), line.textLength());
    while (!text.isEmpty() && text.back() == QChar::LineSeparator)
        text.chop(1);
    return text;
}

} // namespace

QFont textFont(const TextStyle& style) {
    QFont font;
    font.setFamilies(reportFontFamilies(style.fontFamily));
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

static double fittedFontSizeUncached(const QString& text, const TextStyle& style, const QSizeF& boxMm);

double fittedFontSize(const QString& text, const TextStyle& style, const QSizeF& boxMm) {
    if (text.isEmpty() || boxMm.width() <= 0 || style.fontSize <= kMinFittedFontSize)
        return style.fontSize;
    // Invoices repeat the same texts in the same boxes (amounts, SKUs, captions): each is measured once
    // per thread while the cache lasts.
    thread_local QHash<QString, double> fitted;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|")
                            .arg(style.fontFamily)
                            .arg(style.fontSize)
                            .arg(int(style.bold) | int(style.italic) << 1 | int(style.wordWrap) << 2 |
                                 int(style.rightToLeft) << 3)
                            .arg(boxMm.width())
                            .arg(boxMm.height()) +
                        text;
    if (const auto it = fitted.constFind(key); it != fitted.constEnd())
        return it.value();
    if (fitted.size() > 4096)
        fitted.clear();
    const double size = fittedFontSizeUncached(text, style, boxMm);
    fitted.insert(key, size);
    return size;
}

static double fittedFontSizeUncached(const QString& text, const TextStyle& style, const QSizeF& boxMm) {
    const QString lines = withLineSeparators(text);
    const double width = std::max(0.1, boxMm.width() - 2 * kTextPaddingMm) * kUnitsPerMm;
    const double height = boxMm.height() > 0 ? boxMm.height() * kUnitsPerMm : 1e12;
    const auto fits = [&](double size) {
        TextStyle s = style;
        s.fontSize = size;
        QTextLayout layout(lines, textFont(s));
        const double needed = layoutLines(layout, s, s.wordWrap ? width : 0);
        // A size at which a word has to be broken in two ("Countr" over "y") does not fit either.
        return needed <= height + kSlack && widestLine(layout, layout.lineCount()) <= width + kSlack &&
               !breaksAWord(layout);
    };
    if (fits(style.fontSize))
        return style.fontSize;
    if (!fits(kMinFittedFontSize))
        return kMinFittedFontSize;
    // In quarter points: the largest size that fits.
    int low = int(std::ceil(kMinFittedFontSize * 4)), high = int(std::floor(style.fontSize * 4));
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle / 4.0) ? low : high) = middle;
    }
    return low / 4.0;
}

void drawText(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rectMm) {
    if (text.isEmpty())
        return;
    const QFont font = textFont(style);
    QTextLayout layout(withLineSeparators(text), font);
    const double width = std::max(0.1, rectMm.width() - 2 * kTextPaddingMm) * kUnitsPerMm;
    double height = layoutLines(layout, style, width);
    const double boxHeight = rectMm.height() * kUnitsPerMm;
    int shown = layout.lineCount();
    bool wide = false;
    if (style.clip || style.elide) {
        // Lines below the box's bottom are left out rather than cut through; the first line always shows.
        while (shown > 1 && layout.lineAt(shown - 1).rect().bottom() > boxHeight + kSlack)
            --shown;
        wide = widestLine(layout, shown) > width + kSlack;
        if (style.elide && (wide || shown < layout.lineCount())) {
            // Each line shown that is too wide, and the last one when lines were left out (with all that
            // follows it), ends in "…".
            const QFontMetricsF metrics(font);
            QStringList kept;
            for (int i = 0; i < shown; ++i) {
                QString line = lineText(layout, i);
                if (i == shown - 1 && shown < layout.lineCount()) {
                    line = layout.text().mid(layout.lineAt(i).textStart());
                    line.replace(QChar::LineSeparator, QLatin1Char(' '));
                    line = line.trimmed() + QChar(0x2026);
                }
                if (metrics.horizontalAdvance(line) > width)
                    line = metrics.elidedText(line, Qt::ElideRight, width);
                kept << line;
            }
            layout.setText(kept.join(QChar::LineSeparator));
            height = layoutLines(layout, style, width);
            shown = std::min(shown, layout.lineCount());
            wide = widestLine(layout, shown) > width + kSlack;
        }
        height = layout.lineAt(shown - 1).rect().bottom();
    }
    double top = 0;
    // Text taller than its box keeps its first line at the top when the box clips.
    const double room = style.clip ? std::max(0.0, boxHeight - height) : boxHeight - height;
    if (style.vAlign == VAlign::Center)
        top = room / 2;
    else if (style.vAlign == VAlign::Bottom)
        top = room;
    painter.save();
    if (style.clip && wide)
        painter.setClipRect(rectMm, Qt::IntersectClip);
    painter.translate(rectMm.left() + kTextPaddingMm, rectMm.top());
    painter.scale(1 / kUnitsPerMm, 1 / kUnitsPerMm);
    painter.setPen(style.color);
    if (shown == layout.lineCount())
        layout.draw(&painter, QPointF(0, top));
    else
        for (int i = 0; i < shown; ++i)
            layout.lineAt(i).draw(&painter, QPointF(0, top));
    painter.restore();
}

} // namespace quillerby::report
