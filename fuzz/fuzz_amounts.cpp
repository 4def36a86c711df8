// The amount formatter (every separator the settings allow and some they do not, every digit count, every
// double) and the amount reader. What the formatter stores must read back as the amount it was made from.
#include "common/amounts.h"
#include "fuzzhome.h"

#include <cmath>
#include <cstring>

using namespace quillerby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 13)
        return 0;
    static const char* const separators[] = {",", ".", "", " ", "'", "#", "0", ",.", ".,", "\xD9\xAC"};
    static const char16_t regionalChars[] = {u',', u'.', u' ', u'\'', u'\u066C', u'\u066B', u'\u00A0', u'0'};
    const QString thousands = QString::fromUtf8(separators[data[0] % std::size(separators)]);
    const QString decimal = QString::fromUtf8(separators[data[1] % std::size(separators)]);
    const int digits = int(data[2] % 48) - 4; // a few negative counts too
    const RegionalSeparators regional{QChar(regionalChars[data[3] % std::size(regionalChars)]),
                                      QChar(regionalChars[data[4] % std::size(regionalChars)])};
    double num = 0;
    std::memcpy(&num, data + 5, sizeof num);

    const QString text = formatAmount(thousands, decimal, digits, num, regional);
    if (text.isEmpty())
        fuzz::fail("an empty amount text");

    // The stored form: "," grouping, "." decimals; it must read back to the amount within the rounding.
    if (std::isfinite(num) && std::fabs(num) < 1e15 && digits >= 0 && digits <= 8) {
        static const RegionalSeparators stored{QLatin1Char(','), QLatin1Char('.')};
        const QString storedText =
            formatAmount(QStringLiteral(","), QStringLiteral("."), digits, num, stored);
        const auto back = parseAmount(storedText);
        if (!back)
            fuzz::fail("a stored amount does not read back:", storedText);
        const double tolerance = 0.5 * std::pow(10.0, -digits) + std::fabs(num) * 1e-15 + 1e-300;
        if (std::fabs(*back - num) > tolerance * 1.000001)
            fuzz::fail("a stored amount reads back as another amount:",
                       storedText + QStringLiteral(" from %1").arg(num, 0, 'g', 17));
    }

    const QString rest = QString::fromUtf8(reinterpret_cast<const char*>(data + 13), qsizetype(size - 13));
    if (const auto value = parseAmount(rest); value && !std::isfinite(*value))
        fuzz::fail("an amount text read as a value that is not finite:", rest);
    return 0;
}
