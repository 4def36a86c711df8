/*
 * Draws one page of the report held by a DesignerDocument and edits it with the mouse, the
 * keyboard, the clipboard and field drops. Scene coordinates are millimetres: the bands stack from
 * the top margin, each a caption strip and then a body, and every object is placed relative to its
 * band's body. All painting happens in drawBackground and drawForeground; the scene holds no items
 * and only supplies the scrollable rect. A press picks a mode (insert, resize, move, band height
 * or rubber band); moves keep the provisional geometry in m_live or m_liveBandHeight without
 * touching the document, and the release writes it back in one m_doc.change. The selection is a
 * list of page/band/object indices, pruned whenever the document changes, and its first entry is
 * the anchor for moving, aligning and sizing.
 */
#include "reports/designcanvas.h"

#include "report/io/templatefile.h"
#include "report/render/renderer.h"
#include "report/render/textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillerby {

using report::Band;
using report::BandType;
using report::ReportObject;
using report::Unit;

// The field format carries "dataset\nfield" (dropEvent splits it on the newline); the objects
// format carries the selection written as a template.
const char* const DesignCanvas::kFieldMime = "application/x-quillerby-field";
const char* const DesignCanvas::kObjectsMime = "application/x-quillerby-objects";

namespace {

// These are screen pixels; they pass through pxToMm before use, so handles, snapping reach and
// edge grab keep their on-screen size at every zoom.
constexpr double kHandlePx = 7;   // handle size on screen
constexpr double kSnapPx = 6;     // how near an edge must come to snap to it
constexpr double kEdgeGrabPx = 4; // how near the band's lower edge a press takes the edge

// Millimetres into the geometry's own unit, rounded to two decimals: for Px at 96 per inch, 10 mm
// gives 37.795… and is stored as 37.8; any other unit keeps the millimetre value.
double fromMm(double mm, Unit unit) {
    const double v = unit == Unit::Px ? mm * 96.0 / 25.4 : mm;
    return std::round(v * 100) / 100;
}

// A QR code whose content is only known when the report runs: a grey pattern with the three finder patterns
// of a symbol of 21 x 21 modules and its quiet zone, in the largest square of `rect`, which no reader takes
// for a code.
void paintQrPlaceholder(QPainter& p, const QRectF& rect) {
    // A box with no area draws nothing; otherwise the pattern takes the centred square whose side
    // is the shorter edge.
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    constexpr int kModules = 21;
    constexpr int kQuiet = 4;
    // The square holds 21 modules plus a quiet zone of 4 on each side, 29 in all: a 29 mm square
    // gives 1 mm modules, with the symbol starting 4 mm in from its corner.
    const double m = side / (kModules + 2 * kQuiet);
    const QPointF corner = rect.center() - QPointF(side / 2, side / 2);
    const QPointF origin = corner + QPointF(kQuiet * m, kQuiet * m);
    const auto module = [&](int column, int row, int count) {
        return QRectF(origin.x() + column * m, origin.y() + row * m, count * m, count * m);
    };
    const QColor grey(0x9a, 0xa8, 0xba);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(corner, QSizeF(side, side)));
    // The three finder patterns at the top-left, top-right and bottom-left corners, each a
    // 7-module grey square, a 5-module white square and a 3-module grey core.
    for (const QPoint& at : {QPoint(0, 0), QPoint(kModules - 7, 0), QPoint(0, kModules - 7)}) {
        p.setBrush(grey);
        p.drawRect(module(at.x(), at.y(), 7));
        p.setBrush(Qt::white);
        p.drawRect(module(at.x() + 1, at.y() + 1, 5));
        p.setBrush(grey);
        p.drawRect(module(at.x() + 2, at.y() + 2, 3));
    }
    p.setBrush(QColor(0xc4, 0xcd, 0xd8));
    for (int row = 0; row < kModules; ++row)
        for (int column = 0; column < kModules; ++column) {
            // The 8 × 8 corners that hold a finder and its separator stay blank, except the
            // bottom-right one, which has no finder.
            const bool finder = (row < 8 || row >= kModules - 8) && (column < 8 || column >= kModules - 8) &&
                                !(row >= kModules - 8 && column >= kModules - 8);
            // A fixed scatter of about half the modules.
            const quint32 h = (quint32(row) * 73856093u ^ quint32(column) * 19349663u) * 2654435761u;
            if (!finder && (h >> 15 & 1))
                p.drawRect(module(column, row, 1));
        }
    p.restore();
}

// One colour per pair of matching header and footer band types; a type not listed falls back to
// light grey.
QColor captionColor(BandType type) {
    switch (type) {
    case BandType::ReportTitle:
    case BandType::Summary:
        return QColor(0xdc, 0xe9, 0xf9);
    case BandType::PageHeader:
    case BandType::PageFooter:
        return QColor(0xe4, 0xe4, 0xec);
    case BandType::ColumnHeader:
    case BandType::ColumnFooter:
        return QColor(0xe3, 0xf1, 0xe6);
    case BandType::GroupHeader:
    case BandType::GroupFooter:
        return QColor(0xfb, 0xee, 0xd8);
    case BandType::MasterData:
        return QColor(0xf6, 0xe1, 0xe6);
    }
    return Qt::lightGray;
}

// A group header shows its condition and a master data band its dataset when one is set; a named
// band adds the name, as in "Master data: Orders  (Band1)".
QString bandCaption(const Band& b) {
    QString text = bandTypeText(b.type);
    if (b.type == BandType::GroupHeader)
        text = QObject::tr("Group header: %1").arg(b.condition);
    else if (b.type == BandType::MasterData && !b.dataset.isEmpty())
        text = QObject::tr("Master data: %1").arg(b.dataset);
    if (!b.name.isEmpty())
        text += QStringLiteral("  (%1)").arg(b.name);
    return text;
}

} // namespace

// setZoom runs before the first documentChanged so the scene rect is worked out with the view's
// transform already set.
DesignCanvas::DesignCanvas(DesignerDocument& doc, QWidget* parent) : QGraphicsView(parent), m_doc(doc) {
    setObjectName(QStringLiteral("DesignCanvas"));
    setScene(new QGraphicsScene(this));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCacheMode(QGraphicsView::CacheNone);
    connect(&m_doc, &DesignerDocument::changed, this, &DesignCanvas::documentChanged);
    setZoom(1);
    documentChanged();
}

// Null when m_page lies outside the report's pages, which every drawing, hit test and command
// checks for.
const report::Page* DesignCanvas::page() const {
    const auto& pages = m_doc.report().pages;
    return m_page >= 0 && m_page < pages.size() ? &pages[m_page] : nullptr;
}

// Selection and band indices point into the old page, so both are dropped before the page is
// redrawn.
void DesignCanvas::setPageIndex(int page) {
    m_page = page;
    m_selection.clear();
    m_band = -1;
    documentChanged();
    emit selectionChanged();
}

