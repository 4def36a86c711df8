#include "store/indexdeferral.h"

#include "db/catalogue.h"
#include "db/sqlexec.h"

#include <QList>
#include <QPair>

namespace quillerby {

namespace {
QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
} // namespace

IndexDeferral::IndexDeferral(const QSqlDatabase& db, const Catalogue& catalogue)
    : m_db(db), m_catalogue(catalogue) {
    if (isSqlite(m_db)) {
        execBatch(m_db, m_catalogue.statement(QStringLiteral("deferred_index_ensure")));
        execSql(m_db, m_catalogue.statement(QStringLiteral("deferred_index_retire")));
    }
}

IndexDeferral::~IndexDeferral() {
    if (!m_active)
        return;
    try {
        restore();
    } catch (const Error&) {
        // Still noted: the next run makes them.
    }
}

void IndexDeferral::defer() {
    if (!isSqlite(m_db))
        return;
    inTransaction(m_db, [&] {
        QList<QPair<QString, QString>> indexes;
        QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("deferrable_indexes")));
        while (q.next())
            indexes.append({q.value(0).toString(), q.value(1).toString()});
        q.finish();
        for (const auto& [name, definition] : indexes) {
            execSql(m_db, m_catalogue.statement(QStringLiteral("deferred_index_note")),
                    {{QStringLiteral("name"), name}, {QStringLiteral("definition"), definition}});
            execSql(m_db, QStringLiteral("DROP INDEX IF EXISTS ") + quotedName(name));
        }
    });
    m_active = true;
}

void IndexDeferral::restore() {
    if (!isSqlite(m_db))
        return;
    QList<QPair<QString, QString>> noted;
    {
        QSqlQuery q = execSql(m_db, m_catalogue.statement(QStringLiteral("deferred_indexes")));
        while (q.next())
            noted.append({q.value(0).toString(), q.value(1).toString()});
    }
    if (noted.isEmpty()) {
        m_active = false;
        return;
    }
    // One transaction: a run cut off while they are made leaves them all noted.
    inTransaction(m_db, [&] {
        for (const auto& [name, definition] : noted) {
            // Set-up may have made it again meanwhile.
            if (scalar(m_db, m_catalogue.statement(QStringLiteral("index_present")),
                       {{QStringLiteral("name"), name}})
                    .toInt() == 0) {
                // The notes are only ever index definitions read from the schema; anything else found there
                // is dropped with its note, not run.
                const QString text = definition.trimmed();
                if (text.startsWith(QLatin1String("CREATE INDEX "), Qt::CaseInsensitive) &&
                    !text.contains(QLatin1Char(';')))
                    execSql(m_db, text);
            }
            execSql(m_db, m_catalogue.statement(QStringLiteral("deferred_index_done")),
                    {{QStringLiteral("name"), name}});
        }
    });
    m_active = false;
}

} // namespace quillerby
