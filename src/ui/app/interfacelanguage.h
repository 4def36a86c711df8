#pragma once

#include "config/language.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quillerby {

class DataModule;

// The language for one run of the desktop program from its command line: "--language CODE" (the last one
// wins). `error` names an unknown code; both are empty when the option is absent.
struct LanguageOption {
    std::optional<Language> language;
    QString error;
};
LanguageOption languageOption(const QStringList& arguments);

// The language config.ini asks for; English when it is missing, unreadable or names an unknown language (that
// problem is reported with the file's others).
Language configuredLanguage(const DataModule& dm);

// Puts `language` into effect for the windows created from now on: `translation` (owned by the caller for the
// run) installs its texts, the application's layout direction follows it, and, right to left, item views keep
// numbers, codes, e-mail addresses and web addresses left to right. Returns false when the language's
// catalogue is missing (the interface then stays English, left to right).
bool applyLanguage(Translation& translation, Language language);

// Wraps a text that does not start with a right-to-left letter (a number, an SKU, an e-mail or web address,
// a phone number) in left-to-right marks, so that a right-to-left paragraph does not move its leading or
// trailing signs ("+966 …", "-12.50", "https://shop/") to the other end. Other texts are returned as they are.
QString keepLeftToRight(const QString& text);

// While the interface runs right to left: `text` (a file name, a path) as an isolated left-to-right run, to
// be placed inside a sentence, so that it keeps its own order ("/tmp/x.fr3", not "tmp/x.fr3/"). Left to
// right: the text as it is.
QString isolatedLeftToRight(const QString& text);

// For a window of fixed design size: grows it to what its layout needs when longer captions (another
// language) do not fit; never shrinks it. Call once its widgets are in place.
void growToFitLayout(QWidget* window);

} // namespace quillerby