void DesignCanvas::documentChanged() {
    // Undo, redo or an edit elsewhere may have taken away what was selected.
    const int before = m_selection.size();
    // Removes each selected reference whose object no longer resolves, so later code may
    // dereference m_doc.object on what remains.
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [this](const ObjectRef& r) { return !m_doc.object(r); }),
                      m_selection.end());
    const report::Page* p = page();
    // A selected band is dropped when the page is gone or has fewer bands now.
    const bool bandGone = m_band >= 0 && (!p || m_band >= p->bands.size());
    if (bandGone)
        m_band = -1;
    updateSceneRect();
    viewport()->update();
    // selectionChanged is sent only when pruning actually took something away.
    if (before != m_selection.size() || bandGone)
        emit selectionChanged();
}

// Without a page the sheet is A4 (210 × 297). Otherwise the loop leaves bottom at the last band's
// body bottom, and the sheet grows past the paper to hold it: margin top 10, bands ending at 310
// and margin bottom 10 give a height of 320 instead of 297.
QSizeF DesignCanvas::sheetSize() const {
    const report::Page* p = page();
    if (!p)
        return QSizeF(210, 297);
    double bottom = p->marginTop;
    for (int i = 0; i < p->bands.size(); ++i)
        bottom = bandBodyRect(i).bottom();
    return QSizeF(p->paperWidthMm(), std::max(p->paperHeightMm(), bottom + p->marginBottom));
}

void DesignCanvas::updateSceneRect() {
    const QSizeF s = sheetSize();
    // A 12 mm border on every side keeps the sheet's shadow and some grey space inside the
    // scrollable area.
    scene()->setSceneRect(QRectF(-12, -12, s.width() + 24, s.height() + 24));
}

QRectF DesignCanvas::bandCaptionRect(int band) const {
    const report::Page* p = page();
    if (!p || band < 0 || band >= p->bands.size())
        return {};
    // Walks the earlier bands, adding each one's caption and body height; while a band's height is
    // being dragged its live height is used, so the bands below follow the drag at once.
    double y = p->marginTop;
    for (int i = 0; i < band; ++i) {
        const double h =
            (i == m_resizeBand && m_liveBandHeight >= 0) ? m_liveBandHeight : p->bands[i].heightMm();
        y += kCaptionMm + h;
    }
    const double width = p->paperWidthMm() - p->marginLeft - p->marginRight;
    // A page whose margins eat its whole width still gets a 1 mm wide band.
    return QRectF(p->marginLeft, y, std::max(width, 1.0), kCaptionMm);
}

QRectF DesignCanvas::bandBodyRect(int band) const {
    const QRectF caption = bandCaptionRect(band);
    if (caption.isNull())
        return {};
    const report::Page* p = page();
    const double h =
        (band == m_resizeBand && m_liveBandHeight >= 0) ? m_liveBandHeight : p->bands[band].heightMm();
    return QRectF(caption.left(), caption.bottom(), caption.width(), h);
}

// In millimetres relative to the band body, read through the geometry's unit conversions.
QRectF DesignCanvas::rectMm(const ReportObject& o) {
    const report::Geometry& g = o.geometry;
    return QRectF(g.leftMm(), g.topMm(), g.widthMm(), g.heightMm());
}

void DesignCanvas::setRectMm(ReportObject& o, const QRectF& r) {
    report::Geometry& g = o.geometry;
    g.left = fromMm(r.left(), g.unit);
    g.top = fromMm(r.top(), g.unit);
    g.width = fromMm(r.width(), g.unit);
    g.height = fromMm(r.height(), g.unit);
}

// During a drag the provisional rect wins; otherwise the stored rect is moved from band space into
// scene space by the band body's corner.
QRectF DesignCanvas::objectRect(const ObjectRef& ref) const {
    if (m_live.contains(ref))
        return m_live.value(ref);
    const ReportObject* o = m_doc.object(ref);
    if (!o || ref.page != m_page)
        return {};
    QRectF r = rectMm(*o).translated(bandBodyRect(ref.band).topLeft());
    if (o->kind == ReportObject::Kind::Text && o->geometry.width == 0) {
        // As wide as its text, as the layout makes it.
        const report::TextStyle style{o->fontFamily, o->fontSize, o->bold,        o->italic,  o->textColor,
                                      o->hAlign,     o->vAlign,   o->rightToLeft, o->wordWrap};
        // A text of width 0 is measured and shown at least 2 mm wide so it stays visible and can
        // be grabbed.
        r.setWidth(std::max(2.0, report::measureText(o->text, style, 0).width()));
    }
    return r;
}

// Only band bodies count: a point on a caption or off the sheet's width gives -1.
int DesignCanvas::bandAt(const QPointF& pos) const {
    const report::Page* p = page();
    if (!p)
        return -1;
    for (int i = 0; i < p->bands.size(); ++i) {
        const QRectF body = bandBodyRect(i);
        if (pos.y() >= body.top() && pos.y() < body.bottom() && pos.x() >= 0 &&
            pos.x() <= sheetSize().width())
            return i;
    }
    return -1;
}

double DesignCanvas::pxToMm(double px) const {
    // The transform's horizontal scale is zoom × dots per mm, so dividing by it turns pixels into
    // scene millimetres: at 96 dpi and zoom 1 the scale is about 3.78, and a 7 px handle is about
    // 1.85 mm.
    return px / transform().m11();
}

