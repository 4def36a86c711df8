#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace quillerby::report {

// The five values of the QR code the Saudi tax authority (ZATCA) asks for on simplified tax invoices.
// Texts as they are to be encoded: the time as "2024-03-05T14:42:09Z", the amounts as "1234.50".
struct TaxInvoiceQrValues {
    QString sellerName;
    QString vatNumber;
    QString time;
    QString total;    // invoice total including VAT
    QString vatTotal; // VAT total
};

// The records one after the other: for tags 1 to 5 a tag byte, a length byte (the value's length in UTF-8
// bytes) and the UTF-8 value. A value longer than 255 bytes raises Error naming the field, e.g.
// "the seller name is 262 bytes long in UTF-8; the tax invoice QR code allows 255".
QByteArray taxInvoiceTlv(const TaxInvoiceQrValues& values);
// The QR code's content: the base64 text of taxInvoiceTlv().
QString taxInvoiceQrText(const TaxInvoiceQrValues& values);

// An amount as the code shows it: plain decimals with ".", two decimals, no grouping, rounded half away
// from zero ("1234.5" -> "1234.50", -0.001 -> "0.00").
QString taxInvoiceAmount(double amount);
// A moment as the code shows it: ISO 8601 in UTC, seconds, "Z" ("2024-03-05T14:42:09Z"). A time without
// zone (Qt::LocalTime) is taken as the machine's local time; a UTC one stays as it is.
QString taxInvoiceTime(const QDateTime& moment);

} // namespace quillerby::report
