/*
 * Turns a Report template and named datasets into a PreparedDocument. compile parses variables,
 * group conditions, printWhen conditions and object texts, binds each reference to a dataset
 * field, builtin or variable index, and rejects unknown names and self-referring variables. run
 * then lays out each template page: fixed bands at page start, data rows with group headers and
 * footers, and page footers at the bottom when a page closes. Expressions call back into Engine
 * through EvalContext, reading the current State (rows, SUM scope, page, line). Texts that show
 * [TotalPages#] are kept with their State and evaluated again once the page count is known.
 */
#include "report/layout/reportrunner.h"

#include "core/common/error.h"
#include "report/expr/expression.h"
#include "report/expr/numberformat.h"
#include "report/qr/qrsymbol.h"
#include "report/render/textbox.h"

#include <QHash>

#include <algorithm>
#include <functional>

#include <map>
#include <optional>
#include <tuple>
#include <vector>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
// Shares the translation context "Report" with the prepared-document messages.
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

namespace {

using RefKind = ExprNode::RefKind;

// A dataset's position in m_datasets is the index that resolved references store in
// ExprNode::dataset.
struct NamedDataset {
    QString name;
    std::shared_ptr<Dataset> dataset;
};

// parts comes from parseText when expressions are on, else it is one literal part; format is set
// only when numberFormat is non-empty and parses; needsTotalPages makes render defer the object.
struct CompiledText {
    TextTemplate parts;
    std::optional<NumberFormat> format;
    bool needsTotalPages = false;
};

// A variable's position in m_variables is the index that resolved references store in
// ExprNode::variable.
struct CompiledVariable {
    QString name;
    Expression expression;
};

// The bands of one template page sorted by role.
struct PageBands {
    // Each list keeps the bands' order on the page, which is the order they print in.
    // groupHeaders[k] is level k, 0 outermost, while groupFooters[0] closes the innermost group.
    QList<const Band*> titles, pageHeaders, columnHeaders, groupHeaders, groupFooters, columnFooters,
        summaries, pageFooters;
    const Band* data = nullptr;
};

QString bandLabel(const Band& band) {
    return band.name.isEmpty() ? bandTypeName(band.type) + QStringLiteral(" band") : band.name;
}

// index is 0-based but shown 1-based: the third object of an unnamed band reads "<band label>
// object 3".
QString objectLabel(const Band& band, int index) {
    const QString& name = band.objects[index].name;
    return name.isEmpty() ? ReportTexts::tr("%1 object %2").arg(bandLabel(band)).arg(index + 1) : name;
}

[[noreturn]] void failIn(const QString& owner, const QString& fault, const Expression& e) {
    // The message reads "owner: fault in <where>", where() giving the expression's place.
    throw Error(ReportTexts::tr("%1: %2 in %3").arg(owner, fault, e.where()));
}

// The result holds pointers into page.bands, so it is valid only while the Report is unchanged.
PageBands sortBands(const Page& page) {
    PageBands b;
    for (const Band& band : page.bands) {
        switch (band.type) {
        case BandType::ReportTitle:
            b.titles << &band;
            break;
        case BandType::PageHeader:
            b.pageHeaders << &band;
            break;
        case BandType::ColumnHeader:
            b.columnHeaders << &band;
            break;
        case BandType::GroupHeader:
            b.groupHeaders << &band;
            break;
        case BandType::MasterData:
            if (b.data)
                throw Error(ReportTexts::tr("%1: a page holds one data band only").arg(bandLabel(band)));
            b.data = &band;
            break;
        case BandType::GroupFooter:
            b.groupFooters << &band;
            break;
        case BandType::ColumnFooter:
            b.columnFooters << &band;
            break;
        case BandType::Summary:
            b.summaries << &band;
            break;
        case BandType::PageFooter:
            b.pageFooters << &band;
            break;
        }
    }
    if (!b.groupHeaders.isEmpty() && !b.data)
        throw Error(ReportTexts::tr("%1: a group header needs a data band on its page")
                        .arg(bandLabel(*b.groupHeaders[0])));
    // Two headers with one footer is allowed (that footer closes level 1); one header with two
    // footers is not.
    if (b.groupFooters.size() > b.groupHeaders.size())
        throw Error(ReportTexts::tr("%1: a group footer without a group header")
                        .arg(bandLabel(*b.groupFooters.last())));
    return b;
}

// Everything prepare() works with: compiled expressions of one report and the state of the layout.
class Engine : public EvalContext {
public:
    Engine(const Report& report, const QMap<QString, std::shared_ptr<Dataset>>& datasets, QDateTime now)
        : m_report(report), m_now(std::move(now)) {
        // QMap iterates in key order, so dataset indexes follow the sorted names, not the order
        // the datasets were added.
        for (auto it = datasets.begin(); it != datasets.end(); ++it)
            m_datasets.push_back({it.key(), it.value()});
    }

