// The interface language: its codes, where it is read from, and the Arabic catalogue against the program's
// texts.
#include "common/error.h"
#include "config/configcheck.h"
#include "config/connectionconfig.h"
#include "config/inifile.h"
#include "config/language.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace quillerby;

namespace {

// One message of a .ts catalogue.
struct Message {
    // Filled from the most recent name element; each message copies it when its start tag is read,
    // so key() can tell equal sources of different contexts apart.
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty (finished)
};

// Reads a .ts file; lupdate writes control characters as <byte value="xd"/>.
QList<Message> readCatalogue(const QString& path, QString* error) {
    // Messages are appended only at a message end tag. A file that fails to open, or breaks off
    // inside a message, yields the messages completed so far with error set.
    QList<Message> messages;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return messages;
    }
    // The reader walks every token. text points at the field being filled, source or translation,
    // and is null elsewhere, so character data outside those elements, such as indentation, is
    // dropped.
    QXmlStreamReader xml(&f);
    QString context;
    Message current;
    QString* text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        // A byte element appends one character through text. Its value, such as "xd", loses the
        // leading x and the rest is parsed as hex, 13, a carriage return. Outside source and
        // translation, text is null and the element is ignored.
        if (xml.isStartElement()) {
            const auto name = xml.name();
            // readElementText consumes the name's characters and end tag, so they never reach the
            // character branch. A message start resets current to the context with empty fields,
            // so a type from the previous message cannot leak into one whose translation has no
            // type attribute.
            if (name == QLatin1String("name"))
                context = xml.readElementText();
            else if (name == QLatin1String("message"))
                current = Message{context, {}, {}, {}};
            else if (name == QLatin1String("source"))
                text = &current.source;
            else if (name == QLatin1String("translation")) {
                text = &current.translation;
                // An absent type attribute gives the empty string, which the checks below treat as
                // finished.
                current.type = xml.attributes().value(QLatin1String("type")).toString();
            } else if (name == QLatin1String("byte") && text)
                *text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUInt(nullptr, 16));
        } else if (xml.isCharacters() && text) {
            *text += xml.text();
        } else if (xml.isEndElement()) {
            // Ending source or translation closes text, so whitespace between elements is not
            // appended. The pointer into current stays usable because current is reassigned only
            // at the next message start.
            const auto name = xml.name();
            if (name == QLatin1String("source") || name == QLatin1String("translation"))
                text = nullptr;
            else if (name == QLatin1String("message"))
                messages << current;
        }
    }
    // A parse error is reported alongside the messages read before it; callers check error rather
    // than the list size.
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// Context and source joined by " | " identify a message in both catalogues, e.g. "Cli | Your data
// is up to date".
QString key(const Message& m) {
    return m.context + QLatin1String(" | ") + m.source;
}

// The parts a translation must carry over unchanged: placeholders, report expressions, line breaks and the
// spaces at either end (texts are joined with others).
QStringList partsOf(const QString& text) {
    // The list is compared whole between source and translation: placeholders and report
    // expressions as a sorted multiset, then the counts of carriage returns and line feeds, then
    // whether outer spaces exist.
    QStringList parts;
    // Matches %1, %12 or %n; the digits are taken greedily, so %12 is one placeholder, not %1
    // followed by 2.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        parts << it.next().captured();
    // A bracketed run with no bracket inside, so nested text yields only the innermost pair:
    // "[a[b]]" gives "[b]".
    static const QRegularExpression expression(QStringLiteral("\\[[^\\]\\[]*\\]"));
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const QString e = it.next().captured();
        // "[section]" and "[expression]" in prose are words, not report expressions: those hold a dataset or a
        // name the engine knows.
        if (e.contains(QLatin1Char('"')) || e.contains(QLatin1Char('#')) || e == QLatin1String("[Date]") ||
            e == QLatin1String("[Time]") || e == QLatin1String("[*]") || e.contains(QLatin1Char('%')))
            parts << e;
    }
    // Sorting lets a translation reorder its parts, so "%2 of %1" and "%1 … %2" both give %1 %2.
    // The counts come after the sort so they keep fixed places.
    parts.sort();
    parts << QStringLiteral("\\r x%1").arg(text.count(QLatin1Char('\r')));
    parts << QStringLiteral("\\n x%1").arg(text.count(QLatin1Char('\n')));
    // Lead and trail count spaces only, not tabs, by removing the run from a copy: "  ab " gives
    // lead 2 and trail 1.
    const qsizetype lead = text.size() - QString(text).remove(QRegularExpression(QStringLiteral("^ +"))).size();
    const qsizetype trail = text.size() - QString(text).remove(QRegularExpression(QStringLiteral(" +$"))).size();
    // Only whether outer spaces exist is compared, so one space in the source and two in the
    // translation still match.
    parts << QStringLiteral("leading spaces %1").arg(lead > 0) << QStringLiteral("trailing spaces %1").arg(trail > 0);
    return parts;
}

