/*
 * Shows and edits the properties of the objects chosen on a design canvas, or of the canvas's
 * current band when no object is chosen. refresh() copies the first chosen object's values (or the
 * band's) into the widgets while m_refreshing is set, so the change signals those widgets fire
 * during the copy are dropped by editObjects() and editBand(). Edits by the user go through those
 * two helpers, which run a small lambda on every chosen object, or on the band, inside one
 * DesignerDocument::change() call with a description text and a key. The document's changed signal
 * and the canvas's selectionChanged signal both call refresh(), so the panel follows each edit it
 * makes. ColorButton is the colour swatch button the panel uses, with an optional "no colour"
 * choice.
 */
#include "reports/propertyeditor.h"

#include "report/invoice/invoicereport.h"
#include "reports/designcanvas.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace quillerby {

using report::Band;
using report::BandType;
using report::HAlign;
using report::ReportObject;
using report::VAlign;

// ---------------------------------------------------------------------------------------------- ColorButton

ColorButton::ColorButton(bool allowNone, QWidget* parent) : QToolButton(parent) {
    // The icon size matches the 36 × 14 pixmap that paintSwatch() draws.
    setIconSize(QSize(36, 14));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        // The dialog starts from the current colour, or from white while there is none (an invalid
        // colour).
        const QColor c = QColorDialog::getColor(m_color.isValid() ? m_color : Qt::white, this);
        // A cancelled dialog returns an invalid colour, so nothing is chosen and no signal is
        // sent.
        if (c.isValid())
            choose(c);
    });
    // Only a button that allows "none" gets a menu; MenuButtonPopup keeps a click on the button
    // itself opening the dialog while the arrow opens the menu.
    if (allowNone) {
        auto* menu = new QMenu(this);
        // "No colour" is stored as an invalid QColor, which paintSwatch() draws as a crossed-out
        // white box.
        menu->addAction(tr("No colour"), this, [this] { choose(QColor()); });
        // "Choose…" reuses the button's own click path, so it opens the same dialog.
        menu->addAction(tr("Choose…"), this, [this] { click(); });
        setMenu(menu);
        setPopupMode(QToolButton::MenuButtonPopup);
    }
    paintSwatch();
}

// The one path that emits colorChosen; the panel's handlers turn that signal into an edit.
void ColorButton::choose(const QColor& color) {
    setColorQuietly(color);
    emit colorChosen(color);
}

// Updates the swatch without emitting colorChosen, so refresh() can show a value without causing
// an edit.
void ColorButton::setColorQuietly(const QColor& color) {
    m_color = color;
    paintSwatch();
}

// Redraws the icon and text from m_color: a filled box for a colour, or a white box with a red
// diagonal for none.
void ColorButton::paintSwatch() {
    QPixmap pm(36, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x70, 0x78, 0x84));
    if (m_color.isValid()) {
        p.setBrush(m_color);
        // The rectangle is shrunk by one pixel on the right and bottom so its outline stays inside
        // the pixmap.
        p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    } else {
        p.setBrush(Qt::white);
        p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
        p.setPen(QPen(QColor(0xc6, 0x3b, 0x3b), 1.5));
        p.drawLine(QPointF(2, 12), QPointF(34, 2));
    }
    p.end();
    setIcon(QIcon(pm));
    // The text is the colour's hex name in capitals (for instance "#FF0000"), or "None"; the
    // tooltip repeats it.
    setText(m_color.isValid() ? m_color.name().toUpper() : tr("None"));
    setToolTip(text());
}

// ---------------------------------------------------------------------------------------------- editor

namespace {

// A bold label, used for the panel's title.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Converts a millimetre value from the panel into the unit an object or band stores: pixels at 96
// per inch for Px, otherwise the millimetres unchanged, rounded to two decimals. For example 10 mm
// in Px gives 10 × 96 / 25.4 = 37.795…, stored as 37.80.
double toUnit(double mm, report::Unit unit) {
    const double v = unit == report::Unit::Px ? mm * 96.0 / 25.4 : mm;
    return std::round(v * 100) / 100;
}

} // namespace

