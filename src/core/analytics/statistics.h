#pragma once

#include "db/backgroundread.h"
#include "db/catalogue.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <future>

namespace quillerby {

// The period the statistics window looks at: every order, or the orders with from <= post_date < to
// (local date-times, as the shop's dates are stored).
struct DateRange {
    enum class Preset { All, Last30Days, ThisYear, LastYear, Custom };

    bool all = true;
    QDateTime from;
    QDateTime to;

    static DateRange everything() { return {}; }
    // `first` to `last`, both days included.
    static DateRange days(const QDate& first, const QDate& last);
    // A preset relative to `now` (the last 30 days end with today and include it). Custom gives everything;
    // use days() for it.
    static DateRange preset(Preset p, const QDateTime& now);
};

struct StatusFigure {
    QString status;
    int orders = 0;
    double total = 0;
};

// Completed orders' sales per month: one entry per year present, ascending, 12 months each (0 where a
// month has no completed order of that year), and the months that have any (the view's rows).
struct MonthlySales {
    struct Year {
        int year = 0;
        double sales[12] = {};
        double shipping[12] = {};
    };
    QList<Year> years;
    QList<int> months; // 1..12, ascending
};

struct LabelValue {
    QString label;
    double value = 0;
};

struct TopProduct {
    QString item;
    QString sku;
    double qty = 0;
};

// A row of the returning-customer or lapsed-customer list; `since` only for the lapsed ("Since 50 Days").
struct CustomerFigure {
    QString name;
    QString mobile;
    int orders = 0;
    double total = 0;
    QString since;
};

// The statistics window's statements, on the program's own database. Each raises Error with the database's
// text. UI thread (the data module's connection).
class StatisticsQueries {
public:
    StatisticsQueries(const QSqlDatabase& db, const Catalogue& catalogue)
        : m_db(db), m_catalogue(catalogue) {}

    int orderCount(const DateRange& range) const;
    MonthlySales monthlySales(const DateRange& range) const;
    // Completed orders' totals per city: the texts of one city (see CityTable) summed together under its name;
    // a text that matches no city stays as written. Records the city texts met for the first time (writes).
    QList<LabelValue> salesByCity(const DateRange& range) const;
    // Every item sold in completed orders, largest quantity first.
    QList<TopProduct> topProducts(const DateRange& range) const;
    // The ten devices with the most orders.
    QList<LabelValue> topDevices(const DateRange& range) const;
    // Completed orders per payment method, most first.
    QList<LabelValue> paymentMethods(const DateRange& range) const;
    // Mobile numbers with more than one completed order, most orders first.
    QList<CustomerFigure> returningCustomers(const DateRange& range) const;
    // At most 12 customers whose last completed order lies more than 45 days before the database's present
    // moment, biggest spenders first.
    QList<CustomerFigure> lapsedCustomers(const DateRange& range) const;
    // One row per status.
    QList<StatusFigure> statusSummary(const DateRange& range) const;
    // The shop's currency for the shop with this consumer secret; empty when there is none.
    QString currency(const QString& consumerSecret) const;

    // Runs `read(queries)` on a connection of its own on another thread, so that the long statements run
    // beside each other. get() gives what `read` returns or raises its Error (also when the connection
    // cannot be opened). `dm` must outlive the result, whose destructor waits for the thread.
    template <typename Read> static auto inBackground(const DataModule& dm, Read read) {
        return readInBackground(dm, [&dm, read = std::move(read)](const QSqlDatabase& db) {
            return read(StatisticsQueries(db, dm.catalogue()));
        });
    }

private:
    QVariantMap rangeParams(const DateRange& range) const;
    QList<LabelValue> labelValues(const QString& name, const DateRange& range) const;

    QSqlDatabase m_db;
    const Catalogue& m_catalogue;
};

} // namespace quillerby