void DesignCanvas::setZoom(double zoom) {
    // The zoom is kept between 0.1 and 8 and scaled by the screen's dots per millimetre, so zoom 1
    // shows a millimetre at its physical size as the screen's logical DPI reports it.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    const double dotsPerMm = logicalDpiX() / 25.4;
    setTransform(QTransform::fromScale(m_zoom * dotsPerMm, m_zoom * dotsPerMm));
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void DesignCanvas::setGridMm(double mm) {
    // Zero or negative grid sizes fall back to 1 mm, which keeps snap from dividing by zero.
    m_grid = mm > 0 ? mm : 1;
    viewport()->update();
}

void DesignCanvas::setShowGrid(bool on) {
    m_showGrid = on;
    viewport()->update();
}

// Rounds to the nearest multiple of the grid when snapping is on: with a 2.5 mm grid, 6.2 becomes
// 5.0. Callers pass values relative to a band body so the grid starts at each band's corner.
double DesignCanvas::snap(double v) const {
    return m_snap ? std::round(v / m_grid) * m_grid : v;
}

// An explicitly selected band wins; otherwise the band of the first selected object, or -1 with
// nothing selected.
int DesignCanvas::currentBand() const {
    if (m_band >= 0)
        return m_band;
    return m_selection.isEmpty() ? -1 : m_selection.first().band;
}

// References to missing objects and repeats are dropped, and any band selection ends, since
// objects and a band are never selected together.
void DesignCanvas::setSelection(const QList<ObjectRef>& refs) {
    m_selection.clear();
    for (const ObjectRef& r : refs)
        if (m_doc.object(r) && !m_selection.contains(r))
            m_selection << r;
    m_band = -1;
    m_doc.breakMerge();
    viewport()->update();
    emit selectionChanged();
}

void DesignCanvas::selectBand(int band) {
    m_selection.clear();
    m_band = band;
    m_doc.breakMerge();
    viewport()->update();
    emit selectionChanged();
}

// Every object of every band on the current page, in band and object order.
void DesignCanvas::selectAll() {
    QList<ObjectRef> all;
    if (const report::Page* p = page())
        for (int b = 0; b < p->bands.size(); ++b)
            for (int o = 0; o < p->bands[b].objects.size(); ++o)
                all << ObjectRef{m_page, b, o};
    setSelection(all);
}

void DesignCanvas::setInsertKind(std::optional<ReportObject::Kind> kind) {
    m_insertKind = kind;
    // The cross cursor shows that the next press places an object.
    viewport()->setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------------------------- drawing

void DesignCanvas::setQrSample(QrSample sample) {
    // A new sample source can give other content, so every cached symbol is thrown away.
    m_qrSample = std::move(sample);
    m_qrSymbols.clear();
    viewport()->update();
}

// Gives an empty symbol for an object that is not a QR code or when no sample source is set;
// drawObject then paints the placeholder.
report::QrSymbol DesignCanvas::qrSymbol(const ObjectRef& ref) const {
    const ReportObject* o = m_doc.object(ref);
    if (!o || o->kind != ReportObject::Kind::QrCode || !m_qrSample)
        return {};
    const report::Report& r = m_doc.report();
    const Band& band = r.pages[ref.page].bands[ref.band];
    const QChar sep(0x1f);
    // The key holds everything the sample may depend on here: the object's text and level, the
    // band's type and dataset, and every report variable's name and expression, so editing any of
    // them encodes again.
    QString key = o->text + sep + o->qrLevel + sep + QString::number(int(band.type)) + sep + band.dataset;
    for (const report::Variable& v : r.variables)
        key += sep + v.name + QChar(0x1e) + v.expression;
    const auto known = m_qrSymbols.constFind(key);
    if (known != m_qrSymbols.constEnd())
        return *known;
    report::QrSymbol symbol;
    try {
        const std::optional<QString> content = m_qrSample(r, ref);
        // An empty or absent sample content leaves the symbol empty.
        if (content && !content->isEmpty())
            symbol = report::encodeQr(*content, o->qrLevel);
    } catch (const std::exception&) {
        // Too long for a QR code: the report says so when it runs; here it is the placeholder.
    }
    // The cache is emptied outright once it passes 256 entries, which bounds its size.
    if (m_qrSymbols.size() > 256)
        m_qrSymbols.clear();
    m_qrSymbols.insert(key, symbol);
    return symbol;
}

void DesignCanvas::drawObject(QPainter& p, const ObjectRef& ref, const ReportObject& o,
                              const QRectF& rect) const {
    // An object type with its own painter draws itself; the painter's state is saved around it.
    const DesignerObjectType* type = designerObjectType(o.kind);
    if (type && type->paint) {
        p.save();
        type->paint(p, o, rect);
        p.restore();
        return;
    }
    // Otherwise the object becomes a single item on a one-item prepared page and goes through the
    // report renderer, so the canvas shows it as a run report draws it.
    report::PreparedPage one;
    report::PreparedItem item;
    item.name = o.name;
    item.rect = rect;
    item.lineWidth = o.lineWidth;
    item.lineColor = o.lineColor;
    item.fill = o.fill;
    switch (o.kind) {
    case ReportObject::Kind::Text:
        item.kind = report::PreparedItem::Kind::Text;
        item.text = o.text;
        item.style = {o.fontFamily, o.fontSize,    o.bold,     o.italic, o.textColor, o.hAlign,
                      o.vAlign,     o.rightToLeft, o.wordWrap, o.clip,   false,       o.elide};
        item.frame = o.frame;
        break;
    case ReportObject::Kind::Picture:
        item.kind = report::PreparedItem::Kind::Image;
        item.imageData = o.imageData;
        item.keepAspect = o.keepAspect;
        break;
    case ReportObject::Kind::Line:
        item.kind = report::PreparedItem::Kind::Line;
        // A line runs from its rect's top-left to bottom-right, so its direction lives in the sign
        // of its width and height; resizing never normalizes a line's rect.
        item.line = QLineF(rect.topLeft(), rect.bottomRight());
        break;
    case ReportObject::Kind::Rectangle:
        item.kind = report::PreparedItem::Kind::Rectangle;
        break;
    case ReportObject::Kind::QrCode:
        item.kind = report::PreparedItem::Kind::QrCode;
        item.imageData = qrSymbol(ref).modules;
        break;
    default:
        // A kind the canvas does not know how to draw: a framed box with its name.
        item.kind = report::PreparedItem::Kind::Text;
        item.text = type ? type->label : o.name;
        item.style.hAlign = report::HAlign::Center;
        item.style.vAlign = report::VAlign::Center;
        item.style.color = Qt::darkGray;
        item.frame = report::FrameAll;
        item.lineColor = Qt::darkGray;
        break;
    }
    // With no symbol the placeholder is painted instead and nothing is added, so paintPage draws
    // an empty page.
    if (o.kind == ReportObject::Kind::QrCode && item.imageData.isEmpty())
        paintQrPlaceholder(p, rect);
    else
        one.items << item;
    p.save();
    // A text longer than its box (an expression is longer than its value) stays inside the box.
    if (o.kind == ReportObject::Kind::Text && rect.width() > 0 && rect.height() > 0)
        p.setClipRect(rect.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
    report::paintPage(p, one);
    p.restore();
    // A text without frame lines, and a QR code, which fills only a square of its box, still show the box.
    if ((o.kind == ReportObject::Kind::Text && o.frame != report::FrameAll) ||
        o.kind == ReportObject::Kind::QrCode) {
        p.save();
        QPen pen(QColor(0x9a, 0xa8, 0xba), 0, Qt::DotLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
        p.restore();
    }
}

// Paints the grey surround, a 3 px shadow, the white sheet, the margins and then, band by band,
// the caption, grid dots, lower edge and objects. Objects are painted in band and object order, so
// later ones lie on top; objectAt searches in the reverse order to match.
void DesignCanvas::drawBackground(QPainter* painter, const QRectF& rect) {
    QPainter& p = *painter;
    p.fillRect(rect, QColor(0xc9, 0xcf, 0xd8));
    const report::Page* pg = page();
    const QSizeF sheet = sheetSize();
    const QRectF sheetRect(QPointF(0, 0), sheet);
    p.fillRect(sheetRect.translated(pxToMm(3), pxToMm(3)), QColor(0, 0, 0, 50));
    p.fillRect(sheetRect, Qt::white);
    if (!pg) {
        p.setPen(Qt::darkGray);
        p.drawText(sheetRect, Qt::AlignCenter, tr("The report has no page"));
        return;
    }
    // The printable area inside the margins.
    QPen marginPen(QColor(0x7d, 0xa7, 0xd9), 0, Qt::DashLine);
    marginPen.setCosmetic(true);
    p.setPen(marginPen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(pg->marginLeft, pg->marginTop, sheet.width() - pg->marginLeft - pg->marginRight,
                      sheet.height() - pg->marginTop - pg->marginBottom));

    QFont captionFont(QStringLiteral("DejaVu Sans"));
    // The caption is drawn in 1/100 mm, so this pixel size is 55 % of the caption's height in
    // those units.
    captionFont.setPixelSize(std::max(1, int(std::round(kCaptionMm * 0.55 * 100))));
    for (int b = 0; b < pg->bands.size(); ++b) {
        const QRectF caption = bandCaptionRect(b);
        const QRectF body = bandBodyRect(b);
        const bool current = currentBand() == b;
        QColor c = captionColor(pg->bands[b].type);
        p.fillRect(caption, current ? c.darker(118) : c);
        // Caption text: drawn in 1/100 mm so that small fonts still render crisply.
        p.save();
        p.translate(caption.topLeft());
        p.scale(0.01, 0.01);
        p.setFont(captionFont);
        p.setPen(current ? QColor(0x10, 0x2a, 0x4c) : QColor(0x3a, 0x44, 0x52));
        // The caption text keeps 1.5 mm clear at each end and is elided when the band is too
        // narrow.
        const QRectF textRect(150, 0, caption.width() * 100 - 300, caption.height() * 100);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(captionFont)
                       .elidedText(bandCaption(pg->bands[b]), Qt::ElideRight, textRect.width()));
        p.restore();

        if (m_showGrid) {
            // The step is doubled until dots lie at least 7 px apart: a 1 mm grid at zoom 0.5 and
            // 96 dpi is about 1.9 px per step, so it becomes 2 mm, then 4 mm (about 7.6 px).
            double step = m_grid;
            while (step / pxToMm(1) < 7)
                step *= 2;
            QPen dot(QColor(0xb8, 0xc2, 0xd0), 0);
            dot.setCosmetic(true);
            p.setPen(dot);
            QList<QPointF> dots;
            // Dots start one step inside the body and stop short of its edges, and only the ones
            // inside the exposed rect are collected.
            for (double y = body.top() + step; y < body.bottom() - 0.001; y += step)
                for (double x = body.left() + step; x < body.right() - 0.001; x += step)
                    if (rect.contains(QPointF(x, y)))
                        dots << QPointF(x, y);
            p.drawPoints(dots.constData(), int(dots.size()));
        }
        QPen edge(QColor(0x8d, 0x99, 0xa8), 0, Qt::DashLine);
        edge.setCosmetic(true);
        p.setPen(edge);
        p.drawLine(body.bottomLeft(), body.bottomRight());

        for (int o = 0; o < pg->bands[b].objects.size(); ++o) {
            const ObjectRef ref{m_page, b, o};
            drawObject(p, ref, pg->bands[b].objects[o], objectRect(ref));
        }
    }
}

// A line has two handles at its ends; any other object has eight, clockwise from the top-left.
// which receives the handle kinds in the same order as the points.
QList<QPointF> DesignCanvas::handlePoints(const ObjectRef& ref, QList<Handle>* which) const {
    const QRectF r = objectRect(ref);
    const ReportObject* o = m_doc.object(ref);
    QList<QPointF> points;
    QList<Handle> handles;
    if (o && o->kind == ReportObject::Kind::Line) {
        points = {r.topLeft(), r.bottomRight()};
        handles = {HTopLeft, HBottomRight};
    } else {
        points = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                  r.topRight(),    QPointF(r.right(), r.center().y()),
                  r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                  r.bottomLeft(),  QPointF(r.left(), r.center().y())};
        handles = {HTopLeft, HTop, HTopRight, HRight, HBottomRight, HBottom, HBottomLeft, HLeft};
    }
    if (which)
        *which = handles;
    return points;
}

void DesignCanvas::drawForeground(QPainter* painter, const QRectF&) {
    QPainter& p = *painter;
    // Handles are sized in pixels; the first selected object's handles are filled, the others'
    // white, to show the anchor.
    const double hs = pxToMm(kHandlePx);
    const QColor accent(0x1f, 0x6f, 0xd1);
    for (int i = 0; i < m_selection.size(); ++i) {
        const QRectF r = objectRect(m_selection[i]);
        QPen outline(accent, 0, Qt::SolidLine);
        outline.setCosmetic(true);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        for (const QPointF& pt : handlePoints(m_selection[i])) {
            p.setBrush(i == 0 ? QBrush(accent) : QBrush(Qt::white));
            p.drawRect(QRectF(pt.x() - hs / 2, pt.y() - hs / 2, hs, hs));
        }
    }
    if (m_mode == Mode::Rubber) {
        QPen pen(accent, 0, Qt::DashLine);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(QColor(0x1f, 0x6f, 0xd1, 30));
        p.drawRect(m_rubber.normalized());
    }
    if (!m_guides.isEmpty()) {
        QPen pen(QColor(0xe0, 0x2f, 0x8f), 0);
        pen.setCosmetic(true);
        p.setPen(pen);
        for (const QLineF& l : std::as_const(m_guides))
            p.drawLine(l);
    }
}

// ---------------------------------------------------------------------------------------------- hit tests

std::optional<ObjectRef> DesignCanvas::objectAt(const QPointF& pos) const {
    // Searches the last band and last object first, the reverse of paint order, so the object
    // drawn on top wins; every test allows 3 px of slack.
    const report::Page* pg = page();
    if (!pg)
        return std::nullopt;
    const double tolerance = pxToMm(3);
    for (int b = int(pg->bands.size()) - 1; b >= 0; --b)
        for (int o = int(pg->bands[b].objects.size()) - 1; o >= 0; --o) {
            const ObjectRef ref{m_page, b, o};
            const QRectF r = objectRect(ref).normalized();
            if (pg->bands[b].objects[o].kind == ReportObject::Kind::Line) {
                const QLineF line(objectRect(ref).topLeft(), objectRect(ref).bottomRight());
                const QPointF d = line.p2() - line.p1();
                const double len2 = d.x() * d.x() + d.y() * d.y();
                // The press is projected onto the segment and clamped to its ends, so the distance
                // is to the nearest point of the line; a zero-length line measures from its one
                // point.
                double t = len2 > 0 ? QPointF::dotProduct(pos - line.p1(), d) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const QPointF nearest = line.p1() + t * d;
                if (QLineF(nearest, pos).length() <= tolerance)
                    return ref;
            } else if (r.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(pos)) {
                return ref;
            }
        }
    return std::nullopt;
}

// The press counts as on a band's lower edge within 4 px above or below it.
int DesignCanvas::bandEdgeAt(const QPointF& pos) const {
    const report::Page* pg = page();
    if (!pg)
        return -1;
    for (int b = 0; b < pg->bands.size(); ++b) {
        const QRectF body = bandBodyRect(b);
        if (std::abs(pos.y() - body.bottom()) <= pxToMm(kEdgeGrabPx) && pos.x() >= body.left() &&
            pos.x() <= body.right())
            return b;
    }
    return -1;
}

DesignCanvas::Handle DesignCanvas::handleAt(const QPointF& pos, ObjectRef* ref) const {
    // A handle reaches half its size plus 2 px in each direction. ref is written only on a hit and
    // must not be null.
    const double reach = pxToMm(kHandlePx / 2 + 2);
    for (const ObjectRef& r : m_selection) {
        QList<Handle> which;
        const QList<QPointF> points = handlePoints(r, &which);
        for (int i = 0; i < points.size(); ++i)
            if (std::abs(points[i].x() - pos.x()) <= reach && std::abs(points[i].y() - pos.y()) <= reach) {
                *ref = r;
                return which[i];
            }
    }
    return HNone;
}

// Compares the chosen edges of rect with the left and right, and the top and bottom, of every
// unselected object on the page, and keeps the smallest offset per axis within reach. It returns
// that shift and rebuilds the guide lines. With a rect left at 20.0 and another object's right at
// 21.0, within reach, the shift is +1.0 and a guide appears at x = 21.
QPointF DesignCanvas::snapToObjects(const QRectF& rect, bool moveX, bool moveY, bool left, bool right,
                                    bool top, bool bottom) {
    m_guides.clear();
    const report::Page* pg = page();
    if (!pg)
        return {};
    const double reach = pxToMm(kSnapPx);
    // Starting beyond reach means that with no match the final tests fail and that axis stays
    // unshifted.
    double bestDx = reach + 1, bestDy = reach + 1;
    double guideX = 0, guideY = 0;
    for (int b = 0; b < pg->bands.size(); ++b)
        for (int o = 0; o < pg->bands[b].objects.size(); ++o) {
            const ObjectRef ref{m_page, b, o};
            if (m_selection.contains(ref))
                continue;
            const QRectF other = objectRect(ref).normalized();
            if (moveX)
                for (double ox : {other.left(), other.right()}) {
                    for (auto [use, x] : {std::pair{left, rect.left()}, std::pair{right, rect.right()}})
                        if (use && std::abs(ox - x) < std::abs(bestDx) && std::abs(ox - x) <= reach) {
                            bestDx = ox - x;
                            guideX = ox;
                        }
                }
            if (moveY)
                for (double oy : {other.top(), other.bottom()}) {
                    for (auto [use, y] : {std::pair{top, rect.top()}, std::pair{bottom, rect.bottom()}})
                        if (use && std::abs(oy - y) < std::abs(bestDy) && std::abs(oy - y) <= reach) {
                            bestDy = oy - y;
                            guideY = oy;
                        }
                }
        }
    QPointF shift;
    const QSizeF sheet = sheetSize();
    // A guide runs across the whole sheet along the edge snapped to.
    if (std::abs(bestDx) <= reach) {
        shift.setX(bestDx);
        m_guides << QLineF(guideX, 0, guideX, sheet.height());
    }
    if (std::abs(bestDy) <= reach) {
        shift.setY(bestDy);
        m_guides << QLineF(0, guideY, sheet.width(), guideY);
    }
    return shift;
}

// ---------------------------------------------------------------------------------------------- mouse

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    // Only the left button edits; other buttons go to the view's default handling.
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = mapToScene(event->position().toPoint());
    m_pressPos = pos;
    const report::Page* pg = page();
    if (!pg)
        return;

    // In insert mode one press places one object at the snapped point inside the band and ends the
    // mode; a press outside every band body does nothing and leaves the mode on.
    if (m_insertKind) {
        const int band = bandAt(pos);
        if (band < 0)
            return;
        const QPointF in = pos - bandBodyRect(band).topLeft();
        const auto kind = *m_insertKind;
        setInsertKind(std::nullopt);
        addObject(kind, band, QPointF(snap(in.x()), snap(in.y())));
        emit insertFinished();
        return;
    }

    // Handles of selected objects take precedence over whatever object lies under them.
    ObjectRef handleRef;
    const Handle h = handleAt(pos, &handleRef);
    if (h != HNone) {
        m_mode = Mode::Resize;
        m_handle = h;
        m_resizeRef = handleRef;
        m_pressRects = {{handleRef, objectRect(handleRef)}};
        return;
    }
    // With Ctrl or Shift a press toggles the object in the selection and starts no drag.
    const bool additive = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (const auto hit = objectAt(pos)) {
        if (additive) {
            QList<ObjectRef> sel = m_selection;
            if (sel.contains(*hit))
                sel.removeAll(*hit);
            else
                sel << *hit;
            setSelection(sel);
            return;
        }
        // Pressing an object already selected keeps the whole selection, so all of it moves
        // together; the start rects are recorded for the move.
        if (!m_selection.contains(*hit))
            setSelection({*hit});
        m_mode = Mode::Move;
        m_pressRects.clear();
        for (const ObjectRef& r : std::as_const(m_selection))
            m_pressRects.insert(r, objectRect(r));
        return;
    }
    // Grabbing a band's lower edge selects that band and starts dragging its height from the
    // stored value.
    const int edge = bandEdgeAt(pos);
    if (edge >= 0) {
        selectBand(edge);
        m_mode = Mode::BandResize;
        m_resizeBand = edge;
        m_liveBandHeight = pg->bands[edge].heightMm();
        return;
    }
    for (int b = 0; b < pg->bands.size(); ++b)
        if (bandCaptionRect(b).contains(pos)) {
            selectBand(b);
            return;
        }
    // A plain press on empty space selects the band under it, or nothing off the bands; with Ctrl
    // or Shift the selection stays. Either way a rubber band starts.
    if (!additive) {
        const int band = bandAt(pos);
        if (band >= 0)
            selectBand(band);
        else
            setSelection({});
    }
    m_mode = Mode::Rubber;
    m_rubber = QRectF(pos, pos);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = mapToScene(event->position().toPoint());
    emit cursorMoved(pos);
    // All drags measure from the press point, not from the previous move, so rounding does not
    // build up.
    const QPointF delta = pos - m_pressPos;
    switch (m_mode) {
    // With no drag going, only the cursor shape follows what lies under the pointer.
    case Mode::None: {
        ObjectRef ref;
        const Handle h = handleAt(pos, &ref);
        Qt::CursorShape shape = m_insertKind ? Qt::CrossCursor : Qt::ArrowCursor;
        if (h == HTopLeft || h == HBottomRight)
            shape = Qt::SizeFDiagCursor;
        else if (h == HTopRight || h == HBottomLeft)
            shape = Qt::SizeBDiagCursor;
        else if (h == HTop || h == HBottom)
            shape = Qt::SizeVerCursor;
        else if (h == HLeft || h == HRight)
            shape = Qt::SizeHorCursor;
        else if (!m_insertKind && objectAt(pos))
            shape = Qt::SizeAllCursor;
        else if (!m_insertKind && bandEdgeAt(pos) >= 0)
            shape = Qt::SplitVCursor;
        viewport()->setCursor(shape);
        break;
    }
    case Mode::Move: {
        if (m_pressRects.isEmpty())
            break;
        // The primary object's corner, relative to its band, goes onto the grid, and the rest keep
        // their offsets to it. With a 1 mm grid, band top at 30, start top 35.0 and a drag of 2.3,
        // the corner 7.3 snaps to 7 and the shift becomes 2.0. The bounds of the whole group then
        // snap to other objects.
        const ObjectRef primary = m_selection.value(0);
        const QRectF start = m_pressRects.value(primary);
        // The first object's corner goes to the grid, relative to its band; the rest follow it.
        const QRectF body = bandBodyRect(primary.band);
        QPointF d = delta;
        const QPointF corner = start.topLeft() + delta - body.topLeft();
        d = QPointF(snap(corner.x()), snap(corner.y())) + body.topLeft() - start.topLeft();
        QRectF bounds;
        for (const QRectF& r : std::as_const(m_pressRects))
            bounds |= r.normalized();
        const QPointF extra = snapToObjects(bounds.translated(d), true, true, true, true, true, true);
        d += extra;
        m_live.clear();
        for (auto it = m_pressRects.cbegin(); it != m_pressRects.cend(); ++it)
            m_live.insert(it.key(), it.value().translated(d));
        viewport()->update();
        break;
    }
    // Only the edges the handle moves change; each is snapped to the grid relative to its band and
    // then to other objects' edges.
    case Mode::Resize: {
        QRectF r = m_pressRects.value(m_resizeRef);
        const QRectF body = bandBodyRect(m_resizeRef.band);
        const auto snapX = [&](double x) { return snap(x - body.left()) + body.left(); };
        const auto snapY = [&](double y) { return snap(y - body.top()) + body.top(); };
        const bool l = m_handle == HTopLeft || m_handle == HLeft || m_handle == HBottomLeft;
        const bool rt = m_handle == HTopRight || m_handle == HRight || m_handle == HBottomRight;
        const bool t = m_handle == HTopLeft || m_handle == HTop || m_handle == HTopRight;
        const bool b = m_handle == HBottomLeft || m_handle == HBottom || m_handle == HBottomRight;
        if (l)
            r.setLeft(snapX(r.left() + delta.x()));
        if (rt)
            r.setRight(snapX(r.right() + delta.x()));
        if (t)
            r.setTop(snapY(r.top() + delta.y()));
        if (b)
            r.setBottom(snapY(r.bottom() + delta.y()));
        QRectF probe = r;
        const QPointF extra = snapToObjects(probe, l || rt, t || b, l, rt, t, b);
        if (l)
            r.setLeft(r.left() + extra.x());
        if (rt)
            r.setRight(r.right() + extra.x());
        if (t)
            r.setTop(r.top() + extra.y());
        if (b)
            r.setBottom(r.bottom() + extra.y());
        // Other objects are normalized, so dragging past the opposite edge flips the box; a line
        // keeps its sign and so its direction.
        const ReportObject* o = m_doc.object(m_resizeRef);
        if (o && o->kind != ReportObject::Kind::Line)
            r = r.normalized();
        m_live = {{m_resizeRef, r}};
        viewport()->update();
        break;
    }
    // The live height never goes below 0 and follows the grid; the scene rect is recomputed
    // because the sheet may grow with the band.
    case Mode::BandResize: {
        const QRectF body = bandBodyRect(m_resizeBand);
        m_liveBandHeight = std::max(0.0, snap(pos.y() - body.top()));
        updateSceneRect();
        viewport()->update();
        break;
    }
    case Mode::Rubber:
        m_rubber.setBottomRight(pos);
        viewport()->update();
        break;
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    // The mode is reset and guides cleared before committing, so repaints during the commit show
    // no drag state.
    const Mode mode = m_mode;
    m_mode = Mode::None;
    m_guides.clear();
    switch (mode) {
    case Mode::None:
        break;
    case Mode::Move:
        commitMove();
        break;
    case Mode::Resize:
        commitResize();
        break;
    case Mode::BandResize: {
        // The live band state is cleared before the change, so the layout that follows the change
        // uses the stored heights.
        const int band = m_resizeBand;
        const double height = m_liveBandHeight;
        m_resizeBand = -1;
        m_liveBandHeight = -1;
        const int pageIndex = m_page;
        m_doc.change(tr("Band height"), [&](report::Report& r) {
            Band& b = r.pages[pageIndex].bands[band];
            b.height = fromMm(height, b.unit);
        });
        updateSceneRect();
        break;
    }
    case Mode::Rubber: {
        const QRectF area = m_rubber.normalized();
        // A rubber band under 2 px on both axes counts as a click, and the selection made on press
        // stands.
        if (area.width() > pxToMm(2) || area.height() > pxToMm(2)) {
            QList<ObjectRef> sel = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
                                       ? m_selection
                                       : QList<ObjectRef>();
            if (const report::Page* pg = page())
                for (int b = 0; b < pg->bands.size(); ++b)
                    for (int o = 0; o < pg->bands[b].objects.size(); ++o) {
                        const ObjectRef ref{m_page, b, o};
                        // The object rect is grown by 0.01 mm so a line with zero width or height
                        // can still be caught.
                        const QRectF r = objectRect(ref).normalized().adjusted(-0.01, -0.01, 0.01, 0.01);
                        if (area.intersects(r) && !sel.contains(ref))
                            sel << ref;
                    }
            // A rubber band touching nothing leaves the selection as the press made it.
            if (!sel.isEmpty())
                setSelection(sel);
        }
        break;
    }
    }
    m_live.clear();
    viewport()->update();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPointF pos = mapToScene(event->position().toPoint());
    if (const auto hit = objectAt(pos)) {
        setSelection({*hit});
        const ReportObject::Kind kind = m_doc.object(*hit)->kind;
        if (kind == ReportObject::Kind::Text || kind == ReportObject::Kind::QrCode)
            emit editTextRequested();
    }
}

void DesignCanvas::commitMove() {
    // Nothing is written when the drag did not move the primary object.
    if (m_live.isEmpty() || m_selection.isEmpty())
        return;
    const ObjectRef primary = m_selection.first();
    const QPointF d = m_live.value(primary).topLeft() - m_pressRects.value(primary).topLeft();
    if (d.isNull())
        return;
    // Objects that all sit in one band go to the band that the first one's corner is dropped on.
    bool oneBand = true;
    for (const ObjectRef& r : std::as_const(m_selection))
        oneBand = oneBand && r.band == primary.band;
    int target = oneBand ? bandAt(m_live.value(primary).topLeft()) : -1;
    if (target < 0)
        target = primary.band;
    const QMap<ObjectRef, QRectF> live = m_live;
    QList<ObjectRef> selection = m_selection;
    QList<ObjectRef> moved;
    const int pageIndex = m_page;
    // All the edits below form one document change named "Move".
    const bool changed = m_doc.change(tr("Move"), [&](report::Report& rep) {
        QList<Band>& bands = rep.pages[pageIndex].bands;
        if (target != primary.band) {
            // Removal from the back of the sorted list keeps the earlier indices valid; the
            // objects are appended to the target band and placed so they keep their dropped
            // positions on the sheet.
            QList<ObjectRef> sorted = selection;
            std::sort(sorted.begin(), sorted.end());
            QList<ReportObject> taken;
            for (int i = int(sorted.size()) - 1; i >= 0; --i)
                taken.prepend(bands[primary.band].objects.takeAt(sorted[i].object));
            const QPointF origin = bandBodyRect(target).topLeft();
            for (int i = 0; i < sorted.size(); ++i) {
                ReportObject o = taken[i];
                const QRectF r = live.value(sorted[i]);
                QRectF local = rectMm(o);
                local.moveTopLeft(r.topLeft() - origin);
                setRectMm(o, local);
                bands[target].objects << o;
                moved << ObjectRef{pageIndex, target, int(bands[target].objects.size()) - 1};
            }
            // Keep the first object first.
            const int firstAt = int(sorted.indexOf(primary));
            if (firstAt > 0)
                moved.move(firstAt, 0);
            return;
        }
        // Within the band only the position changes; width and height are put back as stored.
        for (const ObjectRef& ref : std::as_const(selection)) {
            ReportObject& o = bands[ref.band].objects[ref.object];
            QRectF local = rectMm(o);
            local.moveTopLeft(live.value(ref).topLeft() - bandBodyRect(ref.band).topLeft());
            const double w = o.geometry.width, h = o.geometry.height;
            setRectMm(o, local);
            o.geometry.width = w; // a move never changes the size (nor turns a text of width 0 fixed)
            o.geometry.height = h;
        }
    });
    m_live.clear();
    if (changed && !moved.isEmpty())
        setSelection(moved);
}

void DesignCanvas::commitResize() {
    // Only a resize that produced a live rect is written back.
    if (!m_live.contains(m_resizeRef))
        return;
    // The live rect is taken back into the band's own coordinates before it is stored.
    const QRectF r = m_live.value(m_resizeRef).translated(-bandBodyRect(m_resizeRef.band).topLeft());
    const ObjectRef ref = m_resizeRef;
    m_live.clear();
    m_doc.change(tr("Resize"), [&](report::Report& rep) {
        ReportObject& o = rep.pages[ref.page].bands[ref.band].objects[ref.object];
        setRectMm(o, r);
    });
}

// ---------------------------------------------------------------------------------------------- keys

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    // An arrow moves by 0.1 mm with Ctrl, by the grid when snapping is on, else by 1 mm; with
    // Shift it resizes by the same step.
    const bool fine = event->modifiers() & Qt::ControlModifier;
    const double step = fine ? 0.1 : (m_snap ? m_grid : 1);
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        deleteSelection();
        return;
    case Qt::Key_Escape:
        if (m_insertKind) {
            setInsertKind(std::nullopt);
            emit insertFinished();
        } else {
            setSelection({});
        }
        return;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // Arrows with nothing selected go to the view's default handling.
    if (m_selection.isEmpty()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        resizeSelection(dx, dy);
    else
        moveSelection(dx, dy);
}

void DesignCanvas::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl and the wheel zoom by 1.25 up or 0.8 down, within setZoom's limits; the plain wheel
        // scrolls.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        return;
    }
    QGraphicsView::wheelEvent(event);
}

