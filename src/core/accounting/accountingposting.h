#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillerby {

class DataModule;

// One order's result: the bill number made, or 0 when the order already had a bill.
struct PostedOrder {
    QString orderId;
    int billNumber = 0;
    // The bill was made without the order's discount or fee: the accounting database's extras table (di000)
    // has no Discount column to hold them.
    bool figuresLeftOut = false;
};

// Posts orders of the last retrieval as sales bills into the accounting system's database (the accounting
// connection): the customer found by phone or created (with an account of their own when each customer has
// one), the bill with its item lines, its shipping charge and, when the accounting database's di000 has a
// Discount column, the order's fee as another extra and its discount as a discount row. Values come from the
// working tables as typed parameters (the order's date, its amounts read by the program's amount reader),
// never from list texts. UI thread (the data module's connections). Every method raises Error on a database
// failure.
class AccountingPosting {
public:
    explicit AccountingPosting(DataModule& dm);

    // Line items of the last retrieval without an SKU in the shop: the warning text, or empty when every
    // item has one. Only a warning: the posting may go on.
    QString storeSkuWarning() const;
    // Line items whose SKU matches no material: the message that stops the posting, or nullopt.
    std::optional<QString> materialProblem() const;

    // Runs while the posting waits for another program's posting or retrieval (the screen stays alive).
    void setIdle(std::function<void()> idle) { m_idle = std::move(idle); }

    // Posts the orders in the order given, one posting per accounting database at a time: it waits for
    // another program's posting or retrieval (kWorkingTablesWaitMs at most, then LockBusy). An order that
    // meets a deadlock or a lock time-out is rolled back and posted again, a few times at most. The triggers of the five tables the posting writes are switched
    // off for the run and on again in every case. Each order goes in one transaction: a failure leaves that
    // order without any row and stops the run with an Error naming the order; the orders before it stay
    // posted. `posted` runs after each order.
    QList<PostedOrder> post(const QStringList& orderIds,
                            const std::function<void(const PostedOrder&)>& posted = {});

    // The stand-in's trigger log (rows its triggers wrote); for tests and demos.
    int standInLogCount() const;

    static QString storeSkuHeader();
    static QString tooManyText() { return QCoreApplication::translate("AccountingPosting", "Too Many prodcuts do not have SKU"); }
    static QString successText() { return QCoreApplication::translate("AccountingPosting", "Accounting System Successfully updated "); }
    static QString noneSelectedText() { return QCoreApplication::translate("AccountingPosting", "No order was selected "); }
    // The message after a posting: successText(), then the orders whose discount or fee the bills could not
    // hold, when there are any.
    static QString closingText(const QList<PostedOrder>& posted);

private:
    DataModule& m_dm;
    std::function<void()> m_idle;
};

} // namespace quillerby
