/*
 * Serves the list of waiting orders from the local database through named catalogue statements:
 * the summary and chart figures, membership and removal of one order, the field lists and rows fed
 * to invoice templates, and the saved column layout in HiddenColumns000. Every method opens its
 * query on `m_dm.local()` and passes parameters by name (":s" for an order number). The invoice
 * head is built from the stored order row and extended with the seller's values from the settings,
 * so its field list and its row values must grow in the same order.
 */
#include "orders/workingorders.h"

#include "cities/citytable.h"
#include "common/amounts.h"
#include "config/datamodule.h"
#include "config/settingsservice.h"
#include "db/sqlexec.h"

#include <QCoreApplication>
#include <QDateTime>

#include <QSqlQuery>

namespace quillerby {

// The captions are translated where they are shown, in the context of the orders window.
const std::array<OrderColumn, kOrderColumnCount> kOrderColumns = {{
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Order No"), 65},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Date"), 100},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Customer"), 120},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Customer Note"), 200},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Shipping"), 52},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Shipping Tax"), 73},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Shipping Total"), 79},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Cart Subtotal"), 76},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Cart Tax"), 54},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Total Tax"), 57},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Other Fee"), 61},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Total"), 60},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Phone"), 100},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Email"), 150},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Device"), 140},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "State"), 45},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "City"), 50},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Addresss"), 200},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Post Code"), 50},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Country"), 50},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Payment "), 60},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Status"), 50},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Currency"), 50},
    {QT_TRANSLATE_NOOP("ProcessedOrdersWindow", "Delivery Date"), 80},
}};

WorkingTables::WorkingTables(DataModule& dm) : m_dm(dm) {}

// With no working orders, the statement may return no row, and `orders` and `total` then stay 0.
WorkingSummary WorkingTables::summary() const {
    WorkingSummary s;
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("working_summary")));
    if (q.next()) {
        s.orders = q.value(0).toInt();
        s.total = q.value(1).toDouble();
    }
    // The first result set is released before the second statement runs on the same connection.
    q.finish();
    // An empty working table leaves `currency` empty.
    QSqlQuery c = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("working_first_currency")));
    if (c.next())
        s.currency = c.value(0).toString();
    return s;
}

// The statement name starts as the city chart's, so SalesByCity only needs to prepare the city
// table.
QList<ChartSlice> WorkingTables::chart(WorkingChart chart) const {
    // Each query gives the value first and the label second.
    const char* name = "chart_sales_by_city";
    switch (chart) {
    case WorkingChart::SalesByCity:
        // One slice per city, its spellings summed together (see CityTable).
        CityTable(m_dm).prepare();
        break;
    case WorkingChart::TopProducts:
        name = "chart_top_products";
        break;
    case WorkingChart::TopDevices:
        name = "chart_top_devices";
        break;
    case WorkingChart::PaymentMethods:
        name = "chart_payment_methods";
        break;
    }
    QList<ChartSlice> slices;
    // Every statement, not just the city one, goes through `withShownCityNames` before it is
    // executed.
    QSqlQuery q = execSql(m_dm.local(), withShownCityNames(m_dm.catalogue().statement(QLatin1String(name))));
    while (q.next())
        slices.append({q.value(1).toString(), q.value(0).toDouble()});
    return slices;
}

// Counts the rows with this order number; any count above 0 is true.
bool WorkingTables::contains(const QString& orderId) const {
    return scalar(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("working_order_count")),
                  {{QStringLiteral("s"), orderId}})
               .toInt() > 0;
}

void WorkingTables::removeOrder(const QString& orderId) {
    const QSqlDatabase db = m_dm.local();
    // In one transaction, a failure on the items delete also undoes the head delete, so an order
    // never loses only one half.
    inTransaction(db, [&] {
        execSql(db, m_dm.catalogue().statement(QStringLiteral("working_order_delete")),
                {{QStringLiteral("s"), orderId}});
        execSql(db, m_dm.catalogue().statement(QStringLiteral("working_items_delete")),
                {{QStringLiteral("s"), orderId}});
    });
}

