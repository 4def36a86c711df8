// One page of orders from the shop (usually one order) mapped to the rows of the order history: any answer
// is written whole or, with Error, not at all.
#include "common/amounts.h"
#include "fuzzdatabase.h"
#include "store/json.h"
#include "store/ordersync.h"

using namespace quillerby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHome home;
    if (size > 200'000)
        return 0;
    JsonDocument doc;
    try {
        doc = JsonDocument::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Error&) {
        return 0;
    }
    // A single object stands for a page holding it.
    JsonDocument page;
    if (doc.root().isObject())
        page =
            JsonDocument::parse("[" + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)) + "]");
    const JsonView orders = doc.root().isObject() ? page.root() : doc.root();

    OrderSync sync(home.dm, ShopAccess{});
    const long long orderRows = home.count("orders000"), itemRows = home.count("orderitems");
    try {
        sync.storePage(orders);
        // Every amount stored must read back as one: the totals and sums of the statistics read them.
        QSqlQuery q = execSql(home.dm.local(), QStringLiteral("select line_total, price from orderitems"));
        while (q.next())
            for (int column : {0, 1})
                if (!q.isNull(column) && !parseAmount(q.value(column).toString()))
                    fuzz::fail("a stored amount is not an amount:", q.value(column).toString());
    } catch (const Error&) {
        if (home.count("orders000") != orderRows || home.count("orderitems") != itemRows)
            fuzz::fail("a refused page left rows behind");
    }
    // Keep the database small: the rows of one input never matter for the next.
    if (home.count("orders000") + home.count("orderitems") > 500)
        home.clear({"orders000", "orderitems"});
    return 0;
}
