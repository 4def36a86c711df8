/*
 * Gives tests a configured database filled with orders written through the same catalogue
 * statements a synchronisation uses. OrderHistory builds on TestHome, so add, sale, item and shop
 * write through dm.local() and belong after setUp has opened that database. add fills every column
 * of "order_insert" from an Order whose defaults let a test set only the fields it checks. It
 * numbers id-less orders from nextId. sale is a short form of add for completed orders, item adds
 * lines under an order id, and shop writes a websites000 row. at builds the local times these
 * helpers take.
 */
#pragma once

#include "db/sqlexec.h"
#include "support/testhome.h"

#include <QDateTime>

namespace quillerby::testing {

// A set-up database with an order history written row by row, as a synchronisation leaves it.
struct OrderHistory : TestHome {
    // One order as the test states it; every field but id and date has a default, so a test sets
    // only what it compares.
    struct Order {
        QString id;
        QString status = QStringLiteral("completed");
        QDateTime date;
        QString total = QStringLiteral("10.00");
        QString mobile = QStringLiteral("0500000000");
        QString name = QStringLiteral("Ann");
        QString city = QStringLiteral("Riyadh");
        QString payment = QStringLiteral("cod");
        QString device = QStringLiteral("Android 13; SM-A135F");
        QString shipping = QStringLiteral("0.00");
    };

    // Next id for an order given without one: the first such add returns "1000", the next "1001",
    // counting across all adds of this fixture.
    int nextId = 1000;

    QSqlDatabase db() { return dm.local(); }

    // Takes the order by value, so filling in the id leaves the caller's copy unchanged; the
    // returned id is what item needs to attach lines.
    QString add(Order o) {
        if (o.id.isEmpty())
            o.id = QString::number(nextId++);
        execSql(db(), dm.catalogue().statement(QStringLiteral("order_insert")),
                {{"order_id", o.id},
                 {"status", o.status},
                 {"currency", QStringLiteral("SAR")},
                 {"post_date", dm.dateParameter(o.date.toString(Qt::ISODate), QStringLiteral("date"))},
                 {"customer_note", QString()},
                 {"order_total", o.total},
                 {"order_shipping", o.shipping},
                 {"payment_method", o.payment},
                 {"customer_user_agent", o.device},
                 {"billing_first_name", o.name},
                 {"billing_city", o.city},
                 {"country", QStringLiteral("SA")},
                 {"billing_address_1", QString()},
                 {"mobile", o.mobile},
                 {"billing_email", o.mobile + QStringLiteral("@example.com")},
                 {"delivery_date", QString()}});
        return o.id;
    }
    // A completed order of `total` on `date` (local time) for `mobile`.
    QString sale(const QDateTime& date, const QString& total,
                 const QString& mobile = QStringLiteral("0500000000"),
                 const QString& name = QStringLiteral("Ann")) {
        // Every other field keeps its Order default, so the status is "completed".
        Order o;
        o.date = date;
        o.total = total;
        o.mobile = mobile;
        o.name = name;
        return add(o);
    }
    // Every line gets price and line total "1.00" whatever the quantity; post_date is bound as a
    // null text value.
    void item(const QString& orderId, const QString& name, const QString& sku, const QString& qty) {
        execSql(db(), dm.catalogue().statement(QStringLiteral("orderitem_insert")),
                {{"order_id", orderId},
                 {"post_date", QVariant(QMetaType::fromType<QString>())},
                 {"qty", qty},
                 {"line_total", QStringLiteral("1.00")},
                 {"sku", sku},
                 {"Item_name", name},
                 {"price", QStringLiteral("1.00")},
                 {"src", QString()}});
    }
    // One shop row with a fixed address and consumer key; only the secret and currency vary.
    void shop(const QString& secret, const QString& currency) {
        execSql(db(),
                QStringLiteral(
                    "insert into websites000 (website, consumer_key, consumer_secret, currency) values "
                    "('https://shop.test', 'ck', :cs, :cur)"),
                {{"cs", secret}, {"cur", currency}});
    }
};

// Builds a local time on the hour, by default noon, e.g. at(2024, 3, 5) is 2024-03-05 12:00.
inline QDateTime at(int y, int m, int d, int h = 12) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

} // namespace quillerby::testing
