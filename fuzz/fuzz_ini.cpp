// config.ini as a user may have edited it: read, written back and read again, and read as the connection
// settings. Writing back keeps every line and every value.
#include "config/configcheck.h"
#include "config/connectionconfig.h"
#include "config/inifile.h"
#include "fuzzhome.h"

#include <QFile>
#include <QTemporaryDir>

using namespace quillerby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder is static, so every input of the process writes over the same config.ini in it.
    static QTemporaryDir dir;
    fuzz::application();
    if (size > 100'000)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniFile ini = IniFile::fromText(text);
    const QString written = ini.toText();
    IniFile again = IniFile::fromText(written.toUtf8());
    // This compares the second write with the first, so one read and write must already reach a
    // form that further rounds keep.
    if (again.toText() != written)
        fuzz::fail("writing the file back changes it on the next round");
    for (const char* key : {"Server", "Password", "Engine", "WindowsAuth"})
        if (ini.value(QStringLiteral("Connection"), QLatin1String(key)) !=
            again.value(QStringLiteral("Connection"), QLatin1String(key)))
            fuzz::fail("a value changed on the way through:", QLatin1String(key));
    // The '=', ';' and brackets in this value are characters the file syntax itself uses, so
    // writing must keep them as plain value text.
    again.setValue(QStringLiteral("Connection"), QStringLiteral("Server"), QStringLiteral("x=y;[z]"));
    if (IniFile::fromText(again.toText().toUtf8())
            .value(QStringLiteral("Connection"), QStringLiteral("Server")) != QStringLiteral("x=y;[z]"))
        fuzz::fail("a value written is not read back");

    const QString file = dir.path() + QStringLiteral("/config.ini");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    // The raw input bytes go to the file, not the rewritten text, so the loader reads the file as
    // the user left it.
    f.write(text);
    f.close();
    ConnectionParams p;
    try {
        // Only Error is caught, so any other exception ends the run as a finding.
        loadConnectionParams(file, p);
    } catch (const Error&) {
    }
    return 0;
}
