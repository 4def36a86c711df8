/*
 * Turns report expression text into ExprNode trees and evaluates them against an EvalContext.
 * Parser is a recursive descent over one string: expression handles + and -, term handles * and /,
 * unary handles signs, and primary handles numbers, quoted texts, brackets, SUM, the functions in
 * kFunctions and references with an optional field. parseExpression parses a whole string, and
 * parseText splits a text into literal parts and [..] expressions. Parser faults are thrown as
 * QString and rewrapped as Error together with the source, while evaluate raises Error directly.
 * References and SUM are left to the context, so the tree holds no data of its own.
 */
#include "report/expr/expression.h"

#include "core/common/error.h"
#include "report/qr/taxinvoiceqr.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

namespace {

using Kind = ExprNode::Kind;

std::shared_ptr<ExprNode> makeNode(Kind kind) {
    auto n = std::make_shared<ExprNode>();
    n->kind = kind;
    return n;
}

std::shared_ptr<ExprNode> makeBinary(Kind kind, std::shared_ptr<ExprNode> a, std::shared_ptr<ExprNode> b) {
    auto n = makeNode(kind);
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
}

// Functions besides SUM, by name and number of arguments.
struct Function {
    const char* name;
    int arguments;
};
// callFunction treats every Call node as this function and reads args[0] to args[4]; the count
// checked in call() is what keeps those reads in range.
const Function kFunctions[] = {{"ZATCA_QR", 5}};

// Characters that end a name. Names may hold spaces ("prod details", "Total before vat") and '#'.
bool endsName(QChar c) {
    return QStringLiteral("+-*/()[]\"'.,<>=").contains(c);
}

// Recursive descent over one source string; `m_pos` moves through it. Faults are raised as plain texts
// and turned into messages with the source by the caller.
class Parser {
public:
    // Holds a reference to the string, so the string must outlive the Parser; `pos` lets parseText
    // start just after a '['.
    explicit Parser(const QString& s, int pos = 0) : m_s(s), m_pos(pos) {}

    // Lowest precedence, left to right: 10 - 4 - 3 builds Sub(Sub(10, 4), 3), which is 3. Each
    // call counts one level toward kMaxDepth.
    std::shared_ptr<ExprNode> expression() {
        const Nesting nesting(*this);
        auto left = term();
        for (;;) {
            skipSpaces();
            if (peek('+')) {
                ++m_pos;
                left = makeBinary(Kind::Add, left, term());
            } else if (peek('-')) {
                ++m_pos;
                left = makeBinary(Kind::Sub, left, term());
            } else {
                return left;
            }
        }
    }

    int pos() const { return m_pos; }
    // Skips spaces first, so trailing blanks count as the end, and this moves m_pos, which
    // current() then reads.
    bool atEnd() { return skipSpaces(), m_pos >= m_s.size(); }
    QChar current() const { return m_s.at(m_pos); }

    // At the end of the text or at a ']', more input was needed, so the message says the
    // expression ends too early instead of naming a character.
    [[noreturn]] void unexpected() {
        skipSpaces();
        if (m_pos >= m_s.size() || m_s.at(m_pos) == QLatin1Char(']'))
            throw ReportTexts::tr("the expression ends too early");
        throw ReportTexts::tr("unexpected \"%1\"").arg(m_s.at(m_pos));
    }

private:
    void skipSpaces() {
        while (m_pos < m_s.size() && m_s.at(m_pos).isSpace())
            ++m_pos;
    }
    // Looks at the exact position without skipping spaces; callers skip first.
    bool peek(char c) const { return m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char(c); }

    void expect(char c) {
        skipSpaces();
        if (!peek(c)) {
            if (m_pos >= m_s.size())
                throw ReportTexts::tr("expected \"%1\"").arg(QLatin1Char(c));
            throw ReportTexts::tr("expected \"%1\" before \"%2\"").arg(QLatin1Char(c)).arg(m_s.at(m_pos));
        }
        ++m_pos;
    }

    // Binds tighter than expression: 2 + 3 * 4 parses as Add(2, Mul(3, 4)), which is 14.
    std::shared_ptr<ExprNode> term() {
        auto left = unary();
        for (;;) {
            skipSpaces();
            if (peek('*')) {
                ++m_pos;
                left = makeBinary(Kind::Mul, left, unary());
            } else if (peek('/')) {
                ++m_pos;
                left = makeBinary(Kind::Div, left, unary());
            } else {
                return left;
            }
        }
    }

