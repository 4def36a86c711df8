#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>

namespace quillerby {

class DataModule;

// The 24 columns of the list of orders waiting to be processed: caption and design width in pixels (the
// width a hidden column gets when it is shown again).
struct OrderColumn {
    const char* caption;
    int designWidth;
};
constexpr int kOrderColumnCount = 24;
extern const std::array<OrderColumn, kOrderColumnCount> kOrderColumns;

// Indexes of the cells the program itself reads.
enum OrderCell : int {
    CellOrderNo = 0,
    CellDate = 1,
    CellCustomer = 2,
    CellTotal = 11,
    CellDevice = 14,
    CellStatus = 21,
    CellCurrency = 22,
};

// One order of the list: its 24 cell texts in column order; a cell whose source the order lacks is empty.
struct WorkingOrderRow {
    QStringList cells;
    QString orderId() const { return cells.value(CellOrderNo); }
};

// The summary under the list: number of orders and the sum of their totals, with the currency of the first
// working order (empty when there is none).
struct WorkingSummary {
    int orders = 0;
    double total = 0;
    QString currency;
};

// One slice of a chart: its label and value.
struct ChartSlice {
    QString label;
    double value = 0;
};

enum class WorkingChart { SalesByCity, TopProducts, TopDevices, PaymentMethods };

// A retrieval's outcome: the list rows in the relay's order, the summary, and the column widths of the saved
// layout (0 = hidden).
struct WorkingOrders {
    QList<WorkingOrderRow> rows;
    WorkingSummary summary;
    QVector<int> columnWidths;
};

// Rows for an invoice: field names as templates spell them and one value list per row, in field order.
struct InvoiceRows {
    QStringList fields;
    QList<QVariantList> rows;
};

// The working tables of the last retrieval and the list's saved column layout, on the local database.
// Every call raises Error on a database failure. UI thread (the data module's connections).
class WorkingTables {
public:
    explicit WorkingTables(DataModule& dm);

    WorkingSummary summary() const;
    QList<ChartSlice> chart(WorkingChart chart) const;
    // Order numbers present in copyfromexcel.
    bool contains(const QString& orderId) const;
    // Deletes the order's rows from both working tables, in one transaction.
    void removeOrder(const QString& orderId);

    // The invoice datasets of one order: "order head" (its copyfromexcel row; no row for an unknown order)
    // and "prod details" (its copyitems rows, in stored order). "order head" carries the fees: order_fee
    // (the first fee line as the shop sent it), order_fee_total (every fee line, formatted; "0.00" without
    // fees) and order_fee_names (their names, ", " between them). It ends with the seller fields
    // (invoiceSellerFields): the values of the tax invoice QR code (the seller's name and VAT registration
    // number from set000, the order's post_date as "2024-03-05T14:42:09Z", order_total and tax_total read
    // back as numbers), then the seller's Arabic name from set000 ("" when not set).
    InvoiceRows invoiceHead(const QString& orderId) const;
    InvoiceRows invoiceItems(const QString& orderId) const;
    static QStringList invoiceHeadFields();
    static QStringList invoiceItemFields();
    static QStringList invoiceSellerFields();
    // A post_date as the QR code shows it: ISO 8601 with "Z", the stored time unshifted.
    static QString invoiceTime(const QVariant& postDate);

    // Width per column from HiddenColumns000: LastWidth when the column is shown, 0 when it is hidden or has
    // no row.
    QVector<int> columnWidths() const;
    // Whether the column is shown (a column without a row is not); the dialog's check state.
    QVector<bool> shownColumns() const;
    void setColumnShown(int column, bool shown);
    // Saves the width of every column wider than 0; hidden columns keep their saved width.
    void saveColumnWidths(const QVector<int>& widths);

private:
    DataModule& m_dm;
};

} // namespace quillerby