namespace {

// Builds one value list per result row. Each list has exactly `fields.size()` entries, read by
// position, so the statement's column order must match `fields`. A column the statement lacks
// reads as an invalid QVariant.
InvoiceRows invoiceRows(const DataModule& dm, const char* statement, const QStringList& fields,
                        const QString& orderId) {
    InvoiceRows out;
    out.fields = fields;
    // The statement selects the fields in this order, so values are read by position.
    QSqlQuery q = execSql(dm.local(), dm.catalogue().statement(QLatin1String(statement)),
                          {{QStringLiteral("s"), orderId}});
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << q.value(i);
        out.rows << row;
    }
    return out;
}

} // namespace

// The order must match the columns of "invoice_order_head", because `invoiceRows` reads them by
// position. The spellings are the names templates use, including "Shipping_total".
QStringList WorkingTables::invoiceHeadFields() {
    return {QStringLiteral("order_id"),
            QStringLiteral("post_date"),
            QStringLiteral("status"),
            QStringLiteral("mobile"),
            QStringLiteral("country"),
            QStringLiteral("currency"),
            QStringLiteral("customer_note"),
            QStringLiteral("customer_user_agent"),
            QStringLiteral("order_shipping"),
            QStringLiteral("shipping_tax"),
            QStringLiteral("Shipping_total"),
            QStringLiteral("cart_tax"),
            QStringLiteral("cart_subtotal"),
            QStringLiteral("tax_total"),
            QStringLiteral("discount_total"),
            QStringLiteral("discount_tax"),
            QStringLiteral("discount"),
            QStringLiteral("order_total"),
            QStringLiteral("payment_method"),
            QStringLiteral("cart_discount"),
            QStringLiteral("billing_email"),
            QStringLiteral("delivery_date"),
            QStringLiteral("_billing_first_name"),
            QStringLiteral("_billing_last_name"),
            QStringLiteral("_billing_address_1"),
            QStringLiteral("_billing_address_2"),
            QStringLiteral("_billing_city"),
            QStringLiteral("_billing_state"),
            QStringLiteral("_billing_postcode"),
            QStringLiteral("_shipping_first_name"),
            QStringLiteral("_shipping_last_name"),
            QStringLiteral("_shipping_address_1"),
            QStringLiteral("_shipping_address_2"),
            QStringLiteral("_shipping_city"),
            QStringLiteral("_shipping_state"),
            QStringLiteral("_shipping_postcode"),
            QStringLiteral("order_fee"),
            QStringLiteral("order_fee_total"),
            QStringLiteral("order_fee_names")};
}

// Read by position from "invoice_prod_details", so it must follow that statement's column order.
QStringList WorkingTables::invoiceItemFields() {
    return {QStringLiteral("order_id"),  QStringLiteral("post_date"),  QStringLiteral("qty"),
            QStringLiteral("total_tax"), QStringLiteral("line_total"), QStringLiteral("vat_ratio"),
            QStringLiteral("sku"),       QStringLiteral("item_name"),  QStringLiteral("price"),
            QStringLiteral("src")};
}

// These six names match, in order, the six values that `invoiceHead` appends to each row.
QStringList WorkingTables::invoiceSellerFields() {
    return {QStringLiteral("seller_name"),  QStringLiteral("vat_registration_number"),
            QStringLiteral("invoice_time"), QStringLiteral("invoice_total"),
            QStringLiteral("vat_total"),    QStringLiteral("seller_name_arabic")};
}

