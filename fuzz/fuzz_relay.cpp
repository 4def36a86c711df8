// The relay's answer (the orders waiting to be processed) written to the working tables, under each of the
// three tax switches: any answer is written or refused with Error, never anything else.
#include "fuzzdatabase.h"
#include "orders/orderretrieval.h"

using namespace quillerby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHome home;
    if (size < 1 || size > 200'000)
        return 0;
    static const char* const modes[] = {"yes", "no", ""};
    home.dm.settings().programWillProcessTax = QLatin1String(modes[data[0] % 3]);
    OrderRetrieval retrieval(home.dm, ShopAccess{}, QString());
    try {
        retrieval.store(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), {});
    } catch (const Error&) {
    }
    home.clear({"copyfromexcel", "copyitems", "OrderProductsTaxes"});
    return 0;
}