    // All variables are parsed before any is resolved, because a variable may refer to one defined
    // after it; the cycle check needs the resolved variable indexes. The first fault throws,
    // prefixed by its owner.
    void compile() {
        for (const Variable& v : m_report.variables) {
            CompiledVariable cv{v.name, {}};
            try {
                cv.expression = parseExpression(v.expression);
            } catch (const Error& e) {
                throw Error(v.name + QStringLiteral(": ") + e.message());
            }
            m_variables.push_back(cv);
        }
        for (CompiledVariable& v : m_variables)
            resolve(v.expression, v.name);
        for (int i = 0; i < int(m_variables.size()); ++i)
            checkCycle(i, {});

        for (const Page& page : m_report.pages) {
            // Called only for its checks here; layoutPage sorts the bands again.
            sortBands(page);
            for (const Band& band : page.bands) {
                // A data band without a dataset name gets no entry; layoutPage then runs it as a
                // single row with no master dataset.
                if (band.type == BandType::MasterData && !band.dataset.isEmpty()) {
                    const int d = datasetIndex(band.dataset);
                    if (d < 0)
                        throw Error(
                            ReportTexts::tr("%1: unknown dataset \"%2\"").arg(bandLabel(band), band.dataset));
                    m_bandDataset.insert(&band, d);
                }
                if (band.type == BandType::GroupHeader) {
                    Expression e;
                    try {
                        e = parseExpression(band.condition);
                    } catch (const Error& err) {
                        throw Error(bandLabel(band) + QStringLiteral(": ") + err.message());
                    }
                    resolve(e, bandLabel(band));
                    m_conditions.insert(&band, e);
                }
                // m_printWhen is keyed by address, so bands and objects share one table.
                if (!band.printWhen.isEmpty())
                    m_printWhen.insert(&band, compileCondition(band.printWhen, bandLabel(band)));
                for (int i = 0; i < band.objects.size(); ++i) {
                    const ReportObject& o = band.objects[i];
                    if (!o.printWhen.isEmpty())
                        m_printWhen.insert(&o, compileCondition(o.printWhen, objectLabel(band, i)));
                    // Only text and QR code objects get entries in m_texts and m_owners.
                    if (o.kind != ReportObject::Kind::Text && o.kind != ReportObject::Kind::QrCode)
                        continue;
                    const QString owner = objectLabel(band, i);
                    CompiledText ct;
                    if (!o.numberFormat.isEmpty()) {
                        ct.format = NumberFormat::parse(o.numberFormat);
                        if (!ct.format)
                            throw Error(ReportTexts::tr("%1: unknown number format \"%2\"")
                                            .arg(owner, o.numberFormat));
                    }
                    if (o.expressions) {
                        try {
                            ct.parts = parseText(o.text);
                        } catch (const Error& e) {
                            throw Error(owner + QStringLiteral(": ") + e.message());
                        }
                        for (auto& part : ct.parts.parts)
                            if (part.expression) {
                                resolve(*part.expression, owner);
                                // usesTotalPages also follows variable references, so a variable
                                // that shows [TotalPages#] defers the text too.
                                ct.needsTotalPages =
                                    ct.needsTotalPages || usesTotalPages(*part.expression->root);
                            }
                    } else if (!o.text.isEmpty()) {
                        // Without expressions the text is one literal part; an empty text has no
                        // parts and evaluates to "".
                        ct.parts.parts.append({o.text, std::nullopt});
                    }
                    m_texts.insert(&o, ct);
                    m_owners.insert(&o, owner);
                }
            }
        }
    }

    // Needs compile() first. Each deferred text is evaluated again under the State stored when it
    // was placed, so Page#, Line# and SUM scope match its first evaluation; only text, value and
    // QR modules change, never positions.
    PreparedDocument run() {
        for (const Page& page : m_report.pages)
            layoutPage(page);
        // Closes the last page so its footers are placed and the sink sees it.
        finishPage();
        // [TotalPages#] is known only now: the texts that show it are evaluated again where they stood.
        m_totalPages = int(m_doc.pages.size());
        for (const Deferred& d : m_deferred) {
            m_state = d.state;
            PreparedItem& item = m_doc.pages[d.page].items[d.item];
            evaluateText(*d.object, item);
            if (item.kind == PreparedItem::Kind::QrCode)
                item.imageData = encodeQr(item.text, d.object->qrLevel).modules;
        }
        return m_doc;
    }

