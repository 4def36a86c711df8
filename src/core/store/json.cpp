/*
 * Parses a shop's JSON answer into a flat array of nodes and offers two ways to read it: JsonView
 * walks those nodes in place without copying strings, and JsonValue is a tree of QStrings that
 * TreeBuilder builds from them on demand. JsonDocument::parse moves the bytes into a Data buffer
 * borrowed from a process-wide pool and runs Parser, which appends one Node per value and per
 * member name in document order. Each string is kept either as a span of the source or, when
 * escapes or invalid UTF-8 must be rewritten, as a span of a separate decoded buffer. A
 * container's node comes just before its contents, and every node's next index skips past them, so
 * siblings are reached without recursion. Views hold a raw pointer to the document's Data and are
 * usable only while that JsonDocument lives; destroying a document, or move-assigning over it,
 * hands its Data back to the pool.
 */
#include "store/json.h"

#include "common/error.h"
#include "common/utf8text.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#endif

namespace quillerby {

namespace {

// Puts the messages below in the translation context "Json".
struct JsonTexts {
    Q_DECLARE_TR_FUNCTIONS(Json)
};

// Shared null that operator[] returns for a missing member, so callers always get a reference
// without a failed lookup.
const JsonValue& nullValue() {
    static const JsonValue value;
    return value;
}

// Empty lists that elements() and members() return for values of the wrong type; being static, the
// references stay valid after the call.
const QList<JsonValue>& noElements() {
    static const QList<JsonValue> list;
    return list;
}

const QList<JsonValue::Member>& noMembers() {
    static const QList<JsonValue::Member> list;
    return list;
}

} // namespace

// Arrays use only elements and objects only members; scalars have no container, so m_container is
// dereferenced only after m_type has been checked.
struct JsonValue::Container {
    QList<JsonValue> elements;
    QList<Member> members;
};

JsonValue JsonValue::fromBool(bool value) {
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::fromNumberText(const QString& text) {
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = text;
    return v;
}

JsonValue JsonValue::fromString(const QString& text) {
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = text;
    return v;
}

JsonValue JsonValue::fromArray(QList<JsonValue> elements) {
    JsonValue v;
    v.m_type = Type::Array;
    auto c = std::make_shared<Container>();
    c->elements = std::move(elements);
    v.m_container = std::move(c);
    return v;
}

JsonValue JsonValue::fromObject(QList<Member> members) {
    JsonValue v;
    v.m_type = Type::Object;
    auto c = std::make_shared<Container>();
    c->members = std::move(members);
    v.m_container = std::move(c);
    return v;
}

// Numbers keep their source text unchanged, so "1.50" stays "1.50" and the caller decides how to
// read it; containers give an empty text.
QString JsonValue::text() const {
    switch (m_type) {
    case Type::Null:
        return QStringLiteral("null");
    case Type::Bool:
        return m_bool ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Number:
    case Type::String:
        return m_text;
    case Type::Array:
    case Type::Object:
        break;
    }
    return QString();
}

int JsonValue::size() const {
    if (m_type == Type::Array)
        return int(m_container->elements.size());
    if (m_type == Type::Object)
        return int(m_container->members.size());
    return 0;
}

// For an object the index picks a member's value in source order, so at(0) of {"a":1,"b":2} is 1;
// an index out of range raises Error on any type, including scalars, whose size is 0.
const JsonValue& JsonValue::at(int i) const {
    if (i < 0 || i >= size())
        throw Error(JsonTexts::tr("The answer has no element %1 (it has %2).").arg(i).arg(size()));
    return m_type == Type::Array ? m_container->elements.at(i) : m_container->members.at(i).value;
}

const QList<JsonValue>& JsonValue::elements() const {
    return m_type == Type::Array ? m_container->elements : noElements();
}

const QList<JsonValue::Member>& JsonValue::members() const {
    return m_type == Type::Object ? m_container->members : noMembers();
}

const JsonValue* JsonValue::find(QAnyStringView name) const {
    if (m_type != Type::Object)
        return nullptr;
    // Objects are small (an order has about 50 members), so a scan beats building an index per object.
    // Scanning from the end makes the last of duplicate names win.
    const QList<Member>& members = m_container->members;
    for (qsizetype i = members.size() - 1; i >= 0; --i) {
        if (members.at(i).name == name)
            return &members.at(i).value;
    }
    return nullptr;
}

bool JsonValue::contains(QAnyStringView name) const {
    return find(name) != nullptr;
}

const JsonValue& JsonValue::operator[](QAnyStringView name) const {
    const JsonValue* v = find(name);
    return v ? *v : nullValue();
}

// Unlike operator[], a missing member is an error here; the message says whether the value was not
// an object at all or only lacked the name.
const JsonValue& JsonValue::member(QAnyStringView name) const {
    if (const JsonValue* v = find(name))
        return *v;
    if (m_type != Type::Object)
        throw Error(
            JsonTexts::tr("The answer has no object where the member \"%1\" was expected.").arg(name.toString()));
    throw Error(JsonTexts::tr("The answer lacks the member \"%1\".").arg(name.toString()));
}

// Numbers and booleans pass and give their text as written; a list, an object or a missing member
// raises Error.
QString requiredText(const JsonValue& object, QAnyStringView name) {
    const JsonValue& v = object.member(name);
    if (v.isArray() || v.isObject())
        throw Error(JsonTexts::tr("The answer's member \"%1\" is a list or an object where a text was expected.")
                        .arg(name.toString()));
    return v.text();
}

// A missing member and an explicit null both give the fallback; any other scalar gives its text,
// and a container an empty text.
QString optionalText(const JsonValue& object, QAnyStringView name, const QString& fallback) {
    const JsonValue* v = object.find(name);
    if (!v || v->isNull())
        return fallback;
    return v->text();
}

struct JsonDocument::Data {
    // One node per value and per member name, in the order they appear; an object's members are
    // pairs of nodes, the name at j and its value at j+1.
    struct Node {
        quint32 offset; // strings and numbers: where the text starts; containers: where the bracket is
        quint32 length; // strings and numbers: bytes; arrays: elements; objects: members
        quint32 next;   // the index after this value and everything inside it
        quint8 type;    // JsonValue::Type
        // Holds the Decoded and True bits below.
        quint8 flags;
        quint16 ends; // strings: their first and last byte, so that most names are told apart unread
    };
    enum : quint8 { Decoded = 1, True = 2 };

    QByteArray source;   // the text as received
    std::string decoded; // strings that are not kept byte for byte from the source
    std::vector<Node> nodes;

    // Packs the first byte above the last. For example "status" and "stocks" share their length
    // and ends ('s' and 's'), so find() still compares the bytes when both match; an empty text
    // gives 0.
    static quint16 endsOf(const char* text, quint32 length) {
        return length == 0 ? 0 : quint16(uchar(text[0]) << 8 | uchar(text[length - 1]));
    }

    // Nodes keep offsets rather than pointers into decoded because appending to the std::string
    // can move its storage while parsing goes on.
    QByteArrayView textOf(const Node& n) const {
        const char* base = (n.flags & Decoded) ? decoded.data() : source.constData();
        return QByteArrayView(base + n.offset, qsizetype(n.length));
    }
};

namespace {

using Node = JsonDocument::Data::Node;

// A run of string text is kept byte for byte when QString::fromUtf8() would give it back unchanged: valid
// UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) that does not start with a byte-order
// mark, which QString::fromUtf8() drops.
bool keptAsIs(QByteArrayView run) {
    const auto* p = reinterpret_cast<const uchar*>(run.data());
    const auto* end = p + run.size();
    if (run.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return false;
    while (p != end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte fixes how many continuation bytes follow, and the allowed range of the
        // second byte excludes the overlong, surrogate and too-large forms: after 0xE0 it must be
        // 0xA0..0xBF, and after 0xED at most 0x9F.
        int extra;
        uchar low = 0x80, high = 0xBF; // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            // Leads 0x80..0xC1 and 0xF5..0xFF never start a valid sequence: they are continuation
            // bytes, overlong two-byte leads, or lie beyond U+10FFFF.
            return false;
        }
        // The whole sequence must fit before the end; with `extra` continuation bytes, p[extra]
        // must exist, hence end - p > extra.
        if (end - p <= extra || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += extra + 1;
    }
    return true;
}

// Encodes one code point. Callers never pass a surrogate. For example, U+00E9 gives 0xC3 0xA9, and
// any code point from U+10000 up takes four bytes.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define QUILLERBY_JSON_SSE2 1
#endif

// Most of a shop's answer is string text, so strings are scanned 16 bytes at a time.
// The first byte from `p` that is a quotation mark, a backslash, a control character or not ASCII.
const char* scanAscii(const char* p, const char* end) {
#ifdef QUILLERBY_JSON_SSE2
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // As signed bytes, control characters and non-ASCII bytes are both below 0x20.
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                                         _mm_cmplt_epi8(x, space));
        // Each set bit of the mask marks a hit, lowest bit for the first byte, so the count of
        // trailing zeros is the offset of the first hit within the 16 bytes.
        if (const int mask = _mm_movemask_epi8(hit))
            return p + qCountTrailingZeroBits(quint32(mask));
        p += 16;
    }
#endif
    // The tail shorter than 16 bytes, or the whole run when SSE2 is absent, is scanned byte by
    // byte by the same rule.
    while (p != end && *p != '"' && *p != '\\' && uchar(*p) >= 0x20 && uchar(*p) < 0x80)
        ++p;
    return p;
}

// The first byte from `p` that is a quotation mark, a backslash or a control character.
const char* scanText(const char* p, const char* end) {
#ifdef QUILLERBY_JSON_SSE2
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // SSE2 has no unsigned less-than; x equals min(x, 0x1F) exactly when x is at most 0x1F,
        // which marks the control bytes and leaves bytes from 0x80 up unmarked.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(x, lastControl), x);
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)), control);
        if (const int mask = _mm_movemask_epi8(hit))
            return p + qCountTrailingZeroBits(quint32(mask));
        p += 16;
    }
