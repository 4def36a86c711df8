#pragma once

#include "config/language.h"

#include <QString>

namespace quillerby {

enum class Engine { Sqlite, MsSql };

QString engineName(Engine engine);

// Where the program keeps its per-user files. Both folders can be overridden (command line, tests).
struct AppPaths {
    QString appDataFolder;   // per-user folder, ending with the platform's separator; empty if unknown
    QString documentsFolder; // the user's documents folder without a trailing separator; empty if unknown

    // Windows: the roaming application-data folder + "brantlow"; elsewhere $XDG_CONFIG_HOME (else
    // ~/.config) + "brantlow". Documents from the platform's known folder.
    static AppPaths system();
    // Builds paths from explicit folders: `home` is the per-user folder itself.
    static AppPaths fromFolders(const QString& home, const QString& documents);

    QString configFile() const;          // appDataFolder + "config.ini"
    QString defaultDatabaseFile() const; // appDataFolder + "qv000.db"
};

// The values of config.ini's "Connection" section. Integers keep the file's meaning: non-zero is true.
struct ConnectionParams {
    QString server;
    QString database; // the accounting database; never the program's own
    QString username;
    QString password; // clear text in memory, Base64 of its UTF-8 bytes in the file
    QString shippingAccount;
    QString customerAccount;
    QString customerChildAccount;
    int windowsAuth = 0; // 0 = Windows login, 1 = SQL Server login
    int cbUnique = 0;
    int cbIsIntegrated = 0;

    Engine engine = Engine::MsSql; // absent key means SQL Server: files of older versions keep working
    QString databaseFile;          // SQLite: the program's database file; empty = default location
    QString odbcDriver;            // SQL Server: ODBC driver name; empty = platform default (read only)
    // SQL Server: the name of the program's own database; empty = "qv000". Lets several shops (or a test
    // run) share one server. Only letters, digits and "_" are accepted (see localDatabaseName()).
    QString localDatabase;

    // Optional keys of the shop and network layer (read only; the user adds them by hand).
    QString relayUrl;                // empty = the built-in relay
    bool acceptUntrustedCertificates = false;
    QString trustedCertificates;     // PEM file of certificates trusted besides the system's; empty = none
    int requestTimeoutSeconds = 60;
    // Requests to the shop in flight at once while a list is downloaded page by page, 1 to 16. A value
    // outside that range or not a number is named as a problem of the file.
    int connections = 4;
    QString serverBrowseAddress;     // SQL Server Browser target; empty = broadcast

    // The interface's language (key "Language", "en" or "ar"; absent means English). Read here; written only
    // by saveLanguage(), so that saving the connection keeps the user's choice.
    Language language = Language::English;
};

QString defaultOdbcDriver();

// The program's own database on SQL Server: `localDatabase`, or "qv000" when it is empty. Raises Error for a
// name that is not letters, digits and "_" (it is written into statements as an identifier).
QString localDatabaseName(const ConnectionParams& params);

// Reads config.ini. Outputs whose keys are governed by a flag that says "not stored" keep the values the
// caller passed in. A missing file reads as all keys absent. Raises Error when the file cannot be read.
void loadConnectionParams(const QString& configFile, ConnectionParams& params);

// Creates the folder (with parents) and writes the keys in their fixed order; keys it does not write keep
// what the file held. Raises Error when the folder or the file cannot be written.
void saveConnectionParams(const QString& appDataFolder, const ConnectionParams& params);

// Sets config.ini's Language key, keeping every other line of the file. Creates the folder and the file when
// they are missing. Raises Error when they cannot be written.
void saveLanguage(const QString& appDataFolder, Language language);

QString encodePassword(const QString& password);
QString decodePassword(const QString& stored);

} // namespace quillerby
