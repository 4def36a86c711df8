#pragma once

// A configured embedded database in a temporary folder that lives as long as the process, for the fuzzers
// that write to the database.

#include "config/datamodule.h"
#include "db/databasesetup.h"
#include "db/sqlexec.h"
#include "fuzzhome.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace quillerby::fuzz {

struct FuzzHome {
    QTemporaryDir dir;
    DataModule dm{
        AppPaths::fromFolders(dir.path() + QStringLiteral("/home"), dir.path() + QStringLiteral("/Docs"))};

    FuzzHome() {
        application();
        ConnectionParams p;
        p.engine = Engine::Sqlite;
        dm.saveConnectionParams(p);
        QString error;
        if (!testConnection(dm, p, true, [&](NoticeKind, const QString& t) { error = t; }).succeeded) {
            std::fprintf(stderr, "database set-up failed: %s\n", qPrintable(error));
            std::abort();
        }
        dm.readSettings();
        // Nothing here has to survive a power cut; the writes themselves are what is tested.
        execSql(dm.local(), QStringLiteral("PRAGMA synchronous=OFF"));
    }

    long long count(const char* table) const {
        QSqlQuery q =
            execSql(dm.local(), QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    void clear(std::initializer_list<const char*> tables) const {
        for (const char* t : tables)
            execSql(dm.local(), QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
};

} // namespace quillerby::fuzz
