#pragma once

#include "report/qr/qrsymbol.h"
#include "reports/designerdocument.h"

#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>

#include <optional>

namespace quillerby {

// The page being designed: its bands as strips, each under a caption, on one sheet inside the page's
// margins, drawn at any zoom. Scene coordinates are mm from the sheet's top left corner. Objects are added
// (insert mode or dropped fields), selected by click or rubber band, moved by mouse or arrow keys, resized
// by their handles, snapped to the grid and to other objects' edges; a band's lower edge drags its height.
// Every change goes through the document as one undoable step. UI thread.
class DesignCanvas : public QGraphicsView {
    Q_OBJECT
public:
    // The mime type of a dataset field dragged from the data list: UTF-8 "dataset\nfield".
    static const char* const kFieldMime;
    // The mime type of copied objects: a report template holding one band with them.
    static const char* const kObjectsMime;
    static constexpr double kCaptionMm = 5;

    explicit DesignCanvas(DesignerDocument& doc, QWidget* parent = nullptr);

    int pageIndex() const { return m_page; }
    void setPageIndex(int page);

    // 1 = real size.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    double gridMm() const { return m_grid; }
    void setGridMm(double mm);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool on);

    // Selected objects of the shown page; the first is the one the align and same-size commands follow.
    const QList<ObjectRef>& selection() const { return m_selection; }
    void setSelection(const QList<ObjectRef>& refs);
    // The band the property editor and paste work on: the chosen band, or that of the first selected object.
    int currentBand() const;
    void selectBand(int band);
    void selectAll();

    // Insert mode: the next click on a band puts a new object of `kind` there. nullopt ends it.
    void setInsertKind(std::optional<report::ReportObject::Kind> kind);
    std::optional<report::ReportObject::Kind> insertKind() const { return m_insertKind; }

    // Where things are on the sheet, in scene mm.
    QRectF bandCaptionRect(int band) const;
    QRectF bandBodyRect(int band) const;
    QRectF objectRect(const ObjectRef& ref) const;
    QSizeF sheetSize() const;
    // The band whose body holds the scene point, or -1.
    int bandAt(const QPointF& scenePos) const;

    // Editing commands on the selection.
    void moveSelection(double dxMm, double dyMm);   // arrow keys; a run of moves is one step
    void resizeSelection(double dwMm, double dhMm); // shift + arrow keys
    void deleteSelection();
    void copySelection();
    void cutSelection();
    void paste();
    enum class Align { Left, Right, Top, Bottom, HCenter, VCenter };
    void alignSelection(Align how);
    enum class SameSize { Width, Height, Both };
    void sameSizeSelection(SameSize how);
    // Adds an object of `kind` with its top left corner at `posMm` in `band`, selects it and returns it;
    // nullopt when it was not added (a picture whose file was not chosen).
    std::optional<ObjectRef> addObject(report::ReportObject::Kind kind, int band, QPointF posMm);
    // Adds a text bound to `dataset`.`field` at `posMm` in `band`.
    ObjectRef addField(const QString& dataset, const QString& field, int band, QPointF posMm);

    // Picks the picture of a new picture object: encoded PNG or JPEG bytes, empty when cancelled.
    void setPictureSource(std::function<QByteArray()> source) { m_pictureSource = std::move(source); }

    // What a QR code object holds at design time: its content evaluated against sample rows, nullopt when it
    // cannot be evaluated there. The answer may only depend on the report's variables, the object's band and
    // the object's content.
    using QrSample = std::function<std::optional<QString>(const report::Report&, const ObjectRef&)>;
    void setQrSample(QrSample sample);
    // The symbol a QR code object shows: that of its sample content at its level; empty when there is none
    // (no sample source, an expression that cannot be evaluated, an empty or too long content), and then
    // the canvas shows a grey placeholder.
    report::QrSymbol qrSymbol(const ObjectRef& ref) const;

    // Sets a band-relative rectangle in mm on an object, in the object's own unit (rounded to 0.01).
    static void setRectMm(report::ReportObject& o, const QRectF& rectMm);
    static QRectF rectMm(const report::ReportObject& o);

signals:
    void selectionChanged();
    void cursorMoved(QPointF sceneMm);
    void insertFinished();
    void zoomChanged(double zoom);
    // A text or QR code object was double-clicked: its text is to be edited.
    void editTextRequested();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Mode { None, Move, Resize, BandResize, Rubber };
    enum Handle { HTopLeft, HTop, HTopRight, HRight, HBottomRight, HBottom, HBottomLeft, HLeft, HNone };

    const report::Page* page() const;
    void documentChanged();
    void updateSceneRect();
    double pxToMm(double px) const;
    double snap(double valueMm) const;
    // Nudges `rect` (scene mm) so that one of the given edges meets another object's edge nearby; returns
    // the shift and records the guide lines to show.
    QPointF snapToObjects(const QRectF& rect, bool moveX, bool moveY, bool left, bool right, bool top,
                          bool bottom);
    QList<QPointF> handlePoints(const ObjectRef& ref, QList<Handle>* which = nullptr) const;
    std::optional<ObjectRef> objectAt(const QPointF& scenePos) const;
    int bandEdgeAt(const QPointF& scenePos) const;
    Handle handleAt(const QPointF& scenePos, ObjectRef* ref) const;
    void drawObject(QPainter& p, const ObjectRef& ref, const report::ReportObject& o,
                    const QRectF& rect) const;
    void commitMove();
    void commitResize();
    QList<ObjectRef> pasteObjects(const QList<report::ReportObject>& objects, int band);

    DesignerDocument& m_doc;
    int m_page = 0;
    double m_zoom = 1;
    double m_grid = 1;
    bool m_snap = true;
    bool m_showGrid = true;
    QList<ObjectRef> m_selection;
    int m_band = -1;
    std::optional<report::ReportObject::Kind> m_insertKind;
    std::function<QByteArray()> m_pictureSource;
    QrSample m_qrSample;
    mutable QHash<QString, report::QrSymbol> m_qrSymbols; // by what the sample depends on

    Mode m_mode = Mode::None;
    QPointF m_pressPos;
    Handle m_handle = HNone;
    ObjectRef m_resizeRef;
    int m_resizeBand = -1;
    QMap<ObjectRef, QRectF> m_pressRects; // scene mm of the selection when the drag began
    QMap<ObjectRef, QRectF> m_live;       // scene mm while dragging
    double m_liveBandHeight = -1;
    QRectF m_rubber;
    QList<QLineF> m_guides;
    int m_pasteShift = 0;
};

} // namespace quillerby
