/*
 * Holds the run's configuration and three named Qt SQL connections (accounting, master, local) and
 * builds, opens and closes them. configure() must run before open(): it registers each connection
 * under a per-instance name, pointing it at a SQLite file or at an ODBC string from
 * odbcConnectionString(). open() checks SQLite files before opening and prepares SQLite
 * connections afterwards, and openAtStartup() chains loading, configure, open and readSettings.
 * ThreadConnection clones a registered connection under a fresh name for a worker thread. The
 * remaining methods format dates and amounts from the engine and the loaded program settings.
 */
#include "config/datamodule.h"

#include "common/amounts.h"
#include "common/error.h"
#include "common/isodate.h"
#include "config/configcheck.h"
#include "db/sqlitefunctions.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QCoreApplication>

namespace quillerby {

namespace {
// Gives tr() the context "DataModule" for this file's messages.
struct DataModuleTexts {
    Q_DECLARE_TR_FUNCTIONS(DataModule)
};
} // namespace

namespace {
// Numbers each DataModule, so two instances in one process register different connection names,
// "quillerby-0-" and "quillerby-1-".
QAtomicInt g_instances;

// ODBC attribute values with separators or braces must be wrapped in braces, inner "}" doubled.
QString odbcValue(const QString& v) {
    // Values without ";", braces, "=" or whitespace are returned as they are: "sql01" stays, "a
    // b}c" becomes "{a b}}c}".
    if (!v.contains(QRegularExpression(QStringLiteral("[;{}=\\s]"))))
        return v;
    QString e = v;
    e.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + e + QLatin1Char('}');
}

QString sqlError(const QSqlError& e) {
    // Prefers the driver's own message, then Qt's text, then a generic sentence, so the Error text
    // is never empty.
    const QString t = e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed();
    return t.isEmpty() ? DataModuleTexts::tr("The database could not be opened.") : t;
}
} // namespace

// m_params is declared before m_catalogue, so the catalogue is first built for the default engine,
// SQL Server, until configure() changes it.
DataModule::DataModule(AppPaths paths)
    : m_paths(std::move(paths)), m_catalogue(std::make_unique<Catalogue>(m_params.engine)),
      m_prefix(QStringLiteral("quillerby-%1-").arg(g_instances.fetchAndAddRelaxed(1))) {}

DataModule::~DataModule() {
    closeConnections();
    for (auto role : {ConnectionRole::Accounting, ConnectionRole::Master, ConnectionRole::Local})
        QSqlDatabase::removeDatabase(connectionName(role));
}

bool DataModule::configExists() const {
    return QFileInfo::exists(configFile());
}

void DataModule::loadConnectionParams(ConnectionParams& params) const {
    quillerby::loadConnectionParams(configFile(), params);
}

ConnectionParams DataModule::storedParamsOrDefaults() const {
    ConnectionParams p;
    try {
        // Read as well as it can be despite hand-edit problems: they are reported at start-up and in the
        // settings window.
        QStringList reportedElsewhere;
        quillerby::loadConnectionParams(configFile(), p, &reportedElsewhere);
    } catch (const Error&) {
        // Values read before the Error are discarded, so the caller gets all defaults.
        p = ConnectionParams();
    }
    return p;
}

void DataModule::saveConnectionParams(const ConnectionParams& params) const {
    quillerby::saveConnectionParams(m_paths.appDataFolder, params);
}

QString DataModule::connectionName(ConnectionRole role) const {
    // Local and any value outside the three roles reach the "local" name after the switch.
    switch (role) {
    case ConnectionRole::Accounting:
        return m_prefix + QStringLiteral("accounting");
    case ConnectionRole::Master:
        return m_prefix + QStringLiteral("master");
    case ConnectionRole::Local:
        break;
    }
    return m_prefix + QStringLiteral("local");
}

QSqlDatabase DataModule::connection(ConnectionRole role) const {
    // Passing false looks the connection up without opening it; a name never added gives an
    // invalid QSqlDatabase, which callers check.
    return QSqlDatabase::database(connectionName(role), false);
}

void DataModule::closeConnections() {
    for (auto role : {ConnectionRole::Accounting, ConnectionRole::Master, ConnectionRole::Local}) {
        QSqlDatabase db = connection(role);
        if (db.isValid() && db.isOpen())
            db.close();
    }
}

QString DataModule::localDatabaseFile() const {
    // An empty DatabaseFile means appDataFolder + "qv000.db".
    return m_params.databaseFile.isEmpty() ? m_paths.defaultDatabaseFile()
                                           : QDir::toNativeSeparators(m_params.databaseFile);
}

QString DataModule::accountingDatabaseFile() const {
    if (m_params.database.isEmpty())
        return {};
    // Database "books.db" with the local file at .../brantlow/qv000.db gives
    // .../brantlow/books.db; an empty Database gives an empty path, which open() reports.
    if (QDir::isAbsolutePath(m_params.database))
        return QDir::toNativeSeparators(m_params.database);
    // A bare name lives beside the program's own database file.
    return QDir::toNativeSeparators(QFileInfo(localDatabaseFile()).absolutePath() + QLatin1Char('/') +
                                    m_params.database);
}

QString DataModule::odbcConnectionString(const ConnectionParams& p, const QString& database) {
    const QString driver = p.odbcDriver.isEmpty() ? defaultOdbcDriver() : p.odbcDriver;
    const bool freeTds = driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
    QStringList parts;
    parts
        << QStringLiteral("DRIVER={%1}").arg(QString(driver).replace(QLatin1Char('}'), QStringLiteral("}}")));
    if (freeTds) {
        // Users write a server as SQL Server's tools take it: "host", "host\instance", "host,port", maybe
        // with "tcp:" in front. FreeTDS knows the instance form but wants a port as an attribute of its own.
        QString server = p.server.trimmed();
        if (server.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
            server = server.mid(4);
        // The last comma splits off the port: "tcp:sql01,1433" becomes SERVER=sql01 and PORT=1433,
        // while "sql01\inst" passes unchanged.
        const qsizetype comma = server.lastIndexOf(QLatin1Char(','));
        QString port;
        if (comma >= 0) {
            port = server.mid(comma + 1).trimmed();
            server = server.left(comma).trimmed();
        }
        parts << QStringLiteral("SERVER=%1").arg(odbcValue(server));
        if (!port.isEmpty())
            parts << QStringLiteral("PORT=%1").arg(odbcValue(port));
    } else {
        parts << QStringLiteral("SERVER=%1").arg(odbcValue(p.server));
    }
    parts << QStringLiteral("DATABASE=%1").arg(odbcValue(database));
    if (freeTds)
        parts << QStringLiteral("ClientCharset=UTF-8") << QStringLiteral("TDS_Version=7.4");
    parts << QStringLiteral("Encrypt=no") << QStringLiteral("TrustServerCertificate=yes");
    // WindowsAuth 0 is a Windows login, so no user or password is sent.
    if (p.windowsAuth == 0) {
        parts << QStringLiteral("Trusted_Connection=yes");
    } else {
        // In the string rather than through the driver manager's user and password arguments: Qt hands
        // those to SQLDriverConnect in a form FreeTDS turns into a login packet the server rejects.
        parts << QStringLiteral("UID=%1").arg(odbcValue(p.username))
              << QStringLiteral("PWD=%1").arg(odbcValue(p.password));
    }
    // Every part ends with ";", e.g.
    // DRIVER={FreeTDS};SERVER=sql01;PORT=1433;DATABASE=books;ClientCharset=UTF-8;TDS_Version=7.4;Encrypt=no;TrustServerCertificate=yes;Trusted_Connection=yes;
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

void DataModule::configure(const ConnectionParams& params) {
    // Closing first means no open connection remains under a name that is about to be removed and
    // added again.
    closeConnections();
    // The catalogue is rebuilt only when the engine changes.
    if (!m_catalogue || m_catalogue->engine() != params.engine)
        m_catalogue = std::make_unique<Catalogue>(params.engine);
    // Stored before the loop because localDatabaseFile() and accountingDatabaseFile() read
    // m_params.
    m_params = params;
    for (auto role : {ConnectionRole::Accounting, ConnectionRole::Master, ConnectionRole::Local}) {
        const QString name = connectionName(role);
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(
            params.engine == Engine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), name);
        if (params.engine == Engine::Sqlite) {
            if (role == ConnectionRole::Local)
                db.setDatabaseName(localDatabaseFile());
            else if (role == ConnectionRole::Accounting)
                db.setDatabaseName(accountingDatabaseFile());
            else
                db.setDatabaseName(QStringLiteral(":memory:")); // nothing to administer on an embedded file
            continue;
        }
        // localDatabaseName() can raise Error here; Local is handled last, so Accounting and
        // Master have already been rebuilt by then.
        const QString database = role == ConnectionRole::Local    ? localDatabaseName(params)
                                 : role == ConnectionRole::Master ? QStringLiteral("master")
                                                                  : params.database;
        db.setDatabaseName(odbcConnectionString(params, database));
    }
}

namespace {
// A file named in the settings that SQLite would refuse later, with a message that says less.
void checkSqliteFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(DataModuleTexts::tr("The database file %1 cannot be read: %2").arg(file, f.errorString()));
    // Only 16 bytes are compared, the length of SQLite's header text with its trailing zero byte.
    const QByteArray head = f.read(16);
    // An empty file is what SQLite itself leaves before the first table; anything else must be a database.
    if (!head.isEmpty() && head != QByteArray("SQLite format 3\0", 16))
        throw Error(
            DataModuleTexts::tr("The file %1 is not a SQLite database. It was left as it is; choose another "
                           "file in the settings.")
                .arg(file));
    // The write permission the user took away, also where the system would let this user write anyway.
    const QFileInfo info(file);
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))
        throw Error(
            DataModuleTexts::tr("The database file %1 is read-only; the program must be able to write to it. "
                           "It was left as it is.")
                .arg(file));
}
} // namespace

