/*
 * Paints the designer's toolbar icons with QPainter on a 32 × 32 unit canvas and turns each one
 * into a QIcon holding 16, 24 and 32 pixel pixmaps. designerIcon() scales the painter for each
 * size and calls draw(). draw() picks the drawing by comparing the name against each known string
 * in turn. The helpers arrow(), sheet() and blocks() hold the shapes that several icons share. A
 * name that matches no branch draws nothing and leaves the pixmaps transparent.
 */
#include "reports/designericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

namespace quillerby {

namespace {

// A shared palette; the helpers and most icons draw with these so the set looks alike.
const QColor kInk(0x37, 0x47, 0x5a);
const QColor kAccent(0x1f, 0x6f, 0xd1);
const QColor kSoft(0xd6, 0xe6, 0xfa);
const QColor kRed(0xc6, 0x3b, 0x3b);
const QColor kGreen(0x2e, 0x8b, 0x57);

// Draws the shaft, then the head at `to`. The line l runs from `to` back towards `from`. Copies of
// it cut to 6 units and turned 35° either way keep `to` as their start, which gives the two
// strokes of the head.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QLineF l(to, from);
    QLineF a = l;
    a.setLength(6);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(6);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// A white page outline whose top-right corner is cut off by a 6-unit diagonal.
void sheet(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

// Uses one pen and one fill for every rectangle; these are the shapes that the align and size
// icons move.
void blocks(QPainter& p, const QList<QRectF>& rects) {
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(kSoft);
    for (const QRectF& r : rects)
        p.drawRect(r);
}

// `n` must be non-null for strcmp. Each branch sets its own pen and brush before drawing.
void draw(QPainter& p, const char* n) {
    auto is = [n](const char* s) { return std::strcmp(n, s) == 0; };
    p.setRenderHint(QPainter::Antialiasing);
    if (is("text")) {
        // If this family is not installed, Qt's font matching picks a substitute, so the letter
        // can look different from system to system.
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(26);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kInk);
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
    } else if (is("picture")) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kSoft);
        p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
        p.setBrush(kGreen);
        p.setPen(Qt::NoPen);
        QPainterPath hill;
        hill.moveTo(5, 24);
        hill.lineTo(13, 14);
        hill.lineTo(19, 20);
        hill.lineTo(22, 17);
        hill.lineTo(27, 24);
        hill.closeSubpath();
        p.drawPath(hill);
        p.setBrush(QColor(0xf2, 0xb1, 0x34));
        p.drawEllipse(QPointF(22, 11), 2.5, 2.5);
    } else if (is("line")) {
        p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 26), QPointF(27, 6));
    } else if (is("rectangle")) {
        p.setPen(QPen(kInk, 2));
        p.setBrush(kSoft);
        p.drawRect(QRectF(5, 8, 22, 16));
    } else if (is("qrcode")) {
        // Three finder patterns and a few modules, on a 9 x 9 grid of 3 px.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 2, 28, 28));
        // m is the width of one grid cell and o is the grid's offset: 9 cells of 3 units run from
        // 2.5 to 29.5, inside the white square from 2 to 30.
        const double m = 3, o = 2.5;
        // Each corner is given in cells, and each finder spans 3 cells, which is 9 units.
        for (const QPointF& corner : {QPointF(0, 0), QPointF(6, 0), QPointF(0, 6)}) {
            const QRectF outer(o + corner.x() * m, o + corner.y() * m, 3 * m, 3 * m);
            p.setPen(QPen(kInk, 1.6));
            p.setBrush(Qt::NoBrush);
            // The ring is drawn 0.8 inside the 9-unit square so its 1.6 pen stays within the
            // square.
            p.drawRect(outer.adjusted(0.8, 0.8, -0.8, -0.8));
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            // Shrinking by m - 0.4 on each side leaves a centre square of 9 - 2 × 2.6 = 3.8 units.
            p.drawRect(outer.adjusted(m - 0.4, m - 0.4, 0.4 - m, 0.4 - m));
        }
        p.setBrush(kAccent);
        // Each pair is a column and a row of the grid, and every module fills one 3-unit cell.
        const int modules[][2] = {{4, 0}, {4, 2}, {3, 4}, {5, 4}, {4, 5}, {0, 4}, {2, 4}, {6, 4},
                                  {8, 4}, {4, 7}, {6, 6}, {7, 7}, {8, 6}, {6, 8}, {8, 8}, {4, 8}};
        for (const auto& c : modules)
            p.drawRect(QRectF(o + c[0] * m, o + c[1] * m, m, m));
    } else if (is("new") || is("page")) {
        sheet(p, QRectF(7, 3, 18, 26));
        // "page" adds a dashed inner rectangle to the same sheet that "new" draws.
        if (is("page")) {
            p.setPen(QPen(kAccent, 1.2, Qt::DashLine));
            p.drawRect(QRectF(10, 7, 11, 18));
        }
    } else if (is("open")) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(QColor(0xf5, 0xd4, 0x7a));
        p.drawRect(QRectF(3, 8, 24, 18));
        p.setBrush(QColor(0xfb, 0xe6, 0xa6));
        QPolygonF flap{{3, 26}, {8, 14}, {30, 14}, {27, 26}};
        p.drawPolygon(flap);
    } else if (is("save") || is("saveAs")) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kAccent);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 8));
        p.drawRect(QRectF(8, 17, 16, 11));
        // "saveAs" differs from "save" only by this extra stroke.
        if (is("saveAs")) {
            p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(19, 27), QPointF(29, 17));
        }
    } else if (is("undo") || is("redo")) {
        // restore() undoes the redo mirror, so later drawing on this painter gets the plain
        // transform back.
        p.save();
        if (is("redo")) {
            // Mirrors around x = 16: the translate followed by the scale maps x to 32 - x, so the
            // undo arrow points the other way.
            p.translate(32, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(kAccent, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(8, 13);
        path.lineTo(19, 13);
        path.cubicTo(29, 13, 29, 27, 19, 27);
        path.lineTo(12, 27);
        p.drawPath(path);
        p.drawLine(QPointF(8, 13), QPointF(13, 8));
        p.drawLine(QPointF(8, 13), QPointF(13, 18));
        p.restore();
    } else if (is("cut")) {
        p.setPen(QPen(kInk, 2));
        p.drawLine(QPointF(10, 4), QPointF(20, 20));
        p.drawLine(QPointF(22, 4), QPointF(12, 20));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(10, 24), 4, 4);
        p.drawEllipse(QPointF(22, 24), 4, 4);
    } else if (is("copy")) {
        sheet(p, QRectF(4, 3, 15, 20));
        sheet(p, QRectF(13, 9, 15, 20));
    } else if (is("paste")) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(QColor(0xc9, 0x9a, 0x5b));
        p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 3, 8, 5));
        sheet(p, QRectF(14, 12, 14, 17));
    } else if (is("delete")) {
        p.setPen(QPen(kRed, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
    } else if (is("alignLeft")) {
        blocks(p, {QRectF(7, 6, 18, 7), QRectF(7, 18, 11, 7)});
        p.setPen(QPen(kAccent, 2.2));
        p.drawLine(QPointF(4, 3), QPointF(4, 29));
    } else if (is("alignRight")) {
        blocks(p, {QRectF(7, 6, 18, 7), QRectF(14, 18, 11, 7)});
        p.setPen(QPen(kAccent, 2.2));
        p.drawLine(QPointF(28, 3), QPointF(28, 29));
    } else if (is("alignTop")) {
        blocks(p, {QRectF(6, 7, 7, 18), QRectF(18, 7, 7, 11)});
        p.setPen(QPen(kAccent, 2.2));
        p.drawLine(QPointF(3, 4), QPointF(29, 4));
    } else if (is("alignBottom")) {
        blocks(p, {QRectF(6, 7, 7, 18), QRectF(18, 14, 7, 11)});
        p.setPen(QPen(kAccent, 2.2));
        p.drawLine(QPointF(3, 28), QPointF(29, 28));
    } else if (is("alignHCenter")) {
        blocks(p, {QRectF(6, 6, 20, 7), QRectF(10, 18, 12, 7)});
        p.setPen(QPen(kAccent, 2, Qt::DashLine));
        p.drawLine(QPointF(16, 2), QPointF(16, 30));
    } else if (is("alignVCenter")) {
        blocks(p, {QRectF(6, 6, 7, 20), QRectF(18, 10, 7, 12)});
        p.setPen(QPen(kAccent, 2, Qt::DashLine));
        p.drawLine(QPointF(2, 16), QPointF(30, 16));
    } else if (is("sameWidth")) {
        blocks(p, {QRectF(6, 5, 20, 7), QRectF(6, 20, 20, 7)});
        arrow(p, QPointF(10, 16), QPointF(4, 16), kAccent);
        arrow(p, QPointF(22, 16), QPointF(28, 16), kAccent);
    } else if (is("sameHeight")) {
        blocks(p, {QRectF(5, 6, 7, 20), QRectF(20, 6, 7, 20)});
        arrow(p, QPointF(16, 10), QPointF(16, 4), kAccent);
        arrow(p, QPointF(16, 22), QPointF(16, 28), kAccent);
    } else if (is("sameSize")) {
        blocks(p, {QRectF(4, 4, 11, 11), QRectF(17, 17, 11, 11)});
        arrow(p, QPointF(12, 20), QPointF(4, 28), kAccent);
        arrow(p, QPointF(20, 12), QPointF(28, 4), kAccent);
    } else if (is("grid") || is("snap")) {
        p.setPen(QPen(kInk, 1));
        // Draws five lines each way, at 6, 11, 16, 21 and 26, running from 4 to 28.
        for (int i = 6; i <= 26; i += 5) {
            p.drawLine(QPointF(i, 4), QPointF(i, 28));
            p.drawLine(QPointF(4, i), QPointF(28, i));
        }
        if (is("snap")) {
            p.setPen(QPen(kRed, 2.6));
            p.setBrush(Qt::NoBrush);
            QPainterPath magnet;
            magnet.moveTo(13, 27);
            magnet.lineTo(13, 19);
            // Starting at the left end of the rectangle at 180°, a sweep of -180° runs clockwise
            // over the top to the right end, so the legs and the arc form an arch.
            magnet.arcTo(QRectF(13, 13, 12, 12), 180, -180);
            magnet.lineTo(25, 27);
            p.drawPath(magnet);
        }
    } else if (is("preview")) {
        sheet(p, QRectF(4, 3, 18, 24));
        p.setPen(QPen(kAccent, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(18, 17), 6, 6);
        p.drawLine(QPointF(22.5, 21.5), QPointF(28, 27));
    } else if (is("zoomIn") || is("zoomOut")) {
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(13, 13), 8, 8);
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        p.setPen(QPen(kAccent, 2.2));
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
        // Both zoom icons draw the horizontal bar; only zoomIn adds the vertical one to make a
        // plus.
        if (is("zoomIn"))
            p.drawLine(QPointF(13, 9), QPointF(13, 17));
    } else if (is("bandAdd") || is("bandRemove") || is("bandUp") || is("bandDown")) {
        // Three stacked band strips with the middle one highlighted. The sign or arrow for each
        // action goes to their right, between x 22 and 31.
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(0xe8, 0xee, 0xf6));
        p.drawRect(QRectF(3, 4, 20, 7));
        p.setBrush(kSoft);
        p.drawRect(QRectF(3, 13, 20, 7));
        p.setBrush(QColor(0xe8, 0xee, 0xf6));
        p.drawRect(QRectF(3, 22, 20, 7));
        if (is("bandAdd")) {
            p.setPen(QPen(kGreen, 2.8));
            p.drawLine(QPointF(27, 11), QPointF(27, 21));
            p.drawLine(QPointF(22, 16), QPointF(31, 16));
        } else if (is("bandRemove")) {
            p.setPen(QPen(kRed, 2.8));
            p.drawLine(QPointF(22, 16), QPointF(31, 16));
        } else if (is("bandUp")) {
            arrow(p, QPointF(27, 24), QPointF(27, 8), kAccent);
        } else {
            arrow(p, QPointF(27, 8), QPointF(27, 24), kAccent);
        }
    }
}

} // namespace

// Scaling by size / 32 fits the 32-unit drawing to each pixmap: 0.5 for 16 px and 0.75 for 24 px.
// Each pixmap starts transparent, and end() finishes painting before the pixmap is handed to the
// icon.
QIcon designerIcon(const char* name) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.scale(size / 32.0, size / 32.0);
        draw(p, name);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace quillerby
