#pragma once

#include <QString>
#include <QTranslator>

#include <optional>

namespace quillerby {

// The languages of the interface. English is the language the texts are written in; Arabic is read from the
// translation catalogue built with the program and is shown right to left.
enum class Language { English, Arabic };

// "en" or "ar", as config.ini's Language key and the --language options spell them.
QString languageCode(Language language);
// The language a code names: "en" or "ar", ignoring case and surrounding spaces; nullopt for anything else.
std::optional<Language> languageFromCode(const QString& code);
// The sentence that rejects an unknown code, for option parsers and the configuration check.
QString unknownLanguageText(const QString& code);

// The language of the command line: Arabic when the first of LC_ALL, LC_MESSAGES and LANG that is set names
// Arabic ("ar", "ar_SA.UTF-8", ...), otherwise English.
Language languageFromEnvironment();

// Right to left for Arabic. The caller applies it to its GUI application (this library has no GUI).
Qt::LayoutDirection layoutDirection(Language language);

// The language of the translation installed now (English when none): the program's data kept in both
// languages (the cities' names) is shown in it.
Language interfaceLanguage();

// The translators of one language, installed on the running application while the object lives (or until
// another language is installed). Create it after the application object, on the GUI thread, and keep it
// for the run. Not copyable.
class Translation {
public:
    Translation() = default;
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    // Installs the program's catalogue for `language` and, when the system has it, Qt's own (standard
    // buttons, context menus). English removes them. Returns false when the program's catalogue for the
    // language cannot be loaded (the texts then stay English).
    bool install(Language language);
    Language language() const { return m_language; }

    // Where the program's compiled catalogues live (resources built into the program).
    static QString catalogueFile(Language language);

private:
    void remove();

    Language m_language = Language::English;
    QTranslator m_own;
    QTranslator m_qt;
    bool m_ownInstalled = false;
    bool m_qtInstalled = false;
};

} // namespace quillerby