void DataModule::open(ConnectionRole role, bool createIfMissing) {
    QSqlDatabase db = connection(role);
    // Invalid means configure() has not run on this object.
    if (!db.isValid())
        throw Error(DataModuleTexts::tr("The database connection is not configured."));
    // Repeated calls on an open connection return without doing anything.
    if (db.isOpen())
        return;
    // Master on SQLite is an in-memory database and needs no file.
    if (m_params.engine == Engine::Sqlite && role != ConnectionRole::Master) {
        const QString file = db.databaseName();
        if (file.isEmpty())
            throw Error(DataModuleTexts::tr("No accounting database is named in the settings."));
        if (!QFileInfo::exists(file)) {
            if (!createIfMissing)
                throw Error(DataModuleTexts::tr("The database file %1 does not exist.").arg(file));
            // Only the folder is made; SQLite creates the file itself when db.open() runs.
            if (!QDir().mkpath(QFileInfo(file).absolutePath()))
                throw Error(DataModuleTexts::tr("Cannot create the folder of %1").arg(file));
        } else {
            checkSqliteFile(file);
        }
    }
    if (!db.open())
        throw Error(sqlError(db.lastError()));
    if (m_params.engine == Engine::Sqlite) {
        try {
            prepareSqliteConnection(db);
        } catch (...) {
            // Closing matters because open() returns early for an open connection, so without it a
            // later call would keep an unprepared connection.
            db.close();
            throw;
        }
    }
}

