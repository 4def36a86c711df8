/*
 * Keeps the table of object kinds the designer offers, and the document that holds the report
 * under design. DesignerDocument never edits its report in place. change() copies the report, runs
 * the edit on the copy and pushes a ReportStateCommand holding both whole states onto the
 * QUndoStack. The stack's push calls redo(), and so setState(), which stores the new report and
 * emits changed(). Undo and redo also go through setState(), and steps that share a merge key and
 * epoch fold into one. save() and reset() mark the stack clean, which is what isModified() reads.
 */
#include "reports/designerdocument.h"

#include "report/invoice/invoicereport.h"
#include "reports/designericons.h"

#include <QSet>
#include <QUndoCommand>

namespace quillerby {

using report::ReportObject;

// The table is a function-local static built on the first call, so the icon lambdas run only when
// a caller asks for an icon. The Text and QR code rows give new objects a starting text; the other
// rows pass no init.
const QList<DesignerObjectType>& designerObjectTypes() {
    using T = DesignerObjectType;
    static QList<DesignerObjectType> types = {
        {ReportObject::Kind::Text, QObject::tr("Text"), QStringLiteral("Text"), QSizeF(30, 5),
         T::TextProps | T::FrameProps | T::LineProps | T::FillProps, [] { return designerIcon("text"); },
         [](ReportObject& o) { o.text = QObject::tr("Text"); }},
        {ReportObject::Kind::Picture, QObject::tr("Picture"), QStringLiteral("Picture"), QSizeF(20, 20),
         T::PictureProps, [] { return designerIcon("picture"); }, nullptr},
        {ReportObject::Kind::Line, QObject::tr("Line"), QStringLiteral("Line"), QSizeF(40, 0), T::LineProps,
         [] { return designerIcon("line"); }, nullptr},
        {ReportObject::Kind::Rectangle, QObject::tr("Rectangle"), QStringLiteral("Rectangle"), QSizeF(30, 15),
         T::LineProps | T::FillProps, [] { return designerIcon("rectangle"); }, nullptr},
        // A new QR code holds what tax invoices print; the property editor changes it.
        {ReportObject::Kind::QrCode, QObject::tr("QR code"), QStringLiteral("QrCode"), QSizeF(30, 30),
         T::QrProps, [] { return designerIcon("qrcode"); },
         [](ReportObject& o) { o.text = report::invoiceQrExpression(); }},
    };
    // The labels follow the interface's language, which can change between two windows (a test, the
    // screenshots); they are set again in place, so pointers to the entries stay valid.
    const QString labels[] = {QObject::tr("Text"), QObject::tr("Picture"), QObject::tr("Line"),
                              QObject::tr("Rectangle"), QObject::tr("QR code")};
    // Stops at the shorter of the two lists, so a row with no label here keeps the label it was
    // built with.
    for (int i = 0; i < types.size() && i < int(std::size(labels)); ++i)
        types[i].label = labels[i];
    return types;
}

// A linear search of the static table. The pointer stays valid because the list is never resized,
// and a kind without a row gives nullptr.
const DesignerObjectType* designerObjectType(ReportObject::Kind kind) {
    for (const DesignerObjectType& t : designerObjectTypes())
        if (t.kind == kind)
            return &t;
    return nullptr;
}

// One step of the history: the whole report before and after it.
class ReportStateCommand : public QUndoCommand {
public:
    ReportStateCommand(DesignerDocument& doc, const QString& text, report::Report before,
                       report::Report after, QString mergeKey)
        : QUndoCommand(text), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_mergeKey(std::move(mergeKey)) {}