// A number box for the panel: with keyboard tracking off, valueChanged fires when typing is
// confirmed or the value is stepped, not at each keystroke, so a typed number becomes one edit
// rather than one per digit.
QDoubleSpinBox* PropertyEditor::spin(const char* name, double min, double max, double step, int decimals) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setDecimals(decimals);
    s->setKeyboardTracking(false);
    s->setAccelerated(true);
    s->setMinimumWidth(60);
    // An ignored horizontal policy lets the box shrink with the panel, down to the 60 pixel
    // minimum.
    s->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return s;
}

QCheckBox* PropertyEditor::check(const char* name, const QString& text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Builds every widget once; refresh() later shows or hides groups and fills in values, and each
// widget's signal is wired to an edit below.
PropertyEditor::PropertyEditor(DesignerDocument& doc, DesignCanvas& canvas, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_canvas(canvas) {
    setObjectName(QStringLiteral("PropertyEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // No horizontal scroll bar: the inner widget follows the panel's width, and the widgets with
    // ignored size policies shrink with it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(6, 6, 6, 6);

    // The title starts empty; refresh() writes the kind and name of the chosen object, the object
    // count, or the band type.
    m_title = caption(QString(), inner);
    col->addWidget(m_title);
    m_nothing = new QLabel(tr("Select an object or a band to see its properties."), inner);
    m_nothing->setWordWrap(true);
    m_nothing->setStyleSheet(QStringLiteral("color: #6b7685"));
    col->addWidget(m_nothing);

    // Objects.
    m_objectPanel = new QWidget(inner);
    auto* objCol = new QVBoxLayout(m_objectPanel);
    objCol->setContentsMargins(0, 0, 0, 0);
    auto* general = new QGroupBox(tr("Position and size (mm)"), m_objectPanel);
    auto* gf = new QFormLayout(general);
    m_name = new QLineEdit(general);
    m_name->setObjectName(QStringLiteral("propName"));
    gf->addRow(tr("Name"), m_name);
    // Left and top may be negative (down to -1000 mm); width and height start at 0.
    m_x = spin("propX", -1000, 5000, 0.5, 2);
    m_y = spin("propY", -1000, 5000, 0.5, 2);
    m_w = spin("propW", 0, 5000, 0.5, 2);
    m_h = spin("propH", 0, 5000, 0.5, 2);
    auto* xy = new QHBoxLayout;
    xy->addWidget(m_x);
    xy->addWidget(m_y);
    gf->addRow(tr("Left, top"), xy);
    auto* wh = new QHBoxLayout;
    wh->addWidget(m_w);
    wh->addWidget(m_h);
    gf->addRow(tr("Width, height"), wh);
    objCol->addWidget(general);

    m_textBox = new QGroupBox(tr("Text"), m_objectPanel);
    auto* tf = new QFormLayout(m_textBox);
    m_text = new QPlainTextEdit(m_textBox);
    m_text->setObjectName(QStringLiteral("propText"));
    m_text->setFixedHeight(64);
    m_text->setToolTip(tr("Literal text with [expression] parts, e.g. [prod details.\"qty\"]"));
    tf->addRow(m_text);
    m_expressions = check("propExpressions", tr("Evaluate [expressions]"));
    tf->addRow(m_expressions);
    m_font = new QFontComboBox(m_textBox);
    m_font->setObjectName(QStringLiteral("propFont"));
    m_font->setEditable(true);
    tf->addRow(tr("Font"), m_font);
    m_size = spin("propSize", 1, 400, 1, 1);
    m_textColor = new ColorButton(false, m_textBox);
    m_textColor->setObjectName(QStringLiteral("propTextColor"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_size);
    sizeRow->addWidget(m_textColor);
    tf->addRow(tr("Size (pt), colour"), sizeRow);
    m_bold = check("propBold", tr("Bold"));
    m_italic = check("propItalic", tr("Italic"));
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(m_bold);
    styleRow->addWidget(m_italic);
    styleRow->addStretch();
    tf->addRow(styleRow);
    m_align = new QComboBox(m_textBox);
    m_align->setObjectName(QStringLiteral("propAlign"));
    m_align->addItems({tr("Left"), tr("Right"), tr("Centre"), tr("Justify")});
    m_valign = new QComboBox(m_textBox);
    m_valign->setObjectName(QStringLiteral("propVAlign"));
    m_valign->addItems({tr("Top"), tr("Middle"), tr("Bottom")});
    auto* alignRow = new QHBoxLayout;
    alignRow->addWidget(m_align);
    alignRow->addWidget(m_valign);
    tf->addRow(tr("Alignment"), alignRow);
    m_rtl = check("propRtl", tr("Right to left"));
    m_wrap = check("propWrap", tr("Word wrap"));
    auto* flowRow = new QHBoxLayout;
    flowRow->addWidget(m_rtl);
    flowRow->addWidget(m_wrap);
    flowRow->addStretch();
    tf->addRow(flowRow);
    m_autoSize = check("propAutoSize", tr("Grow to fit the text (auto-size)"));
    tf->addRow(m_autoSize);
    // What happens to text that does not fit its box.
    m_clip = check("propClip", tr("Clip to the box"));
    m_shrink = check("propShrink", tr("Shrink to fit"));
    m_elide = check("propElide", tr("End cut-off text with \u2026"));
    auto* fitRow = new QHBoxLayout;
    fitRow->addWidget(m_clip);
    fitRow->addWidget(m_shrink);
    fitRow->addWidget(m_elide);
    fitRow->addStretch();
    tf->addRow(fitRow);
    m_format = new QComboBox(m_textBox);
    m_format->setObjectName(QStringLiteral("propFormat"));
    m_format->setEditable(true);
    // The first preset is an empty format; the box is editable, so any other format text can be
    // typed.
    m_format->addItems({QString(), QStringLiteral("%2.2n"), QStringLiteral("%2.0n"), QStringLiteral("%2.3n"),
                        QStringLiteral("%2.2f"), QStringLiteral("%2.0f")});
    m_format->setToolTip(tr("%W.Dn: grouped number with D decimals; %W.Df: plain number"));
    m_decimal = new QLineEdit(m_textBox);
    m_decimal->setObjectName(QStringLiteral("propDecimal"));
    // The decimal separator is a single character; its handler makes an edit only when exactly one
    // character is present.
    m_decimal->setMaxLength(1);
    m_decimal->setFixedWidth(32);
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_format, 1);
    formatRow->addWidget(new QLabel(tr("Decimal"), m_textBox));
    formatRow->addWidget(m_decimal);
    tf->addRow(tr("Number format"), formatRow);
    objCol->addWidget(m_textBox);

    m_frameBox = new QGroupBox(tr("Frame lines"), m_objectPanel);
    auto* fr = new QGridLayout(m_frameBox);
    // Index i is the side's bit (1 << i) in ReportObject::frame: 0 left, 1 top, 2 right, 3 bottom;
    // i / 2 and i % 2 place them on a two by two grid.
    const char* frameNames[] = {"propFrameLeft", "propFrameTop", "propFrameRight", "propFrameBottom"};
    const QString frameTexts[] = {tr("Left"), tr("Top"), tr("Right"), tr("Bottom")};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = check(frameNames[i], frameTexts[i]);
        fr->addWidget(m_frame[i], i / 2, i % 2);
    }
    objCol->addWidget(m_frameBox);

    m_lineBox = new QGroupBox(tr("Lines and fill"), m_objectPanel);
    auto* lf = new QFormLayout(m_lineBox);
    m_lineWidth = spin("propLineWidth", 0, 50, 0.5, 2);
    // The line colour cannot be none, while the fill can (its button is built with allowNone set).
    m_lineColor = new ColorButton(false, m_lineBox);
    m_lineColor->setObjectName(QStringLiteral("propLineColor"));
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(m_lineWidth);
    lineRow->addWidget(m_lineColor);
    // The line width is written to the object as entered, without the unit conversion the geometry
    // goes through.
    lf->addRow(tr("Width (px), colour"), lineRow);
    m_fill = new ColorButton(true, m_lineBox);
    m_fill->setObjectName(QStringLiteral("propFill"));
    // The fill's label is kept as a member so refresh() can hide it together with the fill button.
    m_fillLabel = new QLabel(tr("Fill"), m_lineBox);
    lf->addRow(m_fillLabel, m_fill);
    objCol->addWidget(m_lineBox);

    m_pictureBox = new QGroupBox(tr("Picture"), m_objectPanel);
    auto* pf = new QVBoxLayout(m_pictureBox);
    m_loadPicture = new QPushButton(tr("Load picture…"), m_pictureBox);
    m_loadPicture->setObjectName(QStringLiteral("propLoadPicture"));
    pf->addWidget(m_loadPicture);
    m_keepAspect = check("propKeepAspect", tr("Keep aspect ratio"));
    pf->addWidget(m_keepAspect);
    objCol->addWidget(m_pictureBox);

    m_qrBox = new QGroupBox(tr("QR code"), m_objectPanel);
    auto* qf = new QFormLayout(m_qrBox);
    m_qrText = new QPlainTextEdit(m_qrBox);
    m_qrText->setObjectName(QStringLiteral("propQrText"));
    m_qrText->setFixedHeight(96);
    m_qrText->setToolTip(tr("What the code holds: text with [expression] parts, e.g. "
                            "https://shop.example/orders/[order head.\"order_id\"]"));
    qf->addRow(m_qrText);
    m_qrTaxInvoice = new QPushButton(tr("Tax invoice content"), m_qrBox);
    m_qrTaxInvoice->setObjectName(QStringLiteral("propQrTaxInvoice"));
    m_qrTaxInvoice->setToolTip(
        tr("The seller, VAT number, time and amounts of the order, as tax invoices print "
           "them; empty while no VAT registration number is set"));
    qf->addRow(m_qrTaxInvoice);
    m_qrLevel = new QComboBox(m_qrBox);
    m_qrLevel->setObjectName(QStringLiteral("propQrLevel"));
    // Each level's item data is its one letter, which is what the handler stores and what
    // refresh() looks up.
    m_qrLevel->addItem(tr("M (15 %)"), QStringLiteral("M"));
    m_qrLevel->addItem(tr("Q (25 %)"), QStringLiteral("Q"));
    m_qrLevel->addItem(tr("H (30 %)"), QStringLiteral("H"));
    m_qrLevel->setToolTip(tr("How much of the code may be damaged and still read; more makes the modules "
                             "smaller"));
    qf->addRow(tr("Error correction"), m_qrLevel);
    objCol->addWidget(m_qrBox);
    col->addWidget(m_objectPanel);

    // Bands.
    m_bandPanel = new QGroupBox(tr("Band"), inner);
    auto* bf = new QFormLayout(m_bandPanel);
    m_bandType = new QLabel(m_bandPanel);
    bf->addRow(tr("Type"), m_bandType);
    m_bandName = new QLineEdit(m_bandPanel);
    m_bandName->setObjectName(QStringLiteral("bandName"));
    bf->addRow(tr("Name"), m_bandName);
    m_bandHeight = spin("bandHeight", 0, 5000, 0.5, 2);
    bf->addRow(tr("Height (mm)"), m_bandHeight);
    m_bandDataset = new QComboBox(m_bandPanel);
    m_bandDataset->setObjectName(QStringLiteral("bandDataset"));
    m_bandDataset->setEditable(true);
    m_bandDatasetLabel = new QLabel(tr("Dataset"), m_bandPanel);
    bf->addRow(m_bandDatasetLabel, m_bandDataset);
    m_bandCondition = new QLineEdit(m_bandPanel);
    m_bandCondition->setObjectName(QStringLiteral("bandCondition"));
    m_bandConditionLabel = new QLabel(tr("Condition"), m_bandPanel);
    bf->addRow(m_bandConditionLabel, m_bandCondition);
    m_bandPrintWhen = new QLineEdit(m_bandPanel);
    m_bandPrintWhen->setObjectName(QStringLiteral("bandPrintWhen"));
    // Only the expression is stored (trimmed); this panel does not evaluate it.
    m_bandPrintWhen->setToolTip(tr("The band prints only where this expression gives a value that is neither "
                                   "empty nor zero; leave it empty to print the band always"));
    bf->addRow(tr("Print when"), m_bandPrintWhen);
    col->addWidget(m_bandPanel);
    col->addStretch();
    // Let the boxes shrink with the panel instead of pushing it wider.
    for (QWidget* w : std::initializer_list<QWidget*>{m_font, m_align, m_valign, m_format, m_name, m_bandName,
                                                      m_bandDataset, m_bandCondition, m_bandPrintWhen})
        w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
    // Set after the size policy, so the font box does not shrink below 120 pixels.
    m_font->setMinimumWidth(120);

    // Edits.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& v) {
        // A name is edited only with a single object chosen, so several objects never receive the
        // same name at once.
        if (m_canvas.selection().size() == 1)
            editObjects(tr("Name"), QStringLiteral("name"), [&](ReportObject& o) { o.name = v; });
    });
    // Wires one geometry box: `which` picks left, top, width or height in the array below, and the
    // box's millimetres are converted to the object's own unit. Each field gets its own key
    // ("geometry0" to "geometry3").
    const auto geometryEdit = [this](QDoubleSpinBox* box, int which) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, which](double v) {
            editObjects(tr("Position and size"), QStringLiteral("geometry%1").arg(which),
                        [&](ReportObject& o) {
                            double* field[] = {&o.geometry.left, &o.geometry.top, &o.geometry.width,
                                               &o.geometry.height};
                            *field[which] = toUnit(v, o.geometry.unit);
                        });
        });
    };
    geometryEdit(m_x, 0);
    geometryEdit(m_y, 1);
    geometryEdit(m_w, 2);
    geometryEdit(m_h, 3);
    // textChanged also fires for setPlainText() in refresh(); editObjects() drops those calls
    // while m_refreshing is set.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const QString v = m_text->toPlainText();
        editObjects(tr("Text"), QStringLiteral("text"), [&](ReportObject& o) { o.text = v; });
    });
    connect(m_expressions, &QCheckBox::toggled, this, [this](bool on) {
        // The on/off settings pass an empty key, while typed or stepped values pass a key of their
        // own.
        editObjects(tr("Expressions"), {}, [&](ReportObject& o) { o.expressions = on; });
    });
    connect(m_font, &QFontComboBox::editTextChanged, this, [this](const QString& family) {
        // An empty family, for instance while the editable box is cleared before typing a new one,
        // is not stored.
        if (!family.isEmpty())
            editObjects(tr("Font"), QStringLiteral("font"), [&](ReportObject& o) { o.fontFamily = family; });
    });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editObjects(tr("Font size"), QStringLiteral("size"), [&](ReportObject& o) { o.fontSize = v; });
    });
    connect(m_textColor, &ColorButton::colorChosen, this, [this](const QColor& c) {
        editObjects(tr("Text colour"), {}, [&](ReportObject& o) { o.textColor = c; });
    });
    connect(m_bold, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(tr("Bold"), {}, [&](ReportObject& o) { o.bold = on; }); });
    connect(m_italic, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(tr("Italic"), {}, [&](ReportObject& o) { o.italic = on; }); });
    // The index is cast straight to HAlign, so the order of the items above (Left, Right, Centre,
    // Justify) must match the enumeration; -1, sent when the box has no current item, is skipped.
    connect(m_align, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            editObjects(tr("Alignment"), {}, [&](ReportObject& o) { o.hAlign = HAlign(i); });
    });
    // Likewise, Top, Middle and Bottom must follow VAlign's order.
    connect(m_valign, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            editObjects(tr("Vertical alignment"), {}, [&](ReportObject& o) { o.vAlign = VAlign(i); });
    });
    connect(m_rtl, &QCheckBox::toggled, this, [this](bool on) {
        editObjects(tr("Right to left"), {}, [&](ReportObject& o) { o.rightToLeft = on; });
    });
    connect(m_wrap, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(tr("Word wrap"), {}, [&](ReportObject& o) { o.wordWrap = on; }); });
    connect(m_autoSize, &QCheckBox::toggled, this,
            [this](bool on) { editObjects(tr("Auto-size"), {}, [&](ReportObject& o) { o.autoSize = on; }); });
    connect(m_clip, &QCheckBox::toggled, this, [this](bool on) {
        editObjects(tr("Clip to the box"), {}, [&](ReportObject& o) { o.clip = on; });
    });
    connect(m_shrink, &QCheckBox::toggled, this, [this](bool on) {
        editObjects(tr("Shrink to fit"), {}, [&](ReportObject& o) { o.shrinkToFit = on; });
    });
    connect(m_elide, &QCheckBox::toggled, this, [this](bool on) {
        editObjects(tr("End cut-off text with \u2026"), {}, [&](ReportObject& o) { o.elide = on; });
    });
    connect(m_format, &QComboBox::editTextChanged, this, [this](const QString& f) {
        editObjects(tr("Number format"), QStringLiteral("format"),
                    [&](ReportObject& o) { o.numberFormat = f; });
    });
    connect(m_decimal, &QLineEdit::textEdited, this, [this](const QString& d) {
        if (d.size() == 1)
            editObjects(tr("Decimal separator"), {}, [&](ReportObject& o) { o.decimalSeparator = d.at(0); });
    });
    // Sets or clears one bit of the frame mask; for example Right (i = 2, bit 4) turned on with a
    // mask of 3 (left and top) gives 7.
    for (int i = 0; i < 4; ++i)
        connect(m_frame[i], &QCheckBox::toggled, this, [this, i](bool on) {
            editObjects(tr("Frame"), {}, [&](ReportObject& o) {
                const int side = 1 << i;
                o.frame = on ? (o.frame | side) : (o.frame & ~side);
            });
        });
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editObjects(tr("Line width"), QStringLiteral("lineWidth"), [&](ReportObject& o) { o.lineWidth = v; });
    });
    connect(m_lineColor, &ColorButton::colorChosen, this, [this](const QColor& c) {
        editObjects(tr("Line colour"), {}, [&](ReportObject& o) { o.lineColor = c; });
    });
    // Only text and rectangle objects take a fill; other kinds in a mixed selection keep theirs.
    connect(m_fill, &ColorButton::colorChosen, this, [this](const QColor& c) {
        editObjects(tr("Fill"), {}, [&](ReportObject& o) {
            if (o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::Rectangle)
                o.fill = c;
        });
    });
    connect(m_keepAspect, &QCheckBox::toggled, this, [this](bool on) {
        editObjects(tr("Keep aspect"), {}, [&](ReportObject& o) { o.keepAspect = on; });
    });
    // The picture comes from m_pictureSource; with no source, or empty data, nothing is changed,
    // and only picture objects in the selection take the data.
    connect(m_loadPicture, &QPushButton::clicked, this, [this] {
        const QByteArray data = m_pictureSource ? m_pictureSource() : QByteArray();
        if (!data.isEmpty())
            editObjects(tr("Picture"), {}, [&](ReportObject& o) {
                if (o.kind == ReportObject::Kind::Picture)
                    o.imageData = data;
            });
    });

    // The QR content is the object's text field, the same field the text box edits, under a key of
    // its own.
    connect(m_qrText, &QPlainTextEdit::textChanged, this, [this] {
        const QString v = m_qrText->toPlainText();
        editObjects(tr("QR code content"), QStringLiteral("qrText"), [&](ReportObject& o) { o.text = v; });
    });
    // Replaces the content of every chosen object with the expression
    // report::invoiceQrExpression() gives.
    connect(m_qrTaxInvoice, &QPushButton::clicked, this, [this] {
        editObjects(tr("QR code content"), {},
                    [](ReportObject& o) { o.text = report::invoiceQrExpression(); });
    });
    // The level comes from the item data; with no current item (index -1) the data is empty and
    // nothing is stored.
    connect(m_qrLevel, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString level = m_qrLevel->itemData(i).toString();
        if (level.size() == 1)
            editObjects(tr("Error correction"), {}, [&](ReportObject& o) { o.qrLevel = level.at(0); });
    });

    // Band edits apply only while no object is chosen; editBand() checks that.
    connect(m_bandName, &QLineEdit::textEdited, this, [this](const QString& v) {
        editBand(tr("Band name"), QStringLiteral("bandName"), [&](Band& b) { b.name = v; });
    });
    // The box shows millimetres; the value is converted to the band's own unit as for object
    // geometry.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editBand(tr("Band height"), QStringLiteral("bandHeight"),
                 [&](Band& b) { b.height = toUnit(v, b.unit); });
    });
    // currentTextChanged fires both for typing and for picking from the list; only master data
    // bands store a dataset.
    connect(m_bandDataset, &QComboBox::currentTextChanged, this, [this](const QString& v) {
        editBand(tr("Band dataset"), QStringLiteral("bandDataset"), [&](Band& b) {
            if (b.type == BandType::MasterData)
                b.dataset = v;
        });
    });
    connect(m_bandCondition, &QLineEdit::textEdited, this, [this](const QString& v) {
        // A group header without a condition cannot be read back: an empty box keeps the last condition.
        if (!v.trimmed().isEmpty())
            editBand(tr("Group condition"), QStringLiteral("bandCondition"),
                     [&](Band& b) { b.condition = v; });
    });
    connect(m_bandPrintWhen, &QLineEdit::textEdited, this, [this](const QString& v) {
        editBand(tr("Print when"), QStringLiteral("bandPrintWhen"),
                 [&](Band& b) { b.printWhen = v.trimmed(); });
    });

    // Every change to the document, including the ones made here, and every new selection refresh
    // the panel.
    connect(&m_doc, &DesignerDocument::changed, this, &PropertyEditor::refresh);
    connect(&m_canvas, &DesignCanvas::selectionChanged, this, &PropertyEditor::refresh);
    refresh();
}

