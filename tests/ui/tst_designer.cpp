// The report designer driven with the mouse and keys: objects, fields, bands, properties, undo, files.

#include "report/invoice/invoicereport.h"
#include "report/io/templatefile.h"
#include "report/qr/taxinvoiceqr.h"
#include "report/render/renderer.h"
#include "report/render/reportfonts.h"
#include "reports/designcanvas.h"
#include "reports/designerwindow.h"
#include "reports/propertyeditor.h"
#include "support/qrdecoder.h"
#include "support/scriptedprompter.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace quillerby;
using namespace quillerby::report;

namespace {

// Encodes a 6 × 4 dark cyan image in the given format in memory; the picture test checks that size
// after loading.
QByteArray imageBytes(const char* format) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A failing QVERIFY here returns only from this helper; the failure is still recorded against the
// running test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable file gives an empty array rather than a failure, so the caller's comparison shows
// the problem.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Scene coordinates are millimetres. The event goes to the viewport in its pixels, which is where
// the view receives mouse input. Moves carry no button of their own, and `buttons` says what is
// held.
void mouse(DesignCanvas* c, QEvent::Type type, QPointF sceneMm, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF at = c->mapFromScene(sceneMm);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, c->viewport()->mapToGlobal(at), button, buttons, mods);
    QApplication::sendEvent(c->viewport(), &e);
}

// The release carries no held buttons, as a real release does.
void click(DesignCanvas* c, QPointF sceneMm) {
    mouse(c, QEvent::MouseButtonPress, sceneMm, Qt::LeftButton);
    mouse(c, QEvent::MouseButtonRelease, sceneMm, Qt::NoButton);
}

// Moves to the midpoint and then to the target, so the canvas sees the motion before the release
// lands at the target.
void drag(DesignCanvas* c, QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(c, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    mouse(c, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, mods);
    mouse(c, QEvent::MouseMove, to, Qt::LeftButton, mods);
    mouse(c, QEvent::MouseButtonRelease, to, Qt::NoButton, mods);
}

// Drags `field` of `dataset` from the designer's data list and drops it at `sceneMm`.
bool dropField(DesignerWindow& w, const QString& dataset, const QString& field, QPointF sceneMm) {
    QTreeWidget* tree = w.dataTree();
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == dataset)
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                if (tree->topLevelItem(i)->child(j)->text(0) == field)
                    item = tree->topLevelItem(i)->child(j);
    if (!item)
        return false;
    // mimeData hands back a new object that the caller owns, so the unique_ptr frees it after the
    // drop.
    std::unique_ptr<QMimeData> mime(tree->model()->mimeData({tree->indexFromItem(item)}));
    if (!mime)
        return false;
    DesignCanvas* c = w.canvas();
    const QPoint at = c->mapFromScene(sceneMm);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->viewport(), &move);
    // A refused move means the canvas would not take a drop there, so the drop is not sent.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->viewport(), &drop);
    return drop.isAccepted();
}

// A designer on `report`, shown, at a zoom where a pixel is well under the 1 mm grid.
struct Designer {
    // Declared before `window`, so the directory and the prompter exist when the window's
    // initializer uses them, and they outlive it.
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    DesignerWindow window;
    // An empty file name gives a window with no path; roundTrip then opens a file into it.
    explicit Designer(const Report& report = DesignerWindow::newReport("prod details"),
                      const QString& file = QStringLiteral("x.fr3"))
        : window(report, file.isEmpty() ? QString() : dir.filePath(file), invoiceDesignerContext(),
                 prompter) {
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        canvas()->setZoom(2);
    }
    DesignCanvas* canvas() { return window.canvas(); }
    const Report& report() { return window.document().report(); }
    const Band& band(int i) { return report().pages[0].bands[i]; }
    QString path() { return window.document().path(); }
    // A position given relative to a band's body in millimetres, turned into scene millimetres:
    // in(1, 20.3, 1.2) lies 20.3 mm right of and 1.2 mm below band 1's top-left corner.
    QPointF in(int band, double x, double y) {
        return canvas()->bandBodyRect(band).topLeft() + QPointF(x, y);
    }
};

Geometry mm(double x, double y, double w, double h) {
    return Geometry{x, y, w, h, Unit::Mm};
}

// The codes a reader finds in `image`; fails the test when the reader itself fails.
QStringList codesIn(const QImage& image) {
    QString error;
    const QStringList codes = testing::decodeQrCodes(image, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    // A reader failure turns into a one-item list that matches no expected code, so the comparison
    // fails and shows it.
    return error.isEmpty() ? codes : QStringList{QStringLiteral("reader failed")};
}

// The canvas as it shows object `ref`, without the selection's handles.
QImage onCanvas(DesignCanvas* c, const ObjectRef& ref) {
    // Clearing the selection keeps the handles out of the picture, and the canvas is scrolled so
    // the object is in view before the grab.
    c->setSelection({});
    c->ensureVisible(c->objectRect(ref), 20, 20);
    const QRect box = c->mapFromScene(c->objectRect(ref)).boundingRect();
    // 12 px of canvas are kept on each side of the object, so a code is grabbed with white around
    // it.
    return c->viewport()->grab(box.adjusted(-12, -12, 12, 12)).toImage();
}

// Whether `image` shows anything but white.
bool inked(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff)
                return true;
    return false;
}

} // namespace

