#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace quillerby {

// One value of a JSON document as the shop wrote it. Unlike QJsonValue it keeps every number's source text
// ("18.50" stays "18.50", an id of 20 digits stays exact), and objects keep their members in the order of
// the text. Values are immutable and cheap to copy (arrays and objects share their elements). A value may be
// read from several threads at once.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    struct Member;

    JsonValue() = default; // null

    static JsonValue fromBool(bool value);
    // `text` must be a JSON number (not checked: the parser is the usual source).
    static JsonValue fromNumberText(const QString& text);
    static JsonValue fromString(const QString& text);
    static JsonValue fromArray(QList<JsonValue> elements);
    // Later members of the same name hide earlier ones on lookup, as in most JSON readers.
    static JsonValue fromObject(QList<Member> members);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    // The value's text form: a string's content, a number's source text, "true"/"false", "null". Arrays
    // and objects have none and give an empty text.
    QString text() const;
    bool toBool() const { return m_type == Type::Bool && m_bool; }

    // Arrays: number of elements; objects: number of members (each name counted as often as it occurs);
    // anything else: 0.
    int size() const;
    // Element i of an array, member value i of an object. Raises Error when out of range or not a container.
    const JsonValue& at(int i) const;
    // Array elements / object members in document order (empty for anything else).
    const QList<JsonValue>& elements() const;
    const QList<Member>& members() const;

    // Objects only (false/null for anything else). Names may be given as u"id", "id" or a QString.
    bool contains(QAnyStringView name) const;
    // The member's value; a null value when the member is missing (test with contains() when absence and
    // an explicit null must be told apart).
    const JsonValue& operator[](QAnyStringView name) const;
    // The member's value; raises Error naming the member when it is missing or this is not an object.
    const JsonValue& member(QAnyStringView name) const;
    // The member's value, or nullptr when missing.
    const JsonValue* find(QAnyStringView name) const;

private:
    struct Container;
    Type m_type = Type::Null;
    bool m_bool = false;
    QString m_text;                               // string content or number text
    std::shared_ptr<const Container> m_container; // arrays and objects
};

struct JsonValue::Member {
    QString name;
    JsonValue value;
};

// Parses a complete JSON text (UTF-8, an optional byte-order mark is skipped). Raises Error stating the
// offset (bytes from the start), line and column of the first fault.
JsonValue parseJson(const QByteArray& utf8);

class JsonView;

// A complete JSON text read into one flat list of tokens, for reading large answers (a page of 60 orders is
// about 250 KB) without a tree of separately allocated values: strings and numbers stay where they are in the
// text, only strings with escapes are decoded, once, into a buffer of the document. Reads exactly what
// parseJson() reads and refuses what it refuses, with the same messages; texts come out as UTF-8, the way
// JsonValue::text() would give them (invalid UTF-8 already replaced as QString::fromUtf8 does).
// Movable, not copyable; views stay valid while the document exists, also after it was moved. Read-only
// once parsed, so it may be read from several threads at once.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // Raises Error as parseJson() does.
    static JsonDocument parse(QByteArray utf8);
    // The value of the whole text; a null value for a default-constructed document.
    JsonView root() const;

    struct Data;

private:
    std::unique_ptr<Data> m_data;
};

// A value inside a JsonDocument: a small handle, cheap to copy, valid while its document exists. A view
// "of nothing" (isValid() false) stands for a missing member; it reads as a null value.
class JsonView {
public:
    JsonView() = default;

    bool isValid() const { return m_doc != nullptr; }
    JsonValue::Type type() const;
    bool isNull() const { return type() == JsonValue::Type::Null; }
    bool isString() const { return type() == JsonValue::Type::String; }
    bool isNumber() const { return type() == JsonValue::Type::Number; }
    bool isArray() const { return type() == JsonValue::Type::Array; }
    bool isObject() const { return type() == JsonValue::Type::Object; }

    // The text form as JsonValue::text() has it, in UTF-8: a string's content, a number's source text,
    // "true"/"false"/"null"; empty for arrays and objects. Points into the document.
    QByteArrayView utf8() const;
    // The same as a QString (null for arrays and objects, as JsonValue::text()).
    QString text() const;
    // Elements of an array, members of an object; 0 for anything else.
    int size() const;

    // Objects only: the value of the last member of that name (UTF-8), or a view of nothing.
    JsonView find(QByteArrayView name) const;
    // find() for `count` names (at most 32, all different) in one pass over the members: values[i] for
    // names[i]. For reading many members of large objects.
    void find(const QByteArrayView* names, JsonView* values, int count) const;
    // Raises Error naming the member when it is missing or this is not an object (texts as
    // JsonValue::member).
    JsonView member(QByteArrayView name) const;

    // Array elements in document order (nothing for anything else): for (JsonView e : array.elements()).
    class Iterator;
    struct Range {
        const JsonDocument::Data* doc;
        quint32 first, count;
        Iterator begin() const;
        Iterator end() const;
    };
    Range elements() const;

    // The value as a JsonValue tree (what parseJson() gives for the same text).
    JsonValue toValue() const;

private:
    friend class JsonDocument;
    JsonView(const JsonDocument::Data* doc, quint32 index) : m_doc(doc), m_index(index) {}
    const JsonDocument::Data* m_doc = nullptr;
    quint32 m_index = 0;
};

class JsonView::Iterator {
public:
    JsonView operator*() const { return JsonView(m_doc, m_index); }
    Iterator& operator++();
    bool operator!=(const Iterator& other) const { return m_left != other.m_left; }

private:
    friend struct JsonView::Range;
    Iterator(const JsonDocument::Data* doc, quint32 index, quint32 left)
        : m_doc(doc), m_index(index), m_left(left) {}
    const JsonDocument::Data* m_doc;
    quint32 m_index;
    quint32 m_left; // elements from this one to the end
};

// requiredText() for a view, in UTF-8: raises Error naming the member when `object` lacks it or holds an
// array or object under that name.
QByteArrayView requiredUtf8(const JsonView& object, QByteArrayView name);

// The text of a member that must be there: raises Error naming the member when `object` lacks it or holds
// an array or object under that name.
QString requiredText(const JsonValue& object, QAnyStringView name);
// The text of a member that may be missing: `fallback` when it is missing or null.
QString optionalText(const JsonValue& object, QAnyStringView name, const QString& fallback = QString());

// `text` escaped for use between the double quotes of a JSON string: quotation mark, backslash and the
// control characters are escaped, everything else (non-ASCII included) is kept. No quotes are added.
QString jsonEscape(const QString& text);

} // namespace quillerby
