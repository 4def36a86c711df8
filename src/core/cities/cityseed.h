#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quillerby {

// A city the program knows from the start: its name as the program shows it, in Arabic, its country (ISO
// 3166 code) and the other spellings shoppers use (transliterations; the article, case, letter forms and
// spaces need no entry of their own, see cityKey()).
struct SeedCity {
    QString name;
    QString arabic;
    QString country;
    QStringList spellings;
};

// The cities of Saudi Arabia and the Gulf states (and the Arab capitals shops there sell to most), the
// largest of each country first, and the Saudi regions that no city is named after (the billing "state",
// which the order history keeps as its city, names them); WooCommerce's own state codes where they name
// one city (EGC). Built once; any thread.
const QList<SeedCity>& seedCities();

} // namespace quillerby