void DataModule::openAtStartup() {
    ConnectionParams p;
    // No problem list is passed, so any problem in the file raises one Error listing them all.
    loadConnectionParams(p);
    // Set before anything is opened, so the integration flag reflects the file even when an open
    // below fails.
    m_integrated = p.cbIsIntegrated != 0;
    configure(p);
    if (m_integrated)
        open(ConnectionRole::Accounting);
    // createIfMissing stays false, so a missing local SQLite file is an error at start-up.
    open(ConnectionRole::Local);
    readSettings();
}

void DataModule::readSettings() {
    // Needs the local connection open and the catalogue of the current engine.
    readProgramSettings(local(), *m_catalogue, m_settings);
}

QVariant DataModule::dateParameter(const QString& shopText, const QString& member) const {
    const auto normalised = normaliseIsoDateTime(shopText);
    if (!normalised)
        throw Error(QStringLiteral("\"%1\" is not an ISO 8601 date (%2).").arg(shopText, member));
    // SQL Server reads the "T" form the same way whatever its language settings.
    return engine() == Engine::MsSql ? toServerDateTime(*normalised) : *normalised;
}

QString DataModule::filterDateText(const QVariant& value) {
    // SQLite hands back the text already in that form; SQL Server a date-time.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Cuts any fraction, e.g. "2024-03-05 17:42:09.123" becomes "2024-03-05 17:42:09".
    return value.toString().left(19);
}

QString DataModule::formatStoredAmount(double value) const {
    // Builds a new formatter on each call; storedAmountFormatter() lets a loop build it once.
    return storedAmountFormatter()(value);
}

AmountFormatter DataModule::storedAmountFormatter() const {
    static const RegionalSeparators stored{QLatin1Char(','), QLatin1Char('.')};
    return AmountFormatter(m_settings.thousandsSeparator, QStringLiteral("."), m_settings.decimalDigits,
                           stored);
}

QString DataModule::formatAmount(double value) const {
    // Qualified so the call reaches the free function, not this member of the same name.
    return quillerby::formatAmount(m_settings.thousandsSeparator, QStringLiteral("."),
                                   m_settings.decimalDigits, value);
}

} // namespace quillerby

namespace quillerby {

DataModule::ThreadConnection::ThreadConnection(const DataModule& dm, ConnectionRole role) {
    // Shared by every ThreadConnection, so each clone gets a distinct name such as
    // "quillerby-0-local-thread-3".
    static QAtomicInt counter;
    m_name = dm.connectionName(role) + QStringLiteral("-thread-%1").arg(counter.fetchAndAddRelaxed(1));
    // The clone copies the driver and settings of the registered connection; it is invalid when
    // configure() never registered that name.
    QSqlDatabase db = QSqlDatabase::cloneDatabase(dm.connectionName(role), m_name);
    if (!db.isValid())
        throw Error(DataModuleTexts::tr("The database connection is not configured."));
    // Unlike open(), a worker never creates a missing SQLite file.
    if (dm.engine() == Engine::Sqlite && !QFileInfo::exists(db.databaseName()))
        throw Error(DataModuleTexts::tr("The database file %1 does not exist.").arg(db.databaseName()));
    if (!db.open())
        throw Error(sqlError(db.lastError()));
    if (dm.engine() == Engine::Sqlite)
        prepareSqliteConnection(db);
}

DataModule::ThreadConnection::~ThreadConnection() {
    {
        // The handle lives in its own scope so it is released before removeDatabase, which
        // otherwise reports the connection as still in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DataModule::ThreadConnection::db() const {
    // Must be called on the thread that built this object, since Qt connections belong to the
    // thread that created them.
    return QSqlDatabase::database(m_name, false);
}

} // namespace quillerby
