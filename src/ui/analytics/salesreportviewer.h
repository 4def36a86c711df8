#pragma once

#include "report/layout/prepareddocument.h"
#include "report/sales/salesreports.h"

#include <QObject>
#include <QString>

class QWidget;

namespace quillerby {

class DataModule;
class PreviewWindow;
class Prompter;

// The three sales reports of the statistics window, laid out from the program's database and shown in the
// report preview (print, and export to PDF, XLSX and HTML). The monthly report's template is
// "salesByYear.fr3" beside the invoice templates (or in the "reports" folder of the current directory, where
// earlier versions kept it, when it is there). UI thread.
class SalesReportViewer : public QObject {
    Q_OBJECT
public:
    SalesReportViewer(DataModule& dm, Prompter& prompter, QObject* parent = nullptr);

    // Reads the monthly template file when it exists, or writes the built-in design there (making its
    // folder); where it can be neither, the built-in design is used and the reason returned.
    QString prepareMonthlyTemplate();
    QString monthlyTemplatePath() const;

    // The laid-out reports; each raises Error (a failing statement, no monthly data). The monthly report's
    // run-time bands are gone again when it returns, whether it succeeded or not.
    report::PreparedDocument monthlyDocument();
    report::PreparedDocument bestSellingDocument() const;
    report::PreparedDocument paymentMethodDocument() const;

    // The same, shown in a preview window (which deletes itself when closed); a failure is shown as an error
    // and no preview opens. Return the preview, or null.
    PreviewWindow* showMonthly(QWidget* parent);
    PreviewWindow* showBestSelling(QWidget* parent);
    PreviewWindow* showPaymentMethods(QWidget* parent);

    const report::MonthlySalesReport& monthlyReport() const { return m_monthly; }

    // A preview of `doc` (print, and export to PDF, XLSX and HTML); not yet shown.
    static PreviewWindow* makePreview(report::PreparedDocument doc, Prompter& prompter, const QString& title,
                                      QWidget* parent);

private:
    PreviewWindow* show(report::PreparedDocument (SalesReportViewer::*build)(), const QString& title,
                        QWidget* parent);
    report::PreparedDocument bestSellingMutable() { return bestSellingDocument(); }
    report::PreparedDocument paymentMutable() { return paymentMethodDocument(); }

    DataModule& m_dm;
    Prompter& m_prompter;
    report::MonthlySalesReport m_monthly;
};

} // namespace quillerby
