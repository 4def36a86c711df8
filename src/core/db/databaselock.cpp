#include "db/databaselock.h"

#include "db/sqlexec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#endif

namespace quillerby {

namespace {

struct DatabaseLockTexts {
    Q_DECLARE_TR_FUNCTIONS(DatabaseLock)
};

const char* const kSinceFormat = "yyyy-MM-dd HH:mm:ss";

LockHolder me() {
    LockHolder h;
    h.host = QSysInfo::machineHostName();
    h.pid = QCoreApplication::applicationPid();
    h.since = QDateTime::currentDateTimeUtc();
    return h;
}

QDateTime utcFromText(const QString& text) {
    QDateTime t = QDateTime::fromString(text.left(19), QLatin1String(kSinceFormat));
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// The operating system's lock on an open file, dropped by the system when the process ends. On Windows the
// locked byte lies far beyond the holder's note, so that others can still read the note.
bool tryLockFile(QFile& file) {
#ifdef Q_OS_WIN
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    OVERLAPPED at{};
    at.OffsetHigh = 1;
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    const DWORD why = GetLastError();
    if (why == ERROR_LOCK_VIOLATION || why == ERROR_IO_PENDING)
        return false;
    throw Error(DatabaseLockTexts::tr("The lock file %1 cannot be locked (error %2).").arg(file.fileName()).arg(why));
#else
    // flock(), not fcntl(): its lock belongs to the open file, so two locks of one process exclude each other
    // as two processes do, and closing another descriptor of the file does not drop it.
    for (;;) {
        if (::flock(file.handle(), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return false;
        throw Error(DatabaseLockTexts::tr("The lock file %1 cannot be locked: %2")
                        .arg(file.fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    }
#endif
}

void unlockFile(QFile& file) {
#ifdef Q_OS_WIN
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    OVERLAPPED at{};
    at.OffsetHigh = 1;
    UnlockFileEx(h, 0, 1, 0, &at);
#else
    ::flock(file.handle(), LOCK_UN);
#endif
}

std::optional<LockHolder> parseNote(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || lines[0].isEmpty())
        return std::nullopt;
    LockHolder h;
    h.host = QString::fromUtf8(lines[0]);
    h.pid = lines[1].toLongLong();
    h.since = utcFromText(QString::fromLatin1(lines[2]));
    return h;
}

} // namespace

QString LockHolder::sinceText() const {
    return since.toLocalTime().toString(QStringLiteral("HH:mm"));
}

DatabaseLock::DatabaseLock(const DataModule& dm, ConnectionRole role, QString name)
    : m_dm(dm), m_role(role), m_name(std::move(name)) {}

DatabaseLock::~DatabaseLock() {
    release();
}

QString DatabaseLock::fileName() const {
    const QString database =
        m_role == ConnectionRole::Accounting ? m_dm.accountingDatabaseFile() : m_dm.localDatabaseFile();
    return database + QLatin1Char('.') + m_name + QStringLiteral(".lock");
}

QString DatabaseLock::noteKey() const {
    // The notes live in the program's own database; the accounting database is not ours to add tables to.
    return m_role == ConnectionRole::Accounting ? m_dm.params().database + QLatin1Char(':') + m_name : m_name;
}

bool DatabaseLock::tryAcquire() {
    if (m_held)
        return true;
    const LockHolder self = me();
    if (m_dm.engine() == Engine::Sqlite) {
        if (!m_file) {
            m_file = std::make_unique<QFile>(fileName());
            if (!m_file->open(QIODevice::ReadWrite)) {
                const QString why = m_file->errorString();
                m_file.reset();
                throw Error(DatabaseLockTexts::tr("The lock file %1 cannot be opened: %2").arg(fileName(), why));
            }
        }
        if (!tryLockFile(*m_file))
            return false;
        m_held = true;
        // What an earlier holder wrote is gone with it: the note is ours now.
        const QByteArray note = self.host.toUtf8() + '\n' + QByteArray::number(self.pid) + '\n' +
                                self.since.toString(QLatin1String(kSinceFormat)).toLatin1() + '\n';
        m_file->resize(0);
        m_file->seek(0);
        m_file->write(note);
        m_file->flush();
        return true;
    }

    const Catalogue& sql = m_dm.catalogue();
    // The lock is held by a connection of its own, opened for each try and closed after a refusal: the T-SQL
    // server (Babelfish 4.2) keeps something of every refused request in its session and stops the whole
    // server after a few of them (PANIC "ERRORDATA_STACK_SIZE exceeded"), so no session asks twice. It also
    // makes two locks of one program exclude each other, as two programs do.
    if (!m_connection)
        m_connection = std::make_unique<DataModule::ThreadConnection>(m_dm, m_role);
    int result = -1;
    try {
        result = scalar(m_connection->db(), sql.statement(QStringLiteral("lock_try")),
                        {{QStringLiteral("name"), m_name}})
                     .toInt();
    } catch (...) {
        m_connection.reset();
        throw;
    }
    if (result < 0) {
        m_connection.reset();
        return false;
    }
    m_held = true;
    try {
        const QSqlDatabase local = m_dm.local();
        execBatch(local, sql.statement(QStringLiteral("lock_note_ensure")));
        inTransaction(local, [&] {
            execSql(local, sql.statement(QStringLiteral("lock_note_delete")),
                    {{QStringLiteral("name"), noteKey()}});
            execSql(local, sql.statement(QStringLiteral("lock_note_insert")),
                    {{QStringLiteral("name"), noteKey()},
                     {QStringLiteral("host"), self.host},
                     {QStringLiteral("pid"), self.pid},
                     {QStringLiteral("since"), self.since.toString(QLatin1String(kSinceFormat))}});
        });
    } catch (...) {
        release();
        throw;
    }
    return true;
}

bool DatabaseLock::acquire(int waitMs, const std::function<void()>& idle, int pollMs) {
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (tryAcquire())
            return true;
        if (deadline.hasExpired())
            return false;
        if (idle)
            idle();
        QThread::msleep(std::min<qint64>(pollMs, std::max<qint64>(1, deadline.remainingTime())));
    }
}

void DatabaseLock::release() noexcept {
    if (m_dm.engine() == Engine::Sqlite) {
        if (m_file) {
            if (m_held) {
                m_file->resize(0);
                m_file->flush();
                unlockFile(*m_file);
            }
            m_file->close();
            m_file.reset();
        }
        m_held = false;
        return;
    }
    if (!m_held)
        return;
    m_held = false;
    const Catalogue& sql = m_dm.catalogue();
    try {
        execSql(m_dm.local(), sql.statement(QStringLiteral("lock_note_delete")),
                {{QStringLiteral("name"), noteKey()}});
    } catch (const Error&) {
        // a note left behind names a holder that is gone; the next holder replaces it
    }
    try {
        if (m_connection)
            execBatch(m_connection->db(), sql.statement(QStringLiteral("lock_release")),
                      {{QStringLiteral("name"), m_name}});
    } catch (const Error&) {
        // the session is gone, and its lock with it
    }
    m_connection.reset(); // a session that ends lets go of its locks in any case
}

std::optional<LockHolder> DatabaseLock::holder() const {
    if (m_dm.engine() == Engine::Sqlite) {
        QFile f(fileName());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The holder writes its note just after it took the lock; a moment later it is there.
        for (int attempt = 0; attempt < 5; ++attempt) {
            f.seek(0);
            if (auto h = parseNote(f.read(4096)))
                return h;
            QThread::msleep(20);
        }
        return std::nullopt;
    }
    try {
        const QSqlDatabase local = m_dm.local();
        execBatch(local, m_dm.catalogue().statement(QStringLiteral("lock_note_ensure")));
        // As on the embedded engine, a holder that has just taken the lock writes its note a moment later; on
        // a busy server that moment can last a few seconds (the note is written in a transaction of its own).
        for (int attempt = 0; attempt < 50; ++attempt) {
            QSqlQuery q = execSql(local, m_dm.catalogue().statement(QStringLiteral("lock_note_get")),
                                  {{QStringLiteral("name"), noteKey()}});
            if (q.next()) {
                LockHolder h;
                h.host = q.value(0).toString();
                h.pid = q.value(1).toLongLong();
                h.since = utcFromText(q.value(2).toString());
                return h;
            }
            q.finish();
            QThread::msleep(100);
        }
    } catch (const Error&) {
    }
    return std::nullopt;
}

namespace {
bool named(const std::optional<LockHolder>& holder) {
    return holder && !holder->host.isEmpty();
}
} // namespace

QString syncBusyText(const std::optional<LockHolder>& holder) {
    if (!named(holder))
        return DatabaseLockTexts::tr("Another synchronisation of this database is running.");
    return DatabaseLockTexts::tr("Another synchronisation of this database is running on %1 since %2")
        .arg(holder->host, holder->sinceText());
}

QString processingElsewhereText(const std::optional<LockHolder>& holder) {
    if (!named(holder))
        return DatabaseLockTexts::tr("Orders are being processed on another computer; refresh anyway?");
    return DatabaseLockTexts::tr("Orders are being processed on %1; refresh anyway?").arg(holder->host);
}

QString workingTablesBusyText(const std::optional<LockHolder>& holder) {
    if (!named(holder))
        return DatabaseLockTexts::tr(
            "The orders waiting to be processed are being retrieved or posted elsewhere; try again when "
            "that has finished.");
    return DatabaseLockTexts::tr("The orders waiting to be processed are being retrieved or posted on %1 since %2; try again "
              "when that has finished.")
        .arg(holder->host, holder->sinceText());
}

QString postingBusyText(const std::optional<LockHolder>& holder) {
    if (!named(holder))
        return DatabaseLockTexts::tr("The accounting system is being updated elsewhere; try again when that has finished.");
    return DatabaseLockTexts::tr("The accounting system is being updated on %1 since %2; try again when that has finished.")
        .arg(holder->host, holder->sinceText());
}

void takeSyncLock(DatabaseLock& lock) {
    if (!lock.tryAcquire()) {
        const auto holder = lock.holder();
        throw LockBusy(syncBusyText(holder), holder);
    }
}

} // namespace quillerby
