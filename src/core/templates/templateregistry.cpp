/*
 * Reads and writes invoice template rows through named statements from the catalogue on the local
 * connection. Every select must return id, name, file path and default flag in that order, because
 * readRow reads them by position. Single-row lookups share one(), which keeps only the first row.
 * Writes that set the default mark first clear it on all rows inside inTransaction.
 */
#include "templates/templateregistry.h"

#include "config/datamodule.h"
#include "db/sqlexec.h"

namespace quillerby {

namespace {

// The default flag is true only for a stored 1; a 2 or NULL reads as false.
TemplateRow readRow(const QSqlQuery& q) {
    TemplateRow r;
    r.id = q.value(0).toInt();
    r.name = q.value(1).toString();
    r.filePath = q.value(2).toString();
    r.isDefault = q.value(3).toInt() == 1;
    return r;
}

QVariantMap idParam(int id) {
    return {{QStringLiteral("id"), id}};
}

} // namespace

QList<TemplateRow> TemplateRegistry::all() const {
    QList<TemplateRow> rows;
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("template_list")));
    while (q.next())
        rows << readRow(q);
    return rows;
}

// The statement name is a Latin-1 key into the catalogue. Only the first result row is used, and
// none gives nullopt.
std::optional<TemplateRow> TemplateRegistry::one(const char* statement, const QVariantMap& params) const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QLatin1String(statement)), params);
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

std::optional<TemplateRow> TemplateRegistry::byId(int id) const {
    return one("template_by_id", idParam(id));
}
std::optional<TemplateRow> TemplateRegistry::first() const {
    return one("template_first", {});
}
std::optional<TemplateRow> TemplateRegistry::last() const {
    return one("template_last", {});
}

std::optional<TemplateRow> TemplateRegistry::previous(int currentId) const {
    return one("template_previous", {{QStringLiteral("currentId"), currentId}});
}

std::optional<TemplateRow> TemplateRegistry::next(int currentId) const {
    return one("template_next", {{QStringLiteral("currentId"), currentId}});
}

int TemplateRegistry::insert(const QString& name, const QString& filePath, bool isDefault) {
    const QSqlDatabase db = m_dm.local();
    const Catalogue& sql = m_dm.catalogue();
    int id = 0;
    // The mark moves in one transaction, so no moment (or failure) leaves two defaults or none.
    inTransaction(db, [&] {
        if (isDefault)
            execSql(db, sql.statement(QStringLiteral("template_clear_default")));
        execSql(db, sql.statement(QStringLiteral("template_insert")),
                {{QStringLiteral("e1"), name},
                 {QStringLiteral("e2"), filePath},
                 {QStringLiteral("isdef"), isDefault ? 1 : 0}});
        // The id is read through last() inside the same transaction, so it is the new row's only
        // when "template_last" returns that row. With no row found the result is 0.
        const auto newest = last();
        id = newest ? newest->id : 0;
    });
    return id;
}

void TemplateRegistry::update(int id, const QString& name, const QString& filePath, bool isDefault) {
    const QSqlDatabase db = m_dm.local();
    const Catalogue& sql = m_dm.catalogue();
    // Both update statements take the same three parameters, so one map serves either branch.
    const QVariantMap params{
        {QStringLiteral("id"), id}, {QStringLiteral("edit1"), name}, {QStringLiteral("edit2"), filePath}};
    inTransaction(db, [&] {
        if (isDefault) {
            // Clearing first and then updating with the default variant leaves exactly row id
            // marked, whichever row held the mark before.
            execSql(db, sql.statement(QStringLiteral("template_clear_default")));
            execSql(db, sql.statement(QStringLiteral("template_update_as_default")), params);
        } else {
            execSql(db, sql.statement(QStringLiteral("template_update")), params);
        }
    });
}

void TemplateRegistry::setDefault(int id, bool isDefault) {
    const QSqlDatabase db = m_dm.local();
    const Catalogue& sql = m_dm.catalogue();
    inTransaction(db, [&] {
        if (isDefault) {
            execSql(db, sql.statement(QStringLiteral("template_clear_default")));
            execSql(db, sql.statement(QStringLiteral("template_make_default")), idParam(id));
        } else {
            // Only row id is touched when unsetting, so clearing the current default leaves no
            // default and hasDefault() then returns false.
            execSql(db, sql.statement(QStringLiteral("template_unset_default")), idParam(id));
        }
    });
}

// A single statement with no transaction. Removing the default row leaves no row marked.
void TemplateRegistry::remove(int id) {
    execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("template_delete")), idParam(id));
}

// Any count above zero is true, including more than one marked row.
bool TemplateRegistry::hasDefault() const {
    return scalar(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("template_default_count")))
               .toInt() > 0;
}

} // namespace quillerby
