/*
 * Reads and writes the Connection section of the per-user config.ini and works out the per-user
 * folders it lives in. loadConnectionParams walks the keys through the readText and readInt
 * helpers and collects every problem it finds: broken lines, a bad password, engine, language or
 * Connections value. It then either appends them to the caller's list or raises one Error built by
 * configProblemText. saveConnectionParams and saveLanguage both go through writableConfigFile,
 * load the existing file, change only their own keys and save it back, so lines they do not write
 * survive. Passwords pass through encodePassword on the way out and decodeStoredPassword on the
 * way in.
 */
#include "config/connectionconfig.h"

#include "config/configcheck.h"

#include "common/error.h"
#include "config/inifile.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QCoreApplication>

namespace quillerby {

namespace {
// Gives tr() the context "Configuration" for this file's user-facing messages without needing a
// QObject.
struct ConfigurationTexts {
    Q_DECLARE_TR_FUNCTIONS(Configuration)
};
} // namespace

namespace {
// Every key this file reads or writes lives in this one section.
const QString kSection = QStringLiteral("Connection");

// Trims and parses in base 10; an absent key or text that is not a whole number gives `fallback`,
// so " 12 " reads as 12 but "12x" reads as the fallback.
int readInt(const IniFile& ini, const QString& key, int fallback = 0) {
    const auto v = ini.value(kSection, key);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok, 10);
    return ok ? n : fallback;
}

// An absent key reads as an empty string, so absence and an empty value look the same to callers.
QString readText(const IniFile& ini, const QString& key) {
    return ini.value(kSection, key).value_or(QString());
}

// Cleans the path, switches to native separators and appends one separator, e.g.
// "/home/u/.config//brantlow" becomes "/home/u/.config/brantlow/"; configFile() and
// defaultDatabaseFile() append file names directly after it, and an unknown (empty) folder stays
// empty.
QString withTrailingSeparator(const QString& folder) {
    if (folder.isEmpty())
        return folder;
    QString f = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f;
}
} // namespace

QString engineName(Engine engine) {
    return engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("mssql");
}

AppPaths AppPaths::system() {
    AppPaths p;
#ifdef Q_OS_WIN
    QString base = qEnvironmentVariable("APPDATA");
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() && !QDir::homePath().isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
#endif
    // With no base folder appDataFolder stays empty, which writableConfigFile reports as an error
    // when saving.
    if (!base.isEmpty())
        p.appDataFolder = withTrailingSeparator(base + QStringLiteral("/brantlow"));
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty())
        p.documentsFolder = QDir::toNativeSeparators(QDir::cleanPath(docs));
    return p;
}

AppPaths AppPaths::fromFolders(const QString& home, const QString& documents) {
    // Starts from system() so an empty argument keeps the platform's folder; a relative folder is
    // made absolute against the current directory.
    AppPaths p = system();
    if (!home.isEmpty())
        p.appDataFolder = withTrailingSeparator(QDir(home).absolutePath());
    if (!documents.isEmpty())
        p.documentsFolder = QDir::toNativeSeparators(QDir::cleanPath(QDir(documents).absolutePath()));
    return p;
}

QString AppPaths::configFile() const {
    return appDataFolder + QStringLiteral("config.ini");
}
QString AppPaths::defaultDatabaseFile() const {
    return appDataFolder + QStringLiteral("qv000.db");
}

QString defaultOdbcDriver() {
#ifdef Q_OS_WIN
    return QStringLiteral("ODBC Driver 18 for SQL Server");
#else
    return QStringLiteral("FreeTDS");
#endif
}

QString localDatabaseName(const ConnectionParams& params) {
    if (params.localDatabase.isEmpty())
        return QStringLiteral("qv000");
    // A letter or "_" first, then at most 99 letters, digits or "_", so names of 1 to 100
    // characters: "shop_2" passes, "2shop" and "my-shop" raise Error.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,99}$"));
    if (!valid.match(params.localDatabase).hasMatch())
        throw Error(
            ConfigurationTexts::tr("LocalDatabase \"%1\" in config.ini is not a valid database name (letters, "
                           "digits and \"_\" only).")
                .arg(params.localDatabase));
    return params.localDatabase;
}

QString encodePassword(const QString& password) {
    // Base64 of the UTF-8 bytes, e.g. "abc" is stored as "YWJj"; decodeStoredPassword reverses it.
    return QString::fromLatin1(password.toUtf8().toBase64());
}

QString decodePassword(const QString& stored) {
    // Text that does not decode gives an empty password, the same result as an empty stored value;
    // decodeStoredPassword tells the two apart.
    return decodeStoredPassword(stored).value_or(QString());
}