class TestDesigner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(quillerby::report::registerReportFonts()); }
    void designATextBoundToAField();
    void arrangeObjectsAndBands();
    void propertyEdits_data();
    void propertyEdits();
    void variablesAndPageSetUp();
    void pictureKeptInsideTheTemplate();
    void qrCodeDesigned();
    void qrCodeLevel_data();
    void qrCodeLevel();
    void roundTrip_data();
    void roundTrip();
    void unsavedChangesOnClose_data();
    void unsavedChangesOnClose();
    void failedSaveKeepsTheChanges();
};

// One text placed from the toolbar and one dropped from the data list, then moved, resized,
// nudged, undone, saved and laid out.
void TestDesigner::designATextBoundToAField() {
    Designer d;
    // Bands of a new report: title, master data on "prod details", page footer.
    QCOMPARE(d.band(1).type, BandType::MasterData);

    // A text from the toolbar, put down with a click; its corner goes to the 1 mm grid.
    d.window.action("actionAddText")->trigger();
    // Clicked at 20.3 × 1.2 mm, the text's corner snaps to 20 × 1 mm and it gets a default size of
    // 30 × 5 mm.
    click(d.canvas(), d.in(1, 20.3, 1.2));
    QCOMPARE(d.band(1).objects.size(), 1);
    QCOMPARE(d.band(1).objects[0].geometry, mm(20, 1, 30, 5));
    QCOMPARE(d.band(1).objects[0].name, QStringLiteral("Text1"));
    // The tool is unchecked after one object, so the next click selects instead of placing.
    QVERIFY(!d.window.action("actionAddText")->isChecked());

    // A field dragged from the data list becomes a text bound to it.
    QVERIFY(dropField(d.window, "prod details", "qty", d.in(1, 60.2, 0.4)));
    QCOMPARE(d.band(1).objects.size(), 2);
    const ReportObject& field = d.band(1).objects[1];
    QCOMPARE(field.text, QStringLiteral("[prod details.\"qty\"]"));
    QCOMPARE(field.name, QStringLiteral("Text2"));
    QCOMPARE(field.geometry, mm(60, 0, 30, 5));
    QCOMPARE(d.canvas()->selection(), (QList<ObjectRef>{{0, 1, 1}}));

    // Moved with the mouse, then resized by its lower right handle.
    drag(d.canvas(), d.in(1, 75, 2.5), d.in(1, 85.2, 2.5));
    QCOMPARE(d.band(1).objects[1].geometry, mm(70, 0, 30, 5));
    // The handle sits at the object's lower right (70 + 30, 0 + 5). Dragged by 5.1 × 0.9 mm, the
    // size becomes 35.1 × 5.9 mm and snaps to 35 × 6.
    drag(d.canvas(), d.in(1, 100, 5), d.in(1, 105.1, 5.9));
    QCOMPARE(d.band(1).objects[1].geometry, mm(70, 0, 35, 6));

    // Arrow keys: three steps are one undo step.
    d.canvas()->setFocus();
    // Each Right press moves the object 1 mm, 70 → 73.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(d.canvas(), Qt::Key_Right);
    QCOMPARE(d.band(1).objects[1].geometry.left, 73.0);
    // One undo takes back all three key moves, and the next undo takes back the resize.
    d.window.action("actionUndo")->trigger();
    QCOMPARE(d.band(1).objects[1].geometry.left, 70.0);
    d.window.action("actionUndo")->trigger();
    QCOMPARE(d.band(1).objects[1].geometry, mm(70, 0, 30, 5));
    d.window.action("actionRedo")->trigger();
    QCOMPARE(d.band(1).objects[1].geometry, mm(70, 0, 35, 6));

    // Saved, the file holds the design, and it lays out with the field's values where it was put.
    QVERIFY(d.window.document().isModified());
    d.window.action("actionSave")->trigger();
    QVERIFY(!d.window.document().isModified());
    QVERIFY(d.prompter.shown.isEmpty());
    const Report saved = Report::load(d.path());
    QCOMPARE(saved, d.report());
    const QByteArray xml = readFile(d.path());
    // y at 0 is not written among the attributes.
    QVERIFY2(xml.contains(R"(<text name="Text2" x="70" w="35" h="6">)"), xml);
    // The sample invoice's two data rows give two copies of Text2 with quantities 2 and 1.
    const PreparedDocument doc = prepareSampleInvoice(saved);
    const QList<PreparedItem> qty = doc.itemsNamed(0, QStringLiteral("Text2"));
    QCOMPARE(qty.size(), 2);
    QCOMPARE(qty[0].text, QStringLiteral("2"));
    QCOMPARE(qty[1].text, QStringLiteral("1"));
    QCOMPARE(qty[0].rect.left(), 10.0 + 70.0);
    QCOMPARE(qty[0].rect.width(), 35.0);

    // Every step undoes back to where the designer began.
    while (d.window.document().undoStack()->canUndo())
        d.window.document().undoStack()->undo();
    QCOMPARE(d.report(), DesignerWindow::newReport("prod details"));
}

