/*
 * Converts a PreparedDocument to and from a versioned binary stream, and supplies the equality and
 * lookup helpers its value types declare. save writes a magic number, the format version and the
 * page count, then each page's size, item count and items, then the outline. load reads the same
 * order back, checks the magic, the version, every count and every enum range, and raises Error
 * naming the file for any fault. The stream carries no field tags, so writeStyle/readStyle and
 * writeItem/readItem must stay field for field in step.
 */
#include "report/layout/prepareddocument.h"

#include "core/common/error.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QCoreApplication>

namespace quillerby::report {

namespace {
// Gives tr() the translation context "Report", the same context the report runner's messages use.
struct ReportTexts {
    Q_DECLARE_TR_FUNCTIONS(Report)
};
} // namespace

namespace {

const quint32 kMagic = 0x51505244; // "QPRD"
// Format 2 added the text flags (clip, shrink, elide) and the outline. A file of format 1 reads as it was
// drawn then: its texts are not clipped.
const quint16 kVersion = 2;

void writeStyle(QDataStream& s, const TextStyle& t) {
    // The order must match readStyle exactly. Alignments go as qint8 so the enums' underlying type
    // does not change the file format.
    s << t.fontFamily << t.fontSize << t.bold << t.italic << t.color << qint8(t.hAlign) << qint8(t.vAlign)
      << t.rightToLeft << t.wordWrap << t.clip << t.shrinkToFit << t.elide;
}

// Format 1 files end the style after wordWrap. A bad alignment only marks the stream corrupt;
// load's final status check turns that into an Error before any document is returned.
void readStyle(QDataStream& s, TextStyle& t, quint16 version) {
    qint8 h = 0, v = 0;
    s >> t.fontFamily >> t.fontSize >> t.bold >> t.italic >> t.color >> h >> v >> t.rightToLeft >> t.wordWrap;
    if (version >= 2)
        s >> t.clip >> t.shrinkToFit >> t.elide;
    else
        t.clip = t.shrinkToFit = t.elide = false;
    // The accepted ranges 0–3 and 0–2 must track the HAlign and VAlign enums.
    if (h < 0 || h > 3 || v < 0 || v > 2)
        s.setStatus(QDataStream::ReadCorruptData);
    t.hAlign = HAlign(h);
    t.vAlign = VAlign(v);
}

void writeItem(QDataStream& s, const PreparedItem& i) {
    s << qint8(i.kind) << i.name << i.rect << i.line << i.text << i.value << i.numberFormat;
    writeStyle(s, i.style);
    // frame goes as qint32 because it is a FrameSide flag set held in an int.
    s << qint32(i.frame) << i.lineWidth << i.lineColor << i.fill << i.imageData << i.keepAspect;
}

void readItem(QDataStream& s, PreparedItem& i, quint16 version) {
    qint8 kind = 0;
    qint32 frame = 0;
    s >> kind >> i.name >> i.rect >> i.line >> i.text >> i.value >> i.numberFormat;
    readStyle(s, i.style, version);
    s >> frame >> i.lineWidth >> i.lineColor >> i.fill >> i.imageData >> i.keepAspect;
    // QrCode is the bound because it is the last Kind; a Kind added after it needs this check
    // widened.
    if (kind < 0 || kind > qint8(PreparedItem::Kind::QrCode))
        s.setStatus(QDataStream::ReadCorruptData);
    i.kind = PreparedItem::Kind(kind);
    i.frame = frame;
}

} // namespace

bool TextStyle::operator==(const TextStyle& o) const {
    return fontFamily == o.fontFamily && fontSize == o.fontSize && bold == o.bold && italic == o.italic &&
           color == o.color && hAlign == o.hAlign && vAlign == o.vAlign && rightToLeft == o.rightToLeft &&
           wordWrap == o.wordWrap && clip == o.clip && shrinkToFit == o.shrinkToFit && elide == o.elide;
}

bool PreparedItem::operator==(const PreparedItem& o) const {
    return kind == o.kind && name == o.name && rect == o.rect && line == o.line && text == o.text &&
           value == o.value && numberFormat == o.numberFormat && style == o.style && frame == o.frame &&
           lineWidth == o.lineWidth && lineColor == o.lineColor && fill == o.fill &&
           imageData == o.imageData && keepAspect == o.keepAspect;
}

// Matches items of any kind by name and returns copies in drawing order; a page index out of range
// gives an empty list.
QList<PreparedItem> PreparedDocument::itemsNamed(int pageIndex, const QString& name) const {
    QList<PreparedItem> out;
    if (pageIndex < 0 || pageIndex >= pages.size())
        return out;
    for (const PreparedItem& i : pages[pageIndex].items)
        if (i.name == name)
            out << i;
    return out;
}

void PreparedDocument::save(const QString& path) const {
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so an existing file
    // survives any failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            ReportTexts::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    QDataStream s(&file);
    // The stream version is pinned so the encodings of QString, QColor and QRectF do not change
    // with the Qt version; load must pin the same one.
    s.setVersion(QDataStream::Qt_6_4);
    s << kMagic << kVersion << quint32(pages.size());
    for (const PreparedPage& p : pages) {
        s << p.size << quint32(p.items.size());
        for (const PreparedItem& i : p.items)
            writeItem(s, i);
    }
    s << quint32(outline.size());
    for (const OutlineEntry& e : outline)
        s << e.text << qint32(e.page) << e.top << qint32(e.level);
    // QDataStream errors are sticky, so one check after all writes covers every field; when it
    // fails commit() is never reached and QSaveFile discards the temporary file.
    if (s.status() != QDataStream::Ok || !file.commit())
        throw Error(
            ReportTexts::tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

// A format 1 file has no outline section: the outline stays empty and its texts read with clip,
// shrinkToFit and elide false.
PreparedDocument PreparedDocument::load(const QString& path) {
    const auto fail = [&path](const QString& fault) {
        return Error(
            ReportTexts::tr("Cannot read prepared report %1: %2").arg(QDir::toNativeSeparators(path), fault));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fail(file.errorString());
    QDataStream s(&file);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, pageCount = 0;
    quint16 version = 0;
    s >> magic >> version;
    if (magic != kMagic)
        throw fail(ReportTexts::tr("not a prepared report"));
    // Rejects both a zero version and any version above kVersion.
    if (version < 1 || version > kVersion)
        throw fail(ReportTexts::tr("written by a newer version (format %1)").arg(version));
    s >> pageCount;
    PreparedDocument doc;
    // Counts are checked against what the file can still hold, so a damaged count cannot allocate wildly.
    for (quint32 p = 0; p < pageCount && s.status() == QDataStream::Ok; ++p) {
        PreparedPage page;
        quint32 itemCount = 0;
        s >> page.size >> itemCount;
        // Every item takes at least one byte, so an item count larger than the file cannot be
        // genuine.
        if (itemCount > quint64(file.size()))
            throw fail(ReportTexts::tr("the file is damaged"));
        // The loops stop as soon as the stream goes bad; a truncated file then fails at the final
        // check.
        for (quint32 i = 0; i < itemCount && s.status() == QDataStream::Ok; ++i) {
            PreparedItem item;
            readItem(s, item, version);
            page.items << item;
        }
        doc.pages << page;
    }
    if (version >= 2 && s.status() == QDataStream::Ok) {
        quint32 entries = 0;
        s >> entries;
        if (entries > quint64(file.size()))
            throw fail(ReportTexts::tr("the file is damaged"));
        for (quint32 i = 0; i < entries && s.status() == QDataStream::Ok; ++i) {
            OutlineEntry e;
            qint32 page = 0, level = 0;
            s >> e.text >> page >> e.top >> level;
            // An entry must point at a page already read, so a viewer can index pages by it
            // without a bounds check.
            if (page < 0 || page >= doc.pages.size() || level < 0)
                throw fail(ReportTexts::tr("the file is damaged"));
            e.page = page;
            e.level = level;
            doc.outline << e;
        }
    }
    // Trailing bytes also count as damage, which catches, for example, an outline in a file that
    // claims format 1.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        throw fail(ReportTexts::tr("the file is damaged"));
    return doc;
}

} // namespace quillerby::report
