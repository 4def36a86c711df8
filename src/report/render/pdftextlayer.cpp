/*
 * Rewrites the ToUnicode character maps inside a QPdfWriter PDF by byte-level splicing, without a
 * PDF parser. withPlainTextLayer finds each map stream by its CMap preamble. parseCMap reads the
 * map's bfchar and bfrange entries into a code-to-text map, plainText replaces presentation forms
 * and tabs, and writeCMap writes the map back as bfchar blocks. Changed streams and their /Length
 * numbers are collected as edits in file order and then spliced in, while every in-use
 * cross-reference offset is shifted by the size changes before it. Any layout it does not
 * recognise makes it return the input untouched.
 */
#include "report/render/pdftextlayer.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <optional>

namespace quillerby::report {

namespace {

const QByteArray kCMapStart = "/CIDInit /ProcSet findresource begin";

// Covers the alphabetic presentation forms block and both Arabic presentation forms blocks.
bool isPresentationForm(char32_t c) {
    return (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The text a glyph should give instead of `text`, or nothing when `text` stays.
std::optional<QString> plainText(const QString& text) {
    if (text == QStringLiteral("\t"))
        return QStringLiteral(" ");
    if (text.size() != 1 || !isPresentationForm(text.at(0).unicode()))
        return std::nullopt;
    // The decomposition gives the base letters; e.g. U+FEFB (lam-alef, isolated) decomposes to lam
    // then alef, and the reversal below stores it as alef then lam.
    QString letters = QChar::decomposition(text.at(0).unicode());
    // A character without a decomposition keeps its original text.
    if (letters.isEmpty())
        return std::nullopt;
    // The text is reversed only when every resulting character is right-to-left or a combining
    // mark, so a Latin ligature such as U+FB01 keeps "fi" in order.
    bool rightToLeft = true;
    for (const QChar c : letters)
        rightToLeft = rightToLeft && (c.direction() == QChar::DirR || c.direction() == QChar::DirAL ||
                                      c.direction() == QChar::DirNSM);
    if (rightToLeft)
        std::reverse(letters.begin(), letters.end());
    return letters;
}

QString fromHex(const QByteArray& hex) {
    QString out;
    // Each group of four hex digits is read as one UTF-16 unit. A trailing group shorter than four
    // digits is dropped, and surrogate pairs come through as two units.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

QByteArray toHex(const QString& text) {
    QByteArray out;
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// One ToUnicode map as QPdfWriter writes it: the part up to its code space, then ranges of codes.
struct CMap {
    QByteArray head;
    QMap<uint, QString> text; // code -> text
};

std::optional<CMap> parseCMap(const QByteArray& stream) {
    // The head is kept byte for byte up to and including this word and its newline; everything
    // after it is tokenised and rebuilt.
    const QByteArray headEnd = "endcodespacerange\n";
    const qsizetype h = stream.indexOf(headEnd);
    if (h < 0)
        return std::nullopt;
    CMap map;
    map.head = stream.left(h + headEnd.size());
    // Tokens: <hex>, [, ], and words.
    QList<QByteArray> tokens;
    for (qsizetype i = h + headEnd.size(); i < stream.size();) {
        const char c = stream[i];
        if (c == '<') {
            const qsizetype end = stream.indexOf('>', i);
            if (end < 0)
                return std::nullopt;
            tokens << stream.mid(i, end - i + 1);
            i = end + 1;
        } else if (c == '[' || c == ']') {
            tokens << QByteArray(1, c);
            ++i;
        } else if (QChar::isSpace(uchar(c))) {
            ++i;
        } else {
            qsizetype end = i;
            // A word ends at whitespace or where a hex string or array begins, so "2
            // beginbfchar<0003>" splits into three tokens.
            while (end < stream.size() && !QChar::isSpace(uchar(stream[end])) && stream[end] != '<' &&
                   stream[end] != '[')
                ++end;
            tokens << stream.mid(i, end - i);
            i = end;
        }
    }
    // Strips the angle brackets from a hex token.
    const auto hexOf = [](const QByteArray& token) { return token.mid(1, token.size() - 2); };
    enum { None, Ranges, Chars } section = None;
    for (qsizetype i = 0; i < tokens.size();) {
        const QByteArray& t = tokens[i];
        if (t == "beginbfrange") {
            section = Ranges;
            ++i;
        } else if (t == "beginbfchar") {
            section = Chars;
            ++i;
        } else if (t == "endbfrange" || t == "endbfchar") {
            section = None;
            ++i;
        } else if (section == Chars && t.startsWith('<') && i + 1 < tokens.size()) {
            // A bfchar entry is a source code followed by its destination text, consumed as a
            // pair.
            map.text.insert(hexOf(t).toUInt(nullptr, 16), fromHex(hexOf(tokens[i + 1])));
            i += 2;
        } else if (section == Ranges && t.startsWith('<') && i + 2 < tokens.size()) {
            const uint first = hexOf(t).toUInt(nullptr, 16);
            const uint last = hexOf(tokens[i + 1]).toUInt(nullptr, 16);
            // Reversed ranges and ranges of more than 65536 codes are rejected, which bounds the
            // loops below.
            if (last < first || last - first > 0xFFFF)
                return std::nullopt;
            // An array destination gives one hex string per code, e.g. <0003> <0005> [<0041>
            // <0042> <0043>] maps codes 3, 4 and 5 to A, B and C.
            if (tokens[i + 2] == "[") {
                qsizetype k = i + 3;
                for (uint code = first; code <= last; ++code, ++k) {
                    if (k >= tokens.size() || !tokens[k].startsWith('<'))
                        return std::nullopt;
                    map.text.insert(code, fromHex(hexOf(tokens[k])));
                }
                if (k >= tokens.size() || tokens[k] != "]")
                    return std::nullopt;
                i = k + 1;
            } else {
                // One destination, counting up in its last character.
                const QString start = fromHex(hexOf(tokens[i + 2]));
                if (start.isEmpty())
                    return std::nullopt;
                // For example, <0010> <0012> <0041> gives codes 0x10, 0x11 and 0x12 the texts "A",
                // "B" and "C"; in a longer destination only the last UTF-16 unit counts up.
                for (uint code = first; code <= last; ++code) {
                    QString text = start;
                    text[text.size() - 1] = QChar(char16_t(start.back().unicode() + (code - first)));
                    map.text.insert(code, text);
                }
                i += 3;
            }
        } else if (section == None) {
            ++i; // the numbers before a section, and the closing words
        } else {
            // Any other token inside a section is a form this parser does not read, so the whole
            // file is left as it is rather than half rewritten.
            return std::nullopt;
        }
    }
    return map;
}

QByteArray writeCMap(const CMap& map) {
    QByteArray out = map.head;
    // QMap keys come sorted, so codes are written in ascending order.
    const QList<uint> codes = map.text.keys();
    // A bfchar block holds at most 100 entries, e.g. 250 codes give blocks of 100, 100 and 50.
    for (qsizetype i = 0; i < codes.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, codes.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(codes[k], 16).rightJustified(4, '0').toUpper() + "> <" +
                   toHex(map.text.value(codes[k])) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// A byte range [begin, end) of the input and the bytes that replace it. Edits are appended in
// increasing file order and do not overlap, which the splice loop and `moved` rely on.
struct Edit {
    qsizetype begin;
    qsizetype end;
    QByteArray replacement;
};

} // namespace

QByteArray withPlainTextLayer(const QByteArray& pdf) {
    QList<Edit> edits;
    // Searching again from at + 1 finds each map stream once.
    for (qsizetype at = pdf.indexOf(kCMapStart); at >= 0; at = pdf.indexOf(kCMapStart, at + 1)) {
        // "<< /Length N >>\nstream\n" right before the map.
        const QByteArray streamWord = "stream\n";
        // The map must start right after the stream keyword, so `at` is the first byte of the
        // stream data.
        if (at < streamWord.size() || pdf.mid(at - streamWord.size(), streamWord.size()) != streamWord)
            return pdf;
        const qsizetype lengthAt = pdf.lastIndexOf("/Length ", at);
        if (lengthAt < 0 || at - lengthAt > 64)
            return pdf;
        // 8 is the length of "/Length ", so the digits start there.
        const qsizetype digits = lengthAt + 8;
        qsizetype digitsEnd = digits;
        while (digitsEnd < at && pdf[digitsEnd] >= '0' && pdf[digitsEnd] <= '9')
            ++digitsEnd;
        bool ok = false;
        const qsizetype length = pdf.mid(digits, digitsEnd - digits).toLongLong(&ok);
        // A length that is not a plain number, or that does not end exactly at "\nendstream",
        // leaves the file untouched.
        if (!ok || at + length > pdf.size() || pdf.mid(at + length, 10) != "\nendstream")
            return pdf;
        std::optional<CMap> map = parseCMap(pdf.mid(at, length));
        if (!map)
            return pdf;
        bool changed = false;
        for (auto it = map->text.begin(); it != map->text.end(); ++it)
            if (const auto plain = plainText(it.value())) {
                it.value() = *plain;
                changed = true;
            }
        // A map with nothing to change adds no edits.
        if (!changed)
            continue;
        const QByteArray stream = writeCMap(*map);
        // The length digits come before the stream they describe, which keeps the edits in file
        // order.
        edits.append({digits, digitsEnd, QByteArray::number(stream.size())});
        edits.append({at, at + length, stream});
    }
    if (edits.isEmpty())
        return pdf;

    // The cross-reference table: "xref\n0 N\n" and N entries of 20 bytes, found through "startxref".
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return pdf;
    bool ok = false;
    const qsizetype xref = pdf.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    // The table must lie after the last edit, because the splice below copies every edit before
    // the table. Only the offsets in the table move; the table itself is not edited.
    if (!ok || xref <= edits.last().end || pdf.mid(xref, 5) != "xref\n")
        return pdf;
    const qsizetype countLine = pdf.indexOf('\n', xref + 5);
    const QList<QByteArray> section = pdf.mid(xref + 5, countLine - xref - 5).trimmed().split(' ');
    // Only a single subsection starting at object 0 is handled, and its N entries of 20 bytes each
    // must fit before startxref.
    const qsizetype entries = section.size() == 2 && section[0] == "0" ? section[1].toLongLong(&ok) : -1;
    if (!ok || entries <= 0 || countLine + 1 + entries * 20 > startxref)
        return pdf;

    // An offset moves by the size change of every edit that starts before it. For example, an
    // object at 9000 that follows a stream shrunk from 1200 to 900 bytes, whose length shrank from
    // 4 to 3 digits, lands at 9000 - 300 - 1 = 8699.
    const auto moved = [&edits](qsizetype offset) {
        qsizetype shifted = offset;
        for (const Edit& e : edits)
            if (e.begin < offset)
                shifted += e.replacement.size() - (e.end - e.begin);
        return shifted;
    };
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype from = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(from, e.begin - from);
        out += e.replacement;
        from = e.end;
    }
    const qsizetype table = countLine + 1;
    // Copies everything from the last edit through the xref header and the count line unchanged.
    out += pdf.mid(from, table - from);
    for (qsizetype i = 0; i < entries; ++i) {
        const QByteArray entry = pdf.mid(table + i * 20, 20);
        // Each entry is a 10-digit offset, a space, a 5-digit generation, a space, a type letter
        // and a two-byte line end, so bytes 10 and 16 must be spaces.
        if (entry.size() != 20 || entry[10] != ' ' || entry[16] != ' ')
            return pdf;
        // Only in-use entries ('n') hold byte offsets; free entries are copied as they are.
        if (entry[17] == 'n') {
            const qsizetype offset = entry.left(10).toLongLong(&ok);
            if (!ok)
                return pdf;
            out += QByteArray::number(moved(offset)).rightJustified(10, '0') + entry.mid(10);
        } else {
            out += entry;
        }
    }
    out += pdf.mid(table + entries * 20, startxref - table - entries * 20);
    // startxref now points at the moved table; everything after the old startxref is replaced by
    // this line and the end marker.
    out += "startxref\n" + QByteArray::number(moved(xref)) + "\n%%EOF\n";
    return out;
}

} // namespace quillerby::report
