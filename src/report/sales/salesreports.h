#pragma once

#include "report/layout/prepareddocument.h"
#include "report/model/dataset.h"
#include "report/model/report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace quillerby::report {

// The built-in reports of the customer list and the statistics window, and their preparation. Every
// prepare function raises Error (a dataset without a field the layout names, a value that is not a number);
// they need a QGuiApplication (text is measured) and run on the GUI thread. `now` sets [Date] and [Time]
// (the current moment when invalid).

// "Customer List": A4 landscape, dataset "DsCustmerL" with the list's fields (`id`, `billing_email`,
// `last_order_date`, `total_order_amount`, `billing_first_name`, `billing_address_1`, `mobile`, `City`,
// `Device`, `country`); the total in "%2.2n" with "," as decimal separator.
Report customerListReport();
PreparedDocument prepareCustomerList(std::shared_ptr<Dataset> customers, const QDateTime& now = {});

// "Reconciliation": A4 landscape, the period's line (`period`, shown as it is) under the title, dataset
// "differences" (`kind`, `order`, `shop`, `local`, `accounting`, `action`, all texts), one framed row each.
Report reconciliationReport(const QString& period);
PreparedDocument prepareReconciliation(const QString& period, std::shared_ptr<Dataset> differences,
                                       const QDateTime& now = {});

// "Best selling products": Letter, dataset "top products" (`QTY`, `Item`, `sku`).
Report bestSellingReport();
PreparedDocument prepareBestSelling(std::shared_ptr<Dataset> products, const QDateTime& now = {});

// "Sales depending on the payment method": Letter, dataset "SalesByCod" with the seven fields of the
// payment-method statement.
Report paymentMethodReport();
PreparedDocument preparePaymentMethods(std::shared_ptr<Dataset> methods, const QDateTime& now = {});

// The monthly sales report: a template (by default the built-in design: A4 portrait, the title "Monthly
// Sales Report" and the date) to which the column header "ch", data "md" (dataset "yearlySales") and column
// footer "cf" bands are added for each preparation, built from the dataset's columns, and removed again
// afterwards, also when the preparation fails. Years that do not fit across the page turn it to landscape
// and then narrow the columns, so any number of years prints on one page width. Not thread-safe.
class MonthlySalesReport {
public:
    MonthlySalesReport();

    static Report builtInDesign();
    // `folder` + "/reports/salesByYear.fr3": where earlier versions kept the design file (the current
    // directory's "reports" folder, which on Windows is the program's folder that a user cannot write).
    static QString templatePath(const QString& folder);
    // The design file in use: the one at the old place under `currentFolder` when it exists (the user may
    // have edited it), else "salesByYear.fr3" in `templatesFolder`, beside the invoice templates.
    static QString templateFileFor(const QString& templatesFolder, const QString& currentFolder);

    // Reads the template file at `path` when it exists (a file that cannot be read as a template is ignored:
    // the built-in design stays in use); otherwise writes the built-in design there. Raises Error when the
    // file is missing and cannot be written (for example when its folder does not exist).
    void useTemplateFile(const QString& path);
    // The same, making the file's folder first when it is missing; where the file can be neither read nor
    // written the built-in design is used. Returns why in that case, empty when the file is in use.
    QString useTemplateFileOrBuiltIn(const QString& path);

    const Report& design() const { return m_report; }

    // The run-time bands for a month-totals dataset with `columns` (0 `month`, 1 `month_name`, then per year
    // the sales column and its shipping column); numeric boxes in `numberFormat`. `scale` (0..1] narrows
    // every column and its font by that factor.
    static QList<Band> bands(const QStringList& columns, const QString& numberFormat, double scale = 1);

    // Width in mm of `columnCount` dataset columns laid side by side (the first, `month`, not printed).
    static double columnsWidthMm(int columnCount);
    // `design` with its first page fitted to `columnCount` columns: unchanged when they fit between the
    // margins; else turned to landscape, and when they still do not fit, `scale` (set to 1 otherwise)
    // says how much narrower the columns must be. Texts that spanned the page's width still do.
    static Report fittedTo(const Report& design, int columnCount, double* scale);

    PreparedDocument prepare(std::shared_ptr<Dataset> monthly, const QString& numberFormat,
                             const QDateTime& now = {});

private:
    Report m_report;
};

} // namespace quillerby::report