// Selection, alignment, snapping, clipboard, band height and band order, moving across bands, and
// key moves of a px object.
void TestDesigner::arrangeObjectsAndBands() {
    Report r = DesignerWindow::newReport("prod details");
    ReportObject a;
    a.name = "A";
    a.text = "A";
    a.geometry = mm(10, 1, 30, 5);
    ReportObject b = a;
    b.name = "B";
    b.geometry = mm(50, 3, 20, 4);
    r.pages[0].bands[0].objects = {a, b};
    Designer d(r);
    DesignCanvas* c = d.canvas();

    // A rubber band over both selects both, the first by position leading.
    drag(c, d.in(0, 5, 0.5), d.in(0, 75, 9));
    QCOMPARE(c->selection(), (QList<ObjectRef>{{0, 0, 0}, {0, 0, 1}}));
    d.window.action("actionAlignTop")->trigger();
    d.window.action("actionSameWidth")->trigger();
    // Align top moves B's top to A's 1 mm, and same width makes B 30 mm like A.
    QCOMPARE(d.band(0).objects[1].geometry, mm(50, 1, 30, 4));
    d.window.action("actionAlignRight")->trigger();
    // Align right puts B's right edge on A's 40 mm: 40 − 30 = 10. The undo after it takes back
    // only this step, leaving B at 50 × 1.
    QCOMPARE(d.band(0).objects[1].geometry.left, 10.0);
    d.window.action("actionUndo")->trigger();

    // Moved near another object's edge, with the grid off, it snaps to that edge.
    d.window.action("actionSnap")->trigger();
    QVERIFY(!c->snapToGrid());
    c->setSelection({{0, 0, 1}});
    // B moves by −9.5 × +0.3 mm from 50 × 1, to 40.5 × 1.3 before snapping.
    drag(c, d.in(0, 60, 3), d.in(0, 50.5, 3.3)); // left edge 40.5 mm, A's right edge at 40 mm
    QCOMPARE(d.band(0).objects[1].geometry.left, 40.0);
    QCOMPARE(d.band(0).objects[1].geometry.top, 1.0); // A's top edge, 0.3 mm away
    // Turns the grid back on for the steps below.
    d.window.action("actionSnap")->trigger();

    // Copy and paste: copies with names of their own, shifted off the originals; cut takes them away.
    c->setSelection({{0, 0, 0}, {0, 0, 1}});
    d.window.action("actionCopy")->trigger();
    d.window.action("actionPaste")->trigger();
    QCOMPARE(d.band(0).objects.size(), 4);
    QCOMPARE(d.band(0).objects[2].name, QStringLiteral("Text1"));
    QCOMPARE(d.band(0).objects[3].name, QStringLiteral("Text2"));
    // A's copy is shifted 2 mm on each axis, 10 × 1 → 12 × 3. Both copies take fresh Text names
    // because A and B are not text names.
    QCOMPARE(d.band(0).objects[2].geometry, mm(12, 3, 30, 5));
    QCOMPARE(c->selection(), (QList<ObjectRef>{{0, 0, 2}, {0, 0, 3}}));
    // Cut removes the selected copies and paste brings them back. Delete then removes the pasted
    // pair, which paste had left selected.
    d.window.action("actionCut")->trigger();
    QCOMPARE(d.band(0).objects.size(), 2);
    d.window.action("actionPaste")->trigger();
    QCOMPARE(d.band(0).objects.size(), 4);
    QTest::keyClick(c, Qt::Key_Delete);
    QCOMPARE(d.band(0).objects.size(), 2);

    // A band's lower edge drags its height (to the grid).
    const double titleHeight = d.band(0).height;
    const QPointF edge = c->bandBodyRect(0).bottomLeft() + QPointF(60, 0);
    // Dragged down 4.2 mm, the edge snaps to the grid, so the band grows by 4 mm.
    drag(c, edge, edge + QPointF(0, 4.2));
    QCOMPARE(d.band(0).height, titleHeight + 4);

    // Bands: a group header goes before the data, grouped on its dataset's first field; moved and removed.
    d.window.addBand(BandType::GroupHeader);
    QCOMPARE(d.band(1).type, BandType::GroupHeader);
    QCOMPARE(d.band(1).condition, QStringLiteral("[prod details.\"order_id\"]"));
    QCOMPARE(c->currentBand(), 1);
    // Moving a band up carries the current band index with it. Removing the band removes the
    // current one.
    d.window.action("actionBandUp")->trigger();
    QCOMPARE(d.band(0).type, BandType::GroupHeader);
    QCOMPARE(c->currentBand(), 0);
    d.window.action("actionRemoveBand")->trigger();
    QCOMPARE(d.band(0).type, BandType::ReportTitle);
    QCOMPARE(d.report().pages[0].bands.size(), 3);
    // Moving an object onto another band puts it there, at the same place on the page.
    c->setSelection({{0, 0, 0}});
    const QPointF from = c->objectRect({0, 0, 0}).center();
    // A's centre is at 25 × 3.5 mm in band 0. Dropped at 30 × 3.5 mm in band 2, the page footer,
    // its corner goes to 15 × 1.
    drag(c, from, d.in(2, 30, 3.5)); // grabbed at its centre, 15 mm right of and 2.5 mm below its corner
    QCOMPARE(d.band(0).objects.size(), 1);
    QCOMPARE(d.band(2).objects.size(), 1);
    QCOMPARE(d.band(2).objects[0].name, QStringLiteral("A"));
    QCOMPARE(d.band(2).objects[0].geometry, mm(15, 1, 30, 5));

    // An object placed in px stays in px when the keys move it: 1 mm right, 0.1 mm down.
    ReportObject px;
    px.name = "Px";
    // 96 px is one inch at 96 px per inch, so 1 mm is 96 / 25.4 ≈ 3.78 px.
    px.geometry = Geometry{96, 0, 96, 19, Unit::Px};
    r = d.report();
    r.pages[0].bands[0].objects << px;
    // Replaces the document with the edited report, at the same path.
    d.window.document().reset(r, d.path());
    c->setSelection({{0, 0, 1}});
    QTest::keyClick(c, Qt::Key_Right);
    QTest::keyClick(c, Qt::Key_Down, Qt::ControlModifier);
    // Right adds 1 mm, 96 + 3.78 = 99.78 px. Ctrl+Down adds 0.1 mm, 0.378 → 0.38 px. Width and
    // height are untouched.
    QCOMPARE(d.band(0).objects[1].geometry, (Geometry{99.78, 0.38, 96, 19, Unit::Px}));
}

