// One page of products from the shop (usually one product) mapped to Products000: written whole or, with
// Error, not at all.
#include "fuzzdatabase.h"
#include "store/json.h"
#include "store/productsync.h"

using namespace quillerby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHome home;
    if (size > 200'000)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    JsonDocument doc;
    try {
        doc = JsonDocument::parse(text);
        if (doc.root().isObject())
            doc = JsonDocument::parse("[" + text + "]");
    } catch (const Error&) {
        return 0;
    }
    ProductSync sync(home.dm, ShopAccess{});
    const long long rows = home.count("Products000");
    try {
        sync.storePage(doc.root());
    } catch (const Error&) {
        if (home.count("Products000") != rows)
            fuzz::fail("a refused page changed Products000");
    }
    if (home.count("Products000") > 300)
        home.clear({"Products000"});
    return 0;
}