// ---------------------------------------------------------------------------------------------- commands

void DesignCanvas::moveSelection(double dx, double dy) {
    // The key string is passed to change along with the name; only left and top are rewritten, so
    // width and height keep their stored values.
    const QList<ObjectRef> sel = m_selection;
    m_doc.change(
        tr("Move"),
        [&](report::Report& rep) {
            for (const ObjectRef& ref : sel) {
                ReportObject& o = rep.pages[ref.page].bands[ref.band].objects[ref.object];
                const QRectF r = rectMm(o).translated(dx, dy);
                o.geometry.left = fromMm(r.left(), o.geometry.unit);
                o.geometry.top = fromMm(r.top(), o.geometry.unit);
            }
        },
        QStringLiteral("keys-move"));
}

void DesignCanvas::resizeSelection(double dw, double dh) {
    const QList<ObjectRef> sel = m_selection;
    m_doc.change(
        tr("Resize"),
        [&](report::Report& rep) {
            for (const ObjectRef& ref : sel) {
                ReportObject& o = rep.pages[ref.page].bands[ref.band].objects[ref.object];
                QRectF r = rectMm(o);
                // Width and height do not go below 0.
                r.setWidth(std::max(0.0, r.width() + dw));
                r.setHeight(std::max(0.0, r.height() + dh));
                setRectMm(o, r);
            }
        },
        QStringLiteral("keys-resize"));
}

