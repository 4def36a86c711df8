// quillerby-cli and the interface language: "setup --language" writes config.ini's key, and the command line
// answers in Arabic when the terminal's locale is Arabic.
#include "config/connectionconfig.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillerby;

class TestCliLanguage : public QObject {
    Q_OBJECT

    struct Run {
        int code;
        QString out;
        QString err;
    };
    // Runs quillerby-cli with `locale` as LC_ALL.
    static Run cli(const QStringList& args, const QString& locale = QStringLiteral("C.UTF-8")) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLERBY_CLI), args);
        if (!p.waitForFinished(60000))
            return {-1, {}, QStringLiteral("timed out")};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    static Language stored(const QString& home) {
        ConnectionParams p;
        loadConnectionParams(home + QStringLiteral("/config.ini"), p);
        return p.language;
    }

private slots:
    void setupWritesTheLanguage() {
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/home");
        const QStringList base{QStringLiteral("--home"), home, QStringLiteral("--documents"), dir.path()};

        // Alone it changes a configuration that exists; it never creates one.
        Run r = cli(base + QStringList{"setup", "--language", "ar"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("does not exist")), qPrintable(r.err));
        QVERIFY(!QFile::exists(home + QStringLiteral("/config.ini")));

        r = cli(base + QStringList{"setup", "--engine", "sqlite", "--language", "ar"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(stored(home), Language::Arabic);

        r = cli(base + QStringList{"setup", "--language", "en"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(stored(home), Language::English);
        // The connection is untouched.
        ConnectionParams p;
        loadConnectionParams(home + QStringLiteral("/config.ini"), p);
        QCOMPARE(p.engine, Engine::Sqlite);

        // An unknown language is refused and named; the file keeps its value.
        r = cli(base + QStringList{"setup", "--language", "fr"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("Language \"fr\" is not known; it must be en or ar.")), qPrintable(r.err));
        QCOMPARE(stored(home), Language::English);
        // Nothing but the language goes with it when there is no engine.
        r = cli(base + QStringList{"setup", "--language", "ar", "--server", "x"});
        QCOMPARE(r.code, 1);
        QCOMPARE(stored(home), Language::English);
    }

    // The locale decides the language of the messages; the data lines stay as they are.
    void messagesFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("unknownCommand");
        QTest::addColumn<QString>("usage");
        QTest::newRow("English") << "C.UTF-8" << "Unknown command frobnicate" << "Usage: quillerby-cli";
        QTest::newRow("Arabic") << "ar_SA.UTF-8" << "أمر غير معروف: frobnicate" << "الاستخدام: quillerby-cli";
    }
    void messagesFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, unknownCommand);
        QFETCH(QString, usage);
        QTemporaryDir dir;
        const Run r = cli({QStringLiteral("--home"), dir.path(), QStringLiteral("frobnicate")}, locale);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(unknownCommand), qPrintable(r.err));
        QVERIFY2(r.err.contains(usage), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliLanguage)
#include "tst_clilanguage.moc"
