#pragma once

#include "config/datamodule.h"
#include "db/databasesetup.h"
#include "support/testengine.h"

#include <QTemporaryDir>

namespace quillerby::testing {

// Private per-user and documents folders for one test, and on the server engine a database of its own that
// is dropped again at the end.
struct TestHome {
    QTemporaryDir dir;
    DataModule dm{AppPaths::fromFolders(dir.path() + QStringLiteral("/home"), dir.path() + QStringLiteral("/Docs"))};
    QString serverDatabase = TestEngine::isServer() ? TestEngine::uniqueDatabaseName() : QString();

    TestHome() = default;
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;
    ~TestHome() {
        dm.closeConnections();
        if (!serverDatabase.isEmpty())
            TestEngine::dropDatabase(serverDatabase);
    }

    // The engine under test's connection parameters for this home.
    ConnectionParams engineParams() const { return TestEngine::params(serverDatabase); }

    // A configured database, as `quillerby-cli setup` leaves it, opened and with the program settings read.
    bool setUp() {
        const ConnectionParams p = engineParams();
        dm.saveConnectionParams(p);
        QString error;
        if (!testConnection(dm, p, true, [&](NoticeKind, const QString& t) { error = t; }).succeeded) {
            qWarning("database set-up failed: %s", qPrintable(error));
            return false;
        }
        dm.readSettings();
        return true;
    }
};

} // namespace quillerby::testing