// Each row names an editor widget, the value to enter (check state, combo index or text, spin
// value, or typed text), whether the object is placed in px, and a fragment the written template
// must then hold.
void TestDesigner::propertyEdits_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("px");
    QTest::addColumn<QString>("written");

    QTest::newRow("bold") << "propBold"
                          << "1" << false << R"(bold="1")";
    QTest::newRow("italic") << "propItalic"
                            << "1" << false << R"(italic="1")";
    QTest::newRow("right to left") << "propRtl"
                                   << "1" << false << R"(rtl="1")";
    QTest::newRow("auto-size") << "propAutoSize"
                               << "1" << false << R"(autoSize="1")";
    QTest::newRow("no clipping") << "propClip"
                                 << "0" << false << R"(clip="0")";
    QTest::newRow("shrink to fit") << "propShrink"
                                   << "1" << false << R"(shrink="1")";
    QTest::newRow("ellipsis") << "propElide"
                              << "1" << false << R"(elide="1")";
    QTest::newRow("no word wrap") << "propWrap"
                                  << "0" << false << R"(wrap="0")";
    QTest::newRow("literal text") << "propExpressions"
                                  << "0" << false << R"(expressions="0")";
    QTest::newRow("align right") << "propAlign"
                                 << "1" << false << R"(align="right")";
    QTest::newRow("align centre") << "propAlign"
                                  << "2" << false << R"(align="center")";
    QTest::newRow("justify") << "propAlign"
                             << "3" << false << R"(align="justify")";
    QTest::newRow("bottom") << "propVAlign"
                            << "2" << false << R"(valign="bottom")";
    QTest::newRow("font size") << "propSize"
                               << "14" << false << R"(size="14")";
    QTest::newRow("font") << "propFont"
                          << "DejaVu Sans" << false << R"(font="DejaVu Sans")";
    QTest::newRow("number format") << "propFormat"
                                   << "%2.2n" << false << R"(format="%2.2n")";
    QTest::newRow("decimal comma") << "propDecimal"
                                   << "," << false << R"(decimal=",")";
    QTest::newRow("frame left") << "propFrameLeft"
                                << "1" << false << R"(frame="left")";
    QTest::newRow("frame bottom") << "propFrameBottom"
                                  << "1" << false << R"(frame="bottom")";
    QTest::newRow("fill") << "propFill"
                          << "#ffff00" << false << R"(fill="#ffff00")";
    QTest::newRow("text colour") << "propTextColor"
                                 << "#c00000" << false << R"(color="#c00000")";
    QTest::newRow("line colour") << "propLineColor"
                                 << "#0000ff" << false << R"(lineColor="#0000ff")";
    QTest::newRow("line width") << "propLineWidth"
                                << "2.5" << false << R"(lineWidth="2.5")";
    QTest::newRow("left") << "propX"
                          << "12.5" << false << R"(x="12.5")";
    QTest::newRow("top") << "propY"
                         << "2" << false << R"(y="2")";
    QTest::newRow("width") << "propW"
                           << "40" << false << R"(w="40")";
    QTest::newRow("height") << "propH"
                            << "7.5" << false << R"(h="7.5")";
    // 25.4 mm entered for a px object is written as 96 px, one inch.
    QTest::newRow("left in px") << "propX"
                                << "25.4" << true << R"(x="96")";
    // 12.7 mm, half an inch, is written as 48 px.
    QTest::newRow("height in px") << "propH"
                                  << "12.7" << true << R"(h="48")";
    QTest::newRow("name") << "propName"
                          << "Amount" << false << R"(name="Amount")";
    QTest::newRow("text") << "propText"
                          << "Total: [Page#]" << false << R"(>Total: [Page#]</text>)";
}

