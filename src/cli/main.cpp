#include "cli/clicommands.h"
#include "config/language.h"

#include <QCoreApplication>

#include <cstring>

#if QUILLERBY_CLI_DRAWING
#include "report/render/reportfonts.h"

#include <QGuiApplication>
#include <memory>
#else
#include <QDir>
#include <QFile>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#else
#include <QProcess>
#endif
#endif

namespace {

// The command word: the first argument after the leading options and their values.
const char* commandWord(int argc, char** argv) {
    int i = 1;
    while (i < argc && std::strncmp(argv[i], "--", 2) == 0)
        i += std::strcmp(argv[i], "--help") == 0 ? 1 : 2;
    return i < argc ? argv[i] : "";
}

#if !QUILLERBY_CLI_DRAWING
// Hands the command line to the drawing program beside this one; returns only when it cannot be run (or,
// where a process cannot be replaced, with its exit code).
int runDrawingProgram(char** argv) {
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(quillerby::kDrawingProgram));
#ifdef Q_OS_UNIX
    ::execv(QFile::encodeName(program).constData(), argv);
    QTextStream(stderr) << "Cannot run " << QDir::toNativeSeparators(program) << ": " << std::strerror(errno)
                        << Qt::endl;
    return 1;
#else
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    child.start(program, QCoreApplication::arguments().mid(1));
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
        QTextStream(stderr) << "Cannot run " << QDir::toNativeSeparators(program) << ": "
                            << child.errorString() << Qt::endl;
        return 1;
    }
    return child.exitCode();
#endif
}
#endif

} // namespace

int main(int argc, char** argv) {
    const bool drawing = quillerby::isDrawingCommand(commandWord(argc, argv));
#if QUILLERBY_CLI_DRAWING
    // Invoices are laid out with real fonts, which needs a GUI application; it draws off screen. (Windows'
    // own platform draws without a screen too, with the system's fonts, which Qt's offscreen one lacks there.)
#ifndef Q_OS_WIN
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    std::unique_ptr<QCoreApplication> owner(drawing ? new QGuiApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    QCoreApplication& app = *owner;
#else
    QCoreApplication app(argc, argv);
    if (drawing)
        return runDrawingProgram(argv);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("Quillerby"));
    // Messages in the terminal's language (LC_ALL, LC_MESSAGES, LANG); reports laid out to match.
    quillerby::Translation translation;
    const quillerby::Language language = quillerby::languageFromEnvironment();
    translation.install(language);
#if QUILLERBY_CLI_DRAWING
    if (drawing) {
        QGuiApplication::setLayoutDirection(quillerby::layoutDirection(translation.language()));
        quillerby::report::registerReportFonts();
    }
#endif
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = quillerby::runCli(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