std::optional<QString> decodeStoredPassword(const QString& stored) {
    const QString text = stored.trimmed();
    // Latin-1 would turn other characters into bytes the decoder might accept.
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    // Strict decoding refuses characters outside the Base64 alphabet, and the length check refuses
    // unpadded text, so "YWJj" decodes to "abc" while "YWJ" is refused.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (text.size() % 4) != 0)
        return std::nullopt;
    // Bytes that are not valid UTF-8 are refused rather than turned into replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString password = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return password;
}

// Problems are joined one per line with CRLF and a leading "- ", between a heading naming the file
// and a closing hint.
QString configProblemText(const QString& configFile, const QStringList& problems) {
    QString text = ConfigurationTexts::tr("The configuration file %1 cannot be used as it is:").arg(configFile);
    for (const QString& p : problems)
        text += QStringLiteral("\r\n- ") + p;
    text +=
        ConfigurationTexts::tr("\r\nThe file was not changed. Mend it in the settings window and save, or edit it "
                       "by hand.");
    return text;
}

void loadConnectionParams(const QString& configFile, ConnectionParams& params) {
    loadConnectionParams(configFile, params, nullptr);
}

// Keys behind a flag (the customer accounts when cbunique is 0, Username and Password unless
// WindowsAuth is 1) are not read, so those fields keep what the caller passed in.
void loadConnectionParams(const QString& configFile, ConnectionParams& p, QStringList* problems) {
    const IniFile ini = IniFile::load(configFile);
    QStringList found;
    // Each broken line is quoted trimmed and cut to 80 characters.
    for (const IniFile::BrokenLine& line : ini.brokenLines())
        found << ConfigurationTexts::tr("line %1, \"%2\", is not a [section], a key=value line or a comment.")
                     .arg(line.number)
                     .arg(line.text.trimmed().left(80));
    p.server = readText(ini, QStringLiteral("Server"));
    p.database = readText(ini, QStringLiteral("Database"));
    p.windowsAuth = readInt(ini, QStringLiteral("WindowsAuth"));
    p.shippingAccount = readText(ini, QStringLiteral("shipppingaccount"));
    // Any non-zero value, e.g. "2", is kept as 1; a non-number reads as 0.
    p.cbUnique = readInt(ini, QStringLiteral("cbunique")) != 0 ? 1 : 0;
    p.cbIsIntegrated = readInt(ini, QStringLiteral("CbIsintegrated")) != 0 ? 1 : 0;
    if (p.cbUnique) {
        p.customerAccount = readText(ini, QStringLiteral("customeraccount"));
        p.customerChildAccount = readText(ini, QStringLiteral("customerchildaccount"));
    }
    if (p.windowsAuth == 1) {
        p.username = readText(ini, QStringLiteral("Username"));
        // A Password that does not decode is named as a problem and loaded as empty.
        const auto password = decodeStoredPassword(readText(ini, QStringLiteral("Password")));
        if (!password)
            found << ConfigurationTexts::tr("Password is not a password as the program writes it (Base64 text of "
                                    "UTF-8 bytes).");
        p.password = password.value_or(QString());
    }
    const auto engineText = ini.value(kSection, QStringLiteral("Engine"));
    const QString engine = engineText.value_or(QString()).trimmed().toLower();
    // Compared trimmed and lower-cased, so "SQLite" selects SQLite; anything else falls back to
    // SQL Server.
    p.engine = engine == QLatin1String("sqlite") ? Engine::Sqlite : Engine::MsSql;
    // Absent means SQL Server (files of older versions); anything else present is a typing error.
    if (engineText && engine != QLatin1String("sqlite") && engine != QLatin1String("mssql"))
        found << ConfigurationTexts::tr("Engine \"%1\" is not known; it must be sqlite or mssql.")
                     .arg(engineText->left(40));
    const auto languageText = ini.value(kSection, QStringLiteral("Language"));
    // An absent key is looked up as "en"; an unknown code keeps English and is named as a problem.
    const auto language = languageFromCode(languageText.value_or(QStringLiteral("en")));
    p.language = language.value_or(Language::English);
    if (!language)
        found << unknownLanguageText(*languageText);
    p.databaseFile = readText(ini, QStringLiteral("DatabaseFile"));
    p.odbcDriver = readText(ini, QStringLiteral("OdbcDriver"));
    p.localDatabase = readText(ini, QStringLiteral("LocalDatabase")).trimmed();
    p.relayUrl = readText(ini, QStringLiteral("RelayUrl"));
    p.acceptUntrustedCertificates = readInt(ini, QStringLiteral("AcceptUntrustedCertificates")) != 0;
    p.trustedCertificates = readText(ini, QStringLiteral("TrustedCertificates")).trimmed();
    // Absent or non-numeric text already yields 60 through readInt's fallback; the check below
    // also turns zero or negative values into 60.
    p.requestTimeoutSeconds = readInt(ini, QStringLiteral("RequestTimeout"), 60);
    if (p.requestTimeoutSeconds <= 0)
        p.requestTimeoutSeconds = 60;
    p.serverBrowseAddress = readText(ini, QStringLiteral("ServerBrowseAddress"));
    // Default 4; a present value must be a whole number from 1 to 16, so "8" is taken while "0" or
    // "20" keeps 4 and is named as a problem.
    p.connections = 4;
    if (const auto connections = ini.value(kSection, QStringLiteral("Connections"))) {
        bool ok = false;
        const int n = connections->trimmed().toInt(&ok, 10);
        if (ok && n >= 1 && n <= 16)
            p.connections = n;
        else
            found << QStringLiteral("Connections \"%1\" is not a number from 1 to 16 (requests to the shop "
                                    "at once; 1 asks for one page after the other).")
                         .arg(connections->left(40));
    }
    // With a list the problems are appended to it and nothing is raised; without one, any problem
    // raises a single Error listing them all, after `p` has already been filled.
    if (problems)
        *problems += found;
    else if (!found.isEmpty())
        throw Error(configProblemText(configFile, found));
}