    // EvalContext
    QVariant reference(const ExprNode& ref) override {
        switch (ref.ref) {
        case RefKind::Field:
            return m_datasets[ref.dataset].dataset->value(rowOf(ref.dataset), ref.fieldIndex);
        case RefKind::Variable:
            return evaluate(*m_variables[ref.variable].expression.root, *this);
        case RefKind::Date:
            return m_now.date();
        case RefKind::Time:
            return m_now.time();
        case RefKind::Page:
            return double(m_state.page);
        case RefKind::TotalPages:
            // Before the end this is the running count, for example 3 while page 3 is laid out,
            // which is why such texts are deferred.
            return double(m_totalPages > 0 ? m_totalPages : m_doc.pages.size());
        case RefKind::Line:
            return double(m_state.line);
        case RefKind::Unresolved:
            break;
        }
        return {};
    }

    // The dataset is the first field the argument reaches. The master dataset, or no field at all
    // on a page with one, sums over the scope rows; another dataset sums all its rows; no field
    // and no master evaluates once. scopeEnd is exclusive: scope 4–8 sums rows 4 to 7. Results are
    // cached by node, dataset and range.
    double sum(const ExprNode& argument) override {
        int d = sumDataset(argument);
        int begin = 0, end = 0;
        if (d < 0 || d == m_master) {
            d = m_master;
            begin = m_state.scopeBegin;
            end = m_state.scopeEnd;
        } else {
            end = m_datasets[d].dataset->rowCount();
        }
        const auto key = std::make_tuple(&argument, d, begin, end);
        const auto cached = m_sums.find(key);
        if (cached != m_sums.end())
            return cached->second;
        double total = 0;
        if (d < 0) {
            total = numberOf(evaluate(argument, *this));
        } else {
            // The current rows are restored so evaluation after the SUM sees the row being laid
            // out.
            const std::vector<int> saved = m_state.rows;
            for (int r = begin; r < end; ++r) {
                m_state.rows[d] = r;
                total += numberOf(evaluate(argument, *this));
            }
            m_state.rows = saved;
        }
        m_sums[key] = total;
        return total;
    }

private:
    // Copied whole into each Deferred, so it must hold everything an evaluation reads.
    struct State {
        std::vector<int> rows; // current row per dataset (-1: the dataset's first row)
        int scopeBegin = 0;    // SUM runs over these rows of the data band's dataset
        int scopeEnd = 0;
        int page = 0;
        int line = 0;
    };
    struct Deferred {
        int page;
        int item;
        const ReportObject* object;
        State state;
    };
    // needsTotal runs parallel to items: a null entry means the item needs no second evaluation.
    struct RenderedBand {
        double height = 0;
        QList<PreparedItem> items;             // relative to the band's top left corner
        QList<const ReportObject*> needsTotal; // per item, the object when it shows [TotalPages#]
    };

    int rowOf(int dataset) const {
        // A dataset past `rows` or a negative row reads row 0.
        const int r = dataset < int(m_state.rows.size()) ? m_state.rows[dataset] : 0;
        return r < 0 ? 0 : r;
    }

