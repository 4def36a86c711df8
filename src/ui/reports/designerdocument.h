#pragma once

#include "report/model/report.h"

#include <QIcon>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUndoStack>

#include <functional>

class QPainter;

namespace quillerby {

// An object of the designed report: page, band and index within the band.
struct ObjectRef {
    int page = 0;
    int band = 0;
    int object = 0;
    bool operator==(const ObjectRef& o) const {
        return page == o.page && band == o.band && object == o.object;
    }
    bool operator!=(const ObjectRef& o) const { return !(*this == o); }
    bool operator<(const ObjectRef& o) const {
        return page != o.page ? page < o.page : band != o.band ? band < o.band : object < o.object;
    }
};

// What the designer offers for each kind of report object: the toolbar entry, the size of a new object and
// which groups of properties the property editor shows. Adding a kind of object to the designer is one row
// in designerObjectTypes().
struct DesignerObjectType {
    enum Properties {
        TextProps = 1,     // text, font, alignment, number format, auto-size
        FrameProps = 2,    // frame sides
        LineProps = 4,     // line width and colour
        FillProps = 8,     // fill colour
        PictureProps = 16, // picture file, keep aspect
        QrProps = 32       // QR code content and error correction level
    };
    report::ReportObject::Kind kind;
    QString label;    // toolbar and menu text
    QString baseName; // new objects are called baseName1, baseName2, …
    QSizeF size;      // mm
    int properties = 0;
    std::function<QIcon()> icon;
    // Fills in what a new object of this kind starts with (after kind, name and geometry are set).
    std::function<void(report::ReportObject&)> init;
    // Draws the object into `rectMm` on a painter in mm; without it the canvas draws text, picture, line,
    // rectangle and QR code itself and any other kind as a labelled box.
    std::function<void(QPainter&, const report::ReportObject&, const QRectF&)> paint;
};

const QList<DesignerObjectType>& designerObjectTypes();
const DesignerObjectType* designerObjectType(report::ReportObject::Kind kind);

// A kind of band as the designer names it in menus, captions and the property editor.
QString bandTypeText(report::BandType type);

// The report being designed, its file and its undo history. Every change goes through change(), which
// records the report before and after as one undoable step; undo and redo restore those whole states, so
// no edit can be undone only half. UI thread.
class DesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignerDocument(QObject* parent = nullptr);

    const report::Report& report() const { return m_report; }
    // Starts over with `report` (as read from `path`, empty for a new one): no history, not modified.
    void reset(const report::Report& report, const QString& path);
    const QString& path() const { return m_path; }

    // Applies `edit` to a copy of the report and records it as one step called `text`. Steps with the same
    // `mergeKey` (not empty) that follow each other become one step (a run of arrow-key moves, typing in a
    // property). An edit that changes nothing records nothing. Returns whether the report changed.
    bool change(const QString& text, const std::function<void(report::Report&)>& edit,
                const QString& mergeKey = QString());
    // Ends the current run of merged steps: the next change starts a new step.
    void breakMerge() { ++m_mergeEpoch; }

    QUndoStack* undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }

    // Writes the report to `path` atomically and makes it the document's file; raises Error naming the file.
    void save(const QString& path);

    report::ReportObject* object(const ObjectRef& ref);
    const report::ReportObject* object(const ObjectRef& ref) const;

    // A name for a new object that no object of the report has yet: base1, base2, …
    static QString freeName(const report::Report& report, const QString& base);

signals:
    // The report changed (an edit, undo, redo or reset).
    void changed();

private:
    friend class ReportStateCommand;
    void setState(const report::Report& report);

    report::Report m_report;
    QString m_path;
    QUndoStack m_undo;
    int m_mergeEpoch = 0;
};

} // namespace quillerby
