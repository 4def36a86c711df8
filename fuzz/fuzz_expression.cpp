// The report expression parser and the number formats: any text parses or is refused with Error.
// Expressions without references are evaluated too.
#include "fuzzhome.h"
#include "report/expr/expression.h"
#include "report/expr/numberformat.h"

using namespace quillerby;
using namespace quillerby::report;

namespace {
class NoData : public EvalContext {
public:
    QVariant reference(const ExprNode&) override { throw Error(QStringLiteral("no data")); }
    double sum(const ExprNode&) override { return 1; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::application();
    if (size > 20'000)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Expression e = parseExpression(text);
        NoData context;
        try {
            (void)evaluate(*e.root, context);
        } catch (const Error&) {
        }
    } catch (const Error&) {
    }
    try {
        (void)parseText(text);
    } catch (const Error&) {
    }
    if (const auto format = NumberFormat::parse(text)) {
        (void)format->apply(1234567.891);
        (void)format->apply(-0.005, QLatin1Char(','), QLatin1Char('.'));
    }
    return 0;
}
