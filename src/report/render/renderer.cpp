/*
 * Draws prepared report pages with QPainter. paintPage draws one page in millimetre coordinates,
 * and printDocument and renderPage set up a device and its scale around it. exportPdf prints to a
 * ".part" file, runs makeTextLayerPlain on it and then renames it over the target. exportImages
 * renders each page with renderPage and saves it through QSaveFile. QR items carry their modules
 * in imageData, and the QR helpers turn them into rectangles.
 */
#include "report/render/renderer.h"

#include "core/common/error.h"
#include "report/qr/qrsymbol.h"
#include "report/render/pdftextlayer.h"
#include "report/render/textbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

namespace {

double pxToMm(double px) {
    // Item line widths are in pixels at 96 per inch, e.g. 1 px = 25.4 / 96, about 0.265 mm.
    return px * 25.4 / 96.0;
}

QPen linePen(const PreparedItem& item) {
    QPen pen(item.lineColor, pxToMm(item.lineWidth));
    // Square caps and miter joins close the corners where the four frame lines meet.
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawFrame(QPainter& painter, const PreparedItem& item) {
    if (item.frame == FrameNone)
        return;
    painter.setPen(linePen(item));
    const QRectF& r = item.rect;
    if (item.frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// Dark modules as one path of rectangles (a run of dark modules in a row is one rectangle), without
// antialiasing: at any zoom and in PDF the edges stay sharp and neighbouring modules show no seams.
void drawQrCode(QPainter& painter, const PreparedItem& item) {
    const QrDrawing drawing = qrDrawing(QrSymbol::fromModules(item.imageData), item.rect);
    if (drawing.dark.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The quiet zone is painted white first so that it stays light over any fill beneath the item.
    painter.fillRect(drawing.quietZone, Qt::white);
    QPainterPath path;
    // Winding fill keeps areas filled where rectangles overlap; odd-even filling would clear them.
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& r : drawing.dark)
        path.addRect(r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

bool makeTextLayerPlain(const QString& path) {
    QFile file(path);
    // The file is opened read-write so the changed tail can be written over the same file.
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray written = file.readAll();
    const QByteArray plain = withPlainTextLayer(written);
    // The maps sit with the fonts at the end of the file: only what follows the first change is written.
    const qsizetype common =
        std::mismatch(written.begin(), written.begin() + std::min(written.size(), plain.size()),
                      plain.begin())
            .first -
        written.begin();
    // Content that did not change is left untouched, including a file that withPlainTextLayer
    // declined to rewrite.
    if (common == written.size() && common == plain.size())
        return true;
    // Writes from the first differing byte onwards, then resizes, which drops leftover bytes when
    // the new content is shorter.
    return file.seek(common) &&
           file.write(plain.constData() + common, plain.size() - common) == plain.size() - common &&
           file.resize(plain.size());
}

namespace {

QPageLayout layoutFor(const PreparedPage& page) {
    // ExactMatch keeps the page's own millimetre size instead of snapping to a nearby standard
    // paper.
    const QPageSize size(page.size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    // Portrait is used in every case; the size itself carries the orientation, e.g. a landscape A4
    // page is 297 x 210 mm.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void paintPage(QPainter& painter, const PreparedPage& page, const QRectF& areaMm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PreparedItem& item : page.items) {
        if (areaMm.isValid()) {
            // Frames and lines reach half their width beyond the geometry.
            const double reach = pxToMm(item.lineWidth);
            // A line's bounds come from its end points, normalized so that a line drawn leftwards
            // or upwards still has a positive size.
            const QRectF bounds = item.kind == PreparedItem::Kind::Line
                                      ? QRectF(item.line.p1(), item.line.p2()).normalized()
                                      : item.rect;
            if (!bounds.adjusted(-reach, -reach, reach, reach).intersects(areaMm))
                continue;
        }
        switch (item.kind) {
        case PreparedItem::Kind::Text:
            if (item.fill.isValid())
                painter.fillRect(item.rect, item.fill);
            drawText(painter, item.text, item.style, item.rect);
            drawFrame(painter, item);
            break;
        case PreparedItem::Kind::Line:
            painter.setPen(linePen(item));
            painter.drawLine(item.line);
            break;
        case PreparedItem::Kind::Rectangle:
            painter.setPen(linePen(item));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(item.rect);
            // The brush is reset so that a later item does not inherit this fill.
            painter.setBrush(Qt::NoBrush);
            break;
        case PreparedItem::Kind::Image: {
            // An image that cannot be decoded is skipped without error.
            const QImage image = QImage::fromData(item.imageData);
            if (image.isNull())
                break;
            QRectF target = item.rect;
            if (item.keepAspect && image.width() > 0 && image.height() > 0) {
                // The image is fitted and centred, e.g. a 200 x 100 image in a 50 x 50 mm box
                // becomes 50 x 25 mm, placed 12.5 mm down from the box's top.
                QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            }
            painter.drawImage(target, image);
            break;
        }
        case PreparedItem::Kind::QrCode:
            drawQrCode(painter, item);
            break;
        }
    }
    painter.restore();
}

void printDocument(const PreparedDocument& doc, QPagedPaintDevice& device, const PrintOptions& options) {
    // Page numbers are 1-based and clamped to the document, e.g. 0..0 on 5 pages prints 1..5 and
    // 3..9 prints 3..5. An empty document or a range with first > last prints nothing and never
    // opens the device.
    const int first = std::max(1, options.firstPage);
    const int last =
        options.lastPage > 0 ? std::min(options.lastPage, int(doc.pages.size())) : int(doc.pages.size());
    if (first > last)
        return;
    // The first page's layout is set before begin() so the first sheet already has it; later pages
    // set theirs before newPage().
    if (!options.keepDeviceLayout)
        device.setPageLayout(layoutFor(doc.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(ReportTexts::tr("Cannot print: the device cannot be painted on"));
    for (int i = first - 1; i < last; ++i) {
        const PreparedPage& page = doc.pages[i];
        if (i > first - 1) {
            if (!options.keepDeviceLayout)
                device.setPageLayout(layoutFor(page));
            device.newPage();
        }
        painter.save();
        // Scales from device dots to millimetres, e.g. 1200 dpi gives about 47.2 dots per mm.
        painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
        if (options.keepDeviceLayout) {
            // The painter's origin is the printable area's corner; its size is in the layout's units.
            const QSizeF room = device.pageLayout().paintRect(QPageLayout::Millimeter).size();
            double scale = 1;
            if (page.size.width() > 0 && page.size.height() > 0)
                scale = std::min({1.0, room.width() / page.size.width(), room.height() / page.size.height()});
            // Pages are centred horizontally only. For example, a 210 mm page in 190 mm of room is
            // scaled by about 0.905 and ends up 190 mm wide with no shift.
            painter.translate((room.width() - page.size.width() * scale) / 2, 0);
            painter.scale(scale, scale);
        }
        paintPage(painter, page);
        painter.restore();
    }
    painter.end();
}

void exportPdf(const PreparedDocument& doc, const QString& path, const QString& title) {
    // Until the rename, a failure removes only the ".part" file beside the target, and any
    // existing file at `path` stays as it was.
    const QString temporary = path + QStringLiteral(".part");
    {
        // The writer lives in its own block so that its destructor has finished the file before
        // makeTextLayerPlain reads it.
        QPdfWriter writer(temporary);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Quillerby"));
        writer.setTitle(title);
        try {
            printDocument(doc, writer);
        } catch (const Error&) {
            QFile::remove(temporary);
            throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
        }
    }
    // Searching and copying in a viewer give the letters that were written, not shaped glyph forms.
    if (!makeTextLayerPlain(temporary)) {
        QFile::remove(temporary);
        throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    }
    // QFile::rename does not replace an existing file, so the old file is removed first.
    QFile::remove(path);
    if (!QFileInfo::exists(temporary) || !QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw Error(ReportTexts::tr("Cannot write %1").arg(QDir::toNativeSeparators(path)));
    }
}

QImage renderPage(const PreparedPage& page, double dpi) {
    const double dotsPerMm = dpi / 25.4;
    // The pixel size is the page size times dots per mm, rounded, e.g. A4 at 150 dpi is 1240 x
    // 1754.
    QImage image(qRound(page.size.width() * dotsPerMm), qRound(page.size.height() * dotsPerMm),
                 QImage::Format_RGB32);
    // The resolution is stored in the image so that saved files carry their dpi.
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(dotsPerMm, dotsPerMm);
    paintPage(painter, page);
    return image;
}

QStringList exportImages(const PreparedDocument& doc, const QString& path, double dpi, int quality) {
    const QFileInfo info(path);
    QStringList written;
    for (int i = 0; i < doc.pages.size(); ++i) {
        // With several pages, each file gets a 1-based number before the extension, e.g.
        // "report.png" with three pages gives report_1.png to report_3.png in the same folder.
        const QString file =
            doc.pages.size() == 1
                ? path
                : info.dir().filePath(
                      QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(i + 1).arg(info.suffix()));
        QSaveFile out(file);
        const bool opened = out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, info.suffix().toLatin1());
        writer.setQuality(quality);
        // QSaveFile replaces its target only on commit(), so a failed page leaves that file as it
        // was, while pages written before it remain.
        if (!opened || !writer.write(renderPage(doc.pages[i], dpi)) || !out.commit())
            throw Error(
                ReportTexts::tr("Cannot write %1: %2")
                    .arg(QDir::toNativeSeparators(file), opened ? writer.errorString() : out.errorString()));
        written << file;
    }
    return written;
}

} // namespace quillerby::report