// Refills the dataset list, with an empty first entry for "no dataset". The clear and the new
// items would change the box's text, so m_refreshing is set meanwhile; its previous value is
// restored rather than cleared, and refresh() then puts the current band's dataset back.
void PropertyEditor::setDatasets(const QStringList& names) {
    const bool was = m_refreshing;
    m_refreshing = true;
    m_bandDataset->clear();
    m_bandDataset->addItem(QString());
    m_bandDataset->addItems(names);
    m_refreshing = was;
    refresh();
}

// Focuses the QR content box when the QR group is shown, otherwise the text box, with its whole
// text selected so typing replaces it.
void PropertyEditor::focusText() {
    QPlainTextEdit* box = m_qrBox->isVisible() ? m_qrText : m_text;
    box->setFocus();
    box->selectAll();
}

// Applies `f` to every chosen object inside one change() call, so an edit of several objects is
// one change. Nothing happens while refresh() is filling the widgets or when nothing is chosen.
void PropertyEditor::editObjects(const QString& text, const QString& key,
                                 const std::function<void(ReportObject&)>& f) {
    if (m_refreshing || m_canvas.selection().isEmpty())
        return;
    // The selection is copied before the change; each reference names its page, band and object by
    // index.
    const QList<ObjectRef> sel = m_canvas.selection();
    m_doc.change(
        text,
        [&](report::Report& r) {
            for (const ObjectRef& ref : sel)
                f(r.pages[ref.page].bands[ref.band].objects[ref.object]);
        },
        key);
}

