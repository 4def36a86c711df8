#pragma once

#include "analytics/tablerows.h"

#include <QString>
#include <QStringList>

namespace quillerby {

class DataModule;

// The customers as the order history shows them: one per billing e-mail, from the view vwCustomerList.
// Every call runs on the program's own database and raises Error with the database's message on failure.
// UI thread (the data module's connections).
class CustomerList {
public:
    explicit CustomerList(DataModule& dm) : m_dm(dm) {}

    // Creates the view (and the index it reads through) when missing; an existing view is left as it is.
    void ensureView() const;

    // The list's rows: `id` (running number 1…n by first name) followed by the view's columns. The city and
    // the search text are bound as parameters; "%" and "_" in the search text act as wildcards.
    TableRows all() const;
    TableRows inCity(const QString& city) const;
    TableRows search(const QString& text) const;

    // Distinct non-empty cities of all orders, ascending.
    QStringList cities() const;
    // Customers per city (`CustomerCount`, `City`), most first; customers without a city form one row.
    TableRows perCity() const;

    // The view's columns as the list reads them, `id` first.
    static QStringList fieldNames();
    // `rows` in the printed list's field order (fieldNames()), `last_order_date` as a date-time.
    static TableRows forPrinting(const TableRows& rows);

private:
    TableRows run(const QString& statement, const QVariantMap& params = {}) const;
    DataModule& m_dm;
};

} // namespace quillerby
