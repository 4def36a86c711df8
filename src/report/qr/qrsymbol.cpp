/*
 * Turns text into a square grid of QR modules through libqrencode and lays such a grid out as
 * rectangles for drawing. encodeQr produces a QrSymbol with one byte per module, fromModules
 * rebuilds a symbol from those same bytes, and qrDrawing maps a symbol into a box, merging each
 * horizontal run of dark modules into a single rectangle.
 */
#include "report/qr/qrsymbol.h"

#include "core/common/error.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

QrSymbol QrSymbol::fromModules(const QByteArray& modules) {
    // The side is the rounded square root of the byte count, and the check below rejects any count
    // that is not an exact square. For example, 441 bytes give side 21, while 440 bytes also round
    // to 21 but 21 * 21 is not 440, so the symbol stays empty.
    const int side = int(std::lround(std::sqrt(double(modules.size()))));
    QrSymbol s;
    if (side > 0 && side * side == modules.size()) {
        s.side = side;
        s.modules = modules;
    }
    return s;
}

QrDrawing qrDrawing(const QrSymbol& symbol, const QRectF& box) {
    QrDrawing d;
    constexpr int quietZone = 4; // modules on every side, as readers expect
    const double extent = std::min(box.width(), box.height());
    if (symbol.isEmpty() || extent <= 0)
        return d;
    // The square's edge is shared among the symbol and both quiet zones, e.g. a 21-module symbol
    // in a 58 mm box gives 58 / (21 + 8) = 2 mm per module.
    const double module = extent / (symbol.side + 2 * quietZone);
    d.quietZone = QRectF(box.center() - QPointF(extent / 2, extent / 2), QSizeF(extent, extent));
    const QPointF origin = d.quietZone.topLeft() + QPointF(quietZone * module, quietZone * module);
    for (int row = 0; row < symbol.side; ++row) {
        // The column advances inside the loop, either past one light module or to the end of a
        // dark run.
        for (int column = 0; column < symbol.side;) {
            if (!symbol.dark(row, column)) {
                ++column;
                continue;
            }
            int end = column;
            while (end < symbol.side && symbol.dark(row, end))
                ++end;
            d.dark << QRectF(origin.x() + column * module, origin.y() + row * module, (end - column) * module,
                             module);
            column = end;
        }
    }
    return d;
}

QrSymbol encodeQr(const QString& content, QChar level) {
    QrSymbol symbol;
    if (content.isEmpty())
        return symbol;
    // Any level other than 'Q' or 'H' is encoded at M.
    QRecLevel qrLevel = QR_ECLEVEL_M;
    if (level == QLatin1Char('Q'))
        qrLevel = QR_ECLEVEL_Q;
    else if (level == QLatin1Char('H'))
        qrLevel = QR_ECLEVEL_H;
    const QByteArray bytes = content.toUtf8();
    // Byte mode keeps the UTF-8 exactly as it is; the automatic modes of QRcode_encodeString would treat
    // some texts as Kanji.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
                          qrLevel),
        QRcode_free);
    // A null result is reported as content too long; the deleter frees the code on every path out,
    // the throw included.
    if (!code)
        throw Error(ReportTexts::tr("The QR code cannot hold %1 bytes of text").arg(bytes.size()));
    symbol.side = code->width;
    symbol.modules.resize(qsizetype(code->width) * code->width);
    // Only the lowest bit of each libqrencode byte marks a dark module; the other bits are
    // dropped, so modules hold just 0 or 1.
    for (int i = 0; i < symbol.modules.size(); ++i)
        symbol.modules[i] = char(code->data[i] & 1);
    return symbol;
}

} // namespace quillerby::report
