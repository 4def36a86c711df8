#pragma once

#include "report/layout/prepareddocument.h"

#include <QFont>
#include <QSizeF>
#include <QString>

class QPainter;

namespace quillerby::report {

// Text is measured and drawn in units of 1/720 inch with fonts sized in those units, so that layout and
// every device (screen, printer, PDF, image) agree on where lines break. These helpers need a
// QGuiApplication; call them from the GUI thread.

// Inner gap between a text box's frame and its text, left and right, in mm.
constexpr double kTextPaddingMm = 0.5;

QFont textFont(const TextStyle& style);
// Size the text needs in mm: wrapped to `widthMm` (including the padding) when the style wraps and
// widthMm > 0, else on its natural lines.
QSizeF measureText(const QString& text, const TextStyle& style, double widthMm);
// The largest size (in quarter points, from style.fontSize down to kMinFittedFontSize) at which `text`
// fits a box of `boxMm`: its lines within the width and, when boxMm.height() > 0, within the height.
double fittedFontSize(const QString& text, const TextStyle& style, const QSizeF& boxMm);
// Draws text into `rectMm` on a painter whose coordinates are mm, as style.clip and style.elide say.
void drawText(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rectMm);

} // namespace quillerby::report
