/*
 * Reads and writes report templates as XML: a root <report> holds <variable> and <page> elements,
 * each page holds <band> elements, and each band holds object elements. Reading descends read,
 * readPage, readBand, readObject in step with the stream, checks each element's attributes against
 * the list that element accepts, and raises Error on the first fault, naming the source and the
 * current line. Writing mirrors that structure and skips most values that equal those of a
 * default-constructed Page, Band or ReportObject, so the reader's fallbacks restore them. The file
 * functions wrap both with QFile for reading and QSaveFile for writing.
 */
#include "report/io/templatefile.h"

#include "core/common/error.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
// Gives tr() with the translation context "Report", so every translated fault message in this file
// is looked up under that one context.
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

namespace {

// Default-constructed instances that the writer compares against to decide which attributes can be
// left out.
const ReportObject kDefaultObject;
const Band kDefaultBand;
const Page kDefaultPage;

struct BandTypeName {
    BandType type;
    const char* name;
};
// The single name table for band types; the reader searches it by name, so a type missing here can
// be neither read nor recognised.
const BandTypeName kBandTypes[] = {
    {BandType::ReportTitle, "title"},         {BandType::PageHeader, "pageHeader"},
    {BandType::ColumnHeader, "columnHeader"}, {BandType::GroupHeader, "groupHeader"},
    {BandType::MasterData, "data"},           {BandType::GroupFooter, "groupFooter"},
    {BandType::ColumnFooter, "columnFooter"}, {BandType::Summary, "summary"},
    {BandType::PageFooter, "pageFooter"},
};

// Indexed by ReportObject::Kind: the reader stores an element's index as its kind, and the writer
// picks the element name by int(kind), so this order must match the enum's order.
const char* const kObjectElements[] = {"text", "picture", "line", "rectangle", "qrcode"};
constexpr int kObjectKinds = int(sizeof(kObjectElements) / sizeof(kObjectElements[0]));

// Writes up to 15 significant digits, so 0.1 comes out as "0.1" rather than a 17-digit form, and
// any decimal with at most 15 significant digits reads back unchanged.
QString number(double v) {
    return QString::number(v, 'g', 15);
}

// An opaque colour is written as "#rrggbb", and any other as "#aarrggbb" so its alpha is kept.
QString colorName(const QColor& c) {
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Names the set sides separated by spaces, e.g. FrameLeft | FrameTop gives "left top"; the reader
// parses the same words and ORs them back together.
QString frameText(int frame) {
    if (frame == FrameAll)
        return QStringLiteral("all");
    QStringList sides;
    if (frame & FrameLeft)
        sides << QStringLiteral("left");
    if (frame & FrameTop)
        sides << QStringLiteral("top");
    if (frame & FrameRight)
        sides << QStringLiteral("right");
    if (frame & FrameBottom)
        sides << QStringLiteral("bottom");
    return sides.join(QLatin1Char(' '));
}

// These names are also what the reader matches "align" against, so reader and writer share one
// spelling.
const char* hAlignText(HAlign a) {
    switch (a) {
    case HAlign::Left:
        return "left";
    case HAlign::Right:
        return "right";
    case HAlign::Center:
        return "center";
    case HAlign::Justify:
        return "justify";
    }
    // Reached only for a value outside the enumerators.
    return "left";
}

const char* vAlignText(VAlign a) {
    switch (a) {
    case VAlign::Top:
        return "top";
    case VAlign::Center:
        return "center";
    case VAlign::Bottom:
        return "bottom";
    }
    // Reached only for a value outside the enumerators.
    return "top";
}

// Reads one template; every fault raises with the line it was found on.
class Reader {
public:
    Reader(const QByteArray& xml, const QString& source) : m_xml(xml), m_source(source) {}

    Report read() {
        // Covers both an empty input and a document that breaks before its first element.
        if (!m_xml.readNextStartElement())
            fail(m_xml.hasError() ? m_xml.errorString() : ReportTexts::tr("the file is empty"));
        if (m_xml.name() != QLatin1String("report"))
            fail(ReportTexts::tr("not a report template (it starts with <%1>)").arg(m_xml.name().toString()));
        Report report;
        // The root element takes no attributes.
        checkAttributes({});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("variable")) {
                checkAttributes({"name"});
                Variable v;
                v.name = required("name");
                // readElementText raises a stream error if the variable contains a child element;
                // that error ends the loop and is reported just below.
                v.expression = m_xml.readElementText();
                report.variables << v;
            } else if (m_xml.name() == QLatin1String("page")) {
                report.pages << readPage();
            } else {
                unexpectedElement();
            }
        }
        // readNextStartElement also returns false on a stream error, so this check tells a broken
        // file apart from a correct </report>.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // Steps past </report>; after it only non-element content such as whitespace or comments
        // may follow.
        m_xml.readNext();
        while (!m_xml.atEnd() && !m_xml.hasError()) {
            if (m_xml.isStartElement())
                fail(ReportTexts::tr("content after </report>"));
            m_xml.readNext();
        }
        // A premature-end error is not treated as a fault at this point, once the root element has
        // been read in full.
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            fail(m_xml.errorString());
        return report;
    }

private:
    // The reported line is wherever the stream currently stands, which is the element or attribute
    // being checked.
    [[noreturn]] void fail(const QString& fault) const {
        throw Error(ReportTexts::tr("Cannot read report template %1: line %2: %3")
                        .arg(QDir::toNativeSeparators(m_source))
                        .arg(m_xml.lineNumber())
                        .arg(fault));
    }

