#pragma once

#include <QString>
#include <QStringList>

namespace quillerby {

// Template files on disk: the shipped templates and the copies the template window makes. Plain file
// operations; any thread.
namespace templatefiles {

// "A4 Design.fr3", "Thermal paper size.fr3" and "Packing slip.fr3": the templates the program ships.
QStringList shippedFileNames();
// Where the shipped templates live: `documentsPath` + "/Quillerby/2.0/Reports".
QString reportsFolder(const QString& documentsPath);
// Copies every shipped template that is missing from reportsFolder() (an edited copy is never replaced).
// Returns the files it wrote; the ones it could not write are left out (the built-in receipt stands in).
QStringList installShipped(const QString& documentsPath);
// The shipped template's bytes, as compiled into the program; empty for another name.
QByteArray shippedTemplate(const QString& fileName);

// The file-name part of a stored path, whichever separator the path was written with.
QString fileNameOf(const QString& path);
// A template whose file is named exactly (case-sensitive) like one of the two original built-in ones, in
// whatever folder: the template window never deletes it.
bool isProtected(const QString& path);

// The outcome of copyTemplateFile.
struct CopyResult {
    enum Status { Copied, SourceMissing, CopyFailed };
    Status status = CopyFailed;
    QString target; // the file written (Copied only)
};

// Copies `folder`/`sourceName` to `folder`/`targetName`; while the target exists the name gets a number
// before its extension (Invoice.fr3 -> Invoice1.fr3, Invoice2.fr3, ...). The source stays where it is.
CopyResult copyTemplateFile(const QString& folder, const QString& sourceName, const QString& targetName);

// Two paths that name the same file (after resolving "." and ".." and links).
bool sameFile(const QString& a, const QString& b);

} // namespace templatefiles

} // namespace quillerby