    // An exact match wins over a case-insensitive one; among case-insensitive matches the first in
    // m_datasets wins.
    int datasetIndex(const QString& name) const {
        for (int i = 0; i < int(m_datasets.size()); ++i)
            if (m_datasets[i].name == name)
                return i;
        for (int i = 0; i < int(m_datasets.size()); ++i)
            if (m_datasets[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Binds each reference node in place: fields first, then builtins ignoring case, then
    // variables, else an Error. A bare dataset name gets its own message.
    void resolve(Expression& e, const QString& owner) {
        forEachRef(*e.root, [&](ExprNode& ref) {
            if (ref.hasField) {
                ref.dataset = datasetIndex(ref.text);
                if (ref.dataset < 0)
                    failIn(owner, ReportTexts::tr("unknown dataset \"%1\"").arg(ref.text), e);
                ref.fieldIndex = m_datasets[ref.dataset].dataset->fieldIndex(ref.field);
                if (ref.fieldIndex < 0)
                    failIn(owner, ReportTexts::tr("unknown field %1").arg(ref.refDisplay()), e);
                ref.ref = RefKind::Field;
                return;
            }
            static const QList<std::pair<QString, RefKind>> builtins = {
                {QStringLiteral("Date"), RefKind::Date},
                {QStringLiteral("Time"), RefKind::Time},
                {QStringLiteral("Page#"), RefKind::Page},
                {QStringLiteral("TotalPages#"), RefKind::TotalPages},
                {QStringLiteral("Line#"), RefKind::Line},
            };
            for (const auto& [name, kind] : builtins)
                if (ref.text.compare(name, Qt::CaseInsensitive) == 0) {
                    ref.ref = kind;
                    return;
                }
            // Two passes so an exact-case variable wins even when another that differs only in
            // case comes first.
            for (int pass = 0; pass < 2; ++pass)
                for (int i = 0; i < int(m_variables.size()); ++i)
                    if (pass == 0 ? m_variables[i].name == ref.text
                                  : m_variables[i].name.compare(ref.text, Qt::CaseInsensitive) == 0) {
                        ref.ref = RefKind::Variable;
                        ref.variable = i;
                        return;
                    }
            if (datasetIndex(ref.text) >= 0)
                failIn(owner, ReportTexts::tr("a field name must follow \"%1\"").arg(ref.text), e);
            failIn(owner, ReportTexts::tr("unknown variable \"%1\"").arg(ref.text), e);
        });
    }

    Expression compileCondition(const QString& text, const QString& owner) {
        Expression e;
        try {
            e = parseExpression(text);
        } catch (const Error& err) {
            throw Error(owner + QStringLiteral(": ") + err.message());
        }
        resolve(e, owner);
        return e;
    }

    // Depth-first with the path passed by value. With A→B→A the path [A, B] meets A again; the
    // message names A as owner and as the variable that refers to itself.
    void checkCycle(int variable, QList<int> path) {
        if (path.contains(variable)) {
            const CompiledVariable& v = m_variables[path.first()];
            failIn(v.name, ReportTexts::tr("variable \"%1\" refers to itself").arg(m_variables[variable].name),
                   v.expression);
        }
        path << variable;
        forEachRef(*m_variables[variable].expression.root, [&](ExprNode& ref) {
            if (ref.ref == RefKind::Variable)
                checkCycle(ref.variable, path);
        });
    }

    // `seen` visits each variable once.
    bool usesTotalPages(ExprNode& root) {
        bool uses = false;
        QList<int> seen;
        std::function<void(ExprNode&)> visit = [&](ExprNode& n) {
            forEachRef(n, [&](ExprNode& ref) {
                if (ref.ref == RefKind::TotalPages)
                    uses = true;
                else if (ref.ref == RefKind::Variable && !seen.contains(ref.variable)) {
                    seen << ref.variable;
                    visit(*m_variables[ref.variable].expression.root);
                }
            });
        };
        visit(root);
        return uses;
    }

    // Pre-order depth-first search for the first Field reference, following variables; the result,
    // -1 when none, is cached per argument node.
    int sumDataset(const ExprNode& argument) {
        const auto it = m_sumDatasets.find(&argument);
        if (it != m_sumDatasets.end())
            return it.value();
        int found = -1;
        QList<int> seen;
        std::function<void(const ExprNode&)> visit = [&](const ExprNode& n) {
            if (found >= 0)
                return;
            if (n.kind == ExprNode::Kind::Ref && n.ref == RefKind::Field)
                found = n.dataset;
            if (n.kind == ExprNode::Kind::Ref && n.ref == RefKind::Variable && !seen.contains(n.variable)) {
                seen << n.variable;
                visit(*m_variables[n.variable].expression.root);
            }
            for (const auto& a : n.args)
                visit(*a);
        };
        visit(argument);
        m_sumDatasets.insert(&argument, found);
        return found;
    }

    // Fills item.text and item.value from the object's compiled text.
    void evaluateText(const ReportObject& object, PreparedItem& item) {
        const CompiledText& ct = m_texts[&object];
        QString out;
        QVariant single;
        int expressionParts = 0;
        bool onlyOne = true;
        for (const auto& part : ct.parts.parts) {
            if (!part.expression) {
                out += part.literal;
                onlyOne = onlyOne && part.literal.trimmed().isEmpty();
                continue;
            }
            ++expressionParts;
            QVariant value;
            try {
                value = evaluate(*part.expression->root, *this);
            } catch (const Error& e) {
                failIn(m_owners.value(&object), e.message(), *part.expression);
            }
            const bool blank = value.isNull() ||
                               (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
            const auto number = blank ? std::nullopt : toNumber(value);
            const bool numeric = number && (ct.format || value.typeId() != QMetaType::QString);
            if (numeric && ct.format) {
                // Grouping is the other separator: ',' decimal gives '.' grouping, anything else
                // ','.
                const QChar group =
                    object.decimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
                out += ct.format->apply(*number, object.decimalSeparator, group);
            } else {
                out += displayText(value);
            }
            // Overwritten for every expression part; it is used only when there is exactly one.
            single = numeric ? QVariant(*number) : QVariant();
        }
        item.text = out;
        item.value = expressionParts == 1 && onlyOne ? single : QVariant();
    }

    // Items are relative to the band. The height starts at the band's and grows only for text
    // boxes of width 0 or with autoSize; an object whose printWhen fails leaves no item.
    RenderedBand render(const Band& band, double contentWidth) {
        RenderedBand r;
        r.height = band.heightMm();
        for (const ReportObject& o : band.objects) {
            // Only texts and QR codes have entries in m_owners; other kinds fall back to their
            // name.
            if (!o.printWhen.isEmpty() && !prints(&o, m_owners.value(&o, o.name)))
                continue;
            PreparedItem item;
            item.name = o.name;
            const Geometry& g = o.geometry;
            item.rect = QRectF(g.leftMm(), g.topMm(), g.widthMm(), g.heightMm());
            item.lineWidth = o.lineWidth;
            item.lineColor = o.lineColor;
            item.fill = o.fill;
            const ReportObject* deferred = nullptr;
            switch (o.kind) {
            case ReportObject::Kind::Text: {
                item.kind = PreparedItem::Kind::Text;
                item.style = {o.fontFamily, o.fontSize,    o.bold,     o.italic, o.textColor,   o.hAlign,
                              o.vAlign,     o.rightToLeft, o.wordWrap, o.clip,   o.shrinkToFit, o.elide};
                item.frame = o.frame;
                item.numberFormat = o.numberFormat;
                evaluateText(o, item);
                // A box of its own width always fits; a growing box fits in height.
                if (o.shrinkToFit && g.width != 0)
                    item.style.fontSize =
                        fittedFontSize(item.text, item.style,
                                       QSizeF(item.rect.width(), o.autoSize ? 0.0 : item.rect.height()));
                // Width 0 takes the measured width, capped to what remains of the content width:
                // with content width 180, left 170 and need 30 the box gets 10. autoSize grows the
                // height but never shrinks it.
                if (g.width == 0 || o.autoSize) {
                    const QSizeF need =
                        measureText(item.text, item.style, g.width == 0 ? 0 : item.rect.width());
                    if (g.width == 0)
                        item.rect.setWidth(
                            std::min(need.width(), std::max(0.0, contentWidth - item.rect.left())));
                    if (o.autoSize)
                        item.rect.setHeight(std::max(item.rect.height(), need.height()));
                    // The band grows to hold the grown box.
                    r.height = std::max(r.height, item.rect.bottom());
                }
                if (m_texts[&o].needsTotalPages)
                    deferred = &o;
                break;
            }
            case ReportObject::Kind::Picture:
                item.kind = PreparedItem::Kind::Image;
                item.imageData = o.imageData;
                item.keepAspect = o.keepAspect;
                break;
            case ReportObject::Kind::Line:
                item.kind = PreparedItem::Kind::Line;
                // A line runs along its geometry's diagonal; the rect is cleared so extent() uses
                // the line.
                item.line = QLineF(item.rect.topLeft(), item.rect.bottomRight());
                item.rect = QRectF();
                break;
            case ReportObject::Kind::Rectangle:
                item.kind = PreparedItem::Kind::Rectangle;
                break;
            case ReportObject::Kind::QrCode: {
                item.kind = PreparedItem::Kind::QrCode;
                evaluateText(o, item);
                // A QR code never carries a numeric value.
                item.value = QVariant();
                try {
                    item.imageData = encodeQr(item.text, o.qrLevel).modules;
                } catch (const Error& e) {
                    throw Error(m_owners.value(&o) + QStringLiteral(": ") + e.message());
                }
                if (m_texts[&o].needsTotalPages)
                    deferred = &o;
                break;
            }
            }
            r.items << item;
            r.needsTotal << deferred;
        }
        // Runs after every item exists, since it looks at all of them.
        closeEmptyQrCodes(r);
        return r;
    }

    static QRectF extent(const PreparedItem& item) {
        // For a line, the normalized box of its endpoints.
        return item.kind == PreparedItem::Kind::Line ? QRectF(item.line.p1(), item.line.p2()).normalized()
                                                     : item.rect;
    }

    // A QR code left out (an empty content) gives up its height when nothing else of its band stands
    // beside it: what lies below moves up to where the code began, and the band gets shorter by as much.
    static void closeEmptyQrCodes(RenderedBand& r) {
        // A code is skipped when it has modules or is deferred, since its content may still
        // change. With the code at 10–30, the nearest item below at 35 and band height 50, shift
        // is 25: items starting at or below 30 move up 25 and the band becomes 25. Any item
        // overlapping 10–30 counts as beside and cancels it.
        for (int q = 0; q < r.items.size(); ++q) {
            const PreparedItem& code = r.items[q];
            if (code.kind != PreparedItem::Kind::QrCode || !code.imageData.isEmpty() || r.needsTotal[q])
                continue;
            const double top = code.rect.top(), bottom = code.rect.bottom();
            double next = r.height;
            bool beside = false;
            for (int i = 0; i < r.items.size() && !beside; ++i) {
                if (i == q)
                    continue;
                const QRectF e = extent(r.items[i]);
                if (e.top() >= bottom - 1e-9)
                    next = std::min(next, e.top());
                else
                    beside = e.bottom() > top + 1e-9;
            }
            const double shift = next - top;
            if (beside || shift <= 0)
                continue;
            for (int i = 0; i < r.items.size(); ++i) {
                PreparedItem& item = r.items[i];
                if (i == q || extent(item).top() < bottom - 1e-9)
                    continue;
                if (item.kind == PreparedItem::Kind::Line)
                    item.line.translate(0, -shift);
                else
                    item.rect.translate(0, -shift);
            }
            // The item stays with height 0 so indexes remain aligned with needsTotal.
            r.items[q].rect.setHeight(0);
            r.height = std::max(0.0, r.height - shift);
        }
    }

    // Adds the left margin and current y. A deferred item records the index it will get on the
    // page and a copy of the current State; m_y then advances by the band's height.
    void place(const RenderedBand& band) {
        PreparedPage& page = m_doc.pages.last();
        const QPointF offset(m_page->marginLeft, m_y);
        for (int i = 0; i < band.items.size(); ++i) {
            PreparedItem item = band.items[i];
            if (item.kind == PreparedItem::Kind::Line)
                item.line.translate(offset);
            else
                item.rect.translate(offset);
            if (band.needsTotal[i])
                m_deferred.push_back(
                    {int(m_doc.pages.size()) - 1, int(page.items.size()), band.needsTotal[i], m_state});
            page.items << item;
        }
        m_y += band.height;
    }

    double contentWidth() const { return m_page->paperWidthMm() - m_page->marginLeft - m_page->marginRight; }

    // Bands printed at fixed places of each page see the whole report as their SUM scope.
    void placeFixed(const QList<const Band*>& bands) {
        const State saved = m_state;
        m_state.scopeBegin = 0;
        m_state.scopeEnd = m_masterRows;
        for (const Band* b : bands)
            if (prints(b, bandLabel(*b)))
                place(render(*b, contentWidth()));
        m_state.scopeBegin = saved.scopeBegin;
        m_state.scopeEnd = saved.scopeEnd;
    }

    // Repeated calls do nothing until startPage opens a page. The sink runs before run()
    // re-evaluates deferred texts, so the pages it receives show the running page count.
    void finishPage() {
        if (!m_pageOpen)
            return;
        m_pageOpen = false;
        placePageFooters();
        if (m_sink)
            m_sink(int(m_doc.pages.size()) - 1, m_doc.pages.last());
    }

    // Footers are stacked to end at the bottom margin, using their rendered heights; the whole
    // State is restored afterwards.
    void placePageFooters() {
        if (m_bands.pageFooters.isEmpty())
            return;
        const State saved = m_state;
        m_state.scopeBegin = 0;
        m_state.scopeEnd = m_masterRows;
        QList<RenderedBand> footers;
        double height = 0;
        for (const Band* b : m_bands.pageFooters) {
            if (!prints(b, bandLabel(*b)))
                continue;
            footers << render(*b, contentWidth());
            height += footers.last().height;
        }
        m_y = m_page->paperHeightMm() - m_page->marginBottom - height;
        for (const RenderedBand& f : footers)
            place(f);
        m_state = saved;
    }

    // m_state.page is the 1-based number of the new page. m_bottom reserves the footers' template
    // heights whether or not they print. The title prints only on the first page of a template
    // page; column headers repeat only while rows are laid out.
    void startPage(bool first) {
        finishPage();
        m_doc.pages.append(PreparedPage{QSizeF(m_page->paperWidthMm(), m_page->paperHeightMm()), {}});
        m_state.page = int(m_doc.pages.size());
        m_pageOpen = true;
        m_y = m_page->marginTop;
        double footer = 0;
        for (const Band* b : m_bands.pageFooters)
            footer += b->heightMm();
        m_bottom = m_page->paperHeightMm() - m_page->marginBottom - footer;
        if (first)
            placeFixed(m_bands.titles);
        placeFixed(m_bands.pageHeaders);
        if (m_inData)
            placeFixed(m_bands.columnHeaders);
        // Set after the fixed bands, so a body band too tall for an empty page is placed anyway
        // instead of starting pages without end.
        m_bodyEmpty = true;
    }

    // Whether a band or an object prints at this point: always, unless its printWhen gives a blank or zero
    // value.
    bool prints(const void* bandOrObject, const QString& owner) {
        const auto it = m_printWhen.constFind(bandOrObject);
        if (it == m_printWhen.constEnd())
            return true;
        QVariant value;
        try {
            value = evaluate(*it->root, *this);
        } catch (const Error& err) {
            failIn(owner, err.message(), *it);
        }
        if (value.isNull() || displayText(value).trimmed().isEmpty())
            return false;
        const auto number = toNumber(value);
        return !number || *number != 0;
    }

    // A band that does not fit goes to a new page, unless the page has nothing else yet. With an
    // `outline` text, an outline entry at `level` points to where the band is placed.
    void printBody(const Band& band, const QString* outline = nullptr, int level = 0) {
        if (!prints(&band, bandLabel(band)))
            return;
        RenderedBand r = render(band, contentWidth());
        // The 1e-9 tolerance lets a band that fills the page exactly stay on it.
        if (m_y + r.height > m_bottom + 1e-9 && !m_bodyEmpty) {
            startPage(false);
            r = render(band, contentWidth());
        }
        if (outline)
            m_doc.outline.append({*outline, int(m_doc.pages.size()) - 1, m_y, level});
        place(r);
        m_bodyEmpty = false;
    }

    void printBodies(const QList<const Band*>& bands) {
        for (const Band* b : bands)
            printBody(*b);
    }

    // Each template page starts a new output page. Master rows are 0 without a data band, 1 for a
    // data band without a dataset, else the dataset's row count. Column headers print once here as
    // body bands and startPage repeats them while m_inData holds.
    void layoutPage(const Page& page) {
        finishPage();
        m_page = &page;
        m_bands = sortBands(page);
        m_master = m_bands.data ? m_bandDataset.value(m_bands.data, -1) : -1;
        m_masterRows = !m_bands.data ? 0 : m_master < 0 ? 1 : m_datasets[m_master].dataset->rowCount();
        m_state.rows.assign(m_datasets.size(), 0);
        m_state.scopeBegin = 0;
        m_state.scopeEnd = m_masterRows;
        m_state.line = 0;
        m_inData = false;
        startPage(true);
        if (m_bands.data) {
            printBodies(m_bands.columnHeaders);
            m_inData = true;
            layoutRows();
            m_inData = false;
            // Column footers and summaries sum over all master rows again.
            m_state.scopeBegin = 0;
            m_state.scopeEnd = m_masterRows;
            printBodies(m_bands.columnFooters);
        }
        printBodies(m_bands.summaries);
    }

    // Line# is 1-based; without a master dataset only the line changes.
    void setRow(int r) {
        if (m_master >= 0)
            m_state.rows[m_master] = r;
        m_state.line = r + 1;
    }

    // First pass evaluates every group condition for every row and compares them as display text;
    // second pass prints. With values (A,x), (A,y), (B,y) starts is [0, 1, 0], so level 0 has
    // groups 0–2 and 2–3, and level 1 has one group per row.
    void layoutRows() {
        const int levels = int(m_bands.groupHeaders.size());
        const int n = m_masterRows;
        // starts[r]: the outermost group level that begins at row r (levels when none does).
        std::vector<int> starts(n, levels);
        std::vector<QList<QString>> groupValues(n);
        QList<QString> previous;
        for (int r = 0; r < n; ++r) {
            setRow(r);
            QList<QString> values;
            for (const Band* g : m_bands.groupHeaders) {
                const Expression& e = m_conditions[g];
                try {
                    values << displayText(evaluate(*e.root, *this));
                } catch (const Error& err) {
                    failIn(bandLabel(*g), err.message(), e);
                }
            }
            for (int k = 0; k < levels; ++k)
                if (r == 0 || values[k] != previous[k]) {
                    starts[r] = k;
                    break;
                }
            previous = values;
            groupValues[r] = values;
        }
        // The row range of the group at each level that holds row r.
        std::vector<std::vector<int>> begins(levels, std::vector<int>(n)), ends(levels, std::vector<int>(n));
        for (int k = 0; k < levels; ++k) {
            for (int r = 0; r < n; ++r)
                begins[k][r] = starts[r] <= k ? r : begins[k][r - 1];
            for (int r = n - 1; r >= 0; --r)
                ends[k][r] = (r == n - 1 || starts[r + 1] <= k) ? r + 1 : ends[k][r + 1];
        }
        // Level -1 means the whole data; levels is 0 without groups, so the data band then sums
        // over all rows.
        const auto scopeTo = [&](int k, int r) {
            m_state.scopeBegin = k < 0 ? 0 : begins[k][r];
            m_state.scopeEnd = k < 0 ? n : ends[k][r];
        };
        // Closes groups innermost first with the row set to each group's last row. Levels without
        // a matching footer print none: with 2 levels and 1 footer only level 1 gets one.
        const auto closeGroups = [&](int downTo, int lastRow) {
            setRow(lastRow);
            for (int k = levels - 1; k >= downTo; --k) {
                const int footer = levels - 1 - k; // the first footer closes the innermost group
                if (footer < m_bands.groupFooters.size()) {
                    scopeTo(k, lastRow);
                    printBody(*m_bands.groupFooters[footer]);
                }
            }
        };
        for (int r = 0; r < n; ++r) {
            // A change at level k closes levels k through the innermost before the new headers;
            // starts[r] == levels means no change.
            if (r > 0 && starts[r] < levels)
                closeGroups(starts[r], r - 1);
            setRow(r);
            for (int k = starts[r]; k < levels; ++k) {
                scopeTo(k, r);
                // Each header adds an outline entry with its condition's value at level k.
                printBody(*m_bands.groupHeaders[k], &groupValues[r][k], k);
            }
            // The data band sums over the innermost group holding row r.
            scopeTo(levels - 1, r);
            printBody(*m_bands.data);
        }
        // With no rows no group band or data band prints at all.
        if (n > 0)
            closeGroups(0, n - 1);
    }

    const Report& m_report;
    QDateTime m_now;
    std::vector<NamedDataset> m_datasets;
    std::vector<CompiledVariable> m_variables;
    QHash<const ReportObject*, CompiledText> m_texts;
    QHash<const ReportObject*, QString> m_owners;
    QHash<const Band*, Expression> m_conditions;
    QHash<const void*, Expression> m_printWhen; // bands and objects
    QHash<const Band*, int> m_bandDataset;
    QHash<const ExprNode*, int> m_sumDatasets;
    // The cache lives for the whole run, shared by all pages and by the deferred evaluations.
    std::map<std::tuple<const ExprNode*, int, int, int>, double> m_sums;

public:
    // Public so prepare() can set it; it may be empty.
    ReportRunner::PageSink m_sink;

private:
    PreparedDocument m_doc;
    std::vector<Deferred> m_deferred;
    State m_state;
    // Stays 0 until layout ends; run() then sets it to the final count.
    int m_totalPages = 0;
    const Page* m_page = nullptr;
    PageBands m_bands;
    int m_master = -1;
    int m_masterRows = 0;
    // m_y is where the next band starts, in mm from the page top; m_bottom is the limit for body
    // bands.
    double m_y = 0;
    double m_bottom = 0;
    bool m_bodyEmpty = true;
    bool m_inData = false;
    bool m_pageOpen = false;
};

} // namespace

void ReportRunner::addDataset(const QString& name, std::shared_ptr<Dataset> dataset) {
    // A dataset of the same name is replaced.
    m_datasets.insert(name, std::move(dataset));
}

void ReportRunner::removeDataset(const QString& name) {
    m_datasets.remove(name);
}

void ReportRunner::clearDatasets() {
    m_datasets.clear();
}

// Compiles without layout, throwing the first fault as an Error; the datasets are used only to
// resolve names.
void ReportRunner::check(const Report& report) const {
    Engine engine(report, m_datasets, m_now);
    engine.compile();
}

PreparedDocument ReportRunner::prepare(const Report& report, const PageSink& onPage) const {
    // The time is taken once, so every Date and Time in one run agree.
    Engine engine(report, m_datasets, m_now.isValid() ? m_now : QDateTime::currentDateTime());
    engine.m_sink = onPage;
    engine.compile();
    return engine.run();
}

} // namespace quillerby::report