    // Every operand and every sign counts toward kMaxParts, and each recursion adds a depth level.
    // So --5 recurses once per sign and gives Neg(Neg(5)), while a leading '+' is dropped.
    std::shared_ptr<ExprNode> unary() {
        const Nesting nesting(*this);
        if (++m_parts > kMaxParts)
            throw ReportTexts::tr("the expression has more than %1 parts").arg(kMaxParts);
        skipSpaces();
        if (peek('-')) {
            ++m_pos;
            auto n = makeNode(Kind::Neg);
            n->args.push_back(unary());
            return n;
        }
        if (peek('+')) {
            ++m_pos;
            return unary();
        }
        return primary();
    }

    // Entered after '(' has been read. Reads comma-separated full expressions and the closing ')',
    // then demands the exact count, so ZATCA_QR(1, 2) fails with "ZATCA_QR takes 5 values, not 2".
    // The node keeps the table's spelling of the name whatever case was written.
    std::shared_ptr<ExprNode> call(const Function& f) {
        auto node = makeNode(Kind::Call);
        node->text = QLatin1String(f.name);
        for (;;) {
            node->args.push_back(expression());
            skipSpaces();
            if (!peek(','))
                break;
            ++m_pos;
        }
        expect(')');
        if (int(node->args.size()) != f.arguments)
            throw ReportTexts::tr("%1 takes %2 values, not %3")
                .arg(node->text)
                .arg(f.arguments)
                .arg(node->args.size());
        return node;
    }

