#pragma once

// Reads QR codes back from images with zbarimg (Debian's zbar-tools), as a phone would.

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace quillerby::testing {

// The texts of the QR codes found in `image`, one per code; an empty list when there is none. `error` is
// set when zbarimg is missing or fails for another reason than finding no code.
inline QStringList decodeQrCodes(const QImage& image, QString* error) {
    error->clear();
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (tool.isEmpty()) {
        *error = QStringLiteral("zbarimg is not installed (Debian package zbar-tools)");
        return {};
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(file)) {
        *error = QStringLiteral("cannot write ") + file;
        return {};
    }
    QProcess zbar;
    zbar.start(tool, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                      QStringLiteral("-Sqrcode.enable"), file});
    if (!zbar.waitForFinished(60000)) {
        *error = QStringLiteral("zbarimg did not finish");
        return {};
    }
    // zbarimg exits with 4 when it found no code.
    if (zbar.exitCode() == 4)
        return {};
    if (zbar.exitCode() != 0) {
        *error = QString::fromLocal8Bit(zbar.readAllStandardError());
        return {};
    }
    QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'));
    codes.removeAll(QString());
    return codes;
}

} // namespace quillerby::testing