#endif
    while (p != end && *p != '"' && *p != '\\' && uchar(*p) >= 0x20)
        ++p;
    return p;
}

class Parser {
public:
    // The parser writes nodes and decoded strings into d; d.source must not change while it runs,
    // since m_begin and m_end point into it.
    explicit Parser(JsonDocument::Data& d)
        : m_d(d), m_begin(d.source.constData()), m_p(m_begin), m_end(m_begin + d.source.size()) {}

    void document() {
        // Offsets and lengths are stored as quint32, so the whole source must fit in that range.
        if (m_d.source.size() >= qsizetype(std::numeric_limits<quint32>::max()))
            throw Error(JsonTexts::tr("The answer is too large (%1 bytes).").arg(m_d.source.size()));
        // A shop's answer has about one value or name in 12 bytes: one allocation for most pages.
        m_d.nodes.reserve(std::size_t(m_d.source.size() / 8 + 16));
        // A leading byte-order mark is skipped, but offsets in error messages still count from the
        // first byte, the mark included.
        if (m_end - m_p >= 3 && m_p[0] == '\xEF' && m_p[1] == '\xBB' && m_p[2] == '\xBF')
            m_p += 3;
        skipSpace();
        if (m_p == m_end)
            fail(JsonTexts::tr("the text is empty"));
        // The top level is depth 0, and each object or array entered adds one, so at most MaxDepth
        // containers can nest.
        value(0);
        skipSpace();
        // Only whitespace may follow the single top-level value, so "[1] [2]" fails here.
        if (m_p != m_end)
            fail(JsonTexts::tr("unexpected text after the end of the value"));
    }

private:
    // Deep enough for any shop answer, shallow enough that a hostile answer cannot exhaust a worker
    // thread's stack.
    static constexpr int MaxDepth = 256;

