/*
 * Parses INI text into one Line record per source line and writes the list back out. Comments,
 * blanks and unparsed lines keep their raw text, while section and key lines are rebuilt from
 * their parsed parts. load and fromText build the list. value and setValue read and edit it,
 * matching section and key without regard to case. brokenLines and commentOutBrokenLines find and
 * neutralise Other lines that still hold text. save writes toText through a save file and then
 * calls restrictToOwner.
 */
#include "config/inifile.h"

#include "common/error.h"
#include "common/ownerfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>
#include <QCoreApplication>

namespace quillerby {

namespace {
// Gives the error texts of this file a translation context named Configuration.
struct ConfigurationTexts {
    Q_DECLARE_TR_FUNCTIONS(Configuration)
};
} // namespace

IniFile IniFile::load(const QString& path) {
    IniFile ini;
    QFile f(path);
    // A missing file is not an error: the empty document that comes back can be filled by setValue
    // and saved.
    if (!f.exists())
        return ini;
    if (!f.open(QIODevice::ReadOnly))
        throw Error(ConfigurationTexts::tr("Cannot read %1: %2").arg(path, f.errorString()));
    return fromText(f.readAll());
}

// Example: "[Main]\r\n a = 1 \rx" gives three lines: a Section "Main", a Key "a" with value "1",
// and an Other "x".
IniFile IniFile::fromText(QByteArray data) {
    IniFile ini;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // CR LF, LF and a lone CR (an editor of old Macs, a stray one from a hand edit) all end a line;
    // otherwise a file with lone CRs reads as one line, and each save shifts the text of such lines.
    QString text = QString::fromUtf8(data);
    // CR LF must become LF before lone CRs are replaced; in the other order each CR LF would turn
    // into two line ends and add a blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString current;
    // Each source line yields exactly one Line, so an index plus 1 is the line number as read.
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        // A header is bracketed at both ends after trimming: "[ Main ]" names section "Main". Keys
        // before any header get the empty section.
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            line.kind = Line::Section;
            current = t.mid(1, t.size() - 2).trimmed();
            line.section = current;
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#')) &&
                   t.contains(QLatin1Char('='))) {
            // The split is at the first '=', so a value may hold more: "url = a=b" gives key "url"
            // and value "a=b".
            const int eq = t.indexOf(QLatin1Char('='));
            line.kind = Line::Key;
            line.section = current;
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        // Blank lines, comments and text without '=' stay Other, with only raw set.
        ini.m_lines.append(line);
    }
    // split() leaves one empty line for the final newline; the writer adds it back.
    if (!ini.m_lines.isEmpty() && ini.m_lines.last().kind == Line::Other && ini.m_lines.last().raw.isEmpty())
        ini.m_lines.removeLast();
    return ini;
}

// The first match wins, so of a duplicated key only the first value is seen.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    for (const Line& l : m_lines) {
        if (l.kind == Line::Key && l.section.compare(section, Qt::CaseInsensitive) == 0 &&
            l.key.compare(key, Qt::CaseInsensitive) == 0)
            return l.value;
    }
    return std::nullopt;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    // lastOfSection ends on the latest header or key line of the section, so a new key goes right
    // after the section's last key, ahead of any comments or blanks that follow it.
    int sectionHeader = -1;
    int lastOfSection = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        Line& l = m_lines[i];
        if (l.kind == Line::Section && l.section.compare(section, Qt::CaseInsensitive) == 0) {
            sectionHeader = i;
            lastOfSection = i;
        } else if (l.kind == Line::Key && l.section.compare(section, Qt::CaseInsensitive) == 0) {
            if (l.key.compare(key, Qt::CaseInsensitive) == 0) {
                // Only the first matching key is changed; later duplicates keep their values.
                l.value = value;
                return;
            }
            lastOfSection = i;
        }
    }
    Line line;
    line.kind = Line::Key;
    line.section = section;
    line.key = key;
    line.value = value;
    // With no header for the section, a new header and the key go at the end of the document.
    if (sectionHeader < 0) {
        Line header;
        header.kind = Line::Section;
        header.section = section;
        m_lines.append(header);
        m_lines.append(line);
    } else {
        m_lines.insert(lastOfSection + 1, line);
    }
}

namespace {
// Called only for Other lines, so section and key lines never count as broken.
bool isBroken(const QString& raw) {
    const QString t = raw.trimmed();
    return !t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'));
}
} // namespace

// Numbers match the file as read only until setValue inserts lines.
QList<IniFile::BrokenLine> IniFile::brokenLines() const {
    QList<BrokenLine> out;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Other && isBroken(m_lines[i].raw))
            out.append({i + 1, m_lines[i].raw});
    return out;
}

// The "; " prefix makes each such line a comment to the parser, so brokenLines comes back empty
// afterwards.
void IniFile::commentOutBrokenLines() {
    for (Line& l : m_lines)
        if (l.kind == Line::Other && isBroken(l.raw))
            l.raw = QStringLiteral("; ") + l.raw;
}

// Every line, the last included, gets a line end: CR LF on Windows, LF elsewhere. This gives back
// the final newline whose empty line fromText dropped.
QString IniFile::toText() const {
    QString out;
    for (const Line& l : m_lines) {
        switch (l.kind) {
        case Line::Section:
            out += QLatin1Char('[') + l.section + QLatin1Char(']');
            break;
        case Line::Key:
            out += l.key + QLatin1Char('=') + l.value;
            break;
        case Line::Other:
            out += l.raw;
            break;
        }
#ifdef Q_OS_WIN
        out += QLatin1String("\r\n");
#else
        out += QLatin1Char('\n');
#endif
    }
    return out;
}

// QSaveFile replaces the target only on commit, so a failed write leaves the old file in place.
// restrictToOwner runs after commit, once the file exists at path.
void IniFile::save(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(ConfigurationTexts::tr("Cannot write %1: %2").arg(path, f.errorString()));
    f.write(toText().toUtf8());
    if (!f.commit())
        throw Error(ConfigurationTexts::tr("Cannot write %1: %2").arg(path, f.errorString()));
    restrictToOwner(path);
}

} // namespace quillerby
