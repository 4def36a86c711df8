/*
 * Tests the JSON reader and writer helpers in two forms. parseJson builds a JsonValue tree, and
 * JsonDocument::parse keeps a document whose root() hands out JsonView views that read text as
 * UTF-8. Most rows feed the same bytes to both readers and compare each result with one expected
 * string through the local dump() helpers. Other slots check the error messages for invalid input,
 * member and element access together with their exceptions, and that jsonEscape output reads back
 * to the same text.
 */
#include "common/error.h"
#include "store/json.h"

#include <QtTest>

using namespace quillerby;

namespace {

// Writes a parsed tree back in a compact form that shows what the reader kept: numbers unquoted with their
// source text, strings quoted with their decoded content (not escaped), members in their order.
QString dump(const JsonValue& v) {
    // Null, Bool and Number all fall through to text(), so the output shows each literal exactly
    // as the source wrote it. For example, 18.50 stays 18.50 and is not reformatted as 18.5.
    switch (v.type()) {
    case JsonValue::Type::Null:
    case JsonValue::Type::Bool:
    case JsonValue::Type::Number:
        return v.text();
    case JsonValue::Type::String:
        // Strings are quoted but not escaped again, so an expected value holds the decoded
        // characters. An escaped quote in the input therefore shows up as a bare quote in the
        // dump.
        return QLatin1Char('"') + v.text() + QLatin1Char('"');
    case JsonValue::Type::Array: {
        QStringList parts;
        for (const JsonValue& e : v.elements())
            parts << dump(e);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case JsonValue::Type::Object: {
        QStringList parts;
        // Members come out in members() order, which the document-order row requires to match the
        // order of the input text.
        for (const JsonValue::Member& m : v.members())
            parts << QLatin1Char('"') + m.name + QStringLiteral("\":") + dump(m.value);
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
    // Falls back to an empty string when type() matches none of the handled cases.
    return QString();
}

// The same for a view into a JsonDocument.
QString dump(const JsonView& v) {
    // Mirrors the JsonValue overload case by case, so both parse paths can be checked against one
    // expected string per row.
    switch (v.type()) {
    case JsonValue::Type::Null:
    case JsonValue::Type::Bool:
    case JsonValue::Type::Number:
        return v.text();
    case JsonValue::Type::String:
        return QLatin1Char('"') + v.text() + QLatin1Char('"');
    case JsonValue::Type::Array: {
        QStringList parts;
        // Each element view comes from iterating elements(), which is the only way this file
        // reaches the elements of a JsonView.
        for (const JsonView e : v.elements())
            parts << dump(e);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case JsonValue::Type::Object:
        // Views have no member list; the tree of the same view shows the members.
        return dump(v.toValue());
    }
    return QString();
}

} // namespace

class TestJson : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs input bytes with the dump that both readers must produce.
    void readsValuesAsWritten_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, and 12345678901234567890 is
        // above the signed 64-bit range. Both survive only if the number's source text is kept.
        QTest::newRow("numbers keep their text")
            << QByteArray("[18.50, 0, -0.5, 1e3, 2.50E-2, 12345678901234567890, 9007199254740993]")
            << QStringLiteral("[18.50,0,-0.5,1e3,2.50E-2,12345678901234567890,9007199254740993]");
        // Members are deliberately not in alphabetical order, with "a" last, so any sorting or
        // hashing of names would change the dump.
        QTest::newRow("order members in document order")
            << QByteArray(R"({"id": 727, "total": "29.35", "price": 18.50, "compound": false,
                               "rate_percent": null, "billing": {"first_name": "John"}, "a": 1})")
            << QStringLiteral(
                   R"({"id":727,"total":"29.35","price":18.50,"compound":false,"rate_percent":null,)"
                   R"("billing":{"first_name":"John"},"a":1})");
        // Escaped quote, backslash and slash become single characters, and \b \f \n \r \t become
        // the matching control characters.
        QTest::newRow("simple escapes") << QByteArray("[\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"]")
                                        << QStringLiteral("[\"a\"b\\c/d\b\f\n\r\t\"]");
        QTest::newRow("unicode escapes")
            << QByteArray("[\"caf\\u00e9 \\u20AC\"]") << QStringLiteral("[\"caf\u00e9 \u20ac\"]");
        // A high and low surrogate escape pair combines into one code point outside the Basic
        // Multilingual Plane. The expected side gives that code point as UTF-8 bytes.
        QTest::newRow("surrogate pair")
            << QByteArray("[\"\\ud83d\\ude00!\"]") << QString::fromUtf8("[\"\xF0\x9F\x98\x80!\"]");
        QTest::newRow("lone surrogates are replaced") << QByteArray("[\"\\ud83d x \\ude00 \\ud83d\\u0041\"]")
                                                      << QStringLiteral("[\"\ufffd x \ufffd \ufffdA\"]");
        // Raw multibyte UTF-8 and escapes can sit side by side within one string.
        QTest::newRow("raw UTF-8 next to escapes") << QByteArray("[\"Zo\xC3\xAB \\\"\xE2\x9C\x93\\\"\"]")
                                                   << QStringLiteral("[\"Zo\u00eb \"\u2713\"\"]");
        // A leading byte-order mark is skipped along with space, CR, LF and tab around the value.
        QTest::newRow("byte-order mark and white space")
            << QByteArray("\xEF\xBB\xBF \r\n\t[ ]\n") << QStringLiteral("[]");
        QTest::newRow("empty containers") << QByteArray(R"({"a":[],"b":{},"c":[[1],{}]})")
                                          << QStringLiteral(R"({"a":[],"b":{},"c":[[1],{}]})");
        // The top level may be any value, not only an array or an object.
        QTest::newRow("scalar document") << QByteArray("\"x\"") << QStringLiteral("\"x\"");
    }
    // Every row is checked through both entry points, so JsonValue and JsonView must agree on
    // every input.
    void readsValuesAsWritten() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(dump(parseJson(json)), expected);
        const JsonDocument document = JsonDocument::parse(json);
        QCOMPARE(dump(document.root()), expected);
    }

