// The ".fr3" template reader: any file is read or refused with Error; what is read writes back to a file
// that reads again to the same text.
#include "fuzzhome.h"
#include "report/io/templatefile.h"

using namespace quillerby;
using namespace quillerby::report;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::application();
    if (size > 100'000)
        return 0;
    Report report;
    try {
        report = readTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                              QStringLiteral("fuzz.fr3"));
    } catch (const Error&) {
        return 0;
    }
    const QByteArray written = writeTemplate(report);
    try {
        if (writeTemplate(readTemplate(written, QStringLiteral("written.fr3"))) != written)
            fuzz::fail("a template written and read again writes differently");
    } catch (const Error& e) {
        fuzz::fail("a template written by us is refused:", e.message());
    }
    return 0;
}
