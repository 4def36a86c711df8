/*
 * Builds the content of a tax invoice QR code: the five values become tag-length-value records,
 * which are then base64 encoded. Two helpers format amounts and times the way the code shows them.
 */
#include "report/qr/taxinvoiceqr.h"

#include "core/common/error.h"
#include "report/expr/numberformat.h"
#include <QCoreApplication>

namespace quillerby::report {

namespace {
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

QByteArray taxInvoiceTlv(const TaxInvoiceQrValues& values) {
    const struct {
        const char* field;
        const QString& value;
    } records[] = {{"the seller name", values.sellerName},
                   {"the VAT registration number", values.vatNumber},
                   {"the invoice time", values.time},
                   {"the invoice total", values.total},
                   {"the VAT total", values.vatTotal}};
    QByteArray out;
    // Tags count from 1 in the order of the records array, so reordering the array changes the tag
    // each value gets.
    char tag = 1;
    for (const auto& r : records) {
        const QByteArray utf8 = r.value.toUtf8();
        // A length byte cannot say more; cutting the value would put a false name or number on the invoice.
        if (utf8.size() > 255)
            throw Error(ReportTexts::tr("%1 is %2 bytes long in UTF-8; the tax invoice QR code allows 255")
                            .arg(QLatin1String(r.field))
                            .arg(utf8.size()));
        out.append(tag++);
        out.append(char(quint8(utf8.size())));
        out.append(utf8);
    }
    return out;
}

QString taxInvoiceQrText(const TaxInvoiceQrValues& values) {
    return QString::fromLatin1(taxInvoiceTlv(values).toBase64());
}

QString taxInvoiceAmount(double amount) {
    QString text = NumberFormat{0, 2, false}.apply(amount);
    // A small negative amount formats as "-0.00", and the sign is dropped so that a zero total
    // reads "0.00".
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text;
}

QString taxInvoiceTime(const QDateTime& moment) {
    // Converting to UTC first makes the trailing Z true whatever zone the moment was given in.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

} // namespace quillerby::report
