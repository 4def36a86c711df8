#pragma once

#include "report/layout/prepareddocument.h"
#include "report/model/report.h"
#include "reports/designerdocument.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QTableWidget;
class QTreeWidget;

namespace quillerby {

class DesignCanvas;
class Prompter;
class PropertyEditor;

// A dataset offered to templates: its name and field names.
struct DesignerDataset {
    QString name;
    QStringList fields;
};

// What the designer works against: the datasets to offer in the data list and how "Preview" lays a
// template out (raises Error for a template that does not compile).
struct DesignerContext {
    QList<DesignerDataset> datasets;
    std::function<report::PreparedDocument(const report::Report&)> prepare;
};

// The invoice datasets "order head" and "prod details". Without `prepare` the preview uses sample rows.
DesignerContext
invoiceDesignerContext(std::function<report::PreparedDocument(const report::Report&)> prepare = {});
// A report laid out against sample invoice rows (one order with two items, a seller with a VAT number).
report::PreparedDocument prepareSampleInvoice(const report::Report& report);
// The content of the QR code object `ref` of `report` as the context's rows give it, for the canvas to show;
// nullopt when it cannot be evaluated there (a field the rows lack, a content too long for a code).
std::optional<QString> sampleQrContent(const DesignerContext& context, const report::Report& report,
                                       const ObjectRef& ref);

// The report designer: the page with its bands on a canvas, toolbars to add objects and bands and to
// arrange them, the property editor, the datasets with their fields to drag onto a band, the variables,
// page set-up, preview, undo and redo, and Open, Save and Save As of ".fr3" files (saving is atomic).
// Unsaved changes are asked about on close. Modal; UI thread.
class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(const report::Report& report, const QString& path, DesignerContext context,
                   Prompter& prompter, QWidget* parent = nullptr);

    // A new report: one A4 page with a title, a master data band on `dataset` and a page footer.
    static report::Report newReport(const QString& dataset = {});

    DesignerDocument& document() { return m_doc; }
    DesignCanvas* canvas() const { return m_canvas; }
    PropertyEditor* propertyEditor() const { return m_props; }
    QTreeWidget* dataTree() const { return m_data; }
    QTableWidget* variableTable() const { return m_variables; }
    // The action called `name` (objectName), e.g. "actionSave", "actionAddText".
    QAction* action(const QString& name) const;

    // File commands; false when cancelled or failed (failures are shown through the prompter).
    bool save();
    bool saveAs();
    bool openTemplate();
    bool openFile(const QString& path);
    // Shows the preview window with the report laid out by the context; failures through the prompter.
    void preview();
    void pageSetup();
    // Inserts a band of `type` at its natural place on the shown page and selects it.
    void addBand(report::BandType type);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Asks whether to save unsaved changes; false when the user cancels (or saving fails).
    bool maybeSave();
    QAction* makeAction(const char* name, const QString& text, const char* icon, const QKeySequence& key,
                        std::function<void()> slot);
    void buildActions();
    void buildUi();
    void fillData();
    void refreshVariables();
    void updateTitle();
    void updateActions();
    void moveBand(int step);
    void removeBand();
    QByteArray choosePicture();

    DesignerDocument m_doc;
    DesignerContext m_context;
    Prompter& m_prompter;
    QMainWindow* m_main = nullptr;
    DesignCanvas* m_canvas = nullptr;
    PropertyEditor* m_props = nullptr;
    QTreeWidget* m_data = nullptr;
    QTableWidget* m_variables = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QComboBox* m_pageBox = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_selectionInfo = nullptr;
    bool m_refreshingVariables = false;
    bool m_zoomFitted = false;
};

} // namespace quillerby
