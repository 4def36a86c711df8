/*
 * Builds the modal report designer around a DesignerDocument. A QMainWindow embedded in the dialog
 * holds the DesignCanvas, the property editor and a dock with the data fields and report
 * variables. It also holds the menus and toolbars, whose actions makeAction() creates and names.
 * Every edit here goes through m_doc.change(); the document's changed() signal and the canvas's
 * selection signal both refresh the variables table and the enabled actions. The DesignerContext
 * supplies the datasets offered for dragging and the function that prepares a report for preview
 * and for QR code samples. Closing, opening another file and starting a new report all pass
 * through maybeSave() first.
 */
#include "reports/designerwindow.h"

#include "common/error.h"
#include "orders/workingorders.h"
#include "report/invoice/invoicereport.h"
#include "reports/designcanvas.h"
#include "reports/designericons.h"
#include "reports/previewwindow.h"
#include "reports/propertyeditor.h"
#include "widgets/prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace quillerby {

using report::Band;
using report::BandType;
using report::ReportObject;

namespace {

// The data list: dragging a field carries its dataset and name.
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Names the canvas's field type as this tree's drag format.
    QStringList mimeTypes() const override { return {QString::fromLatin1(DesignCanvas::kFieldMime)}; }
    // Only fields can be dragged: a dataset row has no parent and gives nullptr. The data is the
    // dataset and the field joined by a newline, and the text is the bracketed expression; for
    // example, dataset "prod details" with field "qty" gives [prod details."qty"].
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto* mime = new QMimeData;
        const QTreeWidgetItem* item = items.first();
        mime->setData(QString::fromLatin1(DesignCanvas::kFieldMime),
                      (item->parent()->text(0) + QLatin1Char('\n') + item->text(0)).toUtf8());
        mime->setText(QStringLiteral("[%1.\"%2\"]").arg(item->parent()->text(0), item->text(0)));
        return mime;
    }
};

// The order that bands take on a page; the Add Band menu lists them in the same order.
const BandType kBandOrder[] = {BandType::ReportTitle,  BandType::PageHeader, BandType::ColumnHeader,
                               BandType::GroupHeader,  BandType::MasterData, BandType::GroupFooter,
                               BandType::ColumnFooter, BandType::Summary,    BandType::PageFooter};

// 9 is the length of kBandOrder. A type not in it ranks 0, as if it were a report title.
int bandRank(BandType t) {
    for (int i = 0; i < 9; ++i)
        if (kBandOrder[i] == t)
            return i;
    return 0;
}

// Width and height in mm, portrait; pageSetup() matches a page against these.
struct PaperPreset {
    const char* name;
    double width;
    double height;
};
const PaperPreset kPapers[] = {{"A3", 297, 420},         {"A4", 210, 297},        {"A5", 148, 210},
                               {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"Roll 80 mm", 80, 297},
                               {"Roll 77 mm", 77, 297},  {"Roll 58 mm", 58, 297}};

} // namespace

// ---------------------------------------------------------------------------------------------- context

DesignerContext
invoiceDesignerContext(std::function<report::PreparedDocument(const report::Report&)> prepare) {
    // The head dataset joins the head and seller fields into one row source. Without a prepare
    // function, the sample invoice is used.
    DesignerContext c;
    c.datasets = {{QStringLiteral("order head"),
                   WorkingTables::invoiceHeadFields() + WorkingTables::invoiceSellerFields()},
                  {QStringLiteral("prod details"), WorkingTables::invoiceItemFields()}};
    c.prepare = prepare ? std::move(prepare) : prepareSampleInvoice;
    return c;
}

// Builds one head row by taking each field of the head dataset, in its order, from the map below.
// A field the map lacks gets an empty value from QMap::value.
report::PreparedDocument prepareSampleInvoice(const report::Report& report) {
    const QMap<QString, QString> head = {
        {QStringLiteral("order_id"), QStringLiteral("1001")},
        {QStringLiteral("post_date"), QStringLiteral("2024-03-05 17:42:09")},
        {QStringLiteral("status"), QStringLiteral("processing")},
        {QStringLiteral("mobile"), QStringLiteral("0501234567")},
        {QStringLiteral("country"), QStringLiteral("SA")},
        {QStringLiteral("currency"), QStringLiteral("SAR")},
        {QStringLiteral("order_shipping"), QStringLiteral("15.00")},
        {QStringLiteral("shipping_tax"), QStringLiteral("0.75")},
        {QStringLiteral("Shipping_total"), QStringLiteral("15.75")},
        {QStringLiteral("cart_tax"), QStringLiteral("5.00")},
        {QStringLiteral("cart_subtotal"), QStringLiteral("100.00")},
        {QStringLiteral("tax_total"), QStringLiteral("5.75")},
        {QStringLiteral("discount_total"), QStringLiteral("0")},
        {QStringLiteral("discount_tax"), QStringLiteral("0")},
        {QStringLiteral("discount"), QStringLiteral("0")},
        {QStringLiteral("order_total"), QStringLiteral("135.75")},
        {QStringLiteral("payment_method"), QStringLiteral("Cash on delivery")},
        {QStringLiteral("cart_discount"), QStringLiteral("0")},
        {QStringLiteral("billing_email"), QStringLiteral("customer@example.com")},
        {QStringLiteral("_billing_first_name"), QStringLiteral("Sara")},
        {QStringLiteral("_billing_last_name"), QStringLiteral("Haddad")},
        {QStringLiteral("_billing_address_1"), QStringLiteral("12 King Fahd Road")},
        {QStringLiteral("_billing_city"), QStringLiteral("Riyadh")},
        {QStringLiteral("_shipping_first_name"), QStringLiteral("Sara")},
        {QStringLiteral("_shipping_last_name"), QStringLiteral("Haddad")},
        {QStringLiteral("_shipping_address_1"), QStringLiteral("12 King Fahd Road")},
        {QStringLiteral("_shipping_city"), QStringLiteral("Riyadh")},
        {QStringLiteral("order_fee"), QStringLiteral("10.00")},
        {QStringLiteral("order_fee_total"), QStringLiteral("10.00")},
        {QStringLiteral("order_fee_names"), QStringLiteral("Gift wrap")},
        {QStringLiteral("seller_name"), QStringLiteral("Sample Shop")},
        {QStringLiteral("seller_name_arabic"), QString::fromUtf8("متجر نموذجي")},
        {QStringLiteral("vat_registration_number"), QStringLiteral("300000000000003")},
        {QStringLiteral("invoice_time"), QStringLiteral("2024-03-05T17:42:09Z")},
        {QStringLiteral("invoice_total"), QStringLiteral("135.75")},
        {QStringLiteral("vat_total"), QStringLiteral("5.75")},
    };
    report::InvoiceDataset headRows{WorkingTables::invoiceHeadFields() + WorkingTables::invoiceSellerFields(),
                                    {}};
    QVariantList row;
    for (const QString& f : std::as_const(headRows.fields))
        row << head.value(f);
    headRows.rows << row;

    report::InvoiceDataset items{WorkingTables::invoiceItemFields(), {}};
    // Item rows are positional: the i-th string is the value of the i-th field of
    // invoiceItemFields().
    const QStringList item1 = {"1001", "2024-03-05 17:42:09", "2",     "2.50", "52.50", "0.05",
                               "LAMP", "Desk lamp",           "26.25", ""};
    const QStringList item2 = {"1001",  "2024-03-05 17:42:09", "1",     "2.50", "52.50", "0.05",
                               "CHAIR", "Reading chair",       "52.50", ""};
    for (const QStringList& values : {item1, item2}) {
        QVariantList r;
        for (const QString& v : values)
            r << v;
        items.rows << r;
    }
    return report::prepareInvoice(report, headRows, items);
}

