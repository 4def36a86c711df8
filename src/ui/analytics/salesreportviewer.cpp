/*
 * Prepares the statistics window's three sales reports from the database and opens them in preview
 * windows. The show functions all go through show(), which calls a document builder, wraps the
 * result in a preview and turns an Error into a message. Only the monthly report first loads its
 * template into m_monthly, so an edited file is read again on each showing.
 */
#include "analytics/salesreportviewer.h"

#include "analytics/salesreportdata.h"
#include "common/error.h"
#include "config/datamodule.h"
#include "report/model/dataset.h"
#include "reports/previewwindow.h"
#include "templates/templatefiles.h"
#include "widgets/prompter.h"

#include <QDir>

namespace quillerby {

namespace {

// Wraps the statement's field names and rows in an in-memory dataset that the report preparation
// reads.
std::shared_ptr<report::Dataset> dataset(const TableRows& rows) {
    return std::make_shared<report::MemoryDataset>(rows.fields, rows.rows);
}

} // namespace

SalesReportViewer::SalesReportViewer(DataModule& dm, Prompter& prompter, QObject* parent)
    : QObject(parent), m_dm(dm), m_prompter(prompter) {}

QString SalesReportViewer::monthlyTemplatePath() const {
    // The template file is looked for first under the current directory and then in the templates
    // folder under the user's documents folder.
    return report::MonthlySalesReport::templateFileFor(templatefiles::reportsFolder(m_dm.myDocumentsPath()),
                                                       QDir::currentPath());
}

QString SalesReportViewer::prepareMonthlyTemplate() {
    return m_monthly.useTemplateFileOrBuiltIn(monthlyTemplatePath());
}

report::PreparedDocument SalesReportViewer::monthlyDocument() {
    const TableRows rows = SalesReportData(m_dm).monthlySales();
    // The numbers are formatted with the report number format from the settings; m_monthly removes
    // its run-time bands again, even when prepare raises.
    return m_monthly.prepare(dataset(rows), m_dm.settings().reportNumberFormat);
}

report::PreparedDocument SalesReportViewer::bestSellingDocument() const {
    return report::prepareBestSelling(dataset(SalesReportData(m_dm).bestSelling()));
}

report::PreparedDocument SalesReportViewer::paymentMethodDocument() const {
    return report::preparePaymentMethods(dataset(SalesReportData(m_dm).paymentMethods()));
}

PreviewWindow* SalesReportViewer::makePreview(report::PreparedDocument doc, Prompter& prompter,
                                              const QString& title, QWidget* parent) {
    auto* preview = new PreviewWindow(std::move(doc), prompter, parent);
    preview->setWindowTitle(title);
    return preview;
}

// build must be a non-const member function with no arguments; the const builders reach it through
// bestSellingMutable and paymentMutable.
PreviewWindow* SalesReportViewer::show(report::PreparedDocument (SalesReportViewer::*build)(),
                                       const QString& title, QWidget* parent) {
    try {
        PreviewWindow* preview = makePreview((this->*build)(), m_prompter, title, parent);
        preview->show();
        return preview;
    } catch (const Error& e) {
        m_prompter.error(e.message(), parent);
        return nullptr;
    }
}

PreviewWindow* SalesReportViewer::showMonthly(QWidget* parent) {
    // A template that can be neither read nor written only warns: the built-in design is still
    // used and the report still opens.
    const QString why = prepareMonthlyTemplate();
    if (!why.isEmpty())
        m_prompter.warning(why, parent);
    return show(&SalesReportViewer::monthlyDocument, tr("Monthly Sales Report"), parent);
}

PreviewWindow* SalesReportViewer::showBestSelling(QWidget* parent) {
    return show(&SalesReportViewer::bestSellingMutable, tr("Best selling products"), parent);
}

PreviewWindow* SalesReportViewer::showPaymentMethods(QWidget* parent) {
    return show(&SalesReportViewer::paymentMutable, tr("Sales depending on the payment method"), parent);
}

} // namespace quillerby
