#pragma once

#include "report/layout/prepareddocument.h"
#include "report/model/report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quillerby::report {

// The rows of one invoice dataset: field names and one value list per row, in field order.
struct InvoiceDataset {
    QStringList fields;
    QList<QVariantList> rows;
};

// The content of an invoice's tax QR code as a template writes it: ZATCA_QR over the seller and amount
// fields of "order head"; it gives no code while the VAT registration number is not set.
QString invoiceQrExpression();
// A square QR code object of `size` mm showing invoiceQrExpression().
ReportObject invoiceQrCode(const QString& name, double x, double y, double size);

// The receipt used when no invoice template file is loaded: 77 x 297 mm paper, margins 1 left, 3 right,
// 10 top and bottom; reads the datasets "order head" and "prod details".
Report builtInReceipt();

// The template at `path`, or the built-in receipt when it cannot be loaded (empty path, missing or broken
// file). Does not raise. When the built-in receipt stands in and `why` is given, it gets the reason: empty
// for an empty path, else the fault of the file.
Report invoiceTemplate(const QString& path, QString* why = nullptr);

// One order's invoice: `report` laid out with "order head" and "prod details"; its outline is one entry, the
// order number (`order_id` of "order head"), at the top of its first page. Raises Error (a template
// that names unknown fields, a value that is not a number). Needs a QGuiApplication; GUI thread.
PreparedDocument prepareInvoice(const Report& report, const InvoiceDataset& head,
                                const InvoiceDataset& items);

// Appends the pages of `more` after those of `into` (several invoices in one document), and its outline.
void appendPages(PreparedDocument& into, const PreparedDocument& more);

} // namespace quillerby::report
