/*
 * Keeps the database's cities and, beside them, a table of spelling keys (cityKey() forms) that
 * point at a city, through which a name an order gives is matched to a city. prepare() must run
 * before the rest: it creates the tables from the catalogue's "city_tables" batch, writes the
 * built-in cities and their spellings, and records city texts not met before. A user merge writes
 * a merge record, possibly a new city, and spelling rows carrying the merge's id; undo() removes
 * exactly those rows and marks the record undone. Every statement is looked up by name in the
 * catalogue, and the {city_name} placeholder switches shown names to Arabic when the interface is
 * Arabic.
 */
#include "cities/citytable.h"

#include "analytics/tablerows.h"
#include "cities/citykey.h"
#include "cities/cityseed.h"
#include "config/datamodule.h"
#include "config/language.h"
#include "db/sqlexec.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QUuid>

namespace quillerby {

namespace {

// Translates under the "CityTable" context, the context the QT_TRANSLATE_NOOP markers below give
// their texts.
QString text(const char* source) {
    return QCoreApplication::translate("CityTable", source);
}

bool arabicNames() {
    return interfaceLanguage() == Language::Arabic;
}

} // namespace

// Cities created by a merge have no Arabic name, so they show their name in either language.
QString CityRow::shownName() const {
    return arabicNames() && !arabic.isEmpty() ? arabic : name;
}

// The statement must call the city table c; with an Arabic interface, a city without an Arabic
// name falls back to city_name through coalesce.
QString withShownCityNames(QString sql) {
    return sql.replace(QStringLiteral("{city_name}"),
                       arabicNames() ? QStringLiteral("coalesce(c.city_name_ar, c.city_name)")
                                     : QStringLiteral("c.city_name"));
}

CityTable::CityTable(const DataModule& dm) : m_db(dm.local()), m_catalogue(dm.catalogue()) {}

// The tables must exist first, since seed() and learnNames() both query them before writing.
void CityTable::prepare() const {
    execBatch(m_db, m_catalogue.statement(QStringLiteral("city_tables")));
    seed();
    learnNames();
}

void CityTable::seed() const {
    const QList<SeedCity>& seeds = seedCities();
    const auto statement = [this](const char* name) { return m_catalogue.statement(QLatin1String(name)); };
    // Checked before opening a transaction, so a database already holding at least as many seeded
    // cities as the list costs one query per start.
    if (scalar(m_db, statement("city_seeded_count")).toInt() >= seeds.size())
        return;
    // Sent as a few statements of many rows each: a server answers every statement over the network, and a
    // row at a time took seconds there.
    const auto insertRows = [&](const char* name, const QStringList& columns,
                                const QList<QStringList>& rows) {
        // At most three columns per row: 300 rows make at most 900 parameters.
        constexpr int kRowsPerStatement = 300; // within SQL Server's 2,100 parameters
        // Rows go in slices of 300; 1,000 spelling rows would be sent as statements of 300, 300,
        // 300 and 100 rows.
        for (int first = 0; first < rows.size(); first += kRowsPerStatement) {
            // A table of values: VALUES rows on the server, SELECTs joined by UNION ALL on the embedded
            // engine (whose VALUES cannot name its columns).
            const bool server = m_catalogue.engine() == Engine::MsSql;
            QStringList selects;
            QVariantMap params;
            for (int r = first; r < qMin(int(rows.size()), first + kRowsPerStatement); ++r) {
                QStringList values;
                for (int c = 0; c < columns.size(); ++c) {
                    // The global row number keeps parameter names unique: column "k" of row 412
                    // becomes "k412", and since every column name here is a single letter, no two
                    // columns' names can collide.
                    const QString param = QStringLiteral("%1%2").arg(columns[c]).arg(r);
                    values << (server ? QStringLiteral(":%1").arg(param)
                                      : QStringLiteral(":%1 AS %2").arg(param, columns[c]));
                    params.insert(param, rows[r][c]);
                }
                // For row 0 of the cities this gives "(:n0, :a0, :c0)" on the server and "SELECT
                // :n0 AS n, :a0 AS a, :c0 AS c" on the embedded engine.
                selects << (server ? QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')')
                                   : QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")));
            }
            QString sql = statement(name);
            sql.replace(QStringLiteral("{rows}"),
                        selects.join(server ? QStringLiteral(", ") : QStringLiteral(" UNION ALL ")));
            execSql(m_db, sql, params);
        }
    };
    // Everything the body fills is declared inside it, so a retried run starts again from the
    // database's current keys.
    inRetriedTransaction(m_db, [&] {
        // Counted again inside: another program may have seeded meanwhile.
        if (scalar(m_db, statement("city_seeded_count")).toInt() >= seeds.size())
            return;
        QSet<QString> taken;
        {
            // The braces end the query before any insert runs on the same connection.
            QSqlQuery q = execSql(m_db, statement("city_spellings"));
            while (q.next())
                taken.insert(q.value(0).toString());
        }
        QList<QStringList> cities, spellings;
        for (const SeedCity& c : seeds) {
            cities << QStringList{c.name, c.arabic, c.country};
            // The name and Arabic name are offered as spellings too, in that order ahead of the
            // listed spellings.
            for (const QString& s : QStringList{c.name, c.arabic} + c.spellings) {
                const QString key = cityKey(s);
                // A spelling a user already gave another city stays with it.
                if (key.isEmpty() || taken.contains(key))
                    continue;
                // Recorded at once, so a later spelling of this or any later city that folds to
                // the same key is skipped: the first one in seedCities() order keeps it.
                taken.insert(key);
                spellings << QStringList{key, c.name};
            }
        }
        // Cities go in before spellings, and a spelling row names its city by the city's name, not
        // by an id.
        insertRows("city_seed_cities", {QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("c")},
                   cities);
        insertRows("city_seed_spellings", {QStringLiteral("k"), QStringLiteral("n")}, spellings);
    });
}

// The new names are read before the transaction opens, so a retried transaction inserts the same
// list again.
void CityTable::learnNames() const {
    QStringList fresh;
    {
        QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("city_names_new")));
        while (q.next())
            fresh << q.value(0).toString();
    }
    if (fresh.isEmpty())
        return;
    inRetriedTransaction(m_db, [&] {
        // Prepared once and bound again for each name; the statement takes the same text under two
        // placeholder names.
        Statement insert(m_db, m_catalogue.statement(QStringLiteral("city_name_insert")));
        for (const QString& city : fresh)
            insert.bind(QStringLiteral("city"), city)
                .bind(QStringLiteral("city_again"), city)
                .bind(QStringLiteral("name_key"), cityKey(city))
                .exec();
    });
}

