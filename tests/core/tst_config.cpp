/*
 * Tests how the connection settings file is written and read back, how problems in hand-edited
 * files are reported, where the per-user settings folder lies, and how ODBC connection strings and
 * the local database name are built. saveConnectionParams writes config.ini into a folder.
 * loadConnectionParams reads it into a ConnectionParams: it either throws an Error or, when given
 * a list, collects the problems in it. IniFile is tested on its own for line ends. Every test that
 * touches files works inside its own QTemporaryDir, so nothing leaks between tests or into the
 * real settings folder. The readFile and writeFile helpers let a test see and set the exact bytes
 * on disk.
 */
#include "common/error.h"
#include "common/ownerfile.h"
#include "config/configcheck.h"
#include "config/connectionconfig.h"
#include "config/datamodule.h"
#include "config/inifile.h"
#include "store/shopclient.h"

#include <QFile>
#ifdef Q_OS_WIN
#include <cstdlib>
#endif
#include <QTemporaryDir>
#include <QtTest>

using namespace quillerby;

// Each private slot is run as a test, and each slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestConfig : public QObject {
    Q_OBJECT

    QString readFile(const QString& path) {
        // Reads the whole file as UTF-8, so the non-ASCII password and comments compare as text.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(f.readAll());
#ifdef Q_OS_WIN
        // config.ini gets Windows' line ends there; every line, so that Notepad shows it as it is.
        const qsizetype lines = text.count(QLatin1Char('\n'));
        // Replacing CRLF with LF keeps the LF count, so a CR left afterwards must end a line on
        // its own: "a\r\nb\r" has one LF before and one after, and a CR remains, so it warns.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.count(QLatin1Char('\n')) == lines && text.contains(QLatin1Char('\r')))
            qWarning("a line of %s ends with a bare CR", qPrintable(path));
#endif
        // On Windows the text comes back with LF line ends, so the expected strings in the tests
        // can use "\n" on every platform.
        return text;
    }
    void writeFile(const QString& path, const QByteArray& text) {
        QFile f(path);
        // On failure QVERIFY only returns from this helper; the calling test goes on running, with
        // the failure already recorded.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private slots:
    // Writes every field, checks the key order and the Base64 password, then checks that a second
    // save and a load respect the flags that govern the optional keys.
    void keysAreWrittenInOrderAndForeignKeysSurvive() {
        QTemporaryDir dir;
        // The folder is three levels below the temporary directory and does not exist yet, so the
        // save has to create its parents.
        const QString folder = dir.path() + QStringLiteral("/a/b/brantlow/"); // parents are created
        writeFile(dir.path() + QStringLiteral("/seed.ini"), "");
        ConnectionParams p;
        p.server = QStringLiteral("PC\\SQLEXPRESS");
        p.database = QStringLiteral("AmnDb");
        p.windowsAuth = 1;
        p.username = QStringLiteral("sa");
        // A password with non-ASCII letters and a symbol shows that the value goes through UTF-8
        // before Base64 and comes back unchanged.
        p.password = QStringLiteral("pässwörd ✓");
        p.cbUnique = 1;
        p.customerAccount = QStringLiteral("131");
        p.customerChildAccount = QStringLiteral("1311");
        p.cbIsIntegrated = 1;
        saveConnectionParams(folder, p);
        const QString text = readFile(folder + QStringLiteral("config.ini"));
        // "Password=" is listed as a prefix only, because its value is Base64 text and is checked
        // separately below.
        const QStringList keys = {"[Connection]",
                                  "Server=PC\\SQLEXPRESS",
                                  "Database=AmnDb",
                                  "WindowsAuth=1",
                                  "shipppingaccount=",
                                  "cbunique=1",
                                  "CbIsintegrated=1",
                                  "customeraccount=131",
                                  "customerchildaccount=1311",
                                  "Username=sa",
                                  "Password=",
                                  "Engine=mssql"};
        // The search starts at -1, so the first key is looked for from position 0. Each key must
        // then be found strictly after the one before it; a missing key gives -1, which fails the
        // check.
        int at = -1;
        for (const QString& k : keys) {
            const int next = text.indexOf(k, at + 1);
            QVERIFY2(next > at, qPrintable(k + QStringLiteral(" out of order in\n") + text));
            at = next;
        }
        // The stored value is the Base64 text of the password's UTF-8 bytes, not the password
        // itself.
        QVERIFY(
            text.contains(QStringLiteral("Password=") + QString::fromLatin1(p.password.toUtf8().toBase64())));
        // It holds a password: nobody but its owner may read it.
        QVERIFY(onlyOwnerMayAccess(folder + QStringLiteral("config.ini")));

        // A second write with the governing flags off leaves the governed keys as they were, and a key the
        // program does not know survives.
        QString edited = text;
        // Puts a comment line and a key the program does not write at the start of the section, to
        // see whether the next save keeps them.
        edited.replace(QStringLiteral("[Connection]"),
                       QStringLiteral("; kept comment\n[Connection]\nOdbcDriver=My Driver"));
        writeFile(folder + QStringLiteral("config.ini"), edited.toUtf8());
        ConnectionParams q;
        q.server = QStringLiteral("other");
        // q sets only the server and leaves every flag at its default, so the keys the flags
        // govern must be left as they are in the file.
        saveConnectionParams(folder, q);
        const QString second = readFile(folder + QStringLiteral("config.ini"));
        QVERIFY(second.contains(QStringLiteral("; kept comment")));
        QVERIFY(second.contains(QStringLiteral("OdbcDriver=My Driver")));
        // Username and customeraccount stay from the first write, although q has no values for
        // them.
        QVERIFY(second.contains(QStringLiteral("Username=sa")));
        QVERIFY(second.contains(QStringLiteral("customeraccount=131")));
        QVERIFY(second.contains(QStringLiteral("Server=other")));

        // Loading honours the flags: the stale keys are not read, and the caller's values stay.
        ConnectionParams loaded;
        loaded.username = QStringLiteral("caller");
        loaded.customerAccount = QStringLiteral("caller-acc");
        // The load fills only the fields whose keys it reads; the fields whose governing flag is
        // off keep the values the caller put in.
        loadConnectionParams(folder + QStringLiteral("config.ini"), loaded);
        QCOMPARE(loaded.username, QStringLiteral("caller"));
        QCOMPARE(loaded.customerAccount, QStringLiteral("caller-acc"));
        QCOMPARE(loaded.odbcDriver, QStringLiteral("My Driver"));
        // WindowsAuth now holds q's value, so the Username and Password keys are skipped.
        QCOMPARE(loaded.windowsAuth, 0);

        // With the first file's flags on, everything comes back, the non-ASCII password included.
        writeFile(folder + QStringLiteral("config.ini"), text.toUtf8());
        ConnectionParams full;
        loadConnectionParams(folder + QStringLiteral("config.ini"), full);
        QCOMPARE(full.password, p.password);
        QCOMPARE(full.username, QStringLiteral("sa"));
        QCOMPARE(full.customerChildAccount, QStringLiteral("1311"));
        QCOMPARE(full.cbUnique, 1);
        QCOMPARE(full.cbIsIntegrated, 1);
        // The Engine=mssql key reads back as Engine::MsSql.
        QCOMPARE(full.engine, Engine::MsSql);
    }

    // Columns: the file's bytes (null means no file at all), then the expected cbUnique,
    // cbIsIntegrated, engine and connection count. A missing file gives the defaults 0, 0, MsSql
    // and 4.
    void readingRules_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("unique");
        QTest::addColumn<int>("integrated");
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("connections");
        QTest::newRow("missing file") << QByteArray() << 0 << 0 << int(Engine::MsSql) << 4;
        // Flags read as integers, and any non-zero integer becomes 1: 7 and -1 both give 1.
        QTest::newRow("any non-zero is true") << QByteArray("[Connection]\ncbunique=7\nCbIsintegrated=-1\n") << 1
                                              << 1 << int(Engine::MsSql) << 4;
        // A value that is not a number, such as "yes", counts as 0. The section name here is in
        // lower case, so section names match without regard to case.
        QTest::newRow("not a number is false")
            << QByteArray("[connection]\nCBUNIQUE=yes\n") << 0 << 0 << int(Engine::MsSql) << 4;
        // Section and key names match without regard to case.
        QTest::newRow("section and keys in capitals")
            << QByteArray("[CONNECTION]\nCBUNIQUE=1\nCBISINTEGRATED=1\nCONNECTIONS=16\n") << 1 << 1
            << int(Engine::MsSql) << 16;
        // CRLF line ends are accepted, and "SQLite" names the embedded engine.
        QTest::newRow("sqlite, CRLF") << QByteArray("[Connection]\r\nEngine=SQLite\r\ncbunique=0\r\nConnections=1\r\n")
                                      << 0 << 0 << int(Engine::Sqlite) << 1;
        // Blanks around a number are trimmed, so " 8 " reads as 8.
        QTest::newRow("blanks around a number") << QByteArray("[Connection]\nConnections= 8 \n") << 0 << 0
                                                << int(Engine::MsSql) << 8;
    }
    void readingRules() {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/config.ini");
        // A null QByteArray leaves the file absent, which differs from an empty file.
        if (!file.isNull())
            writeFile(path, file);
        ConnectionParams p;
        loadConnectionParams(path, p);
        QFETCH(int, unique);
        QFETCH(int, integrated);
        QFETCH(int, engine);
        QCOMPARE(p.cbUnique, unique);
        QCOMPARE(p.cbIsIntegrated, integrated);
        QCOMPARE(int(p.engine), engine);
        QFETCH(int, connections);
        QCOMPARE(p.connections, connections);
        // The connection count also reaches the network settings derived from the parameters.
        QCOMPARE(NetworkSettings::from(p).connections, connections);
        // No row sets Server, so it stays empty whatever else was read.
        QCOMPARE(p.server, QString());
    }

    // Hand edits gone wrong: each is named, the rest of the file still reads, nothing is written until a
    // save, and a save mends the file (a broken line stays, as a comment).
    void handEditsAreNamedAndASaveMendsThem_data() {
        // Each row holds the line appended to a valid file and the problem text expected for it;
        // an empty problem means the line is acceptable.
        QTest::addColumn<QByteArray>("edit");
        QTest::addColumn<QString>("problem");
        QTest::newRow("broken line")
            << QByteArray("Server .\\SQLEXPRESS\n")
            << "line 7, \"Server .\\SQLEXPRESS\", is not a [section], a key=value line or a "
               "comment.";
        QTest::newRow("unknown engine") << QByteArray("Engine=postgres\n")
                                        << "Engine \"postgres\" is not known; it must be sqlite or mssql.";
        QTest::newRow("password not Base64")
            << QByteArray("Password=secret!\n")
            << "Password is not a password as the program writes it (Base64 text of UTF-8 bytes).";
        // The six password bytes make exactly eight Base64 characters, so no "=" padding is
        // needed, and the test expects "secret" back.
        QTest::newRow("password of six bytes, no padding") << QByteArray("Password=c2VjcmV0\n") << QString();
        QTest::newRow("password Base64 of bytes that are not UTF-8")
            << QByteArray("Password=/w==\n")
            << "Password is not a password as the program writes it (Base64 text of UTF-8 bytes).";
        // Rejects 0 and 17 as out of range, -4, words, fractions and an empty value; every one
        // gives the same message with the value quoted.
        for (const char* connections : {"0", "17", "-4", "four", "2.5", ""}) {
            QTest::addRow("Connections=%s", connections)
                << QByteArray("Connections=") + connections + "\n"
                << QStringLiteral("Connections \"%1\" is not a number from 1 to 16 (requests to the shop at "
                                  "once; 1 asks for one page after the other).")
                       .arg(QLatin1String(connections));
        }
    }
    void handEditsAreNamedAndASaveMendsThem() {
        QFETCH(QByteArray, edit);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/");
        const QString path = folder + QStringLiteral("config.ini");
        // These six valid lines come before the edit, and the edit is the seventh line.
        const QByteArray text = "[Connection]\nServer=db1\nDatabase=Ameen\nWindowsAuth=1\nUsername=sa\n"
                                "RelayUrl=https://relay.example\n" +
                                edit;
        writeFile(path, text);

        ConnectionParams p;
        QStringList problems;
        // With a problem list passed in, the load records problems and keeps reading instead of
        // throwing.
        loadConnectionParams(path, p, &problems);
        // An empty problem string in the row means that the list must stay empty.
        QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList{problem});
        // The rest reads as written.
        QCOMPARE(p.server, QStringLiteral("db1"));
        QCOMPARE(p.username, QStringLiteral("sa"));
        QCOMPARE(p.relayUrl, QStringLiteral("https://relay.example"));
        if (problem.isEmpty()) {
            QCOMPARE(p.password, QStringLiteral("secret"));
            return;
        }
        // Without a problem list the same file must throw an Error whose message holds both the
        // file path and the problem.
        try {
            ConnectionParams strict;
            loadConnectionParams(path, strict);
            QFAIL("the problem was not raised");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(path) && e.message().contains(problem), qPrintable(e.message()));
        }
        QCOMPARE(readFile(path).toUtf8(), text); // reading never writes

        // The save writes fresh engine and password values over any bad ones, and writes the file
        // again from the parsed lines.
        p.engine = Engine::Sqlite;
        p.password = QStringLiteral("mended");
        saveConnectionParams(folder, p);
        ConnectionParams mended;
        loadConnectionParams(path, mended); // raises if anything is left
        QCOMPARE(mended.password, QStringLiteral("mended"));
        QCOMPARE(mended.engine, Engine::Sqlite);
        QCOMPARE(mended.relayUrl, QStringLiteral("https://relay.example"));
        // The bad Connections value is replaced and reads back as 4.
        if (edit.startsWith("Connections"))
            QCOMPARE(mended.connections, 4);
        // A line that could not be parsed is kept, with "; " in front of it, so that it reads as a
        // comment.
        if (edit.startsWith("Server "))
            QVERIFY(readFile(path).contains(QStringLiteral("\n; Server .\\SQLEXPRESS\n")));
    }

    // Every kind of line end reads the same, and a file written back reads back to itself.
    void lineEnds_data() {
        QTest::addColumn<QByteArray>("file");
        // Every row holds the same three lines, so every row must give the same values.
        QTest::newRow("LF") << QByteArray("[Connection]\nServer=a\nEngine=sqlite\n");
        QTest::newRow("CR LF") << QByteArray("[Connection]\r\nServer=a\r\nEngine=sqlite\r\n");
        QTest::newRow("lone CR") << QByteArray("[Connection]\rServer=a\rEngine=sqlite\r");
        // Extra CRs come before the CRLF pairs and before the first line, and the last line has no
        // line end at all.
        QTest::newRow("CR before CR LF") << QByteArray("\r\r\r[Connection]\r\r\nServer=a\r\r\nEngine=sqlite");
        // The UTF-8 byte-order mark must not become part of the first section name.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Connection]\nServer=a\nEngine=sqlite\n");
    }
    void lineEnds() {
        QFETCH(QByteArray, file);
        // fromText parses raw bytes, so the line-end and byte-order-mark handling is tested
        // without a file.
        const IniFile ini = IniFile::fromText(file);
        QCOMPARE(ini.value(QStringLiteral("Connection"), QStringLiteral("Server")), QStringLiteral("a"));
        // Section and key are asked for in lower case, so the lookup must ignore case.
        QCOMPARE(ini.value(QStringLiteral("connection"), QStringLiteral("engine")), QStringLiteral("sqlite"));
        QVERIFY(ini.brokenLines().isEmpty());
        const QString written = ini.toText();
        // The written text may differ from the input, but parsing it and writing it again must
        // give exactly the same text.
        QCOMPARE(IniFile::fromText(written.toUtf8()).toText(), written);
    }

    // A regular file stands where a parent folder is needed, so the folder cannot be created and
    // the save must throw an Error rather than fail silently.
    void unwritableFolderRaises() {
        QTemporaryDir dir;
        writeFile(dir.path() + QStringLiteral("/file"), "x");
        QVERIFY_THROWS_EXCEPTION(Error, saveConnectionParams(dir.path() + QStringLiteral("/file/sub/"), {}));
    }

    // The folder comes from APPDATA on Windows and from XDG_CONFIG_HOME elsewhere, and ends in a
    // separator, so configFile only has to append "config.ini".
    void perUserFolderFollowsTheSystem() {
#ifdef Q_OS_WIN
        // The roaming application-data folder, whatever the user is called.
        // Set as wide text: the letters of the name have no place in the ANSI code page.
        const QString old = qEnvironmentVariable("APPDATA");
        // The user name is in Arabic letters, so the variable is set through the wide-character
        // call; its value must reach the path without loss.
        _wputenv_s(L"APPDATA", QStringLiteral("C:\\Users\\محمد العتيبي\\AppData\\Roaming").toStdWString().c_str());
        QCOMPARE(AppPaths::system().appDataFolder,
                 QStringLiteral("C:\\Users\\محمد العتيبي\\AppData\\Roaming\\brantlow\\"));
        QCOMPARE(AppPaths::system().configFile(),
                 QStringLiteral("C:\\Users\\محمد العتيبي\\AppData\\Roaming\\brantlow\\config.ini"));
        // Puts back the value saved before the test, so later tests see the real folder.
        _wputenv_s(L"APPDATA", old.toStdWString().c_str());
#else
        qputenv("XDG_CONFIG_HOME", "/tmp/xdg-test-home");
        QCOMPARE(AppPaths::system().appDataFolder, QStringLiteral("/tmp/xdg-test-home/brantlow/"));
        QCOMPARE(AppPaths::system().configFile(), QStringLiteral("/tmp/xdg-test-home/brantlow/config.ini"));
        qunsetenv("XDG_CONFIG_HOME");
        // With XDG_CONFIG_HOME unset, the folder falls back to .config under the home directory.
        QVERIFY(AppPaths::system().appDataFolder.endsWith(QStringLiteral("/.config/brantlow/")));
#endif
    }

    // Checks how the ODBC string is built: the authentication attributes, the encryption options,
    // and the bracing of values that contain separators.
    void odbcConnectionString() {
        ConnectionParams p;
        p.server = QStringLiteral("PC\\SQLEXPRESS");
        p.database = QStringLiteral("Amn;Db");
        // The database named in the call ("qv000") is used instead of p.database.
        const QString windows = DataModule::odbcConnectionString(p, QStringLiteral("qv000"));
        QVERIFY(windows.contains(QStringLiteral("SERVER=PC\\SQLEXPRESS;")));
        QVERIFY(windows.contains(QStringLiteral("DATABASE=qv000;")));
        // windowsAuth is 0 here, and that value gives Trusted_Connection=yes.
        QVERIFY(windows.contains(QStringLiteral("Trusted_Connection=yes")));
        QVERIFY(windows.contains(QStringLiteral("Encrypt=no")));
        QVERIFY(windows.contains(QStringLiteral("TrustServerCertificate=yes")));
        // windowsAuth set to 1 selects a SQL Server login, so the trusted-connection attribute
        // must be left out.
        p.windowsAuth = 1;
        p.odbcDriver = QStringLiteral("ODBC Driver 18 for SQL Server");
        const QString server = DataModule::odbcConnectionString(p, p.database);
        QVERIFY(!server.contains(QStringLiteral("Trusted_Connection")));
        // An explicit driver comes first, in braces.
        QVERIFY(server.startsWith(QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};")));
        QVERIFY(
            server.contains(QStringLiteral("DATABASE={Amn;Db};"))); // a separator cannot inject attributes
    }

    // A server as SQL Server's own tools take it, and a SQL Server login, in the driver's terms.
    void odbcServerAndLogin_data() {
        // Columns: the driver name, the server as written in the settings, and a fragment that the
        // ODBC string must contain.
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("expected"); // the SERVER (and PORT) attributes
        // Ending the fragment with "DATABASE" shows that no PORT attribute comes between the
        // server and the database.
        QTest::newRow("freetds host") << "FreeTDS"
                                      << "db.local"
                                      << "SERVER=db.local;DATABASE";
        // For FreeTDS, "host,port" is split into separate SERVER and PORT attributes.
        QTest::newRow("freetds host,port") << "FreeTDS"
                                           << "127.0.0.1,14330"
                                           << "SERVER=127.0.0.1;PORT=14330;";
        // The "tcp:" prefix and the blank after the comma are dropped before the split.
        QTest::newRow("freetds tcp:host,port") << "FreeTDS"
                                               << "tcp:db.local, 1433"
                                               << "SERVER=db.local;PORT=1433;";
        // A named instance after a backslash stays whole in SERVER.
        QTest::newRow("freetds instance") << "FreeTDS"
                                          << "PC\\SQLEXPRESS"
                                          << "SERVER=PC\\SQLEXPRESS;DATABASE";
        // For the Microsoft driver, "host,port" stays in SERVER as written.
        QTest::newRow("microsoft host,port") << "ODBC Driver 18 for SQL Server"
                                             << "127.0.0.1,14330"
                                             << "SERVER=127.0.0.1,14330;DATABASE";
    }
    void odbcServerAndLogin() {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        ConnectionParams p;
        p.odbcDriver = driver;
        p.server = server;
        p.windowsAuth = 1; // a SQL Server login
        p.username = QStringLiteral("sa");
        p.password = QStringLiteral("p;w}d=x");
        const QString text = DataModule::odbcConnectionString(p, QStringLiteral("qv000"));
        QFETCH(QString, expected);
        QVERIFY2(text.contains(expected), qPrintable(text));
        // The login travels in the string; a password cannot add attributes.
        QVERIFY2(text.contains(QStringLiteral(";UID=sa;PWD={p;w}}d=x};")), qPrintable(text));
    }

    // With no local database set the name is "qv000". A set name is used as it stands, unless it
    // holds characters such as "]" or ";", in which case an Error is thrown.
    void localDatabaseName() {
        ConnectionParams p;
        QCOMPARE(quillerby::localDatabaseName(p), QStringLiteral("qv000"));
        p.localDatabase = QStringLiteral("shop_two");
        QCOMPARE(quillerby::localDatabaseName(p), QStringLiteral("shop_two"));
        p.localDatabase = QStringLiteral("x]; drop database qv000; --");
        QVERIFY_THROWS_EXCEPTION(Error, quillerby::localDatabaseName(p));
    }
};

// Creates a QCoreApplication and runs the slots; the .moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
