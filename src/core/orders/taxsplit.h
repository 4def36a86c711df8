#pragma once

#include <QSqlDatabase>

namespace quillerby {

class Catalogue;

// The factors that split a gross amount (tax included) into its net and tax parts, from the program's own
// tax table. Simple taxes add up, compound taxes multiply on top of them; shipping is taxed by every tax
// marked for shipping multiplied together, or by the simple taxes when none is marked.
struct TaxFactors {
    double result = 1;   // gross item amount / net item amount
    double shipping = 1; // gross shipping / net shipping

    // The item tax rate in percent, (result - 1) * 100, not rounded.
    double vatRatio() const { return (result - 1) * 100; }

    // Evaluates the factors on `db` (the tax_factors statement). Raises Error on a database failure.
    static TaxFactors read(const QSqlDatabase& db, const Catalogue& catalogue);
};

// A number as plain decimal text at full precision: the shortest text of up to 15 significant digits, "." as
// decimal point, no grouping, never an exponent ("50", "2.5", "0.0000125").
QString plainDecimal(double value);

} // namespace quillerby
