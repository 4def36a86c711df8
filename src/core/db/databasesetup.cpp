/*
 * Tests a set of connection settings by applying them to the data module and opening the
 * connections in order, then prepares the local database they lead to. testConnection configures
 * the module, opens the accounting database when integration is on, creates the local database
 * through the master connection and opens it, and may look up the customer accounts' names. It
 * then reports through `notify` and installs the schema, the copy tables and the views. An Error
 * from any step becomes an error notice and leaves succeeded false.
 */
#include "db/databasesetup.h"

#include "common/error.h"
#include "config/datamodule.h"
#include "db/schema.h"
#include "db/sqlexec.h"

#include <QCoreApplication>

namespace quillerby {

namespace {

// Gives tr() the DatabaseSetup context for the messages of this file.
struct DatabaseSetupTexts {
    Q_DECLARE_TR_FUNCTIONS(DatabaseSetup)
};

// An account code is compared as a number, as the accounting system's codes are numeric; a code that is
// not a number fails the check the way the server's conversion would, instead of being spliced into SQL.
QVariant numericCode(const QString& code) {
    bool ok = false;
    // " 1201 " is trimmed and becomes the integer 1201; "12.5" fails here and becomes a double
    // below; "12A" fails both and raises.
    const qlonglong n = code.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const double d = code.trimmed().toDouble(&ok);
    if (ok)
        return d;
    throw Error(QStringLiteral("Conversion failed when converting the value '%1' to a number.").arg(code));
}

// Returns the account's name, or an empty text (after a notice) when no account has that code.
QString lookUpAccount(const QSqlDatabase& accounting, const QString& code, const Notify& notify) {
    // The conversion runs before any query, so a code that is not a number raises an Error, which
    // testConnection reports as a failed connection.
    const QVariant number = numericCode(code);
    const int count =
        scalar(accounting, QStringLiteral("select count(*) as cc from ac000 where code = :code"),
               {{QStringLiteral("code"), number}})
            .toInt();
    // A missing account is not an Error: the notice is shown, the name stays empty and the test
    // goes on.
    if (count == 0) {
        notify(NoticeKind::Plain, DatabaseSetupTexts::tr("there is no account with code ") + code);
        return {};
    }
    return scalar(accounting, QStringLiteral("select name  from ac000 where code = :code"),
                  {{QStringLiteral("code"), code}})
        .toString();
}

} // namespace

ConnectionTestResult testConnection(DataModule& dm, const ConnectionParams& params, bool wizard,
                                    const Notify& notify) {
    ConnectionTestResult result;
    try {
        // Configured before any open, so every connection below uses the new parameters.
        dm.configure(params);
        const bool integrated = params.cbIsIntegrated != 0;
        if (integrated)
            dm.open(ConnectionRole::Accounting);
        const SchemaInstaller schema(dm.catalogue());
        // The local database is created through the master connection before the Local connection
        // is opened.
        dm.open(ConnectionRole::Master);
        schema.createDatabase(dm.master(), localDatabaseName(params));
        dm.open(ConnectionRole::Local, true);

        if (params.cbUnique != 0) {
            if (params.customerAccount.isEmpty()) {
                notify(NoticeKind::Plain, DatabaseSetupTexts::tr("customer account cannot be empty"));
                // Returns before saveEnabled and succeeded are set below.
                return result;
            }
            // The check reads the accounting database even while the integration switch is off.
            if (!integrated)
                dm.open(ConnectionRole::Accounting);
            result.customerAccountName = lookUpAccount(dm.accounting(), params.customerAccount, notify);
            if (!params.customerChildAccount.isEmpty())
                result.childAccountName = lookUpAccount(dm.accounting(), params.customerChildAccount, notify);
        }

        if (!wizard) {
            if (params.cbUnique != 0)
                notify(NoticeKind::Information, DatabaseSetupTexts::tr("Successfully connected...\r\ncustomer account will be ") +
                                                    result.customerAccountName + QStringLiteral("\r\n") +
                                                    DatabaseSetupTexts::tr("Child customers account will be ") +
                                                    result.childAccountName);
            else
                notify(NoticeKind::Information, DatabaseSetupTexts::tr("Successfully connected...\r\n"));
        }
        // Set before the schema steps, so a failure while installing leaves saving allowed while
        // succeeded is false.
        result.saveEnabled = true;

        // The schema steps run after the success notice has been shown.
        schema.installSchema(dm.local(), dm.myDocumentsPath());
        if (integrated)
            schema.installCopyTables(dm.accounting());
        schema.createMonthTotalsView(dm.local(), false);
        schema.createReturnCustomerView(dm.local());
        result.succeeded = true;
    } catch (const Error& e) {
        notify(NoticeKind::Error, DatabaseSetupTexts::tr("Connection failed: \r") + e.message());
        result.succeeded = false;
    }
    return result;
}

} // namespace quillerby
