#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace quillerby::demo::shoptime {

// WooCommerce writes dates without an offset ("2024-03-05T17:42:09", shop time) plus *_gmt twins. The demo
// shop keeps each as seconds since 1970-01-01T00:00:00 of that same clock (no zone arithmetic), which
// sorts and compares cheaply.

qint64 fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A date-time as the REST API accepts it: the clock reading as written, and the offset written with it.
struct Parsed {
    qint64 seconds = 0;               // the digits as written, fraction dropped
    std::optional<int> offsetSeconds; // "Z" = 0, "+03:00" = 10800; nullopt when the text has none
};

// Parses what WordPress's REST API accepts as a date-time (its rest_parse_date pattern): "YYYY-MM-DD", a
// "T", "t" or a blank, "HH:MM:SS", an optional fraction, and an optional "Z" (upper case only), "+HH",
// "-HH", "+HH:MM" or "-HH:MM" ("+0300" is refused). Anything else gives nullopt.
std::optional<Parsed> parseWithOffset(QStringView text);

// The same, offset ignored: for dates stored with records, which a shop writes without one.
std::optional<qint64> parse(QStringView text);

// A request's date on the shop's clock: a value without offset is shop time already; one with an offset
// is brought to shop time (`utcOffsetSeconds` east of UTC) first, as WooCommerce does for modified_after.
qint64 toShopTime(const Parsed& value, int utcOffsetSeconds);

// "YYYY-MM-DDTHH:MM:SS".
QByteArray format(qint64 seconds);
// "YYYY-MM-DD".
QByteArray formatDate(qint64 seconds);

// The current time on the shop's clock, `utcOffsetSeconds` east of UTC.
qint64 now(int utcOffsetSeconds);

} // namespace quillerby::demo::shoptime