int CityTable::cityOf(const QString& name) const {
    // A text that folds to nothing (only spaces, marks or tatweel) matches no city without asking
    // the database; 0 stands for no city throughout this class.
    const QString key = cityKey(name);
    if (key.isEmpty())
        return 0;
    // When no spelling matches, the empty result reads as 0.
    return scalar(m_db, m_catalogue.statement(QStringLiteral("city_spelling_city")),
                  {{QStringLiteral("name_key"), key}})
        .toInt();
}

QString CityTable::nameOf(int cityId) const {
    // Reads the whole city list on each call; an unknown id gives an empty name.
    for (const CityRow& c : cities())
        if (c.id == cityId)
            return c.shownName();
    return {};
}

QList<CityRow> CityTable::cities() const {
    QList<CityRow> out;
    QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("city_list")));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toInt()});
    return out;
}

QList<UnmatchedCity> CityTable::unmatched() const {
    QList<UnmatchedCity> out;
    QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("city_unmatched")));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt()});
    return out;
}

QList<CityMerge> CityTable::merges() const {
    QList<CityMerge> out;
    QSqlQuery q = execSql(m_db, withShownCityNames(m_catalogue.statement(QStringLiteral("city_merges"))));
    while (q.next()) {
        CityMerge m;
        m.id = q.value(0).toInt();
        // storedDateTime() accepts both engines' forms, so the time merge() wrote reads back on
        // either.
        m.when = storedDateTime(q.value(1));
        m.city = q.value(2).toString();
        // The merged names as merge() wrote them, one per line.
        m.names = q.value(3).toString();
        m.createdCity = q.value(4).toInt() != 0;
        out << m;
    }
    return out;
}