    void undo() override { m_doc.setState(m_before); }
    void redo() override { m_doc.setState(m_after); }
    // QUndoStack never tries to merge a command whose id is -1, so an empty key keeps every step
    // separate. All keyed steps share id 1, and mergeWith() compares the keys themselves.
    int id() const override { return m_mergeKey.isEmpty() ? -1 : 1; }
    // The cast relies on change() being what pushes commands with id 1. On a match, this step
    // keeps its own before state and takes the newer after state, so three merged arrow-key moves
    // of 1 mm undo as one 3 mm step.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ReportStateCommand*>(other);
        if (next->m_mergeKey != m_mergeKey)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    DesignerDocument& m_doc;
    report::Report m_before;
    report::Report m_after;
    QString m_mergeKey;
};

DesignerDocument::DesignerDocument(QObject* parent) : QObject(parent) {}

// Clears the history before marking the stack clean, so the new report is the clean state and
// isModified() is false. It emits changed() itself because no command runs.
void DesignerDocument::reset(const report::Report& report, const QString& path) {
    m_undo.clear();
    m_path = path;
    m_report = report;
    m_undo.setClean();
    emit changed();
}

// Returns false without touching the stack when the edit leaves the copy equal to the report. The
// push runs the command's redo(), which stores `after` and emits changed(). For example, key
// "move" in epoch 3 becomes "move#3", and after breakMerge() the next move gets "move#4" and
// starts a new step.
bool DesignerDocument::change(const QString& text, const std::function<void(report::Report&)>& edit,
                              const QString& mergeKey) {
    report::Report after = m_report;
    edit(after);
    if (after == m_report)
        return false;
    // The epoch in the key keeps steps apart once something else happened between them.
    const QString key =
        mergeKey.isEmpty() ? QString() : mergeKey + QLatin1Char('#') + QString::number(m_mergeEpoch);
    m_undo.push(new ReportStateCommand(*this, text, m_report, after, key));
    return true;
}

// Reached only from the commands' undo() and redo(), so restoring a state records nothing new.
void DesignerDocument::setState(const report::Report& report) {
    m_report = report;
    emit changed();
}

// If Report::save throws, the path, the clean state and the epoch stay as they were. breakMerge()
// keeps the first edit after saving from folding into the step before it.
void DesignerDocument::save(const QString& path) {
    m_report.save(path);
    m_path = path;
    m_undo.setClean();
    breakMerge();
}

// Returns nullptr for any index out of range, such as a reference kept after its band was removed.
// Otherwise the pointer points into the current report.
report::ReportObject* DesignerDocument::object(const ObjectRef& ref) {
    if (ref.page < 0 || ref.page >= m_report.pages.size())
        return nullptr;
    auto& bands = m_report.pages[ref.page].bands;
    if (ref.band < 0 || ref.band >= bands.size() || ref.object < 0 ||
        ref.object >= bands[ref.band].objects.size())
        return nullptr;
    return &bands[ref.band].objects[ref.object];
}

// Reuses the non-const lookup; the const_cast only gives access and changes nothing.
const report::ReportObject* DesignerDocument::object(const ObjectRef& ref) const {
    return const_cast<DesignerDocument*>(this)->object(ref);
}

// Collects every object name on every page, then tries base1, base2, … in turn and returns the
// first one unused, so gaps are filled: with Text1 and Text3 present, "Text" gives Text2.
QString DesignerDocument::freeName(const report::Report& report, const QString& base) {
    QSet<QString> used;
    for (const report::Page& p : report.pages)
        for (const report::Band& b : p.bands)
            for (const ReportObject& o : b.objects)
                used.insert(o.name);
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!used.contains(name))
            return name;
    }
}

QString bandTypeText(report::BandType t) {
    using report::BandType;
    switch (t) {
    case BandType::ReportTitle:
        return QObject::tr("Report title");
    case BandType::PageHeader:
        return QObject::tr("Page header");
    case BandType::ColumnHeader:
        return QObject::tr("Column header");
    case BandType::GroupHeader:
        return QObject::tr("Group header");
    case BandType::MasterData:
        return QObject::tr("Master data");
    case BandType::GroupFooter:
        return QObject::tr("Group footer");
    case BandType::ColumnFooter:
        return QObject::tr("Column footer");
    case BandType::Summary:
        return QObject::tr("Report summary");
    case BandType::PageFooter:
        return QObject::tr("Page footer");
    }
    // Reached only for a value outside the listed enumerators, and gives an empty string.
    return {};
}

} // namespace quillerby