QString WorkingTables::invoiceTime(const QVariant& postDate) {
    QDateTime moment;
    // A value the driver already returns as a date-time is used directly; any other value is
    // parsed from its trimmed text.
    if (postDate.typeId() == QMetaType::QDateTime) {
        moment = postDate.toDateTime();
    } else {
        const QString text = postDate.toString().trimmed();
        // The formats are tried in turn until one parses, so the more detailed formats win.
        // "yyyy-MM-dd HH:mm" parses a value without seconds, and a bare date becomes midnight.
        for (const char* format :
             {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
              "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"})
            if (!moment.isValid())
                moment = QDateTime::fromString(text, QLatin1String(format));
    }
    // A text that fits none of the formats is returned unchanged, not blanked.
    if (!moment.isValid())
        return postDate.toString();
    // The stored time is written as it stands: shifting it by this machine's time zone would change it.
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

InvoiceRows WorkingTables::invoiceHead(const QString& orderId) const {
    // An unknown order gives no rows, and the loop below then appends nothing.
    InvoiceRows head = invoiceRows(m_dm, "invoice_order_head", invoiceHeadFields(), orderId);
    const SettingsService::Seller seller = SettingsService(m_dm).seller();
    // The field list comes from `invoiceHeadFields`, so these indexes are always found.
    const int postDate = int(head.fields.indexOf(QStringLiteral("post_date")));
    const int total = int(head.fields.indexOf(QStringLiteral("order_total")));
    const int tax = int(head.fields.indexOf(QStringLiteral("tax_total")));
    // Amounts are stored as the program formatted them (grouped); a text that does not read as an amount is
    // handed on as it is, so the QR code fails on it by name instead of showing 0.00.
    const auto amount = [](const QVariant& stored) -> QVariant {
        const auto n = parseAmount(stored.toString());
        return n ? QVariant(*n) : stored;
    };
    // The order of these six appended values must stay that of `invoiceSellerFields`: name, VAT
    // number, time, total, tax, Arabic name.
    for (QVariantList& row : head.rows)
        row << seller.name << seller.vatNumber << invoiceTime(row.value(postDate)) << amount(row.value(total))
            << amount(row.value(tax)) << seller.arabicName;
    // The field names are added after the rows are extended, so fields and values line up again.
    head.fields << invoiceSellerFields();
    return head;
}

InvoiceRows WorkingTables::invoiceItems(const QString& orderId) const {
    return invoiceRows(m_dm, "invoice_prod_details", invoiceItemFields(), orderId);
}

QVector<int> WorkingTables::columnWidths() const {
    QVector<int> widths(kOrderColumnCount, 0);
    // "column_layout" returns the column index, its last width and its shown flag, in that order.
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("column_layout")));
    while (q.next()) {
        const int index = q.value(0).toInt();
        // The null check keeps a row with a null index from landing on column 0, which is what
        // `toInt` makes of null. Indexes outside 0..23 are ignored, and for a repeated index the
        // last row read wins.
        if (index >= 0 && index < kOrderColumnCount && !q.value(0).isNull())
            widths[index] = q.value(2).toBool() ? q.value(1).toInt() : 0;
    }
    return widths;
}

QVector<bool> WorkingTables::shownColumns() const {
    // Columns without a layout row stay false.
    QVector<bool> shown(kOrderColumnCount, false);
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("column_layout")));
    while (q.next()) {
        const int index = q.value(0).toInt();
        if (index >= 0 && index < kOrderColumnCount && !q.value(0).isNull())
            shown[index] = q.value(2).toBool();
    }
    return shown;
}

void WorkingTables::setColumnShown(int column, bool shown) {
    // The IsHidden parameter gets 1 for a shown column and 0 for a hidden one.
    execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("column_shown_update")),
            {{QStringLiteral("IsHidden"), shown ? 1 : 0}, {QStringLiteral("ColumnIndex"), column}});
}

void WorkingTables::saveColumnWidths(const QVector<int>& widths) {
    const QSqlDatabase db = m_dm.local();
    inTransaction(db, [&] {
        // Only the first 24 widths are saved. A width of 0 or less is skipped, so a hidden column
        // keeps its last saved width. All updates commit together or not at all.
        for (int i = 0; i < widths.size() && i < kOrderColumnCount; ++i)
            if (widths[i] > 0)
                execSql(db, m_dm.catalogue().statement(QStringLiteral("column_width_update")),
                        {{QStringLiteral("LastWidth"), widths[i]}, {QStringLiteral("ColumnIndex"), i}});
    });
}

} // namespace quillerby