// Menu access keys ("&File"); "&&" is a literal ampersand.
qsizetype accessKeys(const QString& text) {
    // An ampersand with no ampersand on either side: "&File" counts 1, "&&" counts 0.
    static const QRegularExpression accelerator(QStringLiteral("(?<!&)&(?!&)"));
    return text.count(accelerator);
}

// Only letters of the U+0600 to U+06FF block count, so digits or punctuation from that block alone
// do not make a text Arabic.
bool hasArabicLetter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF && c.isLetter())
            return true;
    return false;
}

// Texts that are the same in both languages: names, and texts without words.
bool mayStayAsItIs(const QString& source) {
    // A source equal to a listed name, or with no two Latin letters in a row, may keep its
    // translation unchanged: "%1 / %2" or "x" passes, while "OK" must be translated.
    static const QStringList names{QStringLiteral("Quillerby"), QStringLiteral("SQL Server")};
    return names.contains(source) || !source.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

} // namespace

// Each private slot is a test; a slot named X_data feeds rows to X, which QFETCH reads by column
// name.
class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    void codes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("expected"); // -1 unknown, else the Language
        QTest::newRow("en") << "en" << int(Language::English);
        QTest::newRow("ar") << "ar" << int(Language::Arabic);
        QTest::newRow("upper case, spaces") << " AR " << int(Language::Arabic);
        // The empty code and a full locale such as ar_SA are refused, while surrounding spaces and
        // letter case are ignored.
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("a locale is not a code") << "ar_SA" << -1;
        QTest::newRow("another language") << "fr" << -1;
    }
    void codes() {
        QFETCH(QString, code);
        QFETCH(int, expected);
        // languageFromCode gives an empty optional for a code it does not know, mapped to -1 here.
        const auto language = languageFromCode(code);
        QCOMPARE(language ? int(*language) : -1, expected);
        // For a known code, the code written back by languageCode must read back as the same
        // language.
        if (language)
            QCOMPARE(languageFromCode(languageCode(*language)), language);
    }

    void environment_data() {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("arabic");
        // An empty value in a row means the variable is unset for that case, not set to empty.
        QTest::newRow("nothing set") << "" << "" << "" << false;
        QTest::newRow("LANG Arabic") << "" << "" << "ar_SA.UTF-8" << true;
        QTest::newRow("LANG bare ar") << "" << "" << "ar" << true;
        QTest::newRow("LANG English") << "" << "" << "en_GB.UTF-8" << false;
        // arn must not count as ar: the language part has to be ar itself, not merely start with
        // it.
        QTest::newRow("not a prefix of another") << "" << "" << "arn_CL.UTF-8" << false;
        QTest::newRow("LC_MESSAGES before LANG") << "" << "ar_EG.UTF-8" << "en_US.UTF-8" << true;
        // LC_ALL outranks the other two even when it names a non-Arabic locale.
        QTest::newRow("LC_ALL before everything") << "C.UTF-8" << "ar_EG.UTF-8" << "ar_SA.UTF-8" << false;
        QTest::newRow("LC_ALL Arabic") << "ar_SA.UTF-8" << "" << "en_US.UTF-8" << true;
    }
    void environment() {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(bool, arabic);
        // The variables are saved before being changed and restored before any comparison. A
        // failing QCOMPARE returns at once, so restoring first keeps it from leaving the process
        // environment altered for later tests. A null saved value means the variable was unset.
        const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        const QString values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i].isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], values[i].toUtf8());
        }
        const Language language = languageFromEnvironment();
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], saved[i]);
        }
        QCOMPARE(language == Language::Arabic, arabic);
    }

    // config.ini's Language key: absent is English; an unknown value is a problem of the file named with its
    // value, like an unknown Engine.
    void configKey_data() {
        // problem is the exact text expected in the list, or empty when the file has none.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("problem");
        QTest::newRow("absent") << "" << int(Language::English) << "";
        QTest::newRow("ar") << "Language=ar" << int(Language::Arabic) << "";
        QTest::newRow("en") << "Language=en" << int(Language::English) << "";
        QTest::newRow("spaces and case") << "Language = Ar " << int(Language::Arabic) << "";
        // An unknown value falls back to English while the problem quotes it; an empty value is
        // quoted as "".
        QTest::newRow("unknown") << "Language=arabic" << int(Language::English)
                                 << "Language \"arabic\" is not known; it must be en or ar.";
        QTest::newRow("empty") << "Language=" << int(Language::English)
                               << "Language \"\" is not known; it must be en or ar.";
    }
    void configKey() {
        QFETCH(QString, line);
        QFETCH(int, expected);
        QFETCH(QString, problem);
        // The temporary directory and the file in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("config.ini"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A minimal Connection section with Engine=sqlite, so only the Language line differs
        // between rows; the absent row writes just an empty line.
        f.write(("[Connection]\nEngine=sqlite\n" + line + "\n").toUtf8());
        f.close();
        ConnectionParams p;
        QStringList problems;
        // Given a list, loading records problems and carries on. Without one, as below, the same
        // file must throw Error when a problem exists and otherwise give the same language.
        loadConnectionParams(file, p, &problems);
        QCOMPARE(int(p.language), expected);
        QCOMPARE(problems, problem.isEmpty() ? QStringList() : QStringList{problem});
        ConnectionParams strict;
        if (problem.isEmpty()) {
            loadConnectionParams(file, strict);
            QCOMPARE(int(strict.language), expected);
        } else {
            QVERIFY_THROWS_EXCEPTION(Error, loadConnectionParams(file, strict));
        }
    }

    // The language survives saving the connection, and setting it keeps every other key.
    void savingKeepsTheOtherKeys() {
        QTemporaryDir dir;
        // The save functions take the folder with a trailing slash, while loadConnectionParams
        // takes the config.ini path inside it.
        const QString folder = dir.path() + QLatin1Char('/');
        ConnectionParams p;
        p.engine = Engine::Sqlite;
        p.databaseFile = QStringLiteral("/data/shop.db");
        saveConnectionParams(folder, p);
        // The language is saved between two connection saves: the second save must keep
        // Language=ar while changing the database file.
        saveLanguage(folder, Language::Arabic);
        p.databaseFile = QStringLiteral("/data/other.db");
        saveConnectionParams(folder, p);
        ConnectionParams read;
        loadConnectionParams(folder + QStringLiteral("config.ini"), read);
        QCOMPARE(read.language, Language::Arabic);
        QCOMPARE(read.databaseFile, QStringLiteral("/data/other.db"));
        QCOMPARE(read.engine, Engine::Sqlite);
        // Setting the language back must in turn keep the database file written by the second
        // save.
        saveLanguage(folder, Language::English);
        loadConnectionParams(folder + QStringLiteral("config.ini"), read);
        QCOMPARE(read.language, Language::English);
        QCOMPARE(read.databaseFile, QStringLiteral("/data/other.db"));
    }

    // The compiled catalogue is built into the library and turns texts Arabic; English removes it again.
    void installsAndRemoves() {
        // A text of the Cli context; catalogueCoversEveryText ensures it has a finished Arabic
        // translation.
        const char* context = "Cli";
        const char* text = "Your data is up to date";
        {
            // t lives in an inner block so its destructor runs before the last comparison.
            Translation t;
            QVERIFY(t.install(Language::Arabic));
            QCOMPARE(t.language(), Language::Arabic);
            QVERIFY(hasArabicLetter(QCoreApplication::translate(context, text)));
            // Installing English on the same object takes the Arabic translation away, so the
            // source text comes back unchanged.
            QVERIFY(t.install(Language::English));
            QCOMPARE(QCoreApplication::translate(context, text), QLatin1String(text));
            // Arabic is installed again so the object is destroyed with a translator in place.
            QVERIFY(t.install(Language::Arabic));
        }
        // Gone with the object.
        QCOMPARE(QCoreApplication::translate(context, text), QLatin1String(text));
    }

    // Every text the sources hand to tr() (and its relatives) has a finished Arabic translation in the
    // catalogue, and the catalogue holds nothing else: lupdate reads the sources afresh into a temporary
    // catalogue, which must match the one in the repository.
    void catalogueCoversEveryText() {
        // The fresh catalogue goes to a temporary directory, leaving the repository catalogue
        // untouched.
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("fresh_ar.ts"));
        QProcess lupdate;
        lupdate.setWorkingDirectory(QStringLiteral(QUILLERBY_SOURCE_DIR));
        // Without locations, entries do not depend on line numbers. Only .cpp and .h files under
        // src, relative to the working directory set above, are read.
        lupdate.start(QStringLiteral(QUILLERBY_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                       QStringLiteral("-extensions"), QStringLiteral("cpp,h"), QStringLiteral("-source-language"),
                       QStringLiteral("en"), QStringLiteral("-target-language"), QStringLiteral("ar"),
                       QStringLiteral("src"), QStringLiteral("-ts"), fresh});
        // Waits up to 120 seconds. It also gives false when the program could not start, and
        // errorString then says why.
        QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
        QCOMPARE(lupdate.exitCode(), 0);

        QString error;
        const QList<Message> inCode = readCatalogue(fresh, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Guards against lupdate finding nothing, for instance from the wrong directory, which
        // would let every check below pass vacuously.
        QVERIFY(inCode.size() > 100);
        const QList<Message> catalogue = readCatalogue(QStringLiteral(QUILLERBY_SOURCE_DIR "/resources/translations/quillerby_ar.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // Repository messages by key; if a key occurs twice, the later entry wins.
        QHash<QString, Message> byKey;
        for (const Message& m : catalogue)
            byKey.insert(key(m), m);
        QSet<QString> codeKeys;
        QStringList missing, unfinished, stale;
        // Each text in the code must be in the catalogue with no type and a non-empty translation;
        // an unfinished, vanished or obsolete entry counts as unfinished.
        for (const Message& m : inCode) {
            codeKeys.insert(key(m));
            const auto it = byKey.constFind(key(m));
            if (it == byKey.constEnd())
                missing << key(m);
            else if (!it->type.isEmpty() || it->translation.isEmpty())
                unfinished << key(m);
        }
        // The other direction: catalogue entries that lupdate no longer produces, each labelled
        // with its type or as finished.
        for (const Message& m : catalogue)
            if (!codeKeys.contains(key(m)))
                stale << key(m) + QStringLiteral(" (") + (m.type.isEmpty() ? QStringLiteral("finished") : m.type) + QLatin1Char(')');
        const QString hint = QStringLiteral("; run scripts/update-translations.sh and translate");
        // QVERIFY2 returns on failure, so missing texts are reported first, and the later lists
        // only when the earlier ones are empty.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the catalogue: ") + missing.join(QStringLiteral("; ")) + hint));
        QVERIFY2(unfinished.isEmpty(), qPrintable(QStringLiteral("not translated: ") + unfinished.join(QStringLiteral("; ")) + hint));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("no longer in the code: ") + stale.join(QStringLiteral("; ")) +
                                             QStringLiteral("; run scripts/update-translations.sh --prune")));
    }

    // Each translation is Arabic and keeps what the program fills in or joins: placeholders, report
    // expressions, line breaks, outer spaces; at most the source's access keys.
    void translationsKeepTheirParts() {
        QString error;
        const QList<Message> catalogue = readCatalogue(QStringLiteral(QUILLERBY_SOURCE_DIR "/resources/translations/quillerby_ar.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList faults;
        // Faults are gathered over every entry so one run names them all.
        for (const Message& m : catalogue) {
            if (m.translation.isEmpty())
                continue; // reported by catalogueCoversEveryText
            // A mismatch names the message and prints both part lists, e.g. "\n x1" against "\n
            // x0" when a translation drops a line break.
            if (partsOf(m.source) != partsOf(m.translation))
                faults << key(m) + QStringLiteral(": ") + partsOf(m.source).join(QLatin1Char(' ')) +
                              QStringLiteral(" / ") + partsOf(m.translation).join(QLatin1Char(' '));
            // A translation without an Arabic letter is a fault unless its source may stay as it
            // is.
            if (!hasArabicLetter(m.translation) && !mayStayAsItIs(m.source))
                faults << key(m) + QStringLiteral(": not Arabic");
            // An access key may be left out (an underline splits the joined Arabic letters), never added or
            // doubled.
            if (accessKeys(m.translation) != 0 && accessKeys(m.translation) != accessKeys(m.source))
                faults << key(m) + QStringLiteral(": access keys");
        }
        // All faults are printed one per line in a single failure.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// Creates a QCoreApplication without a GUI; the tests install translators and call translate
// within it.
QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
