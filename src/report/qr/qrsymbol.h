#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QRectF>
#include <QString>

namespace quillerby::report {

// The modules of a QR symbol, without its quiet zone: `side` x `side`, row by row, one byte per module
// (1 dark, 0 light). Empty for an empty content.
struct QrSymbol {
    int side = 0;
    QByteArray modules;

    bool isEmpty() const { return side == 0; }
    bool dark(int row, int column) const { return modules.at(row * side + column) != 0; }
    // A symbol read back from its modules (as a prepared report keeps them); empty when the size is not a
    // square.
    static QrSymbol fromModules(const QByteArray& modules);
};

// Where a symbol is drawn into `box`: the largest centred square (`quietZone`, the symbol and its quiet zone
// of four modules, to be painted light) and the dark modules as rectangles, one per run of dark modules in a
// row. Nothing for an empty symbol or box. Same units as `box`.
struct QrDrawing {
    QRectF quietZone;
    QList<QRectF> dark;
};
QrDrawing qrDrawing(const QrSymbol& symbol, const QRectF& box);

// Encodes `content` as UTF-8 bytes (byte mode) with libqrencode at error correction level 'M', 'Q' or 'H',
// the smallest version that holds it. Raises Error when the content is too long for any QR code.
// Thread-safe.
QrSymbol encodeQr(const QString& content, QChar level = QLatin1Char('M'));

} // namespace quillerby::report
