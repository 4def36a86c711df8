/*
 * Reads and writes set000 settings on the data module's local database through catalogue
 * statements. After each write it mirrors the new values into the module's ProgramSettings. The
 * check functions are static and touch no database; the update functions expect the caller to have
 * run them. Only updateSeller wraps its statements in a transaction.
 */
#include "config/settingsservice.h"

#include "config/datamodule.h"
#include "db/sqlexec.h"
#include "db/transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace quillerby {

SettingsService::Values SettingsService::read() const {
    // Only the first row is read; no row leaves all three values empty.
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("settings_query")));
    Values v;
    if (q.next()) {
        const QSqlRecord r = q.record();
        v.thousands = q.value(r.indexOf(QStringLiteral("thousands"))).toString();
        v.digits = q.value(r.indexOf(QStringLiteral("digitnum"))).toString();
        v.programWillProcessTax = q.value(r.indexOf(QStringLiteral("ProgramWillProcessTax"))).toString();
    }
    return v;
}

void SettingsService::setProgramProcessesTax(bool program) {
    // Stored as the text "yes" or "no", the form readProgramSettings copies.
    const QString val = program ? QStringLiteral("yes") : QStringLiteral("no");
    execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("update_tax_processing")),
            {{QStringLiteral("val"), val}});
    // The mirror changes only after execSql returns, so a failing update leaves it as it was.
    m_dm.settings().programWillProcessTax = val;
}

SettingsService::FormatCheck SettingsService::checkNumberFormat(const QString& separator,
                                                                const QString& digits) {
    if (separator != QLatin1String(",") && separator != QLatin1String("."))
        return FormatCheck::BadSeparator;
    // isDigit is also true for digits of other scripts; the test against '9' rejects those, so an
    // Arabic-Indic three fails. "10" fails on its length.
    if (digits.size() != 1 || !digits.at(0).isDigit() || digits.at(0).unicode() > '9')
        return FormatCheck::BadDigits;
    return FormatCheck::Ok;
}

void SettingsService::updateNumberFormat(const QString& separator, const QString& digits) {
    // The separator is written first. If the digits update then fails, the separator stays stored
    // but the mirror is not updated.
    execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("update_thousands_separator")),
            {{QStringLiteral("val"), separator}});
    execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("update_decimal_digits")),
            {{QStringLiteral("val"), digits}});
    ProgramSettings& s = m_dm.settings();
    s.thousandsSeparator = separator.left(1);
    // "4" gives 4 decimal digits, and the report format follows from it.
    s.decimalDigits = static_cast<quint8>(digits.toInt());
    s.reportNumberFormat = ProgramSettings::reportFormatFor(s.decimalDigits);
}

SettingsService::Seller SettingsService::seller() const {
    QSqlQuery q = execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("seller_settings")));
    Seller s;
    // Rows are element/value pairs. Unknown elements are ignored, and a repeated element keeps its
    // last value.
    while (q.next()) {
        const QString element = q.value(0).toString();
        if (element.compare(QLatin1String("seller_name"), Qt::CaseInsensitive) == 0)
            s.name = q.value(1).toString();
        else if (element.compare(QLatin1String("vat_registration_number"), Qt::CaseInsensitive) == 0)
            s.vatNumber = q.value(1).toString();
        else if (element.compare(QLatin1String("seller_name_arabic"), Qt::CaseInsensitive) == 0)
            s.arabicName = q.value(1).toString();
    }
    return s;
}

SettingsService::SellerCheck SettingsService::checkSeller(const QString& name, const QString& vatNumber,
                                                          const QString& arabicName) {
    const QString vat = vatNumber.trimmed();
    const QString seller = name.trimmed();
    // The VAT checks run only for a non-empty number: "300000000000003" passes.
    if (!vat.isEmpty()) {
        if (vat.size() != 15)
            return SellerCheck::VatNotFifteenDigits;
        // Only 0-9: other scripts' digits (Arabic-Indic among them) would not read as the number.
        for (QChar c : vat)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return SellerCheck::VatNotDigits;
        if (vat.front() != QLatin1Char('3') || vat.back() != QLatin1Char('3'))
            return SellerCheck::VatNotThreeToThree;
        // A name is required only together with a VAT number.
        if (seller.isEmpty())
            return SellerCheck::NameMissing;
    }
    // Both limits apply: 150 Arabic letters are 150 characters but about 300 UTF-8 bytes, so they
    // fail the byte limit.
    if (seller.size() > 150 || seller.toUtf8().size() > 255)
        return SellerCheck::NameTooLong;
    // The Arabic name is checked only for its length in characters.
    if (arabicName.trimmed().size() > 150)
        return SellerCheck::ArabicNameTooLong;
    return SellerCheck::Ok;
}

void SettingsService::updateSeller(const QString& name, const QString& vatNumber, const QString& arabicName) {
    // The three pairs of statements run inside one transaction, committed after the last.
    Transaction tx(m_dm.local());
    tx.begin();
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("seller_name"), name.trimmed()},
        {QStringLiteral("vat_registration_number"), vatNumber.trimmed()},
        {QStringLiteral("seller_name_arabic"), arabicName.trimmed()}};
    for (const auto& [element, value] : values) {
        // Databases made before these settings existed lack their rows.
        execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("insert_missing_setting")),
                {{QStringLiteral("element"), element}, {QStringLiteral("element_again"), element}});
        execSql(m_dm.local(), m_dm.catalogue().statement(QStringLiteral("update_setting")),
                {{QStringLiteral("val"), value}, {QStringLiteral("element"), element}});
    }
    tx.commit();
}

} // namespace quillerby