    [[noreturn]] void fail(const QString& what) const { failAt(m_p, what); }

    [[noreturn]] void failAt(const char* at, const QString& what) const {
        int line = 1;
        const char* lineStart = m_begin;
        for (const char* c = m_begin; c < at; ++c) {
            if (*c == '\n') {
                ++line;
                lineStart = c + 1;
            }
        }
        throw Error(JsonTexts::tr("The answer is not valid JSON: %1 at offset %2 (line %3, column %4).")
                        .arg(what, QString::number(at - m_begin), QString::number(line),
                             QString::number(at - lineStart + 1)));
    }

    // Printable ASCII is shown as a character and anything else as a two-digit hex byte, so binary
    // data or a stray multibyte lead still gives a readable message.
    [[noreturn]] void unexpected() const {
        if (m_p == m_end)
            fail(JsonTexts::tr("the text ends too early"));
        const uchar c = uchar(*m_p);
        if (c >= 0x20 && c < 0x7f)
            fail(JsonTexts::tr("unexpected character '%1'").arg(QChar(c)));
        fail(JsonTexts::tr("unexpected byte 0x%1").arg(uint(c), 2, 16, QLatin1Char('0')));
    }

    // Only the four JSON whitespace characters are skipped; a form feed or a non-breaking space is
    // unexpected text.
    void skipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    void expect(char c) {
        if (m_p == m_end || *m_p != c)
            unexpected();
        ++m_p;
    }