// The config.ini of the per-user folder, the folder made when it is missing.
static QString writableConfigFile(const QString& appDataFolder) {
    if (appDataFolder.isEmpty())
        throw Error(ConfigurationTexts::tr("The per-user settings folder is unknown."));
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(appDataFolder))
        throw Error(ConfigurationTexts::tr("Cannot create the folder %1").arg(appDataFolder));
    return appDataFolder + QStringLiteral("config.ini");
}

void saveConnectionParams(const QString& appDataFolder, const ConnectionParams& p) {
    const QString file = writableConfigFile(appDataFolder);
    // The existing file is loaded first so that keys and lines this function does not write are
    // kept.
    IniFile ini = IniFile::load(file);
    // Saving is the user's answer to the problems the settings window showed: a broken line is kept, as a
    // comment, so that the file reads again.
    ini.commentOutBrokenLines();
    // Normalises any non-zero flag to "1".
    const auto flag = [](int v) { return v != 0 ? QStringLiteral("1") : QStringLiteral("0"); };
    ini.setValue(kSection, QStringLiteral("Server"), p.server);
    ini.setValue(kSection, QStringLiteral("Database"), p.database);
    ini.setValue(kSection, QStringLiteral("WindowsAuth"), QString::number(p.windowsAuth));
    ini.setValue(kSection, QStringLiteral("shipppingaccount"), p.shippingAccount);
    ini.setValue(kSection, QStringLiteral("cbunique"), flag(p.cbUnique));
    ini.setValue(kSection, QStringLiteral("CbIsintegrated"), flag(p.cbIsIntegrated));
    // As in loading, flagged keys keep what the file held while their flag is off.
    if (p.cbUnique) {
        ini.setValue(kSection, QStringLiteral("customeraccount"), p.customerAccount);
        ini.setValue(kSection, QStringLiteral("customerchildaccount"), p.customerChildAccount);
    }
    if (p.windowsAuth == 1) {
        ini.setValue(kSection, QStringLiteral("Username"), p.username);
        ini.setValue(kSection, QStringLiteral("Password"), encodePassword(p.password));
    }
    ini.setValue(kSection, QStringLiteral("Engine"), engineName(p.engine));
    // An empty value leaves any existing key in the file as it was instead of writing an empty
    // one.
    if (!p.databaseFile.isEmpty())
        ini.setValue(kSection, QStringLiteral("DatabaseFile"), p.databaseFile);
    if (!p.localDatabase.isEmpty())
        ini.setValue(kSection, QStringLiteral("LocalDatabase"), p.localDatabase);
    // Written only where the user put it; a value that was refused is replaced by the one in use.
    if (ini.value(kSection, QStringLiteral("Connections")))
        ini.setValue(kSection, QStringLiteral("Connections"), QString::number(p.connections));
    // Language is never set here, so the file keeps whatever saveLanguage last wrote.
    ini.save(file);
}

void saveLanguage(const QString& appDataFolder, Language language) {
    const QString file = writableConfigFile(appDataFolder);
    // Unlike saveConnectionParams, broken lines are not commented out; only the Language key
    // changes.
    IniFile ini = IniFile::load(file);
    ini.setValue(kSection, QStringLiteral("Language"), languageCode(language));
    ini.save(file);
}

} // namespace quillerby