    void unexpectedElement() { fail(ReportTexts::tr("unexpected element <%1>").arg(m_xml.name().toString())); }

    // Rejects any attribute that is not in `allowed`; "printWhen" is also accepted while
    // m_objectAttributes is set, because every object kind takes it.
    void checkAttributes(std::initializer_list<const char*> allowed) {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool known = m_objectAttributes && a.name() == QLatin1String("printWhen");
            for (const char* name : allowed)
                known = known || a.name() == QLatin1String(name);
            if (!known)
                fail(ReportTexts::tr("unknown attribute \"%1\" on <%2>")
                         .arg(a.name().toString(), m_xml.name().toString()));
        }
    }

    std::optional<QString> attribute(const char* name) const {
        const QXmlStreamAttributes attrs = m_xml.attributes();
        if (!attrs.hasAttribute(QLatin1String(name)))
            return std::nullopt;
        return attrs.value(QLatin1String(name)).toString();
    }

    // Fails when the attribute is missing; an attribute that is present but empty is returned as
    // an empty string.
    QString required(const char* name) {
        const auto v = attribute(name);
        if (!v)
            fail(QStringLiteral("<%1> lacks the attribute \"%2\"")
                     .arg(m_xml.name().toString(), QLatin1String(name)));
        return *v;
    }

    // Leading and trailing spaces are ignored, so " 12.5 " reads as 12.5, but "12mm" fails.
    double toNumber(const QString& text, const char* name) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" is not a number (attribute \"%2\")").arg(text, QLatin1String(name)));
        return v;
    }

    double numberAttr(const char* name, double fallback) {
        const auto v = attribute(name);
        return v ? toNumber(*v, name) : fallback;
    }

    // Only "1", "true", "0" and "false" are accepted; "yes" or "TRUE" fail.
    bool boolAttr(const char* name, bool fallback) {
        const auto v = attribute(name);
        if (!v)
            return fallback;
        if (*v == QLatin1String("1") || *v == QLatin1String("true"))
            return true;
        if (*v == QLatin1String("0") || *v == QLatin1String("false"))
            return false;
        fail(QStringLiteral("\"%1\" is not 0 or 1 (attribute \"%2\")").arg(*v, QLatin1String(name)));
    }

    QColor colorAttr(const char* name, const QColor& fallback) {
        const auto v = attribute(name);
        if (!v)
            return fallback;
        const QColor c = QColor::fromString(*v);
        // Only "#" forms are accepted, so a colour name like "red" fails even though QColor would
        // parse it.
        if (!c.isValid() || !v->startsWith(QLatin1Char('#')))
            fail(QStringLiteral("\"%1\" is not a colour (attribute \"%2\")").arg(*v, QLatin1String(name)));
        return c;
    }

    Unit unitAttr() {
        const auto v = attribute("unit");
        // A missing unit means millimetres.
        if (!v || *v == QLatin1String("mm"))
            return Unit::Mm;
        if (*v == QLatin1String("px"))
            return Unit::Px;
        fail(ReportTexts::tr("unknown unit \"%1\"").arg(*v));
    }

    Page readPage() {
        checkAttributes({"name", "width", "height", "orientation", "margins"});
        Page page;
        page.name = attribute("name").value_or(QString());
        // Missing sizes keep the defaults of Page; any size, given or default, must be positive.
        page.width = numberAttr("width", page.width);
        page.height = numberAttr("height", page.height);
        if (page.width <= 0 || page.height <= 0)
            fail(ReportTexts::tr("page size must be positive"));
        if (const auto o = attribute("orientation")) {
            if (*o == QLatin1String("landscape"))
                page.landscape = true;
            else if (*o != QLatin1String("portrait"))
                fail(ReportTexts::tr("unknown orientation \"%1\"").arg(*o));
        }
        if (const auto m = attribute("margins")) {
            // Splits on single spaces and drops empty parts, so "1  3 10 10" gives left 1, top 3,
            // right 10, bottom 10; three or five numbers fail.
            const QStringList parts = m->split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() != 4)
                fail(ReportTexts::tr("margins need four numbers: left top right bottom"));
            page.marginLeft = toNumber(parts[0], "margins");
            page.marginTop = toNumber(parts[1], "margins");
            page.marginRight = toNumber(parts[2], "margins");
            page.marginBottom = toNumber(parts[3], "margins");
        }
        // Every child of <page> must be a <band>.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("band"))
                page.bands << readBand();
            else
                unexpectedElement();
        }
        return page;
    }

    Band readBand() {
        checkAttributes({"type", "name", "height", "unit", "dataset", "condition", "printWhen"});
        Band band;
        const QString type = required("type");
        bool known = false;
        // Looks the name up in kBandTypes; no match is a fault.
        for (const BandTypeName& t : kBandTypes)
            if (type == QLatin1String(t.name)) {
                band.type = t.type;
                known = true;
            }
        if (!known)
            fail(ReportTexts::tr("unknown band type \"%1\"").arg(type));
        band.name = attribute("name").value_or(QString());
        // A band without "height" gets 0.
        band.height = numberAttr("height", 0);
        band.unit = unitAttr();
        band.dataset = attribute("dataset").value_or(QString());
        band.condition = attribute("condition").value_or(QString());
        band.printWhen = attribute("printWhen").value_or(QString());
        // A group header without a condition could not tell where its groups begin, so the file is
        // refused here.
        if (band.type == BandType::GroupHeader && band.condition.isEmpty())
            fail(ReportTexts::tr("a group header needs a condition"));
        // Every child of a band is read as an object; readObject rejects element names that are
        // not object kinds.
        while (m_xml.readNextStartElement())
            band.objects << readObject();
        return band;
    }

    ReportObject readObject() {
        ReportObject o;
        int kind = -1;
        // Finds the element's index in kObjectElements, which becomes its kind.
        for (int i = 0; i < kObjectKinds; ++i)
            if (m_xml.name() == QLatin1String(kObjectElements[i]))
                kind = i;
        if (kind < 0)
            unexpectedElement();
        o.kind = ReportObject::Kind(kind);
        // The guard clears the flag on every exit, including a throw, so page, band and root
        // checks never inherit the extra "printWhen".
        m_objectAttributes = true; // attributes every kind of object takes
        const auto plainAttributes = qScopeGuard([this] { m_objectAttributes = false; });
        // Each kind accepts only its own attributes, so the reads below that a kind does not
        // accept find nothing and take their fallbacks.
        switch (o.kind) {
        case ReportObject::Kind::Text:
            checkAttributes({"name",      "x",    "y",        "w",      "h",       "unit",  "expressions",
                             "font",      "size", "bold",     "italic", "color",   "align", "valign",
                             "rtl",       "wrap", "autoSize", "format", "decimal", "frame", "lineWidth",
                             "lineColor", "fill", "clip",     "shrink", "elide"});
            break;
        case ReportObject::Kind::Picture:
            checkAttributes({"name", "x", "y", "w", "h", "unit", "keepAspect"});
            break;
        case ReportObject::Kind::Line:
            checkAttributes({"name", "x", "y", "w", "h", "unit", "lineWidth", "lineColor"});
            break;
        case ReportObject::Kind::Rectangle:
            checkAttributes({"name", "x", "y", "w", "h", "unit", "lineWidth", "lineColor", "fill"});
            break;
        case ReportObject::Kind::QrCode:
            checkAttributes({"name", "x", "y", "w", "h", "unit", "level"});
            break;
        }
        o.name = attribute("name").value_or(QString());
        o.geometry.left = numberAttr("x", 0);
        o.geometry.top = numberAttr("y", 0);
        o.geometry.width = numberAttr("w", 0);
        o.geometry.height = numberAttr("h", 0);
        o.geometry.unit = unitAttr();
        // Fallbacks taken from `o` keep the ReportObject defaults; those given as literals reset
        // the field to that value.
        o.expressions = boolAttr("expressions", o.expressions);
        o.fontFamily = attribute("font").value_or(o.fontFamily);
        o.fontSize = numberAttr("size", o.fontSize);
        // Also checked for kinds that cannot set "size", where it tests the default font size.
        if (o.fontSize <= 0)
            fail(ReportTexts::tr("font size must be positive"));
        o.bold = boolAttr("bold", false);
        o.italic = boolAttr("italic", false);
        o.textColor = colorAttr("color", o.textColor);
        if (const auto a = attribute("align")) {
            bool ok = false;
            // Matches against hAlignText so the accepted words are exactly those the writer emits.
            for (HAlign h : {HAlign::Left, HAlign::Right, HAlign::Center, HAlign::Justify})
                if (*a == QLatin1String(hAlignText(h))) {
                    o.hAlign = h;
                    ok = true;
                }
            if (!ok)
                fail(ReportTexts::tr("unknown alignment \"%1\"").arg(*a));
        }
        if (const auto a = attribute("valign")) {
            bool ok = false;
            for (VAlign v : {VAlign::Top, VAlign::Center, VAlign::Bottom})
                if (*a == QLatin1String(vAlignText(v))) {
                    o.vAlign = v;
                    ok = true;
                }
            if (!ok)
                fail(ReportTexts::tr("unknown vertical alignment \"%1\"").arg(*a));
        }
        o.rightToLeft = boolAttr("rtl", false);
        o.wordWrap = boolAttr("wrap", o.wordWrap);
        o.autoSize = boolAttr("autoSize", false);
        o.clip = boolAttr("clip", o.clip);
        o.shrinkToFit = boolAttr("shrink", o.shrinkToFit);
        o.elide = boolAttr("elide", o.elide);
        o.numberFormat = attribute("format").value_or(QString());
        if (const auto d = attribute("decimal")) {
            // A separator must be exactly one character: "," is accepted, while "" or ", " fail.
            if (d->size() != 1)
                fail(ReportTexts::tr("the decimal separator must be one character"));
            o.decimalSeparator = d->at(0);
        }
        if (const auto f = attribute("frame")) {
            // A present "frame" replaces the default sides rather than adding to them; an empty
            // value leaves no sides framed.
            o.frame = 0;
            for (const QString& side : f->split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (side == QLatin1String("all"))
                    o.frame |= FrameAll;
                else if (side == QLatin1String("left"))
                    o.frame |= FrameLeft;
                else if (side == QLatin1String("top"))
                    o.frame |= FrameTop;
                else if (side == QLatin1String("right"))
                    o.frame |= FrameRight;
                else if (side == QLatin1String("bottom"))
                    o.frame |= FrameBottom;
                else
                    fail(ReportTexts::tr("unknown frame side \"%1\"").arg(side));
            }
        }
        o.lineWidth = numberAttr("lineWidth", o.lineWidth);
        o.lineColor = colorAttr("lineColor", o.lineColor);
        o.fill = colorAttr("fill", QColor());
        o.keepAspect = boolAttr("keepAspect", o.keepAspect);
        // Only M, Q and H are accepted; the first character is stored as the level.
        if (const auto level = attribute("level")) {
            // L (7 %) is not offered: a crease or a smudge on a receipt would already make the code
            // unreadable.
            if (*level != QLatin1String("M") && *level != QLatin1String("Q") && *level != QLatin1String("H"))
                fail(ReportTexts::tr("unknown QR error correction level \"%1\" (M, Q or H)").arg(*level));
            o.qrLevel = level->at(0);
        }
        o.printWhen = attribute("printWhen").value_or(QString());

        // Reads the element's text; a child element inside an object is a stream error and fails
        // just below.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        if (o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::QrCode) {
            o.text = content;
        } else if (o.kind == ReportObject::Kind::Picture) {
            // Strict Base64: any invalid character aborts decoding instead of being skipped.
            const auto decoded = QByteArray::fromBase64Encoding(content.trimmed().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            // The bytes must also decode as an image, so a well-formed Base64 string of non-image
            // data still fails.
            if (!decoded || QImage::fromData(*decoded).isNull())
                fail(ReportTexts::tr("picture \"%1\" holds no PNG or JPEG image").arg(o.name));
            o.imageData = *decoded;
        } else if (!content.trimmed().isEmpty()) {
            fail(QStringLiteral("<%1> takes no text").arg(QLatin1String(kObjectElements[kind])));
        }
        return o;
    }

    // The stream reader that every method advances; each read method leaves it after the end tag
    // of the element it handled.
    QXmlStreamReader m_xml;
    QString m_source;
    // Set only while readObject checks an object's attributes.
    bool m_objectAttributes = false;
};

