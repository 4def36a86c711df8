#include "cli/clicommands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // Invoices are laid out with real fonts, which needs a GUI application; it draws off screen.
    bool needsGui = false;
    for (int i = 1; i < argc; ++i)
        needsGui =
            needsGui || std::strcmp(argv[i], "print-invoices") == 0 || std::strcmp(argv[i], "render") == 0 ||
                   std::strcmp(argv[i], "report") == 0;
    if (needsGui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> owner(needsGui ? new QGuiApplication(argc, argv)
                                                     : new QCoreApplication(argc, argv));
    QCoreApplication& app = *owner;
    QCoreApplication::setApplicationName(QStringLiteral("Quillerby"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = quillerby::runCli(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