// Applies `f` to the canvas's current band on its current page, only while no object is chosen and
// a band is current (index 0 or more).
void PropertyEditor::editBand(const QString& text, const QString& key, const std::function<void(Band&)>& f) {
    const int band = m_canvas.currentBand();
    if (m_refreshing || !m_canvas.selection().isEmpty() || band < 0)
        return;
    const int page = m_canvas.pageIndex();
    m_doc.change(
        text, [&](report::Report& r) { f(r.pages[page].bands[band]); }, key);
}

// Fills every widget from the document. m_refreshing stays set throughout, so the signals the
// setters below fire make no edits.
void PropertyEditor::refresh() {
    m_refreshing = true;
    const QList<ObjectRef> sel = m_canvas.selection();
    // Values are read from the first chosen object only; with several chosen, the others may hold
    // different values than the panel shows.
    const report::ReportObject* first = sel.isEmpty() ? nullptr : m_doc.object(sel.first());
    const int band = m_canvas.currentBand();
    // No page when the canvas's page index lies beyond the report's pages; the band panel then
    // stays hidden.
    const report::Page* page = m_canvas.pageIndex() < m_doc.report().pages.size()
                                   ? &m_doc.report().pages[m_canvas.pageIndex()]
                                   : nullptr;
    m_objectPanel->setVisible(first);
    // The band panel shows only without a chosen object and with a band index that exists on the
    // page.
    m_bandPanel->setVisible(!first && page && band >= 0 && band < page->bands.size());
    m_nothing->setVisible(!m_objectPanel->isVisible() && !m_bandPanel->isVisible());
    if (first) {
        // Starts with every property bit set and keeps only the bits each chosen object's type
        // has, so a group shows only when all chosen objects share it; for example types with text
        // and frame, and with frame and lines, leave only the frame group. An object with no type
        // does not narrow the set.
        int props = ~0;
        for (const ObjectRef& r : sel)
            if (const auto* o = m_doc.object(r))
                if (const DesignerObjectType* t = designerObjectType(o->kind))
                    props &= t->properties;
        const DesignerObjectType* type = designerObjectType(first->kind);
        // One object gives "kind: name"; several give a count, such as "3 objects".
        m_title->setText(sel.size() == 1
                             ? QStringLiteral("%1: %2").arg(type ? type->label : QString(), first->name)
                             : tr("%1 objects").arg(sel.size()));
        m_name->setEnabled(sel.size() == 1);
        // Texts are only set when they differ, so the text the user is typing, which comes back
        // through changed and refresh(), keeps its cursor.
        if (m_name->text() != first->name)
            m_name->setText(first->name);
        // DesignCanvas::rectMm() gives millimetres, the unit the geometry boxes show.
        const QRectF r = DesignCanvas::rectMm(*first);
        m_x->setValue(r.left());
        m_y->setValue(r.top());
        m_w->setValue(r.width());
        m_h->setValue(r.height());
        m_textBox->setVisible(props & DesignerObjectType::TextProps);
        m_frameBox->setVisible(props & DesignerObjectType::FrameProps);
        // The lines group shows for either line or fill properties; the fill row inside it is
        // hidden on its own below.
        m_lineBox->setVisible(props & (DesignerObjectType::LineProps | DesignerObjectType::FillProps));
        m_fill->setVisible(props & DesignerObjectType::FillProps);
        m_fillLabel->setVisible(props & DesignerObjectType::FillProps);
        m_pictureBox->setVisible(props & DesignerObjectType::PictureProps);
        m_qrBox->setVisible(props & DesignerObjectType::QrProps);
        // The text box and the QR content box both show the object's text, since both edit the
        // same field.
        if (m_text->toPlainText() != first->text)
            m_text->setPlainText(first->text);
        if (m_qrText->toPlainText() != first->text)
            m_qrText->setPlainText(first->text);
        // A level letter with no matching item gives index -1, leaving the box with no current
        // item.
        m_qrLevel->setCurrentIndex(m_qrLevel->findData(QString(first->qrLevel)));
        m_expressions->setChecked(first->expressions);
        if (m_font->currentText() != first->fontFamily)
            m_font->setEditText(first->fontFamily);
        m_size->setValue(first->fontSize);
        m_textColor->setColorQuietly(first->textColor);
        m_bold->setChecked(first->bold);
        m_italic->setChecked(first->italic);
        m_align->setCurrentIndex(int(first->hAlign));
        m_valign->setCurrentIndex(int(first->vAlign));
        m_rtl->setChecked(first->rightToLeft);
        m_wrap->setChecked(first->wordWrap);
        m_autoSize->setChecked(first->autoSize);
        m_clip->setChecked(first->clip);
        m_shrink->setChecked(first->shrinkToFit);
        m_elide->setChecked(first->elide);
        if (m_format->currentText() != first->numberFormat)
            m_format->setEditText(first->numberFormat);
        m_decimal->setText(QString(first->decimalSeparator));
        for (int i = 0; i < 4; ++i)
            m_frame[i]->setChecked(first->frame & (1 << i));
        m_lineWidth->setValue(first->lineWidth);
        m_lineColor->setColorQuietly(first->lineColor);
        m_fill->setColorQuietly(first->fill);
        m_keepAspect->setChecked(first->keepAspect);
    } else if (m_bandPanel->isVisible()) {
        const Band& b = page->bands[band];
        m_title->setText(tr("Band: %1").arg(bandTypeText(b.type)));
        m_bandType->setText(bandTypeText(b.type));
        if (m_bandName->text() != b.name)
            m_bandName->setText(b.name);
        // heightMm() converts back to millimetres for the box, which editBand() converts to the
        // band's unit again.
        m_bandHeight->setValue(b.heightMm());
        const bool data = b.type == BandType::MasterData;
        m_bandDataset->setVisible(data);
        m_bandDatasetLabel->setVisible(data);
        if (m_bandDataset->currentText() != b.dataset)
            m_bandDataset->setEditText(b.dataset);
        const bool group = b.type == BandType::GroupHeader;
        m_bandCondition->setVisible(group);
        m_bandConditionLabel->setVisible(group);
        // The condition and print-when boxes are not overwritten while they have focus: an emptied
        // condition box makes no edit, and a refresh would otherwise refill it under the user's
        // typing.
        if (m_bandCondition->text() != b.condition && !m_bandCondition->hasFocus())
            m_bandCondition->setText(b.condition);
        if (m_bandPrintWhen->text() != b.printWhen && !m_bandPrintWhen->hasFocus())
            m_bandPrintWhen->setText(b.printWhen);
    } else {
        m_title->setText(tr("Properties"));
    }
    // From here on, widget signals count as the user's edits again.
    m_refreshing = false;
}

} // namespace quillerby