// Enters one property through its widget, checks the template fragment and a lossless read-back,
// then checks that one undo restores the template exactly.
void TestDesigner::propertyEdits() {
    QFETCH(QString, widget);
    QFETCH(QString, value);
    QFETCH(bool, px);
    QFETCH(QString, written);

    Report r = DesignerWindow::newReport();
    ReportObject o;
    o.name = "Price";
    o.text = "[prod details.\"price\"]";
    // In px, 113.39 × 18.9 is 30 × 5 mm at 3.78 px per mm, the size of the mm case.
    o.geometry = px ? Geometry{0, 0, 113.39, 18.9, Unit::Px} : mm(3, 0, 30, 5);
    r.pages[0].bands[1].objects = {o};
    Designer d(r);
    d.canvas()->setSelection({{0, 1, 0}});
    const QByteArray before = writeTemplate(d.report());
    // The fragment must be absent before the edit, or the check after it would prove nothing.
    QVERIFY(!before.contains(written.toUtf8()));

    QWidget* w = d.window.propertyEditor()->findChild<QWidget*>(widget);
    QVERIFY2(w && w->isVisible(), qPrintable(widget));
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        // Clicks only when the state must change, at 8 px from the left where the indicator is
        // drawn.
        if (box->isChecked() != (value == "1"))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Editable combos take the text; the others take the index given in the row.
        if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            combo->setCurrentIndex(value.toInt());
        }
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
        spin->setValue(value.toDouble());
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // Select all first, so the typed value replaces the old text.
        line->selectAll();
        QTest::keyClicks(line, value);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->selectAll();
        QTest::keyClicks(text, value);
    } else if (auto* color = qobject_cast<ColorButton*>(w)) {
        color->choose(QColor(value));
    } else {
        QFAIL("no way to edit this widget");
    }
    const QByteArray after = writeTemplate(d.report());
    QVERIFY2(after.contains(written.toUtf8()), after);
    // Written back, the file reads as the designer holds it.
    QCOMPARE(readTemplate(after, "x"), d.report());
    // One edit is one undo step, however many keys it took.
    d.window.action("actionUndo")->trigger();
    QCOMPARE(writeTemplate(d.report()), before);
}

// Variables edited in their table, then page set-up through its dialog, each change one undo step.
void TestDesigner::variablesAndPageSetUp() {
    Designer d;
    // Variables: added, named and given an expression in the table, removed again; each edit one step.
    QTableWidget* table = d.window.variableTable();
    d.window.findChild<QPushButton*>("ButtonAddVariable")->click();
    QCOMPARE(table->rowCount(), 1);
    table->item(0, 0)->setText("Net");
    table->item(0, 1)->setText(R"(SUM([prod details."line_total"]) / 1.05)");
    QCOMPARE(d.report().variables, (QList<Variable>{{"Net", R"(SUM([prod details."line_total"]) / 1.05)"}}));
    table->item(0, 0)->setText(""); // a variable keeps a name
    QCOMPARE(d.report().variables.value(0).name, QStringLiteral("Net"));
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Net"));
    // Undo takes back the expression edit only. The new variable started with "0", and the refused
    // blank name added no step.
    d.window.action("actionUndo")->trigger();
    QCOMPARE(d.report().variables.value(0).expression, QStringLiteral("0"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("0"));
    d.window.action("actionRedo")->trigger();
    table->setCurrentCell(0, 0);
    d.window.findChild<QPushButton*>("ButtonRemoveVariable")->click();
    QVERIFY(d.report().variables.isEmpty());
    QCOMPARE(table->rowCount(), 0);

    // Page set-up: paper, orientation and margins in one step.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->objectName() == "PageSetupDialog");
        auto* paper = dialog->findChild<QComboBox*>("PaperBox");
        // The paper entry is found by its text starting with "A5".
        paper->setCurrentIndex(paper->findText("A5", Qt::MatchStartsWith));
        dialog->findChild<QRadioButton*>("Landscape")->setChecked(true);
        dialog->findChild<QDoubleSpinBox*>("MarginLeft")->setValue(12.5);
        dialog->findChild<QDoubleSpinBox*>("MarginBottom")->setValue(0);
        dialog->accept();
    });
    const Page before = d.report().pages[0];
    d.window.action("actionPageSetup")->trigger();
    const Page& page = d.report().pages[0];
    // A5 stays stored as 148 × 210 in portrait figures with the landscape flag set; the canvas
    // shows it turned.
    QCOMPARE(page.width, 148.0);
    QCOMPARE(page.height, 210.0);
    QVERIFY(page.landscape);
    QCOMPARE(page.marginLeft, 12.5);
    // The top margin, not touched in the dialog, keeps its 10 mm.
    QCOMPARE(page.marginTop, 10.0);
    QCOMPARE(page.marginBottom, 0.0);
    QCOMPARE(d.canvas()->sheetSize().width(), 210.0); // the canvas shows the sheet turned
    d.window.action("actionUndo")->trigger();
    // One undo restores paper, orientation and both margins together.
    QCOMPARE(d.report().pages[0], before);
}