void DesignCanvas::deleteSelection() {
    if (m_selection.isEmpty())
        return;
    // Deleting from the highest index down keeps the lower indices valid; the selection is emptied
    // first since its references no longer hold.
    QList<ObjectRef> sorted = m_selection;
    std::sort(sorted.begin(), sorted.end());
    m_selection.clear();
    m_doc.change(tr("Delete"), [&](report::Report& rep) {
        for (int i = int(sorted.size()) - 1; i >= 0; --i)
            rep.pages[sorted[i].page].bands[sorted[i].band].objects.removeAt(sorted[i].object);
    });
    emit selectionChanged();
}

void DesignCanvas::copySelection() {
    if (m_selection.isEmpty())
        return;
    // The copies travel as a one-page, one-band report written as a template.
    report::Report clip;
    report::Page p;
    Band b;
    for (const ObjectRef& r : std::as_const(m_selection))
        b.objects << *m_doc.object(r);
    p.bands << b;
    clip.pages << p;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kObjectsMime), report::writeTemplate(clip));
    QApplication::clipboard()->setMimeData(mime);
    // Resetting the shift makes the first paste over the originals shift by one step.
    m_pasteShift = 0;
}

void DesignCanvas::cutSelection() {
    copySelection();
    deleteSelection();
}

void DesignCanvas::paste() {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QString::fromLatin1(kObjectsMime)))
        return;
    // Pastes go to the current band, or to the first band when none is current; a page without
    // bands takes nothing.
    int band = currentBand();
    const report::Page* pg = page();
    if (!pg || pg->bands.isEmpty())
        return;
    if (band < 0)
        band = 0;
    QList<ReportObject> objects;
    try {
        const report::Report clip =
            report::readTemplate(mime->data(QString::fromLatin1(kObjectsMime)), QStringLiteral("clipboard"));
        for (const report::Page& p : clip.pages)
            for (const Band& b : p.bands)
                objects << b.objects;
    } catch (const std::exception&) {
        return;
    }
    setSelection(pasteObjects(objects, band));
}