// XML readers turn a bare carriage return into a line feed; it is written as a character reference so that
// "\r\n" in a text reads back as it was.
void writeText(QXmlStreamWriter& w, const QString& text) {
    // E.g. "a\r\nb" splits into "a" and "\nb" and is written as "a", "&#13;", "\nb"; a lone "\r"
    // splits into two empty pieces and writes only the reference.
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            w.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            w.writeCharacters(pieces[i]);
    }
}

// Attributes are written only for the kinds whose reader list accepts them; writing one to another
// kind would make the file fail to load.
void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    const ReportObject& d = kDefaultObject;
    const auto text = ReportObject::Kind::Text;
    w.writeStartElement(QLatin1String(kObjectElements[int(o.kind)]));
    if (!o.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), o.name);
    if (!o.printWhen.isEmpty())
        w.writeAttribute(QStringLiteral("printWhen"), o.printWhen);
    const Geometry& g = o.geometry;
    // Geometry is written only when non-zero, which matches the reader's fallback of 0.
    if (g.left != 0)
        w.writeAttribute(QStringLiteral("x"), number(g.left));
    if (g.top != 0)
        w.writeAttribute(QStringLiteral("y"), number(g.top));
    if (g.width != 0)
        w.writeAttribute(QStringLiteral("w"), number(g.width));
    if (g.height != 0)
        w.writeAttribute(QStringLiteral("h"), number(g.height));
    if (g.unit == Unit::Px)
        w.writeAttribute(QStringLiteral("unit"), QStringLiteral("px"));
    if (o.kind == text) {
        // Only "0" is ever written for "expressions", so the attribute appears only when the
        // object's value differs from the default.
        if (o.expressions != d.expressions)
            w.writeAttribute(QStringLiteral("expressions"), QStringLiteral("0"));
        if (o.fontFamily != d.fontFamily)
            w.writeAttribute(QStringLiteral("font"), o.fontFamily);
        if (o.fontSize != d.fontSize)
            w.writeAttribute(QStringLiteral("size"), number(o.fontSize));
        if (o.bold)
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (o.italic)
            w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (o.textColor != d.textColor)
            w.writeAttribute(QStringLiteral("color"), colorName(o.textColor));
        if (o.hAlign != d.hAlign)
            w.writeAttribute(QStringLiteral("align"), QLatin1String(hAlignText(o.hAlign)));
        if (o.vAlign != d.vAlign)
            w.writeAttribute(QStringLiteral("valign"), QLatin1String(vAlignText(o.vAlign)));
        if (o.rightToLeft)
            w.writeAttribute(QStringLiteral("rtl"), QStringLiteral("1"));
        if (o.wordWrap != d.wordWrap)
            w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("0"));
        if (o.autoSize)
            w.writeAttribute(QStringLiteral("autoSize"), QStringLiteral("1"));
        if (o.clip != d.clip)
            w.writeAttribute(QStringLiteral("clip"), QStringLiteral("0"));
        if (o.shrinkToFit != d.shrinkToFit)
            w.writeAttribute(QStringLiteral("shrink"), QStringLiteral("1"));
        if (o.elide != d.elide)
            w.writeAttribute(QStringLiteral("elide"), QStringLiteral("1"));
        if (!o.numberFormat.isEmpty())
            w.writeAttribute(QStringLiteral("format"), o.numberFormat);
        // Written when it differs from the default; the reader then takes the one character back.
        if (o.decimalSeparator != d.decimalSeparator)
            w.writeAttribute(QStringLiteral("decimal"), QString(o.decimalSeparator));
        // Written only with at least one side set, since frameText of no sides is an empty string.
        if (o.frame != FrameNone)
            w.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
    }
    // Text, line and rectangle carry line width and colour; the reader accepts both on exactly
    // these three kinds.
    if (o.kind != ReportObject::Kind::Picture && o.kind != ReportObject::Kind::QrCode) {
        if (o.lineWidth != d.lineWidth)
            w.writeAttribute(QStringLiteral("lineWidth"), number(o.lineWidth));
        if (o.lineColor != d.lineColor)
            w.writeAttribute(QStringLiteral("lineColor"), colorName(o.lineColor));
    }
    // An invalid colour means no fill, and the reader's fallback QColor() restores that.
    if ((o.kind == text || o.kind == ReportObject::Kind::Rectangle) && o.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), colorName(o.fill));
    if (o.kind == ReportObject::Kind::Picture && o.keepAspect != d.keepAspect)
        w.writeAttribute(QStringLiteral("keepAspect"), QStringLiteral("0"));
    if (o.kind == ReportObject::Kind::QrCode && o.qrLevel != d.qrLevel)
        w.writeAttribute(QStringLiteral("level"), QString(o.qrLevel));
    // Text goes through writeText so carriage returns survive a round trip.
    if ((o.kind == text || o.kind == ReportObject::Kind::QrCode) && !o.text.isEmpty())
        writeText(w, o.text);
    // Pictures are stored inline as Base64, which readObject decodes and checks.
    if (o.kind == ReportObject::Kind::Picture)
        w.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
    w.writeEndElement();
}

} // namespace