void TestDesigner::pictureKeptInsideTheTemplate() {
    Designer d;
    // Cancelled: no picture (a picture without an image could not be read back).
    d.window.action("actionAddPicture")->trigger();
    // No file name is queued for the prompter, and the click places nothing.
    click(d.canvas(), d.in(0, 5, 2));
    QVERIFY(d.band(0).objects.isEmpty());

    // A BMP is kept as PNG, which templates hold; the file stands alone once saved.
    const QString bmp = d.dir.filePath("logo.bmp");
    writeFile(bmp, imageBytes("BMP"));
    d.prompter.fileNames.enqueue(bmp);
    d.window.action("actionAddPicture")->trigger();
    click(d.canvas(), d.in(0, 5, 2));
    QCOMPARE(d.band(0).objects.size(), 1);
    const ReportObject pic = d.band(0).objects[0];
    QCOMPARE(pic.kind, ReportObject::Kind::Picture);
    // Starts with the PNG signature, although the file read was a BMP.
    QVERIFY(pic.imageData.startsWith("\x89PNG"));
    QVERIFY(d.window.save());
    // The source file is removed before loading, so the loaded image can only come from the
    // template itself.
    QFile::remove(bmp);
    const Report saved = Report::load(d.path());
    QCOMPARE(saved.pages[0].bands[0].objects[0].imageData, pic.imageData);
    QCOMPARE(QImage::fromData(pic.imageData).size(), QSize(6, 4));

    // A JPEG is kept as it is.
    const QString jpg = d.dir.filePath("logo.jpg");
    const QByteArray jpeg = imageBytes("JPG");
    writeFile(jpg, jpeg);
    d.prompter.fileNames.enqueue(jpg);
    // The selected picture's image is replaced from the next queued file.
    d.window.propertyEditor()->findChild<QPushButton*>("propLoadPicture")->click();
    QCOMPARE(d.band(0).objects[0].imageData, jpeg);
}

// A QR code placed, shown on the canvas, edited, saved, printed and reset to the tax invoice
// content.
void TestDesigner::qrCodeDesigned() {
    Report r = DesignerWindow::newReport("prod details");
    // The title band is made 40 mm high so that the 30 mm code fits inside it.
    r.pages[0].bands[0].height = 40;
    Designer d(r);
    // From the toolbar, put down with a click; it starts with what tax invoices print, at level M.
    d.window.action("actionAddQrCode")->trigger();
    // Clicked at 12.3 × 1.2 mm, the code snaps to 12 × 1 with a default 30 × 30 mm size.
    click(d.canvas(), d.in(0, 12.3, 1.2));
    QCOMPARE(d.band(0).objects.size(), 1);
    const ObjectRef ref{0, 0, 0};
    QCOMPARE(d.band(0).objects[0].kind, ReportObject::Kind::QrCode);
    QCOMPARE(d.band(0).objects[0].name, QStringLiteral("QrCode1"));
    QCOMPARE(d.band(0).objects[0].geometry, mm(12, 1, 30, 30));
    QCOMPARE(d.band(0).objects[0].text, invoiceQrExpression());
    QCOMPARE(d.band(0).objects[0].qrLevel, QChar('M'));

    // The canvas shows the code of the sample invoice, readable as printed.
    const QString sampleTlv =
        taxInvoiceQrText({"Sample Shop", "300000000000003", "2024-03-05T17:42:09Z", "135.75", "5.75"});
    QCOMPARE(codesIn(onCanvas(d.canvas(), ref)), QStringList{sampleTlv});

    // Content, position and size from the property editor.
    d.canvas()->setSelection({ref});
    auto* content = d.window.propertyEditor()->findChild<QPlainTextEdit*>("propQrText");
    QVERIFY(content && content->isVisible());
    QVERIFY(!d.window.propertyEditor()->findChild<QWidget*>("propText")->isVisible());
    QCOMPARE(content->toPlainText(), invoiceQrExpression());
    content->selectAll();
    QTest::keyClicks(content, R"(https://shop.example/orders/[order head."order_id"])");
    d.window.propertyEditor()->findChild<QDoubleSpinBox*>("propW")->setValue(24);
    d.window.propertyEditor()->findChild<QDoubleSpinBox*>("propH")->setValue(26);
    d.window.propertyEditor()->findChild<QDoubleSpinBox*>("propX")->setValue(100);
    // The field reference is filled from the sample order, id 1001.
    QCOMPARE(codesIn(onCanvas(d.canvas(), ref)), QStringList{"https://shop.example/orders/1001"});

    // What the sample rows cannot give is a grey placeholder, no code.
    d.canvas()->setSelection({ref});
    content->selectAll();
    // A field the sample data lacks leaves the code with no content to encode.
    QTest::keyClicks(content, R"([order head."no_such_field"])");
    QCOMPARE(d.report().pages[0].bands[0].objects[0].text, R"([order head."no_such_field"])");
    const QImage placeholder = onCanvas(d.canvas(), ref);
    QVERIFY(d.canvas()->qrSymbol(ref).isEmpty());
    // The placeholder is still drawn, not blank, but it holds no readable code.
    QVERIFY(inked(placeholder));
    QCOMPARE(codesIn(placeholder), QStringList());
    // Typing the content was one step.
    d.window.action("actionUndo")->trigger();
    QCOMPARE(d.band(0).objects[0].text, R"(https://shop.example/orders/[order head."order_id"])");

    // Saved, the engine reads it back as designed and prints the code the canvas showed.
    QVERIFY(d.window.save());
    const QByteArray xml = readFile(d.path());
    QVERIFY2(
        xml.contains(R"(<qrcode name="QrCode1" x="100" y="1" w="24" h="26">https://shop.example/orders/)"),
        xml);
    const Report saved = Report::load(d.path());
    QCOMPARE(saved, d.report());
    const PreparedDocument doc = prepareSampleInvoice(saved);
    // The printed page decodes to the same content the canvas showed.
    QCOMPARE(codesIn(renderPage(doc.pages[0], 150)), QStringList{"https://shop.example/orders/1001"});

    // The tax invoice content comes back with one click.
    d.canvas()->setSelection({ref});
    d.window.propertyEditor()->findChild<QPushButton*>("propQrTaxInvoice")->click();
    QCOMPARE(d.band(0).objects[0].text, invoiceQrExpression());
}