QList<ObjectRef> DesignCanvas::pasteObjects(const QList<ReportObject>& objects, int band) {
    // Expects page() and band to be valid. When an object in the target band has the same rect as
    // the first pasted one, the shift grows with each such paste: with a 1 mm grid the step is 2
    // mm, so the second paste lands at 4 mm.
    if (objects.isEmpty())
        return {};
    // Pasted where the copies came from, they are shifted so that they do not hide the originals.
    const Band& target = page()->bands[band];
    bool covers = false;
    for (const ReportObject& o : target.objects)
        covers = covers || rectMm(o) == rectMm(objects.first());
    m_pasteShift = covers ? m_pasteShift + 1 : 0;
    const double shift = m_pasteShift * std::max(m_grid, 2.0);
    QList<ObjectRef> added;
    const int pageIndex = m_page;
    m_doc.change(tr("Paste"), [&](report::Report& rep) {
        for (ReportObject o : objects) {
            setRectMm(o, rectMm(o).translated(shift, shift));
            if (o.geometry.width == 0) // keep a text of width 0 as wide as its text
                o.geometry.width = 0;
            const DesignerObjectType* type = designerObjectType(o.kind);
            // Each pasted object gets a name not yet used in the report, chosen inside the change.
            o.name = DesignerDocument::freeName(rep, type ? type->baseName : QStringLiteral("Object"));
            rep.pages[pageIndex].bands[band].objects << o;
            added << ObjectRef{pageIndex, band, int(rep.pages[pageIndex].bands[band].objects.size()) - 1};
        }
    });
    return added;
}

