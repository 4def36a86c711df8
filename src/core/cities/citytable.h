#pragma once

#include "db/catalogue.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace quillerby {

class DataModule;

struct CityRow {
    int id = 0;
    QString name;
    QString arabic;
    QString country;
    int orders = 0;
    // The name the interface shows: the Arabic one, where the city has one, when the interface is Arabic.
    QString shownName() const;
};

// `sql` with each "{city_name}" (the name of the row `c` of Cities000) replaced by the name the interface
// shows, as CityRow::shownName() chooses it. A column chosen, not a look-up per row.
QString withShownCityNames(QString sql);

// A city text of the orders that matches no city, with its number of orders.
struct UnmatchedCity {
    QString text;
    int orders = 0;
};

struct CityMerge {
    int id = 0;
    QDateTime when;
    QString city;
    QString names; // the merged texts, one per line
    bool createdCity = false;
};

// The program's own table of cities (Cities000 and its companions): one name per city, the spellings that
// mean it, and the city texts the orders hold, each matched after cityKey(). The orders themselves are never
// changed; the statistics, the customer list and the processing window join the names in. Raises Error with
// the database's message. On the thread of its connection.
class CityTable {
public:
    explicit CityTable(const DataModule& dm);
    CityTable(const QSqlDatabase& db, const Catalogue& catalogue) : m_db(db), m_catalogue(catalogue) {}

    // Makes the tables when missing, adds the cities the program knows that are not there yet, and records
    // the city texts of the orders and of the last retrieval met for the first time. Run before the windows'
    // reads, on one connection at a time.
    void prepare() const;

    // The city whose spelling `text` is (after cityKey()): its id, 0 when none.
    int cityOf(const QString& text) const;
    // Its name as shown (CityRow::shownName()); empty for 0 or an unknown id.
    QString nameOf(int cityId) const;

    QList<CityRow> cities() const;
    QList<UnmatchedCity> unmatched() const;
    QList<CityMerge> merges() const;

    // Makes every text of `names` a spelling of the city `into` names (matched like any text; a new city of
    // that name when it matches none), in one transaction, and returns the merge's id. Raises Error (and
    // changes nothing) when `into` is empty, when no name is given, or when a name already means another
    // city. A name that already means that city is passed over.
    int merge(const QStringList& names, const QString& into, const QDateTime& now) const;
    // Takes a merge back: its spellings, and the city it made. A merge that made a city into which later
    // merges went is refused (Error) until those are undone.
    void undo(int mergeId) const;

private:
    void seed() const;
    void learnNames() const;
    QSqlDatabase m_db;
    const Catalogue& m_catalogue;
};

} // namespace quillerby
