#include "cities/citykey.h"

namespace quillerby {

namespace {

bool isDropped(char16_t c) {
    switch (c) {
    case 0x0640: // tatweel
    case 0x0670: // superscript alef
    case 0x061C: // Arabic letter mark
    case 0x200B: // zero-width space, non-joiner, joiner
    case 0x200C:
    case 0x200D:
    case 0x200E: // left-to-right and right-to-left marks
    case 0x200F:
    case 0xFEFF:
        return true;
    default:
        break;
    }
    return (c >= 0x064B && c <= 0x065F)     // harakat, shadda, sukun and the rarer marks
           || (c >= 0x202A && c <= 0x202E)  // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069); // isolates
}

char16_t letterForm(char16_t c) {
    switch (c) {
    case 0x0622:       // آ
    case 0x0623:       // أ
    case 0x0625:       // إ
    case 0x0671:       // ٱ
        return 0x0627; // ا
    case 0x0649:       // ى
    case 0x06CC:       // ی as Persian keyboards type it
        return 0x064A; // ي
    case 0x0629:       // ة
        return 0x0647; // ه
    default:
        return c;
    }
}

} // namespace

QString cityKey(const QString& text) {
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(folded.size());
    bool space = false;
    for (const QChar ch : folded) {
        const char16_t c = ch.unicode();
        if (isDropped(c))
            continue;
        if (ch.isSpace() || c == u'-' || c == u'_' || c == 0x2010 || c == 0x2011 || c == 0x2013) {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out += QLatin1Char(' ');
        space = false;
        out += QChar(letterForm(c));
    }
    out = out.toCaseFolded();
    // The article, when something is left after it: "Al Riyadh", "Al-Khobar", "الرياض".
    if (out.startsWith(QLatin1String("al ")) && out.size() > 3)
        out.remove(0, 3);
    else if (out.startsWith(QStringLiteral("\u0627\u0644")) && out.size() > 3 &&
             out.at(2) != QLatin1Char(' '))
        out.remove(0, 2);
    return out;
}

} // namespace quillerby