    quint32 offsetOf(const char* p) const { return quint32(p - m_begin); }

    // The fields are written in place: a node built on the stack and copied in as a whole costs a stalled
    // load for every value.
    Node& push(JsonValue::Type type, quint32 offset, quint32 length, quint8 flags = 0) {
        // next starts as the index after this node, which is final for scalars; close() overwrites
        // it for containers. The returned reference is valid only until the next push, since
        // emplace_back may reallocate.
        Node& n = m_d.nodes.emplace_back();
        n.offset = offset;
        n.length = length;
        n.next = quint32(m_d.nodes.size());
        n.type = quint8(type);
        n.flags = flags;
        return n;
    }

    // Called after the last child: length becomes the count of elements or members, and next
    // becomes the index past all of the container's descendants.
    void close(quint32 container, quint32 count) {
        Node& n = m_d.nodes[container];
        n.length = count;
        n.next = quint32(m_d.nodes.size());
    }

    void value(int depth) {
        if (m_p == m_end)
            unexpected();
        // Anything that does not start a container, a string or a literal goes to number(), which
        // raises for a byte that cannot start a number.
        switch (*m_p) {
        case '{':
            object(depth + 1);
            return;
        case '[':
            array(depth + 1);
            return;
        case '"':
            string();
            return;
        case 't':
            literal("true");
            // true and false are both Bool nodes with no text; only the True flag tells them
            // apart.
            push(JsonValue::Type::Bool, 0, 0, JsonDocument::Data::True);
            return;
        case 'f':
            literal("false");
            push(JsonValue::Type::Bool, 0, 0);
            return;
        case 'n':
            literal("null");
            push(JsonValue::Type::Null, 0, 0);
            return;
        default:
            number();
        }
    }

    // The whole word must match, so "nul" or "nulL" fails at the word's start; trailing letters,
    // as in "nullx", pass here and fail afterwards as unexpected text.
    void literal(const char* word) {
        const char* start = m_p;
        for (const char* w = word; *w; ++w, ++m_p) {
            if (m_p == m_end || *m_p != *w)
                failAt(start, JsonTexts::tr("unknown word (expected \"%1\")").arg(QLatin1String(word)));
        }
    }

