#pragma once

#include <QString>

namespace quillerby {

// The form in which two spellings of one city name compare equal: Unicode compatibility forms folded (Arabic
// presentation forms, full-width letters), direction marks and zero-width characters, tatweel and Arabic
// diacritics removed; أ إ آ ٱ written ا, ى and Persian ی written ي, ة written ه; case folded; "-" and "_"
// read as spaces, runs of spaces made one, the ends trimmed; a leading article ("Al ", "Al-", "ال") dropped.
// Empty for a text with nothing left. Pure; any thread.
QString cityKey(const QString& text);

} // namespace quillerby
