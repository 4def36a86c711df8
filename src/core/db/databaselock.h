#pragma once

#include "common/error.h"
#include "config/datamodule.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillerby {

// Who holds a lock: the computer's name, its process id and since when (UTC).
struct LockHolder {
    QString host;
    qint64 pid = 0;
    QDateTime since;

    // "PC-NAME" and the local time "HH:MM" of `since`, for messages.
    QString sinceText() const;
};

// A lock shared by every program that uses one database, whichever computer it runs on, so that work that
// reads a state and writes from it (a synchronisation, the working tables, the accounting posting) is never
// interleaved with the same work of another program. The database engine or the operating system releases
// it when its holder dies (a crash, kill -9, a power cut, the server restarted), so a lock left by a run
// that is gone is taken over by the next one without any time-out:
// - SQL Server: an application lock owned by a session of its own (sp_getapplock, LockOwner 'Session', on
//   a connection the lock opens to the database and closes when it lets go), which the server drops with the
//   session; who holds it is noted in the local database's lockholders000 for the messages.
// - SQLite: an operating-system lock on a file beside the database file ("qv000.db.order-sync.lock"),
//   which the system drops with the process; the file's text names the holder.
// Exclusive, also between two objects of one process. Not thread-safe; the thread of the data module's
// connections.
class DatabaseLock {
public:
    // `role`: the database whose work is locked (Local or Accounting). `name`: letters, digits and "-".
    DatabaseLock(const DataModule& dm, ConnectionRole role, QString name);
    ~DatabaseLock(); // releases
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Takes the lock if nobody holds it; false when another program (or another object) holds it. Raises
    // Error on a database or file failure.
    bool tryAcquire();
    // Tries again every `pollMs` until `waitMs` have passed, running `idle` in between (the screen stays
    // alive); false when it is still held then.
    bool acquire(int waitMs, const std::function<void()>& idle = {}, int pollMs = 100);
    // Lets go; never raises (a connection the server dropped has let go already).
    void release() noexcept;
    bool isHeld() const { return m_held; }

    // The holder as it noted itself, when it did; read after a failed acquire.
    std::optional<LockHolder> holder() const;

private:
    QString fileName() const;
    QString noteKey() const;

    const DataModule& m_dm;
    ConnectionRole m_role;
    QString m_name;
    bool m_held = false;
    std::unique_ptr<QFile> m_file; // SQLite: the open lock file while held or tried
    std::unique_ptr<DataModule::ThreadConnection> m_connection; // SQL Server: the session that holds it
};

// The error of work that found its lock held by another program; the message names the holder.
class LockBusy : public Error {
public:
    LockBusy(const QString& message, std::optional<LockHolder> holder)
        : Error(message), m_holder(std::move(holder)) {}
    const std::optional<LockHolder>& holder() const { return m_holder; }

private:
    std::optional<LockHolder> m_holder;
};

// The locks of the program's shared work, by name.
namespace locks {
inline const QString kOrderSync = QStringLiteral("order-sync");
inline const QString kProductSync = QStringLiteral("product-sync");
// Emptying and filling the working tables, and reading them for the accounting posting.
inline const QString kWorkingTables = QStringLiteral("working-tables");
// Held by the program whose window shows the orders of the last retrieval, for as long as it shows them.
inline const QString kProcessingList = QStringLiteral("processing-list");
// Held on the accounting database while bills are posted into it.
inline const QString kPosting = QStringLiteral("accounting-posting");
} // namespace locks

// "Another synchronisation of this database is running on PC-NAME since 10:42" (without a holder: without
// the place and time).
QString syncBusyText(const std::optional<LockHolder>& holder);
// "Orders are being processed on PC-NAME; refresh anyway?"
QString processingElsewhereText(const std::optional<LockHolder>& holder);
// "The orders waiting to be processed are being retrieved or posted on PC-NAME since 10:42; try again when
// that has finished."
QString workingTablesBusyText(const std::optional<LockHolder>& holder);
// "The accounting system is being updated on PC-NAME since 10:42; try again when that has finished."
QString postingBusyText(const std::optional<LockHolder>& holder);

// How long the retrieval and the posting wait for each other before they give up (milliseconds).
constexpr int kWorkingTablesWaitMs = 60'000;

// Takes `lock` for a synchronisation at once, or raises LockBusy with syncBusyText.
void takeSyncLock(DatabaseLock& lock);

} // namespace quillerby