    void array(int depth) {
        if (depth > MaxDepth)
            fail(JsonTexts::tr("nesting deeper than %1 levels").arg(MaxDepth));
        // The index the node is about to get is taken first, so close() can find it once the
        // children have been appended behind it.
        const auto at = quint32(m_d.nodes.size());
        push(JsonValue::Type::Array, offsetOf(m_p), 0);
        ++m_p;
        skipSpace();
        // An empty array is handled on its own, so "[]" is accepted while "[,]" and "[1,]" reach
        // value() on a ',' or ']' and fail.
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            close(at, 0);
            return;
        }
        quint32 count = 0;
        for (;;) {
            skipSpace();
            value(depth);
            ++count;
            skipSpace();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            expect(']');
            close(at, count);
            return;
        }
    }

    void object(int depth) {
        if (depth > MaxDepth)
            fail(JsonTexts::tr("nesting deeper than %1 levels").arg(MaxDepth));
        const auto at = quint32(m_d.nodes.size());
        push(JsonValue::Type::Object, offsetOf(m_p), 0);
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            close(at, 0);
            return;
        }
        quint32 count = 0;
        for (;;) {
            skipSpace();
            // Member names must be strings, so an unquoted name or a trailing comma, as in
            // {"a":1,}, fails here.
            if (m_p == m_end || *m_p != '"')
                unexpected();
            // The name is pushed as its own String node just before the value's nodes; build() and
            // find() rely on this pairing.
            string();
            skipSpace();
            expect(':');
            skipSpace();
            value(depth);
            ++count;
            skipSpace();
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            expect('}');
            close(at, count);
            return;
        }
    }

    // Checks the JSON number grammar and keeps the text without converting it, so "-0.5e+3" is
    // stored as those seven characters.
    void number() {
        const char* start = m_p;
        auto digits = [&] {
            const char* from = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p - from;
        };
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        if (m_p != m_end && *m_p == '0') {
            // After a leading zero no more digits are read, so "012" stores "0" and the "1" then
            // fails in the caller as unexpected text.
            ++m_p; // JSON allows no leading zeros
        } else if (digits() == 0) {
            unexpected();
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (digits() == 0)
                unexpected();
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (digits() == 0)
                unexpected();
        }
        push(JsonValue::Type::Number, offsetOf(start), quint32(m_p - start));
    }

    int hex4() {
        if (m_end - m_p < 4)
            fail(JsonTexts::tr("incomplete \\u escape"));
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_p[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                fail(JsonTexts::tr("invalid \\u escape"));
            v = v * 16 + d;
        }
        m_p += 4;
        return v;
    }

    // m_p is on the opening quote. A string without escapes whose text is kept as it is stays in the source;
    // anything else is decoded into the document's buffer: the runs between escapes as QString::fromUtf8()
    // reads them (invalid sequences replaced, a leading byte-order mark dropped), the escapes as characters.
    void string() {
        // Kept so that an unterminated string is reported at its opening quote rather than at the
        // end of the text.
        const char* quote = m_p;
        ++m_p;
        const char* run = m_p;
        // Where this string's text starts in decoded, should an escape or a rewrite force
        // decoding.
        const auto decodedStart = quint32(m_d.decoded.size());
        bool decoding = false;
        for (;;) {
            m_p = scanAscii(m_p, m_end);
            bool ascii = true;
            // scanAscii stops at the first non-ASCII byte; scanText then carries on to the next
            // quote, backslash or control byte, and ascii records whether the run needs the UTF-8
            // check.
            if (m_p != m_end && uchar(*m_p) >= 0x80) {
                ascii = false;
                m_p = scanText(m_p, m_end);
            }
            if (m_p == m_end)
                failAt(quote, JsonTexts::tr("string without its closing quote"));
            if (uchar(*m_p) < 0x20)
                fail(JsonTexts::tr("control character inside a string"));
            const QByteArrayView text(run, m_p - run);
            const bool asIs = ascii || keptAsIs(text);
            // The fast path: a string that closes before any escape, and whose bytes are already
            // what QString::fromUtf8() would give, points into the source and adds nothing to
            // decoded.
            if (*m_p == '"' && !decoding && asIs) {
                push(JsonValue::Type::String, offsetOf(run), quint32(text.size())).ends =
                    JsonDocument::Data::endsOf(run, quint32(text.size()));
                ++m_p;
                return;
            }
            // Once decoding starts, every later run of this string is appended too; "a\nb" puts
            // "a", a newline and "b" into decoded as one three-byte string.
            decoding = true;
            if (asIs) {
                m_d.decoded.append(text.data(), std::size_t(text.size()));
            } else {
                // Round-trips through QString so that invalid bytes become replacement characters
                // and decoded holds only valid UTF-8.
                const QByteArray normalised = QString::fromUtf8(text).toUtf8();
                m_d.decoded.append(normalised.constData(), std::size_t(normalised.size()));
            }
            if (*m_p == '"') {
                const auto length = quint32(m_d.decoded.size()) - decodedStart;
                push(JsonValue::Type::String, decodedStart, length, JsonDocument::Data::Decoded).ends =
                    JsonDocument::Data::endsOf(m_d.decoded.data() + decodedStart, length);
                ++m_p;
                return;
            }
            // The run ended neither at a quote nor at a control byte, so m_p is on a backslash;
            // escape() appends the character and leaves m_p after the escape, where the next run
            // begins.
            escape(quote);
            run = m_p;
        }
    }

    // m_p is on a backslash inside the string that starts at `quote`.
    void escape(const char* quote) {
        std::string& out = m_d.decoded;
        ++m_p;
        if (m_p == m_end)
            failAt(quote, JsonTexts::tr("string without its closing quote"));
        const char e = *m_p++;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            out += e;
            return;
        case 'b':
            out += '\b';
            return;
        case 'f':
            out += '\f';
            return;
        case 'n':
            out += '\n';
            return;
        case 'r':
            out += '\r';
            return;
        case 't':
            out += '\t';
            return;
        case 'u': {
            const int unit = hex4();
            if (QChar::isHighSurrogate(char16_t(unit))) {
                // Characters outside the basic plane come as a pair of escapes; keep a pair together and
                // replace a lone half, which no text can hold.
                if (m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                    const char* back = m_p;
                    m_p += 2;
                    const int low = hex4();
                    if (QChar::isLowSurrogate(char16_t(low))) {
                        appendUtf8(out, QChar::surrogateToUcs4(char16_t(unit), char16_t(low)));
                        return;
                    }
                    // The second escape is not a low surrogate, so m_p goes back to its backslash,
                    // and string() reads it again as an escape of its own.
                    m_p = back;
                }
                appendUtf8(out, QChar::ReplacementCharacter);
            } else if (QChar::isLowSurrogate(char16_t(unit))) {
                // A low surrogate with no high one before it is replaced as well.
                appendUtf8(out, QChar::ReplacementCharacter);
            } else {
                appendUtf8(out, char32_t(unit));
            }
            return;
        }
        default:
            // Steps back over the backslash and the letter, so the error's offset names the start
            // of the escape.
            m_p -= 2;
            fail(JsonTexts::tr("invalid escape in a string"));
        }
    }

    JsonDocument::Data& m_d;
    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