// Index 0 is M, the default, which is not written. Indexes 1 and 2 choose Q and H.
void TestDesigner::qrCodeLevel_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QChar>("level");
    QTest::addColumn<QString>("written");
    QTest::newRow("Q") << 1 << QChar('Q') << R"(level="Q")";
    QTest::newRow("H") << 2 << QChar('H') << R"(level="H")";
}

void TestDesigner::qrCodeLevel() {
    QFETCH(int, index);
    QFETCH(QChar, level);
    QFETCH(QString, written);
    Report r = DesignerWindow::newReport();
    r.pages[0].bands[0].objects = {invoiceQrCode("Qr", 5, 0, 30)};
    Designer d(r);
    const ObjectRef ref{0, 0, 0};
    d.canvas()->setSelection({ref});
    const QByteArray before = writeTemplate(d.report());
    // The default level leaves no level attribute in the file.
    QVERIFY(!before.contains("level="));

    auto* box = d.window.propertyEditor()->findChild<QComboBox*>("propQrLevel");
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->currentIndex(), 0);
    box->setCurrentIndex(index);
    QCOMPARE(d.band(0).objects[0].qrLevel, level);
    const QByteArray after = writeTemplate(d.report());
    QVERIFY2(after.contains(written.toUtf8()), after);
    QCOMPARE(readTemplate(after, "x"), d.report());
    // The canvas draws the symbol at that level.
    const QString content = *sampleQrContent(invoiceDesignerContext(), d.report(), ref);
    QCOMPARE(d.canvas()->qrSymbol(ref).modules, encodeQr(content, level).modules);
    // The levels must give different symbols for this content, or the check above could not tell
    // them apart.
    QVERIFY(encodeQr(content, level).modules != encodeQr(content, 'M').modules);

    d.window.action("actionUndo")->trigger();
    QCOMPARE(writeTemplate(d.report()), before);
    // Undo also puts the combo back to M.
    QCOMPARE(box->currentIndex(), 0);
}

