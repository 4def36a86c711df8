/*
 * Writes orders and order lines straight into Orders000 and orderitems with plain SQL on
 * dm.local(), binding only the columns the customer list and sales reports read. A HistoryOrder
 * describes one order; addHistoryOrder binds its fields, turning null strings into SQL NULL
 * through textOrNull, and addHistoryItem adds a line under an order id. Nothing checks that the
 * order exists before its lines are added.
 */
#pragma once

// Orders and order lines with the columns the customer list and the sales reports read.

#include "config/datamodule.h"
#include "db/sqlexec.h"

#include <QString>
#include <QVariant>

namespace quillerby::testing {

// One order row; fields without a default start as null strings and are stored as NULL where
// textOrNull is applied.
struct HistoryOrder {
    QString id;
    QString email; // null when isNull()
    QString date;  // "2024-03-05T10:00:00"
    QString name;
    QString total = QStringLiteral("10.00");
    QString status = QStringLiteral("completed");
    QString city;
    QString mobile;
    QString address;
    QString device = QStringLiteral("Desktop");
    QString country = QStringLiteral("SA");
    QString shipping = QStringLiteral("0.00");
    QString payment = QStringLiteral("cod");
};

// Separates a null string from an empty one: QString() becomes a null QVariant of string type, so
// the column is NULL, while "" is stored as an empty text.
inline QVariant textOrNull(const QString& s) {
    return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// Only mobile, email, name, address and city can become NULL; status, country, device, shipping,
// total and payment are always bound as text, and the date goes through dateParameter as the
// "date" kind.
inline void addHistoryOrder(const DataModule& dm, const HistoryOrder& o) {
    execSql(dm.local(),
            QStringLiteral(
                "insert into Orders000 (Order_id, Status, Post_date, Mobile, Country, Customer_user_agent, "
                "Order_shipping, Order_total, Payment_method, Billing_email, _billing_first_name, "
                "_billing_address_1, _billing_city) values (:id, :status, :date, :mobile, :country, "
                ":device, :shipping, :total, :payment, :email, :name, :address, :city)"),
            {{"id", o.id},
             {"status", o.status},
             {"date", dm.dateParameter(o.date, QStringLiteral("date"))},
             {"mobile", textOrNull(o.mobile)},
             {"country", o.country},
             {"device", o.device},
             {"shipping", o.shipping},
             {"total", o.total},
             {"payment", o.payment},
             {"email", textOrNull(o.email)},
             {"name", textOrNull(o.name)},
             {"address", textOrNull(o.address)},
             {"city", textOrNull(o.city)}});
}

// Fills only order id, quantity, line total, sku and item name; other columns of orderitems are
// left to the table.
inline void addHistoryItem(const DataModule& dm, const QString& orderId, const QString& item,
                           const QString& sku, const QString& qty, const QString& lineTotal) {
    execSql(dm.local(),
            QStringLiteral("insert into orderitems (order_id, qty, line_total, sku, item_name) "
                           "values (:id, :qty, :total, :sku, :item)"),
            {{"id", orderId}, {"qty", qty}, {"total", lineTotal}, {"sku", sku}, {"item", item}});
}

} // namespace quillerby::testing