// Builds JsonValue trees; member names repeat in every order of a page, so each name becomes a QString once.
class TreeBuilder {
public:
    // Reads the nodes of d, which must outlive the builder; the cached names are views into d's
    // buffers.
    explicit TreeBuilder(const JsonDocument::Data& d) : m_d(d) {}

    JsonValue build(quint32 i) {
        const Node& n = m_d.nodes[i];
        switch (JsonValue::Type(n.type)) {
        case JsonValue::Type::Null:
            return JsonValue();
        case JsonValue::Type::Bool:
            return JsonValue::fromBool(n.flags & JsonDocument::Data::True);
        case JsonValue::Type::Number:
            // The number grammar admits only ASCII, so the Latin-1 conversion is exact.
            return JsonValue::fromNumberText(QString::fromLatin1(m_d.textOf(n)));
        case JsonValue::Type::String:
            return JsonValue::fromString(textFromUtf8(m_d.textOf(n)));
        case JsonValue::Type::Array: {
            QList<JsonValue> elements;
            elements.reserve(n.length);
            // j starts at the first child and moves by next, which skips nested contents, so only
            // direct children are built here.
            for (quint32 k = 0, j = i + 1; k < n.length; ++k, j = m_d.nodes[j].next)
                elements.append(build(j));
            return JsonValue::fromArray(std::move(elements));
        }
        case JsonValue::Type::Object: {
            QList<JsonValue::Member> members;
            members.reserve(n.length);
            // Each member is a name node at j and its value at j+1; the next member begins at the
            // value's next index.
            for (quint32 k = 0, j = i + 1; k < n.length; ++k, j = m_d.nodes[j + 1].next)
                members.append({name(m_d.textOf(m_d.nodes[j])), build(j + 1)});
            return JsonValue::fromObject(std::move(members));
        }
        }
        return JsonValue();
    }

private:
    // The hash is keyed by the name's bytes in the document, valid for the builder's life; equal
    // names in different orders map to one QString, and copies of a QString share its data.
    QString name(QByteArrayView utf8) {
        auto it = m_names.constFind(utf8);
        if (it == m_names.constEnd())
            it = m_names.insert(utf8, textFromUtf8(utf8));
        return it.value();
    }

    const JsonDocument::Data& m_d;
    QHash<QByteArrayView, QString> m_names;
};

// Static empty text that JsonView::text() returns for containers.
const QString& noText() {
    static const QString text;
    return text;
}

} // namespace

// ---- JsonDocument

namespace {

// A synchronisation reads page after page on one thread and drops them on another. Handed back to the
// allocator, their token buffers (several hundred KB each) went back to the system and cost page faults
// again for every page; a few are kept for the next pages instead.
class DataPool {
public:
    DataPool() { m_kept.reserve(kMaxKept); }

