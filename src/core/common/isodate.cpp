/*
 * Turns ISO-style date-time texts into "yyyy-MM-dd HH:mm:ss" in UTC, with up to three fraction
 * digits when the text has a fraction, and turns that form back into the "T" form. A text in the
 * fixed 19-character shop form is checked position by position; anything else goes through a
 * regular expression that also allows a missing time or seconds, a fraction of up to nine digits
 * and a "Z" or "±hh:mm" zone.
 */
#include "common/isodate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace quillerby {

namespace {

// "YYYY-MM-DDTHH:MM:SS" in ASCII digits, the form a shop writes its own times in: read without the
// expression below, as a synchronisation reads one or more for every order. nullopt for anything else.
std::optional<QString> plainShopTime(const QString& text) {
    // Any other length cannot be the plain form, so nothing below reads past the end.
    if (text.size() != 19)
        return std::nullopt;
    int v[6] = {};
    static const int starts[6] = {0, 5, 8, 11, 14, 17};
    static const int lengths[6] = {4, 2, 2, 2, 2, 2};
    // Each of the six fields is read by its start and length, so any non-digit there sends the
    // text to the full reading.
    for (int f = 0; f < 6; ++f) {
        for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v[f] = v[f] * 10 + (c - u'0');
        }
    }
    if (text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':' ||
        text.at(16) != u':')
        return std::nullopt;
    if (!QDate::isValid(v[0], v[1], v[2]) || !QTime::isValid(v[3], v[4], v[5]))
        return std::nullopt; // left to the full reading, which refuses it too
    QString out = text;
    // No zone is given in this form, so only the "T" becomes a space; the time is kept as written.
    out[10] = u' ';
    return out;
}

} // namespace

std::optional<QString> normaliseIsoDateTime(const QString& text) {
    if (auto plain = plainShopTime(text))
        return plain;
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?)?\\s*(Z|[+-]\\d{2}:?\\d{2})?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The fraction is cut or padded to milliseconds: ".5" gives "500", ".1234567" gives "123"; no
    // fraction stays empty, so no "." is added later.
    const QString fraction = m.captured(7).left(3).leftJustified(m.captured(7).isEmpty() ? 0 : 3, QLatin1Char('0'));
    const QTime time(hour, minute, second, fraction.isEmpty() ? 0 : fraction.toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime dt(date, time, Qt::UTC);
    const QString zone = m.captured(8);
    if (!zone.isEmpty() && zone != QLatin1String("Z")) {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        // "+05:30" loses its colon to "+0530" and gives 5*3600 + 30*60 = 19800 seconds, which are
        // taken off to reach UTC; "-0130" gives -5400, so 5400 seconds are added.
        const int offset = sign * (digits.mid(1, 2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60);
        dt = dt.addSecs(-offset);
    }
    QString out = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

QString toServerDateTime(const QString& normalised) {
    QString s = normalised;
    // Only a text with a time has a space at index 10; a date alone is returned unchanged.
    if (s.size() > 10 && s.at(10) == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    return s;
}

} // namespace quillerby