void DesignCanvas::alignSelection(Align how) {
    // Aligning needs two or more objects; each one after the first moves to the first one's stored
    // rect, and only its position changes.
    if (m_selection.size() < 2)
        return;
    const QRectF anchor = rectMm(*m_doc.object(m_selection.first())).normalized();
    const QList<ObjectRef> sel = m_selection;
    m_doc.change(tr("Align"), [&](report::Report& rep) {
        for (const ObjectRef& ref : sel.mid(1)) {
            ReportObject& o = rep.pages[ref.page].bands[ref.band].objects[ref.object];
            QRectF r = rectMm(o);
            switch (how) {
            case Align::Left:
                r.moveLeft(anchor.left());
                break;
            case Align::Right:
                r.moveRight(anchor.right());
                break;
            case Align::Top:
                r.moveTop(anchor.top());
                break;
            case Align::Bottom:
                r.moveBottom(anchor.bottom());
                break;
            case Align::HCenter:
                r.moveLeft(anchor.center().x() - r.width() / 2);
                break;
            case Align::VCenter:
                r.moveTop(anchor.center().y() - r.height() / 2);
                break;
            }
            o.geometry.left = fromMm(r.left(), o.geometry.unit);
            o.geometry.top = fromMm(r.top(), o.geometry.unit);
        }
    });
}

