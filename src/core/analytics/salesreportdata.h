#pragma once

#include "analytics/tablerows.h"

namespace quillerby {

class DataModule;

// The rows behind the three sales reports, on the program's own database. Each call raises Error with the
// database's message on failure. UI thread (the data module's connections).
class SalesReportData {
public:
    explicit SalesReportData(DataModule& dm) : m_dm(dm) {}

    // The month-totals view ordered by month: `month`, `month_name`, then per year with completed orders a
    // sales column named by the year and `order_shipping_total_` + year. Raises Error when there is nothing
    // to report (no completed orders, so no view or no rows).
    TableRows monthlySales() const;
    // Quantity sold per item and SKU over completed orders (`QTY`, `Item`, `sku`), largest first.
    TableRows bestSelling() const;
    // Completed orders that have lines, per payment method: `payment_method`, `NumOrders`, `TotalRevenue`,
    // `AvgOrderValue`, `TotalLineItemsSold`, `NumCustomers`, `TotalQuantitySold`; highest revenue first.
    TableRows paymentMethods() const;

    static QString noMonthlyDataText();

private:
    DataModule& m_dm;
};

} // namespace quillerby
