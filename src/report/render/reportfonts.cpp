#include "report/render/reportfonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QtGlobal>

namespace quillerby::report {

bool registerReportFonts() {
    static const bool registered = [] {
        // The build puts the font files into the library's resources (src/report/CMakeLists.txt).
        const QDir fonts(QStringLiteral(":/fonts"));
        const QStringList files = fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
        bool all = !files.isEmpty();
        for (const QString& file : files) {
            if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0) {
                qWarning("Cannot add the report font %s", qPrintable(file));
                all = false;
            }
        }
        if (files.isEmpty())
            qWarning("The report fonts are missing from the program");
        return all;
    }();
    return registered;
}

QStringList reportFontFamilies(const QString& family) {
    const QString sans = QString::fromLatin1(kShippedSansFamily);
    // Arial itself, where a system has it (Windows), has the same widths but its own kerning and no Arabic
    // of the same shapes: the shipped face keeps the pages the same everywhere.
    const bool arial = family.isEmpty() || family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0;
    QStringList families{arial ? sans : family};
    // Without the shipped sans next, a family the system lacks would be replaced by whatever the system's
    // font configuration prefers (on Linux that changes with the packages installed).
    for (const QString& next : {sans, QString::fromLatin1(kShippedArabicFamily)})
        if (!families.contains(next, Qt::CaseInsensitive))
            families << next;
    return families;
}

} // namespace quillerby::report