    // Starts on the opening quote, which may be ' or ". Only the same quote ends the text, so 'say
    // "hi"' needs no escape.
    QString quoted() {
        const QChar quote = m_s.at(m_pos++);
        QString out;
        for (;;) {
            if (m_pos >= m_s.size())
                throw ReportTexts::tr("unterminated text");
            const QChar c = m_s.at(m_pos++);
            if (c == quote) {
                if (m_pos < m_s.size() && m_s.at(m_pos) == quote) {
                    out += quote; // a doubled quote stands for itself
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    QString name() {
        const int start = m_pos;
        while (m_pos < m_s.size() && !endsName(m_s.at(m_pos)))
            ++m_pos;
        // Spaces, digits and '#' stay inside a name, and trimming drops outer spaces, so "Total
        // before vat " reads as "Total before vat".
        return m_s.mid(start, m_pos - start).trimmed();
    }

    std::shared_ptr<ExprNode> primary() {
        skipSpaces();
        if (m_pos >= m_s.size())
            unexpected();
        const QChar c = m_s.at(m_pos);
        // A digit, or a '.' directly followed by a digit, starts a number, so ".5" reads 0.5.
        // Digits are scanned by hand, so there is no exponent or sign, and "1.2.3" stops after
        // "1.2" and then fails at the second '.'.
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < m_s.size() && m_s.at(m_pos + 1).isDigit())) {
            const int start = m_pos;
            while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                ++m_pos;
            if (peek('.')) {
                ++m_pos;
                while (m_pos < m_s.size() && m_s.at(m_pos).isDigit())
                    ++m_pos;
            }
            auto n = makeNode(Kind::Number);
            n->number = m_s.mid(start, m_pos - start).toDouble();
            return n;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            auto n = makeNode(Kind::String);
            n->text = quoted();
            return n;
        }
        if (c == QLatin1Char('(')) {
            ++m_pos;
            auto inner = expression();
            expect(')');
            return inner;
        }
        // Square brackets group like round ones, which lets [prod details."qty"] sit inside a
        // larger expression, as the receipt's variables do.
        if (c == QLatin1Char('[')) {
            ++m_pos;
            auto inner = expression();
            expect(']');
            return inner;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const QString n = name();
            skipSpaces();
            if (peek('(')) {
                ++m_pos;
                // SUM takes exactly one expression and is matched case-insensitively before the
                // kFunctions table; a name followed by '(' that matches neither is an error.
                if (n.compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0) {
                    auto sum = makeNode(Kind::Sum);
                    sum->args.push_back(expression());
                    expect(')');
                    return sum;
                }
                for (const Function& f : kFunctions)
                    if (n.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                        return call(f);
                throw ReportTexts::tr("unknown function \"%1\"").arg(n);
            }
            auto ref = makeNode(Kind::Ref);
            ref->text = n;
            // A '.' after the name adds a field. A double-quoted field is read as written, with
            // quotedField set; otherwise the field runs like a name and must not be empty.
            if (peek('.')) {
                ++m_pos;
                skipSpaces();
                ref->hasField = true;
                if (peek('"')) {
                    ref->quotedField = true;
                    ref->field = quoted();
                } else {
                    ref->field = name();
                    if (ref->field.isEmpty())
                        throw ReportTexts::tr("a field name must follow \"%1.\"").arg(n);
                }
            }
            return ref;
        }
        // unexpected() never returns, so no value follows.
        unexpected();
    }

    // Parsing, evaluating and freeing a tree all recurse over its depth: a template's expression is kept
    // well within what the stack holds, whatever the file says.
    static constexpr int kMaxDepth = 200; // two levels for each bracket or sign
    // Caps the number of operands and signs, which bounds the size of the tree as kMaxDepth bounds
    // its height.
    static constexpr int kMaxParts = 2000;
    // Counts one level on entry and gives it back in the destructor, so each return from
    // expression or unary restores the depth.
    struct Nesting {
        explicit Nesting(Parser& p) : parser(p) {
            if (++parser.m_depth > kMaxDepth)
                throw ReportTexts::tr("the expression nests too deep (more than %1 brackets)")
                    .arg(kMaxDepth / 2);
        }
        ~Nesting() { --parser.m_depth; }
        Parser& parser;
    };

    const QString& m_s;
    int m_pos;
    int m_depth = 0;
    int m_parts = 0;
};

} // namespace

// Both parts are shown in double quotes, whether or not they were quoted in the source.
QString ExprNode::refDisplay() const {
    if (!hasField)
        return text;
    return QStringLiteral("\"%1\".\"%2\"").arg(text, field);
}

// e.source is set before parsing, so any QString fault becomes Error "<fault> in <source>". Text
// left over after a complete expression, such as "1 2", is an error.
Expression parseExpression(const QString& source) {
    Expression e;
    e.source = source;
    try {
        Parser p(source);
        if (p.atEnd())
            throw ReportTexts::tr("empty expression");
        e.root = p.expression();
        if (!p.atEnd())
            p.unexpected();
    } catch (const QString& fault) {
        throw Error(ReportTexts::tr("%1 in %2").arg(fault, e.where()));
    }
    return e;
}

// Copies characters into `literal` until a '['. Each [..] is parsed by a Parser over the whole
// text, starting just past the bracket, and it must stop exactly on ']'. For example, "Qty: [a.b]
// pcs" gives "Qty: ", the expression a.b and " pcs". A ']' outside brackets stays as text.
TextTemplate parseText(const QString& text) {
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('[')) {
            literal += text.at(i++);
            continue;
        }
        if (!literal.isEmpty()) {
            t.parts.append({literal, std::nullopt});
            literal.clear();
        }
        Expression e;
        e.bracketed = true;
        Parser p(text, i + 1);
        try {
            // atEnd() skips spaces, so "[   " with nothing after it counts as a missing "]".
            if (p.atEnd())
                throw ReportTexts::tr("missing \"]\"");
            if (p.current() == QLatin1Char(']'))
                throw ReportTexts::tr("empty expression");
            e.root = p.expression();
            if (p.atEnd())
                throw ReportTexts::tr("missing \"]\"");
            if (p.current() != QLatin1Char(']'))
                p.unexpected();
        } catch (const QString& fault) {
            // The source runs to the closing bracket, or to the end of the text when there is none.
            int end = int(text.indexOf(QLatin1Char(']'), i + 1));
            e.source = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (end < 0)
                throw Error(ReportTexts::tr("%1 in [%2").arg(fault, e.source));
            throw Error(ReportTexts::tr("%1 in %2").arg(fault, e.where()));
        }
        // The source excludes the brackets; `bracketed` makes where() add them back.
        e.source = text.mid(i + 1, p.pos() - i - 1);
        t.parts.append({QString(), e});
        // Resumes after the ']' the parser stopped on; a ']' inside quotes was already taken by
        // quoted(), so ["a]b"] keeps a]b as its text.
        i = p.pos() + 1;
    }
    if (!literal.isEmpty())
        t.parts.append({literal, std::nullopt});
    return t;
}

// Numeric types convert directly. An invalid QVariant and blank text count as 0. Other text must
// parse fully as a C-locale number and be finite, so "12.50" gives 12.5 but "12,50", "abc" and
// "inf" give nullopt. Dates and every other type have no number.
std::optional<double> toNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0.0;
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Unlike toNumber, only true numeric types count here; "12" held as text is not numeric, which is
// what makes "+" join texts.
static bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Whole doubles below 1e15 print with no decimal point, so 3.0 shows as "3". Other doubles use 15
// significant digits, so 0.1 + 0.2 shows "0.3".
QString displayText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (std::fabs(v) < 1e15 && v == std::trunc(v))
            return QString::number(qint64(v));
        return QString::number(v, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return value.toString();
    }
}

