#pragma once

#include "report/model/report.h"

#include <QByteArray>
#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

namespace quillerby::report {

// How a text box draws its text; sizes in points.
struct TextStyle {
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool rightToLeft = false;
    bool wordWrap = true;
    bool clip = true;         // see ReportObject
    bool shrinkToFit = false; // `fontSize` is already the fitted size; kept so an edited text fits again
    bool elide = false;
    bool operator==(const TextStyle& o) const;
};

// One positioned item of a prepared page. All geometry in mm from the page's top left corner.
struct PreparedItem {
    enum class Kind { Text, Line, Rectangle, Image, QrCode };
    Kind kind = Kind::Text;
    QString name;          // the template object it came from
    QRectF rect;           // Text, Rectangle, Image, QrCode (the symbol with its quiet zone, centred)
    QLineF line;           // Line
    QString text;          // Text: the resolved text; QrCode: the content
    QVariant value;        // Text: the number it shows when it is one [..] part that gave a number, else null
    QString numberFormat;  // Text: the format `value` was shown with
    TextStyle style;       // Text
    int frame = FrameNone; // Text: FrameSide flags; a Rectangle is always framed
    double lineWidth = 1;  // px (1/96 inch)
    QColor lineColor = Qt::black;
    QColor fill;          // invalid = none
    QByteArray imageData; // Image: encoded PNG/JPEG; QrCode: the modules (see QrSymbol), empty for no code
    bool keepAspect = true;
    bool operator==(const PreparedItem& o) const;
};

struct PreparedPage {
    QSizeF size; // mm
    QList<PreparedItem> items;
    bool operator==(const PreparedPage& o) const { return size == o.size && items == o.items; }
};

// An entry of a document's outline: where an invoice or a group of a report starts.
struct OutlineEntry {
    QString text;
    int page = 0;   // 0-based
    double top = 0; // mm from the page's top edge
    int level = 0;  // 0 = outermost
    bool operator==(const OutlineEntry& o) const {
        return text == o.text && page == o.page && top == o.top && level == o.level;
    }
};

// The laid-out report: what the renderers and exporters draw. A value type.
struct PreparedDocument {
    QList<PreparedPage> pages;
    // In page order. The report engine adds an entry for each group a group header starts (its
    // condition's value, nested by group level); invoices add one per order (see prepareInvoice).
    QList<OutlineEntry> outline;

    // All text items of page `pageIndex` (0-based) whose template object is called `name`.
    QList<PreparedItem> itemsNamed(int pageIndex, const QString& name) const;
    // Our own binary file (".qpd"); saving is atomic, reading raises Error naming the file and the fault.
    void save(const QString& path) const;
    static PreparedDocument load(const QString& path);

    bool operator==(const PreparedDocument& o) const { return pages == o.pages && outline == o.outline; }
};

} // namespace quillerby::report
