/*
 * Maps language codes and locale variables to a Language and installs translators through
 * Translation. Two atomics record which Translation is installed and its language, so
 * interfaceLanguage can be read from any thread. install sets them only after its own catalogue is
 * installed, and remove clears them only when the object is the one recorded.
 */
#include "config/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <atomic>

namespace quillerby {

namespace {
struct LanguageTexts {
    Q_DECLARE_TR_FUNCTIONS(Language)
};
// The Translation whose catalogue is installed, and its language; read from any thread.
std::atomic<const Translation*> installedBy{nullptr};
// Stays English until an install succeeds, and goes back to English when the recorded object
// removes its translators.
std::atomic<Language> installedLanguage{Language::English};

} // namespace

Language interfaceLanguage() {
    return installedLanguage.load();
}

QString languageCode(Language language) {
    // Every value other than Arabic maps to "en".
    return language == Language::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
}

std::optional<Language> languageFromCode(const QString& code) {
    // " AR " becomes "ar", which gives Arabic.
    const QString c = code.trimmed().toLower();
    if (c == QLatin1String("en"))
        return Language::English;
    if (c == QLatin1String("ar"))
        return Language::Arabic;
    return std::nullopt;
}

QString unknownLanguageText(const QString& code) {
    // The code is cut to 40 characters, so a long input cannot make the message grow without
    // bound.
    return LanguageTexts::tr("Language \"%1\" is not known; it must be en or ar.").arg(code.left(40));
}

Language languageFromEnvironment() {
    // POSIX order: the first variable that is set decides, even when it names another language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (value.isEmpty())
            continue;
        const QString tag = value.toLower();
        // "ar_SA.UTF-8" lowers to "ar_sa.utf-8" and gives Arabic. "arn" gives English, since "ar"
        // must stand alone or be followed by a separator. A set value such as "C" ends the search
        // with English.
        return tag == QLatin1String("ar") || tag.startsWith(QLatin1String("ar_")) ||
                       tag.startsWith(QLatin1String("ar.")) || tag.startsWith(QLatin1String("ar@")) ||
                       tag.startsWith(QLatin1String("ar-"))
                   ? Language::Arabic
                   : Language::English;
    }
    return Language::English;
}

Qt::LayoutDirection layoutDirection(Language language) {
    return language == Language::Arabic ? Qt::RightToLeft : Qt::LeftToRight;
}

QString Translation::catalogueFile(Language language) {
    // For Arabic this gives ":/translations/quillerby_ar.qm".
    return QStringLiteral(":/translations/quillerby_%1.qm").arg(languageCode(language));
}

Translation::~Translation() {
    remove();
}

void Translation::remove() {
    if (m_ownInstalled)
        QCoreApplication::removeTranslator(&m_own);
    if (m_qtInstalled)
        QCoreApplication::removeTranslator(&m_qt);
    m_ownInstalled = m_qtInstalled = false;
    const Translation* self = this;
    // The exchange succeeds only when this object is the recorded one. Destroying an older
    // Translation after another has installed therefore leaves the language alone.
    if (installedBy.compare_exchange_strong(self, nullptr))
        installedLanguage.store(Language::English);
}

bool Translation::install(Language language) {
    remove();
    // m_language stays English until the program's catalogue is installed. Installing English only
    // removes translators.
    m_language = Language::English;
    if (language == Language::English)
        return true;
    // Qt's own texts first, so that the program's catalogue, installed last, is asked first.
    const QString code = languageCode(language);
    // Qt's catalogue is optional: if it fails to load, m_qtInstalled stays false and the install
    // goes on.
    if (m_qt.load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        m_qtInstalled = QCoreApplication::installTranslator(&m_qt);
    if (!m_own.load(catalogueFile(language))) {
        // Without the program's catalogue, the Qt catalogue just installed is removed too, so no
        // half-translated interface is left.
        remove();
        return false;
    }
    m_ownInstalled = QCoreApplication::installTranslator(&m_own);
    // If installTranslator refuses, the language stays English and the globals are left untouched.
    m_language = m_ownInstalled ? language : Language::English;
    if (m_ownInstalled) {
        installedLanguage.store(m_language);
        installedBy.store(this);
    }
    return m_ownInstalled;
}

} // namespace quillerby