// Returns nullopt when the context has no prepare function, the reference is out of range,
// preparing throws, or the prepared page holds no QR code with that name.
std::optional<QString> sampleQrContent(const DesignerContext& context, const report::Report& report,
                                       const ObjectRef& ref) {
    if (!context.prepare || ref.page < 0 || ref.page >= report.pages.size())
        return std::nullopt;
    const report::Page& page = report.pages[ref.page];
    if (ref.band < 0 || ref.band >= page.bands.size() || ref.object < 0 ||
        ref.object >= page.bands[ref.band].objects.size())
        return std::nullopt;
    const Band& band = page.bands[ref.band];
    // The object alone on a page of its own, in a band that reads the same rows as its own: a master data
    // band its first row, any other band the report's first rows.
    report::ReportObject o = band.objects[ref.object];
    // A fixed name lets itemsNamed() find this copy on page 0 of the result.
    o.name = QStringLiteral("DesignTimeSample");
    // Moves the object to the page's top-left, in mm, and makes it at least 1 mm each way, so an
    // object with zero width or height still yields a page with a size.
    o.geometry = {0, 0, std::max(1.0, o.geometry.widthMm()), std::max(1.0, o.geometry.heightMm()),
                  report::Unit::Mm};
    Band alone;
    alone.type = band.type == BandType::MasterData ? BandType::MasterData : BandType::ReportTitle;
    alone.dataset = band.type == BandType::MasterData ? band.dataset : QString();
    alone.height = o.geometry.height;
    alone.objects = {o};
    report::Page sheet;
    // The page is 1 mm wider than the object and three times its height plus 1 mm, with no
    // margins, so the object fits on the first page: a 30 × 30 mm code gives a 31 × 91 mm page.
    sheet.width = o.geometry.width + 1;
    sheet.height = o.geometry.height * 3 + 1;
    sheet.marginLeft = sheet.marginTop = sheet.marginRight = sheet.marginBottom = 0;
    sheet.bands = {alone};
    report::Report sample;
    // Copies the report's variables so content that uses them still evaluates.
    sample.variables = report.variables;
    sample.pages = {sheet};
    try {
        const report::PreparedDocument doc = context.prepare(sample);
        for (const report::PreparedItem& item : doc.itemsNamed(0, o.name))
            if (item.kind == report::PreparedItem::Kind::QrCode)
                return item.text;
    } catch (const std::exception&) {
        // Fields or variables the sample rows do not have, or a content too long for a code.
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------- window

report::Report DesignerWindow::newReport(const QString& dataset) {
    // Creates a first page with a report title of height 20, a master data band of height 6 bound
    // to `dataset`, and a page footer of height 8.
    report::Report r;
    report::Page page;
    Band title;
    title.type = BandType::ReportTitle;
    title.height = 20;
    Band data;
    data.type = BandType::MasterData;
    data.height = 6;
    data.dataset = dataset;
    Band footer;
    footer.type = BandType::PageFooter;
    footer.height = 8;
    page.bands = {title, data, footer};
    r.pages << page;
    return r;
}

// The order of calls matters. The document is reset before buildUi() because the canvas and
// property editor are built on it. buildActions() needs m_canvas and m_main, and updateActions()
// finds actions by the names buildActions() gave them. The changed() connection comes after the
// first fill, so the explicit refreshVariables() and updateActions() calls cover the initial
// state.
DesignerWindow::DesignerWindow(const report::Report& report, const QString& path, DesignerContext context,
                               Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_prompter(prompter) {
    setObjectName(QStringLiteral("DesignerWindow"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1280, 820);
    m_doc.reset(report, path);
    buildUi();
    buildActions();
    fillData();
    refreshVariables();
    connect(&m_doc, &DesignerDocument::changed, this, [this] {
        refreshVariables();
        updateActions();
    });
    // cleanChanged fires when the history reaches or leaves the saved state, which is exactly when
    // the modified mark in the title changes.
    connect(m_doc.undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    connect(m_canvas, &DesignCanvas::selectionChanged, this, &DesignerWindow::updateActions);
    updateTitle();
    updateActions();
    // Selects the first band only when the first page has one.
    if (!m_doc.report().pages.isEmpty() && !m_doc.report().pages.first().bands.isEmpty())
        m_canvas->selectBand(0);
}

// Looks actions up by object name among the dialog's children; an unknown name gives nullptr.
QAction* DesignerWindow::action(const QString& name) const {
    return findChild<QAction*>(name);
}

// Adding the action to the dialog is what lets its shortcut fire, and WidgetWithChildrenShortcut
// limits it to when focus is in this dialog. The tooltip adds the shortcut in the platform's form,
// e.g. "Save (Ctrl+S)". An empty slot connects nothing, for actions that the caller wires up
// itself.
QAction* DesignerWindow::makeAction(const char* name, const QString& text, const char* icon,
                                    const QKeySequence& key, std::function<void()> slot) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    if (icon)
        a->setIcon(designerIcon(icon));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    a->setToolTip(
        key.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    if (slot)
        connect(a, &QAction::triggered, this, std::move(slot));
    addAction(a);
    return a;
}

void DesignerWindow::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Qt::Widget makes the QMainWindow an ordinary child, which gives the dialog docks, toolbars,
    // a menu bar and a status bar.
    m_main = new QMainWindow(this);
    m_main->setWindowFlags(Qt::Widget);
    m_main->setDockOptions(QMainWindow::AnimatedDocks);
    layout->addWidget(m_main);

    m_canvas = new DesignCanvas(m_doc, m_main);
    // The canvas and the editor get callbacks rather than the window: one for choosing a picture
    // and one for the sample content of a QR code.
    m_canvas->setPictureSource([this] { return choosePicture(); });
    m_canvas->setQrSample([this](const report::Report& report, const ObjectRef& ref) {
        return sampleQrContent(m_context, report, ref);
    });
    m_main->setCentralWidget(m_canvas);

    m_props = new PropertyEditor(m_doc, *m_canvas, m_main);
    m_props->setPictureSource([this] { return choosePicture(); });
    QStringList names;
    for (const DesignerDataset& d : std::as_const(m_context.datasets))
        names << d.name;
    m_props->setDatasets(names);
    auto* propsDock = new QDockWidget(tr("Properties"), m_main);
    propsDock->setObjectName(QStringLiteral("DockProperties"));
    // Docks can be moved but not closed or floated.
    propsDock->setFeatures(QDockWidget::DockWidgetMovable);
    propsDock->setWidget(m_props);
    propsDock->setMinimumWidth(330);
    m_main->addDockWidget(Qt::RightDockWidgetArea, propsDock);

    auto* tabs = new QTabWidget(m_main);
    m_data = new FieldTree(tabs);
    m_data->setObjectName(QStringLiteral("DataTree"));
    m_data->setHeaderHidden(true);
    m_data->setDragEnabled(true);
    m_data->setDragDropMode(QAbstractItemView::DragOnly);
    tabs->addTab(m_data, tr("Data"));

    auto* varPanel = new QWidget(tabs);
    auto* varCol = new QVBoxLayout(varPanel);
    varCol->setContentsMargins(0, 4, 0, 0);
    m_variables = new QTableWidget(0, 2, varPanel);
    m_variables->setObjectName(QStringLiteral("VariableTable"));
    m_variables->setHorizontalHeaderLabels({tr("Variable"), tr("Expression")});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    m_variables->verticalHeader()->hide();
    varCol->addWidget(m_variables);
    auto* varButtons = new QHBoxLayout;
    auto* addVar = new QPushButton(tr("Add"), varPanel);
    addVar->setObjectName(QStringLiteral("ButtonAddVariable"));
    auto* removeVar = new QPushButton(tr("Remove"), varPanel);
    removeVar->setObjectName(QStringLiteral("ButtonRemoveVariable"));
    varButtons->addWidget(addVar);
    varButtons->addWidget(removeVar);
    varButtons->addStretch();
    varCol->addLayout(varButtons);
    tabs->addTab(varPanel, tr("Variables"));
    connect(addVar, &QPushButton::clicked, this, [this] {
        // Picks the first VariableN not yet used: with Variable1 and Variable2 present it adds
        // Variable3, with the expression "0".
        m_doc.change(tr("Add variable"), [](report::Report& r) {
            QString name;
            for (int i = 1;; ++i) {
                name = tr("Variable%1").arg(i);
                bool used = false;
                for (const report::Variable& v : r.variables)
                    used = used || v.name == name;
                if (!used)
                    break;
            }
            r.variables << report::Variable{name, QStringLiteral("0")};
        });
    });
    connect(removeVar, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is current, and then nothing is removed.
        const int row = m_variables->currentRow();
        if (row >= 0)
            m_doc.change(tr("Remove variable"), [row](report::Report& r) { r.variables.removeAt(row); });
    });
    connect(m_variables, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // refreshVariables() sets item texts itself, which raises cellChanged; the flag keeps
        // those changes from being recorded as edits.
        if (m_refreshingVariables)
            return;
        const QString text = m_variables->item(row, column)->text();
        // Refreshing writes the report's rows back, which puts the old name into the cell.
        if (column == 0 && text.trimmed().isEmpty()) {
            refreshVariables(); // a variable needs a name
            return;
        }
        // The lambda captures by reference, which holds because change() runs it before returning.
        // Setting the same text records nothing.
        m_doc.change(tr("Variable"), [&](report::Report& r) {
            if (row < r.variables.size())
                (column == 0 ? r.variables[row].name : r.variables[row].expression) = text;
        });
    });
    auto* dataDock = new QDockWidget(tr("Data and variables"), m_main);
    dataDock->setObjectName(QStringLiteral("DockData"));
    dataDock->setFeatures(QDockWidget::DockWidgetMovable);
    dataDock->setWidget(tabs);
    dataDock->setMinimumWidth(220);
    m_main->addDockWidget(Qt::LeftDockWidgetArea, dataDock);

    m_position = new QLabel(m_main);
    m_position->setMinimumWidth(160);
    m_selectionInfo = new QLabel(m_main);
    m_main->statusBar()->addWidget(m_selectionInfo, 1);
    m_main->statusBar()->addPermanentWidget(m_position);
    // Shows the cursor position in mm with one decimal.
    connect(m_canvas, &DesignCanvas::cursorMoved, this, [this](QPointF p) {
        m_position->setText(tr("x %1 mm   y %2 mm").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1));
    });
    connect(m_canvas, &DesignCanvas::editTextRequested, m_props, &PropertyEditor::focusText);
}

void DesignerWindow::buildActions() {
    // File.
    auto* newAct = makeAction("actionNew", tr("New"), "new", QKeySequence::New, [this] {
        // reset() may leave the clean state unchanged, in which case no cleanChanged fires, so the
        // title is set here for the new, untitled path. The new master data band binds to the last
        // dataset, or to none if there are no datasets.
        if (maybeSave()) {
            m_doc.reset(newReport(m_context.datasets.isEmpty() ? QString() : m_context.datasets.last().name),
                        QString());
            m_canvas->setPageIndex(0);
            updateTitle();
        }
    });
    auto* openAct =
        makeAction("actionOpen", tr("Open…"), "open", QKeySequence::Open, [this] { openTemplate(); });
    auto* saveAct = makeAction("actionSave", tr("Save"), "save", QKeySequence::Save, [this] { save(); });
    auto* saveAsAct =
        makeAction("actionSaveAs", tr("Save As…"), "saveAs", QKeySequence::SaveAs, [this] { saveAs(); });
    auto* previewAct = makeAction("actionPreview", tr("Preview"), "preview",
                                  QKeySequence(Qt::CTRL | Qt::Key_P), [this] { preview(); });
    auto* pageAct = makeAction("actionPageSetup", tr("Page Set-up…"), "page", {}, [this] { pageSetup(); });
    auto* closeAct = makeAction("actionClose", tr("Close"), nullptr, {}, [this] { close(); });

    // Edit.
    QAction* undo = m_doc.undoStack()->createUndoAction(this, tr("Undo"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setIcon(designerIcon("undo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(undo);
    QAction* redo = m_doc.undoStack()->createRedoAction(this, tr("Redo"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setIcon(designerIcon("redo"));
    // Two shortcuts: the platform's redo key and Ctrl+Y.
    redo->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(redo);
    auto* cut =
        makeAction("actionCut", tr("Cut"), "cut", QKeySequence::Cut, [this] { m_canvas->cutSelection(); });
    auto* copy = makeAction("actionCopy", tr("Copy"), "copy", QKeySequence::Copy,
                            [this] { m_canvas->copySelection(); });
    auto* paste =
        makeAction("actionPaste", tr("Paste"), "paste", QKeySequence::Paste, [this] { m_canvas->paste(); });
    auto* del =
        makeAction("actionDelete", tr("Delete"), "delete", {}, [this] { m_canvas->deleteSelection(); });
    auto* selectAll = makeAction("actionSelectAll", tr("Select All"), nullptr, QKeySequence::SelectAll,
                                 [this] { m_canvas->selectAll(); });

    // Insert: one checkable action per kind of object, from the table of object types.
    auto* insertGroup = new QActionGroup(this);
    // ExclusiveOptional keeps at most one insert tool checked and lets the checked tool be
    // unchecked by clicking it again.
    insertGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QList<QAction*> insertActions;
    for (const DesignerObjectType& type : designerObjectTypes()) {
        // For example, baseName "Text" gives actionAddText.
        const QByteArray name = "actionAdd" + type.baseName.toLatin1();
        auto* a = makeAction(name.constData(), tr("Add %1").arg(type.label), nullptr, {}, {});
        a->setIcon(type.icon());
        a->setCheckable(true);
        a->setActionGroup(insertGroup);
        const auto kind = type.kind;
        // Unchecking clears the canvas's insert kind only if it is still this action's kind.
        // Switching tools therefore can't clear the kind another action has just set, whichever
        // order the two toggled signals arrive in.
        connect(a, &QAction::toggled, this, [this, kind](bool on) {
            if (on)
                m_canvas->setInsertKind(kind);
            else if (m_canvas->insertKind() == kind)
                m_canvas->setInsertKind(std::nullopt);
        });
        insertActions << a;
    }
    // After an insert, every tool is unchecked, which through the toggled handler above also
    // clears the canvas's kind.
    connect(m_canvas, &DesignCanvas::insertFinished, this, [insertActions] {
        for (QAction* a : insertActions)
            a->setChecked(false);
    });

    auto* bandMenu = new QMenu(tr("Add Band"), this);
    for (BandType t : kBandOrder)
        bandMenu->addAction(bandTypeText(t), this, [this, t] { addBand(t); });
    // No slot: this action only carries the menu of band types.
    auto* addBandAct = makeAction("actionAddBand", tr("Add Band"), "bandAdd", {}, {});
    addBandAct->setMenu(bandMenu);
    auto* removeBandAct =
        makeAction("actionRemoveBand", tr("Remove Band"), "bandRemove", {}, [this] { removeBand(); });
    auto* bandUp = makeAction("actionBandUp", tr("Move Band Up"), "bandUp", {}, [this] { moveBand(-1); });
    auto* bandDown =
        makeAction("actionBandDown", tr("Move Band Down"), "bandDown", {}, [this] { moveBand(1); });

    // Arrange.
    using A = DesignCanvas::Align;
    using S = DesignCanvas::SameSize;
    // Six align actions, then three size actions. The menu and the toolbar split the list at 6 to
    // put a separator between the groups.
    QList<QAction*> arrange = {
        makeAction("actionAlignLeft", tr("Align Left Edges"), "alignLeft", {},
                   [this] { m_canvas->alignSelection(A::Left); }),
        makeAction("actionAlignHCenter", tr("Align Centres Horizontally"), "alignHCenter", {},
                   [this] { m_canvas->alignSelection(A::HCenter); }),
        makeAction("actionAlignRight", tr("Align Right Edges"), "alignRight", {},
                   [this] { m_canvas->alignSelection(A::Right); }),
        makeAction("actionAlignTop", tr("Align Top Edges"), "alignTop", {},
                   [this] { m_canvas->alignSelection(A::Top); }),
        makeAction("actionAlignVCenter", tr("Align Centres Vertically"), "alignVCenter", {},
                   [this] { m_canvas->alignSelection(A::VCenter); }),
        makeAction("actionAlignBottom", tr("Align Bottom Edges"), "alignBottom", {},
                   [this] { m_canvas->alignSelection(A::Bottom); }),
        makeAction("actionSameWidth", tr("Same Width"), "sameWidth", {},
                   [this] { m_canvas->sameSizeSelection(S::Width); }),
        makeAction("actionSameHeight", tr("Same Height"), "sameHeight", {},
                   [this] { m_canvas->sameSizeSelection(S::Height); }),
        makeAction("actionSameSize", tr("Same Size"), "sameSize", {},
                   [this] { m_canvas->sameSizeSelection(S::Both); }),
    };

    // View.
    auto* gridAct = makeAction("actionShowGrid", tr("Show Grid"), "grid", {}, {});
    gridAct->setCheckable(true);
    // Checked before connecting, so the canvas is told only of later toggles.
    gridAct->setChecked(true);
    connect(gridAct, &QAction::toggled, m_canvas, &DesignCanvas::setShowGrid);
    auto* snapAct = makeAction("actionSnap", tr("Snap to Grid"), "snap", {}, {});
    snapAct->setCheckable(true);
    snapAct->setChecked(true);
    connect(snapAct, &QAction::toggled, m_canvas, &DesignCanvas::setSnapToGrid);
    // Zoom steps by a factor of 1.25: 100% gives 125%, then 156.25%. Zoom out divides, so zooming
    // in then out returns to the same zoom.
    auto* zoomIn = makeAction("actionZoomIn", tr("Zoom In"), "zoomIn", QKeySequence::ZoomIn,
                              [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    auto* zoomOut = makeAction("actionZoomOut", tr("Zoom Out"), "zoomOut", QKeySequence::ZoomOut,
                               [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });

    // Menus.
    auto* bar = new QMenuBar(m_main);
    m_main->setMenuBar(bar);
    QMenu* file = bar->addMenu(tr("&File"));
    file->addActions({newAct, openAct, saveAct, saveAsAct});
    file->addSeparator();
    file->addActions({pageAct, previewAct});
    file->addSeparator();
    file->addAction(closeAct);
    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({cut, copy, paste, del});
    edit->addSeparator();
    edit->addAction(selectAll);
    QMenu* insert = bar->addMenu(tr("&Insert"));
    insert->addActions(insertActions);
    insert->addSeparator();
    insert->addMenu(bandMenu);
    insert->addActions({removeBandAct, bandUp, bandDown});
    QMenu* arrangeMenu = bar->addMenu(tr("&Arrange"));
    arrangeMenu->addActions(arrange.mid(0, 6));
    arrangeMenu->addSeparator();
    arrangeMenu->addActions(arrange.mid(6));
    QMenu* view = bar->addMenu(tr("&View"));
    view->addActions({zoomIn, zoomOut});
    view->addSeparator();
    view->addActions({gridAct, snapAct});
    QMenu* gridSize = view->addMenu(tr("Grid Size"));
    auto* gridGroup = new QActionGroup(this);
    // The 1 mm entry starts checked. triggered fires only on the user's choice, and arg() of a
    // double prints labels such as "0.5 mm" or "1 mm".
    for (double mm : {0.5, 1.0, 2.0, 2.5, 5.0}) {
        QAction* a = gridSize->addAction(tr("%1 mm").arg(mm));
        a->setCheckable(true);
        a->setChecked(mm == 1.0);
        a->setActionGroup(gridGroup);
        connect(a, &QAction::triggered, this, [this, mm] { m_canvas->setGridMm(mm); });
    }

    // Toolbars.
    auto tools = [this](const char* name, const QString& title) {
        QToolBar* t = m_main->addToolBar(title);
        t->setObjectName(QLatin1String(name));
        t->setIconSize(QSize(22, 22));
        t->setToolButtonStyle(Qt::ToolButtonIconOnly);
        t->setMovable(false);
        return t;
    };
    QToolBar* fileBar = tools("ToolBarFile", tr("File"));
    fileBar->addActions({newAct, openAct, saveAct, saveAsAct});
    fileBar->addSeparator();
    fileBar->addActions({undo, redo});
    fileBar->addSeparator();
    fileBar->addActions({cut, copy, paste, del});
    fileBar->addSeparator();
    fileBar->addActions({pageAct, previewAct});
    QToolBar* viewBar = tools("ToolBarView", tr("View"));
    viewBar->addAction(zoomOut);
    m_zoomBox = new QComboBox(viewBar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    m_zoomBox->setEditable(true);
    for (int z : {50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->setCurrentIndex(2);
    m_zoomBox->setMinimumContentsLength(5);
    viewBar->addWidget(m_zoomBox);
    viewBar->addAction(zoomIn);
    viewBar->addSeparator();
    viewBar->addActions({gridAct, snapAct});
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        // Typed text is read without the percent sign, so "150%" gives 1.5. Text that is not a
        // number, or a zero or negative value, is ignored.
        const double z = QString(text).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && z > 0)
            m_canvas->setZoom(z / 100);
    });
    connect(m_canvas, &DesignCanvas::zoomChanged, this,
            [this](double z) { m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(z * 100))); });
    m_pageBox = new QComboBox(viewBar);
    m_pageBox->setObjectName(QStringLiteral("PageBox"));
    for (int i = 0; i < m_doc.report().pages.size(); ++i)
        m_pageBox->addItem(tr("Page %1").arg(i + 1));
    // The page chooser shows only for a report with more than one page.
    m_pageBox->setVisible(m_doc.report().pages.size() > 1);
    viewBar->addWidget(m_pageBox);
    connect(m_pageBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A cleared box reports index -1, which is ignored.
        if (i >= 0)
            m_canvas->setPageIndex(i);
    });

    // Starts a second row for the object and arrange toolbars.
    m_main->addToolBarBreak();
    QToolBar* objectBar = tools("ToolBarObjects", tr("Objects"));
    objectBar->addActions(insertActions);
    objectBar->addSeparator();
    objectBar->addAction(addBandAct);
    if (auto* b = qobject_cast<QToolButton*>(objectBar->widgetForAction(addBandAct)))
        b->setPopupMode(QToolButton::InstantPopup);
    objectBar->addActions({removeBandAct, bandUp, bandDown});
    QToolBar* arrangeBar = tools("ToolBarArrange", tr("Arrange"));
    arrangeBar->addActions(arrange.mid(0, 6));
    arrangeBar->addSeparator();
    arrangeBar->addActions(arrange.mid(6));
}

void DesignerWindow::fillData() {
    // Clears first so the tree can be filled again. Dataset rows are enabled but neither
    // selectable nor draggable; only field rows can be dragged.
    m_data->clear();
    for (const DesignerDataset& d : std::as_const(m_context.datasets)) {
        auto* top = new QTreeWidgetItem(m_data, {d.name});
        top->setFlags(Qt::ItemIsEnabled);
        QFont f = top->font(0);
        f.setBold(true);
        top->setFont(0, f);
        for (const QString& field : d.fields) {
            auto* item = new QTreeWidgetItem(top, {field});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            item->setToolTip(0, tr("Drag onto a band: [%1.\"%2\"]").arg(d.name, field));
        }
        top->setExpanded(true);
    }
}

// Rows are added or removed only when the count differs, and a cell's text is set only when it
// differs, so cells that already match are left alone.
void DesignerWindow::refreshVariables() {
    // The flag must be cleared at the end; while it is set, the cellChanged handler ignores every
    // change.
    m_refreshingVariables = true;
    const auto& vars = m_doc.report().variables;
    if (m_variables->rowCount() != vars.size())
        m_variables->setRowCount(int(vars.size()));
    for (int i = 0; i < vars.size(); ++i)
        for (int c = 0; c < 2; ++c) {
            const QString text = c == 0 ? vars[i].name : vars[i].expression;
            QTableWidgetItem* item = m_variables->item(i, c);
            if (!item)
                m_variables->setItem(i, c, new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
    m_refreshingVariables = false;
}

void DesignerWindow::updateTitle() {
    const QString file = m_doc.path().isEmpty() ? tr("Untitled") : QFileInfo(m_doc.path()).fileName();
    // "[*]" marks where Qt shows the modified mark that setWindowModified() turns on.
    setWindowTitle(tr("Report Designer - %1[*]").arg(file));
    setWindowModified(m_doc.isModified());
}

void DesignerWindow::updateActions() {
    // Cut, copy and delete need one selected object, the align and same-size actions need two, and
    // the band actions need a current band.
    const int selected = int(m_canvas->selection().size());
    for (const char* name : {"actionCut", "actionCopy", "actionDelete"})
        action(QLatin1String(name))->setEnabled(selected > 0);
    for (const char* name :
         {"actionAlignLeft", "actionAlignHCenter", "actionAlignRight", "actionAlignTop", "actionAlignVCenter",
          "actionAlignBottom", "actionSameWidth", "actionSameHeight", "actionSameSize"})
        action(QLatin1String(name))->setEnabled(selected > 1);
    const bool band = m_canvas->currentBand() >= 0;
    for (const char* name : {"actionRemoveBand", "actionBandUp", "actionBandDown"})
        action(QLatin1String(name))->setEnabled(band);
    if (selected == 1) {
        // With one object selected, the line shows its name, size and top-left corner in mm, e.g.
        // "Text1   30.0 × 5.0 mm at 10.0, 2.0". With none selected, it shows the file's path.
        const ReportObject* o = m_doc.object(m_canvas->selection().first());
        const QRectF r = DesignCanvas::rectMm(*o);
        m_selectionInfo->setText(tr("%1   %2 × %3 mm at %4, %5")
                                     .arg(o->name)
                                     .arg(r.width(), 0, 'f', 1)
                                     .arg(r.height(), 0, 'f', 1)
                                     .arg(r.left(), 0, 'f', 1)
                                     .arg(r.top(), 0, 'f', 1));
    } else if (selected > 1) {
        m_selectionInfo->setText(tr("%1 objects selected").arg(selected));
    } else {
        m_selectionInfo->setText(m_doc.path().isEmpty() ? QString() : QDir::toNativeSeparators(m_doc.path()));
    }
}

// ---------------------------------------------------------------------------------------------- bands

void DesignerWindow::addBand(BandType type) {
    // A report without pages first gets one, as an undo step of its own.
    if (m_doc.report().pages.isEmpty())
        m_doc.change(tr("Add page"), [](report::Report& r) { r.pages << report::Page(); });
    const int page = m_canvas->pageIndex();
    // Read after the possible page was added, so `bands` is that page's list.
    const auto& bands = m_doc.report().pages[page].bands;
    int at = 0;
    // Goes past every band ranked at or before the new type, so a band lands after the bands of
    // its own type. Adding a group header (rank 3) to title, master data and page footer stops at
    // master data and inserts at 1.
    while (at < bands.size() && bandRank(bands[at].type) <= bandRank(type))
        ++at;
    Band band;
    band.type = type;
    band.height = type == BandType::MasterData ? 6 : 10;
    if (type == BandType::MasterData && !m_context.datasets.isEmpty())
        band.dataset = m_context.datasets.last().name;
    if (type == BandType::GroupHeader) {
        // A group header cannot be saved without a condition: it starts on the first field of the data.
        QString dataset;
        // The loop keeps the last master data band's dataset. Without such a band, any dataset
        // with fields is used, and if no dataset has fields the condition is [Page#].
        for (const Band& b : bands)
            if (b.type == BandType::MasterData)
                dataset = b.dataset;
        for (const DesignerDataset& d : std::as_const(m_context.datasets))
            if ((dataset.isEmpty() || d.name == dataset) && !d.fields.isEmpty()) {
                band.condition = QStringLiteral("[%1.\"%2\"]").arg(d.name, d.fields.first());
                break;
            }
        if (band.condition.isEmpty())
            band.condition = QStringLiteral("[Page#]");
    }
    // The lambda captures by reference, which works because change() runs it at once.
    m_doc.change(tr("Add band"), [&](report::Report& r) { r.pages[page].bands.insert(at, band); });
    // Selected after the change, so that index `at` exists in the new report.
    m_canvas->selectBand(at);
}

void DesignerWindow::removeBand() {
    const int band = m_canvas->currentBand();
    const int page = m_canvas->pageIndex();
    if (band < 0)
        return;
    // The selection holds page, band and object indices, and removing a band shifts them, so the
    // selection is cleared before the change.
    m_canvas->setSelection({});
    m_doc.change(tr("Remove band"), [&](report::Report& r) { r.pages[page].bands.removeAt(band); });
    m_canvas->selectBand(-1);
}

void DesignerWindow::moveBand(int step) {
    const int band = m_canvas->currentBand();
    const int page = m_canvas->pageIndex();
    const int to = band + step;
    // Stops at either end: band 0 with step -1 gives -1, and nothing moves.
    if (band < 0 || to < 0 || to >= m_doc.report().pages[page].bands.size())
        return;
    m_canvas->setSelection({});
    m_doc.change(tr("Move band"), [&](report::Report& r) { r.pages[page].bands.move(band, to); });
    m_canvas->selectBand(to);
}

// ---------------------------------------------------------------------------------------------- files

QByteArray DesignerWindow::choosePicture() {
    // Returns an empty array when the user cancels, the file can't be read, or it holds no image
    // that Qt can decode; the last two cases show an error first.
    const QString path =
        m_prompter.openFileName(tr("Picture"), tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"), this);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompter.error(tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()),
                         this);
        return {};
    }
    const QByteArray data = file.readAll();
    QBuffer buffer;
    buffer.setData(data);
    // The format is read from the bytes, not the file name, so a PNG file named .jpg still counts
    // as PNG.
    const QByteArray format = QImageReader(&buffer).format().toLower();
    const QImage image = QImage::fromData(data);
    if (image.isNull()) {
        m_prompter.error(tr("%1 holds no picture that can be read").arg(QDir::toNativeSeparators(path)),
                         this);
        return {};
    }
    // Templates keep PNG or JPEG as they are; any other picture is kept as PNG.
    if (format == "png" || format == "jpeg" || format == "jpg")
        return data;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    // Re-encodes any other format, such as BMP or GIF, as PNG in memory.
    image.save(&out, "PNG");
    return png;
}

bool DesignerWindow::save() {
    // A document without a path goes through Save As.
    if (m_doc.path().isEmpty())
        return saveAs();
    try {
        m_doc.save(m_doc.path());
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return false;
    }
    updateTitle();
    return true;
}

bool DesignerWindow::saveAs() {
    QString path = m_prompter.saveFileName(tr("Save report template"), tr("Report templates (*.fr3)"), this);
    if (path.isEmpty())
        return false;
    // A name without a suffix gets .fr3: "invoice" becomes invoice.fr3, while "invoice.txt" is
    // kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    try {
        m_doc.save(path);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return false;
    }
    updateTitle();
    // updateActions() puts the new path into the status line.
    updateActions();
    return true;
}

bool DesignerWindow::openTemplate() {
    if (!maybeSave())
        return false;
    const QString path =
        m_prompter.openFileName(tr("Open report template"), tr("Report templates (*.fr3)"), this);
    // An empty path means the user cancelled.
    return !path.isEmpty() && openFile(path);
}

bool DesignerWindow::openFile(const QString& path) {
    report::Report r;
    try {
        // On a load error, the message is shown and the current document stays open.
        r = report::Report::load(path);
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
        return false;
    }
    m_doc.reset(r, path);
    // Signals are blocked while the page box is refilled, so clearing and adding items don't move
    // the canvas to a page halfway through. The canvas is set to page 0 once afterwards.
    m_pageBox->blockSignals(true);
    m_pageBox->clear();
    for (int i = 0; i < r.pages.size(); ++i)
        m_pageBox->addItem(tr("Page %1").arg(i + 1));
    m_pageBox->setVisible(r.pages.size() > 1);
    m_pageBox->blockSignals(false);
    m_canvas->setPageIndex(0);
    updateTitle();
    updateActions();
    return true;
}

// Returns whether the caller may go on. It is true with no changes or when the user answers No,
// and false on Cancel. On Yes it returns the result of save(), so a failed or cancelled save keeps
// the window open.
bool DesignerWindow::maybeSave() {
    if (!m_doc.isModified())
        return true;
    const QString file = m_doc.path().isEmpty() ? tr("Untitled") : QFileInfo(m_doc.path()).fileName();
    const PromptAnswer answer = m_prompter.confirm(tr("Save the changes to the report \"%1\"?").arg(file),
                                                   PromptButtons::YesNoCancel, this);
    if (answer == PromptAnswer::Cancel)
        return false;
    if (answer == PromptAnswer::No)
        return true;
    return save();
}

void DesignerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Fits the zoom only on the first show, and only when there is a page.
    if (m_zoomFitted || m_doc.report().pages.isEmpty())
        return;
    m_zoomFitted = true;
    // Opens with the page as wide as the canvas allows, between real size and 175 %.
    const double paper = m_doc.report().pages.first().paperWidthMm() + 24;
    const double dotsPerMm = m_canvas->logicalDpiX() / 25.4;
    const double fit = (m_canvas->viewport()->width() - 40) / (paper * dotsPerMm);
    m_canvas->setZoom(std::clamp(fit, 1.0, 1.75));
}

void DesignerWindow::closeEvent(QCloseEvent* event) {
    if (maybeSave()) {
        event->accept();
        // Calls the base reject(), not this class's, which would run maybeSave() a second time.
        QDialog::reject(); // ends exec() without asking again
    } else {
        event->ignore();
    }
}

// If the user cancels the prompt, the dialog stays open.
void DesignerWindow::reject() {
    // Escape and the window's close button both end here: unsaved changes are asked about first.
    if (maybeSave())
        QDialog::reject();
}

// ---------------------------------------------------------------------------------------------- report

void DesignerWindow::preview() {
    // Without a prepare function there is nothing to preview.
    if (!m_context.prepare)
        return;
    try {
        // The preview shows the current report, unsaved edits included, in its own window that is
        // deleted on close. If preparing raises an Error, its message is shown instead.
        auto* window = new PreviewWindow(m_context.prepare(m_doc.report()), m_prompter, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    } catch (const Error& e) {
        m_prompter.error(e.message(), this);
    }
}

void DesignerWindow::pageSetup() {
    const int pageIndex = m_canvas->pageIndex();
    // This also guards a report without pages.
    if (pageIndex >= m_doc.report().pages.size())
        return;
    // A copy, so the dialog's starting values don't depend on the document while the dialog runs.
    const report::Page page = m_doc.report().pages[pageIndex];
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    dialog.setWindowTitle(tr("Page Set-up"));
    auto* form = new QFormLayout(&dialog);
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("PaperBox"));
    for (const PaperPreset& p : kPapers)
        paper->addItem(
            QStringLiteral("%1 (%2 × %3 mm)").arg(QLatin1String(p.name)).arg(p.width).arg(p.height));
    // "Custom" sits at index std::size(kPapers), the index that matchPaper() falls back to.
    paper->addItem(tr("Custom"));
    auto spinBox = [&dialog](const char* name, double value) {
        auto* s = new QDoubleSpinBox(&dialog);
        s->setObjectName(QLatin1String(name));
        // Accepts 0 to 2000 mm with two decimals.
        s->setRange(0, 2000);
        s->setDecimals(2);
        s->setSuffix(QStringLiteral(" mm"));
        s->setValue(value);
        return s;
    };
    auto* width = spinBox("PaperWidth", page.width);
    auto* height = spinBox("PaperHeight", page.height);
    auto* portrait = new QRadioButton(tr("Portrait"), &dialog);
    auto* landscape = new QRadioButton(tr("Landscape"), &dialog);
    landscape->setObjectName(QStringLiteral("Landscape"));
    (page.landscape ? landscape : portrait)->setChecked(true);
    auto* left = spinBox("MarginLeft", page.marginLeft);
    auto* top = spinBox("MarginTop", page.marginTop);
    auto* right = spinBox("MarginRight", page.marginRight);
    auto* bottom = spinBox("MarginBottom", page.marginBottom);
    form->addRow(tr("Paper"), paper);
    auto* size = new QHBoxLayout;
    size->addWidget(width);
    size->addWidget(new QLabel(QStringLiteral("×"), &dialog));
    size->addWidget(height);
    form->addRow(tr("Size"), size);
    auto* orient = new QHBoxLayout;
    orient->addWidget(portrait);
    orient->addWidget(landscape);
    form->addRow(tr("Orientation"), orient);
    form->addRow(tr("Left margin"), left);
    form->addRow(tr("Top margin"), top);
    form->addRow(tr("Right margin"), right);
    form->addRow(tr("Bottom margin"), bottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Selects the preset whose width and height both match the spin boxes, or Custom otherwise.
    // Signals are blocked so that setting the index doesn't run the paper handler, which would
    // overwrite the sizes.
    const auto matchPaper = [&] {
        int index = int(std::size(kPapers));
        for (int i = 0; i < int(std::size(kPapers)); ++i)
            if (qFuzzyCompare(kPapers[i].width, width->value()) &&
                qFuzzyCompare(kPapers[i].height, height->value()))
                index = i;
        paper->blockSignals(true);
        paper->setCurrentIndex(index);
        paper->blockSignals(false);
    };
    matchPaper();
    // Choosing a preset sets both sizes, and their valueChanged signals run matchPaper(), which
    // finds the same preset again.
    connect(paper, &QComboBox::currentIndexChanged, &dialog, [&](int i) {
        if (i >= 0 && i < int(std::size(kPapers))) {
            width->setValue(kPapers[i].width);
            height->setValue(kPapers[i].height);
        }
    });
    connect(width, &QDoubleSpinBox::valueChanged, &dialog, matchPaper);
    connect(height, &QDoubleSpinBox::valueChanged, &dialog, matchPaper);
    // Cancel, or a width or height of zero, leaves the page as it was.
    if (dialog.exec() != QDialog::Accepted || width->value() <= 0 || height->value() <= 0)
        return;
    // Records one undo step for all page values; if nothing differs, change() records nothing.
    // Landscape is stored as a flag, and the sizes are stored as entered.
    m_doc.change(tr("Page set-up"), [&](report::Report& r) {
        report::Page& p = r.pages[pageIndex];
        p.width = width->value();
        p.height = height->value();
        p.landscape = landscape->isChecked();
        p.marginLeft = left->value();
        p.marginTop = top->value();
        p.marginRight = right->value();
        p.marginBottom = bottom->value();
    });
}

} // namespace quillerby