Report readTemplate(const QByteArray& xml, const QString& source) {
    return Reader(xml, source).read();
}

QByteArray writeTemplate(const Report& report) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Indents nested elements by one space.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    for (const Variable& v : report.variables) {
        w.writeStartElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v.name);
        writeText(w, v.expression);
        w.writeEndElement();
    }
    for (const Page& p : report.pages) {
        w.writeStartElement(QStringLiteral("page"));
        if (!p.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), p.name);
        // Page sizes equal to the defaults are left out; readPage falls back to the same defaults.
        if (p.width != kDefaultPage.width)
            w.writeAttribute(QStringLiteral("width"), number(p.width));
        if (p.height != kDefaultPage.height)
            w.writeAttribute(QStringLiteral("height"), number(p.height));
        if (p.landscape)
            w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
        // All four margins are written when any differs, because the reader requires exactly four
        // numbers.
        if (p.marginLeft != kDefaultPage.marginLeft || p.marginTop != kDefaultPage.marginTop ||
            p.marginRight != kDefaultPage.marginRight || p.marginBottom != kDefaultPage.marginBottom)
            w.writeAttribute(QStringLiteral("margins"),
                             QStringList{number(p.marginLeft), number(p.marginTop), number(p.marginRight),
                                         number(p.marginBottom)}
                                 .join(QLatin1Char(' ')));
        for (const Band& b : p.bands) {
            w.writeStartElement(QStringLiteral("band"));
            w.writeAttribute(QStringLiteral("type"), bandTypeName(b.type));
            if (!b.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), b.name);
            if (b.height != kDefaultBand.height)
                w.writeAttribute(QStringLiteral("height"), number(b.height));
            if (b.unit == Unit::Px)
                w.writeAttribute(QStringLiteral("unit"), QStringLiteral("px"));
            if (!b.dataset.isEmpty())
                w.writeAttribute(QStringLiteral("dataset"), b.dataset);
            if (!b.condition.isEmpty())
                w.writeAttribute(QStringLiteral("condition"), b.condition);
            if (!b.printWhen.isEmpty())
                w.writeAttribute(QStringLiteral("printWhen"), b.printWhen);
            // Objects are written in band order, and the reader appends them in file order, so
            // their order is kept.
            for (const ReportObject& o : b.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Report readTemplateFile(const QString& path) {
    QFile file(path);
    // Fails with the system's message before any parsing when the file cannot be opened.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(ReportTexts::tr("Cannot read report template %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    // The path is also used as the source named in parse faults.
    return readTemplate(file.readAll(), path);
}

void writeTemplateFile(const Report& report, const QString& path) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing template untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(ReportTexts::tr("Cannot write report template %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    file.write(writeTemplate(report));
    // commit also fails if an earlier write failed, so checking it alone covers the write as well.
    if (!file.commit())
        throw Error(ReportTexts::tr("Cannot write report template %1: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace quillerby::report