    // Only the vector is touched under the mutex; a fresh Data is made when none is kept.
    std::unique_ptr<JsonDocument::Data> take() {
        QMutexLocker lock(&m_mutex);
        if (m_kept.empty())
            return std::make_unique<JsonDocument::Data>();
        std::unique_ptr<JsonDocument::Data> d = std::move(m_kept.back());
        m_kept.pop_back();
        return d;
    }

    // Data larger than 4 MiB is not kept and is freed when d goes out of scope. Clearing keeps the
    // node and decoded capacity for reuse, while the source bytes are released. At most kMaxKept
    // are kept, and any more are freed.
    void give(std::unique_ptr<JsonDocument::Data> d) {
        constexpr std::size_t kMaxBytes = 4 << 20; // larger documents give their memory back
        if (d->nodes.capacity() * sizeof(Node) + d->decoded.capacity() > kMaxBytes)
            return;
        d->source = QByteArray();
        d->nodes.clear();
        d->decoded.clear();
        QMutexLocker lock(&m_mutex);
        if (m_kept.size() < kMaxKept)
            m_kept.push_back(std::move(d));
    }

private:
    static constexpr std::size_t kMaxKept = 8;
    QMutex m_mutex;
    std::vector<std::unique_ptr<JsonDocument::Data>> m_kept;
};

// A function-local static, made on first use; C++ makes that initialisation thread-safe.
DataPool& dataPool() {
    static DataPool pool;
    return pool;
}

} // namespace

JsonDocument::JsonDocument() = default;

// A moved-from document holds no Data and gives nothing back.
JsonDocument::~JsonDocument() {
    if (m_data)
        dataPool().give(std::move(m_data));
}

JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;

// The document's own Data goes to the pool before it takes the other's; assigning a document to
// itself changes nothing.
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept {
    if (this != &other) {
        if (m_data)
            dataPool().give(std::move(m_data));
        m_data = std::move(other.m_data);
    }
    return *this;
}

// The bytes are moved into the Data, where the nodes point. Should Parser raise, doc's destructor
// returns the Data to the pool.
JsonDocument JsonDocument::parse(QByteArray utf8) {
    JsonDocument doc;
    doc.m_data = dataPool().take();
    doc.m_data->source = std::move(utf8);
    // Answers hold a value every dozen bytes or so: reserving for one every eight spares the growing token
    // buffer its copies and fresh pages.
    doc.m_data->nodes.reserve(std::size_t(doc.m_data->source.size() / 8) + 16);
    Parser(*doc.m_data).document();
    return doc;
}

// Node 0 is the top-level value; a default or moved-from document yields an invalid view, which
// reads as null.
JsonView JsonDocument::root() const {
    if (!m_data || m_data->nodes.empty())
        return JsonView();
    return JsonView(m_data.get(), 0);
}

// ---- JsonView

JsonValue::Type JsonView::type() const {
    return m_doc ? JsonValue::Type(m_doc->nodes[m_index].type) : JsonValue::Type::Null;
}

// Strings give their UTF-8 bytes with escapes already resolved, numbers their source text, and
// containers an empty view; an invalid view reads as "null".
QByteArrayView JsonView::utf8() const {
    if (!m_doc)
        return "null";
    const Node& n = m_doc->nodes[m_index];
    switch (JsonValue::Type(n.type)) {
    case JsonValue::Type::Null:
        return "null";
    case JsonValue::Type::Bool:
        return (n.flags & JsonDocument::Data::True) ? QByteArrayView("true") : QByteArrayView("false");
    case JsonValue::Type::Number:
    case JsonValue::Type::String:
        return m_doc->textOf(n);
    case JsonValue::Type::Array:
    case JsonValue::Type::Object:
        break;
    }
    return QByteArrayView();
}

QString JsonView::text() const {
    if (isArray() || isObject())
        return noText();
    return textFromUtf8(utf8());
}

int JsonView::size() const {
    return isArray() || isObject() ? int(m_doc->nodes[m_index].length) : 0;
}