double numberOf(const QVariant& value) {
    const auto n = toNumber(value);
    if (!n)
        throw Error(QStringLiteral("\"%1\" is not a number").arg(displayText(value)));
    return *n;
}

namespace {

// An amount for the QR code: numbers as they are, texts read as plain decimals ("1234.5").
QString qrAmount(const QVariant& value, const char* field) {
    // A null value or blank text is refused even though toNumber reads blank text as 0, so a
    // missing total raises Error instead of encoding zero.
    const auto n = value.isNull() ? std::nullopt : toNumber(value);
    if (!n || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        throw Error(
            ReportTexts::tr("%1 \"%2\" is not a number").arg(QLatin1String(field), displayText(value)));
    return taxInvoiceAmount(*n);
}

// A QDateTime goes through taxInvoiceTime; any other value is passed on as its trimmed display
// text.
QString qrTime(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return taxInvoiceTime(value.toDateTime());
    return displayText(value).trimmed();
}

// Evaluates every argument before looking at the VAT number, so a fault in any argument raises
// Error even when the code would come out empty.
QVariant callFunction(const ExprNode& node, EvalContext& context) {
    QVariantList args;
    for (const auto& a : node.args)
        args << evaluate(*a, context);
    // ZATCA_QR(seller name, VAT number, time, total, VAT total): empty without a VAT number, so a template
    // leaves the code out for a seller who has not set one.
    const QString vatNumber = displayText(args[1]).trimmed();
    if (vatNumber.isEmpty())
        return QString();
    return taxInvoiceQrText({displayText(args[0]).trimmed(), vatNumber, qrTime(args[2]),
                             qrAmount(args[3], "the invoice total"), qrAmount(args[4], "the VAT total")});
}

} // namespace

// Ref and SUM are answered by the context. Neg, Sub, Mul and Div read their operands through
// numberOf, so "12.50" - 2 gives 10.5 and blank text counts as 0.
QVariant evaluate(const ExprNode& node, EvalContext& context) {
    switch (node.kind) {
    case Kind::Number:
        return node.number;
    case Kind::String:
        return node.text;
    case Kind::Ref:
        return context.reference(node);
    case Kind::Neg:
        return -numberOf(evaluate(*node.args[0], context));
    case Kind::Sum:
        return context.sum(*node.args[0]);
    case Kind::Call:
        return callFunction(node, context);
    case Kind::Add: {
        const QVariant a = evaluate(*node.args[0], context);
        const QVariant b = evaluate(*node.args[1], context);
        // Adds as numbers when each side is numeric or null and at least one is numeric, so null +
        // 5 gives 5. Otherwise it joins display texts, so "12" + 3 gives "123" and null + null
        // gives an empty text.
        if ((isNumeric(a) || a.isNull()) && (isNumeric(b) || b.isNull()) && !(a.isNull() && b.isNull()))
            return numberOf(a) + numberOf(b);
        return displayText(a) + displayText(b);
    }
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Div: {
        const double a = numberOf(evaluate(*node.args[0], context));
        const double b = numberOf(evaluate(*node.args[1], context));
        if (node.kind == Kind::Sub)
            return a - b;
        if (node.kind == Kind::Mul)
            return a * b;
        // Both sides are evaluated before this check, and only an exact 0 divisor fails.
        if (b == 0)
            throw Error(ReportTexts::tr("division by zero"));
        return a / b;
    }
    }
    return {};
}

} // namespace quillerby::report