// One row per .fr3 file under the source tree that readTemplate accepts, plus the built-in receipt
// and a file with every element and attribute.
void TestDesigner::roundTrip_data() {
    QTest::addColumn<QByteArray>("xml");

    QDirIterator it(QStringLiteral(QUILLERBY_SOURCE_DIR), {QStringLiteral("*.fr3")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Build output and .git folders are skipped.
        if (path.contains(QLatin1String("/build")) || path.contains(QLatin1String("/.git/")))
            continue;
        // Every template the engine reads; fixtures of broken files are not templates.
        try {
            readTemplate(readFile(path), path);
        } catch (const std::exception&) {
            continue;
        }
        // The row is named by its path relative to the source tree.
        QTest::newRow(qPrintable(QDir(QStringLiteral(QUILLERBY_SOURCE_DIR)).relativeFilePath(path)))
            << readFile(path);
    }
    QTest::newRow("built-in receipt") << writeTemplate(builtInReceipt());

    // Every element and attribute the template reader knows, none at its default.
    const QByteArray png = imageBytes("PNG").toBase64();
    QByteArray all = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
 <variable name="Total before vat">SUM([prod details."line_total"])</variable>
 <variable name="Note">"a" + 'b'</variable>
 <page name="Invoice" width="148" height="210" orientation="landscape" margins="1.5 2 3 4.25">
  <band type="title" name="T" height="30.5">
   <picture name="Logo" x="1" y="2" w="20" h="10" unit="px" keepAspect="0">PNGDATA</picture>
   <text name="T1" x="1.25" y="12" w="73" h="8" expressions="0" font="DejaVu Sans" size="14" bold="1" italic="1" color="#123456" align="justify" valign="bottom" rtl="1" wrap="0" autoSize="1" format="%2.2n" decimal="," frame="left bottom" lineWidth="2" lineColor="#00ff00" fill="#80ffff00">line&#13;
two &amp; &lt;three&gt;</text>
   <line name="L" y="21" w="73" lineWidth="0.5" lineColor="#ff0000"/>
   <rectangle name="R" x="1" y="1" w="10" h="10" unit="px" lineWidth="3" lineColor="#0000ff" fill="#ffff00"/>
   <qrcode name="Q" x="40" y="1" w="60" h="56" unit="px" level="H">https://shop.example/[order head."order_id"]</qrcode>
  </band>
  <band type="pageHeader" height="6"><text w="0" h="5" frame="all">[Page#] / [TotalPages#]</text></band>
  <band type="columnHeader" height="6"/>
  <band type="groupHeader" name="G" height="6" condition="[prod details.&quot;order_id&quot;]"/>
  <band type="data" name="md" dataset="prod details" height="30" unit="px">
   <text x="85" w="100" h="30" unit="px" format="%2.0f" valign="center">[prod details."line_total"]</text>
  </band>
  <band type="groupFooter" height="6"/>
  <band type="columnFooter" height="6"/>
  <band type="summary" height="6"/>
  <band type="pageFooter" height="6"/>
 </page>
 <page><band type="data" height="5"/></page>
</report>
)";
    // The placeholder becomes the PNG as base64, the form a picture's content takes in the file.
    all.replace("PNGDATA", png);
    QTest::newRow("every element and attribute") << all;
}

// A file opened, touched, undone and saved again must read back the same and equal the written
// form of the original byte for byte.
void TestDesigner::roundTrip() {
    QFETCH(QByteArray, xml);
    const Report original = readTemplate(xml, "fixture");
    Designer d(DesignerWindow::newReport(), QString());
    const QString file = d.dir.filePath("original.fr3");
    writeFile(file, xml);
    QVERIFY(d.window.openFile(file));
    QCOMPARE(d.report(), original);

    // Touch everything and take it back, so that the file is written from the designer's own state.
    d.canvas()->selectAll();
    d.canvas()->moveSelection(1, 1);
    d.canvas()->resizeSelection(1, 1);
    d.window.action("actionUndo")->trigger();
    d.window.action("actionUndo")->trigger();
    // After two undos the document counts as unmodified again.
    QVERIFY(!d.window.document().isModified());
    d.window.addBand(BandType::Summary);
    d.window.action("actionUndo")->trigger();

    const QString copy = d.dir.filePath("copy.fr3");
    d.prompter.fileNames.enqueue(copy);
    // saveAs writes to the next queued file name and adopts it as the document's path.
    QVERIFY(d.window.saveAs());
    QCOMPARE(Report::load(copy), original);
    QCOMPARE(readFile(copy), writeTemplate(original));
    QCOMPARE(d.path(), copy);
}

// The answer to the close question, whether the file should then exist, and whether the window
// should be gone.
void TestDesigner::unsavedChangesOnClose_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("closed");
    QTest::newRow("yes saves and closes") << int(PromptAnswer::Yes) << true << true;
    QTest::newRow("no closes without saving") << int(PromptAnswer::No) << false << true;
    QTest::newRow("cancel stays open") << int(PromptAnswer::Cancel) << false << false;
}

void TestDesigner::unsavedChangesOnClose() {
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, closed);
    Designer d;
    // Unchanged, it closes without a question.
    d.window.close();
    QVERIFY(!d.window.isVisible());
    QVERIFY(d.prompter.shown.isEmpty());

    d.window.show();
    d.window.addBand(BandType::Summary);
    d.prompter.answers.enqueue(PromptAnswer(answer));
    d.window.close();
    QCOMPARE(d.prompter.texts(), QStringList{"Save the changes to the report \"x.fr3\"?"});
    QCOMPARE(d.prompter.shown[0].buttons, PromptButtons::YesNoCancel);
    // The temporary directory starts empty, so the file exists only if Yes saved it.
    QCOMPARE(QFile::exists(d.path()), saved);
    QCOMPARE(!d.window.isVisible(), closed);
    if (saved)
        QCOMPARE(Report::load(d.path()), d.report());
}

// A failed Save As leaves the document's path, its unsaved state and the old file as they were,
// and a failed save on close keeps the window open.
void TestDesigner::failedSaveKeepsTheChanges() {
    Designer d;
    const QString target = d.dir.filePath("kept.fr3");
    writeFile(target, writeTemplate(builtInReceipt()));
    // The document now points at the file holding the built-in receipt.
    d.window.document().reset(d.report(), target);
    d.window.addBand(BandType::Summary);
    // The file cannot be replaced while a directory stands in the way of its temporary copy.
    const QString blocked = d.dir.filePath("missing/kept.fr3");
    d.prompter.fileNames.enqueue(blocked);
    // Fails because the "missing" folder does not exist in the temporary directory; one error
    // prompt follows.
    QVERIFY(!d.window.saveAs());
    QCOMPARE(d.prompter.shown.size(), 1);
    QCOMPARE(d.prompter.shown[0].kind, PromptKind::Error);
    QVERIFY(d.prompter.shown[0].text.startsWith("Cannot write report template"));
    QVERIFY(d.window.document().isModified());
    QCOMPARE(d.path(), target);
    QCOMPARE(Report::load(target), builtInReceipt());
    // Closing still asks, and a failed save keeps the window open.
    d.prompter.answers.enqueue(PromptAnswer::Yes);
    // With no file name queued, Yes saves to the document's own path.
    d.prompter.fileNames.clear();
    QFile::remove(target);
    // A folder now has the file's name, so that save fails too.
    QDir(d.dir.path()).mkdir("kept.fr3"); // the file's place is now taken by a folder
    d.window.close();
    QVERIFY(d.window.isVisible());
}

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
