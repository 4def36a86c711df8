/*
 * Reads the tax split factors from the local tax table through one catalogue statement, and writes
 * amounts as plain decimal text for storage.
 */
#include "orders/taxsplit.h"

#include "common/error.h"
#include "db/catalogue.h"
#include "db/sqlexec.h"

#include <QSqlQuery>

#include <charconv>
#include <cmath>
#include <string>
#include <QCoreApplication>

namespace quillerby {

namespace {
// Gives this file's messages the translation context "OrderRetrieval".
struct OrderRetrievalTexts {
    Q_DECLARE_TR_FUNCTIONS(OrderRetrieval)
};
} // namespace

// With no row, both factors stay 1, meaning no tax. Each column is checked on its own: a value
// that does not convert, is not finite or is 0 or below leaves that factor at 1.
TaxFactors TaxFactors::read(const QSqlDatabase& db, const Catalogue& catalogue) {
    QSqlQuery q = execSql(db, catalogue.statement(QStringLiteral("tax_factors")));
    TaxFactors f;
    if (!q.next())
        return f;
    bool ok = false;
    const double result = q.value(0).toDouble(&ok);
    if (ok && std::isfinite(result) && result > 0)
        f.result = result;
    const double shipping = q.value(1).toDouble(&ok);
    if (ok && std::isfinite(shipping) && shipping > 0)
        f.shipping = shipping;
    return f;
}

QString plainDecimal(double value) {
    if (!std::isfinite(value))
        throw Error(OrderRetrievalTexts::tr("An amount is not a finite number."));
    // This also catches -0.0, which compares equal to 0 and would otherwise be written "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    // Rounded to 15 significant digits, then written without an exponent and without trailing zeros.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    // Parsing the rounded text back gives the nearest double to the 15-digit value. For example,
    // 0.1 + 0.2 becomes "3.00000000000000e-01" and then 0.3. Fixed format without a precision then
    // writes the shortest text that round-trips, which is "0.3".
    const double rounded = std::strtod(std::string(buffer, r.ptr).c_str(), nullptr);
    r = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

} // namespace quillerby
