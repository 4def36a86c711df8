#pragma once

#include "analytics/tablerows.h"
#include "db/backgroundread.h"

#include <QString>
#include <QStringList>

namespace quillerby {

// The customers as the order history shows them: one per billing e-mail, from the view vwCustomerList.
// Every call runs on the program's own database and raises Error with the database's message on failure.
// Used on the thread its connection belongs to.
class CustomerList {
public:
    // On the program's connection (UI thread).
    explicit CustomerList(const DataModule& dm);
    // On `db`, a connection of the calling thread to the same database.
    CustomerList(const QSqlDatabase& db, const Catalogue& catalogue) : m_db(db), m_catalogue(catalogue) {}

    // Runs `read(list)` with a list on a connection of its own on another thread (see readInBackground). The
    // view looks up every customer's first order in the orders table, so the file is read mapped.
    template <typename Read> static auto inBackground(const DataModule& dm, Read read) {
        return readInBackground(
            dm,
            [&dm, read = std::move(read)](const QSqlDatabase& db) {
                return read(CustomerList(db, dm.catalogue()));
            },
            FileAccess::Mapped);
    }

    // Creates the view (and the index it reads through) when missing; an existing view is left as it is. Then
    // prepares the city table (CityTable::prepare()).
    void ensureView() const;

    // The list's rows: `id` (running number 1…n by first name) followed by the view's columns and `CityName`,
    // the city's name in the city table (the stored text where it matches no city). inCity() takes a city's
    // name or any of its spellings and finds the customers of every spelling; a text that matches no city
    // finds the customers whose city is that text. The city and the search text are bound as parameters; "%"
    // and "_" in the search text act as wildcards. Run CityTable::prepare() first, so that every text of the
    // orders is matched.
    TableRows all() const;
    TableRows inCity(const QString& city) const;
    TableRows search(const QString& text) const;

    // Distinct non-empty cities of all orders, each city once under its name, ascending.
    QStringList cities() const;
    // Customers per city (`CustomerCount`, `City`: one of its texts, `CityName`), most first; customers
    // without a city form one row.
    TableRows perCity() const;

    // The view's columns as the list reads them, `id` first.
    static QStringList fieldNames();
    // `rows` in the printed list's field order (fieldNames()), `last_order_date` as a date-time, `CityName`
    // the stored city where `rows` lack it.
    static TableRows forPrinting(const TableRows& rows);

private:
    TableRows run(const QString& statement, const QVariantMap& params = {}) const;
    QSqlDatabase m_db;
    const Catalogue& m_catalogue;
};

} // namespace quillerby