    // Text as QString::fromUtf8() reads it, piece by piece between escapes, as the shop's text was always
    // read: invalid sequences become U+FFFD, a byte-order mark at the start of a piece is dropped, everything
    // else is kept byte for byte. utf8() gives that text's UTF-8, text() the same as a QString.
    void rawUtf8ReadAsQStringReadsIt_data() {
        QTest::addColumn<QByteArray>("content"); // between the quotes
        QTest::addColumn<QString>("expected");
        // Plain ASCII passes through unchanged.
        QTest::newRow("ASCII") << QByteArray("plain") << QStringLiteral("plain");
        QTest::newRow("two, three and four bytes")
            << QByteArray("\xC3\xAB \xD9\x86 \xE2\x82\xAC \xF0\x9F\x98\x80")
            << QString::fromUtf8("\xC3\xAB \xD9\x86 \xE2\x82\xAC \xF0\x9F\x98\x80");
        QTest::newRow("noncharacters and the last code point")
            << QByteArray("\xEF\xBF\xBE\xF4\x8F\xBF\xBF")
            << QString::fromUtf8("\xEF\xBF\xBE\xF4\x8F\xBF\xBF");
        // The two bytes of the invalid sequence each become their own U+FFFD, and decoding resumes
        // at the following byte.
        QTest::newRow("overlong form") << QByteArray("a\xC0\x80"
                                                     "b")
                                       << QStringLiteral("a\ufffd\ufffdb");
        // An encoded surrogate is rejected, and each of its three bytes is replaced separately.
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QStringLiteral("\ufffd\ufffd\ufffd");
        // A four-byte sequence above the last code point gives four replacement characters, one
        // per byte.
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("\ufffd\ufffd\ufffd\ufffd");
        // A sequence cut short by the closing quote leaves one U+FFFD for each byte it had.
        QTest::newRow("cut short before the quote")
            << QByteArray("ab\xE2\x82") << QStringLiteral("ab\ufffd\ufffd");
        // Decoding restarts after an escape. The incomplete sequence before \n is replaced, and
        // the complete sequence after it is kept.
        QTest::newRow("cut short before an escape")
            << QByteArray("\xE2\x82\\n\xE2\x82\xAC") << QStringLiteral("\ufffd\ufffd\n\u20ac");
        QTest::newRow("stray continuation byte") << QByteArray("\x80x") << QStringLiteral("\ufffdx");
        // A mark at the very start of the content is dropped.
        QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBFx") << QStringLiteral("x");
        // A mark straight after an escape counts as the start of a new piece, so it is dropped
        // too.
        QTest::newRow("byte-order mark after an escape")
            << QByteArray("\\t\xEF\xBB\xBFx") << QStringLiteral("\tx");
        // A mark after ordinary text is kept as U+FEFF.
        QTest::newRow("byte-order mark inside") << QByteArray("x\xEF\xBB\xBF") << QStringLiteral("x\ufeff");
        // The escaped form is kept even at the start, because only raw bytes at the start of a
        // piece are dropped.
        QTest::newRow("escaped byte-order mark stays") << QByteArray("\\ufeffx") << QStringLiteral("\ufeffx");
        // An escaped NUL becomes a real QChar(0) inside the string rather than ending it.
        QTest::newRow("escaped NUL") << QByteArray("a\\u0000b")
                                     << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        // The escape and the two-byte sequence come after 20 plain bytes, so decoding is checked
        // beyond a short prefix.
        QTest::newRow("long text, mark past the first 16 bytes")
            << QByteArray("0123456789abcdefghij\\/\xC3\xA9")
            << QString::fromUtf8("0123456789abcdefghij/\xC3\xA9");
    }
    void rawUtf8ReadAsQStringReadsIt() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        // The content is placed both as an array element and as a member name, so both string
        // positions go through the same decoding.
        const QByteArray json = "[\"" + content + "\", {\"" + content + "\": 1}]";
        QCOMPARE(parseJson(json).at(0).text(), expected);
        const JsonDocument document = JsonDocument::parse(json);
        // The first element is taken through begin(), since the view path here reads elements only
        // by iteration.
        const JsonView string = *document.root().elements().begin();
        QCOMPARE(string.text(), expected);
        // utf8() must equal the UTF-8 encoding of the expected QString. Replacement characters
        // therefore appear as their own UTF-8 bytes, not as the invalid input bytes.
        QCOMPARE(string.utf8(), expected.toUtf8());
        // Member names are read the same way.
        QCOMPARE(parseJson(json).at(1).members().at(0).name, expected);
        // The view path's member name is checked by converting the root into a tree and looking
        // the decoded name up.
        QVERIFY(document.root().toValue().at(1).contains(expected));
    }

    // Offsets count bytes from the start of the input.
    void rejectsInvalidJsonNamingThePlace_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected"); // part of the message
        // Input that is only white space reports offset 2, just past the two spaces.
        QTest::newRow("empty") << QByteArray("  ") << QStringLiteral("the text is empty at offset 2");
        // The error names the ']' that follows the comma at offset 3, rather than the comma
        // itself.
        QTest::newRow("trailing comma") << QByteArray("[1,]") << QStringLiteral("character ']' at offset 3");
        // Offset 6 is the input length, where more was expected.
        QTest::newRow("cut off") << QByteArray("{\"a\":1") << QStringLiteral("ends too early at offset 6");
        // A 0 followed by a digit is refused at the second digit.
        QTest::newRow("leading zero") << QByteArray("[01]") << QStringLiteral("character '1' at offset 2");
        QTest::newRow("fraction without digits") << QByteArray("[1.]") << QStringLiteral("offset 3");
        // An unclosed string reports its opening quote at offset 4, not the end of the input.
        QTest::newRow("unclosed string")
            << QByteArray("[1, \"abc") << QStringLiteral("closing quote at offset 4");
        QTest::newRow("missing colon")
            << QByteArray(R"({"a" 1})") << QStringLiteral("character '1' at offset 5");
        // A bad escape is reported at the backslash, offset 3.
        QTest::newRow("bad escape") << QByteArray("[\"a\\x\"]")
                                    << QStringLiteral("invalid escape in a string at offset 3");
        QTest::newRow("bad unicode escape")
            << QByteArray("[\"\\u12G4\"]") << QStringLiteral("invalid \\u escape");
        // A raw line feed inside a string is refused at its own offset.
        QTest::newRow("raw line break in a string")
            << QByteArray("[\"a\nb\"]") << QStringLiteral("control character inside a string at offset 3");
        QTest::newRow("unknown word")
            << QByteArray("[tru]") << QStringLiteral("(expected \"true\") at offset 1");
        // Offset 4 is where the extra 2 starts, after the space.
        QTest::newRow("text after the value")
            << QByteArray("[1] 2") << QStringLiteral("after the end of the value at offset 4");
        // Lines and columns start at 1. Offset 7 is the '?' on the third line, after one space,
        // which makes it column 2.
        QTest::newRow("line and column")
            << QByteArray("[\n 1,\n ?]") << QStringLiteral("offset 7 (line 3, column 2)");
        // 100000 opening brackets must end in an error that names a nesting limit.
        QTest::newRow("hostile nesting") << QByteArray(100000, '[') << QStringLiteral("nesting deeper than");
    }
    void rejectsInvalidJsonNamingThePlace() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        try {
            parseJson(json);
            // Reaching this line means parseJson accepted invalid input.
            QFAIL("no error raised");
        } catch (const Error& e) {
            // Every message starts with the same prefix, and the row's fragment must appear
            // somewhere in it. On failure the message is printed.
            QVERIFY2(e.message().startsWith(QStringLiteral("The answer is not valid JSON: ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
    }

    void objectAccess() {
        const JsonValue order =
            parseJson(R"({"id": 727, "note": null, "items": [1], "status": "a", "status": "b"})");
        // contains() is true for a member whose value is null. Looking up a missing name with
        // operator[] gives a null value instead of throwing.
        QVERIFY(order.contains(u"note"));
        QVERIFY(!order.contains("missing"));
        QVERIFY(order[u"missing"].isNull());
        // A null value's text() is the literal word null.
        QCOMPARE(order[u"note"].text(), QStringLiteral("null"));
        // The two "status" members give "a" and then "b", so the lookup must return the later one.
        QCOMPARE(order[u"status"].text(), QStringLiteral("b")); // the last of duplicate names wins
        // requiredText returns a number as its source text.
        QCOMPARE(requiredText(order, u"id"), QStringLiteral("727"));
        // optionalText treats a null member like a missing one. It returns the given default, or
        // an empty QString when none is given.
        QCOMPARE(optionalText(order, u"note", QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(optionalText(order, u"missing"), QString());
        // at() on an object indexes its members in document order.
        QCOMPARE(order.at(0).text(), QStringLiteral("727"));
        // An array's text() is empty.
        QVERIFY(order[u"items"].text().isEmpty());

        // Returns true only when the call throws an Error whose message contains expected. No
        // exception, or another message, gives false.
        const auto raises = [](const std::function<void()>& read, const QString& expected) {
            try {
                read();
            } catch (const Error& e) {
                return e.message().contains(expected);
            }
            return false;
        };
        // member() throws for a missing name, and the message quotes that name.
        QVERIFY(raises([&] { order.member(u"currency"); }, QStringLiteral("\"currency\"")));
        QVERIFY(raises([&] { requiredText(order, u"date_created"); }, QStringLiteral("\"date_created\"")));
        // requiredText throws for a member that holds an array.
        QVERIFY(raises([&] { requiredText(order, u"items"); }, QStringLiteral("\"items\"")));
        // member() on an array throws and names the member that was looked for.
        QVERIFY(raises([&] { order[u"items"].member(u"total"); }, QStringLiteral("\"total\"")));
        // at(1) on a one-element array throws and names the index.
        QVERIFY(raises([&] { order[u"items"].at(1); }, QStringLiteral("element 1")));
    }

    // What the order and product synchronisations read: the same rules as JsonValue, in UTF-8.
    void viewAccess() {
        const JsonDocument document = JsonDocument::parse(
            R"({"id": 727, "note": null, "items": [1, {"a": true}], "status": "a", "status": "b", "e": ""})");
        const JsonView order = document.root();
        QVERIFY(order.isObject());
        // Six pairs are counted, including both "status" entries.
        QCOMPARE(order.size(), 6);
        QCOMPARE(order.find("status").utf8(), QByteArrayView("b")); // the last of duplicate names wins
        QCOMPARE(requiredUtf8(order, "id"), QByteArrayView("727"));
        // Unlike optionalText, requiredUtf8 accepts a null member and returns its literal text.
        QCOMPARE(requiredUtf8(order, "note"), QByteArrayView("null"));
        // find() on a missing name gives a view that is both invalid and null.
        QVERIFY(!order.find("missing").isValid());
        QVERIFY(order.find("missing").isNull());
        // find() on a value that is not an object gives an invalid view instead of throwing.
        QVERIFY(!order.find("id").find("x").isValid()); // not an object
        // An empty text is a text, not a missing one; a list has no text at all.
        QVERIFY(!requiredUtf8(order, "e").isNull());
        QVERIFY(requiredUtf8(order, "e").isEmpty());
        // For an array both utf8() and text() are null, which sets "no text" apart from the empty
        // text of "e".
        QVERIFY(order.find("items").utf8().isNull());
        QVERIFY(order.find("items").text().isNull());
        int n = 0;
        // The items are 1 and an object, so the sum is 1 + 10 = 11. This holds only if both
        // elements are visited with their right types.
        for (const JsonView item : order.find("items").elements())
            n += item.isObject() ? 10 : 1;
        QCOMPARE(n, 11);
        // elements() of a null value is an empty range.
        QCOMPARE(order.find("note").elements().begin() != order.find("note").elements().end(), false);

        // This variant compares the whole message, which pins down the exact wording of the three
        // failure kinds below.
        const auto raises = [](const std::function<void()>& read, const QString& expected) {
            try {
                read();
            } catch (const Error& e) {
                return e.message() == expected;
            }
            return false;
        };
        QVERIFY(raises([&] { requiredUtf8(order, "currency"); },
                       QStringLiteral("The answer lacks the member \"currency\".")));
        QVERIFY(raises([&] { requiredUtf8(order, "items"); },
                       QStringLiteral("The answer's member \"items\" is a list or an object where a text was "
                                      "expected.")));
        // requiredUtf8 on a value that is not an object names the member that was looked for.
        QVERIFY(raises([&] { requiredUtf8(order.find("id"), "total"); },
                       QStringLiteral("The answer has no object where the member \"total\" was expected.")));

        // A document may be moved (from the download thread to the writer) without its views going stale.
        JsonDocument moved = JsonDocument::parse("[\"x\"]");
        // The view is taken before the move and is read only after it.
        const JsonView root = moved.root();
        JsonDocument target = std::move(moved);
        QCOMPARE(root.elements().begin().operator*().utf8(), QByteArrayView("x"));
        // The moved-to document still holds its single element.
        QCOMPARE(target.root().size(), 1);
    }

    void escapesForWriting_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("ck_0123abc") << QStringLiteral("ck_0123abc");
        QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QStringLiteral("a\\\"b\\\\c");
        QTest::newRow("controls") << QStringLiteral("\r\n\t\b\f") + QChar(0x01) + QChar(0x1f)
                                  << QStringLiteral("\\r\\n\\t\\b\\f\\u0001\\u001f");
        // Non-ASCII characters, the slash and the URL punctuation are all written unescaped.
        QTest::newRow("kept as is") << QStringLiteral("https://sh\u00f6p.example/a?b=1 \u2713")
                                    << QStringLiteral("https://sh\u00f6p.example/a?b=1 \u2713");
    }
    void escapesForWriting() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // jsonEscape returns QString text without the surrounding quotes, so the check below adds
        // them before parsing.
        QCOMPARE(jsonEscape(text), expected);
        // Whatever we write, a reader gets the same text back.
        QCOMPARE(parseJson(QByteArray("\"") + jsonEscape(text).toUtf8() + "\"").text(), text);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
