#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace quillerby::report {

// A node of a parsed expression. References start unresolved; ReportRunner binds them to a dataset field,
// a variable or a built-in value before layout.
struct ExprNode {
    enum class Kind { Number, String, Ref, Neg, Add, Sub, Mul, Div, Sum, Call };
    enum class RefKind { Unresolved, Field, Variable, Date, Time, Page, TotalPages, Line };

    Kind kind = Kind::Number;
    double number = 0;
    QString text;  // String: the text; Ref: the name (dataset or variable or built-in); Call: the function
    QString field; // Ref with a field: the field name
    bool hasField = false;
    bool quotedField = false;
    std::vector<std::shared_ptr<ExprNode>> args;

    RefKind ref = RefKind::Unresolved;
    int dataset = -1;
    int fieldIndex = -1;
    int variable = -1;

    // The reference as written in messages: "prod details"."qty" or "Total".
    QString refDisplay() const;
};

// A parsed expression with its source text. `bracketed` marks a [..] part of a text: messages show it in
// its brackets.
struct Expression {
    std::shared_ptr<ExprNode> root;
    QString source;
    bool bracketed = false;

    QString where() const { return bracketed ? QLatin1Char('[') + source + QLatin1Char(']') : source; }
};

// A text with [expression] parts, e.g. "Total: [SUM([prod details."line_total"])]".
struct TextTemplate {
    struct Part {
        QString literal; // used when `expression` is empty
        std::optional<Expression> expression;
    };
    QList<Part> parts;
};

// Parsers; they raise Error "<fault> in <where>", e.g. "expected \")\" in [SUM(1 + 2]".
Expression parseExpression(const QString& source);
TextTemplate parseText(const QString& text);

// Values a report computes with: numbers are doubles, texts QStrings, [Date] a QDate, [Time] a QTime.
// Text joining: "+" joins as text unless both sides are numbers; "-", "*", "/" and SUM read texts such as
// "12.50" as numbers and fail for texts that are not numbers.
std::optional<double> toNumber(const QVariant& value);
QString displayText(const QVariant& value);

// What evaluation needs from the report being laid out.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant reference(const ExprNode& ref) = 0;
    virtual double sum(const ExprNode& argument) = 0;
};

// Raises Error with the fault alone ("division by zero", "\"abc\" is not a number").
QVariant evaluate(const ExprNode& node, EvalContext& context);
// The number `value` stands for, or Error "\"abc\" is not a number".
double numberOf(const QVariant& value);

// Calls `visit` for every Ref node of the tree (also inside SUM).
template <typename F> void forEachRef(ExprNode& node, F&& visit) {
    if (node.kind == ExprNode::Kind::Ref)
        visit(node);
    for (auto& a : node.args)
        forEachRef(*a, visit);
}

} // namespace quillerby::report