JsonView JsonView::find(QByteArrayView name) const {
    if (!isObject())
        return JsonView();
    // Every member is looked at: the last of duplicate names wins, as with JsonValue.
    const std::vector<Node>& nodes = m_doc->nodes;
    // 0 means not found: a member's value is never node 0, which is the root.
    quint32 found = 0;
    const auto length = quint32(name.size());
    // Comparing the length and ends before the bytes rejects most names without reading them.
    const quint16 ends = JsonDocument::Data::endsOf(name.data(), length);
    for (quint32 k = 0, j = m_index + 1, count = nodes[m_index].length; k < count;
         ++k, j = nodes[j + 1].next) {
        const Node& key = nodes[j];
        if (key.length == length && key.ends == ends &&
            std::memcmp(m_doc->textOf(key).data(), name.data(), length) == 0)
            found = j + 1;
    }
    return found ? JsonView(m_doc, found) : JsonView();
}

// Looks up count names in one pass over the members: values[n] gets the value of names[n], or an
// invalid view when the object lacks it. The fixed arrays cap count at 32.
void JsonView::find(const QByteArrayView* names, JsonView* values, int count) const {
    Q_ASSERT(count <= 32);
    for (int n = 0; n < count; ++n)
        values[n] = JsonView();
    if (!isObject())
        return;
    quint32 lengths[32];
    quint16 ends[32];
    for (int n = 0; n < count; ++n) {
        lengths[n] = quint32(names[n].size());
        ends[n] = JsonDocument::Data::endsOf(names[n].data(), lengths[n]);
    }
    const std::vector<Node>& nodes = m_doc->nodes;
    for (quint32 k = 0, j = m_index + 1, members = nodes[m_index].length; k < members;
         ++k, j = nodes[j + 1].next) {
        const Node& key = nodes[j];
        for (int n = 0; n < count; ++n) {
            if (key.length == lengths[n] && key.ends == ends[n] &&
                std::memcmp(m_doc->textOf(key).data(), names[n].data(), lengths[n]) == 0) {
                values[n] = JsonView(m_doc, j + 1); // a later member of the name replaces it
                break;
            }
        }
    }
}

JsonView JsonView::member(QByteArrayView name) const {
    const JsonView v = find(name);
    if (v.isValid())
        return v;
    if (!isObject())
        throw Error(JsonTexts::tr("The answer has no object where the member \"%1\" was expected.")
                        .arg(QString::fromUtf8(name)));
    throw Error(JsonTexts::tr("The answer lacks the member \"%1\".").arg(QString::fromUtf8(name)));
}

// For a non-array the range is empty, so a loop over it runs zero times.
JsonView::Range JsonView::elements() const {
    if (!isArray())
        return Range{m_doc, 0, 0};
    return Range{m_doc, m_index + 1, m_doc->nodes[m_index].length};
}

JsonView::Iterator JsonView::Range::begin() const {
    return Iterator(doc, first, count);
}

JsonView::Iterator JsonView::Range::end() const {
    return Iterator(doc, 0, 0);
}

// Moves to the next sibling, skipping a nested element's contents; m_left counts the elements
// still to come.
JsonView::Iterator& JsonView::Iterator::operator++() {
    m_index = m_doc->nodes[m_index].next;
    --m_left;
    return *this;
}

// Builds a full copy whose texts are QStrings, so the tree stays valid after the document is gone.
JsonValue JsonView::toValue() const {
    if (!m_doc)
        return JsonValue();
    return TreeBuilder(*m_doc).build(m_index);
}

// The view-based twin of requiredText; the bytes it returns point into the document and live only
// as long as it.
QByteArrayView requiredUtf8(const JsonView& object, QByteArrayView name) {
    const JsonView v = object.member(name);
    if (v.isArray() || v.isObject())
        throw Error(JsonTexts::tr("The answer's member \"%1\" is a list or an object where a text was expected.")
                        .arg(QString::fromUtf8(name)));
    return v.utf8();
}

// The document lives only through this call, so its buffer goes back to the pool at once, while
// the built tree keeps its own texts.
JsonValue parseJson(const QByteArray& utf8) {
    return JsonDocument::parse(utf8).root().toValue();
}

// Escapes text for use inside a JSON string without adding the quotes; text that needs nothing is
// returned as it is, and '/' and non-ASCII characters pass unchanged.
QString jsonEscape(const QString& text) {
    auto needsEscape = [](QChar c) {
        return c == QLatin1Char('"') || c == QLatin1Char('\\') || c.unicode() < 0x20;
    };
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (!needsEscape(c)) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace quillerby