void DesignCanvas::sameSizeSelection(SameSize how) {
    // Width, height or both are copied from the first selected object to the others, each in its
    // own unit.
    if (m_selection.size() < 2)
        return;
    const QRectF anchor = rectMm(*m_doc.object(m_selection.first()));
    const QList<ObjectRef> sel = m_selection;
    m_doc.change(tr("Same size"), [&](report::Report& rep) {
        for (const ObjectRef& ref : sel.mid(1)) {
            ReportObject& o = rep.pages[ref.page].bands[ref.band].objects[ref.object];
            if (how != SameSize::Height)
                o.geometry.width = fromMm(anchor.width(), o.geometry.unit);
            if (how != SameSize::Width)
                o.geometry.height = fromMm(anchor.height(), o.geometry.unit);
        }
    });
}

// Gives nothing for an unknown kind, no page or a band out of range. A picture needs an image from
// the picture source; without one nothing is added.
std::optional<ObjectRef> DesignCanvas::addObject(ReportObject::Kind kind, int band, QPointF pos) {
    const DesignerObjectType* type = designerObjectType(kind);
    const report::Page* pg = page();
    if (!type || !pg || band < 0 || band >= pg->bands.size())
        return std::nullopt;
    ReportObject o;
    o.kind = kind;
    if (kind == ReportObject::Kind::Picture) {
        o.imageData = m_pictureSource ? m_pictureSource() : QByteArray();
        // A picture without an image would make the template unreadable.
        if (o.imageData.isEmpty())
            return std::nullopt;
    }
    if (type->init)
        type->init(o);
    // The size comes from the object type, placed at pos within the band.
    setRectMm(o, QRectF(pos, type->size));
    ObjectRef ref;
    const int pageIndex = m_page;
    m_doc.change(tr("Add %1").arg(type->label), [&](report::Report& rep) {
        // The name is picked inside the change so it is free in the report being changed.
        o.name = DesignerDocument::freeName(rep, type->baseName);
        auto& objects = rep.pages[pageIndex].bands[band].objects;
        objects << o;
        ref = ObjectRef{pageIndex, band, int(objects.size()) - 1};
    });
    setSelection({ref});
    return ref;
}

ObjectRef DesignCanvas::addField(const QString& dataset, const QString& field, int band, QPointF pos) {
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    // The text is the field reference [dataset."field"] in a 30 × 5 mm box.
    o.text = QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
    setRectMm(o, QRectF(pos, QSizeF(30, 5)));
    ObjectRef ref;
    const int pageIndex = m_page;
    m_doc.change(tr("Add field %1").arg(field), [&](report::Report& rep) {
        o.name = DesignerDocument::freeName(rep, QStringLiteral("Text"));
        auto& objects = rep.pages[pageIndex].bands[band].objects;
        objects << o;
        ref = ObjectRef{pageIndex, band, int(objects.size()) - 1};
    });
    setSelection({ref});
    return ref;
}

// ---------------------------------------------------------------------------------------------- drops

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    // Only field drags are accepted.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kFieldMime)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event) {
    const QPointF pos = mapToScene(event->position().toPoint());
    // A field may only land on a band body.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kFieldMime)) && bandAt(pos) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event) {
    const QPointF pos = mapToScene(event->position().toPoint());
    const int band = bandAt(pos);
    // The payload must split into exactly a dataset and a field; otherwise, or off every band, the
    // drop is refused.
    const QStringList parts =
        QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(kFieldMime))).split(QLatin1Char('\n'));
    if (band < 0 || parts.size() != 2) {
        event->ignore();
        return;
    }
    const QPointF in = pos - bandBodyRect(band).topLeft();
    addField(parts[0], parts[1], band, QPointF(snap(in.x()), snap(in.y())));
    event->acceptProposedAction();
}

} // namespace quillerby