int CityTable::merge(const QStringList& names, const QString& into, const QDateTime& now) const {
    // Inner runs of spaces collapse and the ends are trimmed, so "  Al   Ain " is looked up and
    // stored as "Al Ain".
    const QString target = into.simplified();
    if (cityKey(target).isEmpty())
        throw Error(text(QT_TRANSLATE_NOOP("CityTable", "Choose the city to merge into.")));
    QStringList merged;
    for (const QString& n : names)
        if (!cityKey(n).isEmpty() && !merged.contains(n))
            merged << n;
    if (merged.isEmpty())
        throw Error(text(QT_TRANSLATE_NOOP("CityTable", "Choose the names to merge.")));
    const auto statement = [this](const char* name) { return m_catalogue.statement(QLatin1String(name)); };
    int mergeId = 0;
    inRetriedTransaction(m_db, [&] {
        // Looked up inside the transaction, so a retry sees any city created meanwhile.
        int cityId = cityOf(target);
        const bool created = cityId == 0;
        // Every name is checked before anything is written.
        QStringList keys;
        for (const QString& n : merged) {
            const QString key = cityKey(n);
            const int owner = cityOf(n);
            if (owner != 0 && owner != cityId)
                throw Error(text(QT_TRANSLATE_NOOP("CityTable", "\"%1\" is already a name of %2."))
                                .arg(n, nameOf(owner)));
            // A name already pointing at the target, or folding to the target's own key, adds no
            // row; merging "Alain" into an existing "Al Ain" adds the key "alain".
            if (owner == 0 && !keys.contains(key) && key != cityKey(target))
                keys << key;
        }
        // A random token picks out the new merge row afterwards, so its id is read back by a plain
        // query on either engine.
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Each engine gets the text form it stores date-times in: ISO with a 'T' on the server, a
        // space on the embedded engine.
        const QString format = m_catalogue.engine() == Engine::MsSql ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                                     : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        execSql(m_db, statement("city_merge_insert"),
                {{QStringLiteral("token"), token},
                 {QStringLiteral("merged_at"), now.toString(format)},
                 {QStringLiteral("city_id"), cityId},
                 {QStringLiteral("created_city"), created ? 1 : 0},
                 {QStringLiteral("names"), merged.join(QLatin1Char('\n'))}});
        mergeId = scalar(m_db, statement("city_merge_by_token"), {{QStringLiteral("token"), token}}).toInt();
        // The merge record was written with city id 0; the new city is inserted, its id read back
        // by name, and the record updated to point at it.
        if (created) {
            execSql(m_db, statement("city_insert"),
                    {{QStringLiteral("name"), target},
                     {QStringLiteral("arabic"), QVariant(QMetaType::fromType<QString>())},
                     {QStringLiteral("country"), QVariant(QMetaType::fromType<QString>())},
                     {QStringLiteral("seeded"), 0},
                     {QStringLiteral("merge_id"), mergeId}});
            cityId = scalar(m_db, statement("city_id_by_name"), {{QStringLiteral("name"), target}}).toInt();
            execSql(m_db, statement("city_merge_set_city"),
                    {{QStringLiteral("city_id"), cityId}, {QStringLiteral("merge_id"), mergeId}});
            // Put first so the target's own spelling also leads to the new city; an existing
            // target already has its key.
            keys.prepend(cityKey(target));
        }
        Statement insert(m_db, statement("city_spelling_insert"));
        for (const QString& key : keys)
            insert.bind(QStringLiteral("name_key"), key)
                .bind(QStringLiteral("city_id"), cityId)
                .bind(QStringLiteral("merge_id"), mergeId)
                .exec();
    });
    // The id is what undo() takes to reverse this merge.
    return mergeId;
}

void CityTable::undo(int mergeId) const {
    const auto statement = [this](const char* name) { return m_catalogue.statement(QLatin1String(name)); };
    inRetriedTransaction(m_db, [&] {
        QSqlQuery q = execSql(m_db, withShownCityNames(statement("city_merge_get")),
                              {{QStringLiteral("merge_id"), mergeId}});
        // A missing merge and one already undone give the same message.
        if (!q.next() || q.value(3).toInt() != 0)
            throw Error(text(QT_TRANSLATE_NOOP("CityTable", "There is no merge %1 to undo.")).arg(mergeId));
        const int cityId = q.value(1).toInt();
        const bool created = q.value(2).toInt() != 0;
        const QString city = q.value(4).toString();
        // The select is finished before the writes that follow on the same connection.
        q.finish();
        const QVariantMap ids{{QStringLiteral("merge_id"), mergeId}, {QStringLiteral("city_id"), cityId}};
        // A city this merge created cannot go while a later merge still adds names to it: if merge
        // 5 created a city and merge 7 merged more names into it, merge 7 must be undone first.
        if (created && scalar(m_db, statement("city_later_merges"), ids).toInt() > 0)
            throw Error(
                text(QT_TRANSLATE_NOOP("CityTable", "Undo the later merges into %1 first.")).arg(city));
        // Removes only the spellings this merge added; when it created the city, the city's
        // remaining spellings and the city go too, and the merge record stays, marked undone.
        execSql(m_db, statement("city_spellings_delete_merge"), ids);
        if (created) {
            execSql(m_db, statement("city_spellings_delete_city"), ids);
            execSql(m_db, statement("city_delete"), ids);
        }
        execSql(m_db, statement("city_merge_undone"), ids);
    });
}

} // namespace quillerby
