#pragma once

#include "config/programsettings.h"

#include <QString>

namespace quillerby {

class DataModule;

// The settings the user edits on the "Taxes & Numbers" page: stored in set000 and mirrored at once into the
// data module, so the rest of the program uses them without a restart. UI thread; raises Error on database
// failures (statements that ran before the failure stay done).
class SettingsService {
public:
    explicit SettingsService(DataModule& dm) : m_dm(dm) {}

    // The current values as the settings query returns them (missing rows come back empty).
    struct Values {
        QString thousands;
        QString digits;
        QString programWillProcessTax;
    };
    Values read() const;

    // true: the program applies its own taxes ("yes"); false: the shop's taxes are used ("no").
    void setProgramProcessesTax(bool program);

    enum class FormatCheck { Ok, BadSeparator, BadDigits };
    // The separator must be exactly "," or "."; the digits one character "0" to "9".
    static FormatCheck checkNumberFormat(const QString& separator, const QString& digits);
    // Stores both values (separator first) and updates the data module. Call after a passing check.
    void updateNumberFormat(const QString& separator, const QString& digits);

    // The seller's name and VAT registration number printed on tax invoices and in their QR code, and the
    // seller's name in Arabic printed under the name ("" when not set; databases older than these settings
    // have no rows for them).
    struct Seller {
        QString name;
        QString vatNumber;
        QString arabicName;
    };
    Seller seller() const;

    enum class SellerCheck {
        Ok,
        VatNotFifteenDigits,
        VatNotDigits,
        VatNotThreeToThree,
        NameMissing,
        NameTooLong,
        ArabicNameTooLong
    };
    // Texts are taken trimmed. An empty VAT number is allowed (no QR code on the invoices); otherwise it
    // must be 15 digits 0-9, the first and the last a 3, and the name must be given. The name must fit the
    // settings table (150 characters) and the QR code (255 bytes in UTF-8); the Arabic name (optional) the
    // settings table.
    static SellerCheck checkSeller(const QString& name, const QString& vatNumber,
                                   const QString& arabicName = QString());
    // Stores the three (trimmed; an empty Arabic name clears it), adding their rows when the database lacks
    // them. Call after a passing check.
    void updateSeller(const QString& name, const QString& vatNumber, const QString& arabicName = QString());

private:
    DataModule& m_dm;
};

} // namespace quillerby
