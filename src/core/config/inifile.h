#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <optional>

namespace quillerby {

// A small INI reader/writer that keeps the file as it is: sections, key order, comments and keys it was
// not asked to change survive a load/save round trip. Keys and section names compare case-insensitively,
// as Windows' own INI functions do.
class IniFile {
public:
    // Reads `path`. A missing file gives an empty document; an unreadable one raises Error.
    static IniFile load(const QString& path);
    // Reads the text of a file (UTF-8, an optional byte-order mark is skipped).
    static IniFile fromText(QByteArray data);

    std::optional<QString> value(const QString& section, const QString& key) const;
    // Replaces the value in place, or appends the key at the end of its section (creating the section).
    void setValue(const QString& section, const QString& key, const QString& value);

    // Writes the document to `path` (the folder must exist), readable by its owner only: the file may hold a
    // password. Raises Error when it cannot be written.
    void save(const QString& path) const;

    QString toText() const;

    // Lines that are neither a [section], a key=value pair, a comment (";" or "#") nor blank: a hand edit
    // gone wrong. Numbered from 1, with their text.
    struct BrokenLine {
        int number = 0;
        QString text;
    };
    QList<BrokenLine> brokenLines() const;
    // Turns each broken line into a comment ("; " in front), so the file reads cleanly and keeps its text.
    void commentOutBrokenLines();

private:
    struct Line {
        QString raw;     // the line as read, for comments and blanks
        QString section; // set on a section header line
        QString key;     // set on a key line
        QString value;
        enum Kind { Other, Section, Key } kind = Other;
    };
    QVector<Line> m_lines;
};

} // namespace quillerby
