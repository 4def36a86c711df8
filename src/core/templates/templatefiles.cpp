/*
 * Handles report template files on disk: the fixed list of shipped templates, their bytes compiled
 * in under ":/reports/", and copies made in a chosen folder. installShipped walks
 * shippedFileNames, reads each template through shippedTemplate, and writes only the files that
 * are missing into reportsFolder. The remaining helpers are independent path operations with no
 * shared state. They cover taking a name from a stored path, telling protected names apart,
 * comparing two paths, and copying a file under a free numbered name.
 */
#include "templates/templatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quillerby::templatefiles {

QStringList shippedFileNames() {
    return {QStringLiteral("A4 Design.fr3"), QStringLiteral("Thermal paper size.fr3"),
            QStringLiteral("Packing slip.fr3")};
}

QString reportsFolder(const QString& documentsPath) {
    return documentsPath + QStringLiteral("/Quillerby/2.0/Reports");
}

QByteArray shippedTemplate(const QString& fileName) {
    // The name check limits resource lookups to the shipped list, so any other name yields empty
    // bytes without opening a file.
    if (!shippedFileNames().contains(fileName))
        return {};
    QFile f(QStringLiteral(":/reports/") + fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList installShipped(const QString& documentsPath) {
    QStringList written;
    // An empty documents path would turn reportsFolder into "/Quillerby/2.0/Reports" at the
    // filesystem root, so nothing is written.
    if (documentsPath.isEmpty())
        return written;
    const QString folder = reportsFolder(documentsPath);
    // mkpath also succeeds when the folder already exists; if it fails, no file is written and the
    // list comes back empty.
    if (!QDir().mkpath(folder))
        return written;
    for (const QString& name : shippedFileNames()) {
        const QString path = folder + QLatin1Char('/') + name;
        // An existing file is skipped whatever its content is.
        if (QFileInfo::exists(path))
            continue;
        const QByteArray bytes = shippedTemplate(name);
        QSaveFile out(path);
        // QSaveFile replaces the target only on commit, so an empty resource, a failed open, a
        // short write or a failed commit leaves no partial file, and that path is left out of the
        // result.
        if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
            !out.commit())
            continue;
        written << path;
    }
    return written;
}

QString fileNameOf(const QString& path) {
    // With no separator both searches return -1, so the whole path is kept. For
    // "C:\T/a\Invoice.fr3" the later backslash wins, giving "Invoice.fr3".
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool isProtected(const QString& path) {
    const QString name = fileNameOf(path);
    // "Packing slip.fr3" is shipped but not protected.
    return name == QLatin1String("A4 Design.fr3") || name == QLatin1String("Thermal paper size.fr3");
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    // canonicalFilePath resolves links but is empty for a missing file, so it is used only when
    // both files exist. Otherwise the cleaned absolute paths are compared as text, without
    // resolving links.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

CopyResult copyTemplateFile(const QString& folder, const QString& sourceName, const QString& targetName) {
    QString dir = folder;
    // A separator is added only when missing; an empty folder leaves both names relative to the
    // current directory.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QDir::separator()))
        dir += QLatin1Char('/');
    const QString source = dir + sourceName;
    CopyResult result;
    if (!QFileInfo::exists(source)) {
        result.status = CopyResult::SourceMissing;
        return result;
    }
    QString target = dir + targetName;
    // The number goes before the last dot. "Invoice.fr3" gives stem "Invoice" and extension
    // ".fr3"; "a.b.fr3" gives stem "a.b"; "Notes" has no extension and becomes "Notes1".
    const int dot = targetName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? targetName : targetName.left(dot);
    const QString extension = dot < 0 ? QString() : targetName.mid(dot);
    // Each try is rebuilt from the stem, so numbers replace each other (Invoice1, Invoice2) rather
    // than pile up.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = dir + stem + QString::number(n) + extension;
    // The target does not exist here, so nothing is overwritten; a refused copy leaves no file behind.
    if (!QFile::copy(source, target)) {
        result.status = CopyResult::CopyFailed;
        return result;
    }
    result.status = CopyResult::Copied;
    result.target = target;
    return result;
}

} // namespace quillerby::templatefiles
