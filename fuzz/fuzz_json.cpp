// The shop's JSON reader: both readers (the tree and the flat document) must accept and refuse the same
// texts with the same message, and read the same values.
#include "fuzzhome.h"
#include "store/json.h"

using namespace quillerby;

namespace {

bool same(const JsonValue& a, const JsonView& b) {
    if (a.type() != b.type())
        return false;
    if (a.isArray() || a.isObject()) {
        if (a.size() != b.size())
            return false;
        if (a.isArray()) {
            int i = 0;
            for (const JsonView e : b.elements())
                if (!same(a.at(i++), e))
                    return false;
            return true;
        }
        for (const JsonValue::Member& m : a.members()) {
            // Lookups give the last member of a name in both.
            const JsonView v = b.find(m.name.toUtf8());
            if (!v.isValid() || !same(a[m.name], v))
                return false;
        }
        return true;
    }
    return a.text() == b.text() && a.text().toUtf8() == b.utf8().toByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString treeError, docError;
    JsonValue tree;
    JsonDocument doc;
    try {
        tree = parseJson(text);
    } catch (const Error& e) {
        treeError = e.message();
    }
    try {
        doc = JsonDocument::parse(text);
    } catch (const Error& e) {
        docError = e.message();
    }
    if (treeError != docError)
        fuzz::fail("the two readers disagree:", treeError + QStringLiteral(" / ") + docError);
    if (treeError.isEmpty() && !same(tree, doc.root()))
        fuzz::fail("the two readers read different values");
    if (treeError.isEmpty()) {
        // Reading members the way the syncs do must never raise anything but Error.
        const JsonView root = doc.root();
        for (const JsonView e : root.elements()) {
            try {
                requiredUtf8(e, "id");
            } catch (const Error&) {
            }
            (void)e.toValue();
        }
    }
    return 0;
}
