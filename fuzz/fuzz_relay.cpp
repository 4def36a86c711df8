// The relay's answer (the orders waiting to be processed) as the relay client reads it, under the character
// set its Content-Type declares, written to the working tables under each of the three tax switches: any
// answer is written or refused with Error, never anything else. The same answer read as a page of the
// built-in relay holds each order once.
#include "fuzzdatabase.h"
#include "orders/orderretrieval.h"
#include "store/shopclient.h"

using namespace quillerby;

namespace {

QByteArray orderId(const JsonView& order) {
    if (!order.isObject())
        return {};
    const JsonView v = order.find("id");
    return v.isValid() && !v.isNull() && !v.isArray() && !v.isObject() ? v.utf8().toByteArray()
                                                                       : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHome home;
    if (size < 1 || size > 200'000)
        return 0;
    // The first byte: the tax switch (yes / no / other) and the declared character set.
    static const char* const modes[] = {"yes", "no", ""};
    static const char* const contentTypes[] = {"",
                                               "application/json; charset=UTF-8",
                                               "application/json; charset=iso-8859-1",
                                               "application/json; charset=\"utf-16\"",
                                               "application/json;charset=utf-16be; x=1",
                                               "text/html; charset=windows-1256"};
    home.dm.settings().programWillProcessTax = QLatin1String(modes[data[0] % 3]);
    ShopResponse answer;
    answer.status = 200;
    answer.body = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (const char* type = contentTypes[(data[0] / 3) % std::size(contentTypes)]; *type)
        answer.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(type)));

    try {
        QSet<QByteArray> seen;
        if (const auto page = RelayClient::readOrders(answer, &seen)) {
            QSet<QByteArray> ids;
            for (const JsonView& order : page->orders) {
                const QByteArray id = orderId(order);
                if (id.isEmpty())
                    continue;
                if (ids.contains(id))
                    fuzz::fail("an order of the built-in relay's page came twice:", QString::fromUtf8(id));
                ids.insert(id);
            }
            // The same page again brings only the orders without an id.
            const auto again = RelayClient::readOrders(answer, &seen);
            for (const JsonView& order : again->orders)
                if (!orderId(order).isEmpty())
                    fuzz::fail("an order met before came again");
        }
    } catch (const Error&) {
    }

    OrderRetrieval retrieval(home.dm, ShopAccess{}, QString());
    try {
        retrieval.store(answer, {});
    } catch (const Error&) {
    }
    home.clear({"copyfromexcel", "copyitems", "OrderProductsTaxes"});
    return 0;
}
